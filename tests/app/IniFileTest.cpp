/*
 * Exercises TIniFile against real files in a temporary folder, checking both the values it returns
 * and the exact bytes it leaves on disk. The tests write a starting file through Open, or hand the
 * object a path themselves, then call its Read and Write methods and inspect the file again. A
 * write reaches the disk at once unless BeginUpdate is in force, so where the byte checks stand
 * between the calls matters.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/IniFile.h"
#include "support/TestSupport.h"

namespace {

struct IniFixture : ::testing::Test {
  QTemporaryDir dir;
  // Built from dir, so it must stay declared after it. Nothing exists at this path until Open or a
  // first write creates it.
  QString path = dir.filePath(QStringLiteral("Config.mvc"));
  TIniFile Open(const QByteArray& bytes) {
    mvtest::WriteAll(path, bytes);
    return TIniFile(path);
  }
};

TEST_F(IniFixture, ReadsLikeTheProfileFunctions) {
  // The second section differs from the first only in case and holds Width=1, so reading 640 shows
  // that the first match wins. $1F is hexadecimal: 1 * 16 + 15 = 31.
  TIniFile ini = Open(
      "; settings\r\n[Main]\r\n  Width = 640 \r\nname=\"Kung Fu\"\r\nflag=7\r\nhex=$1F\r\n"
      "bad=12abc\r\n[main]\r\nWidth=1\r\n[Other]\r\nx=y\r\n");
  EXPECT_EQ(ini.ReadInteger("MAIN", "width", 0), 640) << "names match in any case, values trimmed";
  EXPECT_EQ(ini.ReadString("Main", "name", {}), "Kung Fu") << "one pair of quotes removed";
  EXPECT_TRUE(ini.ReadBool("Main", "flag", false)) << "any non-zero integer is true";
  EXPECT_EQ(ini.ReadInteger("Main", "hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("Main", "bad", 5), 5) << "not a number gives the default";
  EXPECT_EQ(ini.ReadString("Main", "missing", "def"), "def");
  EXPECT_EQ(ini.ReadString("Nowhere", "x", "def"), "def");
  EXPECT_EQ(ini.ReadString("Other", "x", {}), "y");
  EXPECT_EQ(ini.ReadSection("Main"), (QStringList{"Width", "name", "flag", "hex", "bad"}));
}

TEST_F(IniFixture, MissingFileReadsAsEmptyAndIsCreatedByTheFirstWrite) {
  TIniFile ini(path);
  EXPECT_FALSE(ini.SectionExists("Main"));
  EXPECT_EQ(ini.ReadInteger("Main", "Width", 800), 800);
  ini.WriteBool("Main", "Ruler", true);
  EXPECT_EQ(mvtest::ReadAll(path), QByteArray("[Main]\r\nRuler=1\r\n"));
}

TEST_F(IniFixture, WritesInPlaceAppendToTheirSectionAndKeepEveryOtherByte) {
  struct Case {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
  };
  // A rewritten line takes the caller's spelling of the key and drops its old spacing and trailing
  // comment: "A = 1 ; old" becomes "a=9". An unterminated last line is closed before a new section
  // follows a blank line.
  const Case cases[] = {
      {"existing key rewritten in place, comments kept",
       "; top\r\n[Main]\r\nA = 1 ; old\r\nB=2\r\n", "Main", "a", "9",
       "; top\r\n[Main]\r\na=9\r\nB=2\r\n"},
      {"missing key goes after the section's last line, before the blank separator",
       "[Main]\r\nA=1\r\n\r\n[Colors]\r\nX=clRed\r\n", "Main", "B", "0",
       "[Main]\r\nA=1\r\nB=0\r\n\r\n[Colors]\r\nX=clRed\r\n"},
      {"missing key in the last section", "[Main]\r\nA=1\r\n[Colors]\r\nX=1\r\n", "Colors", "Y",
       "$00FF0000", "[Main]\r\nA=1\r\n[Colors]\r\nX=1\r\nY=$00FF0000\r\n"},
      {"missing section appended at the end", "[Main]\r\nA=1", "Colors", "Background", "clGray",
       "[Main]\r\nA=1\r\n\r\n[Colors]\r\nBackground=clGray\r\n"},
      {"LF files stay LF", "[Main]\nA=1\n", "Main", "A", "2", "[Main]\nA=2\n"},
      {"only the first of two equal sections is used", "[Main]\r\nA=1\r\n[Main]\r\nA=5\r\n", "Main",
       "A", "2", "[Main]\r\nA=2\r\n[Main]\r\nA=5\r\n"},
      {"non-ASCII bytes elsewhere survive", "[Info]\r\nLang=Portugu\xEAs\r\n[Main]\r\n", "Main",
       "Language", "x", "[Info]\r\nLang=Portugu\xEAs\r\n[Main]\r\nLanguage=x\r\n"},
  };
  for (const Case& c : cases) {
    TIniFile ini = Open(c.before);
    ini.WriteString(c.section, c.key, c.value);
    EXPECT_EQ(mvtest::ReadAll(path), c.after) << c.name;
    // A second object reads the file afresh, so the value cannot come from the memory of the one
    // that wrote it.
    EXPECT_EQ(TIniFile(path).ReadString(c.section, c.key, {}), c.value) << c.name;
  }
}

TEST_F(IniFixture, BooleansAndBatchedWrites) {
  TIniFile ini = Open("[Main]\r\n");
  ini.BeginUpdate();
  ini.WriteBool("Main", "On", true);
  ini.WriteBool("Main", "Off", false);
  ini.WriteInteger("Main", "Left", -12);
  // Must be checked before EndUpdate, which writes the three values together in the order they
  // were set.
  EXPECT_EQ(mvtest::ReadAll(path), QByteArray("[Main]\r\n")) << "nothing written inside a batch";
  ini.EndUpdate();
  EXPECT_EQ(mvtest::ReadAll(path), QByteArray("[Main]\r\nOn=1\r\nOff=0\r\nLeft=-12\r\n"));
}

TEST_F(IniFixture, AFailedWriteThrowsAndKeepsTheValueInMemory) {
  // A folder where the file should be: no user rights let that become a file.
  const QString blocked = dir.filePath(QStringLiteral("blocked"));
  QDir().mkpath(blocked);
  TIniFile ini(blocked);
  EXPECT_THROW(ini.WriteString("Main", "A", "2"), std::runtime_error);
  EXPECT_TRUE(QFileInfo(blocked).isDir());
  // The value is still there after the throw, so a failed save does not lose the edit.
  EXPECT_EQ(ini.ReadString("Main", "A", {}), "2");
}

}  // namespace
