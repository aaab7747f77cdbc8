/*
 * Drives the real main window and checks that texts keep their bytes on the way between file, page
 * record and editor. One editor serves the script tabs: leaving a tab stores its text and caret in
 * the page's record, and showing a tab loads them back. The tests therefore switch, close and
 * reopen tabs, then compare the record, the editor and the file on disk. Others check the undo
 * history of each tab, the highlighting, and the lists built from the shown text.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

#include "app/ui/MainForm.h"
#include "plugins/common/ToolCommands.h"
#include "scripts/ui/MugenLexer.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

// The window and the temporary folder it runs in come from the base fixture. The helpers look the
// page and its editor up again on every call, so no test holds on to an editor pointer.
struct TextPagesTest : mvtest::MainWindowTest {
  void SetUp() override {
    // The word files the highlighter reads from the program folder.
    for (const char* name : {"Keys-Syntax.fsh", "Kodes-Syntax.fsh", "Str-Syntax.fsh"})
      QFile::copy(QStringLiteral(MV_SOURCE_DIR "/data/") + name, dir.filePath(name));
    // Started after the copies, so the word files are in place by the time the window comes up.
    StartWindow();
  }
  TScriptPage* Script() const { return Page<TScriptPage>(); }
  TMugenEditor* Editor() const { return Script()->Editor(); }
  // Returns the full path, so a test can write a file and open it in one expression.
  QString Write(const char* name, const QByteArray& bytes) {
    mvtest::WriteAll(dir.filePath(name), bytes);
    return dir.filePath(name);
  }
  // Numbered lines make a lost or swapped line visible: Lines(2, "a ") gives "a 1", CR LF, "a 2",
  // CR LF.
  static QByteArray Lines(int count, const char* prefix) {
    QByteArray text;
    for (int i = 1; i <= count; ++i) text += QByteArray(prefix) + QByteArray::number(i) + "\r\n";
    return text;
  }
};

TEST_F(TextPagesTest, TabsKeepTheirTextAndCaretAndClosingSavesNothingIntoTheWrongRecord) {
  // Tabs holding text their files do not are closed with Discard.
  mvtest::EveryModal discard([](QWidget* w) { w->findChild<QPushButton*>("DiscardBut")->click(); });
  // The first show leaves one untitled page; more "New" pages are numbered on.
  auto& pages = form->Ws().Scripts.Pages;
  // The reference above is to the live page list, so later checks see each store and close as it
  // happens. The count is asserted because the tests index into the list.
  ASSERT_EQ(pages.size(), 1u);
  Script()->NewClick();
  Script()->NewClick();
  QTabBar* tabs = Script()->Tabs();
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(2), "3");
  EXPECT_EQ(tabs->currentIndex(), 0) << "a new tab does not take the view";

  // Tab 0 is still shown, so this text belongs to page 0, but its record is only compared once the
  // tab has been left.
  Editor()->SetBytes(Lines(50, "first "));
  tabs->setCurrentIndex(1);
  EXPECT_EQ(pages[0].Text, Lines(50, "first "));
  Editor()->SetBytes(Lines(80, "second "));
  // The editor counts lines from 0 and CaretLine from 1, so row 41 is stored and reported as 42.
  Editor()->setCursorPosition(41, 3);
  tabs->setCurrentIndex(2);
  EXPECT_EQ(pages[1].CaretLine, 42);
  tabs->setCurrentIndex(1);
  EXPECT_EQ(Editor()->Bytes(), Lines(80, "second "));
  EXPECT_EQ(Editor()->CaretLine(), 42);

  // Closing the second: the first comes back into the editor as it was stored.
  Editor()->insertAt(QStringLiteral("unsaved "), 0, 0);
  // The page now differs from what it was, so closing may ask; the handler above answers with
  // Discard. Without it a modal question would hold up the test.
  Script()->CloseCurrentTab();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(Editor()->Bytes(), Lines(50, "first "));
  EXPECT_EQ(pages[0].Text, Lines(50, "first "));
  // Index 1 now means the former third page. A close that stored the editor's text under the old
  // index 1 would leave the "second" lines here.
  EXPECT_TRUE(pages[1].Text.isEmpty()) << "the third page is untouched";
  // Edits after a close are stored into their own page when the user moves on.
  Editor()->insertAt(QStringLiteral("edited "), 0, 0);
  tabs->setCurrentIndex(1);
  EXPECT_TRUE(pages[0].Text.startsWith("edited first 1"));
  EXPECT_TRUE(pages[1].Text.isEmpty());

  // Closes the blank page first and then the edited one, so the last close has to cope with an
  // empty page list and clear the editor.
  Script()->CloseCurrentTab();
  Script()->CloseCurrentTab();
  EXPECT_TRUE(pages.empty());
  EXPECT_TRUE(Editor()->Bytes().isEmpty());
}

// A tool opening a file into the shown script: the tab says its name, the editor its text.
TEST_F(TextPagesTest, ATextOpenedByAToolNamesItsTab) {
  form->ShowPage(TPageButton::Txt);
  const QString script = Write("tool.cns", "[Statedef 7]\r\n");
  // The tool hands over the path in this file, in the system's file name encoding, so it must be
  // written before the command is handled.
  mvtest::WriteAll(dir.filePath("Temp/MV.txt"), QFile::encodeName(script) + "\r\n");
  form->HandleToolCommand(cmdTxtOpen, kEditorScript);
  EXPECT_EQ(Editor()->Bytes(), "[Statedef 7]\r\n");
  // The tab shows the bare file name, without the folder.
  EXPECT_EQ(Find<QTabBar>("TabText")->tabText(0), "tool.cns");
}

TEST_F(TextPagesTest, EachTabKeepsItsOwnUndoHistory) {
  mvtest::EveryModal discard([](QWidget* w) { w->findChild<QPushButton*>("DiscardBut")->click(); });
  auto& pages = form->Ws().Scripts.Pages;
  Script()->NewClick();
  Script()->NewClick();
  QTabBar* tabs = Script()->Tabs();
  ASSERT_EQ(tabs->count(), 3);
  Editor()->SetBytes("alpha\r\n");
  // With nothing selected this inserts at the caret, which moves on past the new text. The two
  // calls give "one two alpha" and two separate undo steps.
  Editor()->ReplaceSelection("one ");
  Editor()->ReplaceSelection("two ");
  tabs->setCurrentIndex(1);
  Editor()->SetBytes("beta\r\n");
  Editor()->ReplaceSelection("three ");

  tabs->setCurrentIndex(0);
  ASSERT_EQ(Editor()->Bytes(), "one two alpha\r\n");
  Editor()->undo();
  EXPECT_EQ(Editor()->Bytes(), "one alpha\r\n");
  // The first of these removes "one "; the second finds nothing left. It must not step back past
  // the loaded text into an empty editor or another tab's text.
  Editor()->undo();
  Editor()->undo();
  EXPECT_EQ(Editor()->Bytes(), "alpha\r\n") << "the history ends at the tab's loaded text";

  tabs->setCurrentIndex(1);
  EXPECT_EQ(Editor()->Bytes(), "three beta\r\n");
  EXPECT_EQ(pages[0].Text, "alpha\r\n") << "the undone text was stored as the tab was left";
  Editor()->undo();
  EXPECT_EQ(Editor()->Bytes(), "beta\r\n");

  // A text changed elsewhere while its tab was not shown comes in with no history to undo.
  pages[2].Text = "gamma\r\n";
  // Showing the page loads the text put straight into its record. The undo that follows must have
  // no effect, or it would bring back text older than that change.
  tabs->setCurrentIndex(2);
  Editor()->undo();
  EXPECT_EQ(Editor()->Bytes(), "gamma\r\n");

  // Closing a tab leaves the others their histories.
  tabs->setCurrentIndex(1);
  Script()->CloseCurrentTab();
  ASSERT_EQ(tabs->currentIndex(), 0);
  // Tab 0 was left with both insertions undone, so one redo brings back just "one ". This shows
  // that the redo steps survive tab switches and the closing of a neighbour too.
  Editor()->redo();
  EXPECT_EQ(Editor()->Bytes(), "one alpha\r\n");
  // The page that was at index 2 has moved down to 1 and must still show its own text.
  tabs->setCurrentIndex(1);
  EXPECT_EQ(Editor()->Bytes(), "gamma\r\n");
}

TEST_F(TextPagesTest, CorpusScriptsComeBackByteForByte) {
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  // Shift-JIS and Windows-1252 comments, saved unchanged.
  for (const char* name : {"truez/kfm.cns", "kfm/kfm.cns"}) {
    const QByteArray original = mvtest::ReadAll(mvtest::CorpusDir() + "/" + name);
    const QString copy = Write("copy.cns", original);
    Script()->OpenText(copy);
    // The opened text is looked for in the last tab; it is selected explicitly because a new tab
    // need not take the view.
    Script()->SelectTab(Script()->Tabs()->count() - 1);
    EXPECT_EQ(Editor()->Bytes(), original) << name;
    ASSERT_TRUE(Script()->SaveClick());
    EXPECT_EQ(mvtest::ReadAll(copy), original) << name;
  }
  // The state list of the shown text, and the jump to a state.
  const QByteArray text = Editor()->Bytes();
  // Counts the headers apart from the page's own parser. Latin-1 turns each byte into one
  // character, so comments in any code page cannot upset the search, and the multiline option lets
  // ^ match at each line start.
  const int headers = QString::fromLatin1(text).count(QRegularExpression(
      QStringLiteral("^[ \\t]*\\[statedef"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption));
  auto* list = form->findChild<QTableView*>("StateList");
  ASSERT_EQ(list->model()->rowCount(), headers);
  // A row from the middle, so that a jump which just goes to the start or the end of the text does
  // not pass.
  const int row = headers / 2;
  Script()->JumpToState(row);
  // CaretLine counts from 1, so used as an index from 0 it names the line below the caret, where
  // the header is expected.
  const QByteArray header = Editor()->LineBytes(Editor()->CaretLine()).trimmed().toLower();
  EXPECT_TRUE(header.startsWith("[statedef " + Script()->States().Items[row].Number.toLower()))
      << "the caret stops on the line above the header: " << header.toStdString();

  // The command file and its list of state entries.
  const QString cmd = Write("kfm.cmd", mvtest::ReadAll(mvtest::CorpusDir() + "/kfm/kfm.cmd"));
  form->OpenByName(cmd, TOpenSource::Recent);
  EXPECT_EQ(form->CurrentPage(), TPageButton::Cmd);
  const QString cmdText = QString::fromLatin1(Page<TCmdPage>()->Editor()->Bytes());
  // The blank after "state" keeps "[statedef" headers out of the count.
  const int entries = cmdText.count(QRegularExpression(
      QStringLiteral("^[ \\t]*\\[state "),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption));
  EXPECT_EQ(form->findChild<QTableView*>("cStateList")->model()->rowCount(), entries);
  ASSERT_TRUE(Page<TCmdPage>()->SaveClick());
  EXPECT_EQ(mvtest::ReadAll(cmd), mvtest::ReadAll(mvtest::CorpusDir() + "/kfm/kfm.cmd"));
}

TEST_F(TextPagesTest, TheWindowsTextsAreReachedThroughTheirDocuments) {
  const QByteArray cmd = "[Command]\r\nname = \"a\"\r\ncommand = a\r\n";
  form->OpenByName(Write("w.cmd", cmd), TOpenSource::Recent);
  EXPECT_EQ(form->Ws().Commands.Buffer().Bytes(), cmd);
  form->OpenInNotepad(Write("w.txt", "notes\r\n"));
  EXPECT_EQ(form->Ws().Notepad.Buffer().Bytes(), "notes\r\n");
  // The first show's untitled script page is the one shown.
  Editor()->SetBytes("[Statedef 0]\r\n");
  // No tab is switched before these checks, so the buffer has to give the text in the editor and
  // not the one last stored in the page's record.
  EXPECT_EQ(form->Ws().Scripts.Shown(), 0);
  EXPECT_EQ(form->Ws().Scripts.Buffer().Bytes(), "[Statedef 0]\r\n");
}

TEST_F(TextPagesTest, HighlightingStylesEachTokenOfEveryLine) {
  // The text mixes CR LF, a lone LF and a lone CR as line ends, and its last line holds a string
  // that is never closed.
  Editor()->SetBytes(
      "[Statedef 200] ; hit\r\ntrigger1 = animtime = 1.5e3\nchangestate\r\"holdfwd\r\n");
  // Scintilla normally styles text only as it is needed for display; this styles the whole
  // document at once, up to the end (-1), before styles are read.
  Editor()->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  // Gives the style of the first byte where the needle is found. The cast works because the
  // lexer's style numbers are the token kinds themselves.
  auto styleAt = [this](const QByteArray& needle, int from = 0) {
    const int at = Editor()->Bytes().indexOf(needle, from);
    return static_cast<TMugenTokenKind>(
        Editor()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, at));
  };
  // "200]" is looked up apart from "[Statedef" to show that the section style runs on to the
  // bracket, and "1.5e3" has to start as a number despite its exponent.
  const struct {
    const char* text;
    TMugenTokenKind kind;
  } cases[] = {
      {"[Statedef", TMugenTokenKind::Section},   {"200]", TMugenTokenKind::Section},
      {"; hit", TMugenTokenKind::Comment},       {"trigger1", TMugenTokenKind::Identifier},
      {"animtime", TMugenTokenKind::KodeWord},   {"1.5e3", TMugenTokenKind::Number},
      {"changestate", TMugenTokenKind::KeyWord}, {"\"holdfwd", TMugenTokenKind::String},
  };
  for (const auto& c : cases) EXPECT_EQ(styleAt(c.text), c.kind) << c.text;
}

TEST_F(TextPagesTest, JunkAndHugeLinesOpenAndSaveBack) {
  QByteArray junk;
  // 37 is odd, so the products run through all 256 byte values, zero included, 16 times each in
  // 4096 steps.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 37) & 0xFF);
  QByteArray huge(5 * 1024 * 1024, 'x');
  // Gives one line of over five million characters below a valid header.
  huge.prepend("[Statedef 1]\r\ntype = ");
  for (const QByteArray& bytes : {junk, huge}) {
    const QString path = Write("odd.st", bytes);
    Script()->OpenText(path);
    Script()->SelectTab(Script()->Tabs()->count() - 1);
    // Forces the highlighter over the whole text; the bytes are compared afterwards, so styling
    // must leave them alone.
    Editor()->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    EXPECT_EQ(Editor()->Bytes(), bytes);
    ASSERT_TRUE(Script()->SaveClick());
    EXPECT_EQ(mvtest::ReadAll(path), bytes);
  }
  // The huge text was opened last, and its single header is the one state listed.
  EXPECT_EQ(Script()->States().Items.size(), 1);
}

}  // namespace
