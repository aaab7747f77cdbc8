// Tintforge's model: collecting the pictures' colours and building the ACT.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TintforgeFixtures.h"
#include "palettes/Quantizer.h"
#include "plugins/tintforge/PaletteBuilder.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

namespace {

using tintforge::DistinctColors;
using tintforge::ExpectedAct;
using tintforge::kMagenta;
using tintforge::kTeal;
using tintforge::PaletteOf;
using tintforge::WritePcx;

// One picture: its transparent colour and the colours of entries 1-255.
struct TPicture {
  // Ends up as entry 0 of the written palette, through PaletteOf.
  QRgb transparent;
  // Must not be empty, because PaletteOf indexes it modulo its size. Fewer than 255 colours are
  // repeated to fill entries 1-255, so forty colours fill a palette and still count as forty.
  QList<QRgb> colors;
};

// One run of a fresh builder over several files. The pictures are added in list order, which
// matters for `transparent`: the last one added decides it.
struct TCollectCase {
  const char* what;
  QList<TPicture> pictures;
  QList<QRgb> distinct;  // what the builder should hold, in any order
  QRgb transparent;      // entry 0 of the last picture
};

// The two shorter lists overlap on purpose: kFirstTen is colours 0-9 and kFiveToFifteen is colours
// 5-14. They share five, so together they make the fifteen of DistinctColors(0, 15).
const QList<QRgb> kForty = DistinctColors(0, 40);
const QList<QRgb> kFirstTen = DistinctColors(0, 10);
const QList<QRgb> kFiveToFifteen = DistinctColors(5, 10);

// Built from the lists above during static initialisation, so it has to stay below them in this
// file. In the last case colour 0 appears only as entry 0, which leaves 39 colours to be
// collected.
const QList<TCollectCase> kCollectCases = {
    {"forty colours", {{kMagenta, kForty}}, kForty, kMagenta},
    {"two pictures with the same palette",
     {{kMagenta, kForty}, {kMagenta, kForty}},
     kForty,
     kMagenta},
    {"a colour in several pictures counts once",
     {{kMagenta, kFirstTen}, {kTeal, kFiveToFifteen}},
     DistinctColors(0, 15),
     kTeal},
    {"entry 0 is not one of the colours", {{kForty[0], kForty.mid(1)}}, kForty.mid(1), kForty[0]},
};

// Goes through real PCX files and AddFile, where most of the other tests hand AddPalette the raw
// bytes.
TEST(PaletteBuilder, CollectsEachColourOnceAndPutsThemInOctreeOrder) {
  for (const TCollectCase& c : kCollectCases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    TPaletteBuilder builder;
    for (qsizetype i = 0; i < c.pictures.size(); ++i) {
      const QString path = dir.filePath(QStringLiteral("p%1.pcx").arg(i));
      WritePcx(path, PaletteOf(c.pictures[i].transparent, c.pictures[i].colors));
      ASSERT_TRUE(builder.AddFile(path));
    }
    EXPECT_EQ(builder.ColorCount(), c.distinct.size());
    // Compared as sets because the table promises no order. A set would hide a duplicate, so the
    // count check before it is needed as well.
    EXPECT_EQ(QSet<QRgb>(builder.Colors().begin(), builder.Colors().end()),
              QSet<QRgb>(c.distinct.begin(), c.distinct.end()));
    EXPECT_EQ(builder.TransparentColor(), c.transparent);
    EXPECT_TRUE(builder.Proceeds(TPaletteBuilder::OnlyWhenTheyFit));
    // Few enough colours are never folded: both options give the same file.
    EXPECT_EQ(builder.Act(), ExpectedAct(c.distinct, c.transparent));
  }
}

// The first palette brings colours 5-14 and the second 0-9. Of those, 5-9 are already held, so
// only 0-4 are appended: ten colours, then five, with the later and lower-numbered ones last.
TEST(PaletteBuilder, ColoursKeepTheOrderTheyWereFirstMet) {
  TPaletteBuilder builder;
  ASSERT_TRUE(builder.AddPalette(tintforge::Bytes(PaletteOf(kMagenta, kFiveToFifteen))));
  ASSERT_TRUE(builder.AddPalette(tintforge::Bytes(PaletteOf(kTeal, kFirstTen))));
  EXPECT_EQ(builder.Colors(), kFiveToFifteen + kFirstTen.mid(0, 5));
}

// No colours never proceeds, whichever option is given. OnlyWhenTheyFit changes its answer between
// 256 and 257, while OptimiseWhenMore also accepts 300.
TEST(PaletteBuilder, TheOptionDecidesWhetherManyColoursAreBuilt) {
  struct {
    int colors;
    TPaletteBuilder::TOption option;
    bool proceeds;
  } const cases[] = {
      {0, TPaletteBuilder::OnlyWhenTheyFit, false},
      {0, TPaletteBuilder::OptimiseWhenMore, false},
      {256, TPaletteBuilder::OnlyWhenTheyFit, true},
      {257, TPaletteBuilder::OnlyWhenTheyFit, false},
      {300, TPaletteBuilder::OnlyWhenTheyFit, false},
      {300, TPaletteBuilder::OptimiseWhenMore, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colors << " colours, option " << c.option);
    TPaletteBuilder builder;
    const QList<QRgb> colors = DistinctColors(0, c.colors);
    // A palette carries at most 255 colours beside entry 0, so larger sets are fed in slices: 300
    // becomes 255 and then 45. With 0 colours the body does not run, which also keeps PaletteOf
    // from being given an empty list.
    for (int first = 0; first < c.colors; first += 255)
      ASSERT_TRUE(
          builder.AddPalette(tintforge::Bytes(PaletteOf(kMagenta, colors.mid(first, 255)))));
    EXPECT_EQ(builder.ColorCount(), c.colors);
    EXPECT_EQ(builder.Proceeds(c.option), c.proceeds);
  }
}

TEST(PaletteBuilder, MoreColoursThanEntriesAreFoldedAsOneRowOfPixels) {
  // 300 colours from two pictures: the first gives 255, the second 45 new ones among 30 it
  // shares with the first.
  const QList<QRgb> all = DistinctColors(0, 300);
  TPaletteBuilder builder;
  ASSERT_TRUE(builder.AddPalette(tintforge::Bytes(PaletteOf(kMagenta, all.mid(0, 255)))));
  ASSERT_TRUE(builder.AddPalette(tintforge::Bytes(PaletteOf(kTeal, all.mid(225, 75)))));
  ASSERT_EQ(builder.ColorCount(), 300);
  // The row below is filled from `all`, so the comparison holds only if the builder met the
  // colours in exactly this order.
  ASSERT_EQ(builder.Colors(), all);

  // The quantiser's palette of the colours as a picture one pixel high, in the order met,
  // at most 255 of them.
  QImage row(300, 1, QImage::Format_RGB888);
  for (int x = 0; x < 300; ++x) row.setPixel(x, 0, all[x]);
  const QByteArray palette = QuantizePalette(row, 255, 8);
  const QByteArray act = builder.Act();
  ASSERT_EQ(act.size(), 768);
  // The ACT runs opposite to the quantiser's palette: entry 0 is index 255 and entry 254 is index
  // 1. Index 0 is not compared, since entry 255 holds the transparent colour instead.
  for (int j = 0; j < 255; ++j)
    ASSERT_EQ(act.mid(j * 3, 3), palette.mid((255 - j) * 3, 3)) << "entry " << j;
  // The explicit length 3 is needed because the first byte is zero and would otherwise end the
  // string.
  EXPECT_EQ(act.right(3), QByteArray("\x00\x80\x80", 3)) << "the last picture's entry 0";
}

// The palette is taken from the last 768 bytes and nothing in front of it is examined, so 767
// bytes fail while 100 stray bytes before a whole palette do no harm.
TEST(PaletteBuilder, FilesThatHoldNoWholePaletteAddNothing) {
  QTemporaryDir dir;
  const QByteArray palette = tintforge::Bytes(PaletteOf(kMagenta, kForty));
  struct {
    const char* what;
    QByteArray bytes;  // null: no file at all
    bool adds;
  } const cases[] = {
      {"a missing file", QByteArray(), false},
      {"an empty file", QByteArray(""), false},
      {"one byte short of a palette", palette.mid(1), false},
      {"a palette and nothing else", palette, true},
      {"a palette after other bytes, whatever they are", QByteArray(100, 'x') + palette, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = dir.filePath(QString::fromLatin1(c.what));
    // A null array and an empty one differ here: QByteArray() leaves the file missing, while
    // QByteArray("") creates one of zero bytes.
    if (!c.bytes.isNull()) mvtest::WriteAll(path, c.bytes);
    TPaletteBuilder builder;
    EXPECT_EQ(builder.AddFile(path), c.adds);
    EXPECT_EQ(builder.ColorCount(), c.adds ? 40 : 0);
    // A refused file leaves the builder's transparent colour at its starting black.
    EXPECT_EQ(builder.TransparentColor(), c.adds ? kMagenta : qRgb(0, 0, 0));
  }
}

TEST(PaletteBuilder, ClearStartsAfresh) {
  TPaletteBuilder builder;
  ASSERT_TRUE(builder.AddPalette(tintforge::Bytes(PaletteOf(kMagenta, kForty))));
  builder.Clear();
  EXPECT_EQ(builder.ColorCount(), 0);
  EXPECT_FALSE(builder.Proceeds(TPaletteBuilder::OptimiseWhenMore));
  // Three of the earlier forty colours with another transparent colour: if Clear left anything
  // behind, the ACT would hold the other 37 as well.
  ASSERT_TRUE(builder.AddPalette(tintforge::Bytes(PaletteOf(kTeal, kForty.mid(0, 3)))));
  EXPECT_EQ(builder.Act(), ExpectedAct(kForty.mid(0, 3), kTeal));
}

TEST(PaletteBuilder, WritesTheActWhole) {
  QTemporaryDir dir;
  TPaletteBuilder builder;
  ASSERT_TRUE(builder.AddPalette(tintforge::Bytes(PaletteOf(kMagenta, kForty))));
  const QString path = dir.filePath("out.act");
  // WriteAct answers an empty string on success and the error's text on failure. It does not
  // create a missing folder.
  EXPECT_EQ(builder.WriteAct(path), QString());
  EXPECT_EQ(mvtest::ReadAll(path), ExpectedAct(kForty, kMagenta));

  const QString nowhere = dir.filePath("missing/out.act");
  EXPECT_FALSE(builder.WriteAct(nowhere).isEmpty());
  EXPECT_FALSE(QFile::exists(nowhere));
}

// Refused from the first byte or part way through (a file-size limit stands in for a full disk).
TEST(PaletteBuilder, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.act");
  TPaletteBuilder builder;
  ASSERT_TRUE(builder.AddPalette(tintforge::Bytes(PaletteOf(kMagenta, kForty))));
  // The ACT is 768 bytes, so a limit of 0 refuses it at once and one of 300 breaks it off part
  // way.
  for (const qint64 limit : {0, 300}) {
    SCOPED_TRACE(limit);
    mvtest::WriteAll(path, "old palette");
    QString error;
    {
      // Held in a scope of its own so that it is gone before the file is read back and before the
      // next round writes "old palette" again, which a limit of 0 would refuse.
      const mvtest::TFileSizeLimit held(limit);
      ASSERT_TRUE(held.Held());
      error = builder.WriteAct(path);
    }
    // The message has to carry the system's reason, which must therefore be picked up from the
    // write that failed.
    EXPECT_TRUE(error.contains(mvtest::kFileTooLarge)) << error.toStdString();
    EXPECT_FALSE(error.contains("Unknown error")) << error.toStdString();
    EXPECT_EQ(mvtest::ReadAll(path), QByteArray("old palette"));
  }
}

}  // namespace
