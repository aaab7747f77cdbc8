#pragma once
// The colour effects of the palette menu ("Efeitos de cor"). Each rewrites the colours of a
// palette in the grid's order (ACT order, 768 bytes) except the last entry, which is image
// colour 0, the transparent colour.
//
// Numbered as the menu lists them, from 1. With a = (r + g + b) / 3 and clamp = 0-255:
//   1 exchange red and blue          2 exchange blue and green    3 exchange green and red
//   4 lighter: each channel + 20     5 darker: each channel - 20  6 grey: each channel = a
//   7 fire: r = a + 100, g = a / 2, b = 0
//   8 bluish shadow: r = a / 4 + 60, g = 0, b = a / 2 + 60
//   9 stone: n = a, n - 50 when n > 127 else n + 50; each channel = n
#include <QtGui/qrgb.h>

#include <QByteArray>

inline constexpr int kColorEffectCount = 9;

// One colour under effect `number` (1-9); other numbers leave it unchanged. Alpha is
// dropped.
QRgb ColorEffect(int number, QRgb color);

// The palette with effect `number` applied to entries 0-254. Throws std::invalid_argument
// when the palette is not 768 bytes or the number is not 1-9.
QByteArray ApplyColorEffect(const QByteArray& actColors, int number);
