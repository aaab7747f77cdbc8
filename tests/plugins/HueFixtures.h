#pragma once
// A small sprite for Huewright's tests, whose palette entries all differ.
#include <QImage>
#include <QList>

namespace huefixtures {

// A 4 x 2 sprite using indices 0-3 of a table whose entry i is (i, 255 - i, 2i).
inline QImage Sprite() {
  QImage sprite(4, 2, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < 256; ++i) table << qRgb(i, 255 - i, (2 * i) & 0xff);
  sprite.setColorTable(table);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) sprite.setPixel(x, y, static_cast<uint>(x));
  return sprite;
}

}  // namespace huefixtures
