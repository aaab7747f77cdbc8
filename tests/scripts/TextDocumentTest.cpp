/*
 * Tests documents that lend their text to an editor. Buffer() is the place to edit: the document's
 * own storage at first, then the attached editor, which takes the text over and gives it back when
 * another editor or nullptr is attached. TScriptDocument does the same for the one shown page out
 * of several. Heard collects the announced changes, and each Take returns those since the last, so
 * every step has to be followed by its own Take to be told apart.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scripts/TextDocument.h"
#include "scripts/TextTestSupport.h"
#include "support/TestSupport.h"

namespace {

using mvtest::Heard;

TEST(TextBuffer, MemoryBufferEditsLinesAndSelection) {
  for (const mvtest::TBufferCase& c : mvtest::BufferCases()) {
    TMemoryTextBuffer buffer;
    buffer.SetBytes(c.before);
    // Selected after the load, since SetBytes puts the caret back at the start.
    buffer.Select(c.selStart, c.selEnd);
    c.edit(buffer);
    EXPECT_EQ(buffer.Bytes(), c.after) << c.what;
  }
}

TEST(TextBuffer, SelectionIsKeptInsideTheText) {
  const struct {
    int start, end;
    const char* after;
  } cases[] = {{3, 100, "helX"}, {-5, 2, "Xllo"}, {100, 200, "helloX"}, {-2, -1, "Xhello"}};
  // Both ends are moved into 0..5: 3..100 becomes 3..5 and gives "helX", 100..200 becomes 5..5 and
  // appends, and -2..-1 becomes 0..0 and inserts in front.
  for (const auto& c : cases) {
    TMemoryTextBuffer buffer;
    buffer.SetBytes("hello");
    buffer.Select(c.start, c.end);
    buffer.ReplaceSelection("X");
    EXPECT_EQ(buffer.Bytes(), c.after) << c.start << ".." << c.end;
  }
  // A load puts the caret back at the start.
  TMemoryTextBuffer buffer;
  buffer.SetBytes("hello");
  buffer.Select(5, 5);
  buffer.SetBytes("ab");
  // Had the caret stayed at 5 and been moved to the end of "ab", this would give "abX".
  buffer.ReplaceSelection("X");
  EXPECT_EQ(buffer.Bytes(), "Xab");
}

TEST(TextDocument, AnEditorTakesTheTextOverAndGivesItBack) {
  TTextDocument doc;
  doc.Buffer().SetBytes("kept\r\n");
  TMemoryTextBuffer first, second;
  doc.Attach(&first);
  EXPECT_EQ(&doc.Buffer(), &first);
  EXPECT_EQ(first.Bytes(), "kept\r\n");

  // Buffer() is now the editor itself, so the edit shows in first at once. InsertLine adds the CR
  // LF of the new line.
  doc.Buffer().InsertLine(1, "typed");
  EXPECT_EQ(first.Bytes(), "kept\r\ntyped\r\n");
  // From one editor straight to another.
  doc.Attach(&second);
  EXPECT_EQ(second.Bytes(), "kept\r\ntyped\r\n");

  // Edits made on the editor directly, not through the document, are handed back as well.
  second.DeleteLine(0);
  doc.Attach(nullptr);
  EXPECT_NE(&doc.Buffer(), &second);
  EXPECT_EQ(doc.Buffer().Bytes(), "typed\r\n");
  second.SetBytes("after the hand-back");
  EXPECT_EQ(doc.Buffer().Bytes(), "typed\r\n") << "a detached editor edits nothing of it";
}

TEST(TextDocument, LoadIsAResetAndEditsAreNotAnnounced) {
  TTextDocument doc;
  TMemoryTextBuffer editor;
  doc.Attach(&editor);
  Heard heard(doc);
  doc.Load("[State -1]\r\n");
  EXPECT_EQ(editor.Bytes(), "[State -1]\r\n");
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::Reset}}));

  doc.SetFileName("/chars/kfm/kfm.cmd");
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::FileName}}));

  doc.Buffer().ReplaceSelection("; typed\r\n");
  EXPECT_TRUE(heard.Take().empty());

  // New: an empty text and no name, heard once.
  {
    // The batch holds the changes until its scope ends, which is why Take comes after the brace.
    // The file name change is then covered by the reset and not announced apart.
    const TDocument::TBatch batch(doc);
    doc.Load({});
    doc.SetFileName(QString());
  }
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::Reset}}));
  EXPECT_TRUE(editor.Bytes().isEmpty());
}

TTxtFiles Page(const char* text) {
  TTxtFiles page;
  page.Text = text;
  return page;
}

TEST(ScriptDocument, PagesAddedRemovedAndShownAreAnnounced) {
  TScriptDocument doc;
  Heard heard(doc);
  // Add returns the index of the new page and announces a List change with the same index.
  EXPECT_EQ(doc.Add(Page("a")), 0);
  EXPECT_EQ(doc.Add(Page("b")), 1);
  EXPECT_EQ(doc.Add(Page("c")), 2);
  EXPECT_EQ(heard.Take(),
            (std::vector<TDocChange>{
                {TChangeKind::List, 0}, {TChangeKind::List, 1}, {TChangeKind::List, 2}}));

  doc.SetShown(2);
  doc.SetShown(2);
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::Current, 2}}))
      << "showing the shown page again is no change";

  // Removing a page before the shown one: the same page stays shown.
  doc.Remove(0);
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::List, 0}}));
  // The shown index moved from 2 to 1 without a Current change, so a listener has to read Shown()
  // again after a List change.
  ASSERT_EQ(doc.Shown(), 1);
  EXPECT_EQ(doc.Pages[doc.Shown()].Text, "c");
  doc.Remove(5);
  EXPECT_TRUE(heard.Take().empty()) << "no such page";
  doc.Remove(1);
  EXPECT_EQ(doc.Shown(), -1) << "the shown page went";
  EXPECT_EQ(doc.Count(), 1);

  doc.Clear();
  // Losing the shown page was announced by its List change alone, without a Current one.
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::List, 1}, {TChangeKind::Reset}}));
  EXPECT_EQ(doc.Count(), 0);
}

TEST(ScriptDocument, WithoutAnEditorTheBufferIsTheShownPagesRecord) {
  TScriptDocument doc;
  doc.Add(Page("one\r\n"));
  doc.Add(Page("two\r\n"));
  // No page shown: an empty text, and what is written there is lost.
  doc.Buffer().ReplaceSelection("lost");
  EXPECT_TRUE(doc.Buffer().Bytes().isEmpty());
  EXPECT_EQ(doc.Pages[0].Text, "one\r\n");
  EXPECT_EQ(doc.Pages[1].Text, "two\r\n");

  doc.SetShown(1);
  EXPECT_EQ(doc.Buffer().Bytes(), "two\r\n");
  // Without an editor the edit goes straight into the record of the shown page, with no step to
  // store it.
  doc.Buffer().InsertLine(0, "[Statedef 200]");
  EXPECT_EQ(doc.Pages[1].Text, "[Statedef 200]\r\ntwo\r\n");
  // The buffer follows the shown page: the next edit reaches page 0, and page 1 keeps its text.
  doc.SetShown(0);
  doc.Buffer().DeleteLine(0);
  EXPECT_TRUE(doc.Pages[0].Text.isEmpty());
  EXPECT_EQ(doc.Pages[1].Text, "[Statedef 200]\r\ntwo\r\n");
}

TEST(ScriptDocument, AnEditorShowsTheShownPageAndStoresItBackWhenDetached) {
  TScriptDocument doc;
  doc.Add(Page("one\r\n"));
  doc.Add(Page("two\r\n"));
  doc.SetShown(1);
  TMemoryTextBuffer editor;
  // Made before Attach, so that the final check also covers attaching and detaching.
  Heard heard(doc);
  doc.Attach(&editor);
  EXPECT_EQ(&doc.Buffer(), &editor);
  EXPECT_EQ(editor.Bytes(), "two\r\n");

  doc.Buffer().InsertLine(1, "typed");
  EXPECT_EQ(doc.Pages[1].Text, "two\r\n") << "the record waits until the editor is stored";
  // Only this stores the text. Until then Pages holds the old text of the shown page, and the
  // current one has to be read through Buffer().
  doc.Attach(nullptr);
  EXPECT_EQ(doc.Pages[1].Text, "two\r\ntyped\r\n");
  EXPECT_EQ(doc.Pages[0].Text, "one\r\n");
  EXPECT_TRUE(heard.Take().empty()) << "the text changed hands, nothing else";
}

}  // namespace
