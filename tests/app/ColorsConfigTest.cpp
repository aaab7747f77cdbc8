/*
 * Checks the conversions between colour text, TColor and QColor, and the reading and writing of
 * the configuration file. The two meet in the [Colors] section, where colours are stored as text.
 * ReadConfig starts from defaults and takes over the values it accepts; WriteOptions and
 * WriteOnClose save different groups of keys, so a full round trip needs both. The Config tests
 * work in a temporary folder of their own and share no state.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/Colors.h"
#include "app/Config.h"
#include "app/IniFile.h"
#include "support/TestSupport.h"

namespace {

TEST(Colors, NamedColoursReadAndWriteBothWays) {
  struct Named {
    const char* name;
    int r, g, b;
  };
  const Named table[] = {
      {"clBlack", 0, 0, 0},       {"clMaroon", 128, 0, 0},         {"clGreen", 0, 128, 0},
      {"clOlive", 128, 128, 0},   {"clNavy", 0, 0, 128},           {"clPurple", 128, 0, 128},
      {"clTeal", 0, 128, 128},    {"clGray", 128, 128, 128},       {"clSilver", 192, 192, 192},
      {"clRed", 255, 0, 0},       {"clLime", 0, 255, 0},           {"clYellow", 255, 255, 0},
      {"clBlue", 0, 0, 255},      {"clFuchsia", 255, 0, 255},      {"clAqua", 0, 255, 255},
      {"clWhite", 255, 255, 255}, {"clMoneyGreen", 192, 220, 192}, {"clSkyBlue", 166, 202, 240},
      {"clCream", 255, 251, 240}, {"clMedGray", 160, 160, 164}};
  for (const Named& n : table) {
    // Starting from 0 would hide a call that returns true without storing anything, since 0 is
    // also clBlack.
    TColor c = -1;
    ASSERT_TRUE(StringToColor(QString::fromLatin1(n.name), &c)) << n.name;
    EXPECT_EQ(ToQColor(c), QColor(n.r, n.g, n.b)) << n.name;
    EXPECT_EQ(ColorToString(RGBToColor(n.r, n.g, n.b)), QString::fromLatin1(n.name));
  }
}

TEST(Colors, UnnamedValuesUseDollarBlueGreenRed) {
  // Red sits in the lowest byte and blue in the third: 255, 128, 1 gives FF, 80 and 01, which
  // reads $000180FF from the high end.
  const TColor orange = RGBToColor(255, 128, 1);
  EXPECT_EQ(ColorToString(orange), "$000180FF");
  TColor back = 0;
  ASSERT_TRUE(StringToColor("$000180FF", &back));
  EXPECT_EQ(back, orange);
  EXPECT_EQ(ToQColor(back), QColor(255, 128, 1));
}

TEST(Colors, OtherAcceptedFormsAndRejects) {
  struct Case {
    const char* text;
    bool ok;
    TColor value;
  };
  // Text may be a name, decimal, or hex after $ or 0x. 16711680 is 0x00FF0000, which is pure blue
  // because blue is the third byte. The clBtnFace and clWindow values have 0xFF as their high byte
  // and hold no RGB triple.
  const Case cases[] = {
      {"clred", true, RGBToColor(255, 0, 0)},  // names in any case
      {"  clNone ", true, clNone},
      {"16711680", true, RGBToColor(0, 0, 255)},  // decimal 0x00FF0000
      {"0x0000FF00", true, RGBToColor(0, 255, 0)},
      {"clBtnFace", true, static_cast<TColor>(0xFF00000F)},
      {"clWindow", true, static_cast<TColor>(0xFF000005)},
      {"bright pink", false, 0},
      {"$GG", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    // The output is compared only on success; what a rejected text leaves in it is not checked.
    TColor value = 12345;
    EXPECT_EQ(StringToColor(QString::fromLatin1(c.text), &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_EQ(ColorToString(static_cast<TColor>(0xFF00000F)), "clBtnFace");
  EXPECT_FALSE(ToQColor(clNone).isValid()) << "clNone falls back to the control's own colour";
  // A system colour gets its RGB from the palette passed in. The clWindow value takes the Base
  // role, the background of text fields, so the test sets that role to a colour it can recognise.
  QPalette p;
  p.setColor(QPalette::Base, QColor(1, 2, 3));
  EXPECT_EQ(ToQColor(static_cast<TColor>(0xFF000005), p), QColor(1, 2, 3));
}

TEST(Config, FreshInstallationGivesEveryDefault) {
  QTemporaryDir dir;
  // The file is never created, so each value below comes from the defaults alone.
  const TConfig c = ReadConfig(TIniFile(dir.filePath("Config.mvc")));
  EXPECT_TRUE(c.Language.isEmpty());
  EXPECT_EQ(c.RunParameters, "%1 %1");
  EXPECT_EQ(c.FakeEff, 0);
  EXPECT_FALSE(c.Convert24);
  EXPECT_FALSE(c.AddEnd);
  EXPECT_TRUE(c.Backup);
  EXPECT_EQ(c.CruzSFF, 1);
  EXPECT_TRUE(c.Ruler && c.Mini && c.DefaultPanel && c.PalPanel && c.WindowState);
  EXPECT_EQ(c.Left, 0);
  EXPECT_EQ(c.Top, 0);
  EXPECT_EQ(c.Width, 800);
  EXPECT_EQ(c.Height, 550);
  for (TColor color : c.EditorColors) EXPECT_EQ(color, clNone);
  EXPECT_EQ(c.Background, clGray);
}

TEST(Config, ValuesOutOfRangeAndUnreadableColoursKeepTheirDefaults) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Config.mvc");
  // FakeEff=9 and CruzSFF=0 are out of range and fall back to 0 and 1, while Width=1024 is taken.
  // $00102030 is blue 0x10, green 0x20, red 0x30, so RGBToColor gets the bytes in the opposite
  // order.
  mvtest::WriteAll(path,
                   "[Main]\r\nFakeEff=9\r\nCruzSFF=0\r\nWidth=1024\r\n[Colors]\r\n"
                   "clComment=clRed\r\nclKeys=not a colour\r\nBackground=$00102030\r\n");
  // Collects the keys of colours that could not be read. The numbers out of range are replaced
  // without an entry here.
  QStringList bad;
  const TConfig c = ReadConfig(TIniFile(path), &bad);
  EXPECT_EQ(c.FakeEff, 0);
  EXPECT_EQ(c.CruzSFF, 1);
  EXPECT_EQ(c.Width, 1024);
  EXPECT_EQ(c.EditorColors[ecComment], RGBToColor(255, 0, 0));
  EXPECT_EQ(c.EditorColors[ecKeys], clNone);
  EXPECT_EQ(c.Background, RGBToColor(0x30, 0x20, 0x10));
  EXPECT_EQ(bad, QStringList{"clKeys"});
}

TEST(Config, OptionsAndCloseWriteTheirOwnKeysAndRoundTrip) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Config.mvc");
  TIniFile ini(path);
  TConfig c;
  c.MugenExe = "/games/mugen/mugen.exe";
  c.FakeEff = 2;
  c.AddEnd = true;
  c.ExtApp2 = "/usr/bin/gimp";
  c.RunParameters = "-p1 %1 -p2 kfm";
  // RunParameters is set as well, but it is not among the [Main] keys found after this call.
  WriteOptions(ini, c);
  {
    // A second TIniFile on the same path shows what has reached the disk, not what ini holds in
    // memory.
    const TIniFile written(path);
    EXPECT_EQ(written.ReadSection("Main"),
              (QStringList{"MugenExe", "MugenExeDOS", "FakeEff", "Convert24", "AddEnd", "ExtApp1",
                           "ExtApp2"}));
    EXPECT_FALSE(written.SectionExists("Colors"));
  }
  // These fields change after the options were written, so their new values can reach the file
  // only through WriteOnClose.
  c.WindowState = false;
  c.Left = 10;
  c.Height = 600;
  c.CruzSFF = 3;
  c.EditorColors[ecString] = RGBToColor(1, 2, 3);
  c.Background = clNone;
  c.Mini = false;
  c.Backup = false;
  WriteOnClose(ini, c);
  // FakeEff, AddEnd and the program paths must survive the second write, which goes to the same
  // file.
  const TConfig back = ReadConfig(TIniFile(path));
  EXPECT_EQ(back.MugenExe, c.MugenExe);
  EXPECT_EQ(back.FakeEff, 2);
  EXPECT_TRUE(back.AddEnd);
  EXPECT_EQ(back.ExtApp2, c.ExtApp2);
  EXPECT_EQ(back.RunParameters, c.RunParameters);
  EXPECT_FALSE(back.WindowState);
  EXPECT_EQ(back.Left, 10);
  EXPECT_EQ(back.Height, 600);
  EXPECT_EQ(back.CruzSFF, 3);
  EXPECT_EQ(back.EditorColors[ecString], RGBToColor(1, 2, 3));
  EXPECT_EQ(back.Background, clNone);
  EXPECT_FALSE(back.Mini);
  EXPECT_FALSE(back.Backup);
  // The stored text matters too: the colour 1, 2, 3 is written with blue first as $00030201, and a
  // true flag as 1.
  EXPECT_EQ(TIniFile(path).ReadString("Colors", "clString", {}), "$00030201");
  EXPECT_EQ(TIniFile(path).ReadString("Main", "Ruler", {}), "1");
}

}  // namespace
