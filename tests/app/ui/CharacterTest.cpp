#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "animations/Air.h"
#include "app/ui/DefPage.h"
#include "app/ui/MainForm.h"
#include "palettes/ui/PalettePanel.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "sounds/Snd.h"
#include "sprites/Sff.h"
#include "support/TestSupport.h"
#include "support/MainWindowTest.h"
#include "support/UiSupport.h"

namespace {

struct CharacterTest : mvtest::MainWindowTest {
  void Start() { StartWindow(); }
  // The corpus character copied to `folder`; false when the corpus is absent.
  bool CopyKfm(const QString& folder) {
    if (mvtest::CorpusDir().isEmpty()) return false;
    QDir().mkpath(folder);
    const QDir source(mvtest::CorpusDir() + "/kfm");
    for (const QString& name : source.entryList(QDir::Files))
      QFile::copy(source.filePath(name), folder + "/" + name);
    return true;
  }
  Workspace& Ws() { return form->Ws(); }
};

TEST_F(CharacterTest, OpensEveryFileOfTheCorpusCharacter) {
  Start();
  const QString folder = dir.filePath("kfm");
  if (!CopyKfm(folder)) GTEST_SKIP() << "corpus folder absent";
  ASSERT_TRUE(form->OpenCharacter(folder + "/kfm.def", false));
  EXPECT_EQ(form->CurrentPage(), TPageButton::Def);
  TSFF sff;
  sff.LoadFromFile(folder + "/kfm.sff");
  EXPECT_EQ(Ws().Sprites.Sff.Count(), sff.Count());
  TAIR air;
  air.LoadFromFile(folder + "/kfm.air");
  EXPECT_EQ(Ws().Air.Count(), air.Count());
  EXPECT_EQ(Ws().Snd.Count(), 12);
  EXPECT_EQ(form->CmdPage()->Editor()->Bytes(), mvtest::ReadAll(folder + "/kfm.cmd"));
  ASSERT_EQ(Ws().TextPages.size(), 1u) << "st names the same file as cns";
  EXPECT_EQ(form->ScriptPage()->Editor()->Bytes(), mvtest::ReadAll(folder + "/kfm.cns"));
  const QStringList palettes{"kfm6.act", "kfm4.act", "kfm2.act", "kfm5.act", "kfm3.act", "kfm.act"};
  ASSERT_EQ(Ws().PalettePages.size(), 6u);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(QFileInfo(Ws().PalettePages[i].FileName).fileName(), palettes[i]);
  EXPECT_EQ(Ws().DefFileName, folder + "/kfm.def");
  EXPECT_EQ(Ws().SffFileName, folder + "/kfm.sff");
  EXPECT_EQ(form->findChild<QLineEdit*>("CharName")->text(), "Kung Fu Man");

  // The same character with its files renamed in other letter cases, as on Windows.
  const QString loose = dir.filePath("loose");
  CopyKfm(loose);
  for (const char* name : {"kfm.sff", "kfm.air", "kfm.cns", "kfm2.act"})
    QFile::rename(loose + "/" + name, loose + "/" + QString::fromLatin1(name).toUpper());
  ASSERT_TRUE(form->OpenCharacter(loose + "/kfm.def", false));
  EXPECT_EQ(Ws().Sprites.Sff.Count(), sff.Count());
  EXPECT_EQ(Ws().Air.Count(), air.Count());
  EXPECT_EQ(Ws().TextPages.size(), 1u);
  EXPECT_EQ(Ws().PalettePages.size(), 6u);
}

TEST_F(CharacterTest, StagesAndStoryboardsOpenTheirTextAndSprites) {
  Start();
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  // Copies: opening makes backup copies beside the files.
  for (const char* def : {"stages/kfm.def", "kfm/intro.def"}) {
    const QString source = mvtest::CorpusDir() + "/" + def;
    const QString path = dir.filePath(QString::fromLatin1(def).replace('/', '-'));
    QFile::copy(source, path);
    const QString sprites = QFileInfo(source).dir().filePath(
        QString::fromLatin1(def).contains("stage") ? "kfm.sff" : "intro.sff");
    QFile::copy(sprites, dir.filePath(QFileInfo(sprites).fileName()));
    ASSERT_TRUE(form->OpenCharacter(path, false));
    EXPECT_EQ(form->CurrentPage(), TPageButton::Not) << def;
    EXPECT_EQ(form->NotepadPage()->Editor()->Bytes(), mvtest::ReadAll(path)) << def;
    EXPECT_GT(Ws().Sprites.Sff.Count(), 1) << def;
    EXPECT_TRUE(Ws().DefFileName.isEmpty());
  }
}

TEST_F(CharacterTest, TemplateOpensUntitledAndSaveAllAsksForEveryPath) {
  mvtest::AddEnglish(dir.path());
  const QString templ = dir.filePath("Templates/Kfm");
  if (!CopyKfm(templ)) GTEST_SKIP() << "corpus folder absent";
  mvtest::WriteAll(dir.filePath("Templates/Templates.mvt"), "Kfm\\kfm.def\r\n");
  QMap<QString, QByteArray> before;
  for (const QString& name : QDir(templ).entryList(QDir::Files))
    before[name] = mvtest::ReadAll(templ + "/" + name);
  form = std::make_unique<TMainForm>(dir.path(), QStringList{});
  form->Start();
  form->OpenTemplate(0);
  EXPECT_TRUE(Ws().FromTemplate);
  EXPECT_TRUE(Ws().SffFileName.isEmpty());
  EXPECT_TRUE(form->findChild<QLineEdit*>("SFFFile")->text().isEmpty());
  EXPECT_EQ(Ws().TextPages.size(), 1u);

  // Save all: every document asks; each answer names a file in a new folder.
  const QString target = dir.filePath("new");
  QDir().mkpath(target);
  QStringList asked;
  std::function<void(QWidget*)> answer = [&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    mvtest::WhenModal(answer);
    if (!dialog) {
      // The sprite archive's palette question: its preset answer will do.
      QMetaObject::invokeMethod(w, "accept");
      return;
    }
    const QString filter = dialog->selectedNameFilter();
    const QString ext = filter.mid(filter.indexOf("*.") + 2, 3).toLower();
    asked << ext;
    dialog->selectFile(target + "/mine." + ext);
    QMetaObject::invokeMethod(dialog, "accept");
  };
  mvtest::WhenModal(answer);
  form->SaveAll();
  EXPECT_EQ(asked, (QStringList{"sff", "snd", "air", "cmd", "cns", "def"}));
  for (const char* name : {"mine.sff", "mine.snd", "mine.air", "mine.cmd", "mine.cns", "mine.def"})
    EXPECT_TRUE(QFile::exists(target + "/" + name)) << name;
  EXPECT_EQ(QDir(templ).entryList(QDir::Files), before.keys()) << "nothing added either";
  for (auto it = before.begin(); it != before.end(); ++it)
    EXPECT_EQ(mvtest::ReadAll(templ + "/" + it.key()), it.value()) << it.key().toStdString();
  // The definition names the files just saved, and reopening gives the same character.
  const int sprites = Ws().Sprites.Sff.Count();
  ASSERT_TRUE(form->OpenCharacter(target + "/mine.def", false));
  EXPECT_EQ(Ws().Sprites.Sff.Count(), sprites);
  EXPECT_EQ(Ws().Snd.Count(), 12);
  EXPECT_EQ(Ws().TextPages.size(), 1u);
}

TEST_F(CharacterTest, TestRunStartsTheEngineOnACopyInItsFolder) {
  Start();
  const QString folder = dir.filePath("kfm");
  if (!CopyKfm(folder)) GTEST_SKIP() << "corpus folder absent";
  // A stand-in engine that writes down where and with what it was started.
  const QString engine = dir.filePath("engine/run-engine");
  QDir().mkpath(dir.filePath("engine"));
  mvtest::WriteAll(engine, "#!/bin/sh\necho \"$PWD|$*\" > started.txt\n");
  QFile::setPermissions(engine, QFile::permissions(engine) | QFileDevice::ExeOwner);
  Ws().Config.MugenExe = engine;
  ASSERT_TRUE(form->OpenCharacter(folder + "/kfm.def", false));
  QDir().mkpath(dir.filePath("engine/chars/mvchartest/stale"));
  form->TestRun(false);
  const QString test = dir.filePath("engine/chars/mvchartest");
  EXPECT_FALSE(QFile::exists(test + "/stale")) << "the previous test folder is removed";
  for (const char* name : {"mvchartest.def", "kfm.sff", "kfm.air", "kfm.cmd", "kfm.cns",
                           "kfm.snd", "kfm6.act"})
    EXPECT_TRUE(QFile::exists(test + "/" + name)) << name;
  EXPECT_EQ(mvtest::ReadAll(test + "/kfm.cmd"), mvtest::ReadAll(folder + "/kfm.cmd"));
  const QString record = dir.filePath("engine/started.txt");
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(record) && clock.elapsed() < 10000) QThread::msleep(20);
  EXPECT_EQ(mvtest::ReadAll(record).trimmed(),
            QDir(dir.filePath("engine")).canonicalPath().toUtf8() + "|mvchartest mvchartest");
}

}  // namespace
