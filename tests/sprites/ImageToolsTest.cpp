/*
 * Checks the picture tools on small pictures whose pixels can be worked out by hand: painting,
 * erasing, filling, storing, rotating, aligning and resizing. The helpers build indexed pictures
 * and wrap them as sprites with encoded payloads; the tests then call a tool and compare single
 * pixels, axes, links and payload bytes. Tools that work on sprites are also given links, which
 * have no payload of their own, to show whether the call follows, skips or refuses them.
 */
#include <gtest/gtest.h>

#include "palettes/act2.h"
#include "sprites/ImageTools.h"
#include "sprites/SprImage.h"
#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"

namespace {

// An 8-bit picture whose pixel (x, y) has colour `at(x, y)`; colour i of its table is
// (i, 255 - i, i xor 0x5A).
template <class F>
QImage Picture(int w, int h, F at) {
  QImage image(w, h, QImage::Format_Indexed8);
  image.setColorTable(PaletteToColorTable(mvtest::RampPalette()));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.scanLine(y)[x] = static_cast<uchar>(at(x, y));
  return image;
}

QImage Filled(int w, int h, int index) {
  return Picture(w, h, [index](int, int) { return index; });
}

// Every pixel is distinct, so a pixel's colour tells where it came from.
QImage Numbered(int w, int h) {
  // Numbers start at 1, which keeps 0 free to mean background in the rotation tests. They must fit
  // a byte, so w * h may not pass 255; the largest use, 10 x 10, ends at 100.
  return Picture(w, h, [w](int x, int y) { return 1 + x + y * w; });
}

int At(const QImage& image, int x, int y) {
  return image.constScanLine(y)[x];
}

TSFFSprite Sprite(int group, int image, const QImage& picture, int link = 0) {
  TSFFSprite s;
  s.SetGroup(group);
  s.SetImage(image);
  // A null picture leaves the payload empty, and that is what makes the sprite a link to the index
  // in `link`.
  if (!picture.isNull()) s.Payload = EncodePCX(picture);
  s.SetLinkIndex(link);
  return s;
}

}  // namespace

TEST(ImageTools, PencilAndEraserStayInsideThePicture) {
  QImage picture = Filled(8, 4, 3);
  PaintPixel(picture, 2, 0, 7);
  // Column 8 is one past the right edge and -1 is before the left one; both calls must leave the
  // picture as it was, which the loop below checks for each pixel.
  PaintPixel(picture, 8, 0, 9);
  PaintPixel(picture, -1, 2, 9);
  ErasePixels(picture, 6, 1);
  const QRect erased(6, 1, 2, 3);  // clipped at the right and bottom edges
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const int expected = erased.contains(x, y) ? 0 : (x == 2 && y == 0) ? 7 : 3;
      EXPECT_EQ(At(picture, x, y), expected) << x << "," << y;
    }

  QImage whole = Filled(8, 8, 3);
  ErasePixels(whole, 1, 2);
  int zeros = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) zeros += At(whole, x, y) == 0;
  // The point given to the eraser is its top-left corner: from (1, 2) it clears up to (5, 6), and
  // (6, 6) keeps its colour.
  EXPECT_EQ(zeros, kEraserSize * kEraserSize);
  EXPECT_EQ(At(whole, 1, 2), 0);
  EXPECT_EQ(At(whole, 5, 6), 0);
  EXPECT_EQ(At(whole, 6, 6), 3);
}

TEST(ImageTools, FloodFillStaysInsideAFourConnectedBorder) {
  // A ring of colour 5 around a 3 x 3 inside; its top-left corner is missing, which a
  // 4-connected fill must not slip through diagonally.
  const QRect ring(1, 1, 5, 5);
  QImage picture = Picture(7, 7, [&](int x, int y) {
    // The ring is the 5 x 5 square without its inner 3 x 3: adjusted() moves each side in by one,
    // leaving (2, 2) to (4, 4).
    const bool onRing = ring.contains(x, y) && !ring.adjusted(1, 1, -1, -1).contains(x, y);
    return onRing && !(x == 1 && y == 1) ? 5 : 0;
  });
  const QImage before = picture;
  ASSERT_TRUE(FloodFill(picture, 3, 3, 9));
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) {
      const int expected = QRect(2, 2, 3, 3).contains(x, y) ? 9 : At(before, x, y);
      EXPECT_EQ(At(picture, x, y), expected) << x << "," << y;
    }

  // The return value tells whether anything changed. The inside already has colour 9, and x = 7 is
  // one past the last column.
  EXPECT_FALSE(FloodFill(picture, 3, 3, 9)) << "already that colour";
  EXPECT_FALSE(FloodFill(picture, 7, 0, 1)) << "outside";

  // At 2.25 million pixels, a fill that called itself for each pixel could run out of stack;
  // opposite corners show that it reached the whole area from the middle.
  QImage large = Filled(1500, 1500, 0);
  ASSERT_TRUE(FloodFill(large, 750, 750, 4));
  EXPECT_EQ(At(large, 0, 0), 4);
  EXPECT_EQ(At(large, 1499, 1499), 4);
}

TEST(ImageTools, StoringAPaintedPictureWritesWhereTheLinkLeads) {
  TSFF sff;
  sff.Sprites = {Sprite(0, 0, Filled(2, 2, 1)), Sprite(1, 0, Filled(3, 3, 2)),
                 Sprite(1, 1, QImage(), 1), Sprite(2, 0, QImage(), 2)};
  const QImage painted = Numbered(3, 3);
  // The chain runs from sprite 3 to 2 to 1. The result is the index that was written, and the
  // links in between must stay without a payload.
  EXPECT_EQ(StorePicture(sff, 3, painted), 1) << "a link to a link ends at sprite 1";
  EXPECT_EQ(sff.Sprites[1].Payload, EncodePCX(painted));
  EXPECT_FALSE(sff.Sprites[2].HasPayload());
  EXPECT_FALSE(sff.Sprites[3].HasPayload());

  // A sprite that follows the previous palette loses the palette bytes.
  sff.Sprites[1].SetSamePaletteFlag(true);
  const QImage again = Filled(3, 3, 6);
  EXPECT_EQ(StorePicture(sff, 1, again), 1);
  const QByteArray full = EncodePCX(again);
  // Only the colour bytes are cut from the end. The marker byte 0x0C before them stays and becomes
  // the last byte of the payload.
  EXPECT_EQ(sff.Sprites[1].Payload, full.left(full.size() - kPaletteSize));
  EXPECT_EQ(static_cast<quint8>(sff.Sprites[1].Payload.back()), 0x0C);

  TSFF blank;
  // Sprite 1 links to sprite 0, which has no picture and whose own link index is 0, itself. There
  // is no picture to replace, so the result is -1 and nothing is stored.
  blank.Sprites = {Sprite(0, 0, QImage()), Sprite(0, 1, QImage(), 0)};
  EXPECT_EQ(StorePicture(blank, 1, painted), -1);
  EXPECT_FALSE(blank.Sprites[0].HasPayload());
}

TEST(ImageTools, RotationByZeroReproducesThePictureOnASquareCanvas) {
  const QImage source = Numbered(3, 5);
  // The canvas takes the longer side, 5, both ways. The picture stays at the left, and the two
  // added columns are filled with colour 0.
  const QImage rotated = RotatePicture(source, 0, DefaultRotationCentre(source));
  ASSERT_EQ(rotated.size(), QSize(5, 5));
  EXPECT_EQ(rotated.colorTable(), source.colorTable());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(At(rotated, x, y), x < 3 ? At(source, x, y) : 0) << x << "," << y;

  // Rotation works on colour indices, so a 32-bit picture gives a null image.
  EXPECT_TRUE(RotatePicture(source.convertToFormat(QImage::Format_RGB32), 0, {1, 1}).isNull());
}

TEST(ImageTools, RotationByNinetyDegreesMovesKnownPixels) {
  const QImage source = Numbered(4, 4);
  EXPECT_EQ(DefaultRotationCentre(source), QPoint(2, 2));
  const QImage rotated = RotatePicture(source, RotationAngle(90, 0), {2, 2});
  struct Case {
    QPoint from, to;
  };
  // A quarter turn clockwise on screen: the left column becomes the top row.
  const Case cases[] = {{{0, 3}, {0, 0}}, {{0, 0}, {3, 0}}, {{3, 0}, {3, 3}},
                        {{3, 3}, {0, 3}}, {{1, 2}, {1, 1}}, {{2, 0}, {3, 2}}};
  // Each case names a source pixel and the place it must reach. In this 4 x 4 picture (x, y) goes
  // to (3 - y, x): (1, 2) lands on (1, 1) and (2, 0) on (3, 2).
  for (const Case& c : cases)
    EXPECT_EQ(At(rotated, c.to.x(), c.to.y()), At(source, c.from.x(), c.from.y()))
        << c.from.x() << "," << c.from.y();

  // Half a turn about the default centre of an even square is exact as well.
  const QImage half = RotatePicture(source, RotationAngle(179, 100), {2, 2});
  EXPECT_EQ(At(half, 0, 0), At(source, 3, 3));
  EXPECT_EQ(At(half, 3, 1), At(source, 0, 2));

  // At 45 degrees the sampled offsets are odd before halving, and halving goes toward
  // zero: target (0, 0) reads m = -5 / 2 = -2, n = -1 / 2 = 0.
  const QImage eighth = RotatePicture(source, 45, {2, 2});
  // Adding the centre (2, 2) to m and n gives the source pixel: for target (0, 0) that is (2 - 2,
  // 2 + 0) = (0, 2), the first case here.
  const Case diagonal[] = {{{0, 2}, {0, 0}}, {{1, 2}, {1, 1}}, {{2, 0}, {3, 0}}, {{3, 2}, {2, 3}}};
  for (const Case& c : diagonal)
    EXPECT_EQ(At(eighth, c.to.x(), c.to.y()), At(source, c.from.x(), c.from.y()))
        << c.to.x() << "," << c.to.y();
}

TEST(ImageTools, ApplyingARotationAddsOrReplaces) {
  // Content only at (1, 1) of a 4 x 4 picture.
  const QImage dot = Picture(4, 4, [](int x, int y) { return x == 1 && y == 1 ? 8 : 0; });
  TSpriteDocument doc;
  doc.Sff.Sprites = {Sprite(0, 0, Filled(2, 2, 1)), Sprite(5, 2, dot), Sprite(6, 0, QImage(), 1)};
  doc.Sff.Sprites[1].SetXAxis(10);
  doc.Sff.Sprites[1].SetYAxis(20);
  doc.Sff.Sprites[1].SetComment("keep");

  doc.Position = 2;
  EXPECT_EQ(ApplyRotation(doc, {.angle = 0, .centre = {2, 2}}), -1) << "a link is refused";
  EXPECT_EQ(doc.Count(), 3);

  doc.Position = 1;
  // The new sprite goes in right after the current one, so the link moves from index 2 to 3. Its
  // target, sprite 1, lies before the insertion and keeps its number.
  EXPECT_EQ(ApplyRotation(doc, {.angle = 0, .centre = {2, 2}, .newImage = true}), 2);
  ASSERT_EQ(doc.Count(), 4);
  // This reference points into the sprite list, so it is used only before the next call that may
  // change the list.
  const TSFFSprite& added = doc.Sff.Sprites[2];
  EXPECT_TRUE(added.Is(5, 2));
  EXPECT_EQ(added.XAxis(), 10);
  EXPECT_EQ(added.YAxis(), 20);
  EXPECT_TRUE(added.Comment().isEmpty());
  EXPECT_EQ(DecodePCX(added.Payload).size(), QSize(4, 4));
  EXPECT_EQ(doc.Sff.Sprites[3].LinkIndex(), 1) << "the link still shows sprite 1";

  // Without newImage the current sprite is replaced; the position is still 1 after the insertion.
  // Cropping to the single dot removes one column at the left and one row at the top, so the axis
  // goes from (10, 20) to (9, 19) and stays on the same spot of the picture.
  EXPECT_EQ(ApplyRotation(doc, {.angle = 0, .centre = {2, 2}, .autoCrop = true}), 1);
  EXPECT_EQ(DecodePCX(doc.Sff.Sprites[1].Payload).size(), QSize(1, 1));
  EXPECT_EQ(doc.Sff.Sprites[1].XAxis(), 9);
  EXPECT_EQ(doc.Sff.Sprites[1].YAxis(), 19);
  EXPECT_EQ(doc.Sff.Sprites[1].Comment(), "keep");
}

TEST(ImageTools, AlignAddsToOrSetsTheAxisOfTheChosenSprites) {
  struct Case {
    const char* name;
    TAlignScope scope;
    bool add;
    int expectedX[3];
    int expectedY[3];
  };
  // Axes start at (1, -1), (2, -2), (3, -3); the offset is (5, -4).
  const Case cases[] = {
      {"current, add", TAlignScope::Current, true, {1, 7, 3}, {-1, -6, -3}},
      {"current, set", TAlignScope::Current, false, {1, 5, 3}, {-1, -4, -3}},
      {"all, add", TAlignScope::All, true, {6, 7, 8}, {-5, -6, -7}},
      {"checked, set", TAlignScope::Checked, false, {5, 2, 5}, {-4, -2, -4}},
  };
  // In "current, add" only sprite 1 changes, from (2, -2) to (2 + 5, -2 - 4) = (7, -6).
  for (const Case& c : cases) {
    TSpriteDocument doc;
    doc.Sff.Sprites = {Sprite(0, 0, QImage()), Sprite(0, 1, QImage()), Sprite(0, 2, QImage())};
    for (int i = 0; i < 3; ++i) {
      doc.Sff.Sprites[i].SetXAxis(i + 1);
      doc.Sff.Sprites[i].SetYAxis(-(i + 1));
    }
    doc.Position = 1;
    // The index list matters only for the Checked scope. There, 7 lies past the three sprites and
    // must be passed over, and 2 is named twice yet still ends at (5, -4).
    AlignSprites(doc, c.scope, {0, 2, 2, 7}, 5, -4, c.add);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(doc.Sff.Sprites[i].XAxis(), c.expectedX[i]) << c.name << " sprite " << i;
      EXPECT_EQ(doc.Sff.Sprites[i].YAxis(), c.expectedY[i]) << c.name << " sprite " << i;
    }
  }
}

TEST(ImageTools, ResizeRules) {
  struct Case {
    const char* name;
    TResize how;
    QSize expected;
  };
  // All cases start from 10 x 6. When either side would come out as zero, both sides keep their
  // old size: 1 percent rounds to 0 x 0, and taking 3 x 6 away would leave 7 x 0, so each gives 10
  // x 6 again.
  const Case cases[] = {
      {"percent 100", {.percent = true, .percentValue = 100}, {10, 6}},
      {"percent 200", {.percent = true, .percentValue = 200}, {20, 12}},
      {"percent 25: 2.5 and 1.5 to even", {.percent = true, .percentValue = 25}, {2, 2}},
      {"percent 35: 3.5 and 2.1", {.percent = true, .percentValue = 35}, {4, 2}},
      {"percent above 800 counts as 800", {.percent = true, .percentValue = 5000}, {80, 48}},
      {"percent too small to keep a pixel", {.percent = true, .percentValue = 1}, {10, 6}},
      {"increase", {.increase = true, .x = 3, .y = 4}, {13, 10}},
      {"decrease", {.increase = false, .x = 3, .y = 4}, {7, 2}},
      {"decrease by the whole height", {.increase = false, .x = 3, .y = 6}, {10, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(ResizedSize({10, 6}, c.how), c.expected) << c.name;
}

TEST(ImageTools, PercentResizeStretchesAndMovesTheAxis) {
  const QImage source = Numbered(10, 10);
  TSpriteDocument doc;
  doc.Sff.Sprites = {Sprite(0, 0, source), Sprite(0, 1, QImage(), 0)};
  doc.Sff.Sprites[0].SetXAxis(3);
  doc.Sff.Sprites[0].SetYAxis(4);
  const QByteArray before = doc.Sff.Sprites[0].Payload;

  // A resize that keeps the size returns false and must not encode the picture again, so the
  // payload stays equal byte for byte.
  EXPECT_FALSE(ResizeSprite(doc, 0, {.percent = true, .percentValue = 100}));
  EXPECT_EQ(doc.Sff.Sprites[0].Payload, before);
  EXPECT_EQ(doc.Sff.Sprites[0].XAxis(), 3);

  EXPECT_EQ(ResizeAllSprites(doc, {.percent = true, .percentValue = 200}), 1)
      << "the link has no picture of its own";
  const QImage big = DecodePCX(doc.Sff.Sprites[0].Payload);
  ASSERT_EQ(big.size(), QSize(20, 20));
  // The axis is expected to move by the ten pixels added, not to double: 3 becomes 13 and 4
  // becomes 14.
  EXPECT_EQ(doc.Sff.Sprites[0].XAxis(), 13);
  EXPECT_EQ(doc.Sff.Sprites[0].YAxis(), 14);
  // At 200 percent each source pixel becomes a 2 x 2 block; the inner loop visits the four pixels
  // of that block.
  for (const QPoint p : {QPoint(0, 0), QPoint(4, 7), QPoint(9, 9)})
    for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
      EXPECT_EQ(At(big, 2 * p.x() + d.x(), 2 * p.y() + d.y()), At(source, p.x(), p.y()));

  // The custom size leaves the axis alone.
  EXPECT_TRUE(ResizeSprite(doc, 0, {.increase = false, .x = 15, .y = 10}));
  // The sprite is 20 x 20 by now, so taking away 15 and 10 leaves 5 x 10.
  EXPECT_EQ(DecodePCX(doc.Sff.Sprites[0].Payload).size(), QSize(5, 10));
  EXPECT_EQ(doc.Sff.Sprites[0].XAxis(), 13);
}

TEST(ImageTools, StretchingTrueColourKeepsNearestPixels) {
  QImage source(2, 1, QImage::Format_RGB32);
  source.setPixel(0, 0, qRgb(10, 20, 30));
  source.setPixel(1, 0, qRgb(40, 50, 60));
  const QImage wide = StretchPicture(source, {5, 2});
  ASSERT_EQ(wide.size(), QSize(5, 2));
  const QRgb expected[5] = {qRgb(10, 20, 30), qRgb(10, 20, 30), qRgb(40, 50, 60), qRgb(40, 50, 60),
                            qRgb(40, 50, 60)};
  // Colours are copied, never mixed. The centre of target pixel 2 falls at 2.5 * 2 / 5 = 1.0, the
  // border between the two source pixels, and it takes the second. Reading row 1 also shows that
  // the single source row was repeated.
  for (int x = 0; x < 5; ++x) EXPECT_EQ(wide.pixel(x, 1), expected[x]) << x;
}
