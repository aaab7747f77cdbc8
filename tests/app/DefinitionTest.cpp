/*
 * Checks how a .def file becomes a TDefinition, how an edited one is written back, and how the
 * names in it turn into paths. ReadDefinition fills gaps with defaults, while
 * ReadDefinitionAsWritten leaves absent fields empty; the tests that edit a file use the latter,
 * so that a gap is not taken for a change. WriteDefinition works on the file already at the path,
 * and creates a full one if there is none. Later tests cover code pages, names that lead out of a
 * folder, and the list of files a character opens.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <utility>

#include "app/Definition.h"
#include "app/IniStream.h"
#include "scripts/CodePage.h"
#include "support/TestSupport.h"

namespace {

// Parses from memory, so the tests of reading alone need no file on disk.
TINIStream Ini(const QByteArray& text) {
  TINIStream ini;
  ini.LoadFromBytes(text);
  return ini;
}

}  // namespace

TEST(Definition, ReadsFieldsAsTheEngineWritesThem) {
  // The text has neither versiondate nor pal.defaults, so both must come from ReadDefinition. The
  // date is passed in, which keeps the result the same on any day: 15 December 2026 becomes
  // 12,15,2026, month first.
  const TINIStream ini = Ini(
      "; a comment\r\n[Info]\r\nname = \"Kung Fu Man\" ;the name\r\ndisplayname=\"K\x93"
      "F\"\r\n"
      "author = \"Elec\"\r\n[Info]\r\nname = Second\r\n"
      "[Files]\r\nsprite = kfm.sff   \r\ncns = kfm.cns\r\nst = kfm.cns\r\nstcommon=common1.cns\r\n"
      "pal10 = ten.act\r\nst2 = extra.st\r\n[Arcade]\r\nintro.storyboard = intro.def\r\n");
  const TDefinition def = ReadDefinition(ini, QDate(2026, 12, 15));
  EXPECT_EQ(def.Name, "Kung Fu Man") << "quotes and comment go, the second [Info] is ignored";
  // The literal is split because a hex escape takes in every hex digit that follows, and F is one.
  // The byte 0x93 must come through undecoded.
  EXPECT_EQ(def.DisplayName,
            "K\x93"
            "F");
  EXPECT_EQ(def.Sprite, "kfm.sff");
  EXPECT_EQ(def.St, "kfm.cns");
  // The list is compact: pal10 alone gives one entry, not ten, and st2 alone does the same for
  // ExtraStates.
  EXPECT_EQ(def.Palettes, QList<QByteArray>{"ten.act"}) << "pal1 is not found in pal10's line";
  EXPECT_EQ(def.ExtraStates, QList<QByteArray>{"extra.st"});
  EXPECT_EQ(def.IntroStoryboard, "intro.def");
  EXPECT_EQ(def.Date, "12,15,2026") << "absent: today";
  EXPECT_EQ(def.PalDefaults, "1,2,3,4,5");
  EXPECT_EQ(DefinitionKindOf(ini), TDefinitionKind::Character);
  // When both section names are present, the stage one decides.
  EXPECT_EQ(DefinitionKindOf(Ini("[StageInfo]\r\n[SceneDef]\r\n")), TDefinitionKind::Stage);
  EXPECT_EQ(DefinitionKindOf(Ini("[SceneDef]\r\nspr = a/b.sff\r\n")), TDefinitionKind::Storyboard);
}

// A definition laid out by hand: padded columns, comments after values (one in Shift-JIS),
// a tab, a quoted file name, a section closed by a blank line and the next one's comment.
const QByteArray kHandMade =
    "; Sample\r\n"
    "[Info]\r\n"
    "name = \"Old\"        ; the name\r\n"
    "author = \"Someone\"  ;who\r\n"
    "localcoord = 320,240\r\n"
    "\r\n"
    "[Files]\r\n"
    "sprite  = old.sff   ; \x82\xa0 sprites\r\n"
    "cmd\t= c.cmd\t; tabbed\r\n"
    "stcommon = \"common1.cns\"\r\n"
    "pal1    = a.act\r\n"
    "pal2    = b.act  ; second\r\n"
    "pal3    = c.act\r\n"
    "ai      = c.ai\r\n"
    "\r\n"
    "; Arcade mode\r\n"
    "[Arcade]\r\n"
    "intro.storyboard = \r\n";
// Line ends of one byte, and none after the last line.
const QByteArray kBare = "[Info]\nname = \"N\" ; n\n[Files]\npal1 = a.act";

// Writing changes the lines of the fields that changed and nothing else: a saved file
// equals the original with each `changes` pair's first text replaced by its second, and
// reads back as the definition that was written.
TEST(Definition, WritingChangesOnlyTheLinesOfChangedFields) {
  using Edit = std::function<void(TDefinition&)>;
  using Changes = QList<std::pair<QByteArray, QByteArray>>;
  // The comment keeps its column while the value and at least one blank fit before it. "Old" with
  // its quotes takes 5 bytes and 8 blanks, so "Older" takes 7 and 6. "Someone" leaves 11 bytes up
  // to its comment, and "Somebody else" needs 15, so the comment moves right behind a single
  // blank.
  const struct {
    const char* what;
    // A reference is enough, since both sample files are constants that outlive the table.
    const QByteArray& file;
    Edit edit;
    // Pairs of text before and after the edit; an empty list means the file must come back
    // unchanged.
    Changes changes;
  } cases[] = {
      {"nothing changed", kHandMade, [](TDefinition&) {}, {}},
      {"nothing changed, bare", kBare, [](TDefinition&) {}, {}},
      {"a longer name: the comment keeps its column",
       kHandMade,
       [](TDefinition& d) { d.Name = "Older"; },
       {{"name = \"Old\"        ; the name", "name = \"Older\"      ; the name"}}},
      {"a name too long for the column: one blank before the comment",
       kHandMade,
       [](TDefinition& d) { d.Author = "Somebody else"; },
       {{"author = \"Someone\"  ;who", "author = \"Somebody else\" ;who"}}},
      {"a shorter file name: padding grows, the comment's bytes stay",
       kHandMade,
       [](TDefinition& d) { d.Sprite = "k.sff"; },
       {{"sprite  = old.sff   ; \x82\xa0", "sprite  = k.sff     ; \x82\xa0"}}},
      {"a tab stays a tab",
       kHandMade,
       [](TDefinition& d) { d.Cmd = "kfm.cmd"; },
       {{"cmd\t= c.cmd\t;", "cmd\t= kfm.cmd\t;"}}},
      {"a quoted file name stays quoted",
       kHandMade,
       [](TDefinition& d) { d.StCommon = "c2.cns"; },
       {{"stcommon = \"common1.cns\"", "stcommon = \"c2.cns\""}}},
      {"one palette changed",
       kHandMade,
       [](TDefinition& d) { d.Palettes[1] = "x.act"; },
       {{"pal2    = b.act  ;", "pal2    = x.act  ;"}}},
      {"a palette added after the last one",
       kHandMade,
       [](TDefinition& d) { d.Palettes << "d.act"; },
       {{"pal3    = c.act\r\n", "pal3    = c.act\r\npal4=d.act\r\n"}}},
      {"palettes removed",
       kHandMade,
       [](TDefinition& d) { d.Palettes = {"a.act"}; },
       {{"pal2    = b.act  ; second\r\npal3    = c.act\r\n", ""}}},
      {"new keys close their section, before its blank line and the next one's comment",
       kHandMade,
       [](TDefinition& d) {
         // Neither key is in the file, so both become new lines at the end of [Files], written
         // without blanks around the equals sign. The existing lines keep their own spacing.
         d.Sound = "s.snd";
         d.ExtraStates = {"x.st"};
       },
       {{"ai      = c.ai\r\n", "ai      = c.ai\r\nsound=s.snd\r\nst1=x.st\r\n"}}},
      {"an empty value filled",
       kHandMade,
       [](TDefinition& d) { d.IntroStoryboard = "intro.def"; },
       {{"intro.storyboard = \r\n", "intro.storyboard = intro.def\r\n"}}},
      {"a missing section at the end, still without a final line end",
       kBare,
       [](TDefinition& d) { d.EndingStoryboard = "e.def"; },
       {{"a.act", "a.act\n\n[Arcade]\nending.storyboard=e.def"}}},
      {"a palette added to a file without a final line end",
       kBare,
       [](TDefinition& d) { d.Palettes << "b.act"; },
       {{"pal1 = a.act", "pal1 = a.act\npal2=b.act"}}},
      {"the last line removed",
       kBare,
       [](TDefinition& d) { d.Palettes.clear(); },
       {{"[Files]\npal1 = a.act", "[Files]"}}},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath("c.def");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The path is shared by all cases, so the sample is restored each time; otherwise a case would
    // start from the edits of the one before.
    mvtest::WriteAll(path, c.file);
    // ReadDefinition would put a date and palette defaults into fields the samples lack, and the
    // cases with no change would then no longer be without one.
    TDefinition def = ReadDefinitionAsWritten(Ini(c.file));
    c.edit(def);
    WriteDefinition(path, def);
    QByteArray expected = c.file;
    for (const auto& [before, after] : c.changes) {
      // Without this check, a mistyped pair would leave the expected text as it was and point to
      // the wrong cause. replace changes every occurrence, so the first text of a pair must be
      // found only once in its sample.
      ASSERT_TRUE(expected.contains(before)) << before.toStdString();
      expected.replace(before, after);
    }
    const QByteArray written = mvtest::ReadAll(path);
    EXPECT_EQ(written, expected) << written.toStdString();
    // Comparing the fields as well shows that the new lines are read back with the meaning they
    // were written with.
    EXPECT_EQ(ReadDefinitionAsWritten(Ini(written)), def);
  }
}

// A new file gets every key, each as key, "=" and value, in the sections' order.
TEST(Definition, ANewFileGetsEveryKey) {
  QTemporaryDir dir;
  const QString path = dir.filePath("new.def");
  // The fixed date gives 01,02,2026, with month and day padded to two digits.
  TDefinition def = NewDefinition(QDate(2026, 1, 2));
  def.Name = "N";
  def.Palettes = {"a.act", "b.act"};
  def.ExtraStates = {"x.st"};
  // Nothing exists at this path yet, so fields left empty get a line too, such as sound= with no
  // value. Names and author are quoted, file names are not.
  WriteDefinition(path, def);
  EXPECT_EQ(mvtest::ReadAll(path),
            "[Info]\r\nname=\"N\"\r\ndisplayname=\"\"\r\nversiondate=01,02,2026\r\n"
            "mugenversion=04,14,2001\r\nauthor=\"\"\r\npal.defaults=1,2,3,4,5\r\n\r\n"
            "[Files]\r\nsprite=\r\nsound=\r\nanim=\r\ncmd=\r\ncns=\r\nst=\r\nstcommon=\r\n"
            "pal1=a.act\r\npal2=b.act\r\nst1=x.st\r\n\r\n"
            "[Arcade]\r\nintro.storyboard=\r\nending.storyboard=\r\n");
}

// The corpus characters' definitions, read as written and written back, are unchanged.
TEST(Definition, CorpusDefinitionsComeBackByteForByte) {
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  QTemporaryDir dir;
  // Both files go through the same copy.def, which is overwritten on each pass.
  for (const char* name : {"kfm/kfm.def", "truez/true_z_license_free_chara.def"}) {
    SCOPED_TRACE(name);
    const QByteArray original = mvtest::ReadAll(mvtest::CorpusDir() + "/" + name);
    ASSERT_FALSE(original.isEmpty());
    const QString path = dir.filePath("copy.def");
    mvtest::WriteAll(path, original);
    // The fields come from the same bytes that are already at the path, so there is no difference
    // to write.
    WriteDefinition(path, ReadDefinitionAsWritten(Ini(original)));
    EXPECT_EQ(mvtest::ReadAll(path), original);
  }
}

TEST(Definition, StageAndStoryboardSpritesAndLooseFileNames) {
  // A stage's sprite loses its leading stages folder, in either letter case and with either slash,
  // and the slashes left become backslashes: Stages\sub/a.sff gives sub\a.sff. A storyboard keeps
  // its folder, so data/intro.sff only has its slash turned.
  EXPECT_EQ(StageSpriteField(Ini("[StageInfo]\r\n[BGdef]\r\nspr = stages/kfm.sff\r\n")), "kfm.sff");
  EXPECT_EQ(StageSpriteField(Ini("[BGdef]\r\nspr = Stages\\sub/a.sff\r\n")), "sub\\a.sff");
  EXPECT_EQ(StoryboardSpriteField(Ini("[SceneDef]\r\nspr = data/intro.sff\r\n")),
            "data\\intro.sff");

  QTemporaryDir dir;
  QDir(dir.path()).mkpath("Sub");
  mvtest::WriteAll(dir.filePath("Sub/KFM.SFF"), "x");
  // The result has the letter case found on disk, not that of the field, so the path also opens
  // where file names are case-sensitive.
  EXPECT_EQ(ResolveDefinitionField(dir.path(), "sub\\kfm.sff"), dir.filePath("Sub/KFM.SFF"));
  EXPECT_TRUE(ResolveDefinitionField(dir.path(), "missing.sff").isEmpty());
  // A blank field must give an empty path and not the folder itself.
  EXPECT_TRUE(ResolveDefinitionField(dir.path(), "  ").isEmpty());
}

// Names written in UTF-8 or in the author's code page find the files unpacked with UTF-8
// names.
TEST(Definition, FileNamesInTheAuthorsCodePageFindUtf8Names) {
  QTemporaryDir dir;
  // The same name can reach the field in different bytes: é is the single byte E9 in Windows-1252
  // and the pair C3 A9 in UTF-8, and both must lead to the one file café.snd.
  const struct {
    QByteArray field;
    const char* onDisk;
  } cases[] = {
      {"\x83\x65\x83\x58\x83\x67.sff", "テスト.sff"},              // Shift-JIS
      {"caf\xE9.snd", "café.snd"},                                 // Windows-1252
      {"\x80uro.act", "€uro.act"},                                 // 1252's own 0x80
      {"caf\xC3\xA9.snd", "café.snd"},                             // UTF-8
      {"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.cmd", "テスト.cmd"},  // UTF-8 Japanese
      {"\x83\x65\x83\x58\x83\x67\\KFM.AIR", "テスト/kfm.air"},     // a folder, letter case
  };
  // The last case lies in this folder, so it has to exist before its file is written.
  QDir(dir.path()).mkpath(QString::fromUtf8("テスト"));
  for (const auto& c : cases) {
    const QString path = dir.filePath(QString::fromUtf8(c.onDisk));
    mvtest::WriteAll(path, "x");
    EXPECT_EQ(ResolveDefinitionField(dir.path(), c.field), path) << c.onDisk;
  }
  // These bytes match no file made above, so the result is empty and not the nearest name.
  EXPECT_TRUE(ResolveDefinitionField(dir.path(), "\x83\x66.sff").isEmpty());
}

// A Shift-JIS name kept as raw bytes on disk cannot be opened by name here; it is told
// apart from a file that is missing.
TEST(Definition, FileNamesKeptInLegacyBytesAreToldApartFromMissingOnes) {
#ifdef Q_OS_WIN
  GTEST_SKIP() << "file names are Unicode on Windows";
#else
  QTemporaryDir dir;
  // The folder is needed as bytes because the names joined to it below are bytes too.
  const QByteArray folder = QFile::encodeName(dir.path());
  const QByteArray sjis = "\x83\x65\x83\x58\x83\x67";  // テスト
  QDir(dir.path()).mkpath("Sub");
  for (const QByteArray& name : {sjis + ".SFF", "Sub/" + sjis + ".air"}) {
    // fopen takes the name as raw bytes. A QFile would take a QString and encode it, and the
    // Shift-JIS bytes would not reach the disk as they are.
    FILE* file = std::fopen((folder + "/" + name).constData(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  // Letters of the extension match in either case, and a backslash in the field separates folders,
  // while the legacy bytes themselves must be found as they stand.
  EXPECT_TRUE(HasFileNamedInLegacyBytes(dir.path(), sjis + ".sff"));
  EXPECT_TRUE(HasFileNamedInLegacyBytes(dir.path(), "sub\\" + sjis + ".AIR"));
  EXPECT_FALSE(HasFileNamedInLegacyBytes(dir.path(), sjis + ".cmd")) << "missing";
  EXPECT_FALSE(HasFileNamedInLegacyBytes(dir.path(), "Sub")) << "a folder";
#endif
}

// Names that lead out of the folder: upwards, from the root, through a link.
TEST(Definition, NamesLeavingTheFolder) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("in/sub");
  // One file lies beside the folder "in" and one inside it; the link made next sits inside but
  // points to the one beside it.
  mvtest::WriteAll(dir.filePath("out.pcx"), "x");
  mvtest::WriteAll(dir.filePath("in/a.pcx"), "x");
  ASSERT_TRUE(QFile::link(dir.filePath("out.pcx"), dir.filePath("in/link.pcx")));
  const QString in = dir.filePath("in");
  // The resolved path is passed along with the name and is empty where no file was found. The name
  // alone can settle the answer: sub\..\..\out.pcx goes one level down and two up, so it leaves,
  // while sub/../a.pcx ends where it began. For link.pcx the name shows nothing, and only
  // following the resolved path reveals a target outside.
  const struct {
    QByteArray name;
    QString resolved;
    bool leaves;
  } cases[] = {
      {"a.pcx", dir.filePath("in/a.pcx"), false},
      {"sub/../a.pcx", dir.filePath("in/sub/../a.pcx"), false},
      {"./sub/x.pcx", {}, false},
      {"../out.pcx", dir.filePath("out.pcx"), true},
      {"sub\\..\\..\\out.pcx", {}, true},
      {"/etc/hostname", {}, true},
      {"\\\\server\\x.pcx", {}, true},
      {"C:\\x.pcx", {}, true},
      {"link.pcx", dir.filePath("in/link.pcx"), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NameLeavesFolder(in, c.name, c.resolved), c.leaves) << c.name.toStdString();
}

TEST(Definition, ReadAsWrittenLeavesAbsentFieldsEmpty) {
  const TINIStream ini = Ini("[Info]\r\nname = \"Lone\"\r\n[Files]\r\nsprite = lone.sff\r\n");
  // The same gaps that ReadDefinition fills with a date and palette defaults must stay empty here,
  // so that a caller can tell an absent key from a written one.
  const TDefinition def = ReadDefinitionAsWritten(ini);
  EXPECT_EQ(def.Name, "Lone");
  EXPECT_EQ(def.Sprite, "lone.sff");
  EXPECT_TRUE(def.Date.isEmpty()) << def.Date.toStdString();
  EXPECT_TRUE(def.PalDefaults.isEmpty()) << def.PalDefaults.toStdString();
  EXPECT_TRUE(def.MugenVersion.isEmpty());
  // Keys that are present come through as they are, even a pal.defaults with a single number.
  const TDefinition full =
      ReadDefinitionAsWritten(Ini("[Info]\r\nversiondate = 01,02,2003\r\npal.defaults = 3\r\n"));
  EXPECT_EQ(full.Date, "01,02,2003");
  EXPECT_EQ(full.PalDefaults, "3");
}

// The fields of a Western definition: Windows-1252, every byte kept.
TEST(Definition, FieldTextsAreWindows1252AndKeepEveryByte) {
  constexpr TCodePage kWestern = TCodePage::Windows1252;
  // Covers all 256 byte values, zero included, so the round trip has no gap.
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  const QString shown = DecodeText(all, kWestern);
  // One character per byte is what lets a text be encoded back without loss.
  ASSERT_EQ(shown.size(), 256);
  EXPECT_EQ(EncodeText(shown, kWestern), all);
  EXPECT_TRUE(FirstUnencodable(shown, kWestern).isEmpty());

  // Bytes from 0x80 to 0x9F are where Windows-1252 differs from Latin-1: 0x80 is the euro sign,
  // U+20AC. The code page assigns nothing to 0x81 and 0x9D, and they map to the control characters
  // of the same number.
  const struct {
    char16_t character;
    quint8 byte;
  } table[] = {{u'\u20AC', 0x80}, {u'\u201A', 0x82}, {u'\u0192', 0x83}, {u'\u2026', 0x85},
               {u'\u0160', 0x8A}, {u'\u017D', 0x8E}, {u'\u2018', 0x91}, {u'\u201D', 0x94},
               {u'\u2014', 0x97}, {u'\u2122', 0x99}, {u'\u0178', 0x9F}, {u'\u00E9', 0xE9},
               {u'\u00A0', 0xA0}, {u'\u0081', 0x81}, {u'\u009D', 0x9D}, {u'A', 'A'}};
  for (const auto& t : table) {
    const QString text(QChar(t.character));
    SCOPED_TRACE(int(t.byte));
    EXPECT_EQ(EncodeText(text, kWestern), QByteArray(1, static_cast<char>(t.byte)));
    EXPECT_EQ(DecodeText(QByteArray(1, static_cast<char>(t.byte)), kWestern), text);
  }
  EXPECT_EQ(EncodeText(QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC"), kWestern), "Caf\xE9 \x80");

  // Returns the first character that has no byte in the code page, not its position: a and b pass,
  // and the omega is reported. The literal is split because the c after it would be read as part
  // of the hex escape.
  EXPECT_EQ(FirstUnencodable(QString::fromUtf8("ab\xCE\xA9"
                                               "c"),
                             kWestern),
            QString::fromUtf8("\xCE\xA9"));
  // This character lies above U+FFFF and takes two units in a QString, so returning just the first
  // would give half a character.
  EXPECT_EQ(FirstUnencodable(QString::fromUtf8("x\xF0\x9F\x98\x80"), kWestern),
            QString::fromUtf8("\xF0\x9F\x98\x80"))
      << "a surrogate pair whole";
  EXPECT_EQ(FirstUnencodable(QString::fromUtf8("\xE6\x97\xA5"), kWestern),
            QString::fromUtf8("\xE6\x97\xA5"));
}

TEST(Definition, CharacterFilesOpenEachScriptAndPaletteOnce) {
  QTemporaryDir dir;
  // P1.ACT is in capitals on disk while a case below names it p1.act, so the expected paths also
  // show whose spelling is used.
  for (const char* name : {"a.cns", "common1.cns", "extra.st", "P1.ACT", "p2.act"})
    mvtest::WriteAll(dir.filePath(name), "x");
  struct TCase {
    const char* what;
    QByteArray cns, st, common;
    QList<QByteArray> extra, palettes;
    // Expected names in opening order, spelled as on disk and without the folder.
    QStringList scripts, openedPalettes;
  };
  // In the first case a.cns is both constants and states file and opens once. In the second,
  // extra.st is named three times but opens twice, and gone.st leaves no entry. Palettes keep
  // their repeats: p1.act and P1.ACT are one file and still give two entries.
  const TCase cases[] = {
      {"states in the constants file, common states apart",
       "a.cns",
       "a.cns",
       "common1.cns",
       {},
       {},
       {"a.cns", "common1.cns"},
       {}},
      {"common states in the states file, extras and missing files",
       "a.cns",
       "extra.st",
       "extra.st",
       {"extra.st", "gone.st"},
       {},
       {"a.cns", "extra.st", "extra.st"},
       {}},
      {"a palette named twice opens twice (one page per slot), a missing one not at all",
       "",
       "",
       "",
       {},
       {"p1.act", "p2.act", "P1.ACT", "gone.act"},
       {},
       {"P1.ACT", "p2.act", "P1.ACT"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TDefinition def;
    def.Cns = c.cns;
    def.St = c.st;
    def.StCommon = c.common;
    def.ExtraStates = c.extra;
    def.Palettes = c.palettes;
    // No such file is made, so Sprites must stay empty in each case and not hold a path that
    // cannot be opened.
    def.Sprite = "none.sff";
    const TCharacterFiles files = CharacterFiles(def, dir.path());
    QStringList scripts, palettes;
    // The expected names become full paths here, because CharacterFiles returns them joined to the
    // folder.
    for (const QString& name : c.scripts) scripts << dir.filePath(name);
    for (const QString& name : c.openedPalettes) palettes << dir.filePath(name);
    EXPECT_EQ(files.Scripts, scripts);
    EXPECT_EQ(files.Palettes, palettes);
    EXPECT_TRUE(files.Sprites.isEmpty());
  }
}
