/*
 * Checks how a list of pictures is written as 8-bit PCX files that share one palette. BurnTarget
 * works out the file name for a row; BurnPalette matches each readable picture to the nearest
 * palette colours, writes it, and lists every row as written or skipped. The fixture supplies two
 * source pictures and a palette with one clear red and one clear blue, which makes the written
 * indices predictable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <vector>

#include "plugins/huewright/HuePalette.h"
#include "plugins/huewright/PaletteBurn.h"
#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"

namespace {

TEST(PaletteBurn, TargetNamesStayInTheChosenFolder) {
  struct TCase {
    QString row;
    int position;
    QString chosen;
    bool useName;
    QString expected;
  };
  // With useName the row gives the name, stripped of its folders and last suffix, so "../x.pcx"
  // still lands in /D and v1.2.bmp becomes v1.2.pcx. Without it the name is the chosen one plus
  // the row's position: /D/x.pcx and 1 give /D/x1.pcx.
  const std::vector<TCase> cases = {
      {"/src/a.pcx", 0, "/D/x.pcx", true, "/D/a.pcx"},
      {"/src/b.bmp", 1, "/D/x.pcx", true, "/D/b.pcx"},
      {"/src/a.pcx", 0, "/D/x.pcx", false, "/D/x0.pcx"},
      {"/src/b.bmp", 1, "/D/x.pcx", false, "/D/x1.pcx"},
      {"/src/v1.2.bmp", 0, "/D/x.pcx", true, "/D/v1.2.pcx"},
      {"../x.pcx", 3, "/D/out.pcx", true, "/D/x.pcx"},
      {"/src/../../etc/y.bmp", 3, "/D/sub/out.pcx", true, "/D/sub/y.pcx"},
      {"/src/a.pcx", 12, "/D/x", false, "/D/x12.pcx"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(BurnTarget(c.row, c.position, c.chosen, c.useName), c.expected)
        << c.row.toStdString() << " " << c.useName;
}

// Two pictures in a source folder, one PCX and one bitmap, with colours near the palette's.
class PaletteBurnFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Source.isValid());
    ASSERT_TRUE(Target.isValid());
    // Slot 10 is red, slot 20 blue; everything else black or grey-ish.
    for (int k = 0; k < kHueSlots; ++k) Palette.Colors[k] = qRgb(k / 4, k / 4, k / 4);
    // The greys k / 4 run from 0 to 63 and repeat over groups of slots, so a grey has no unique
    // index. The tests look up these two slots instead. The pixels below are slightly off, such as
    // (250, 5, 0), so that nearest matching and not equality has to find them.
    Palette.Colors[10] = qRgb(255, 0, 0);
    Palette.Colors[20] = qRgb(0, 0, 255);

    QImage pcx(3, 2, QImage::Format_RGB888);
    pcx.fill(qRgb(250, 5, 0));
    pcx.setPixel(0, 0, qRgb(0, 10, 240));
    PcxFile = Source.filePath(QStringLiteral("a.pcx"));
    mvtest::WriteAll(PcxFile, EncodePCX(pcx));

    QImage bmp(2, 2, QImage::Format_RGB32);
    bmp.fill(qRgb(0, 0, 250));
    BmpFile = Source.filePath(QStringLiteral("b.bmp"));
    ASSERT_TRUE(bmp.save(BmpFile, "BMP"));
  }

  // Index of slot k in the written 8-bit picture.
  static int IndexOf(int slot) { return 255 - slot; }

  QTemporaryDir Source, Target;
  THuePalette Palette;
  QString PcxFile, BmpFile;
};

TEST_F(PaletteBurnFiles, WritesEightBitPcxWithThePaletteUnderEitherNaming) {
  for (bool useName : {true, false}) {
    SCOPED_TRACE(useName);
    // A folder of its own for each naming keeps the file count below at exactly two.
    QTemporaryDir out;
    const QString chosen = QDir(out.path()).filePath(QStringLiteral("x.pcx"));
    const TBurnResult result = BurnPalette({PcxFile, BmpFile}, chosen, useName, Palette);
    const QStringList names =
        useName ? QStringList{"a.pcx", "b.pcx"} : QStringList{"x0.pcx", "x1.pcx"};
    ASSERT_EQ(result.written.size(), 2);
    EXPECT_TRUE(result.skipped.isEmpty());
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(result.written[i], QDir(out.path()).filePath(names[i]));
      EXPECT_TRUE(QFileInfo::exists(result.written[i]));
    }
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 2);

    const QImage a = DecodePCX(mvtest::ReadAll(result.written[0]));
    ASSERT_EQ(a.format(), QImage::Format_Indexed8);
    EXPECT_EQ(a.colorTable(), Palette.ColorTable());
    EXPECT_EQ(a.size(), QSize(3, 2));
    // The corner pixel is near blue, slot 20, so index 235; the rest is near red, slot 10, so
    // index 245.
    EXPECT_EQ(a.pixelIndex(0, 0), IndexOf(20));
    EXPECT_EQ(a.pixelIndex(2, 1), IndexOf(10));

    const QImage b = DecodePCX(mvtest::ReadAll(result.written[1]));
    ASSERT_EQ(b.format(), QImage::Format_Indexed8);
    EXPECT_EQ(b.colorTable(), Palette.ColorTable());
    EXPECT_EQ(b.pixelIndex(1, 1), IndexOf(20));
  }
}

TEST_F(PaletteBurnFiles, DamagedRowsAreSkippedAndTheRestWritten) {
  const QString brokenPcx = Source.filePath(QStringLiteral("broken.pcx"));
  mvtest::WriteAll(brokenPcx, QByteArray("\x0a\x05\x01\x08 not a picture"));
  const QString brokenBmp = Source.filePath(QStringLiteral("broken.bmp"));
  mvtest::WriteAll(brokenBmp, QByteArray("BM nothing"));
  const QString other = Source.filePath(QStringLiteral("c.gif"));
  mvtest::WriteAll(other, QByteArray("GIF89a"));
  const QString missing = Source.filePath(QStringLiteral("gone.pcx"));

  const QString chosen = Target.filePath(QStringLiteral("x.pcx"));
  const TBurnResult result =
      BurnPalette({PcxFile, brokenPcx, brokenBmp, other, missing, BmpFile}, chosen, false, Palette);
  // The number is the row's position in the list, not a count of written files: PcxFile is row 0
  // and BmpFile row 5, with four skipped rows between them.
  EXPECT_EQ(result.written, (QStringList{Target.filePath(QStringLiteral("x0.pcx")),
                                         Target.filePath(QStringLiteral("x5.pcx"))}));
  ASSERT_EQ(result.skipped.size(), 4);
  EXPECT_EQ(result.skipped[0].first, brokenPcx);
  EXPECT_EQ(result.skipped[3].first, missing);
  for (const auto& skipped : result.skipped) EXPECT_FALSE(skipped.second.isEmpty());
  // Two files in the folder also means that the skipped rows left nothing half-written behind.
  EXPECT_EQ(QDir(Target.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(PaletteBurnFiles, ReplacesAnExistingFile) {
  const QString chosen = Target.filePath(QStringLiteral("x.pcx"));
  // With useName the target is this same a.pcx, so decoding it to 3 x 2 afterwards shows that the
  // old bytes were replaced.
  mvtest::WriteAll(Target.filePath(QStringLiteral("a.pcx")), QByteArray("old"));
  const TBurnResult result = BurnPalette({PcxFile}, chosen, true, Palette);
  ASSERT_EQ(result.written.size(), 1);
  EXPECT_EQ(DecodePCX(mvtest::ReadAll(result.written[0])).size(), QSize(3, 2));
}

}  // namespace
