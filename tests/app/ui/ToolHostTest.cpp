#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>

#include "app/ui/MainForm.h"
#include "app/ui/ToolHost.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "sprites/gfx_pcx.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

const QString kProbes = QStringLiteral(MV_PROBE_DIR);

// A program folder with tool libraries in Tools/, and the answers the probe tool wrote.
struct ToolHostTest : mvtest::MainWindowTest {
  QStringList errors;  // "title: text" of every error box shown
  std::unique_ptr<mvtest::EveryModal> boxes;

  void SetUp() override {
    QDir().mkpath(dir.filePath("Tools"));
    QDir().mkpath(dir.filePath("Temp"));
    for (const char* probe : {"ProbeKind0.so", "ProbeKind1.so"})
      ASSERT_TRUE(QFile::copy(kProbes + "/" + probe, dir.filePath(QString("Tools/") + probe)));
    boxes = std::make_unique<mvtest::EveryModal>([this](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w))
        errors << box->windowTitle() + ": " + box->text();
      w->close();
    });
  }
  QMenu* Menu(const char* name) const { return Find<QMenu>(name); }
  // The error box that names `file` of Tools/.
  QString ToldAbout(const QString& file) const {
    for (const QString& error : errors)
      if (error.contains(QDir::toNativeSeparators(dir.filePath("Tools/" + file)))) return error;
    return {};
  }
  QStringList Answers() const {
    return QString::fromUtf8(mvtest::ReadAll(dir.filePath("Temp/probe.txt")))
        .split('\n', Qt::SkipEmptyParts);
  }
};

// Libraries are listed by kind: kind 0 at the top of the Tools menu, the others after a
// separator of their own menu; what cannot be asked is told, by file and reason, and listed
// nowhere.
TEST_F(ToolHostTest, ToolsAreListedWhereTheirKindSaysAndBrokenOnesAreTold) {
  mvtest::WriteAll(dir.filePath("Tools/broken.so"), "not a library");
  ASSERT_TRUE(QFile::copy(kProbes + "/ProbeNameOnly.so", dir.filePath("Tools/ProbeNameOnly.so")));
  mvtest::WriteAll(dir.filePath("Tools/notes.txt"), "not even named like one");
  const QString plain = "/usr/lib/x86_64-linux-gnu/libz.so.1";
  const bool haveLibrary = QFile::copy(plain, dir.filePath("Tools/plain.so"));
  StartWindow();

  QStringList files;
  for (const TToolItem& item : form->Ws().ToolItems) files << item.FileName;
  QStringList expectedFiles{"ProbeKind0.so", "ProbeKind1.so", "ProbeNameOnly.so", "broken.so"};
  if (haveLibrary) expectedFiles << "plain.so";
  EXPECT_EQ(files, expectedFiles) << "sorted by name, .so only";
  QStringList told{"broken.so", "ProbeNameOnly.so"};
  if (haveLibrary) told << "plain.so";
  EXPECT_EQ(errors.size(), told.size()) << errors.join(" | ").toStdString();
  for (const QString& file : told) {
    const QString error = ToldAbout(file);
    EXPECT_TRUE(error.startsWith("Morvane: " + form->Msg()["zPluginError"] + "\n"))
        << file.toStdString() << ": " << error.toStdString();
    EXPECT_FALSE(error.contains("Unknown error")) << error.toStdString();
  }
  // A library with its name but not its kind says which export it lacks.
  EXPECT_TRUE(ToldAbout("ProbeNameOnly.so").contains("GetPluginType"))
      << ToldAbout("ProbeNameOnly.so").toStdString();

  const QList<QAction*> tools = Menu("ToolsMenu")->actions();
  ASSERT_GE(tools.size(), 2);
  EXPECT_EQ(tools[0]->text(), "Probe");
  EXPECT_TRUE(tools[1]->isSeparator()) << "tools above the menu's own entries";
  const QList<QAction*> commands = Menu("CMDMenu")->actions();
  EXPECT_EQ(commands.last()->text(), "Probe");
  EXPECT_TRUE(commands[commands.size() - 2]->isSeparator());
  EXPECT_EQ(form->Ws().ToolItems[1].MenuPos, commands.size() - 1);
  for (const char* menu : {"CnsSt", "NotepadMenu"})
    for (QAction* a : Menu(menu)->actions()) EXPECT_NE(a->text(), "Probe") << menu;

  // The same caption in two menus: each item runs its own library.
  commands.last()->trigger();
  EXPECT_EQ(Answers().value(0), "kind 1");
  tools[0]->trigger();
  EXPECT_EQ(Answers().value(0), "kind 0");
}

// The protocol end to end: the probe asks through the client wrappers, the window answers
// from its documents, and the text it sends lands at the caret after it has closed.
TEST_F(ToolHostTest, AToolAsksTheDocumentsAndSendsTextThroughThePostedCommands) {
  StartWindow();
  TSpriteDocument& sprites = form->Ws().Sprites;
  sprites.Sff.Sprites.resize(3);
  QImage face(5, 4, QImage::Format_Indexed8);
  face.setColorTable(QVector<QRgb>(256, qRgb(1, 2, 3)));
  face.fill(1);
  sprites.Sff.Sprites[0].Payload = EncodePCX(face);
  sprites.Sff.Sprites[0].SetGroup(12);
  sprites.Sff.Sprites[2].SetGroup(9000);
  sprites.SetPosition(1);
  TAnimationDocument& animation = form->Ws().Animation;
  mvtest::WriteAll(dir.filePath("probe.air"),
                   "[Begin Action 20]\r\n3,4, 0,0, 7\r\n[Begin Action 5]\r\n1,1, 0,0, 2\r\n");
  animation.Open(dir.filePath("probe.air"));
  form->Ws().Commands.Buffer().SetBytes("[Command]\r\n");

  ASSERT_TRUE(form->Tools()->RunPlugin("ProbeKind0.so"));
  const QStringList expected{"kind 0",           "window 1",       "sprites 3",
                             "group 12",         "has data 1",     "linked has data 0",
                             "find 9000,0 2",    "find 4321,7 -1", "current 1",
                             "picture 5x4",      "actions 5,20",   "name ",
                             "frame 3,4 time 7", "beyond 77"};
  EXPECT_EQ(Answers(), expected);
  EXPECT_TRUE(form->Ws().Commands.Buffer().Bytes().startsWith(
      "; probe one\r\n; probe two\r\n; probe three\r\n"))
      << form->Ws().Commands.Buffer().Bytes().toStdString();
  EXPECT_TRUE(form->Ws().Commands.Buffer().Bytes().endsWith("[Command]\r\n"));
}

// A library that is not there: the error text, titled as the run says.
TEST_F(ToolHostTest, RunningAMissingToolSaysSo) {
  StartWindow();
  errors.clear();
  EXPECT_FALSE(form->Tools()->RunPlugin("Huewright.so"));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("Erro!: " + form->Msg()["zPluginError"] + "\n"));
  EXPECT_EQ(errors[0], ToldAbout("Huewright.so")) << "the file is named";
  EXPECT_FALSE(errors[0].contains("Unknown error")) << errors[0].toStdString();
  Find<QAction>("PalEditBut")->trigger();
  EXPECT_EQ(errors.size(), 2) << "the palette editor button runs Huewright";
  form->ShowPage(TPageButton::Spr);
  Find<QAction>("ThrowBut")->trigger();
  EXPECT_EQ(errors.size(), 2) << "the throw builder runs from the CNS page only";
  form->ShowPage(TPageButton::Txt);
  Find<QAction>("ThrowBut")->trigger();
  EXPECT_EQ(errors.size(), 3);
}

// From the command line a kind-0 tool runs with no window of the program and neutral
// answers; another kind does not run; nothing outside Tools/ is ever loaded.
TEST(ToolCommandLine, OnlyAKindZeroLibraryInToolsRuns) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("Tools"));
  for (const char* probe : {"ProbeKind0.so", "ProbeKind1.so"})
    ASSERT_TRUE(QFile::copy(kProbes + "/" + probe, dir.filePath(QString("Tools/") + probe)));
  const QString answers = dir.filePath("Temp/probe.txt");

  EXPECT_EQ(RunToolFromCommandLine({"ProbeKind1.so"}, dir.path(), "x"), 0);
  EXPECT_FALSE(QFile::exists(answers)) << "kind 1 is not run";
  EXPECT_EQ(RunToolFromCommandLine({"kfm.def"}, dir.path(), "x"), std::nullopt);
  EXPECT_EQ(RunToolFromCommandLine({"Missing.so"}, dir.path(), "x"), std::nullopt);
  EXPECT_EQ(RunToolFromCommandLine({kProbes + "/ProbeKind0.so"}, dir.path(), "x"), 0)
      << "a path names the file in Tools/";
  const QStringList lines = QString::fromUtf8(mvtest::ReadAll(answers)).split('\n');
  EXPECT_EQ(lines.value(1), "window 0");
  EXPECT_EQ(lines.value(2), "sprites 0") << "neutral answers without a window";
  EXPECT_EQ(lines.value(6), "find 9000,0 0");
}

}  // namespace
