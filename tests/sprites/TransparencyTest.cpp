/*
 * Pins the integer arithmetic of the sprite blend modes and how a blended sprite is laid over a
 * preview background. The first test checks single pixels, the second draws a tiny indexed sprite
 * and compares the result pixel by pixel, and the last covers centring and the text form of each
 * mode. Many expected values sit one below the round number, because a full weight of 256 works
 * out as 255/256 with the fraction dropped.
 */
#include <gtest/gtest.h>

#include "sprites/Transparency.h"

namespace {

QRgb Grey(int v) {
  return qRgb(v, v, v);
}

}  // namespace

TEST(Transparency, BlendCasesPerMode) {
  struct Case {
    const char* name;
    TBlendMode mode;
    int source, destination;
    int s, b, expected;
  };
  // Worked rows: Add gives 100 + 100 * 255 / 256 = 100 + 99 = 199; Add50 gives 99 + 51 / 2 = 99 +
  // 25 = 124; AddAlpha with 128 and 64 gives 200 / 2 + 100 / 4 = 125.
  const Case cases[] = {
      {"A: 100 over 100", TBlendMode::Add, 256, 256, 100, 100, 199},
      {"A: black sprite adds almost all of b", TBlendMode::Add, 256, 256, 0, 50, 49},
      {"A: clamps at 255", TBlendMode::Add, 256, 256, 200, 200, 255},
      {"S: 50 from 200", TBlendMode::Subtract, 256, 256, 50, 200, 149},
      {"S: truncates toward zero, not down", TBlendMode::Subtract, 256, 256, 10, 15, 6},
      {"S: clamps at 0", TBlendMode::Subtract, 256, 256, 200, 50, 0},
      {"A1: darkened sprite plus half of b", TBlendMode::Add50, 256, 256, 100, 51, 124},
      {"A1: 1 darkens to 0", TBlendMode::Add50, 256, 256, 1, 3, 1},
      {"A1: clamps at 255", TBlendMode::Add50, 256, 256, 255, 255, 255},
      {"D: half source, quarter destination", TBlendMode::AddAlpha, 128, 64, 200, 100, 125},
      {"D: 256 counts as 255 both ways", TBlendMode::AddAlpha, 256, 256, 100, 10, 108},
      {"D: amounts above 256 too, clamped", TBlendMode::AddAlpha, 999, 300, 200, 100, 255},
      {"D: source 0 leaves almost only b", TBlendMode::AddAlpha, 0, 256, 200, 77, 76},
      {"D: destination 0 leaves the scaled sprite", TBlendMode::AddAlpha, 128, 0, 90, 250, 45},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BlendPixel(c.mode, Grey(c.s), Grey(c.b), c.source, c.destination), Grey(c.expected))
        << c.name;

  // Channels blend on their own.
  EXPECT_EQ(BlendPixel(TBlendMode::Add, qRgb(100, 0, 200), qRgb(100, 50, 200)), qRgb(199, 49, 255));
  // The step from 10 towards 5 is -5 * 255 / 256 = -4.98, cut to -4, hence 6; rounding down would
  // give 5.
  EXPECT_EQ(Blend(10, 5, 255), 6);
  EXPECT_EQ(Blend(10, 15, 255), 14);
}

TEST(Transparency, ComposeDrawsZoomedSpritePixelsAndSkipsColourZero) {
  // Colour 0 has the same colour as colour 1: only the index makes it transparent.
  QImage sprite(2, 1, QImage::Format_Indexed8);
  QList<QRgb> table(256, Grey(100));
  sprite.setColorTable(table);
  sprite.scanLine(0)[0] = 0;
  sprite.scanLine(0)[1] = 1;
  const QImage background = PreviewBackground(QImage(), {6, 4});
  ASSERT_EQ(background.pixel(0, 0), Grey(128));

  const QImage result = ComposeTransparency(background, sprite, {1, 1}, 2, TBlendMode::Add50);
  const QRect drawn(3, 1, 2, 2);  // sprite pixel (1, 0) at zoom 2
  const QRgb blended = BlendPixel(TBlendMode::Add50, Grey(100), Grey(128));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(result.pixel(x, y), drawn.contains(x, y) ? blended : Grey(128)) << x << "," << y;

  // Partly outside the view: the visible part is drawn, nothing else is touched.
  const QImage clipped = ComposeTransparency(background, sprite, {-3, 3}, 2, TBlendMode::Add);
  // At zoom 2 from x = -3, sprite pixel 1 covers columns -1 and 0 and rows 3 and 4, so one view
  // pixel remains in a 6 x 4 view.
  EXPECT_EQ(clipped.pixel(0, 3), BlendPixel(TBlendMode::Add, Grey(100), Grey(128)));
  EXPECT_EQ(clipped.pixel(1, 3), Grey(128));
  EXPECT_EQ(clipped.pixel(0, 2), Grey(128));

  EXPECT_EQ(ComposeTransparency(background, QImage(), {0, 0}, 1, TBlendMode::Add), background)
      << "nothing shown: only the background";
}

TEST(Transparency, CentringAndTheFrameText) {
  // A 20 x 10 sprite at zoom 3 takes 60 x 30, so 130 and 105 are the halved margins of a 320 x 240
  // preview.
  EXPECT_EQ(CentredTopLeft(kTransparencyPreviewSize, {20, 10}, 3), QPoint(130, 105));
  struct Case {
    TBlendMode mode;
    QByteArray text;
  };
  const Case cases[] = {{TBlendMode::Add, "A"},
                        {TBlendMode::Add50, "A1"},
                        {TBlendMode::Subtract, "S"},
                        {TBlendMode::AddAlpha, "AS256D128"}};
  // The two amounts appear in the text of AddAlpha alone; the other modes ignore them.
  for (const Case& c : cases) EXPECT_EQ(TransparencyText(c.mode, 256, 128), c.text);
}
