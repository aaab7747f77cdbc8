/*
 * Holds a table of edits on a text buffer, each with the bytes and selection to start from and the
 * exact bytes to end with. A test is meant to load the text, set the selection, run the edit
 * through the TTextBuffer interface and compare the whole result. Since the edits see only that
 * interface, one table serves each kind of buffer. Line ends are part of the data, so CRLF, LF,
 * lone CR and a missing last end are told apart.
 */
#pragma once
// What the text document and text page tests share: edits every text buffer must make the
// same way, whether the text is in memory or in an editor, and a listener of documents.
#include <QByteArray>
#include <QObject>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "app/Document.h"
#include "scripts/TextDocument.h"
#include "support/DocumentSupport.h"

namespace mvtest {

// One edit: the text and selection before, the edit, the text after.
struct TBufferCase {
  const char* what;
  // Offsets count bytes, line ends included: in "a\r\nb" the selection 3 to 4 is the "b".
  QByteArray before;
  // The selection made before the edit (start == end: the caret).
  int selStart = 0;
  // May be less than selStart: 11 to 6 selects the same bytes as 6 to 11, only backwards.
  int selEnd = 0;
  std::function<void(TTextBuffer&)> edit;
  QByteArray after;
};

inline std::vector<TBufferCase> BufferCases() {
  // Captures the pointer, not the bytes, so pass string literals only. A NUL would end the line
  // early, which is why the NUL case calls InsertLine with a sized QByteArray.
  auto insert = [](int index, const char* line) {
    return [index, line](TTextBuffer& b) { b.InsertLine(index, line); };
  };
  // An index outside the text deletes nothing, whereas InsertLine takes such an index to the
  // nearest end.
  auto remove = [](int index) { return [index](TTextBuffer& b) { b.DeleteLine(index); }; };
  auto replace = [](const QByteArray& bytes) {
    return [bytes](TTextBuffer& b) { b.ReplaceSelection(bytes); };
  };
  return {
      // Inserting lines.
      {"insert into an empty text", "", 0, 0, insert(0, "a"), "a\r\n"},
      {"insert past the end of an empty text", "", 0, 0, insert(5, "a"), "a\r\n"},
      {"insert first", "x\r\ny\r\n", 0, 0, insert(0, "a"), "a\r\nx\r\ny\r\n"},
      {"insert between", "x\r\ny\r\n", 0, 0, insert(1, "a"), "x\r\na\r\ny\r\n"},
      {"insert at a negative index", "x\r\n", 0, 0, insert(-3, "a"), "a\r\nx\r\n"},
      {"insert at the end", "x\r\ny\r\n", 0, 0, insert(2, "a"), "x\r\ny\r\na\r\n"},
      {"insert past the end", "x\r\ny\r\n", 0, 0, insert(9, "a"), "x\r\ny\r\na\r\n"},
      {"insert after a last line without its end", "x\r\ny", 0, 0, insert(7, "a"), "x\r\ny\r\na"},
      {"insert before a last line without its end", "x\r\ny", 0, 0, insert(1, "a"), "x\r\na\r\ny"},
      {"insert after a last line ending in a lone CR", "x\r", 0, 0, insert(1, "a"), "x\ra\r\n"},
      {"insert among LF and lone CR ends", "x\ny\rz", 0, 0, insert(2, "a"), "x\ny\ra\r\nz"},
      {"insert an empty line", "x\r\n", 0, 0, insert(1, ""), "x\r\n\r\n"},
      {"insert NUL and high bytes", QByteArray("a\0b\r\nc", 6), 0, 0,
       [](TTextBuffer& b) { b.InsertLine(1, QByteArray("n\0\xe9", 3)); },
       QByteArray("a\0b\r\nn\0\xe9\r\nc", 11)},
      // Deleting lines.
      {"delete in an empty text", "", 0, 0, remove(0), ""},
      {"delete the first line", "x\r\ny\r\n", 0, 0, remove(0), "y\r\n"},
      {"delete the last line", "x\r\ny\r\n", 0, 0, remove(1), "x\r\n"},
      {"delete past the end", "x\r\ny\r\n", 0, 0, remove(2), "x\r\ny\r\n"},
      {"delete at a negative index", "x\r\ny\r\n", 0, 0, remove(-1), "x\r\ny\r\n"},
      {"delete a last line without its end", "x\r\ny", 0, 0, remove(1), "x\r\n"},
      {"delete the only line, without its end", "x", 0, 0, remove(0), ""},
      {"delete a line ending in LF", "x\ny\rz", 0, 0, remove(0), "y\rz"},
      {"delete a line ending in a lone CR", "x\ny\rz", 0, 0, remove(1), "x\nz"},
      {"delete an empty line", "x\r\n\r\ny", 0, 0, remove(1), "x\r\ny"},
      // Replacing the selection.
      {"replace into an empty text", "", 0, 0, replace("abc"), "abc"},
      {"replace the selection", "hello world", 6, 11, replace("there"), "hello there"},
      {"replace a selection made backwards", "hello world", 11, 6, replace("there"), "hello there"},
      {"replace inserts at the caret", "hello", 2, 2, replace("--"), "he--llo"},
      {"replace with nothing deletes", "hello", 1, 4, replace(""), "ho"},
      {"replace keeps NUL and high bytes", "ab", 1, 1, replace(QByteArray("\0\xff", 2)),
       QByteArray("a\0\xff"
                  "b",
                  4)},
      {"the caret ends after the new bytes", "ab", 1, 1,
       [](TTextBuffer& b) {
         // From caret 1 this gives "a12b" with the caret at 3, so the next call gives "a123b". A
         // caret left at 1 would give "a312b".
         b.ReplaceSelection("12");
         b.ReplaceSelection("3");
       },
       "a123b"},
      // The selection follows line edits before it.
      {"a line inserted above moves the selection", "a\r\nb", 3, 4,
       [](TTextBuffer& b) {
         // The new line takes 3 bytes ("z" and CRLF), so the selection 3 to 4 must become 6 to 7
         // to stay on "b".
         b.InsertLine(0, "z");
         b.ReplaceSelection("B");
       },
       "z\r\na\r\nB"},
      {"a line deleted above moves the selection", "a\r\nb\r\nc", 6, 7,
       [](TTextBuffer& b) {
         b.DeleteLine(0);
         b.ReplaceSelection("C");
       },
       "b\r\nC"},
      {"the caret of a deleted line goes to where it was", "a\r\nbb\r\nc", 4, 4,
       [](TTextBuffer& b) {
         b.DeleteLine(1);
         b.ReplaceSelection("X");
       },
       "a\r\nXc"},
  };
}

}  // namespace mvtest
