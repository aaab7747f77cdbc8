#pragma once
// Line tests shared by the script indexes and the command file reader. Scripts are written
// by hand in every style, so a keyword is recognised as a prefix of the line once blanks
// and control characters (codes up to 32) are trimmed off both ends and ASCII letters are
// folded to lower case. Other bytes (Shift-JIS, Windows-1252) are never folded.
#include <QByteArray>
#include <QByteArrayView>

#include "app/Helpers.h"

inline bool IsScriptBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

// The line without its leading and trailing blanks; a view into the line, no copy.
inline QByteArrayView TrimmedLine(QByteArrayView line) {
  qsizetype begin = 0;
  qsizetype end = line.size();
  while (begin < end && IsScriptBlank(line[begin])) ++begin;
  while (end > begin && IsScriptBlank(line[end - 1])) --end;
  return line.sliced(begin, end - begin);
}

// True when the trimmed line, lower-cased, begins with `prefix`. The prefix is compared
// as given: an upper-case letter in it never matches.
inline bool LineHasKey(QByteArrayView line, QByteArrayView prefix) {
  return StartsWithNoCase(TrimmedLine(line), prefix);
}

inline bool IsEmptyLine(QByteArrayView line) {
  return TrimmedLine(line).isEmpty();
}

inline bool IsCommentLine(QByteArrayView line) {
  return LineHasKey(line, ";");
}

// A line that opens a section ("[Command]", "[State -1, x]", ...) and so ends the one
// before it.
inline bool IsSectionLine(QByteArrayView line) {
  return LineHasKey(line, "[");
}

// The text before the first `stop`, or all of it when there is none.
inline QByteArray TextBefore(const QByteArray& text, char stop) {
  const qsizetype at = text.indexOf(stop);
  return at < 0 ? text : text.left(at);
}

// The text before the first "]", or nothing when the header never closes.
inline QByteArray BeforeBracket(const QByteArray& text) {
  const qsizetype at = text.indexOf(']');
  return at < 0 ? QByteArray() : text.left(at);
}

// Everything after the first "=", or the whole text when there is none.
inline QByteArray AfterEquals(const QByteArray& text) {
  return text.mid(text.indexOf('=') + 1);
}
