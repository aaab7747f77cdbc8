/*
 * Checks the PCX writers and readers against each other and against bytes worked out by hand.
 * Pictures are encoded, some have header bytes changed or their end cut off, and the result goes
 * to TPCX, which reports failure by its return value and an error text, or to TPCXFile and
 * DecodePCX, which throw EGraphicFormat. Further tests cover headers that announce more pixels
 * than the data can give, and reading through Qt's image plugin.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtPlugin>

#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"

// The macro declares the plugin's entry function, which must link under its global name, so it
// stands outside the namespace.
Q_IMPORT_PLUGIN(TPcxImagePlugin)

namespace {

// `pixels` lists the colour indices row by row from the top and must hold w * h of them. The red
// part of each colour equals its index, so no two table entries are the same.
QImage Indexed(int w, int h, const std::vector<int>& pixels) {
  QImage image(w, h, QImage::Format_Indexed8);
  QVector<QRgb> table(256);
  for (int i = 0; i < 256; ++i) table[i] = qRgb(i, 255 - i, (i * 7) & 0xFF);
  image.setColorTable(table);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.scanLine(y)[x] = static_cast<uchar>(pixels[y * w + x]);
  return image;
}

QByteArray Data(const QByteArray& pcx) {
  return pcx.mid(kPcxHeaderSize);
}

int U16(const QByteArray& b, int at) {
  // The low byte comes first. The casts matter because char may be signed: 0xFF would otherwise
  // turn into -1 and spoil the upper bits.
  return static_cast<quint8>(b[at]) | (static_cast<quint8>(b[at + 1]) << 8);
}

TEST(PcxWriter, RunsLiteralsAndTrailer) {
  const QByteArray pcx = EncodePCX(Indexed(3, 2, {5, 5, 5, 200, 7, 7}));
  ASSERT_EQ(pcx.size(), 128 + 6 + 1 + 768);
  // c305 is a run of three fives. 200 is 0xC8, which alone would look like a run byte, so it is
  // written as a run of one, c1c8. c207 is two sevens, and 0c marks the start of the palette.
  EXPECT_EQ(Data(pcx).left(7), QByteArray::fromHex("c305c1c8c2070c"));
  EXPECT_EQ(static_cast<quint8>(pcx[0]), 10);
  EXPECT_EQ(static_cast<quint8>(pcx[1]), 5);
  EXPECT_EQ(static_cast<quint8>(pcx[3]), 8);
  EXPECT_EQ(static_cast<quint8>(pcx[65]), 1);
  EXPECT_EQ(U16(pcx, 8), 2) << "xmax = width - 1";
  EXPECT_EQ(U16(pcx, 12), 3) << "horizontal resolution = width";
  EXPECT_EQ(U16(pcx, 66), 3) << "bytes per line = width, not rounded";
  EXPECT_EQ(static_cast<quint8>(pcx[16 + 3]), 1) << "header map holds the first 16 colours";
  EXPECT_EQ(pcx.right(768).left(6), QByteArray::fromHex("00ff00 01fe07"));
}

TEST(PcxWriter, RunLengthCornerCases) {
  struct Case {
    const char* name;
    std::vector<int> row;
    QByteArray encoded;
  };
  // A byte with its two top bits set is a run count in the low six bits, so a run ends at 63: 70
  // nines become ff09 (63) and c709 (7).
  const Case cases[] = {
      {"70 equal bytes: 63 then 7", std::vector<int>(70, 9), QByteArray::fromHex("ff09c709")},
      {"single 0xC0 is a run of one", {0xC0}, QByteArray::fromHex("c1c0")},
      {"single 0xBF stands alone", {0xBF}, QByteArray::fromHex("bf")},
      {"alternating bytes stay literal", {1, 2, 1}, QByteArray::fromHex("010201")},
  };
  for (const Case& c : cases) {
    const int w = static_cast<int>(c.row.size());
    const QByteArray pcx = EncodePCX(Indexed(w, 1, c.row));
    EXPECT_EQ(Data(pcx).left(c.encoded.size()), c.encoded) << c.name;
    EXPECT_EQ(static_cast<quint8>(pcx[128 + c.encoded.size()]), 0x0C) << c.name;
  }
}

TEST(PcxWriter, TrueColourHasThreePlanesAndNoPalette) {
  QImage rgb(7, 3, QImage::Format_RGB888);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) rgb.setPixel(x, y, qRgb(x * 30, y * 80, 255 - x));
  const QByteArray pcx = EncodePCX(rgb);
  EXPECT_EQ(static_cast<quint8>(pcx[65]), 3);
  EXPECT_EQ(U16(pcx, 66), 7);
  EXPECT_EQ(static_cast<quint8>(pcx.back()), 0x0C);
  // The blue plane is written last, and its final pixel is 255 - 6 = 249, or 0xF9. The byte before
  // the marker can therefore be 0x0C only if the marker was written twice.
  EXPECT_NE(static_cast<quint8>(pcx[pcx.size() - 2]), 0x0C) << "exactly one trailing marker";

  TPCX decoded;
  ASSERT_TRUE(decoded.LoadFromBytes(pcx));
  EXPECT_EQ(decoded.Bits(), 24);
  EXPECT_EQ(decoded.ToImage(), rgb);
  TPCXFile strict;
  // This reader has no result to test: it throws on failure, which would fail the test by itself.
  strict.LoadFromBytes(pcx);
  EXPECT_EQ(strict.Kind(), TPCXFile::k24Bit);
  EXPECT_EQ(strict.Bitmap(), rgb);
}

TEST(PcxDecoder, EightBitRoundTripAndBottomUpRows) {
  const QImage source = Indexed(5, 3, {0, 1, 2, 3, 4, 9, 9, 9, 9, 9, 200, 201, 202, 203, 204});
  const QByteArray pcx = EncodePCX(source);
  TPCX pcx8;
  ASSERT_TRUE(pcx8.LoadFromBytes(pcx));
  EXPECT_EQ(pcx8.Bits(), 8);
  EXPECT_EQ(pcx8.RowSize(), 8) << "rows padded to 4 bytes";
  // The decoder keeps rows bottom-up: the file's first line is the buffer's last row.
  EXPECT_EQ(pcx8.Pixels()[2 * 8 + 4], 4);
  // Offset 0 is the first pixel of the file's last line, 200. With rows of 8 bytes, offset 2 * 8 +
  // 4 checked above is the fifth pixel of its first line.
  EXPECT_EQ(pcx8.Pixels()[0], 200);
  EXPECT_EQ(pcx8.ToImage(), source);
  EXPECT_EQ(pcx8.Bytes(), pcx) << "the bytes are kept as given";
  EXPECT_EQ(pcx8.Palette().mid(3, 3), QByteArray::fromHex("01fe07"));
}

TEST(PcxDecoder, MissingPaletteMarkerGivesBlack) {
  QByteArray pcx = EncodePCX(Indexed(2, 1, {3, 4}));
  // The marker stands just before the 768 palette bytes, so it is 769 from the end. Without it the
  // colours are black, but the pixel indices must survive.
  pcx[pcx.size() - 769] = 0x00;
  TPCX decoded;
  ASSERT_TRUE(decoded.LoadFromBytes(pcx));
  const QImage image = decoded.ToImage();
  EXPECT_EQ(image.color(3), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixelIndex(1, 0), 4);
}

TEST(PcxDecoder, RunsThatCrossRowsAndPlanes) {
  // The second writer's runs flow on across rows: one run of four covers both rows.
  QImage image = Indexed(4, 2, {7, 7, 7, 7, 7, 7, 7, 7});
  const QByteArray pcx = TPCXEncoder::Encode(image);
  // 0xC8 is 0xC0 + 8: one run holds all 4 x 2 pixels, and the marker follows directly.
  EXPECT_EQ(Data(pcx).left(3), QByteArray::fromHex("c8070c"));
  TPCX decoded;
  ASSERT_TRUE(decoded.LoadFromBytes(pcx));
  EXPECT_EQ(decoded.ToImage(), image);

  // Odd widths: the second writer uses the 4-byte row size as bytes per line.
  EXPECT_EQ(U16(TPCXEncoder::Encode(Indexed(7, 1, std::vector<int>(7, 1))), 66), 8);
  EXPECT_EQ(U16(EncodePCX(Indexed(7, 1, std::vector<int>(7, 1))), 66), 7);

  QImage rgb(3, 2, QImage::Format_RGB888);
  rgb.fill(QColor(10, 20, 30));
  // One differing pixel in the second row breaks up otherwise equal bytes in each plane, so a
  // decoder that loses its place between rows or planes gives another picture.
  rgb.setPixel(1, 1, qRgb(250, 0, 5));
  TPCX truecolor;
  ASSERT_TRUE(truecolor.Assign(rgb));
  EXPECT_EQ(truecolor.ToImage(), rgb);
}

TEST(PcxDecoder, SixteenColourKinds) {
  // 1 bit x 4 planes, 8 pixels, colour index x: plane k holds bit k of each index.
  QByteArray pcx(128, '\0');
  pcx[0] = 10;
  pcx[1] = 5;
  pcx[2] = 1;
  pcx[3] = 1;
  pcx[8] = 7;  // xmax
  pcx[65] = 4;
  pcx[66] = 1;
  for (int k = 0; k < 4; ++k) {
    // The leftmost pixel is the highest bit. For plane 0 the odd pixels are set, giving 01010101,
    // or 0x55; plane 1 gives 0x33.
    quint8 bits = 0;
    for (int x = 0; x < 8; ++x)
      if (x & (1 << k)) bits |= 0x80 >> x;
    // A run of one is valid for any byte value, so the plane byte needs no check for its two top
    // bits.
    pcx.append(static_cast<char>(0xC1));
    pcx.append(static_cast<char>(bits));
  }
  pcx[16 + 5 * 3] = static_cast<char>(0x55);  // colour 5 of the header map: red 0x55
  TPCX decoded;
  ASSERT_TRUE(decoded.LoadFromBytes(pcx));
  EXPECT_EQ(decoded.Bits(), 4);
  const QImage image = decoded.ToImage();
  for (int x = 0; x < 8; ++x) EXPECT_EQ(image.pixelIndex(x, 0), x);
  EXPECT_EQ(image.color(5), qRgb(0x55, 0, 0));

  // Version 3 or an empty map: the system's default colours.
  pcx[1] = 3;
  ASSERT_TRUE(decoded.LoadFromBytes(pcx));
  // Only the version byte differs from the first load, so that byte alone makes the decoder leave
  // the header map aside. The same object is loaded again and must not keep its earlier colours.
  EXPECT_EQ(decoded.ToImage().color(1), qRgb(128, 0, 0));
  EXPECT_EQ(decoded.ToImage().color(15), qRgb(255, 255, 0));
}

TEST(PcxDecoder, DamagedInputNeverCrashesAndSaysWhy) {
  const QByteArray good = EncodePCX(Indexed(4, 4, std::vector<int>(16, 3)));
  struct Case {
    const char* name;
    QByteArray bytes;
    bool image;
  };
  QByteArray wrongMaker = good;
  wrongMaker[0] = 11;
  QByteArray huge = good;
  // Bytes 8 to 11 hold xmax and ymax. Both become 65535, and as they count from 0, this announces
  // 65536 pixels each way.
  huge[8] = static_cast<char>(0xFF);
  huge[9] = static_cast<char>(0xFF);
  huge[10] = static_cast<char>(0xFF);
  huge[11] = static_cast<char>(0xFF);
  QByteArray kind = good;
  kind[3] = 2;
  QByteArray noLines = good;
  noLines[66] = 0;
  noLines[67] = 0;
  const Case cases[] = {
      {"empty", QByteArray(), false},
      {"header cut short", good.left(100), false},
      {"wrong manufacturer", wrongMaker, false},
      {"65536 x 65536 announced", huge, false},
      {"2 bits per pixel", kind, false},
      {"no bytes per line", noLines, false},
      {"pixels cut short: what is there is decoded", good.left(130), true},
  };
  for (const Case& c : cases) {
    TPCX pcx;
    // The result and the error text must agree: the text is empty exactly when a picture was
    // decoded. In the last case 130 bytes leave the header and two bytes of pixel data, with
    // marker and palette gone, and that still counts as a picture.
    EXPECT_EQ(pcx.LoadFromBytes(c.bytes), c.image) << c.name;
    EXPECT_EQ(pcx.Error().isEmpty(), c.image) << c.name;
  }
  EXPECT_THROW(DecodePCX(huge), EGraphicFormat);

  // 65536 pixels wide decodes (the header counts from 0) but cannot be written back: the
  // bytes-per-line field has 16 bits.
  QImage wide(65536, 1, QImage::Format_Indexed8);
  wide.fill(0);
  EXPECT_THROW(EncodePCX(wide), EGraphicFormat);
  TPCX assigned;
  EXPECT_FALSE(assigned.Assign(wide));
}

// A header announcing `width` x `height` pixels of `bits` (8 or 24) over the given data.
QByteArray Announcing(int width, int height, int bits, const QByteArray& data) {
  QByteArray pcx(kPcxHeaderSize, '\0');
  pcx[0] = 10;
  pcx[1] = 5;
  pcx[2] = 1;
  pcx[3] = 8;
  // The limits are stored as size minus one, low byte first: a width of 8000 gives 7999 = 0x1F3F,
  // so 0x3F and then 0x1F. Bytes per line holds the width itself, and the plane count is 1 for 8
  // bits and 3 for 24.
  pcx[8] = static_cast<char>((width - 1) & 0xFF);
  pcx[9] = static_cast<char>((width - 1) >> 8);
  pcx[10] = static_cast<char>((height - 1) & 0xFF);
  pcx[11] = static_cast<char>((height - 1) >> 8);
  pcx[65] = static_cast<char>(bits / 8);
  pcx[66] = static_cast<char>(width & 0xFF);
  pcx[67] = static_cast<char>(width >> 8);
  return pcx + data;
}

// Runs of 63 zero bytes, `pairs` of them.
QByteArray LongRuns(int pairs) {
  QByteArray data;
  // The length is given because the zero byte would otherwise end the string. 0xFF stands for a
  // run of 63.
  for (int i = 0; i < pairs; ++i) data += QByteArray("\xFF\x00", 2);
  return data;
}

// Run-length data cannot expand more than 63-fold: a header announcing more is refused
// before any pixel is allocated, by both readers; pictures of one colour, which compress
// best, still decode.
TEST(PcxDecoder, RefusesPicturesTheirDataCannotHold) {
  struct Refused {
    const char* name;
    QByteArray bytes;
    const char* size;
  };
  // The limit is 63 times the number of data bytes, whatever they contain. LongRuns(50) is 100
  // bytes, so 6300 is allowed: 631 x 10 = 6310 is refused, while 630 x 10 below is just accepted.
  const Refused refused[] = {
      {"8-bit 8000 x 8000 from 100 bytes", Announcing(8000, 8000, 8, LongRuns(50)), "8000 x 8000"},
      {"24-bit 4000 x 4000 from 1000 bytes", Announcing(4000, 4000, 24, LongRuns(500)),
       "4000 x 4000"},
      {"one byte more than 63 per byte", Announcing(631, 10, 8, LongRuns(50)), "631 x 10"},
      {"nothing after the header", Announcing(1, 1, 8, {}), "1 x 1"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    TPCX pcx;
    EXPECT_FALSE(pcx.LoadFromBytes(c.bytes));
    EXPECT_TRUE(pcx.Error().contains(c.size)) << pcx.Error().toStdString();
    // The capacity, unlike the size, also shows memory that was reserved and then left unused.
    EXPECT_EQ(pcx.Pixels().capacity(), 0u) << "nothing allocated";
    EXPECT_EQ(PCXDecodedBytes(c.bytes), 0);
    EXPECT_THROW(DecodePCX(c.bytes), EGraphicFormat);
    TPCXFile strict;
    try {
      strict.LoadFromBytes(c.bytes);
      // FAIL leaves the test function at once; it does not throw, so the handler below sees only
      // the reader's own exception.
      FAIL() << "the strict reader took it";
    } catch (const EGraphicFormat& e) {
      EXPECT_TRUE(QString(e.what()).contains(c.size)) << e.what();
    }
    EXPECT_TRUE(strict.Bitmap().isNull());
  }

  // Exactly 63 bytes per byte is the most run-length data can give: decoded as far as the
  // data goes.
  TPCX edge;
  EXPECT_TRUE(edge.LoadFromBytes(Announcing(630, 10, 8, LongRuns(50))));
  // This is the size the header announces. The 50 runs themselves yield only 50 * 63 = 3150
  // pixels, the first five rows.
  EXPECT_EQ(PCXDecodedBytes(Announcing(630, 10, 8, LongRuns(50))), 6300);

  QImage grey(1000, 1000, QImage::Format_Indexed8);
  grey.setColorTable(QVector<QRgb>(256, qRgb(90, 90, 90)));
  grey.fill(7);
  QImage white(2000, 600, QImage::Format_Mono);
  white.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  white.fill(1);
  QImage sky(700, 700, QImage::Format_RGB888);
  sky.fill(qRgb(40, 80, 200));
  struct Decoded {
    const char* name;
    QByteArray bytes;
    QImage picture;
    qint64 decodedBytes;
  };
  // The expected count is one byte a pixel for the Mono picture as well as the indexed one, and
  // three for RGB888.
  const Decoded decoded[] = {
      {"8-bit of one colour", EncodePCX(grey), grey, 1000 * 1000},
      {"1-bit of one colour", TPCXEncoder::Encode(white), white, 2000 * 600},
      {"24-bit of one colour", EncodePCX(sky), sky, 700 * 700 * 3},
  };
  for (const Decoded& c : decoded) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PCXDecodedBytes(c.bytes), c.decodedBytes);
    const QImage image = DecodePCX(c.bytes);
    ASSERT_EQ(image.size(), c.picture.size());
    // The decoded picture may have another format than its source, so both are converted before
    // their colours are compared.
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB888),
              c.picture.convertToFormat(QImage::Format_RGB888));
  }
}

TEST(PcxStrictReader, VersionAndDamage) {
  QByteArray pcx = EncodePCX(Indexed(2, 2, {1, 2, 3, 4}));
  TPCXFile file;
  file.LoadFromBytes(pcx);
  EXPECT_EQ(file.Bitmap().pixelIndex(1, 1), 4);

  QByteArray v3 = pcx;
  v3[1] = 3;
  try {
    file.LoadFromBytes(v3);
    FAIL() << "version 3 accepted";
  } catch (const EGraphicFormat& e) {
    EXPECT_STREQ(e.what(), "Invalid PCX Version (Ver.5 needed)");
  }
  // The same cut at 130 bytes that TPCX accepts above must throw here: the strict reader does not
  // return a partly filled picture.
  EXPECT_THROW(file.LoadFromBytes(pcx.left(130)), EGraphicFormat) << "pixels end early";
}

TEST(PcxImagePlugin, QtReadsPcxFiles) {
  QTemporaryDir dir;
  const QImage source = Indexed(6, 2, {1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1});
  mvtest::WriteAll(dir.filePath("a.pcx"), EncodePCX(source));
  // Qt itself has no PCX reader, so this depends on the plugin imported at the top. The file is
  // read back from disk, and the picture must equal its source.
  QImageReader reader(dir.filePath("a.pcx"));
  EXPECT_EQ(reader.format(), "pcx");
  EXPECT_EQ(reader.read(), source);
  EXPECT_TRUE(TPCX::IsPCXFile(dir.filePath("a.pcx")));
}

}  // namespace
