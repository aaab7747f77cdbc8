/*
 * Recolours a palette one entry at a time: the palette function checks its input, copies the bytes
 * and passes each colour except the last through the single-colour function. Both are free of
 * shared state, so the caller's palette is untouched and the result must be stored by the caller.
 */
#include "palettes/PaletteEffects.h"

#include <stdexcept>
#include <utility>

#include "app/Helpers.h"
#include "palettes/act2.h"

QRgb ColorEffect(int number, QRgb color) {
  int r = qRed(color);
  int g = qGreen(color);
  int b = qBlue(color);
  // The mean is taken before the switch because the cases overwrite the channels it comes from.
  const int a = (r + g + b) / 3;
  switch (number) {
    case 1:
      std::swap(r, b);
      break;
    case 2:
      std::swap(g, b);
      break;
    case 3:
      std::swap(r, g);
      break;
    case 4:
      r = ClampByte(r + 20);
      g = ClampByte(g + 20);
      b = ClampByte(b + 20);
      break;
    case 5:
      r = ClampByte(r - 20);
      g = ClampByte(g - 20);
      b = ClampByte(b - 20);
      break;
    case 6:
      r = g = b = a;
      break;
    case 7:
      // A mean of 200 gives red 300, clamped to 255, and green 100; halving a byte cannot leave
      // the range, so green needs no clamp.
      r = ClampByte(a + 100);
      g = a >> 1;
      b = 0;
      break;
    case 8:
      r = ClampByte((a >> 2) + 60);
      g = 0;
      b = ClampByte((a >> 1) + 60);
      break;
    case 9: {
      // Stone folds the grey around the middle: light greys darken, dark ones lighten, so
      // the byte never leaves 0-255 and needs no clamp.
      quint8 n = static_cast<quint8>(a);
      // The fold is not monotonic: 127 becomes 177 while 128 becomes 78.
      n = n > 127 ? static_cast<quint8>(n - 50) : static_cast<quint8>(n + 50);
      r = g = b = n;
      break;
    }
    default:
      break;
  }
  return qRgb(r, g, b);
}

QByteArray ApplyColorEffect(const QByteArray& actColors, int number) {
  if (actColors.size() != kActBytes) throw std::invalid_argument("a palette has 768 bytes");
  if (number < 1 || number > kColorEffectCount)
    throw std::invalid_argument("no such colour effect");
  QByteArray result = actColors;
  // Entry 255 of the grid is the transparent colour and keeps its value.
  for (int i = 0; i < 255; ++i) {
    char* entry = result.data() + i * 3;
    // Plain char may be signed, so without the casts a channel of 200 could arrive as -56.
    const QRgb c =
        ColorEffect(number, qRgb(static_cast<quint8>(entry[0]), static_cast<quint8>(entry[1]),
                                 static_cast<quint8>(entry[2])));
    entry[0] = static_cast<char>(qRed(c));
    entry[1] = static_cast<char>(qGreen(c));
    entry[2] = static_cast<char>(qBlue(c));
  }
  return result;
}
