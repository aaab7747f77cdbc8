/*
 * Paints the button icons and the hue strip with QPainter, so no image files are needed. HueIcon
 * prepares a transparent pixmap for each of two pixel densities and hands the painter to Draw,
 * which composes the icon from small helpers such as Folder, Disk, Swatches and Arrow. The helpers
 * share one painter and leave their last pen, and sometimes a brush, on it, so each shape must set
 * what it needs before drawing. HueScale stands apart and paints a plain gradient.
 */
#include "plugins/huewright/ui/HueIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace {

// Side of the square that the icon coordinates are laid out in; the literal positions below assume
// 24 units, so changing this alone would crop or leave gaps.
constexpr int kSide = 24;

const QColor kInk(40, 40, 48);
const QColor kPaper(250, 250, 245);
const QColor kFolder(222, 176, 64);
const QColor kDisk(70, 110, 170);

// A small palette: four colour squares in a 2 x 2 block at `at`, `cell` wide each.
void Swatches(QPainter& p, QPointF at, qreal cell) {
  const QColor colours[] = {QColor(220, 60, 50), QColor(60, 160, 70), QColor(60, 90, 200),
                            QColor(240, 200, 40)};
  for (int i = 0; i < 4; ++i) {
    // i % 2 is the column and i / 2 the row: with at = (2.5, 2.5) and cell 6, square 3 starts at
    // (8.5, 8.5).
    const QRectF square(at.x() + (i % 2) * cell, at.y() + (i / 2) * cell, cell, cell);
    p.fillRect(square, colours[i]);
    p.setPen(QPen(kInk, 0.8));
    p.drawRect(square);
  }
}

// A landscape picture: sky, hill and sun in `frame`.
void Picture(QPainter& p, QRectF frame) {
  p.fillRect(frame, QColor(150, 200, 240));
  QPainterPath hill;
  hill.moveTo(frame.bottomLeft());
  // The ridge points are fractions of the frame, so the same hill fits the wide and the nearly
  // square frames the icons use.
  hill.lineTo(frame.left() + frame.width() * 0.4, frame.top() + frame.height() * 0.45);
  hill.lineTo(frame.left() + frame.width() * 0.7, frame.top() + frame.height() * 0.75);
  hill.lineTo(frame.right(), frame.top() + frame.height() * 0.55);
  hill.lineTo(frame.bottomRight());
  hill.closeSubpath();
  p.fillPath(hill, QColor(70, 150, 70));
  p.setBrush(QColor(250, 210, 60));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(frame.right() - frame.width() * 0.25, frame.top() + frame.height() * 0.28),
                frame.width() * 0.12, frame.width() * 0.12);
  // The sun's brush must go before the outline, or drawRect would fill the whole frame with
  // yellow.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kInk, 1));
  p.drawRect(frame);
}

// An arrow from `from` to `to` with a filled head.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
  const QPointF d = to - from;
  const qreal length = std::hypot(d.x(), d.y());
  // The two ends must differ, since a zero length would divide by zero. From (20, 18) to (3, 18)
  // the unit is (-1, 0), the head's base is (8, 18) and its corners are (8, 14) and (8, 22).
  const QPointF unit = d / length;
  const QPointF normal(-unit.y(), unit.x());
  const QPointF base = to - unit * 5;
  // The shaft stops at the base of the head, so its round cap stays hidden under the triangle
  // instead of blunting the tip.
  p.drawLine(from, base);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(QPolygonF{to, base + normal * 4, base - normal * 4});
  p.setBrush(Qt::NoBrush);
}

void Magnifier(QPainter& p, bool in) {
  p.setPen(QPen(kInk, 2));
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(10, 10), 7, 7);
  p.setPen(QPen(kInk, 3.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(15, 15), QPointF(21, 21));
  p.setPen(QPen(kInk, 2));
  p.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
  // The horizontal bar alone reads as minus; this second bar turns it into plus.
  if (in) p.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
}

void Folder(QPainter& p) {
  QPainterPath folder;
  folder.moveTo(2, 7);
  folder.lineTo(8, 7);
  folder.lineTo(10, 9);
  folder.lineTo(20, 9);
  folder.lineTo(20, 20);
  folder.lineTo(2, 20);
  folder.closeSubpath();
  p.setPen(QPen(kInk, 1));
  p.setBrush(kFolder);
  p.drawPath(folder);
  p.setBrush(Qt::NoBrush);
}

void Disk(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kDisk);
  p.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
  p.fillRect(QRectF(6, 3, 12, 7), kPaper);
  p.fillRect(QRectF(6, 14, 12, 7), QColor(200, 200, 200));
  p.setBrush(Qt::NoBrush);
}

// Shapes are painted back to front: the folder or disk comes first and the small picture or
// swatches then cover its lower right corner. A new icon needs a case here, otherwise its button
// stays transparent.
void Draw(QPainter& p, THueIcon icon) {
  switch (icon) {
    case THueIcon::ZoomIn:
      Magnifier(p, true);
      break;
    case THueIcon::ZoomOut:
      Magnifier(p, false);
      break;
    case THueIcon::OpenImage:
      Folder(p);
      Picture(p, QRectF(9.5, 12.5, 13, 10));
      break;
    case THueIcon::SaveImage:
      Disk(p);
      Picture(p, QRectF(10.5, 11.5, 12, 11));
      break;
    case THueIcon::OpenPalette:
      Folder(p);
      Swatches(p, QPointF(11.5, 12.5), 5);
      break;
    case THueIcon::SavePalette:
      Disk(p);
      Swatches(p, QPointF(11.5, 12.5), 5);
      break;
    case THueIcon::RemoveDuplicates: {
      Swatches(p, QPointF(2.5, 2.5), 6);
      // The white patch hides the corner of the swatches so the red cross stands out.
      p.fillRect(QRectF(12.5, 12.5, 9, 9), Qt::white);
      p.setPen(QPen(QColor(200, 40, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(14, 14), QPointF(20, 20));
      p.drawLine(QPointF(20, 14), QPointF(14, 20));
      break;
    }
    case THueIcon::SelectionToChar:
    case THueIcon::SelectionToImage: {
      // One drawing serves both directions: the flag swaps the dashed squares' places and the
      // arrow's ends, so the arrow points at the side that receives.
      const bool left = icon == THueIcon::SelectionToChar;
      p.setPen(QPen(kInk, 1, Qt::DashLine));
      p.drawRect(QRectF(left ? 14.5 : 2.5, 2.5, 7, 7));
      p.drawRect(QRectF(left ? 2.5 : 14.5, 2.5, 7, 7));
      Arrow(p, QPointF(left ? 20 : 4, 17), QPointF(left ? 3 : 21, 17), kInk);
      break;
    }
    case THueIcon::ColorsToChar:
    case THueIcon::ColorsToImage: {
      const bool left = icon == THueIcon::ColorsToChar;
      Swatches(p, QPointF(left ? 13.5 : 2.5, 2.5), 4.5);
      Arrow(p, QPointF(left ? 20 : 4, 18), QPointF(left ? 3 : 21, 18), QColor(200, 60, 50));
      break;
    }
    case THueIcon::Merge: {
      p.setPen(Qt::NoPen);
      // Alpha 190 lets the first circle show through the second, so the overlap gets a blended
      // colour.
      p.setBrush(QColor(220, 60, 50, 190));
      p.drawEllipse(QPointF(8.5, 12), 6.5, 6.5);
      p.setBrush(QColor(60, 90, 200, 190));
      p.drawEllipse(QPointF(15.5, 12), 6.5, 6.5);
      break;
    }
    case THueIcon::AddColors: {
      Swatches(p, QPointF(2.5, 2.5), 6);
      p.setPen(QPen(QColor(40, 150, 60), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(17, 12), QPointF(17, 22));
      p.drawLine(QPointF(12, 17), QPointF(22, 17));
      break;
    }
    case THueIcon::Pick: {
      // An eyedropper: bulb at the top right, glass tube down to the bottom left.
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(QColor(120, 120, 130));
      p.drawEllipse(QPointF(17.5, 6.5), 4, 4);
      p.setBrush(QColor(200, 230, 250));
      QPolygonF tube{QPointF(15, 7), QPointF(17, 9), QPointF(6, 20), QPointF(4, 18)};
      p.drawPolygon(tube);
      p.setPen(QPen(QColor(220, 60, 50), 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(4.5, 19.5), QPointF(3, 21));
      break;
    }
    case THueIcon::DefineColor: {
      p.setPen(QPen(kInk, 1));
      p.setBrush(QColor(230, 120, 40));
      p.drawRect(QRectF(3.5, 3.5, 17, 17));
      p.setBrush(Qt::NoBrush);
      break;
    }
    case THueIcon::Gradient: {
      // The ramp runs from x 3 to x 21, the exact width of the rectangle it fills.
      QLinearGradient ramp(3, 0, 21, 0);
      ramp.setColorAt(0, QColor(30, 30, 120));
      ramp.setColorAt(1, QColor(250, 230, 120));
      p.fillRect(QRectF(3, 5, 18, 14), ramp);
      p.setPen(QPen(kInk, 1));
      p.drawRect(QRectF(3, 5, 18, 14));
      break;
    }
    case THueIcon::SelectColors: {
      Picture(p, QRectF(2.5, 4.5, 16, 13));
      p.setPen(QPen(QColor(255, 0, 255), 1.5, Qt::DashLine));
      p.drawRect(QRectF(8.5, 10.5, 13, 11));
      break;
    }
  }
}

}  // namespace

QIcon HueIcon(THueIcon icon) {
  QIcon result;
  for (const qreal scale : {1.0, 2.0}) {
    QPixmap pixmap(QSize(kSide, kSide) * scale);
    // The 48-pixel pixmap gets ratio 2, so the painter still works in 24 units and Draw needs no
    // scaling of its own.
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Draw(painter, icon);
    // Painting must be finished before the pixmap is handed to the icon.
    painter.end();
    result.addPixmap(pixmap);
  }
  return result;
}

QPixmap HueScale(int width, int height) {
  // A pixmap with a zero side is null and cannot be painted on, hence at least one pixel each way.
  QPixmap scale(qMax(1, width), qMax(1, height));
  QPainter painter(&scale);
  QLinearGradient hues(0, 0, scale.width(), 0);
  // Thirteen stops, 30 degrees apart. The modulo turns the last one, 360, into hue 0, because
  // fromHsv accepts only 0 to 359; the strip therefore ends in the red it starts with.
  for (int degrees = 0; degrees <= 360; degrees += 30)
    hues.setColorAt(degrees / 360.0, QColor::fromHsv(degrees % 360, 255, 255));
  painter.fillRect(scale.rect(), hues);
  return scale;
}
