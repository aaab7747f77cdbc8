// A window killed with unsaved work (kill -9, no chance to clean up) leaves copies that the
// next start offers and restores to exactly the edited bytes, as unsaved documents of their
// own files. Two real processes: this test program runs itself as the window that is killed.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <cstdio>

#include "animations/AnimationDocument.h"
#include "app/Autosave.h"
#include "app/ui/MainForm.h"
#include "palettes/act2.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "sprites/SpriteOps.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

const char* const kChildVariable = "MV_RECOVERY_CHILD";

// The folder both processes share: the program folder, the character and the user's data.
struct TShared {
  QString Root;
  QString Program() const { return Root + "/program"; }
  QString Character() const { return Root + "/char"; }
  QString Data() const { return Root + "/data"; }
  QString Expected(const char* name) const { return Root + "/expected." + name; }
};

void CopySample(const QString& to) {
  QDir().mkpath(to);
  const QDir sample(QStringLiteral(MV_BIN_DIR) + "/Templates/Sample");
  for (const QString& name : sample.entryList(QDir::Files))
    QFile::copy(sample.filePath(name), to + "/" + name);
}

// The window that is killed: it opens the character, edits a sprite, an action, the script
// and a palette, writes down the bytes each edited document holds, lets autosave copy them
// aside, says so, and waits for its end.
TEST(RecoveryChild, EditsAndWaitsToBeKilled) {
  const QString root = qEnvironmentVariable(kChildVariable);
  if (root.isEmpty()) GTEST_SKIP() << "run by RecoveryAfterKill as the window that is killed";
  const TShared shared{root};
  qputenv("XDG_DATA_HOME", shared.Data().toLocal8Bit());
  TMainForm form(shared.Program(), {});
  form.Start();
  ASSERT_TRUE(form.OpenCharacter(shared.Character() + "/sample.def", false));
  Workspace& ws = form.Ws();
  NudgeAxis(ws.Sprites, TNudge::Left, false);
  ws.Animation.SetLoopStart(0, 0, true);
  auto* script = form.findChild<TScriptPage*>();
  script->Editor()->SelectText(0, 0);
  script->Editor()->ReplaceSelection("; typed before the crash\r\n");
  ws.Palettes.SetColors(0, QByteArray(768, '\x5a'));
  ASSERT_EQ(ws.UnsavedDocuments().size(), 4u);
  mvtest::WriteAll(shared.Expected("sff"), ws.Sprites.Sff.SaveToBytes());
  mvtest::WriteAll(shared.Expected("air"), ws.Animation.Air.SaveToBytes());
  mvtest::WriteAll(shared.Expected("cns"), script->Editor()->Bytes());
  mvtest::WriteAll(shared.Expected("act"), ReverseEntries(ws.Palettes.Pages[0].Colors));
  form.Autosave()->SaveNow();
  form.Autosave()->Session().WaitForIdle();
  std::puts("MV-READY");
  std::fflush(stdout);
  for (;;) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
}

TEST(RecoveryAfterKill, EveryEditedDocumentComesBackAsItWas) {
  QTemporaryDir dir;
  const TShared shared{dir.path()};
  mvtest::AddEnglish(shared.Program());
  CopySample(shared.Character());
  QDir().mkpath(shared.Data());
  const QByteArray originalCns = mvtest::ReadAll(shared.Character() + "/sample.cns");

  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kChildVariable, shared.Root);
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=RecoveryChild.EditsAndWaitsToBeKilled"});
  ASSERT_TRUE(child.waitForStarted(10000));
  QByteArray said;
  QElapsedTimer clock;
  clock.start();
  while (!said.contains("MV-READY") && clock.elapsed() < 90000 &&
         child.state() == QProcess::Running) {
    child.waitForReadyRead(200);
    said += child.readAllStandardOutput();
  }
  ASSERT_TRUE(said.contains("MV-READY"))
      << said.toStdString() << child.readAllStandardError().toStdString();
  ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
  ASSERT_TRUE(child.waitForFinished(10000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

  // The next start, as the same user: the copies are offered and all four restored.
  const QByteArray ownData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", shared.Data().toLocal8Bit());
  int offered = 0;
  mvtest::WhenModal([&](QWidget* modal) {
    auto* list = modal->findChild<QTreeWidget*>("Recoverable");
    ASSERT_NE(list, nullptr) << modal->objectName().toStdString();
    offered = list->topLevelItemCount();
    modal->findChild<QPushButton*>("RestoreBut")->click();
  });
  TMainForm form(shared.Program(), {});
  form.Start();
  qputenv("XDG_DATA_HOME", ownData);
  EXPECT_EQ(offered, 4);

  Workspace& ws = form.Ws();
  EXPECT_EQ(ws.Sprites.Sff.SaveToBytes(), mvtest::ReadAll(shared.Expected("sff")));
  EXPECT_EQ(ws.Sprites.FileName(), shared.Character() + "/sample.sff");
  EXPECT_TRUE(ws.Sprites.Modified());
  EXPECT_EQ(ws.Animation.Air.SaveToBytes(), mvtest::ReadAll(shared.Expected("air")));
  EXPECT_EQ(ws.Animation.FileName(), shared.Character() + "/sample.air");
  EXPECT_TRUE(ws.Animation.Modified());
  bool script = false, palette = false;
  for (int i = 0; i < ws.Scripts.Count(); ++i) {
    if (ws.Scripts.Pages[i].FileName != shared.Character() + "/sample.cns") continue;
    script = true;
    form.findChild<TScriptPage*>()->SelectTab(i);
    EXPECT_EQ(ws.Scripts.Buffer().Bytes(), mvtest::ReadAll(shared.Expected("cns")));
    EXPECT_TRUE(ws.Scripts.PageModified(i));
  }
  for (int i = 0; i < ws.Palettes.Count(); ++i) {
    if (ws.Palettes.Pages[i].FileName != shared.Character() + "/sample1.act") continue;
    palette = true;
    EXPECT_EQ(ReverseEntries(ws.Palettes.Pages[i].Colors), mvtest::ReadAll(shared.Expected("act")));
    EXPECT_TRUE(ws.Palettes.PageModified(i));
  }
  EXPECT_TRUE(script);
  EXPECT_TRUE(palette);
  // Nothing was written to the author's files.
  EXPECT_EQ(mvtest::ReadAll(shared.Character() + "/sample.cns"), originalCns);
  EXPECT_TRUE(FindRecoverable(shared.Data() + "/Morvane/Recovery").empty())
      << "what was restored is no longer offered";
}

}  // namespace
