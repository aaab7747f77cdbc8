#pragma once
// Small 8-bit PCX pictures whose palettes hold chosen colours, and the ACT those colours
// should give, for Tintforge's tests.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>
#include <algorithm>

#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"

namespace tintforge {

inline constexpr QRgb kMagenta = 0xFFFF00FF;
inline constexpr QRgb kTeal = 0xFF008080;

// `count` distinct colours, none black nor magenta nor teal; different `first` values that
// are `count` apart give colours no other call gives.
inline QList<QRgb> DistinctColors(int first, int count) {
  QList<QRgb> colors;
  for (int k = first; k < first + count; ++k)
    colors << qRgb((k * 53) & 0xFF, (k >> 8) * 40 + 7, (k * 7) & 0xFF);
  return colors;
}

// A picture's palette: entry 0 `transparent`, entries 1-255 going round `colors`, so the
// palette holds those colours and no other.
inline QList<QRgb> PaletteOf(QRgb transparent, const QList<QRgb>& colors) {
  QList<QRgb> palette{transparent};
  for (int i = 0; i < 255; ++i) palette << colors[i % colors.size()];
  return palette;
}

inline QByteArray Bytes(const QList<QRgb>& palette) {
  QByteArray bytes;
  for (const QRgb c : palette)
    bytes.append(static_cast<char>(qRed(c)))
        .append(static_cast<char>(qGreen(c)))
        .append(static_cast<char>(qBlue(c)));
  return bytes;
}

// Writes a 4 x 2 picture with the palette as a PCX file; answers its path.
inline QString WritePcx(const QString& path, const QList<QRgb>& palette) {
  QImage image(4, 2, QImage::Format_Indexed8);
  image.setColorTable(palette);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, (y * 4 + x) % 256);
  const QByteArray pcx = EncodePCX(image);
  EXPECT_EQ(pcx.right(768), Bytes(palette)) << "the PCX trailer is the palette";
  mvtest::WriteAll(path, pcx);
  return path;
}

// The octree's order of colours: their bits interleaved red, green, blue from the highest.
inline quint32 OctreeKey(QRgb c) {
  quint32 key = 0;
  for (int bit = 7; bit >= 0; --bit)
    key = key << 3 | ((qRed(c) >> bit) & 1) << 2 | ((qGreen(c) >> bit) & 1) << 1 |
          ((qBlue(c) >> bit) & 1);
  return key;
}

// The ACT of at most 255 colours, none folded: them in octree order, black up to entry 254,
// `transparent` at 255.
inline QByteArray ExpectedAct(QList<QRgb> colors, QRgb transparent) {
  std::sort(colors.begin(), colors.end(),
            [](QRgb a, QRgb b) { return OctreeKey(a) < OctreeKey(b); });
  while (colors.size() < 255) colors << qRgb(0, 0, 0);
  colors << transparent;
  return Bytes(colors);
}

}  // namespace tintforge
