#pragma once
// A synthetic 5,000-sprite archive for the benchmarks (about 18 MB): 500 groups of 10
// sprite-like 8-bit pictures of 88-111 x 100-131 pixels, each with its own palette.
#include <QByteArray>
#include <QImage>
#include <QRandomGenerator>
#include <QVector>

#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"

// A sprite-like 8-bit picture: a figure on transparent surroundings, shaded in runs of a
// few pixels whose colours drift the way hand-drawn shading does.
inline QImage SpritePicture(int w, int h, quint32 seed) {
  QRandomGenerator random(seed);
  QImage image(w, h, QImage::Format_Indexed8);
  QVector<QRgb> table(256);
  for (int i = 0; i < 256; ++i) table[i] = qRgb(i, (i * 3) & 0xFF, 255 - i);
  image.setColorTable(table);
  image.fill(0);
  for (int y = h / 10; y < h - h / 12; ++y) {
    uchar* row = image.scanLine(y);
    const int left = w / 5 + random.bounded(w / 10 + 1),
              right = w - w / 5 - random.bounded(w / 10 + 1);
    int colour = 32 + random.bounded(160);
    for (int x = left; x < right;) {
      const int run = 1 + random.bounded(6);
      colour = qBound(16, colour + random.bounded(9) - 4, 250);
      for (int k = 0; k < run && x < right; ++k) row[x++] = static_cast<uchar>(colour);
    }
  }
  return image;
}

// The archive's bytes, built once.
inline const QByteArray& SyntheticSprites5000() {
  static const QByteArray bytes = [] {
    TSFF sff;
    sff.SetPaletteMode(0);
    for (int i = 0; i < 5000; ++i) {
      TSFFSprite s;
      s.SetGroup(i / 10);
      s.SetImage(i % 10);
      s.SetXAxis(40);
      s.SetYAxis(90);
      s.Payload = EncodePCX(SpritePicture(88 + i % 24, 100 + i % 32, i));
      sff.Sprites.push_back(std::move(s));
    }
    return sff.SaveToBytes();
  }();
  return bytes;
}
