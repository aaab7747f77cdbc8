/*
 * Tests the picture side of the sprite code: importing files as PCX payloads, adding and inserting
 * sprites, cropping, converting to 8 bits and writing pictures out. Small helpers build pictures
 * with predictable pixels; tests that need files write them to a temporary directory, run the
 * import on them, and decode the payload with DecodePCX. Colours and Indices then flatten pictures
 * into vectors, so a test can demand equal colours, equal palette indices, or both. Links and
 * insert positions are list positions, which is why the archive tests check where old sprites end
 * up as well as the new ones.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "sprites/SprImage.h"
#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"

namespace {

// Red steps by 3 per entry modulo 256, and 3 is odd, so all 256 entries differ and a wrong index
// also shows as a wrong colour. The seed makes tables differ from each other: entry 0 of Table(1)
// is (50, 1, 8), the blue value 264 having wrapped to 8.
QList<QRgb> Table(int seed, int size = 256) {
  QList<QRgb> table(size);
  for (int i = 0; i < size; ++i)
    table[i] = qRgb((i * 3 + seed * 50) & 0xFF, (i * 7 + seed) & 0xFF, (255 - i + seed * 9) & 0xFF);
  return table;
}

// The modulo keeps indices inside short tables: with 16 entries, pixel (3, 3) gives 15 + 9 = 24
// and so index 8. The table must not be empty, or the modulo divides by zero.
QImage Indexed(int w, int h, const QList<QRgb>& table) {
  QImage image(w, h, QImage::Format_Indexed8);
  image.setColorTable(table);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.scanLine(y)[x] = static_cast<uchar>((x * 5 + y * 3) % table.size());
  return image;
}

// Repeats the colours in reading order, running on from one row to the next. The format must be a
// direct-colour one, because setPixel takes an index rather than a colour on indexed pictures.
QImage Filled(QImage::Format format, int w, int h, const QList<QRgb>& colours) {
  QImage image(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, colours[(x + y * w) % colours.size()]);
  return image;
}

// Three bytes per entry in the order red, green, blue, so 256 entries give 768 bytes. A shorter
// table gives a shorter array; nothing is padded here.
QByteArray PaletteBytes(const QList<QRgb>& table) {
  QByteArray p;
  for (QRgb c : table) {
    p += char(qRed(c));
    p += char(qGreen(c));
    p += char(qBlue(c));
  }
  return p;
}

// The colour a picture shows at each pixel (alpha ignored).
std::vector<QRgb> Colours(const QImage& image) {
  // Masking off the alpha byte lets pictures of different formats be compared, and pixel() looks
  // indexed pictures up in their colour table.
  std::vector<QRgb> out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel(x, y) & 0xFFFFFF);
  return out;
}

// Needs a palette picture, since pixelIndex has no meaning for direct-colour formats. Comparing
// these catches a reordered palette, which Colours would not notice.
std::vector<int> Indices(const QImage& image) {
  std::vector<int> out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out.push_back(image.pixelIndex(x, y));
  return out;
}

// A failed save is reported with EXPECT because the ASSERT macros return without a value and
// cannot be used in a function that returns one. The test therefore goes on with a path that may
// not exist.
QString Save(const QTemporaryDir& dir, const QString& name, const QImage& image,
             const char* format) {
  const QString path = dir.filePath(name);
  EXPECT_TRUE(image.save(path, format)) << name.toStdString();
  return path;
}

// Qt writes 24-bit BMPs only; a 32-bit one (as other programs save) is put together here:
// file header, 40-byte info header, rows bottom-up as blue, green, red, unused.
QByteArray Bmp32(const QImage& image) {
  const int w = image.width(), h = image.height();
  // 54 is the 14-byte file header plus the 40-byte info header. Rows need no padding, as four
  // bytes per pixel already end on a 4-byte boundary. Fields not set below stay zero, including
  // the compression field, which means uncompressed.
  QByteArray bytes(54 + w * h * 4, '\0');
  auto put32 = [&](int at, quint32 v) {
    // BMP numbers are little-endian, so the lowest byte goes first whatever the machine's own byte
    // order.
    for (int i = 0; i < 4; ++i) bytes[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, bytes.size());
  // Offset of the first pixel byte, directly behind both headers.
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  // One plane and, in the next line, 32 bits per pixel. Both are 16-bit fields whose high byte
  // stays zero.
  bytes[26] = 1;
  bytes[28] = 32;
  int at = 54;
  // A positive height in the header means the bottom row is stored first, so y counts down while
  // the write position counts up.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x, at += 4) {
      const QRgb c = image.pixel(x, y);
      bytes[at] = char(qBlue(c));
      bytes[at + 1] = char(qGreen(c));
      bytes[at + 2] = char(qRed(c));
    }
  return bytes;
}

// ---------------------------------------------------------------- import

TEST(ImportSpriteFile, EachKindBecomesAPcxPayload) {
  // Runs files of several kinds through the import and checks the record fields, the payload's
  // depth, and the decoded colours. In these cases the BMP files without a palette stay 24-bit,
  // while the true-colour and grey PNG files become 8-bit.
  QTemporaryDir dir;
  const QImage eight = Indexed(5, 3, Table(1));
  const QImage sixteen = Indexed(4, 4, Table(2, 16));
  const QImage colour = Filled(QImage::Format_RGB32, 6, 2, {qRgb(200, 10, 10), qRgb(0, 90, 0)});
  QImage alpha =
      Filled(QImage::Format_ARGB32, 3, 3, {qRgba(250, 20, 30, 255), qRgba(1, 2, 3, 255)});
  // One fully transparent red pixel. Converting to RGB32 drops the alpha but would leave this
  // pixel red, so the expected picture needs it set to black by hand.
  alpha.setPixel(1, 1, qRgba(255, 0, 0, 0));
  QImage alphaShown = alpha.convertToFormat(QImage::Format_RGB32);
  alphaShown.setPixel(1, 1, qRgb(0, 0, 0));  // transparent shows as black
  const QImage opaque32 =
      Filled(QImage::Format_ARGB32, 4, 3, {qRgba(9, 8, 7, 255), qRgba(70, 160, 250, 255)});
  mvtest::WriteAll(dir.filePath("opaque32.bmp"), Bmp32(opaque32));
  QImage grey(3, 2, QImage::Format_Grayscale8);
  // Rows are padded to four bytes, so the second row of this 3-pixel-wide picture starts at byte
  // 4, not 3. For i = 4 the value 160 goes to byte 1 + 4 = 5.
  for (int i = 0; i < 6; ++i) grey.bits()[i % 3 + (i / 3) * grey.bytesPerLine()] = uchar(i * 40);

  struct Case {
    QString name;
    QImage written;
    const char* format;  // null: written beforehand
    QImage shown;        // the colours the sprite must show
    int bits;            // of the payload
    bool sameIndices;
    QByteArray comment;
  };
  // The expected comment is the file name cut to 12 characters: "palette_sixteen.png" becomes
  // "palette_sixt", and "opaque32.bmp" just fits. Indices are compared only for pictures that had
  // a palette to begin with.
  const QList<Case> cases = {
      {"a.bmp", eight, "BMP", eight, 8, true, "a.bmp"},
      {"truecolour24.bmp", colour.convertToFormat(QImage::Format_RGB888), "BMP", colour, 24, false,
       "truecolour24"},
      {"opaque32.bmp", opaque32, nullptr, opaque32, 24, false, "opaque32.bmp"},
      {"palette_sixteen.png", sixteen, "PNG", sixteen, 8, true, "palette_sixt"},
      {"colour.png", colour, "PNG", colour, 8, false, "colour.png"},
      {"alpha.png", alpha, "PNG", alphaShown, 8, false, "alpha.png"},
      {"grey.png", grey, "PNG", grey, 8, false, "grey.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QString path = c.format ? Save(dir, c.name, c.written, c.format) : dir.filePath(c.name);
    const TSFFSprite s = ImportSpriteFile(path, 3, 4);
    EXPECT_EQ(s.Group(), 3);
    EXPECT_EQ(s.Image(), 4);
    EXPECT_EQ(s.LinkIndex(), 0);
    EXPECT_FALSE(s.SamePalette());
    EXPECT_EQ(s.Comment(), c.comment);
    // Fatal, because the next check reads byte 65, which an empty payload does not have. It ends
    // the whole test, not just this case.
    ASSERT_TRUE(s.HasPayload());
    // Byte 65 of a PCX header is the number of colour planes: three for 24-bit pictures, one for
    // 8-bit ones.
    EXPECT_EQ(s.Payload[65] == 3 ? 24 : 8, c.bits);
    const QImage decoded = DecodePCX(s.Payload);
    EXPECT_EQ(Colours(decoded), Colours(c.shown));
    if (c.sameIndices) {
      EXPECT_EQ(Indices(decoded), Indices(c.written));
    }
  }
  // A grey PNG keeps its grey levels as indices.
  EXPECT_EQ(Indices(DecodePCX(ImportSpriteFile(dir.filePath("grey.png"), 0, 0).Payload)),
            (std::vector<int>{0, 40, 80, 120, 160, 200}));
}

// A true-colour figure as authors draw them: a magenta box around a black outline with a
// white body, and a magenta hole inside the body that is not joined to the box.
QImage Figure() {
  // The outline spans x 3 to 9 and y 2 to 8, which is 24 black pixels around 25 inner ones. The
  // hole at (6, 5) takes one of those, leaving 24 white. The counts in the next test rest on these
  // numbers.
  QImage image(12, 10, QImage::Format_RGB32);
  image.fill(qRgb(255, 0, 255));
  for (int y = 2; y < 9; ++y)
    for (int x = 3; x < 10; ++x)
      image.setPixel(x, y,
                     x == 3 || x == 9 || y == 2 || y == 8 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  image.setPixel(6, 5, qRgb(255, 0, 255));
  return image;
}

// Only the background becomes entry 0, the transparent colour: by the corners, or the
// colour the author picked; black outlines stay drawn.
TEST(ImportSpriteFile, TrueColourPicturesGetTheirBackgroundAsTransparentColour) {
  QTemporaryDir dir;
  const QImage figure = Figure();
  const QString path = Save(dir, "figure.png", figure, "PNG");
  struct Case {
    const char* name;
    std::optional<QRgb> picked;
    QRgb transparent;
  };
  // Without a picked colour the corners decide, here magenta. Picking white must override them,
  // even though white touches no corner.
  const Case cases[] = {
      {"corners", std::nullopt, qRgb(255, 0, 255)},
      {"picked", qRgb(255, 255, 255), qRgb(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage decoded = DecodePCX(ImportSpriteFile(path, 0, 0, c.picked).Payload);
    // Choosing the transparent colour may reorder the palette but must not change how the picture
    // looks.
    EXPECT_EQ(Colours(decoded), Colours(figure));
    EXPECT_EQ(decoded.color(0) & 0xFFFFFF, c.transparent & 0xFFFFFF);
    // Index 0 must be used for exactly the pixels in the transparent colour. That includes the
    // hole, so a fill that starts from the border would not be enough.
    for (int y = 0; y < figure.height(); ++y)
      for (int x = 0; x < figure.width(); ++x)
        ASSERT_EQ(decoded.pixelIndex(x, y) == 0,
                  figure.pixel(x, y) == (c.transparent | 0xFF000000u))
            << x << ',' << y;
  }
  // Automatic boxes and crops see the figure, not the whole picture.
  const QImage byCorners = DecodePCX(ImportSpriteFile(path, 0, 0).Payload);
  // With magenta as entry 0 the box falls away, leaving columns 3 to 9 and rows 2 to 8, hence 7 x
  // 7.
  EXPECT_EQ(ContentRect(byCorners), QRect(3, 2, 7, 7));
  // The result counts pixels of the given colour that are not joined to the picture's edge. The
  // magenta box reaches the edge and is left out, so only the hole counts; the white body and the
  // black outline count in full.
  EXPECT_EQ(BackgroundInsideFigure(figure, qRgb(255, 0, 255)), 1) << "the hole";
  EXPECT_EQ(BackgroundInsideFigure(figure, qRgb(255, 255, 255)), 24);
  EXPECT_EQ(BackgroundInsideFigure(figure, qRgb(0, 0, 0)), 24) << "the outline touches no border";
}

// The colour held by the most corners wins, and the top left one settles ties. This covers both
// four different corners and two pairs.
TEST(CornerColour, TheColourMostCornersShare) {
  const QRgb a = qRgb(255, 0, 255), b = qRgb(10, 20, 30), c = qRgb(1, 2, 3), d = qRgb(4, 5, 6);
  struct Case {
    QRgb topLeft, topRight, bottomLeft, bottomRight, expected;
  };
  const Case cases[] = {
      {a, a, a, a, a}, {b, a, a, a, a}, {a, b, c, b, b}, {a, b, c, d, a}, {a, b, b, a, a},
  };
  for (const Case& k : cases) {
    QImage image(5, 4, QImage::Format_RGB32);
    // Grey covers 16 of the 20 pixels, so counting the whole picture instead of its corners would
    // give the wrong answer.
    image.fill(qRgb(90, 90, 90));
    image.setPixel(0, 0, k.topLeft);
    image.setPixel(4, 0, k.topRight);
    image.setPixel(0, 3, k.bottomLeft);
    image.setPixel(4, 3, k.bottomRight);
    EXPECT_EQ(CornerColour(image) & 0xFFFFFF, k.expected & 0xFFFFFF);
  }
  QImage clear(3, 3, QImage::Format_ARGB32);
  clear.fill(qRgba(200, 0, 0, 0));
  EXPECT_EQ(CornerColour(clear) & 0xFFFFFF, 0u) << "transparent corners show black";
}

// The next free number is one above the highest in the group, not the first gap: with 0, 1 and 3
// taken it is 4, not 2. A group without sprites starts at 0.
TEST(ImageNumbers, AddingProposesAndTellsNumbersInUse) {
  TSFF sff;
  for (const auto& [group, image] : {std::pair{20, 0}, {20, 1}, {20, 3}, {5, 9}}) {
    sff.Sprites.push_back(ImportSpriteFile({}, group, image));
  }
  EXPECT_EQ(NextFreeImage(sff, 20), 4);
  EXPECT_EQ(NextFreeImage(sff, 7), 0);
  struct Case {
    int group, start, step, count;
    QList<int> inUse;
  };
  // The numbers tried are start, start + step and so on, count of them. Start 1, step 10 and count
  // 3 try 1, 11 and 21 in group 20, where only 1 is taken. Numbers used in other groups do not
  // matter.
  const Case cases[] = {
      {20, 0, 1, 4, {0, 1, 3}}, {20, 4, 1, 6, {}}, {20, 1, 10, 3, {1}},
      {5, 0, 1, 3, {}},         {5, 9, 1, 1, {9}},
  };
  for (const Case& c : cases) {
    TAddOptions options;
    options.group = c.group;
    options.startImage = c.start;
    options.step = c.step;
    EXPECT_EQ(ImageNumbersInUse(sff, options, c.count), c.inUse) << c.group << ' ' << c.start;
  }
}

TEST(ImportSpriteFile, PcxBytesAreKeptAndNoFileGivesABlankSprite) {
  // PCX bytes go into the payload without being decoded, so even text passes. The extension is
  // matched whatever its case.
  QTemporaryDir dir;
  const QByteArray bytes = "not checked on import";
  mvtest::WriteAll(dir.filePath("X.PCX"), bytes);
  EXPECT_EQ(ImportSpriteFile(dir.filePath("X.PCX"), 1, 2).Payload, bytes);

  const TSFFSprite blank = ImportSpriteFile({}, 7, 8);
  EXPECT_FALSE(blank.HasPayload());
  EXPECT_TRUE(blank.Is(7, 8));
  EXPECT_TRUE(blank.Comment().isEmpty());
  // The check starts at byte 16 because the group and image numbers, 7 and 8, are not zero and lie
  // in front of it. Everything after that must be clear for a blank sprite.
  EXPECT_TRUE(
      std::all_of(blank.Header.begin() + 16, blank.Header.end(), [](quint8 b) { return b == 0; }));
}

TEST(ImportSpriteFile, UnreadableFilesThrowNamingTheFile) {
  // A missing PCX must fail as well, although the contents of a PCX are not checked. The GIF holds
  // nothing but its signature.
  QTemporaryDir dir;
  mvtest::WriteAll(dir.filePath("broken.bmp"), "BM but nothing else");
  mvtest::WriteAll(dir.filePath("picture.gif"), "GIF89a");
  for (const QString name : {"broken.bmp", "missing.pcx", "missing.png", "picture.gif"}) {
    SCOPED_TRACE(name.toStdString());
    try {
      ImportSpriteFile(dir.filePath(name), 0, 0);
      // Reached only if the import did not throw. It records a failure and lets the loop go on to
      // the next name.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(QString(e.what()).contains(name)) << e.what();
    }
  }
}

// ---------------------------------------------------------------- inserting and adding

TEST(InsertPosition, AfterTheCurrentOrAtTheEnd) {
  struct Case {
    int current, count;
    bool addEnd;
    int expected;
  };
  // The position is current + 1, but never beyond the end of the list. In an empty list both -1
  // and 0 give 0, so callers need no special case for it.
  for (const Case& c : {Case{2, 5, false, 3}, Case{4, 5, false, 5}, Case{0, 5, true, 5},
                        Case{0, 1, false, 1}, Case{-1, 0, false, 0}, Case{0, 0, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.current << "/" << c.count << " " << c.addEnd);
    EXPECT_EQ(InsertPosition(c.current, c.count, c.addEnd), c.expected);
  }
}

// Each odd record has no payload and shows the picture of the one before it. Since links are list
// positions, an insertion in front of a target must raise the link by one or it points at another
// sprite.
TSFF ArchiveWithLinks() {
  // 0 picture, 1 -> 0, 2 picture, 3 -> 2
  TSFF sff;
  for (int i = 0; i < 4; ++i) {
    TSFFSprite s;
    s.SetGroup(1);
    s.SetImage(i);
    if (i % 2 == 0)
      s.Payload = EncodePCX(Indexed(2, 2, Table(i)));
    else
      s.SetLinkIndex(i - 1);
    sff.Sprites.push_back(s);
  }
  return sff;
}

TEST(InsertSprite, KeepsLinksOnTheSameSprites) {
  TSFF sff = ArchiveWithLinks();
  TSFFSprite blank = ImportSpriteFile({}, 9, 9);
  // The blank goes to position 1, so old sprite 2 becomes 3 and old sprite 3 becomes 4. The link
  // of the latter must rise from 2 to 3, while the link to sprite 0 stays, as its target did not
  // move.
  EXPECT_EQ(InsertSprite(sff, blank, 0, false, {}), 1);
  ASSERT_EQ(sff.Count(), 5);
  EXPECT_EQ(sff.Sprites[1].LinkIndex(), 0) << "the new record's own link";
  EXPECT_EQ(sff.Sprites[2].LinkIndex(), 0);
  EXPECT_EQ(sff.Sprites[4].LinkIndex(), 3);
  // Inserting behind both a link and its target leaves that link alone.
  EXPECT_EQ(InsertSprite(sff, blank, 4, false, {}), 5);
  EXPECT_EQ(sff.Sprites[4].LinkIndex(), 3);
}

// The three files differ in width (2, 3 and 4 pixels), which shows that they are added in the
// order of the list. With start 5 and step 10 they get the numbers 5, 15 and 25.
TEST(AddImageFiles, NumbersFollowStartAndStepAfterTheCurrentSprite) {
  QTemporaryDir dir;
  QStringList files;
  for (int i = 0; i < 3; ++i)
    files << Save(dir, QStringLiteral("f%1.bmp").arg(i), Indexed(2 + i, 2, Table(i)), "BMP");
  struct Case {
    bool addEnd;
    int first;  // position of the first new sprite
  };
  for (const Case& c : {Case{false, 1}, Case{true, 4}}) {
    SCOPED_TRACE(c.addEnd);
    TSFF sff = ArchiveWithLinks();
    QByteArray palette;
    TAddOptions options;
    options.group = 4;
    options.startImage = 5;
    options.step = 10;
    options.comment = "fourteen chars";
    options.addEnd = c.addEnd;
    int steps = 0;
    // The callback must see the full total on each call and end with all three files done.
    AddImageFiles(sff, palette, files, options, 0, [&](int done, int total) {
      EXPECT_EQ(total, 3);
      steps = done;
    });
    EXPECT_EQ(steps, 3);
    ASSERT_EQ(sff.Count(), 7);
    for (int n = 0; n < 3; ++n) {
      const TSFFSprite& s = sff.Sprites[c.first + n];
      EXPECT_TRUE(s.Is(4, 5 + 10 * n)) << n;
      // The 14-character comment is cut to the 12 that a record keeps.
      EXPECT_EQ(s.Comment(), "fourteen cha");
      EXPECT_EQ(DecodePCX(s.Payload).width(), 2 + n);
    }
    // The old link 3 -> 2 still designates the same sprite.
    const int oldThree = c.addEnd ? 3 : 6;
    EXPECT_EQ(sff.Sprites[sff.Sprites[oldThree].LinkIndex()].Image(), 2);
    // The caller's palette is left alone unless sharing is switched on.
    EXPECT_TRUE(palette.isEmpty());
  }
}

TEST(AddImageFiles, AxisChoices) {
  QTemporaryDir dir;
  const QStringList files = {Save(dir, "p.bmp", Indexed(7, 5, Table(1)), "BMP")};
  struct Case {
    TAxisChoice choice;
    QPoint axis;
  };
  // Axes for a picture 7 wide and 5 high. Centres round down, so 7 / 2 gives 3 and 5 / 2 gives 2,
  // while a base axis sits at the full height, 5.
  for (const Case& c : {Case{TAxisChoice::LeftTop, {0, 0}}, Case{TAxisChoice::LeftBase, {0, 5}},
                        Case{TAxisChoice::RightTop, {7, 0}}, Case{TAxisChoice::RightBase, {7, 5}},
                        Case{TAxisChoice::Center, {3, 2}}, Case{TAxisChoice::CenterBase, {3, 5}},
                        Case{TAxisChoice::Custom, {-12, 40}}}) {
    SCOPED_TRACE(int(c.choice));
    TSFF sff;
    QByteArray palette;
    TAddOptions options;
    options.axis = c.choice;
    // Set in every case, so the other choices are also shown to ignore it. A negative value must
    // come through unchanged.
    options.customAxis = {-12, 40};
    AddImageFiles(sff, palette, files, options, -1);
    ASSERT_EQ(sff.Count(), 1);
    EXPECT_EQ(QPoint(sff.Sprites[0].XAxis(), sff.Sprites[0].YAxis()), c.axis);
  }
}

TEST(AddImageFiles, SharedPaletteComesFromTheLastFile) {
  QTemporaryDir dir;
  QStringList files;
  for (int i = 0; i < 3; ++i)
    files << Save(dir, QStringLiteral("s%1.bmp").arg(i), Indexed(3, 2, Table(i + 1)), "BMP");
  TSFF sff;
  QByteArray palette;
  TAddOptions options;
  // With sharing on, sprites lose their own colours and are marked as using the same palette, and
  // the caller's palette is overwritten. Three different tables show that the last file wins.
  options.shared = true;
  AddImageFiles(sff, palette, files, options, -1);
  ASSERT_EQ(sff.Count(), 3);
  EXPECT_EQ(palette, PaletteBytes(Table(3)));
  for (int i = 0; i < 3; ++i) {
    const TSFFSprite& s = sff.Sprites[i];
    EXPECT_TRUE(s.SamePalette());
    EXPECT_FALSE(HasPaletteTrailer(s.Payload));
    // Putting the file's own 768 palette bytes back must give the full encoding. So exactly those
    // bytes were cut from the end, and the picture data in front of them is untouched.
    EXPECT_EQ(s.Payload + PaletteBytes(Table(i + 1)), EncodePCX(Indexed(3, 2, Table(i + 1))));
  }

  // A true-colour picture has no palette to share: it stays whole.
  const QStringList colour = {
      Save(dir, "c.bmp", Filled(QImage::Format_RGB888, 2, 2, {qRgb(1, 2, 3)}), "BMP")};
  AddImageFiles(sff, palette, colour, options, 2);
  EXPECT_FALSE(sff.Sprites[3].SamePalette());
  EXPECT_EQ(DecodePCX(sff.Sprites[3].Payload).pixel(1, 1) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
  EXPECT_EQ(palette, PaletteBytes(Table(3)));
}

// Files are added one at a time without undoing earlier ones. Four sprites plus the good first
// file make five, and the file behind the bad one is not reached.
TEST(AddImageFiles, SpritesBeforeAFailingFileStay) {
  QTemporaryDir dir;
  mvtest::WriteAll(dir.filePath("bad.png"), "no picture");
  const QStringList files = {Save(dir, "ok.bmp", Indexed(2, 2, Table(1)), "BMP"),
                             dir.filePath("bad.png"),
                             Save(dir, "ok2.bmp", Indexed(2, 2, Table(1)), "BMP")};
  TSFF sff = ArchiveWithLinks();
  QByteArray palette;
  EXPECT_THROW(AddImageFiles(sff, palette, files, TAddOptions(), 3), std::runtime_error);
  EXPECT_EQ(sff.Count(), 5);
}

// ---------------------------------------------------------------- cropping

TEST(ContentRect, TransparentIsTheColourOfEntryZero) {
  QList<QRgb> table = Table(4);
  // Entry 5 now has the same colour as entry 0, so a test for index 0 alone would wrongly count
  // its pixels as content.
  table[5] = table[0];
  auto indexed = [&](std::initializer_list<std::tuple<int, int, int>> pixels) {
    QImage image(8, 8, QImage::Format_Indexed8);
    image.setColorTable(table);
    image.fill(0);
    for (auto [x, y, index] : pixels) image.setPixel(x, y, index);
    return image;
  };
  // Without a palette there is no entry 0, and black counts as transparent. The match is exact:
  // (0, 0, 1) is nearly black but still content, so the box runs from 1 to 6 both ways and is 6 x
  // 6.
  QImage colour(8, 8, QImage::Format_RGB888);
  colour.fill(Qt::black);
  colour.setPixel(1, 6, qRgb(255, 0, 0));
  colour.setPixel(6, 1, qRgb(0, 0, 1));
  struct Case {
    const char* name;
    QImage picture;
    QRect rect;
  };
  const QList<Case> cases = {
      {"border", indexed({{3, 2, 1}, {5, 6, 9}}), QRect(3, 2, 3, 5)},
      {"all transparent", indexed({}), QRect()},
      {"same colour as entry 0", indexed({{0, 0, 5}, {4, 4, 7}}), QRect(4, 4, 1, 1)},
      {"true colour on black", colour, QRect(1, 1, 6, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ContentRect(c.picture), c.rect);
  }
}

TEST(CropToContent, CutsToTheContentAndReportsItsCorner) {
  QImage picture(10, 9, QImage::Format_Indexed8);
  picture.setColorTable(Table(2));
  picture.fill(0);
  // The pattern includes index 0 inside the content and on its edges. Such pixels must survive,
  // because only rows and columns that are transparent throughout are cut.
  for (int y = 2; y < 9; ++y)
    for (int x = 3; x < 8; ++x) picture.setPixel(x, y, (x + y) % 4);
  // Starts at a value the crop cannot report, so an offset that was not written would be noticed.
  QPoint offset(-1, -1);
  const QImage cropped = CropToContent(picture, &offset);
  EXPECT_EQ(offset, QPoint(3, 2));
  EXPECT_EQ(cropped, picture.copy(3, 2, 5, 7));

  QImage empty(4, 4, QImage::Format_Indexed8);
  empty.setColorTable(Table(2));
  empty.fill(0);
  // With no content there is nothing to cut to: the picture comes back unchanged, and the offset
  // is reset to (0, 0) from the (3, 2) left by the call before.
  EXPECT_EQ(CropToContent(empty, &offset), empty);
  EXPECT_EQ(offset, QPoint(0, 0));
}

// The content spans columns 2 to 5 and rows 1 to 3, hence 4 x 3. The right base axis is then (4,
// 3); taking it before the crop would give (9, 6).
TEST(AddImageFiles, CropUsesTheCroppedSizeForTheAxis) {
  QTemporaryDir dir;
  QImage picture(9, 6, QImage::Format_Indexed8);
  picture.setColorTable(Table(3));
  picture.fill(0);
  picture.setPixel(2, 1, 4);
  picture.setPixel(5, 3, 6);
  TSFF sff;
  QByteArray palette;
  TAddOptions options;
  options.crop = true;
  options.axis = TAxisChoice::RightBase;
  AddImageFiles(sff, palette, {Save(dir, "c.bmp", picture, "BMP")}, options, -1);
  ASSERT_EQ(sff.Count(), 1);
  EXPECT_EQ(DecodePCX(sff.Sprites[0].Payload), picture.copy(2, 1, 4, 3));
  EXPECT_EQ(QPoint(sff.Sprites[0].XAxis(), sff.Sprites[0].YAxis()), QPoint(4, 3));
}

// ---------------------------------------------------------------- 8-bit conversion

TEST(ConvertTo8Bit, EachPixelTakesTheNearestColour) {
  // Entries 4-255 are black, like entry 0.
  const QByteArray palette =
      PaletteBytes({qRgb(0, 0, 0), qRgb(10, 0, 0), qRgb(10, 0, 0), qRgb(255, 255, 255)});
  // (5, 0, 0) is equally far from entries 0 and 1, and (10, 0, 0) matches both 1 and 2; the lower
  // entry wins each time. Grey 200 is 55 per channel from white but 200 from black, so it takes
  // entry 3. A transparent pixel goes to entry 0 whatever its colour.
  const QList<QRgb> pixels = {qRgb(5, 0, 0),       qRgb(6, 0, 0),       qRgb(10, 0, 0),
                              qRgb(200, 200, 200), qRgba(255, 0, 0, 0), qRgb(0, 0, 0)};
  const std::vector<int> expected = {0, 1, 1, 3, 0, 0};
  const QImage converted = ConvertTo8Bit(Filled(QImage::Format_ARGB32, 6, 1, pixels), &palette);
  EXPECT_EQ(converted.format(), QImage::Format_Indexed8);
  EXPECT_EQ(converted.colorCount(), 256);
  EXPECT_EQ(Indices(converted), expected);
}

// A null pointer and an empty array both mean that no palette is given. (1, 2, 3) and (1, 2, 4)
// differ by a single step, so merging close colours would be caught.
TEST(ConvertTo8Bit, WithoutPaletteKeepsFewColoursExactly) {
  const QImage picture =
      Filled(QImage::Format_RGB888, 7, 5,
             {qRgb(1, 2, 3), qRgb(250, 128, 7), qRgb(1, 2, 4), qRgb(90, 90, 90)});
  const QByteArray none;
  for (const QByteArray* palette : {static_cast<const QByteArray*>(nullptr), &none}) {
    const QImage converted = ConvertTo8Bit(picture, palette);
    EXPECT_EQ(converted.format(), QImage::Format_Indexed8);
    EXPECT_EQ(Colours(converted), Colours(picture));
  }
}

// ---------------------------------------------------------------- writing pictures

QImage ReadBack(const QByteArray& bytes, const char* format) {
  // The data has to be set before the buffer is opened; the reader opens the buffer itself. A null
  // format makes it work out the type from the contents.
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer, format);
  return reader.read();
}

TEST(EncodeGIF, ReadsBackWithTheSamePixels) {
  const QImage eight = Indexed(13, 7, Table(5));
  const QImage colour =
      Filled(QImage::Format_RGB32, 5, 6, {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(9, 9, 9)});
  for (const QImage& picture : {eight, colour}) {
    const QImage back = ReadBack(EncodeGIF(picture), "gif");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(Colours(back), Colours(picture));
  }
  // Qt reads GIFs as 32-bit pictures; giflib shows the indices and palette themselves.
  const QByteArray gif = EncodeGIF(eight);
  QBuffer input;
  input.setData(gif);
  input.open(QIODevice::ReadOnly);
  int error = 0;
  // The lambda captures nothing so that it can serve as a C callback; it reaches the buffer
  // through UserData, which holds the pointer passed as the first argument.
  GifFileType* file = DGifOpen(
      &input,
      [](GifFileType* f, GifByteType* data, int length) {
        return int(static_cast<QBuffer*>(f->UserData)->read(reinterpret_cast<char*>(data), length));
      },
      &error);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(DGifSlurp(file), GIF_OK);
  ASSERT_EQ(file->ImageCount, 1);
  const GifByteType* raster = file->SavedImages[0].RasterBits;
  // The raster is one byte per pixel with no padding between rows, so 13 * 7 bytes can be compared
  // in one go.
  EXPECT_EQ(std::vector<int>(raster, raster + 13 * 7), Indices(eight));
  ASSERT_EQ(file->SColorMap->ColorCount, 256);
  // The picture uses no index above 78, so finding entry 200 intact shows that the whole palette
  // is written, not just the colours in use.
  const GifColorType c = file->SColorMap->Colors[200];
  EXPECT_EQ(qRgb(c.Red, c.Green, c.Blue), Table(5)[200]);
  DGifCloseFile(file, &error);
}

TEST(WritePicture, WritesEveryType) {
  QTemporaryDir dir;
  const QImage picture = Indexed(6, 4, Table(6));
  for (TPictureType type :
       {TPictureType::Pcx, TPictureType::Bmp, TPictureType::Gif, TPictureType::Jpeg}) {
    const QString path = dir.filePath("out" + PictureExtension(type));
    SCOPED_TRACE(path.toStdString());
    WritePicture(picture, path, type);
    const QByteArray bytes = mvtest::ReadAll(path);
    // PCX needs its own decoder, while Qt recognises the other types from their contents.
    const QImage back = type == TPictureType::Pcx ? DecodePCX(bytes) : ReadBack(bytes, nullptr);
    ASSERT_EQ(back.size(), picture.size());
    // JPEG is lossy, so only its size can be checked.
    if (type != TPictureType::Jpeg) {
      EXPECT_EQ(Colours(back), Colours(picture));
    }
  }
  EXPECT_THROW(WritePicture(picture, dir.filePath("absent/out.bmp"), TPictureType::Bmp),
               std::runtime_error);
  EXPECT_THROW(WritePicture(QImage(), dir.filePath("null.gif"), TPictureType::Gif),
               std::runtime_error);
}

// Three digits are a minimum: 1234 keeps all four. The extension may come with or without its dot,
// and exactly one dot ends up in the name.
TEST(SaveAllImageName, PadsThePositionToThreeDigits) {
  struct Case {
    int position;
    const char* extension;
    const char* name;
  };
  for (const Case& c :
       {Case{7, ".bmp", "/out/hero007.bmp"}, Case{10, ".gif", "/out/hero010.gif"},
        Case{0, ".pcx", "/out/hero000.pcx"}, Case{123, ".jpg", "/out/hero123.jpg"},
        Case{1234, ".pcx", "/out/hero1234.pcx"}, Case{42, "bmp", "/out/hero042.bmp"}}) {
    EXPECT_EQ(SaveAllImageName("/out/hero", c.position, c.extension), c.name);
  }
}

}  // namespace
