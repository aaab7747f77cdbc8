/*
 * Checks reading version 2 sprite archives and converting them to version 1. Hand-made cases
 * describe sprites and palettes, BuildSffV2 turns them into archive bytes, TSFFv2 loads those, and
 * the tests compare the decoded indices and colours with values worked out by hand. Conversion
 * tests go on through ConvertToV1, save and load the result, and let ExpectSameAsV2 compare both
 * archives sprite by sprite. The corpus tests repeat this on real files and skip themselves when
 * kfm.sff is absent. No test depends on another, as each builds or loads its own archives.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <cstring>
#include <map>

#include "sprites/Sff.h"
#include "sprites/SffV2.h"
#include "sprites/gfx_pcx.h"
#include "support/SffV2Builder.h"
#include "support/TestSupport.h"

namespace {

using mvtest::BuildSffV2;
using mvtest::TV2Palette;
using mvtest::TV2Sprite;
using mvtest::WithSize;

// Takes ints so that values such as 0x80 or 255 can stand in braces without a narrowing error; the
// cast keeps the low byte. Zero bytes are kept too, where a plain string literal would end at the
// first one.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

std::vector<int> Repeat(int value, int times) {
  // The parentheses matter: Repeat(5, 8) is eight fives, while braces would make the two-element
  // list {8, 5}.
  return std::vector<int>(times, value);
}

// Joins the parts in the order given, so an expected pixel list can be written one packet at a
// time.
std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A palette whose colour c is (c, 255 - c, c / 2) for the first `count` colours.
QByteArray Ramp(int count) {
  // Three bytes per colour, so Ramp(40) is 120 bytes. Red equals the index, so a colour fetched
  // through a wrong index shows which one was used. Counts stay at 256 or below, since c is stored
  // in one byte.
  QByteArray rgb;
  for (int c = 0; c < count; ++c) rgb += Bytes({c, 255 - c, c / 2});
  return rgb;
}

// Reads one byte per pixel, so the image must be an 8-bit one; callers check the format or know it
// beforehand. The result runs row by row from the top.
std::vector<int> Indices(const QImage& image) {
  std::vector<int> out;
  // Each row is fetched through constScanLine because QImage pads rows to four bytes: a row of 5
  // pixels takes 8, and reading straight on would pick up the padding.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out.push_back(image.constScanLine(y)[x]);
  return out;
}

QByteArray Png(const QImage& image) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns one.
  EXPECT_TRUE(image.save(&buffer, "PNG"));
  return out;
}

QString V2Corpus(const char* file) {
  // MV_CORPUS_V2 has to be a string literal macro, since it is joined to the slash at compile
  // time.
  return QStringLiteral(MV_CORPUS_V2 "/") + file;
}

// ---------------------------------------------------------------- the indexed decoders

struct TDecodeCase {
  const char* name;
  quint8 format;
  int width, height;
  QByteArray data;  // as stored, size field included
  // The indices expected, width * height of them, top row first.
  std::vector<int> pixels;
};

// One small stream per format, chosen so that each kind of packet appears. The LZ5 picture is a
// single row whose width and size field both come from the length of its expected list, 293
// pixels, so adding a packet there changes the data and the list but no number.
std::vector<TDecodeCase> DecodeCases() {
  // Flag byte 0xF0, read from its lowest bit, gives four runs and then four copies. 0x41 is two of
  // colour 1, 0x05 0x00 is 0 + 8 fives, and 0x02 11 copies 3 pixels from 12 back. The top two bits
  // of the four short copies, 00 01 00 10, join to 18, so the fourth goes 19 back with no offset
  // byte. Flag byte 0x05 then alternates: a copy of 1 + 3 from 22 back, 255 + 8 nines, a copy of 3
  // from 0x11F + 1 = 288 back, and one 30.
  const std::vector<int> lz5 = Concat({{1, 1, 2, 3},
                                       Repeat(5, 8),
                                       {1, 1, 2},       // short copy, offset from its own byte
                                       {2, 3},          // short copy reaching back further
                                       {3, 3},          // overlapping copy of the last pixel
                                       {1, 1, 2},       // fourth short copy: offset from lent bits
                                       {1, 1, 2, 3},    // long copy, short offset
                                       Repeat(9, 263),  // long run
                                       {1, 2, 3},       // long copy, offset above 255
                                       {30}});
  // In RLE8, 0x43 has top bits 01, so it repeats the next byte 3 times; 7 stands for itself, 0x42
  // 0x80 gives two of 0x80, and 0xC1, with top bits 11, is a plain pixel. In RLE5, 2 means a run
  // of 2 + 1, and 0x82 means that a colour byte follows and then 2 short runs: (1 << 5) | 3 is two
  // of colour 3, and 31 is one of colour 31. The closing 3, 0 names no colour, so it gives four
  // pixels of colour 0.
  return {
      {"raw", kSffV2Raw, 3, 2, Bytes({0, 1, 2, 200, 255, 7}), {0, 1, 2, 200, 255, 7}},
      {"rle8",
       kSffV2Rle8,
       4,
       2,
       WithSize(8, Bytes({0x43, 5, 7, 0x42, 0x80, 0xC1, 2})),
       {5, 5, 5, 7, 0x80, 0x80, 0xC1, 2}},
      {"rle5",
       kSffV2Rle5,
       5,
       2,
       WithSize(10, Bytes({2, 0x82, 9, (1 << 5) | 3, 31, 3, 0})),
       {9, 9, 9, 3, 3, 31, 0, 0, 0, 0}},
      {"lz5", kSffV2Lz5, static_cast<int>(lz5.size()), 1,
       WithSize(static_cast<quint32>(lz5.size()),
                Bytes({0xF0, 0x41, 0x22, 0x23, 0x05, 0x00, 0x02, 11,   0x41, 12,   0x01, 0,
                       0x82, 0x05, 0x00, 21,   1,    0x09, 0xFF, 0x40, 0x1F, 0x00, 0x3E})),
       lz5},
  };
}

TEST(SffV2, EachIndexedFormatDecodesToItsPixelsWithItsPalette) {
  for (const TDecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.name);
    TV2Sprite s;
    s.group = 3;
    s.image = 4;
    s.width = static_cast<quint16>(c.width);
    s.height = static_cast<quint16>(c.height);
    s.format = c.format;
    s.data = c.data;
    // Counted from zero, so this is the 256-colour palette. The 16-colour one before it has no
    // colour 100 or 255, so using it by mistake fails the table checks below.
    s.palette = 1;
    // The same picture must come out for both values of the flag.
    for (bool translated : {false, true}) {
      s.translated = translated;
      TSFFv2 sff;
      ASSERT_TRUE(sff.LoadFromBytes(BuildSffV2({s}, {{1, 1, Ramp(16)}, {1, 2, Ramp(256)}})));
      const QImage picture = sff.Picture(0);
      // Checked before Indices, which relies on one byte per pixel. The ASSERT on the size
      // likewise comes before the contents are compared.
      ASSERT_EQ(picture.format(), QImage::Format_Indexed8);
      ASSERT_EQ(picture.size(), QSize(c.width, c.height));
      EXPECT_EQ(Indices(picture), c.pixels);
      const QVector<QRgb> table = picture.colorTable();
      ASSERT_EQ(table.size(), 256);
      EXPECT_EQ(qAlpha(table[0]), 0) << "colour 0 is the transparent one";
      for (int k : {1, 100, 255}) EXPECT_EQ(table[k], qRgb(k, 255 - k, k / 2));
    }
  }
}

// Version 2.01 pictures: an 8-bit PNG keeps its indices and takes the archive's palette;
// 24- and 32-bit ones keep their colours (and alpha).
TEST(SffV2, PngPicturesOfEachDepth) {
  // The width of 5 is not a multiple of four, so a decoder that ignores row padding gets the
  // second row wrong.
  QImage indexed(5, 3, QImage::Format_Indexed8);
  QVector<QRgb> ownTable;
  for (int c = 0; c < 256; ++c) ownTable.append(qRgb(7, 7, 7));  // not what is shown
  indexed.setColorTable(ownTable);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) indexed.scanLine(y)[x] = static_cast<uchar>(40 * y + 3 * x);
  QImage rgb(4, 2, QImage::Format_RGB888);
  QImage argb(4, 2, QImage::Format_ARGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      rgb.setPixel(x, y, qRgb(10 * x, 100 + y, 200 - x));
      // Column 0 is fully transparent yet still has colour values, and the comparison below covers
      // them, so a path through premultiplied alpha, which drops such colours, would fail.
      argb.setPixel(x, y, qRgba(30 * x, 20 * y, 5, x == 0 ? 0 : 255));
    }
  // The size fields are the unpacked byte counts: 5 * 3 * 1, 4 * 2 * 3 and 4 * 2 * 4.
  const std::vector<TV2Sprite> sprites = {
      {1, 0, 5, 3, 0, 0, 0, kSffV2Png8, 8, WithSize(15, Png(indexed)), 0},
      {1, 1, 4, 2, 0, 0, 0, kSffV2Png24, 24, WithSize(24, Png(rgb)), 0},
      {1, 2, 4, 2, 0, 0, 0, kSffV2Png32, 32, WithSize(32, Png(argb)), 0},
  };
  TSFFv2 sff;
  ASSERT_TRUE(sff.LoadFromBytes(BuildSffV2(sprites, {{1, 1, Ramp(256)}})));
  const QImage p8 = sff.Picture(0);
  ASSERT_EQ(p8.format(), QImage::Format_Indexed8);
  EXPECT_EQ(Indices(p8), Indices(indexed));
  // Index 43 is the pixel at (1, 1), 40 * 1 + 3 * 1. The archive's ramp gives (43, 255 - 43, 43 /
  // 2), while the PNG's own table would give (7, 7, 7).
  EXPECT_EQ(p8.colorTable()[43], qRgb(43, 212, 21));
  const QImage p24 = sff.Picture(1), p32 = sff.Picture(2);
  ASSERT_EQ(p24.format(), QImage::Format_ARGB32);
  ASSERT_EQ(p32.format(), QImage::Format_ARGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(p24.pixel(x, y), rgb.pixel(x, y));
      EXPECT_EQ(p32.pixel(x, y), argb.pixel(x, y));
    }
}

TEST(SffV2, LinkedSpritesAndPalettesShowWhatTheyLinkTo) {
  const QByteArray other = Bytes({1, 2, 3, 4, 5, 6});
  // Sprites 1 and 2 hold no data of their own: 2 links to 1, which links to 0. Sprite 3 has pixels
  // but uses the second palette, itself a link to the first.
  const std::vector<TV2Sprite> sprites = {
      {0, 0, 2, 1, 0, 0, 0, kSffV2Raw, 8, Bytes({1, 0}), 0},
      {0, 1, 2, 1, 5, 6, 0, kSffV2Raw, 8, {}, 0},
      {0, 2, 2, 1, 0, 0, 1, kSffV2Raw, 8, {}, 0},  // a link to a link
      {0, 3, 2, 1, 0, 0, 0, kSffV2Raw, 8, Bytes({0, 1}), 1},
  };
  TSFFv2 sff;
  ASSERT_TRUE(sff.LoadFromBytes(BuildSffV2(sprites, {{1, 1, other}, {1, 2, {}, 0}})));
  // The chain is followed to its end: stopping at sprite 1 would give an index without pixels.
  EXPECT_EQ(sff.ResolveLink(2), 0);
  EXPECT_EQ(Indices(sff.Picture(2)), (std::vector<int>{1, 0}));
  EXPECT_EQ(sff.Palette(3), sff.Palette(0)) << "a linked palette has its link's colours";
  EXPECT_EQ(sff.Palette(3).left(6), other);
  // The axis stays the linked sprite's own; only pixels come from the link's target.
  EXPECT_EQ(sff.Sprites[1].XAxis, 5);
}

// Damaged archives stop with a message naming the sprite; nothing is allocated from a size
// the data cannot back.
TEST(SffV2, BadInputNamesTheSprite) {
  struct Case {
    const char* name;
    TV2Sprite bad;
    // A fragment of the expected message, so that a case cannot pass by failing for some other
    // reason.
    const char* says;
  };
  const QByteArray rle8 = WithSize(8, Bytes({0x43, 5, 7, 0x42, 0x80, 0xC1, 2}));
  // Each case breaks one thing. The cut RLE8 stream ends on 0x42, a run without its colour; the
  // cut RLE5 packet promises 2 more bytes; the cut LZ5 stream yields 2 of 20 pixels. 60000 * 60000
  // is 3.6 billion pixels from 7 coded bytes, more than a signed 32-bit int can hold. In the copy
  // case 2 pixels are written and the copy then reaches 6 back.
  const Case cases[] = {
      {"truncated rle8", {7, 9, 4, 2, 0, 0, 0, kSffV2Rle8, 8, rle8.left(8), 0}, "ends"},
      {"truncated rle5",
       {7, 9, 5, 2, 0, 0, 0, kSffV2Rle5, 8, WithSize(10, Bytes({2, 0x82, 9})), 0},
       "ends"},
      {"truncated lz5",
       {7, 9, 20, 1, 0, 0, 0, kSffV2Lz5, 8, WithSize(20, Bytes({0x00, 0x41})), 0},
       "ends"},
      {"raw shorter than the picture",
       {7, 9, 4, 4, 0, 0, 0, kSffV2Raw, 8, Bytes({1, 2, 3}), 0},
       "fewer"},
      {"more pixels than data",
       {7, 9, 60000, 60000, 0, 0, 0, kSffV2Rle8, 8, rle8, 0},
       "cannot come"},
      {"copy before the start",
       {7, 9, 8, 1, 0, 0, 0, kSffV2Lz5, 8, WithSize(8, Bytes({0x02, 0x41, 0x03, 5})), 0},
       "before the start"},
      {"data outside the file",
       {7, 9, 4, 2, 0, 0, 0, kSffV2Rle8, 8, rle8, 0, false, 1 << 30},
       "outside the file"},
      {"link out of range", {7, 9, 4, 2, 0, 0, 40, kSffV2Rle8, 8, {}, 0}, "link 40"},
      {"palette out of range", {7, 9, 4, 2, 0, 0, 0, kSffV2Rle8, 8, rle8, 3}, "palette 3"},
      {"unknown format", {7, 9, 4, 2, 0, 0, 0, 7, 8, rle8, 0}, "format 7"},
      {"PNG of another size",
       {7, 9, 9, 9, 0, 0, 0, kSffV2Png24, 24, WithSize(4, Png(QImage(2, 2, QImage::Format_RGB888))),
        0},
       "2x2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TV2Sprite good{0, 0, 4, 2, 0, 0, 0, kSffV2Rle8, 8, rle8, 0};
    TSFFv2 sff;
    // Loading succeeds even with the bad sprite present: the error comes only when that picture is
    // asked for, so the other sprites stay usable.
    ASSERT_TRUE(sff.LoadFromBytes(BuildSffV2({good, c.bad}, {{1, 1, Ramp(4)}})));
    // The good sprite uses indices up to 0xC1 with a palette of 4 colours, so an index beyond the
    // palette must not count as damage.
    EXPECT_NO_THROW(sff.Picture(0));
    try {
      sff.Picture(1);
      // Reached only when Picture returned normally; without it a missing error would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const ESFFError& e) {
      const QString text = QString::fromUtf8(e.what());
      // The message has to give the position in the archive as well as the group and image.
      EXPECT_TRUE(text.contains("Sprite 1 (7,9)")) << text.toStdString();
      EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
    }
  }
}

TEST(SffV2, DamagedHeadersAndOtherVersions) {
  const QByteArray good =
      BuildSffV2({{0, 0, 1, 1, 0, 0, 0, kSffV2Raw, 8, Bytes({1}), 0}}, {{1, 1, Ramp(2)}});
  QByteArray manySprites = good;
  mvtest::PutU32(manySprites, 40, 0x7FFFFFFF);
  QByteArray farPalettes = good;
  mvtest::PutU32(farPalettes, 44, 0x7FFFFF00);
  QByteArray version1 = good;
  // Byte 15 holds the major version, so this is a valid file apart from claiming to be version 1.
  version1[15] = 1;
  // Thousands of palette nodes reading overlapping bytes: far more palette than file.
  std::vector<TV2Palette> many(3000, TV2Palette{1, 1, Ramp(1)});
  QByteArray overlapping = BuildSffV2({}, many);
  // With no sprites, the 16-byte palette nodes start right after the 512-byte header. Each is
  // pointed at offset i with a length of 1024, so together they claim 3000 * 1024, about 3 MB,
  // while the nodes themselves take 48,000 bytes.
  for (int i = 0; i < 3000; ++i) {
    mvtest::PutU32(overlapping, 512 + 16 * i + 8, static_cast<quint32>(i));
    mvtest::PutU32(overlapping, 512 + 16 * i + 12, 1024);
  }
  for (const QByteArray& bad : {manySprites, farPalettes, version1, good.left(40), overlapping}) {
    TSFFv2 sff;
    EXPECT_THROW(sff.LoadFromBytes(bad), ESFFError);
    // A failed load must leave the archive empty, not half filled.
    EXPECT_EQ(sff.Count(), 0);
  }
  TSFFv2 sff;
  // Data that is no sprite archive at all gives false, while a recognised but damaged one throws;
  // callers can tell the two apart.
  EXPECT_FALSE(sff.LoadFromBytes(QByteArray("not an archive at all")));
}

// The version 1 archive refuses a version 2 file in a way callers can tell apart.
TEST(SffV2, Version1ArchiveRefusesRecognisably) {
  for (quint8 minor : {0, 1}) {
    const QByteArray v2 =
        BuildSffV2({{0, 0, 1, 1, 0, 0, 0, kSffV2Raw, 8, Bytes({1}), 0}}, {{1, 1, Ramp(2)}}, minor);
    EXPECT_TRUE(IsSffV2(v2));
    TSFF sff;
    EXPECT_THROW(sff.LoadFromBytes(v2), ESFFVersion2);
  }
  // The reverse check: a freshly saved version 1 archive must not be taken for version 2.
  TSFF v1;
  v1.Reset();
  EXPECT_FALSE(IsSffV2(v1.SaveToBytes()));
}

// ---------------------------------------------------------------- converting

void ExpectSameAsV2(const TSFFv2& v2, const TSFF& v1) {
  ASSERT_EQ(v1.Count(), v2.Count());
  for (int i = 0; i < v2.Count(); ++i) {
    SCOPED_TRACE(i);
    const TSFFv2Sprite& a = v2.Sprites[i];
    const TSFFSprite& b = v1.Sprites[i];
    EXPECT_EQ(b.Group(), a.Group);
    EXPECT_EQ(b.Image(), a.Image);
    EXPECT_EQ(b.XAxis(), a.XAxis);
    EXPECT_EQ(b.YAxis(), a.YAxis);
    EXPECT_EQ(b.HasPayload(), !a.Linked());
    if (a.Linked()) {
      EXPECT_EQ(b.LinkIndex(), a.LinkIndex);
    }
    const QImage want = v2.Picture(i);
    // Pictures with 24 or 32 bits have no source indices to compare, so only their headers and
    // links are checked here.
    if (want.format() != QImage::Format_Indexed8) continue;
    TPCX pcx;
    ASSERT_TRUE(pcx.LoadFromBytes(v1.Sprites[v1.ResolveLink(i)].Payload));
    const QImage got = pcx.ToImage();
    ASSERT_EQ(got.size(), want.size());
    // A palette of n colours moves to the top of the 256 (0 staying 0) when every pixel
    // lies within it; every pixel keeps its colour, each picture shown with its palette.
    const std::vector<int> wanted = Indices(want);
    // The count is taken from the sprite at the end of the link chain, because that one's palette
    // goes with the pixels.
    const int count = v2.Palettes[v2.Sprites[v2.ResolveLink(i)].PaletteIndex].ColorCount;
    const bool fits = std::all_of(wanted.begin(), wanted.end(), [&](int c) { return c < count; });
    // With 40 colours and all pixels below 40 the shift is 216, so index 5 becomes 221. If one
    // pixel is 0x80, the picture does not fit and nothing moves. A full palette of 256 needs no
    // shift.
    const int shift = fits && count > 1 && count < 256 ? 256 - count : 0;
    std::vector<int> moved;
    for (int c : wanted) moved.push_back(c == 0 ? 0 : c + shift);
    EXPECT_EQ(Indices(got), moved);
    // Pictures that take the current palette (the character's, after 0,0) are shown here
    // with their own colours as the current ones.
    const QByteArray from = v2.Palette(i);
    // Places the source colours where the moved indices will look for them. With a shift of 216,
    // colours 1 to 39 land on 217 to 255, and the rest would fall past the end and are dropped.
    QByteArray own(768, '\0');
    for (int c = 0; c < 256; ++c) {
      const int at = c == 0 ? 0 : c + shift;
      if (at < 256) own.replace(3 * at, 3, from.mid(3 * c, 3));
    }
    const QByteArray to = v1.DisplayPalette(i, own);
    for (size_t k = 0; k < wanted.size(); ++k)
      EXPECT_EQ(to.mid(3 * moved[k], 3), from.mid(3 * wanted[k], 3)) << "pixel " << k;
  }
}

TEST(SffV2Convert, HandMadeArchiveKeepsPixelsPalettesAndLinks) {
  QImage argb(3, 2, QImage::Format_ARGB32);
  // Three distinct opaque colours, one used twice, and two transparent pixels of different colour,
  // which must nevertheless share index 0.
  const QRgb colours[] = {qRgba(0, 0, 0, 0), qRgb(250, 10, 10), qRgb(10, 250, 10),
                          qRgb(10, 10, 250), qRgb(250, 10, 10), qRgba(9, 9, 9, 0)};
  for (int k = 0; k < 6; ++k) argb.setPixel(k % 3, k / 3, colours[k]);
  const QByteArray rle8 = WithSize(8, Bytes({0x43, 5, 7, 0x42, 0x80, 0xC1, 2}));
  // The order matters, since a version 1 sprite can reuse the palette of the one before it: the
  // palette changes at sprite 1, stays at 2 and changes back at 4. Sprites 1 and 2 have 40 colours
  // but use index 0xC1, so their indices stay put, while sprite 6 fits its 8 colours and moves.
  const std::vector<TV2Sprite> sprites = {
      {9000, 0, 4, 2, 1, 2, 0, kSffV2Rle8, 8, rle8, 0},
      {5, 0, 4, 2, -3, 4, 0, kSffV2Rle8, 8, rle8, 1},
      {5, 1, 4, 2, 0, 0, 0, kSffV2Rle8, 8, rle8, 1},  // same palette as before
      {5, 2, 4, 2, 7, 7, 1, kSffV2Rle8, 8, {}, 1},    // linked
      {5, 3, 4, 2, 0, 0, 0, kSffV2Rle8, 8, rle8, 0},  // palette changes again
      {6, 0, 3, 2, 0, 0, 0, kSffV2Png32, 32, WithSize(24, Png(argb)), 0},
      {7, 0, 2, 2, 0, 0, 0, kSffV2Raw, 8, Bytes({0, 1, 7, 3}), 2},  // 8 colours: moved up
  };
  TSFFv2 v2;
  ASSERT_TRUE(v2.LoadFromBytes(
      BuildSffV2(sprites, {{1, 1, Ramp(256)}, {1, 2, Ramp(40)}, {1, 3, Ramp(8)}})));
  int calls = 0;
  const TSFF v1 = ConvertToV1(v2, [&](int done, int total) {
    // Progress must count 1, 2, 3 and so on without gaps, one call per sprite, linked ones
    // included.
    EXPECT_EQ(done, ++calls);
    EXPECT_EQ(total, 7);
  });
  EXPECT_FALSE(v1.GlobalPalette());
  EXPECT_FALSE(v1.Sprites[1].SamePalette());
  EXPECT_TRUE(v1.Sprites[2].SamePalette());
  EXPECT_FALSE(v1.Sprites[4].SamePalette());
  const QByteArray saved = v1.SaveToBytes();
  TSFF back;
  ASSERT_TRUE(back.LoadFromBytes(saved));
  // Saving what was just loaded must give the same bytes, so a round trip loses nothing.
  EXPECT_EQ(back.SaveToBytes(), saved);
  ExpectSameAsV2(v2, back);
  TPCX moved;
  ASSERT_TRUE(moved.LoadFromBytes(back.Sprites[6].Payload));
  // The shift is 256 - 8 = 248, so 1, 7 and 3 become 249, 255 and 251, and 0 stays.
  EXPECT_EQ(Indices(moved.ToImage()), (std::vector<int>{0, 249, 255, 251}));

  // The 32-bit picture: transparent pixels on colour 0, the others on their own colours.
  TPCX pcx;
  ASSERT_TRUE(pcx.LoadFromBytes(back.Sprites[5].Payload));
  const QImage reduced = pcx.ToImage();
  const QByteArray palette = back.DisplayPalette(5, back.OpeningPalette());
  for (int k = 0; k < 6; ++k) {
    const int index = reduced.constScanLine(k / 3)[k % 3];
    if (qAlpha(colours[k]) == 0) {
      EXPECT_EQ(index, 0);
      continue;
    }
    // An opaque pixel on index 0 would vanish when drawn, since that colour is transparent.
    EXPECT_NE(index, 0);
    const auto* p = reinterpret_cast<const quint8*>(palette.constData()) + 3 * index;
    EXPECT_EQ(qRgb(p[0], p[1], p[2]), colours[k]) << k;
  }
}

// ---------------------------------------------------------------- real archives

TEST(SffV2Corpus, EveryPictureDecodesAndTheCountsMatch) {
  struct Case {
    const char* file;
    int sprites, palettes;
    std::map<int, int> formats;
  };
  const Case cases[] = {
      {"kfm.sff", 281, 7, {{kSffV2Lz5, 280}, {kSffV2Rle8, 1}}},
      {"stage-kfm.sff", 7, 6, {{kSffV2Rle8, 7}}},
      {"f-4x6.sff", 94, 1, {{kSffV2Raw, 94}}},
      {"num1.sff", 11, 8, {{kSffV2Rle8, 11}}},
  };
  // One file stands for the whole corpus: once kfm.sff exists, the other three have to load too.
  if (!QFileInfo::exists(V2Corpus("kfm.sff"))) GTEST_SKIP() << "version 2 corpus absent";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TSFFv2 sff;
    ASSERT_TRUE(sff.LoadFromFile(V2Corpus(c.file)));
    EXPECT_EQ(sff.Count(), c.sprites);
    EXPECT_EQ(static_cast<int>(sff.Palettes.size()), c.palettes);
    std::map<int, int> formats;
    for (int i = 0; i < sff.Count(); ++i) {
      ++formats[sff.Sprites[i].Format];  // linked sprites too, as the archive lists them
      const QImage picture = sff.Picture(i);
      // The size is compared with the sprite at the end of the link chain, since its pixels are
      // the ones shown.
      const TSFFv2Sprite& holder = sff.Sprites[sff.ResolveLink(i)];
      EXPECT_EQ(picture.size(), QSize(holder.Width, holder.Height)) << i;
    }
    EXPECT_EQ(formats, c.formats);
  }
}

// The same character in both versions. The version 2 archive keeps kfm's 32-colour palettes
// as 32 entries, where the version 1 pictures use the last 32 of 256: wherever both hold a
// sprite (same group and image) of the same size, every pixel's index is the version 1
// index moved down by 256 minus the palette's colour count (0, transparent, staying 0), and
// each pixel's colour, each with its own palette, agrees within the rounding of the
// version 2 palettes (a few steps per channel).
TEST(SffV2Corpus, KfmAgreesWithItsVersion1Archive) {
  const QString v1Path = mvtest::CorpusDir() + "/kfm/kfm.sff";
  if (!QFileInfo::exists(V2Corpus("kfm.sff")) || !QFileInfo::exists(v1Path))
    GTEST_SKIP() << "corpus absent";
  TSFFv2 v2;
  ASSERT_TRUE(v2.LoadFromFile(V2Corpus("kfm.sff")));
  TSFF v1;
  ASSERT_TRUE(v1.LoadFromFile(v1Path));
  const QByteArray current = v1.OpeningPalette();
  constexpr int kTolerance = 4;
  int both = 0, sameSize = 0, sameIndices = 0, shiftedIndices = 0, sameColours = 0,
      closeColours = 0, largestDifference = 0;
  QStringList differentSize;
  for (int i = 0; i < v2.Count(); ++i) {
    const TSFFv2Sprite& s = v2.Sprites[i];
    const int j = v1.Find(s.Group, s.Image);
    if (j < 0) continue;
    ++both;
    const QImage a = v2.Picture(i);
    TPCX pcx;
    ASSERT_TRUE(pcx.LoadFromBytes(v1.Sprites[v1.ResolveLink(j)].Payload)) << j;
    const QImage b = pcx.ToImage();
    if (a.size() != b.size()) {
      differentSize << QStringLiteral("%1,%2").arg(s.Group).arg(s.Image);
      continue;
    }
    ++sameSize;
    // For a palette of 32 colours this is 224, so index 5 should be 229 in the version 1 picture.
    const int shift = 256 - v2.Palettes[v2.Sprites[v2.ResolveLink(i)].PaletteIndex].ColorCount;
    const QByteArray pa = v2.Palette(i), pb = v1.DisplayPalette(j, current);
    bool identical = true, shifted = true, exact = true;
    int difference = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const int ia = a.constScanLine(y)[x], ib = b.constScanLine(y)[x];
        identical = identical && ia == ib;
        shifted = shifted && ib == (ia == 0 ? 0 : ia + shift);
        // Colour 0 is not drawn, so a difference there would not be visible and is not counted.
        if (ia == 0) continue;
        for (int k = 0; k < 3; ++k) {
          const int d =
              std::abs(static_cast<quint8>(pa[3 * ia + k]) - static_cast<quint8>(pb[3 * ib + k]));
          difference = std::max(difference, d);
          exact = exact && d == 0;
        }
      }
    // Adding a bool counts 1 for true, so these totals are numbers of sprites. They are only
    // printed; the two checks per sprite below decide the result.
    sameIndices += identical;
    shiftedIndices += shifted;
    sameColours += exact;
    closeColours += difference <= kTolerance;
    largestDifference = std::max(largestDifference, difference);
    EXPECT_TRUE(shifted) << "sprite " << s.Group << "," << s.Image;
    EXPECT_LE(difference, kTolerance) << "sprite " << s.Group << "," << s.Image;
  }
  std::printf(
      "kfm: %d sprites in both archives, %d of the same size; indices identical in %d, "
      "identical after the palette shift in %d; colours identical in %d, within %d "
      "steps in %d (largest difference %d); sizes differ for [%s]\n",
      both, sameSize, sameIndices, shiftedIndices, sameColours, kTolerance, closeColours,
      largestDifference, qPrintable(differentSize.join(' ')));
  // Without this the test would pass having compared nothing, for instance if no group and image
  // matched.
  EXPECT_GT(sameSize, 0);
}

TEST(SffV2Corpus, KfmConvertsSavesAndLoadsBack) {
  if (!QFileInfo::exists(V2Corpus("kfm.sff"))) GTEST_SKIP() << "version 2 corpus absent";
  TSFFv2 v2;
  ASSERT_TRUE(v2.LoadFromFile(V2Corpus("kfm.sff")));
  const QByteArray saved = ConvertToV1(v2).SaveToBytes();
  TSFF back;
  ASSERT_TRUE(back.LoadFromBytes(saved));
  ExpectSameAsV2(v2, back);
  EXPECT_EQ(back.SaveToBytes(), saved);

  // Converted, the pictures hold the very indices of the version 1 kfm, so its ACT files
  // fit them.
  const QString v1Path = mvtest::CorpusDir() + "/kfm/kfm.sff";
  // The round trip above has already been checked at this point, and a failure there still fails
  // the test despite the skip.
  if (!QFileInfo::exists(v1Path)) GTEST_SKIP() << "version 1 corpus absent";
  TSFF original;
  ASSERT_TRUE(original.LoadFromFile(v1Path));
  int compared = 0, sameShown = 0, originalShown = 0, agreeShown = 0;
  for (int i = 0; i < back.Count(); ++i) {
    const int j = original.Find(back.Sprites[i].Group(), back.Sprites[i].Image());
    if (j < 0) continue;
    TPCX a, b;
    ASSERT_TRUE(a.LoadFromBytes(back.Sprites[back.ResolveLink(i)].Payload));
    ASSERT_TRUE(b.LoadFromBytes(original.Sprites[original.ResolveLink(j)].Payload));
    EXPECT_EQ(Indices(a.ToImage()), Indices(b.ToImage()))
        << back.Sprites[i].Group() << "," << back.Sprites[i].Image();
    ++compared;
    // Shown with a character palette, both take it or keep their own alike.
    const QByteArray act(768, '\x07');
    sameShown += back.DisplayPalette(i, act) == act;
    originalShown += original.DisplayPalette(j, act) == act;
    agreeShown += (back.DisplayPalette(i, act) == act) == (original.DisplayPalette(j, act) == act);
  }
  // A fixed count, so that sprites dropping out of the comparison are noticed.
  EXPECT_EQ(compared, 273);
  EXPECT_EQ(agreeShown, compared);
  std::printf(
      "kfm converted: %d sprites take the character palette, %d in the version 1 kfm; "
      "%d of %d agree\n",
      sameShown, originalShown, agreeShown, compared);
}

}  // namespace
