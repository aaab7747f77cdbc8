/*
 * Previews a sprite blended over a background in the transparency modes and writes the mode as
 * text. ComposeTransparency enlarges each visible sprite pixel to a square block and passes it
 * through BlendPixel, which works on red, green and blue separately with integer arithmetic.
 * PreviewBackground and CentredTopLeft prepare a backdrop and a position that can be handed to it.
 */
#include "sprites/Transparency.h"

#include <QPainter>
#include <algorithm>
#include <array>

#include "app/Helpers.h"

namespace {

int Amount(int value) {
  return std::clamp(value, 0, 255);
}

// The sprite colour as the mode first scales it (A1 and D darken the palette).
int Scaled(TBlendMode mode, int channel, int source) {
  switch (mode) {
    case TBlendMode::Add50:
      return channel * 255 / 256;
    case TBlendMode::AddAlpha:
      return channel * Amount(source) / 256;
    default:
      return channel;
  }
}

int BlendChannel(TBlendMode mode, int s, int b, int source, int destination) {
  // The sprite's share is scaled first, then the background is added or subtracted. For AddAlpha
  // with source and destination 128, s 200 and b 100 give 100 + 50 = 150.
  s = Scaled(mode, s, source);
  switch (mode) {
    case TBlendMode::Add:
      return ClampByte(Blend(s, s + b, 255));
    case TBlendMode::Subtract:
      // Comes close to b - s: with s 50 and b 200 it is 50 + 255 * 100 / 256 = 149.
      return ClampByte(Blend(s, b - s, 255));
    case TBlendMode::Add50:
      return ClampByte(Blend(s, s + b, 128));
    case TBlendMode::AddAlpha:
      return ClampByte(Blend(s, s + b, Amount(destination)));
  }
  // A mode without a case above leaves the background as it is.
  return b;
}

}  // namespace

int Blend(int x, int y, int k) {
  // Weight 0 gives x and 256 would give y, so 255 stops just short: Blend(0, 255, 255) is 254.
  return x + k * (y - x) / 256;
}

QRgb BlendPixel(TBlendMode mode, QRgb sprite, QRgb background, int source, int destination) {
  return qRgb(BlendChannel(mode, qRed(sprite), qRed(background), source, destination),
              BlendChannel(mode, qGreen(sprite), qGreen(background), source, destination),
              BlendChannel(mode, qBlue(sprite), qBlue(background), source, destination));
}

QImage PreviewBackground(const QImage& picture, QSize size) {
  QImage result(size, QImage::Format_RGB32);
  if (picture.isNull()) {
    result.fill(qRgb(128, 128, 128));
    return result;
  }
  QPainter painter(&result);
  // The picture is stretched to fill the whole size, whatever its proportions.
  painter.drawImage(QRect(QPoint(0, 0), size), picture);
  return result;
}

QPoint CentredTopLeft(QSize view, QSize sprite, int zoom) {
  // Negative when the enlarged sprite exceeds the view: width 60 at zoom 2 in a view of 100 gives
  // -10.
  return {(view.width() - sprite.width() * zoom) / 2, (view.height() - sprite.height() * zoom) / 2};
}

QImage ComposeTransparency(const QImage& background, const QImage& sprite, QPoint topLeft, int zoom,
                           TBlendMode mode, int source, int destination) {
  QImage result = background.convertToFormat(QImage::Format_RGB32);
  if (sprite.isNull() || result.isNull()) return result;
  // Also keeps the divisions by zoom below from dividing by zero.
  zoom = std::clamp(zoom, 1, 5);
  const bool indexed = sprite.format() == QImage::Format_Indexed8;
  const QImage colours = indexed ? sprite : sprite.convertToFormat(QImage::Format_RGB32);
  // Starts zeroed, so an index beyond a short colour table reads as black.
  std::array<QRgb, 256> table{};
  if (indexed) {
    const QList<QRgb> ct = sprite.colorTable();
    std::copy_n(ct.begin(), std::min<qsizetype>(ct.size(), 256), table.begin());
  }
  // Only the part of the sprite that lands on the view is visited.
  const int firstX = std::max(0, -topLeft.x() / zoom);
  // Rounds down to keep a partly visible row: top -10 at zoom 4 starts at row 2, which begins at
  // -2 and is clipped below.
  const int firstY = std::max(0, -topLeft.y() / zoom);
  for (int sy = firstY; sy < colours.height(); ++sy) {
    const int top = topLeft.y() + sy * zoom;
    if (top >= result.height()) break;
    for (int sx = firstX; sx < colours.width(); ++sx) {
      const int left = topLeft.x() + sx * zoom;
      if (left >= result.width()) break;
      QRgb s;
      if (indexed) {
        const uchar index = colours.constScanLine(sy)[sx];
        // Index 0 is the transparent entry; pictures without a palette have none, so all their
        // visible pixels are blended.
        if (index == 0) continue;
        s = table[index];
      } else {
        s = reinterpret_cast<const QRgb*>(colours.constScanLine(sy))[sx];
      }
      for (int y = std::max(top, 0); y < std::min(top + zoom, result.height()); ++y) {
        // Blocks do not overlap, so each pixel read here is still pure background when it is
        // blended.
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = std::max(left, 0); x < std::min(left + zoom, result.width()); ++x)
          line[x] = BlendPixel(mode, s, line[x], source, destination);
      }
    }
  }
  return result;
}

QByteArray TransparencyText(TBlendMode mode, int source, int destination) {
  switch (mode) {
    case TBlendMode::Add:
      return "A";
    case TBlendMode::Add50:
      return "A1";
    case TBlendMode::Subtract:
      return "S";
    case TBlendMode::AddAlpha:
      // Source 128 and destination 64 give AS128D64.
      return "AS" + QByteArray::number(source) + 'D' + QByteArray::number(destination);
  }
  return {};
}
