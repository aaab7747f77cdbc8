// The editor as the text of its document, and the text pages built on a shell of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QTabBar>
#include <QTableView>
#include <functional>
#include <memory>

#include "app/Colors.h"
#include "app/Config.h"
#include "scripts/CodePage.h"
#include "scripts/TextTestSupport.h"
#include "scripts/WcagSupport.h"
#include "scripts/ui/MugenLexer.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "support/FakeShell.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

using mvtest::Heard;

// Takes Scintilla positions with the anchor first, so typing or replacing goes on from the second
// one when both are equal.
void Select(TMugenEditor& editor, int anchor, int caret) {
  editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, anchor, caret);
}

// Sends one key press for each QChar, with key code 0, so only the text of the event counts. The
// events are handled before sendEvent returns, so the editor can be checked straight afterwards.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

TEST(TextEditor, EditsAsATextBufferByteForByteLikeTheMemoryBuffer) {
  TMugenEditor editor;
  // One editor serves all the cases; each starts by loading its own text and selection over what
  // the last one left.
  for (const mvtest::TBufferCase& c : mvtest::BufferCases()) {
    editor.SetBytes(c.before);
    Select(editor, c.selStart, c.selEnd);
    c.edit(editor);
    EXPECT_EQ(editor.Bytes(), c.after) << c.what;
  }
}

TEST(TextEditor, ALoadKeepsNoUndoStepAndAReplacementIsOneOfItsOwn) {
  TMugenEditor editor;
  editor.SetBytes("hello world\r\n");
  EXPECT_FALSE(editor.isUndoAvailable()) << "a load is no edit";

  // Typed just before: the replacement does not join the typing's undo step.
  Select(editor, 5, 5);
  Type(&editor, QStringLiteral(",,"));
  ASSERT_EQ(editor.Bytes(), "hello,, world\r\n");
  // The two commas moved "world" from 6 to 8, so it now ends at 13.
  Select(editor, 8, 13);
  // The length is given because the bytes contain a zero, at which a plain literal would end: five
  // letters, the zero and "\xe9" make 7.
  editor.ReplaceSelection(QByteArray("there\0\xe9", 7));
  ASSERT_EQ(editor.Bytes(), QByteArray("hello,, there\0\xe9\r\n", 17));
  // The first undo takes back the replacement alone. The second takes back both commas together,
  // since typing in one go is one step, and after it nothing is left to undo.
  editor.undo();
  EXPECT_EQ(editor.Bytes(), "hello,, world\r\n");
  editor.undo();
  EXPECT_EQ(editor.Bytes(), "hello world\r\n");
  EXPECT_FALSE(editor.isUndoAvailable());

  // Nothing selected: the bytes go in at the caret, typed or not, as a step of their own.
  Select(editor, 5, 5);
  Type(&editor, QStringLiteral("!"));
  // The caret stands after the "!" just typed, so the "?" follows it, and the undo below takes
  // away only the "?".
  editor.ReplaceSelection("?");
  EXPECT_EQ(editor.Bytes(), "hello!? world\r\n");
  editor.undo();
  EXPECT_EQ(editor.Bytes(), "hello! world\r\n");
}

// "これは" and "ア" in Shift-JIS.
const QByteArray kKoreWa = "\x82\xb1\x82\xea\x82\xcd";
// The second byte, 0x41, is also the code of an ASCII "A", so this text tells apart code that
// works by characters from code that works by single bytes.
const QByteArray kKatakanaA = "\x83\x41";

TEST(TextEditorCodePage, ShowsTheTextInItsCodePageAndGivesBackEveryByte) {
  // A byte that cannot be decoded is shown as the character U+F700 plus its value: 0x82 as U+F782
  // and 0xFD as U+F7FD. The byte can be read back from that character, which is how the original
  // bytes survive. The row with the zero byte gives its length, 6, so that the text does not end
  // there.
  const struct {
    const char* what;
    TCodePage page;
    QByteArray bytes;
    QString shown;
  } cases[] = {
      {"Japanese comment", TCodePage::ShiftJis, "; " + kKoreWa + "\r\nx = 1\r\n",
       QStringLiteral(u"; これは\r\nx = 1\r\n")},
      {"Western comment", TCodePage::Windows1252, "; caf\xe9 \x80\n",
       QStringLiteral(u"; café €\n")},
      {"raw view", TCodePage::Latin1, "; " + kKoreWa, QString::fromLatin1("; " + kKoreWa)},
      // A lead byte without its trail, and a byte Shift-JIS leaves undefined: kept.
      {"lone lead byte", TCodePage::ShiftJis, QByteArray("a\x82\r\n\0b", 6),
       QStringLiteral(u"a") + QChar(char16_t(0xF782)) + QStringLiteral(u"\r\n") + QChar(u'\0') +
           QChar(u'b')},
      {"undefined byte", TCodePage::ShiftJis, "\xfd", QString(QChar(char16_t(0xF7FD)))},
  };
  for (const auto& c : cases) {
    TMugenEditor editor;
    editor.SetCodePage(c.page);
    editor.SetBytes(c.bytes);
    // Both directions are checked, because a text could be shown wrongly and still give back its
    // bytes, as the raw view of Japanese text does.
    EXPECT_EQ(editor.Text(), c.shown) << c.what;
    EXPECT_EQ(editor.Bytes(), c.bytes) << c.what;
  }
}

TEST(TextEditorCodePage, EveryCorpusTextComesBackThroughTheEditor) {
  // The corpus is optional, so a machine without the folder skips the test and does not fail it.
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  TMugenEditor editor;
  int files = 0;
  QDirIterator it(mvtest::CorpusDir(), {"*.cns", "*.st", "*.cmd", "*.air", "*.def"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QByteArray bytes = mvtest::ReadAll(path);
    // The page is detected for each file, since the editor is reused and would otherwise keep that
    // of the file before.
    editor.SetCodePage(DetectCodePage(bytes));
    editor.SetBytes(bytes);
    EXPECT_EQ(editor.Bytes(), bytes) << path.toStdString();
    ++files;
  }
  // Without this a folder holding no matching file would pass with nothing checked.
  EXPECT_GT(files, 0);
}

TEST(TextEditorCodePage, TypingOneLineChangesOnlyThatLinesBytes) {
  TMugenEditor editor;
  editor.SetCodePage(TCodePage::ShiftJis);
  // The last line holds a lead byte without its trail. It must come through an edit of another
  // line unchanged.
  const QByteArray before = "; " + kKoreWa + "\r\n[State 0]\r\ntype = S\r\n; \x82 lone\r\n";
  editor.SetBytes(before);
  // "type = S" is 8 characters long, so the caret stands at the end of the third line.
  editor.setCursorPosition(2, 8);
  Type(&editor, QStringLiteral("A"));
  Type(&editor, QStringLiteral(u"ア"));
  QByteArray after = before;
  after.replace("type = S", "type = SA" + kKatakanaA);
  EXPECT_EQ(editor.Bytes(), after);
  // The bytes of a line come without its line ending, and a line replaced by bytes below keeps the
  // ending it had.
  EXPECT_EQ(editor.LineBytes(2), "type = SA" + kKatakanaA);
  editor.ReplaceLineBytes(1, "[State 1]");
  after.replace("[State 0]", "[State 1]");
  EXPECT_EQ(editor.Bytes(), after) << "a line given as bytes";
}

TEST(TextEditorCodePage, RefusesWhatTheCodePageCannotHold) {
  TMugenEditor editor;

  QStringList refused;
  QObject::connect(&editor, &TMugenEditor::Refused,
                   [&refused](const QString& character) { refused << character; });
  editor.SetCodePage(TCodePage::ShiftJis);
  editor.SetBytes("x\r\n");
  editor.setCursorPosition(0, 1);
  Type(&editor, QStringLiteral(u"€"));  // Shift-JIS has no euro sign
  EXPECT_EQ(refused, QStringList{QStringLiteral(u"€")});
  EXPECT_EQ(editor.Bytes(), "x\r\n");
  // A refusal does not block the editor: the next character that fits goes in at the same caret,
  // as the two bytes 82 A0.
  Type(&editor, QStringLiteral(u"あ"));
  EXPECT_EQ(editor.Bytes(), "x\x82\xa0\r\n");

  editor.SetCodePage(TCodePage::Windows1252);
  ASSERT_EQ(editor.Bytes(), "x\x82\xa0\r\n") << "another code page changes no byte";
  // The same two bytes are now read as two Windows-1252 characters, a low quotation mark and a
  // no-break space.
  EXPECT_EQ(editor.Text(), QStringLiteral(u"x‚\u00a0\r\n"));
  // A paste with one character too many goes in not at all.
  QApplication::clipboard()->setText(QStringLiteral(u"é and あ"));
  editor.setCursorPosition(0, 0);
  // The "é" and the Latin letters would fit this code page; the one character that does not holds
  // back the whole paste.
  editor.paste();
  EXPECT_EQ(refused.last(), QStringLiteral(u"あ"));
  EXPECT_EQ(editor.Bytes(), "x\x82\xa0\r\n");
  QApplication::clipboard()->setText(QStringLiteral(u"é"));
  editor.paste();
  EXPECT_EQ(editor.Bytes(), "\xe9x\x82\xa0\r\n");
  // One refusal came from the euro sign and one from the first paste. The paste that fitted added
  // none.
  EXPECT_EQ(refused.size(), 2);
}

struct TextPageShellTest : ::testing::Test {
  mvtest::FakeShell shell;

  // Writes into the shell's own folder and returns the full path, so a second call with the same
  // name overwrites the file and gives the same path again.
  QString Write(const char* name, const QByteArray& bytes) {
    const QString path = shell.Dir.filePath(QString::fromLatin1(name));
    mvtest::WriteAll(path, bytes);
    return path;
  }
};

TEST_F(TextPageShellTest, TheCommandAndNotepadTextsAreTheirDocumentsBuffers) {
  // Each row names its document by a pointer to member and makes its page by a function, so the
  // same steps run on both kinds of page.
  const struct {
    const char* what;
    TTextDocument Workspace::*document;
    std::function<std::unique_ptr<TSingleTextPage>(TShell*)> make;
  } pages[] = {
      {"CMD", &Workspace::Commands, [](TShell* s) { return std::make_unique<TCmdPage>(s); }},
      {"notepad", &Workspace::Notepad, [](TShell* s) { return std::make_unique<TNotepadPage>(s); }},
  };
  const QByteArray text = "[Command]\r\nname = \"x\"\r\ncommand = a\r\n\r\n[State -1, x]\r\n";
  for (const auto& p : pages) {
    SCOPED_TRACE(p.what);
    TTextDocument& doc = shell.Ws().*p.document;
    const QString path = Write("text.cmd", text);
    {
      // The page lives only inside this block, so that the check after it sees the document
      // without its editor.
      std::unique_ptr<TSingleTextPage> page = p.make(&shell);
      Heard heard(doc);
      ASSERT_TRUE(page->OpenFile(path));
      EXPECT_EQ(doc.Buffer().Bytes(), text);
      // The document's buffer is the editor object itself and not a copy. The cast is needed
      // because the base part of an object can have another address than the object.
      EXPECT_EQ(&doc.Buffer(), static_cast<TTextBuffer*>(page->Editor()));
      EXPECT_EQ(heard.Take(),
                (std::vector<TDocChange>{{TChangeKind::Reset}, {TChangeKind::FileName}}));
      EXPECT_EQ(doc.FileName(), path);

      // Edited through the document, the page's editor shows it and saves it.
      doc.Buffer().InsertLine(0, "; added");
      // The inserted line was given without an ending and takes CR LF.
      EXPECT_EQ(page->Editor()->Bytes(), "; added\r\n" + text);
      ASSERT_TRUE(page->SaveClick());
      EXPECT_EQ(mvtest::ReadAll(path), "; added\r\n" + text);

      // New: one reset, no text, no name.
      page->NewClick();
      // Take returns what was heard since the last call. Neither the inserted line nor the save
      // under the same name appears in it, only the reset made by New.
      EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::Reset}}));
      EXPECT_TRUE(doc.Buffer().Bytes().isEmpty());
      EXPECT_TRUE(doc.FileName().isEmpty());
      // Loads the saved text again, since New has just emptied the document and the check after
      // the block needs a text to find.
      page->LoadFile(path);
    }
    // The page is gone; its text stayed with the document.
    EXPECT_EQ(doc.Buffer().Bytes(), "; added\r\n" + text);
    EXPECT_TRUE(shell.Errors.isEmpty()) << shell.Errors.join(" | ").toStdString();
  }
  // Opening a command file names it in the history and shows its page.
  EXPECT_EQ(shell.History, QStringList{Write("text.cmd", text)});
  // Both pages opened the file, but the command page alone asked for its page to be shown.
  EXPECT_EQ(shell.PagesShown, QList<TPageButton>{TPageButton::Cmd});
}

TEST_F(TextPageShellTest, CommandStatesAreListedFromTheDocumentsText) {
  TCmdPage page(&shell);
  // The text goes in through the document, not the page, so the list has to read it from there.
  // The two headers make two rows; the line between them makes none.
  shell.Ws().Commands.Load("[State -1, a]\r\ntype = x\r\n[State -1, b]\r\n");
  page.RefreshStates();
  EXPECT_EQ(page.findChild<QTableView*>("cStateList")->model()->rowCount(), 2);
}

TEST_F(TextPageShellTest, TheScriptEditorIsTheShownPagesText) {
  TScriptPage page(&shell);
  TScriptDocument& scripts = shell.Ws().Scripts;
  page.OpenText(Write("a.cns", "A\r\n"));
  page.OpenText(Write("b.st", "B\r\n"));
  // The first tab was entered as it came; the second waits to be chosen.
  ASSERT_EQ(scripts.Shown(), 0);
  EXPECT_EQ(&scripts.Buffer(), static_cast<TTextBuffer*>(page.Editor()));
  EXPECT_EQ(scripts.Buffer().Bytes(), "A\r\n");

  Heard heard(scripts);
  // The line is put in through the shared buffer while the first tab is shown, and is not heard as
  // a change of the document.
  scripts.Buffer().InsertLine(1, "typed");
  // Leaving a tab stores the editor's text in its page entry before the next text is loaded, so
  // the edit above is not lost.
  page.SelectTab(1);
  EXPECT_EQ(heard.Take(), (std::vector<TDocChange>{{TChangeKind::Current, 1}}));
  EXPECT_EQ(scripts.Pages[0].Text, "A\r\ntyped\r\n") << "stored as the tab was left";
  EXPECT_EQ(scripts.Buffer().Bytes(), "B\r\n");

  page.CloseCurrentTab();
  // The removal from the list is told first and the newly shown page after it, so the index 0
  // counts in the shortened list.
  EXPECT_EQ(heard.Take(),
            (std::vector<TDocChange>{{TChangeKind::List, 1}, {TChangeKind::Current, 0}}));
  EXPECT_EQ(scripts.Count(), 1);
  EXPECT_EQ(scripts.Buffer().Bytes(), "A\r\ntyped\r\n");
  EXPECT_EQ(page.Tabs()->count(), 1);
  // One entry for each text opened; choosing and closing a tab ask for no page.
  EXPECT_EQ(shell.PagesShown, (QList<TPageButton>{TPageButton::Txt, TPageButton::Txt}));
}

TEST_F(TextPageShellTest, TheScriptMenusEditingActsOnTheShownTextPage) {
  TScriptPage script(&shell);
  TCmdPage cmd(&shell);
  TNotepadPage notepad(&shell);
  script.NewClick();
  QMenu menu;
  // The menu is filled once, before any page is shown, so its items have to find their editor when
  // they are triggered.
  script.FillMenu(&menu, "Txt");
  const struct {
    TPageButton shown;
    TMugenEditor* editor;
  } cases[] = {{TPageButton::Cmd, cmd.Editor()},
               {TPageButton::Not, notepad.Editor()},
               {TPageButton::Txt, script.Editor()}};
  for (const auto& c : cases) {
    // Every editor gets a fresh text and one undo step in each round. An undo that reached the
    // wrong page would therefore show as "text" there.
    for (TMugenEditor* editor : {cmd.Editor(), notepad.Editor(), script.Editor()}) {
      editor->SetBytes("text\r\n");
      editor->ReplaceSelection("edit ");
    }
    // This choice alone decides which editor the Undo item acts on.
    shell.ShowPage(c.shown);
    menu.findChild<QAction*>("TxtUndoItem")->trigger();
    for (TMugenEditor* editor : {cmd.Editor(), notepad.Editor(), script.Editor()})
      EXPECT_EQ(editor->Bytes(), editor == c.editor ? "text\r\n" : "edit text\r\n")
          << static_cast<int>(c.shown) << " " << editor->objectName().toStdString();
  }
}

TEST_F(TextPageShellTest, ExportedColoursAreTheSettingsOnEveryPage) {
  // The notepad paints with its own colours; its export still takes those of the settings.
  TNotepadPage notepad(&shell);
  shell.Ws().Config.EditorColors[ecBackground] = 0x123456;
  // Converted with the palette of the page, so that the three numbers looked for below are those
  // the export should write.
  const QColor paper = ToQColor(0x123456, notepad.palette());
  notepad.Editor()->SetBytes("[Statedef 0]\r\n");
  const QString path = shell.Dir.filePath("out.rtf");
  mvtest::WhenModal([path](QWidget* w) {
    auto* files = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(files, nullptr);
    files->selectFile(path);
    // accept() is protected in QFileDialog but public in QDialog. The call through the base class
    // is virtual and still runs the file dialog's own version.
    static_cast<QDialog*>(files)->accept();
  });
  notepad.ExportRtfClick();
  const QByteArray rtf = mvtest::ReadAll(path);
  // The colour table of an RTF file lists each colour as its red, green and blue values in
  // decimal, ended by a semicolon.
  EXPECT_TRUE(rtf.contains(QStringLiteral("\\red%1\\green%2\\blue%3;")
                               .arg(paper.red())
                               .arg(paper.green())
                               .arg(paper.blue())
                               .toLatin1()))
      << rtf.left(300).toStdString();
}

QPalette DesktopPalette(const QColor& base, const QColor& text) {
  QPalette palette;
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::Text, text);
  return palette;
}

TEST(MugenLexerColours, EveryStyleReadsOnTheBackgroundUnlessTheUserChoseItsColour) {
  const QPalette light = DesktopPalette(Qt::white, Qt::black);
  // The first two rows leave the background to the desktop palette; the last two set it in the
  // settings over a light desktop, where text colours fit for white may not be readable.
  const struct {
    const char* name;
    QPalette palette;
    TColor background;  // the settings' background, clNone for the desktop's
  } cases[] = {
      {"light desktop", light, clNone},
      {"dark desktop", DesktopPalette(QColor(0x1E, 0x1E, 0x1E), QColor(0xE0, 0xE0, 0xE0)), clNone},
      {"navy background", light, RGBToColor(0x00, 0x00, 0x80)},
      {"gray background", light, RGBToColor(0x80, 0x80, 0x80)},
  };
  for (const auto& c : cases) {
    TConfig config;
    config.EditorColors[ecBackground] = c.background;
    TSynMugenSyn lexer{TMugenWords()};
    lexer.ApplyColors(config, c.palette);
    // Every token kind is tried, so a newly added one is covered as soon as it is counted.
    for (int kind = 0; kind < kMugenTokenKindCount; ++kind)
      EXPECT_GE(mvtest::WcagContrast(lexer.color(kind), lexer.Background()), kMinimumContrast)
          << c.name << ": " << MugenStyleOf(static_cast<TMugenTokenKind>(kind)).AttributeName << " "
          << lexer.color(kind).name().toStdString();
  }

  // On white the defaults are the highlighter's own colours, and read on the caret line too.
  TMugenEditor editor;
  // The editor is the lexer's parent and deletes it, so it needs no owner of its own here.
  auto* lexer = new TSynMugenSyn(TMugenWords(), &editor);
  editor.setLexer(lexer);
  lexer->ApplyColors(TConfig(), light);
  const auto bgr = editor.SendScintilla(QsciScintillaBase::SCI_GETCARETLINEBACK);
  // Scintilla packs a colour with red in the lowest byte, so the parts are taken out in the order
  // red, green, blue.
  const QColor caretLine(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  for (int kind = 0; kind < kMugenTokenKindCount; ++kind) {
    const TMugenStyle& style = MugenStyleOf(static_cast<TMugenTokenKind>(kind));
    // A style with clNone has no colour of its own to compare with, but its contrast is still
    // checked below.
    if (style.FormColor != clNone) {
      EXPECT_EQ(lexer->color(kind), ToQColor(style.FormColor)) << style.AttributeName;
    }
    EXPECT_GE(mvtest::WcagContrast(lexer->color(kind), caretLine), kMinimumContrast)
        << style.AttributeName;
  }

  // Colours the user set stay as they are, readable or not.
  TConfig own;
  // Cyan and light gray reach a contrast of only about 1.25 and 1.36 to 1 on white, so an
  // adjustment for readability would change both.
  own.EditorColors[ecKode] = RGBToColor(0x00, 0xFF, 0xFF);
  own.EditorColors[ecNone] = RGBToColor(0xDD, 0xDD, 0xDD);
  lexer->ApplyColors(own, light);
  EXPECT_EQ(lexer->color(static_cast<int>(TMugenTokenKind::KodeWord)), QColor(0x00, 0xFF, 0xFF));
  EXPECT_EQ(lexer->color(static_cast<int>(TMugenTokenKind::Identifier)), QColor(0xDD, 0xDD, 0xDD));
  // Only two colours were set above. The comment's was not, and keeps the one of the highlighter.
  EXPECT_EQ(lexer->color(static_cast<int>(TMugenTokenKind::Comment)),
            ToQColor(MugenStyleOf(TMugenTokenKind::Comment).FormColor));
}

}  // namespace

TEST(TextPageOpen, OpeningATextShowsItsPage) {
  mvtest::FakeShell shell;
  const QString path = shell.Dir.filePath("notes.txt");
  mvtest::WriteAll(path, "hello\r\n");
  TNotepadPage notepad(&shell);
  TCmdPage commands(&shell);
  const struct {
    TSingleTextPage* page;
    TPageButton shown;
  } cases[] = {{&notepad, TPageButton::Not}, {&commands, TPageButton::Cmd}};
  for (const auto& c : cases) {
    // Set up anew in each round, as each page opens a file dialog of its own.
    mvtest::WhenModal([&path](QWidget* w) {
      auto* files = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(files, nullptr);
      files->selectFile(path);
      // accept is a protected slot of QFileDialog, so it is called by name through the
      // meta-object.
      QMetaObject::invokeMethod(files, "accept");
    });
    c.page->OpenClick();
    // Stops here if no page was shown, since back() on an empty list is undefined.
    ASSERT_FALSE(shell.PagesShown.isEmpty());
    // Only the last entry is compared, because the shell also keeps those of the round before.
    EXPECT_EQ(shell.PagesShown.back(), c.shown);
    EXPECT_EQ(c.page->Editor()->Bytes(), QByteArray("hello\r\n"));
  }
}
