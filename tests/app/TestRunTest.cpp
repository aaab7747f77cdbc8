/*
 * Checks how a character is written to a test folder beside the engine's other characters and how
 * the engine is then started on it. One part covers finding the folder, splitting the arguments
 * and choosing the program to launch. The rest builds a workspace and a definition in a temporary
 * folder, copies the character and compares the files on disk. Files outside the character's
 * folder must stay where they are, with the new definition naming them from its own place, and
 * links must not be followed. A test folder that is used again is cleared before the copy.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include "app/IniStream.h"
#include "app/TestRun.h"
#include "app/Workspace.h"
#include "support/TestSupport.h"

namespace {

// Fills the fields these tests vary and leaves the others at their defaults. An empty argument
// means the definition has no such field, which is accepted for the sound but refused for the
// command file.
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
  // With no folder of that name in any letter case, the path falls back to lower-case "chars". An
  // engine folder that does not exist gives an empty path instead.
  EXPECT_EQ(TestFolderFor(dir.filePath("bare/mugen")), dir.filePath("bare/chars/mvchartest"));
  EXPECT_TRUE(TestFolderFor(dir.filePath("missing/mugen.exe")).isEmpty());

  EXPECT_EQ(TestRunArguments("%1 %1"), (QStringList{"mvchartest", "mvchartest"}));
  // Quotes keep a value with a space in one argument and are themselves removed. Each %1 becomes
  // the name of the test folder.
  EXPECT_EQ(TestRunArguments("-r \"my motif\" %1"), (QStringList{"-r", "my motif", "mvchartest"}));
  EXPECT_EQ(TestRunArguments("-p1 kfm"), (QStringList{"-p1", "kfm"})) << "no %1: unchanged";

  // These lookups replace the search for helper programs: the first finds nothing, the second
  // finds whatever it is asked for. The result then does not depend on what the machine has
  // installed.
  auto none = [](const QString&) { return QString(); };
  auto both = [](const QString& name) { return "/usr/bin/" + name; };
  TLaunch exe = EngineLaunch("/games/mugen/mugen.exe", {"a"}, false, both);
  EXPECT_EQ(exe.Program, "/usr/bin/wine");
  EXPECT_EQ(exe.Arguments, (QStringList{"/games/mugen/mugen.exe", "a"}));
  EXPECT_EQ(exe.WorkingFolder, "/games/mugen");
  // When the helper program cannot be found, the launch carries a refusal text. A program without
  // the .exe ending needs no helper, so the same lookup does not stop it.
  EXPECT_FALSE(EngineLaunch("/games/mugen/mugen.exe", {}, false, none).Refusal.isEmpty());
  EXPECT_EQ(EngineLaunch("/games/mugen/mugen", {"a"}, false, none).Program, "/games/mugen/mugen");
  // With the third argument true the launch goes through dosbox. The engine and its arguments then
  // form one command, in the last argument, with the engine named without its folder.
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
  ws.Scripts.Pages = {text, TTxtFiles()};
  ws.Palettes.Pages.resize(2);
  // The page's own file lies outside the character, yet its colours must reach "pal/one.act",
  // because the name at the same place in the definition's palette list decides where they go.
  ws.Palettes.Pages[0].FileName = dir.filePath("elsewhere/outside.act");
  ws.Palettes.Pages[0].Colors[3] = 7;
  TCharacterCopy copy;
  copy.Definition = Fields("kfm.sff", "sub/kfm.air", "kfm.cmd", "");
  copy.Definition.Palettes = {"pal/one.act"};
  copy.DefinitionFolder = dir.filePath("chars/kfm");
  copy.CommandText = "[Command]\r\n";
  const QString test = dir.filePath("engine/chars/mvchartest");
  EXPECT_EQ(CopyCharacterTo(test, copy, ws, "not run"), QStringList())
      << "every field inside the character's folder is copied";
  for (const char* name :
       {"mvchartest.def", "kfm.sff", "sub/kfm.air", "kfm.cmd", "states/kfm.cns", "pal/one.act"})
    EXPECT_TRUE(QFile::exists(test + "/" + name)) << name;
  EXPECT_EQ(mvtest::ReadAll(test + "/kfm.cmd"), "[Command]\r\n");
  EXPECT_EQ(mvtest::ReadAll(test + "/states/kfm.cns"), "[Statedef 0]\r\n");
  EXPECT_EQ(mvtest::ReadAll(test + "/pal/one.act").size(), 768) << "listed name wins";
  // An ACT file holds the 256 entries in reverse. Colors[3] is the first byte of entry 1, which
  // lands in entry 255 - 1 = 254, so at byte 254 * 3 = 762.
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
  };
  for (const auto& r : refused) {
    const QString fresh = dir.filePath(QStringLiteral("t/") + r.name);
    copy.Definition = r.def;
    EXPECT_THROW(CopyCharacterTo(fresh, copy, ws, "not run"), ECopyError) << r.name;
    // The definition is named after its folder, so a refused copy is checked under the folder's
    // own name. No definition may be left that the engine could open.
    EXPECT_FALSE(QFile::exists(fresh + "/" + QDir(fresh).dirName() + ".def")) << r.name;
  }
}

namespace {

// Every file under `folder` with its bytes.
QMap<QString, QByteArray> Tree(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // Paths relative to the folder make two snapshots comparable, and QMap keeps them sorted, so
    // the keys can be compared with a plain sorted list.
    files[QDir(folder).relativeFilePath(path)] = mvtest::ReadAll(path);
  }
  return files;
}

}  // namespace

TEST(TestRun, FilesOutsideTheCharacterStayWhereTheyAreAndOtherKeysGoAlong) {
  QTemporaryDir dir;
  mvtest::WriteAll(dir.filePath("engine/data/common1.cns"), "; the engine's common states\r\n");
  mvtest::WriteAll(dir.filePath("engine/data/shared.act"), QByteArray(768, '\1'));
  mvtest::WriteAll(dir.filePath("elsewhere/kfm/kfm.cns"), "[Statedef 0]\r\n");
  const QString test = dir.filePath("engine/chars/mvchartest");
  const QByteArray saved =
      "; kept comment\r\n[Info]\r\nname = \"Old\"\r\nlocalcoord = 640,480\r\n"
      "[Files]\r\nsprite = kfm.sff\r\nai = kfm.ai\r\nmovelist = moves.dat\r\n";
  const struct {
    const char* name;
    QString definitionFolder;
    QByteArray stcommon;  // as written in the character's definition
    QByteArray expected;  // as the test definition names it
  } cases[] = {
      {"in the engine's chars", dir.filePath("engine/chars/kfm"), "../../data/common1.cns",
       "../../data/common1.cns"},
      {"backslashes", dir.filePath("engine/chars/kfm"), "..\\..\\data\\common1.cns",
       "..\\..\\data\\common1.cns"},
      {"elsewhere", dir.filePath("elsewhere/kfm"), "../../engine/data/common1.cns",
       "../../data/common1.cns"},
      {"absolute", dir.filePath("elsewhere/kfm"),
       dir.filePath("engine/data/common1.cns").toLatin1(), "../../data/common1.cns"},
      {"in the engine's folder", dir.filePath("engine/chars/kfm"), "common1.cns", "common1.cns"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws(dir.filePath("program"));
    ws.ResetDocuments();
    TTxtFiles cns;
    cns.FileName = c.definitionFolder + "/kfm.cns";
    cns.Text = "[Statedef 0]\r\n";
    TTxtFiles common;
    common.FileName = dir.filePath("engine/data/common1.cns");
    // The text differs from the file on disk, so writing this open page back to the engine's data
    // folder would show in the snapshot.
    common.Text = "; edited, but not the character's to copy\r\n";
    ws.Scripts.Pages = {cns, common};
    ws.Palettes.Pages.resize(1);
    ws.Palettes.Pages[0].FileName = dir.filePath("engine/data/shared.act");
    TCharacterCopy copy;
    copy.Definition = Fields("kfm.sff", "kfm.air", "kfm.cmd", "");
    copy.Definition.Cns = "kfm.cns";
    copy.Definition.StCommon = c.stcommon;
    // The same palette is named from each character's place: "../../data/shared.act" from
    // engine/chars/kfm, but "../../engine/data/shared.act" from elsewhere/kfm. Both must become
    // "../../data/shared.act" in the test definition.
    copy.Definition.Palettes = {QDir(c.definitionFolder)
                                    .relativeFilePath(dir.filePath("engine/data/shared.act"))
                                    .toLatin1()};
    copy.DefinitionFolder = c.definitionFolder;
    copy.DefinitionText = saved;
    // Snapshots everything but the test folder, which is the one place the copy may change.
    auto outsideTest = [&dir] {
      QMap<QString, QByteArray> files = Tree(dir.path());
      files.removeIf([](auto file) { return file.key().startsWith("engine/chars/mvchartest/"); });
      return files;
    };
    const QMap<QString, QByteArray> before = outsideTest();
    // The cases share one test folder, so files of the case before must go or they would appear in
    // the list of copied files.
    ClearTestFolder(test);
    const QStringList left = CopyCharacterTo(test, copy, ws, "not run");
    EXPECT_EQ(outsideTest(), before) << "nothing written outside the test folder";
    // Each field left where it is is told, as the definition writes it.
    QStringList told;
    // A bare "common1.cns" that does not lie in the character's folder keeps its name and is not
    // reported. The other forms are reported as the character's definition spells them,
    // backslashes included, and ahead of the palette.
    if (c.expected != "common1.cns") told << QString::fromLatin1(c.stcommon);
    told << QString::fromLatin1(copy.Definition.Palettes[0]);
    EXPECT_EQ(left, told);
    EXPECT_EQ(Tree(test).keys(),
              (QStringList{"kfm.air", "kfm.cmd", "kfm.cns", "kfm.sff", "mvchartest.def"}));
    const QByteArray written = mvtest::ReadAll(test + "/mvchartest.def");
    // The saved definition text is the base of the new one: the name is replaced, while the
    // comment, localcoord and the unknown keys stay as they were.
    EXPECT_TRUE(
        written.startsWith("; kept comment\r\n[Info]\r\nname = \"Test\"\r\n"
                           "localcoord = 640,480\r\n"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("\r\nai = kfm.ai\r\nmovelist = moves.dat\r\n"))
        << written.toStdString();
    TINIStream def;
    ASSERT_TRUE(def.Load(test + "/mvchartest.def"));
    EXPECT_EQ(def.ReadString("Files", "stcommon", {}), c.expected);
    EXPECT_EQ(def.ReadString("Files", "cns", {}), "kfm.cns");
    EXPECT_EQ(def.ReadString("Files", "pal1", {}), "../../data/shared.act");
    // What the engine would open from the test folder is the file the character names.
    if (c.expected != "common1.cns") {
      // Canonical paths resolve the ".." steps, so two spellings of one file compare equal.
      EXPECT_EQ(QFileInfo(ResolveDefinitionField(test, c.expected)).canonicalFilePath(),
                QFileInfo(dir.filePath("engine/data/common1.cns")).canonicalFilePath());
    }
  }
}

TEST(TestRun, ALinkedTestFolderIsRemovedAsALinkAndNeverWrittenThrough) {
  QTemporaryDir dir;
  mvtest::WriteAll(dir.filePath("precious/notes.txt"), "keep me");
  mvtest::WriteAll(dir.filePath("precious/sub/more.txt"), "and me");
  const QString test = dir.filePath("engine/chars/mvchartest");
  QDir().mkpath(dir.filePath("engine/chars"));
  Workspace ws(dir.filePath("program"));
  ws.ResetDocuments();
  TCharacterCopy copy;
  copy.Definition = Fields("kfm.sff", "kfm.air", "kfm.cmd", "");
  copy.DefinitionFolder = dir.filePath("chars/kfm");
  const QMap<QString, QByteArray> precious = Tree(dir.filePath("precious"));

  ASSERT_TRUE(QFile::link(dir.filePath("precious"), test));
  // Writing below a linked folder would change the files the link points to, so the copy must
  // refuse before it writes anything. Clearing first removes the link itself, and the next copy
  // then makes a real folder in its place.
  EXPECT_THROW(CopyCharacterTo(test, copy, ws, "not run"), ECopyError)
      << "a link is never written through";
  EXPECT_EQ(Tree(dir.filePath("precious")), precious);

  ClearTestFolder(test);
  EXPECT_FALSE(QFileInfo(test).isSymLink());
  EXPECT_EQ(Tree(dir.filePath("precious")), precious);
  CopyCharacterTo(test, copy, ws, "not run");
  EXPECT_TRUE(QFileInfo(test).isDir() && !QFileInfo(test).isSymLink());
  EXPECT_TRUE(QFile::exists(test + "/kfm.sff"));
  EXPECT_EQ(Tree(dir.filePath("precious")), precious);

  // A link further down (a folder the fields name) is not followed either.
  ClearTestFolder(test);
  QDir().mkpath(test);
  // Here the test folder is real but "sub" inside it is a link, and the anim field "sub/kfm.air"
  // would lead through it. The check therefore has to cover every folder on a field's path.
  ASSERT_TRUE(QFile::link(dir.filePath("precious"), test + "/sub"));
  copy.Definition.Anim = "sub/kfm.air";
  EXPECT_THROW(CopyCharacterTo(test, copy, ws, "not run"), ECopyError);
  EXPECT_EQ(Tree(dir.filePath("precious")), precious);
  // A dangling link is cleared too.
  ClearTestFolder(test);
  ASSERT_TRUE(QFile::link(dir.filePath("gone"), test));
  // QFileInfo::exists follows a link and answers false when the target is gone, so an existence
  // check alone would leave this link in place.
  ClearTestFolder(test);
  EXPECT_FALSE(QFileInfo(test).isSymLink());
}
