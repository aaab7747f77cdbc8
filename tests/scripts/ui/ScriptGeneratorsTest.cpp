// The generators beside the script editor: generated states, the variable list and the
// controller snippets, used through the CNS page of the window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include "app/ui/MainForm.h"
#include "scripts/Snippets.h"
#include "scripts/StateTemplates.h"
#include "scripts/ui/SnippetList.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

// The window is started and switched to the script page before each test body, because the lookups
// below search only inside that page.
struct ScriptGenerators : mvtest::MainWindowTest {
  void SetUp() override {
    StartWindow();
    form->ShowPage(TPageButton::Txt);
  }
  TScriptPage* Script() const { return Page<TScriptPage>(); }
  TMugenEditor* Editor() const { return Script()->Editor(); }
  // The type is part of the match as well as the object name, so a widget that changes its class
  // is not found either. The result goes through Require with the name before it is used.
  template <class T>
  T* In(const char* name) const {
    T* found = Script()->findChild<T*>(QString::fromLatin1(name));
    mvtest::Require(found, name);
    return found;
  }
};

TEST_F(ScriptGenerators, TheSideSwitchesBetweenGeneratorsAndStates) {
  auto* pages = In<QStackedWidget>("SidePages");
  EXPECT_EQ(pages->currentWidget()->objectName(), "AddPage") << "the generators at start";
  In<QPushButton>("stStat")->click();
  EXPECT_EQ(pages->currentWidget()->objectName(), "ST");
  EXPECT_FALSE(In<QPushButton>("stAdd")->isChecked());
  In<QPushButton>("stAdd")->click();
  EXPECT_EQ(pages->currentWidget()->objectName(), "AddPage");
}

// Each item shows its field page; its Insert button puts the item's text at the caret,
// replacing the selection, as one undo step.
TEST_F(ScriptGenerators, InsertPutsTheItemsTextAtTheCaretAsOneStep) {
  const QByteArray before = "[Statedef 1]\r\nXX\r\n";
  Editor()->SetBytes(before);
  auto* items = In<QComboBox>("InsertItems");
  // The enum value is used as the combo box index, so the items have to stand in the order of
  // TGeneratorItem.
  items->setCurrentIndex(static_cast<int>(TGeneratorItem::Kick));
  // The four spin boxes are, in order, the state number, the animation, the hit element and the
  // damage of the fields compared below.
  In<QSpinBox>("sSpinEdit1")->setValue(240);
  In<QSpinBox>("sSpinEdit2")->setValue(241);
  In<QSpinBox>("sSpinEdit3")->setValue(2);
  In<QSpinBox>("sSpinEdit4")->setValue(35);
  In<QComboBox>("StTipoCB")->setCurrentIndex(1);
  // "[Statedef 1]" is 12 bytes and its CR LF two more, so the second line starts at 14 and "XX"
  // ends at 16.
  Editor()->SendScintilla(QsciScintilla::SCI_SETSEL, 14UL, 16L);  // "XX"
  In<QPushButton>("InsertAnim2")->click();

  TAttackFields kick;
  kick.StateDef = 240;
  kick.Anim = 241;
  kick.HitElem = 2;
  kick.Damage = 35;
  kick.Type = TAttackType::Crouching;
  // The expected text comes from the generator itself, so the comparison proves that the page
  // fills the right fields; the ending checked below pins a piece of the output on its own.
  const QByteArray generated = AttackStates(kick);
  EXPECT_EQ(Editor()->Bytes(), "[Statedef 1]\r\n" + generated + "\r\n");
  EXPECT_TRUE(generated.endsWith("value = 11\r\nctrl = 1")) << "a crouching kick ends standing";
  Editor()->undo();
  EXPECT_EQ(Editor()->Bytes(), before);

  items->setCurrentIndex(static_cast<int>(TGeneratorItem::CallHelper));
  In<QLineEdit>("sEdit1")->setText("Ghost");
  Editor()->SetBytes({});
  In<QPushButton>("chelInsert")->click();
  EXPECT_TRUE(Editor()->Bytes().contains("name = \"Ghost\"")) << Editor()->Bytes().toStdString();
}

TEST_F(ScriptGenerators, TheVariableListIsWrittenOnceAtTheEndOfTheText) {
  const QString folder = dir.filePath("char");
  QDir().mkpath(folder);
  // c.cns is named twice, as cns and as st, yet state 210 is expected once. State 200 is listed
  // before it although its file comes last here.
  mvtest::WriteAll(folder + "/c.def",
                   "[Files]\r\ncns = c.cns\r\nst = c.cns\r\nst1 = extra.cns\r\n");
  mvtest::WriteAll(folder + "/extra.cns",
                   "[Statedef 200]\r\n[State 200, 1]\r\ntype = VarSet\r\nv = 5\r\n");
  mvtest::WriteAll(folder + "/c.cns", "[Statedef 210]\r\ntrigger1 = var(5) := 1\r\n");
  ASSERT_TRUE(form->OpenCharacter(folder + "/c.def", false));
  form->ShowPage(TPageButton::Txt);
  // The shown text names no variable, so the entry for Var(5) has to come from the character's
  // scripts.
  Editor()->SetBytes("; mine\r\n");

  In<QPushButton>("VarBut")->click();
  const QByteArray once = Editor()->Bytes();
  EXPECT_TRUE(once.startsWith("; mine\r\n"));
  EXPECT_TRUE(once.contains("; Var(5) - StateDef 200, 210\r\n")) << once.toStdString();
  // lines() is a count, so the caret line compared with it is counted from 1.
  EXPECT_EQ(Editor()->CaretLine(), Editor()->lines()) << "the caret on the last line";
  In<QPushButton>("VarBut")->click();
  EXPECT_EQ(Editor()->Bytes(), once) << "a second run replaces the first list";
  Editor()->undo();
  EXPECT_EQ(Editor()->Bytes(), "; mine\r\n") << "one step undoes the list; a run changing "
                                                "nothing leaves no step";
}

TEST_F(ScriptGenerators, SnippetsAreMadeListedInsertedAndDeleted) {
  auto* list = In<QListWidget>("SCtrls");
  auto* snippets = In<TSnippetList>("Snippets");
  // A name that would leave the folder is refused and the dialog stays open.
  QStringList errors;
  // The answer is arranged before NewClick, as the dialog is handled while that call runs.
  mvtest::WhenModal([&errors](QWidget* w) {
    auto* text = qobject_cast<TTextForm*>(w);
    ASSERT_NE(text, nullptr);
    text->SetText("[State 0, Jump]\r\ntype = VelSet\r\ny = -8\r\n");
    text->SetName("../escape", true);
    // The refusal is an error box over the dialog, answered by a watch of its own.
    mvtest::WhenModal(
        [&errors](QWidget* box) {
          // A box of another class is closed too, but adds no text, so the count of errors below
          // would show it.
          if (auto* message = qobject_cast<QMessageBox*>(box)) errors << message->text();
          box->close();
        },
        text);
    text->accept();
    EXPECT_TRUE(text->isVisible()) << "a refused name keeps the dialog open";
    text->SetName("Jump", true);
    text->accept();
  });
  snippets->NewClick();
  EXPECT_EQ(errors.size(), 1);
  // Snippets are kept in sctrls, so "../escape" would have landed one folder up, directly in dir.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("escape.sctrl")));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("sctrls/Jump.sctrl")));
  ASSERT_EQ(list->findItems("Jump", Qt::MatchExactly).size(), 1);

  Editor()->SetBytes("A\r\n");
  emit list->itemDoubleClicked(list->findItems("Jump", Qt::MatchExactly).first());
  EXPECT_EQ(Editor()->Bytes(), "[State 0, Jump]\r\ntype = VelSet\r\ny = -8\r\nA\r\n");

  mvtest::WriteAll(dir.filePath("sctrls/Empty.sctrl"), "");
  // The file was written past the list, which shows it only after a refresh.
  snippets->Refresh();
  emit list->itemDoubleClicked(list->findItems("Empty", Qt::MatchExactly).first());
  EXPECT_EQ(Editor()->Bytes(), "[State 0, Jump]\r\ntype = VelSet\r\ny = -8\r\nA\r\n")
      << "an empty snippet inserts nothing";

  snippets->Select("Jump");
  // Without a Yes button the dialog is closed, so the checks below fail instead of the test
  // waiting for an answer.
  mvtest::WhenModal([](QWidget* w) {
    auto* yes = w->findChild<QPushButton*>("YesBut");
    if (yes)
      yes->click();
    else
      w->close();
  });
  snippets->DeleteClick();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("sctrls/Jump.sctrl")));
  EXPECT_TRUE(list->findItems("Jump", Qt::MatchExactly).isEmpty());
}

}  // namespace
