/*
 * Checks how TINIStream reads definition text, given as bytes or as a file path, and looks values
 * up by section and key. One shared sample, kDef, packs the awkward cases into a few lines, and
 * tables of lookups run against it. Loading replaces the whole content, and a failed load leaves
 * the object empty with a reason in LoadError. The last test reads a real definition file and is
 * skipped when the corpus folder is absent.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/Helpers.h"
#include "app/IniStream.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> Std(const QList<QByteArray>& list) {
  std::vector<std::string> out;
  for (const QByteArray& b : list) out.push_back(b.toStdString());
  return out;
}

// The \xe9 byte followed by "t" is not valid UTF-8, so st2 only compares equal if values are kept
// as raw bytes.
const QByteArray kDef =
    "; Kung Fu Man, hand edited\r\n"
    "[Info]\r\n"
    "name = \"Kung Fu Man\"        ; shown on the select screen\r\n"
    "displayname=\"K;F\"\r\n"
    "author\t=\tElecbyte \r\n"
    "blank =\r\n"
    "spaced = \"  Man  \" \r\n"
    "motto = \"a \"quoted\" word\"\r\n"
    "\r\n"
    "[Files]   ; the files\r\n"
    "stcommon = common1.cns\r\n"
    "st = kfm.cns\r\n"
    "ST2= \xe9tat.cns\r\n"
    "pal10 = kfm10.act\r\n"
    "sprite = first.sff\r\n"
    "sprite = second.sff\r\n"
    "\r\n"
    "  [ARCADE]\r\n"
    "intro.storyboard = intro.def\r\n"
    "[Files]\r\n"
    "anim = kfm.air\r\n";

TEST(IniStreamTest, ReadsValuesByTheDefRules) {
  TINIStream ini;
  ini.LoadFromBytes(kDef);
  // In displayname the semicolon cuts the value although it stands inside quotes: "K;F" gives K,
  // without the opening quote. A blank key exists and reads as empty, not as the default. The
  // pairs st and stcommon, pal1 and pal10, Fil and Files show that names match whole, not by
  // prefix.
  const struct {
    const char* section;
    const char* key;
    bool exists;
    QByteArray value;
  } cases[] = {
      {"Info", "name", true, "Kung Fu Man"},
      {"INFO", "NAME", true, "Kung Fu Man"},
      {"Info", "displayname", true, "K"},
      {"Info", "author", true, "Elecbyte"},
      {"Info", "blank", true, ""},
      {"Info", "spaced", true, "  Man  "},
      {"Info", "motto", true, "a \"quoted\" word"},
      {"Info", "sprite", false, "default"},
      {"Files", "st", true, "kfm.cns"},
      {"Files", "stcommon", true, "common1.cns"},
      {"files", "st2", true, "\xe9tat.cns"},
      {"Files", "pal1", false, "default"},
      {"Files", "sprite", true, "first.sff"},
      // Only the first [Files] is searched.
      {"Files", "anim", false, "default"},
      {"Arcade", "intro.storyboard", true, "intro.def"},
      {"Missing", "name", false, "default"},
      {"Fil", "st", false, "default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + c.key);
    EXPECT_EQ(ini.KeyExists(c.section, c.key), c.exists);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "default").toStdString(), c.value.toStdString());
  }
}

TEST(IniStreamTest, FindsSectionsByTheirBracketedName) {
  TINIStream ini;
  ini.LoadFromBytes(kDef);
  const struct {
    const char* name;
    // The name is what stands between the brackets, so the indent before [ARCADE] and the comment
    // after [Files] do not count, while spaces in the name asked for do.
    bool exists;
  } cases[] = {{"Info", true},  {"arcade", true},    {"FILES", true},
               {"File", false}, {"Files   ", false}, {"the files", false}};
  for (const auto& c : cases) EXPECT_EQ(ini.SectionExists(c.name), c.exists) << c.name;
}

TEST(IniStreamTest, LoadKeepsTheLinesAndReplacesWhatWasLoaded) {
  QTemporaryDir dir;
  const QString path = dir.filePath("kfm.def");
  mvtest::WriteAll(path, kDef);

  TINIStream ini;
  // Loaded first so that the later check for Old proves the content was replaced, not added to.
  ini.LoadFromBytes("[Old]\nkey = value\n");
  ASSERT_TRUE(ini.Load(path));
  EXPECT_EQ(Std(ini.Lines()), Std(SplitLines(kDef)));
  // Lines keep their tabs and trailing space; trimming happens only when a value is read.
  EXPECT_EQ(ini.Lines()[4].toStdString(), "author\t=\tElecbyte ");
  EXPECT_FALSE(ini.SectionExists("Old"));

  // A failed load also drops what was there before, so a caller cannot go on reading the previous
  // file by mistake.
  EXPECT_FALSE(ini.Load(dir.filePath("absent.def")));
  EXPECT_TRUE(ini.Lines().isEmpty());
  EXPECT_FALSE(ini.SectionExists("Info"));
  EXPECT_FALSE(ini.Load(dir.path()));
  EXPECT_TRUE(ini.LoadError().contains("Cannot read")) << ini.LoadError().toStdString();

  // UTF-16 text would read as no keys at all, and a save would add 8-bit lines to it.
  QByteArray utf16("\xFF\xFE");
  // Adds a zero byte after each character, which with the FF FE mark in front makes little-endian
  // UTF-16.
  for (const char c : QByteArray("[Info]\r\nname = \"X\"\r\n")) utf16 += QByteArray(1, c) + '\0';
  mvtest::WriteAll(path, utf16);
  EXPECT_FALSE(ini.Load(path));
  EXPECT_TRUE(ini.LoadError().contains("UTF-16")) << ini.LoadError().toStdString();
  EXPECT_TRUE(ini.LoadError().contains(path));
  mvtest::WriteAll(path, kDef);
  EXPECT_TRUE(ini.Load(path));
  // A successful load clears the reason left by the failure before it.
  EXPECT_TRUE(ini.LoadError().isEmpty());
}

TEST(IniStreamTest, RealDefinitionFile) {
  const QString corpus = mvtest::CorpusDir();
  if (corpus.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  TINIStream ini;
  ASSERT_TRUE(ini.Load(corpus + "/kfm/kfm.def"));

  EXPECT_EQ(ini.ReadString("Info", "name", "").toStdString(), "Kung Fu Man");
  EXPECT_EQ(ini.ReadString("Files", "sprite", "").toStdString(), "kfm.sff");
  EXPECT_EQ(ini.ReadString("Files", "st", "").toStdString(), "kfm.cns");
  EXPECT_EQ(ini.ReadString("Files", "ai", "").toStdString(), "kfm.ai");
  EXPECT_EQ(ini.ReadString("Arcade", "intro.storyboard", "").toStdString(), "intro.def");
  EXPECT_FALSE(ini.KeyExists("Files", "pal7"));
  EXPECT_FALSE(ini.SectionExists("StageInfo"));
}

}  // namespace
