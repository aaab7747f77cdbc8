// Unsaved work is never lost by a click: every action that replaces or closes a modified
// document asks first, Cancel changes nothing at all, text and palette edits count as
// unsaved, Save all goes on past a cancelled dialog, a file named on the command line is the
// document's file, and Ctrl+Z after a committed field reaches the document.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <map>

#include "app/ui/MainForm.h"
#include "app/ui/YesNoForm.h"
#include "palettes/ui/PalettePanel.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

const QByteArray kAir = "[Begin Action 0]\r\n0,0, 0,0, 5\r\n";
const QByteArray kCmd = "[Command]\r\nname = \"x\"\r\ncommand = a\r\n";
const QByteArray kCns = "[Statedef 0]\r\ntype = S\r\n";

// Clicks one button of the question box whenever it asks; every other dialog (a file
// dialog) is cancelled. Counts the questions.
struct Answering {
  const char* button;
  int questions = 0;
  mvtest::EveryModal watch{[this](QWidget* modal) {
    if (auto* box = qobject_cast<TYesNoForm*>(modal)) {
      ++questions;
      box->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    }
  }};
  explicit Answering(const char* name) : button(name) {}
};

struct UnsavedWorkTest : mvtest::MainWindowTest {
  QString character;
  void SetUp() override {
    StartWindow();
    character = dir.filePath("char");
    QDir().mkpath(character);
    mvtest::WriteAll(character + "/kfm.def",
                     "[Info]\r\nname = \"kfm\"\r\n[Files]\r\ncmd = kfm.cmd\r\nst = kfm.cns\r\n"
                     "anim = kfm.air\r\npal1 = kfm.act\r\n");
    mvtest::WriteAll(character + "/kfm.air", kAir);
    mvtest::WriteAll(character + "/kfm.cmd", kCmd);
    mvtest::WriteAll(character + "/kfm.cns", kCns);
    mvtest::WriteAll(character + "/kfm.act", mvtest::RampPalette());
    mvtest::WriteAll(dir.filePath("other.def"), "[Info]\r\nname = \"other\"\r\n[Files]\r\n");
    mvtest::WriteAll(dir.filePath("other.cmd"), "; another\r\n");
    ASSERT_TRUE(form->OpenCharacter(character + "/kfm.def", false));
  }

  // Every file of the folder with its bytes: the author's files and their backups.
  std::map<QString, QByteArray> Files() const {
    std::map<QString, QByteArray> files;
    for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
      const QString path = it.next();
      files[path] = mvtest::ReadAll(path);
    }
    return files;
  }
  TMugenEditor* CmdEditor() const { return Page<TCmdPage>()->Editor(); }
};

TEST_F(UnsavedWorkTest, CancelOnEveryReplacingActionChangesNothing) {
  // Edits in a text, the script, a palette and the definition.
  CmdEditor()->SelectText(0, 0);
  CmdEditor()->ReplaceSelection("; mine\r\n");
  form->Ws().Palettes.SetColors(0, QByteArray(768, '\x11'));
  Find<QLineEdit>("CharName")->setText("mine");
  ASSERT_FALSE(form->Ws().UnsavedDocuments().empty());
  const std::vector<TUnsavedDocument> unsaved = form->Ws().UnsavedDocuments();
  const auto before = Files();
  const QByteArray text = CmdEditor()->Bytes();
  const struct {
    const char* name;
    std::function<void()> act;
  } actions[] = {
      {"open character", [&] { form->OpenCharacter(dir.filePath("other.def"), false); }},
      {"recent character",
       [&] {
         form->AddToHistory(dir.filePath("other.def"));
         form->OpenRecent(0);
       }},
      {"command file by name",
       [&] { form->OpenByName(dir.filePath("other.cmd"), TOpenSource::Recent); }},
      {"close all", [&] { form->CloseAll(); }},
      {"new command file", [&] { Page<TCmdPage>()->NewClick(); }},
      {"close the window", [&] { form->close(); }},
  };
  for (const auto& action : actions) {
    SCOPED_TRACE(action.name);
    Answering cancel("CancelBut");
    action.act();
    EXPECT_EQ(cancel.questions, 1) << "asked once";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Ws().Definition.FileName(), character + "/kfm.def");
    EXPECT_EQ(form->Ws().Commands.FileName(), character + "/kfm.cmd");
    EXPECT_EQ(CmdEditor()->Bytes(), text);
    EXPECT_EQ(form->Ws().UnsavedDocuments(), unsaved);
    EXPECT_EQ(Files(), before) << "no file and no backup changed";
  }
  // Discard goes on and throws the edits away; the first-open backups stay as they were.
  {
    Answering discard("DiscardBut");
    EXPECT_TRUE(form->OpenCharacter(dir.filePath("other.def"), false));
    EXPECT_EQ(discard.questions, 1);
  }
  EXPECT_EQ(form->Ws().Definition.FileName(), dir.filePath("other.def"));
  EXPECT_EQ(mvtest::ReadAll(character + "/kfm.cmd"), kCmd);
  EXPECT_EQ(mvtest::ReadAll(character + "/kfm.cmd.bak"), kCmd);
}

TEST_F(UnsavedWorkTest, TextAndPaletteEditsSetAndClearTheMark) {
  QAction* undo = Find<QAction>("UndoItem");
  form->ShowPage(TPageButton::Cmd);
  EXPECT_FALSE(form->Ws().Commands.Modified());
  CmdEditor()->SelectText(0, 0);
  CmdEditor()->ReplaceSelection("; mine\r\n");
  EXPECT_TRUE(form->Ws().Commands.Modified());
  form->IdleRefresh();
  EXPECT_TRUE(form->windowTitle().contains("kfm*")) << form->windowTitle().toStdString();
  ASSERT_TRUE(undo->isEnabled()) << "the Edit menu undoes in the text";
  undo->trigger();
  EXPECT_EQ(CmdEditor()->Bytes(), kCmd);
  EXPECT_FALSE(form->Ws().Commands.Modified()) << "undone back to the saved text";
  // Ctrl+Shift+Z in the editor redoes.
  QKeyEvent redo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::sendEvent(CmdEditor(), &redo);
  EXPECT_TRUE(form->Ws().Commands.Modified());
  ASSERT_TRUE(Page<TCmdPage>()->SaveClick());
  EXPECT_FALSE(form->Ws().Commands.Modified());
  EXPECT_EQ(mvtest::ReadAll(character + "/kfm.cmd"), "; mine\r\n" + kCmd);

  // A script tab: typed, marked on its tab, saved.
  form->ShowPage(TPageButton::Txt);
  auto* script = Page<TScriptPage>();
  script->Editor()->SelectText(0, 0);
  script->Editor()->ReplaceSelection("; s\r\n");
  EXPECT_TRUE(form->Ws().Scripts.PageModified(0));
  form->IdleRefresh();
  EXPECT_TRUE(script->Tabs()->tabText(0).endsWith("*"));
  ASSERT_TRUE(script->SavePage(0));
  form->IdleRefresh();
  EXPECT_FALSE(script->Tabs()->tabText(0).endsWith("*"));
  EXPECT_EQ(mvtest::ReadAll(character + "/kfm.cns"), "; s\r\n" + kCns);

  // A palette page: other colours mark it, the saved ones clear it.
  TPaletteDocument& palettes = form->Ws().Palettes;
  const QByteArray saved = palettes.Pages[0].Colors;
  palettes.SetColors(0, QByteArray(768, '\x22'));
  EXPECT_TRUE(palettes.PageModified(0));
  EXPECT_EQ(form->Ws().UnsavedDocuments().size(), 1u);
  palettes.SetColors(0, saved);
  EXPECT_FALSE(palettes.PageModified(0));
  palettes.SetColors(0, QByteArray(768, '\x22'));
  ASSERT_TRUE(Page<TPalettePanel>()->SavePage(0, false));
  EXPECT_FALSE(palettes.PageModified(0));
  EXPECT_TRUE(form->Ws().UnsavedDocuments().empty());
}

TEST_F(UnsavedWorkTest, SaveAllGoesOnPastACancelledDialog) {
  // No sprite file: Save all asks for one; cancelled, the others are saved all the same.
  CmdEditor()->SelectText(0, 0);
  CmdEditor()->ReplaceSelection("; mine\r\n");
  form->ShowPage(TPageButton::Txt);
  Page<TScriptPage>()->Editor()->SelectText(0, 0);
  Page<TScriptPage>()->Editor()->ReplaceSelection("; s\r\n");
  int told = 0;
  QString said;
  {
    mvtest::EveryModal answer([&](QWidget* modal) {
      if (auto* box = qobject_cast<TYesNoForm*>(modal)) {
        ++told;
        said = box->findChild<QLabel*>("Texto")->text();
        box->accept();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      }
    });
    form->SaveAll();
  }
  EXPECT_EQ(mvtest::ReadAll(character + "/kfm.cmd"), "; mine\r\n" + kCmd);
  EXPECT_EQ(mvtest::ReadAll(character + "/kfm.cns"), "; s\r\n" + kCns);
  EXPECT_EQ(told, 1) << "what was not saved is said once, at the end";
  EXPECT_TRUE(said.contains("(SFF)")) << said.toStdString();
}

TEST_F(UnsavedWorkTest, AFileNamedOnTheCommandLineIsTheDocumentsFile) {
  form->DiscardAll();
  const QString air = character + "/kfm.air", cmd = character + "/kfm.cmd";
  EXPECT_EQ(form->OpenFromOutside(air), TPageButton::Air);
  EXPECT_EQ(form->Ws().Animation.FileName(), air);
  EXPECT_EQ(form->OpenFromOutside(cmd), TPageButton::Cmd);
  EXPECT_EQ(form->Ws().Commands.FileName(), cmd);
  // Saved in place, without a dialog.
  CmdEditor()->SelectText(0, 0);
  CmdEditor()->ReplaceSelection("; here\r\n");
  Answering none("CancelBut");
  EXPECT_TRUE(Page<TCmdPage>()->SaveClick());
  EXPECT_EQ(none.questions, 0);
  EXPECT_EQ(mvtest::ReadAll(cmd), "; here\r\n" + kCmd);
}

// Two windows on the same character: what one saved is not wiped by the other's save
// without a question, for a script tab and for a document of the common save flow.
TEST_F(UnsavedWorkTest, AFileChangedOnDiskIsNotOverwrittenWithoutAQuestion) {
  QTemporaryDir otherProgram;
  mvtest::AddEnglish(otherProgram.path());
  TMainForm second(otherProgram.path(), {});
  second.Start();
  ASSERT_TRUE(second.OpenCharacter(character + "/kfm.def", false));
  auto* theirs = second.findChild<TScriptPage*>();
  theirs->Editor()->SelectText(0, 0);
  theirs->Editor()->ReplaceSelection("; B\r\n");
  ASSERT_TRUE(theirs->SavePage(0));
  auto* theirCommands = second.findChild<TCmdPage*>();
  theirCommands->Editor()->SelectText(0, 0);
  theirCommands->Editor()->ReplaceSelection("; B\r\n");
  ASSERT_TRUE(theirCommands->SaveClick());
  {
    Answering cancel("CancelBut");
    EXPECT_FALSE(Page<TScriptPage>()->SavePage(0));
    EXPECT_FALSE(Page<TCmdPage>()->SaveClick());
    EXPECT_EQ(cancel.questions, 2);
  }
  EXPECT_EQ(mvtest::ReadAll(character + "/kfm.cns"), "; B\r\n" + kCns);
  EXPECT_EQ(mvtest::ReadAll(character + "/kfm.cmd"), "; B\r\n" + kCmd);
  // Reload reads the other window's text in place of this one's changes, and writes nothing.
  CmdEditor()->SelectText(0, 0);
  CmdEditor()->ReplaceSelection("; A\r\n");
  {
    Answering reload("DiscardBut");
    EXPECT_FALSE(Page<TCmdPage>()->SaveClick());
    EXPECT_EQ(reload.questions, 1);
  }
  EXPECT_EQ(CmdEditor()->Bytes(), "; B\r\n" + kCmd);
  EXPECT_FALSE(form->Ws().Commands.Modified());
  EXPECT_EQ(mvtest::ReadAll(character + "/kfm.cmd"), "; B\r\n" + kCmd);
  // Told to, it overwrites; its own save is no change to ask about next time.
  theirCommands->Editor()->SelectText(0, 0);
  theirCommands->Editor()->ReplaceSelection("; B again\r\n");
  ASSERT_TRUE(theirCommands->SaveClick());
  {
    Answering overwrite("SaveBut");
    EXPECT_TRUE(Page<TCmdPage>()->SaveClick());
    EXPECT_TRUE(Page<TCmdPage>()->SaveClick());
    EXPECT_EQ(overwrite.questions, 1);
  }
  EXPECT_EQ(mvtest::ReadAll(character + "/kfm.cmd"), "; B\r\n" + kCmd);
}

TEST_F(UnsavedWorkTest, SavingNeverFollowsALinkOutOfTheCharactersFolder) {
  const QString outside = dir.filePath("outside.txt");
  mvtest::WriteAll(outside, "not the character's");
  for (const QString name : {"kfm.cmd", "kfm.cns"}) {
    ASSERT_TRUE(QFile::remove(character + "/" + name));
    ASSERT_TRUE(QFile::link(outside, character + "/" + name));
  }
  Answering none("OKBut");
  EXPECT_FALSE(Page<TCmdPage>()->SaveClick());
  EXPECT_FALSE(Page<TScriptPage>()->SavePage(0));
  EXPECT_EQ(mvtest::ReadAll(outside), "not the character's");
  EXPECT_TRUE(QFileInfo(character + "/kfm.cmd").isSymLink());
}

// File > Restore backup: the backup chosen comes in as a modified document bound to the
// file, which stays as it is until the user saves.
TEST_F(UnsavedWorkTest, ARestoredBackupIsAModifiedDocumentOfItsFile) {
  const QString cmd = character + "/kfm.cmd";
  CmdEditor()->SelectText(0, 0);
  CmdEditor()->ReplaceSelection("; mine\r\n");
  ASSERT_TRUE(Page<TCmdPage>()->SaveClick());
  form->ShowPage(TPageButton::Cmd);
  int offered = 0;
  mvtest::WhenModal([&](QWidget* modal) {
    auto* list = modal->findChild<QTreeWidget*>("Generations");
    ASSERT_NE(list, nullptr);
    offered = list->topLevelItemCount();
    // The first-opened copy is the oldest, at the bottom.
    list->setCurrentItem(list->topLevelItem(offered - 1));
    modal->findChild<QPushButton*>("OpenBackup")->click();
  });
  form->RestoreBackup();
  EXPECT_GE(offered, 1);
  EXPECT_EQ(CmdEditor()->Bytes(), kCmd);
  EXPECT_EQ(form->Ws().Commands.FileName(), cmd);
  EXPECT_TRUE(form->Ws().Commands.Modified());
  EXPECT_EQ(mvtest::ReadAll(cmd), "; mine\r\n" + kCmd) << "nothing written before a save";
}

TEST_F(UnsavedWorkTest, CtrlZInABoxWithNothingToUndoReachesTheDocument) {
  form->ShowPage(TPageButton::Def);
  auto* name = Find<QLineEdit>("CharName");
  name->setText("mine");  // a step of the definition, as a committed field makes
  ASSERT_TRUE(form->Ws().Definition.Modified());
  auto* other = Find<QLineEdit>("AuthorName");
  ASSERT_NE(other, nullptr);
  // The box the focus went on to has nothing to undo: it leaves the keys to the window's
  // Undo, which takes the definition's step back. A box with its own edit keeps them.
  auto overridden = [other] {
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
    shortcut.ignore();
    QApplication::sendEvent(other, &shortcut);
    return shortcut.isAccepted();
  };
  EXPECT_FALSE(overridden());
  Find<QAction>("UndoItem")->trigger();
  EXPECT_EQ(name->text(), "kfm");
  EXPECT_FALSE(form->Ws().Definition.Modified());
  other->insert("x");
  EXPECT_TRUE(overridden());
}

}  // namespace
