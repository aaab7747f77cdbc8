/*
 * Tests the dialog that edits one line of script, called through EditExpression. That call blocks
 * until the dialog closes, so each test first hands WhenModal a function that works the dialog and
 * must end by closing it; the checks on the returned value come after. The result holds a line
 * only when a changed line was confirmed, and is empty otherwise. The suggestions come from a
 * trigval.mvc file in the program folder, which a test writes only if it needs them.
 */
#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

#include "scripts/ui/ExpressionEditor.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

const QString kEnglish = QStringLiteral(MV_SOURCE_DIR "/data/Languages/English-USA.mvl");

// Each test gets an empty program folder of its own, so without WriteTrigval the dialog finds no
// suggestions.
struct ExpressionEditorTest : ::testing::Test {
  QTemporaryDir programDir;

  void WriteTrigval() {
    // The first header is in lower case while the list has "AnimElem(*,***)", and a blank line
    // parts its two entries; neither may disturb the suggestions.
    mvtest::WriteAll(programDir.filePath("trigval.mvc"),
                     "[animelem(*,***)]\r\n= 1\r\n\r\n= 2, > 0\r\n"
                     "[Const(*)]\r\ndata.life\r\n"
                     "[StateType]\r\n= S\r\n");
  }
};

template <class T>
T* Find(QWidget* root, const char* name) {
  auto* found = root->findChild<T*>(QString::fromLatin1(name));
  mvtest::Require(found, name);
  return found;
}

// Gives null when nothing matches, after recording the failure; DoubleClick then does nothing, so
// the dialog can still be closed.
QListWidgetItem* Item(QListWidget* list, const QString& text) {
  const auto items = list->findItems(text, Qt::MatchExactly);
  EXPECT_EQ(items.size(), 1) << text.toStdString();
  return items.value(0);
}

// Emits the list's signal directly, so no mouse position or visible row is needed; the current row
// does not change.
void DoubleClick(QListWidget* list, const QString& text) {
  if (QListWidgetItem* item = Item(list, text)) emit list->itemDoubleClicked(item);
}

QStringList Texts(QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

QString EditorText(QWidget* dialog) {
  return Find<QsciScintilla>(dialog, "ExpEdit")->text();
}

// The labels follow the text on a timer: give it the time it needs.
bool LabelsShow(QWidget* dialog, const QString& length, const QString& parens) {
  QElapsedTimer clock;
  clock.start();
  auto* lengthLabel = Find<QLabel>(dialog, "LineLength");
  auto* parensLabel = Find<QLabel>(dialog, "OpenParens");
  // The timer can only fire while events are processed, so a plain wait would never see the labels
  // change. After five seconds it gives up and the test fails instead of hanging.
  while (lengthLabel->text() != length || parensLabel->text() != parens) {
    if (clock.elapsed() > 5000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

TEST_F(ExpressionEditorTest, BuildsTheLineFromButtonsTriggersAndSuggestions) {
  WriteTrigval();
  mvtest::WhenModal([&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Expression Editor");
    auto* editor = Find<QsciScintilla>(dialog, "ExpEdit");
    int line = -1, index = -1;
    editor->getCursorPosition(&line, &index);
    // The column counts characters, not bytes: "Var(1) = " is 9, the Japanese letter 1 and the
    // semicolon 1, which makes 11.
    EXPECT_EQ(std::make_pair(line, index), std::make_pair(0, 11)) << "caret at the line's end";
    auto* triggers = Find<QListWidget>(dialog, "Trigger");
    auto* subTriggers = Find<QListWidget>(dialog, "SubTrigger");
    EXPECT_EQ(Texts(triggers), ExpressionTriggerNames());

    DoubleClick(triggers, "AnimElem(*,***)");
    EXPECT_EQ(Texts(subTriggers), (QStringList{"= 1", "= 2, > 0"}))
        << "the lines under the header, letter case of the header aside";
    EXPECT_EQ(EditorText(dialog), u"Var(1) = あ;") << "a header only fills the suggestions";
    // The suggestion takes the place of the first "*" only, so "AnimElem(*,***)" becomes
    // "AnimElem(= 1,***)". A space is put between it and the text before.
    DoubleClick(subTriggers, "= 1");
    EXPECT_EQ(EditorText(dialog), u"Var(1) = あ; AnimElem(= 1,***)");

    Find<QPushButton>(dialog, "OpAnd")->click();
    DoubleClick(triggers, "Abs");  // no header: the name itself
    Find<QPushButton>(dialog, "OpOpenParen")->click();
    Find<QPushButton>(dialog, "TrBut")->click();
    DoubleClick(triggers, "StateType");
    DoubleClick(subTriggers, "= S");  // a name without "*" takes the suggestion after it
    EXPECT_EQ(EditorText(dialog), u"Var(1) = あ; AnimElem(= 1,***) && Abs ( trigger StateType = S");
    // 60 characters although the line takes 61 bytes in Shift-JIS. Of its three opening
    // parentheses two are closed again, which leaves 1.
    EXPECT_TRUE(LabelsShow(dialog, "60 characters", "1 open parentheses"));
    Find<QPushButton>(dialog, "OKBut")->click();
  });
  // The line is Shift-JIS: shown in Japanese, given back in its own bytes.
  const auto result = EditExpression(nullptr, "Var(1) = \x82\xa0;", TCodePage::ShiftJis, nullptr,
                                     programDir.path(), kEnglish);
  // Must stop here if there is no result, because the next line reads it.
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, "Var(1) = \x82\xa0; AnimElem(= 1,***) && Abs ( trigger StateType = S");
}

TEST_F(ExpressionEditorTest, WithoutTheFileTriggersGoInAsTheyAreAndCancelKeepsTheLine) {
  mvtest::WhenModal([&](QWidget* dialog) {
    DoubleClick(Find<QListWidget>(dialog, "Trigger"), "AnimElem(*,***)");
    EXPECT_EQ(EditorText(dialog), "Time = 1 AnimElem(*,***)");
    EXPECT_EQ(Find<QListWidget>(dialog, "SubTrigger")->count(), 0);
    Find<QPushButton>(dialog, "CancelBut")->click();
  });
  EXPECT_FALSE(EditExpression(nullptr, "Time = 1", TCodePage::Windows1252, nullptr,
                              programDir.path(), kEnglish));
}

// Sends the key straight to the widget, whether or not it has the focus. A key the widget ignores
// goes on to its parent, which is how Escape in the list can reach the dialog.
void Press(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

TEST_F(ExpressionEditorTest, OnlyAConfirmedChangeIsWritten) {
  // Each way of leaving the dialog, after an optional change ("Abs" from the list).
  const struct {
    const char* how;
    bool change;
    std::function<void(QWidget* dialog)> leave;
    // Whether EditExpression returns a line. An unchanged line counts as not written even after
    // OK.
    bool written;
  } cases[] = {
      {"Escape in the editor", true,
       [](QWidget* d) { Press(Find<QsciScintilla>(d, "ExpEdit"), Qt::Key_Escape); }, false},
      {"the close button", true, [](QWidget* d) { d->close(); }, false},
      {"Cancel", true, [](QWidget* d) { Find<QPushButton>(d, "CancelBut")->click(); }, false},
      {"OK on the line as it was", false,
       [](QWidget* d) { Find<QPushButton>(d, "OKBut")->click(); }, false},
      {"OK", true, [](QWidget* d) { Find<QPushButton>(d, "OKBut")->click(); }, true},
      {"Return in the editor", true,
       [](QWidget* d) { Press(Find<QsciScintilla>(d, "ExpEdit"), Qt::Key_Return); }, true},
      {"Enter in the editor", true,
       [](QWidget* d) { Press(Find<QsciScintilla>(d, "ExpEdit"), Qt::Key_Enter); }, true},
      // Keys that confirm nothing leave the dialog open; Escape from the list ends it.
      {"Return in the editor on the line as it was", false,
       [](QWidget* d) {
         Press(Find<QsciScintilla>(d, "ExpEdit"), Qt::Key_Return);
         EXPECT_TRUE(d->isVisible());
         EXPECT_EQ(EditorText(d), "Time = 1") << "no line break either";
         Press(Find<QListWidget>(d, "Trigger"), Qt::Key_Escape);
       },
       false},
      {"Return in the trigger list", true,
       [](QWidget* d) {
         // Return in the list confirms nothing, and the Escape after it throws away the "Abs"
         // added before.
         Press(Find<QListWidget>(d, "Trigger"), Qt::Key_Return);
         EXPECT_TRUE(d->isVisible());
         Press(Find<QListWidget>(d, "Trigger"), Qt::Key_Escape);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    bool closed = false;
    mvtest::WhenModal([&](QWidget* dialog) {
      if (c.change) DoubleClick(Find<QListWidget>(dialog, "Trigger"), "Abs");
      c.leave(dialog);
      // Read right after leaving, inside the callback. It starts as false, so the check below also
      // fails if the callback never ran.
      closed = !dialog->isVisible();
    });
    const auto result = EditExpression(nullptr, "Time = 1", TCodePage::Windows1252, nullptr,
                                       programDir.path(), kEnglish);
    EXPECT_TRUE(closed) << "the dialog ends at once";
    EXPECT_EQ(result.has_value(), c.written);
    // Checked again because a failed EXPECT does not stop the test, and an empty result must not
    // be read.
    if (c.written && result) {
      EXPECT_EQ(*result, "Time = 1 Abs");
    }
  }
}

// A highlighter that colours nothing, to see whose it is afterwards.
class TPlainLexer : public QsciLexerCustom {
 public:
  const char* language() const override { return "Plain"; }
  // QScintilla takes an empty description to mean that the style does not exist, so this lexer has
  // style 0 alone.
  QString description(int style) const override { return style == 0 ? "Default" : QString(); }
  void styleText(int, int) override {}
};

TEST_F(ExpressionEditorTest, HandsTheHighlighterBack) {
  // Declared before the editor, so it is destroyed after it and the editor never holds a dead
  // lexer.
  TPlainLexer lexer;
  QsciScintilla scriptEditor;
  scriptEditor.setLexer(&lexer);
  mvtest::WhenModal([&](QWidget* dialog) {
    EXPECT_EQ(lexer.editor(), Find<QsciScintilla>(dialog, "ExpEdit")) << "lent to the dialog";
    Find<QPushButton>(dialog, "OKBut")->click();
  });
  EXPECT_FALSE(
      EditExpression(nullptr, "x", TCodePage::Windows1252, &lexer, programDir.path(), kEnglish))
      << "an unchanged line is nothing to write";
  // A lexer knows one editor at a time, so the loan must be undone on both sides: the lexer points
  // to the script editor again, and that editor still has the lexer. This holds although the
  // dialog returned nothing to write.
  EXPECT_EQ(lexer.editor(), &scriptEditor);
  EXPECT_EQ(scriptEditor.lexer(), &lexer);
}

}  // namespace
