/*
 * Paints on, rotates, aligns and resizes the pictures of a sprite archive. The pixel functions
 * change or build a QImage in memory; the functions that store a picture encode it through
 * Payload, which leaves the palette out for a sprite that shares the previous one. Work on 8-bit
 * pictures moves palette indexes around, so no colours are blended. Storing a painted picture
 * follows a link to the sprite that holds the payload, while rotating and resizing refuse a sprite
 * without a payload of its own.
 */
#include "sprites/ImageTools.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "sprites/SprImage.h"
#include "sprites/SpriteOps.h"
#include "sprites/gfx_pcx.h"

namespace {

bool Is8Bit(const QImage& picture) {
  return !picture.isNull() && picture.format() == QImage::Format_Indexed8;
}

bool Inside(const QImage& picture, int x, int y) {
  return x >= 0 && y >= 0 && x < picture.width() && y < picture.height();
}

// The payload a picture becomes; without its palette when it follows the previous one.
QByteArray Payload(const QImage& picture, bool samePalette) {
  QByteArray bytes = EncodePCX(picture);
  // The check spares picture data when the bytes carry no palette at their end.
  if (samePalette && HasPaletteTrailer(bytes)) bytes.chop(kPaletteSize);
  return bytes;
}

}  // namespace

// ---------------------------------------------------------------- painting

void PaintPixel(QImage& picture, int x, int y, int index) {
  if (!Is8Bit(picture) || !Inside(picture, x, y)) return;
  picture.scanLine(y)[x] = static_cast<uchar>(index);
}

void ErasePixels(QImage& picture, int x, int y) {
  if (!Is8Bit(picture)) return;
  // The block is clipped at both ends: from x = -2 it covers columns 0 to 2.
  const int right = std::min(x + kEraserSize, picture.width());
  const int bottom = std::min(y + kEraserSize, picture.height());
  for (int row = std::max(y, 0); row < bottom; ++row) {
    uchar* line = picture.scanLine(row);
    for (int col = std::max(x, 0); col < right; ++col) line[col] = 0;
  }
}

bool FloodFill(QImage& picture, int x, int y, int index) {
  if (!Is8Bit(picture) || !Inside(picture, x, y)) return false;
  const uchar from = picture.constScanLine(y)[x];
  const uchar to = static_cast<uchar>(index);
  // Needed for the loop to end: recolouring marks a pixel as visited only when the two colours
  // differ.
  if (from == to) return false;
  // An explicit stack: a large area would overflow the call stack of a recursive fill.
  // Pixels are recoloured as they are queued, so each is queued at most once.
  std::vector<QPoint> pending{QPoint(x, y)};
  picture.scanLine(y)[x] = to;
  const auto visit = [&](int px, int py) {
    if (!Inside(picture, px, py)) return;
    uchar& pixel = picture.scanLine(py)[px];
    if (pixel != from) return;
    pixel = to;
    pending.push_back({px, py});
  };
  while (!pending.empty()) {
    const QPoint p = pending.back();
    pending.pop_back();
    visit(p.x() + 1, p.y());
    visit(p.x() - 1, p.y());
    visit(p.x(), p.y() + 1);
    visit(p.x(), p.y() - 1);
  }
  return true;
}

int StorePicture(TSFF& sff, int position, const QImage& picture) {
  if (position < 0 || position >= sff.Count() || picture.isNull()) return -1;
  const int holder = sff.ResolveLink(position);
  TSFFSprite& target = sff.Sprites[holder];
  if (!target.HasPayload()) return -1;
  const bool cut = sff.Sprites[position].SamePalette() || target.SamePalette();
  target.Payload = Payload(picture, cut);
  // Without a cut neither flag was set, so there is nothing to clear.
  if (cut) target.SetSamePaletteFlag(true);
  return holder;
}

// ---------------------------------------------------------------- rotate

double RotationAngle(int degrees, int hundredths) {
  return degrees + hundredths / 100.0;
}

int RotationSide(const QImage& source) {
  return std::max(source.width(), source.height());
}

QPoint DefaultRotationCentre(const QImage& source) {
  const int side = RotationSide(source);
  return {side / 2, side / 2};
}

QImage RotatePicture(const QImage& source, double angleDegrees, QPoint centre) {
  if (!Is8Bit(source)) return {};
  const int side = RotationSide(source);
  QImage result(side, side, QImage::Format_Indexed8);
  result.setColorTable(source.colorTable());
  // The mapping runs from target to source, so every target pixel gets a value and no holes
  // appear. With the sign turned here, positive angles turn the picture clockwise: in a 4 x 4
  // picture about (2, 2) at 90 degrees, target (0, 0) has u = v = -3, so m = -2 and n = 1, and it
  // takes source (0, 3), the bottom left corner.
  const double theta = -angleDegrees * std::numbers::pi / 180.0;
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  const int ci = centre.x();
  const int cj = centre.y();
  for (int y = 0; y < side; ++y) {
    uchar* line = result.scanLine(y);
    const double v = 2.0 * y - 2.0 * cj + 1;
    for (int x = 0; x < side; ++x) {
      const double u = 2.0 * x - 2.0 * ci + 1;
      // Working in doubled coordinates samples about pixel centres; the division by 2
      // truncates toward zero as integer division does.
      const int m = (static_cast<int>(std::nearbyint(c * u - s * v)) - 1) / 2;
      const int n = (static_cast<int>(std::nearbyint(s * u + c * v)) - 1) / 2;
      const int sx = ci + m;
      const int sy = cj + n;
      line[x] = Inside(source, sx, sy) ? source.constScanLine(sy)[sx] : 0;
    }
  }
  return result;
}

int ApplyRotation(TSpriteDocument& doc, const TRotateApply& how) {
  if (!doc.Valid() || !doc.Current().HasPayload()) return -1;
  const QImage rotated = RotatePicture(doc.CurrentImage(), how.angle, how.centre);
  if (rotated.isNull()) return -1;
  const TSFFSprite& current = doc.Current();
  if (how.newImage) {
    TSFFSprite sprite;
    sprite.SetGroup(current.Group());
    sprite.SetImage(current.Image());
    sprite.SetXAxis(current.XAxis());
    sprite.SetYAxis(current.YAxis());
    sprite.SetLinkIndex(current.LinkIndex());
    sprite.SetSamePaletteFlag(current.SamePalette());
    sprite.Payload = Payload(rotated, current.SamePalette());
    return InsertSprite(doc.Sff, std::move(sprite), doc.Position, how.addEnd, doc.CurrentPalette);
  }
  // The palette flag stays as it was, so the new payload is cut to match it.
  doc.Current().Payload = Payload(rotated, current.SamePalette());
  // Cropping works on the stored sprite, so it comes after the payload is replaced.
  if (how.autoCrop) CropSprite(doc, doc.Position);
  return doc.Position;
}

// ---------------------------------------------------------------- align

int AlignSprites(TSpriteDocument& doc, TAlignScope scope, const QList<int>& checked, int x, int y,
                 bool add) {
  QList<int> positions;
  switch (scope) {
    case TAlignScope::Current:
      if (doc.Valid()) positions = {doc.Position};
      break;
    case TAlignScope::All:
      for (int i = 0; i < doc.Count(); ++i) positions.append(i);
      break;
    case TAlignScope::Checked:
      // A position ticked twice still moves once.
      for (int p : QSet<int>(checked.begin(), checked.end()))
        if (p >= 0 && p < doc.Count()) positions.append(p);
      break;
  }
  // The set gives no fixed order, which does not matter here: each axis is changed independently
  // of the others.
  for (int p : positions) {
    TSFFSprite& s = doc.Sff.Sprites[p];
    s.SetXAxis(add ? s.XAxis() + x : x);
    s.SetYAxis(add ? s.YAxis() + y : y);
  }
  return static_cast<int>(positions.size());
}

// ---------------------------------------------------------------- resize

QSize ResizedSize(QSize size, const TResize& how) {
  const int w = size.width();
  const int h = size.height();
  QSize result = size;
  if (how.percent) {
    const int p = std::clamp(how.percentValue, 1, 800);
    // Halves go to the even number: 45 pixels at 50 percent give 22, 47 give 24.
    result = QSize(static_cast<int>(std::nearbyint(w * p / 100.0)),
                   static_cast<int>(std::nearbyint(h * p / 100.0)));
  } else if (how.increase) {
    result = QSize(w + how.x, h + how.y);
  } else if (how.x < w && how.y < h) {
    result = QSize(w - how.x, h - how.y);
  }
  // Catches tiny percentages and negative increases: 30 x 30 at 1 percent rounds to 0 x 0 and
  // keeps its size. One side below 1 is enough to keep both.
  if (result.width() < 1 || result.height() < 1) return size;
  return result;
}

QImage StretchPicture(const QImage& picture, QSize size) {
  if (picture.isNull() || size.isEmpty()) return {};
  const bool indexed = Is8Bit(picture);
  const QImage source = indexed ? picture : picture.convertToFormat(QImage::Format_RGB888);
  QImage result(size, source.format());
  if (indexed) result.setColorTable(source.colorTable());
  const int bytes = indexed ? 1 : 3;
  // Held in 64 bits so that the products below do not overflow an int.
  const qint64 w = source.width();
  const qint64 h = source.height();
  for (int y = 0; y < size.height(); ++y) {
    const uchar* from =
        source.constScanLine(static_cast<int>((2 * y + 1) * h / (2 * size.height())));
    uchar* to = result.scanLine(y);
    for (int x = 0; x < size.width(); ++x) {
      // Halving a width of 4 takes columns 1 and 3; doubling a width of 2 takes 0, 0, 1, 1. As 2x
      // + 1 is below 2W, the result stays below w.
      const qint64 sx = (2 * x + 1) * w / (2 * size.width());
      std::copy_n(from + sx * bytes, bytes, to + qint64(x) * bytes);
    }
  }
  return result;
}

bool ResizeSprite(TSpriteDocument& doc, int position, const TResize& how) {
  if (position < 0 || position >= doc.Count()) return false;
  TSFFSprite& sprite = doc.Sff.Sprites[position];
  if (!sprite.HasPayload()) return false;
  const QImage picture = doc.Sff.DisplayImage(position, doc.CurrentPalette);
  if (picture.isNull()) return false;
  const QSize size = ResizedSize(picture.size(), how);
  // An unchanged size leaves the payload alone, so it is neither encoded again nor counted by
  // ResizeAllSprites.
  if (size == picture.size()) return false;
  sprite.Payload = Payload(StretchPicture(picture, size), sprite.SamePalette());
  // A width of 40 at 150 percent becomes 60, so an x axis of 10 moves to 30. `picture` still has
  // the old size.
  if (how.percent) {
    sprite.SetXAxis(sprite.XAxis() + size.width() - picture.width());
    sprite.SetYAxis(sprite.YAxis() + size.height() - picture.height());
  }
  return true;
}

int ResizeAllSprites(TSpriteDocument& doc, const TResize& how) {
  int changed = 0;
  // A linked sprite has no payload of its own, so a picture shared through links is resized once.
  // A refused sprite does not stop the rest.
  for (int i = 0; i < doc.Count(); ++i)
    if (ResizeSprite(doc, i, how)) ++changed;
  return changed;
}
