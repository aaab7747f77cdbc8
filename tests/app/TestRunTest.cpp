#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/IniStream.h"
#include "app/TestRun.h"
#include "app/Workspace.h"
#include "support/TestSupport.h"

namespace {

TDefinition Fields(const char* sprite, const char* anim, const char* cmd, const char* sound) {
  TDefinition def;
  def.Name = "Test";
  def.Sprite = sprite;
  def.Anim = anim;
  def.Cmd = cmd;
  def.Sound = sound;
  return def;
}

}  // namespace

TEST(TestRun, FolderArgumentsAndLaunch) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("engine/Chars");
  EXPECT_EQ(TestFolderFor(dir.filePath("engine/mugen.exe")),
            dir.filePath("engine/Chars/mvchartest"))
      << "the engine's own letter case";
  QDir(dir.path()).mkpath("bare");
  EXPECT_EQ(TestFolderFor(dir.filePath("bare/mugen")), dir.filePath("bare/chars/mvchartest"));
  EXPECT_TRUE(TestFolderFor(dir.filePath("missing/mugen.exe")).isEmpty());

  EXPECT_EQ(TestRunArguments("%1 %1"), (QStringList{"mvchartest", "mvchartest"}));
  EXPECT_EQ(TestRunArguments("-r \"my motif\" %1"),
            (QStringList{"-r", "my motif", "mvchartest"}));
  EXPECT_EQ(TestRunArguments("-p1 kfm"), (QStringList{"-p1", "kfm"})) << "no %1: unchanged";

  auto none = [](const QString&) { return QString(); };
  auto both = [](const QString& name) { return "/usr/bin/" + name; };
  TLaunch exe = EngineLaunch("/games/mugen/mugen.exe", {"a"}, false, both);
  EXPECT_EQ(exe.Program, "/usr/bin/wine");
  EXPECT_EQ(exe.Arguments, (QStringList{"/games/mugen/mugen.exe", "a"}));
  EXPECT_EQ(exe.WorkingFolder, "/games/mugen");
  EXPECT_FALSE(EngineLaunch("/games/mugen/mugen.exe", {}, false, none).Refusal.isEmpty());
  EXPECT_EQ(EngineLaunch("/games/mugen/mugen", {"a"}, false, none).Program, "/games/mugen/mugen");
  const TLaunch dos = EngineLaunch("/games/dos/MUGEN.EXE", {"x", "x"}, true, both);
  EXPECT_EQ(dos.Program, "/usr/bin/dosbox");
  EXPECT_EQ(dos.Arguments.last(), "MUGEN.EXE x x");
  EXPECT_FALSE(EngineLaunch("/games/dos/MUGEN.EXE", {}, true, none).Refusal.isEmpty());
}

TEST(TestRun, CopyWritesTheCharacterInsideTheFolderOnly) {
  QTemporaryDir dir;
  Workspace ws(dir.path());
  ws.ResetDocuments();
  ws.Sprites.Sff.Sprites.clear();
  TTxtFiles text;
  text.FileName = dir.filePath("chars/kfm/states/kfm.cns");
  text.Text = "[Statedef 0]\r\n";
  ws.TextPages = {text, TTxtFiles()};
  ws.PalettePages.resize(2);
  ws.PalettePages[0].FileName = dir.filePath("elsewhere/outside.act");
  ws.PalettePages[0].Colors[3] = 7;
  TCharacterCopy copy;
  copy.Definition = Fields("kfm.sff", "sub/kfm.air", "kfm.cmd", "");
  copy.Definition.Palettes = {"pal/one.act"};
  copy.DefinitionFolder = dir.filePath("chars/kfm");
  copy.CommandText = "[Command]\r\n";
  const QString test = dir.filePath("engine/chars/mvchartest");
  CopyCharacterTo(test, copy, ws, "not run");
  for (const char* name : {"mvchartest.def", "kfm.sff", "sub/kfm.air", "kfm.cmd",
                           "states/kfm.cns", "pal/one.act"})
    EXPECT_TRUE(QFile::exists(test + "/" + name)) << name;
  EXPECT_EQ(mvtest::ReadAll(test + "/kfm.cmd"), "[Command]\r\n");
  EXPECT_EQ(mvtest::ReadAll(test + "/states/kfm.cns"), "[Statedef 0]\r\n");
  EXPECT_EQ(mvtest::ReadAll(test + "/pal/one.act").size(), 768) << "listed name wins";
  EXPECT_EQ(static_cast<quint8>(mvtest::ReadAll(test + "/pal/one.act")[254 * 3]), 7)
      << "written in ACT order";
  EXPECT_FALSE(QFile::exists(test + "/kfm.snd")) << "no sound field: no sound";
  TINIStream def;
  ASSERT_TRUE(def.Load(test + "/mvchartest.def"));
  EXPECT_EQ(def.ReadString("Files", "anim", {}), "sub/kfm.air");

  const struct {
    const char* name;
    TDefinition def;
  } refused[] = {
      {"commented sprite", Fields(";kfm.sff", "a.air", "a.cmd", "")},
      {"no command file", Fields("a.sff", "a.air", "", "")},
      {"sprite outside", Fields("../../../somewhere/file", "a.air", "a.cmd", "")},
      {"sound outside", Fields("a.sff", "a.air", "a.cmd", "..\\x.snd")},
      {"absolute", Fields("a.sff", "/etc/a.air", "a.cmd", "")},
  };
  for (const auto& r : refused) {
    const QString fresh = dir.filePath(QStringLiteral("t/") + r.name);
    copy.Definition = r.def;
    EXPECT_THROW(CopyCharacterTo(fresh, copy, ws, "not run"), ECopyError) << r.name;
    EXPECT_FALSE(QFile::exists(fresh + "/" + QDir(fresh).dirName() + ".def")) << r.name;
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("somewhere/file")));
  // A text page outside the definition's folder would also land outside.
  ws.TextPages[0].FileName = dir.filePath("common/common1.cns");
  copy.Definition = Fields("a.sff", "a.air", "a.cmd", "");
  EXPECT_THROW(CopyCharacterTo(dir.filePath("t/text"), copy, ws, "not run"), ECopyError);
}
