/*
 * Checks nine colour effects, first on single colours against fixed results, then on a whole
 * palette. The palette test takes ColorEffect as its reference for ApplyColorEffect, so it relies
 * on the first test for the actual arithmetic.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "palettes/PaletteEffects.h"
#include "support/TestSupport.h"

namespace {

QRgb Entry(const QByteArray& colors, int i) {
  return qRgb(static_cast<quint8>(colors[i * 3]), static_cast<quint8>(colors[i * 3 + 1]),
              static_cast<quint8>(colors[i * 3 + 2]));
}

}  // namespace

TEST(PaletteEffects, EachEffectOnAFewColours) {
  const QRgb black = qRgb(0, 0, 0);
  const QRgb white = qRgb(255, 255, 255);
  const QRgb mixed = qRgb(10, 100, 200);  // mean 103
  struct Case {
    int effect;
    QRgb color, expected;
  };
  // Effects 1 to 3 swap two channels; 4 and 5 add or take 20, held within 0 to 255. The rest use
  // the truncated mean m: 6 gives m, 7 gives (m + 100, m / 2, 0) capped at 255, 8 gives (m / 4 +
  // 60, 0, m / 2 + 60), and 9 moves m by 50, down from 128 upwards and up below that. For mixed, m
  // = 310 / 3 = 103, so 8 gives 25 + 60 = 85 and 51 + 60 = 111.
  const Case cases[] = {
      {1, mixed, qRgb(200, 100, 10)},
      {2, mixed, qRgb(10, 200, 100)},
      {3, mixed, qRgb(100, 10, 200)},
      {4, mixed, qRgb(30, 120, 220)},
      {4, white, white},
      {4, qRgb(250, 0, 240), qRgb(255, 20, 255)},
      {5, mixed, qRgb(0, 80, 180)},
      {5, black, black},
      {5, white, qRgb(235, 235, 235)},
      {6, mixed, qRgb(103, 103, 103)},
      {6, qRgb(1, 1, 0), black},
      {7, mixed, qRgb(203, 51, 0)},
      {7, white, qRgb(255, 127, 0)},
      {7, black, qRgb(100, 0, 0)},
      {8, mixed, qRgb(85, 0, 111)},
      {8, white, qRgb(123, 0, 187)},
      {8, black, qRgb(60, 0, 60)},
      {9, qRgb(128, 128, 128), qRgb(78, 78, 78)},
      {9, qRgb(127, 127, 127), qRgb(177, 177, 177)},
      {9, white, qRgb(205, 205, 205)},
      {9, black, qRgb(50, 50, 50)},
      {9, mixed, qRgb(153, 153, 153)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColorEffect(c.effect, c.color), c.expected)
        << "effect " << c.effect << " on " << std::hex << c.color;
}

TEST(PaletteEffects, PaletteEntriesUpToTheLastButOneChange) {
  const QByteArray palette = mvtest::RampPalette();
  for (int effect = 1; effect <= kColorEffectCount; ++effect) {
    const QByteArray result = ApplyColorEffect(palette, effect);
    ASSERT_EQ(result.size(), palette.size());
    EXPECT_EQ(result.right(3), palette.right(3)) << "effect " << effect << ": transparent colour";
    for (int i : {0, 77, 254})
      EXPECT_EQ(Entry(result, i), ColorEffect(effect, Entry(palette, i))) << effect << "/" << i;
  }
  // Effect 1 swaps red and blue, so a second pass undoes it.
  EXPECT_EQ(ApplyColorEffect(ApplyColorEffect(palette, 1), 1), palette);
  EXPECT_THROW(ApplyColorEffect(palette, 0), std::invalid_argument);
  EXPECT_THROW(ApplyColorEffect(palette, 10), std::invalid_argument);
  // 765 bytes are 255 whole entries, so a multiple of three is not enough.
  EXPECT_THROW(ApplyColorEffect(palette.left(765), 1), std::invalid_argument);
}
