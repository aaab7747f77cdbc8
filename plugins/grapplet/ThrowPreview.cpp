/*
 * Turns an animation element into a picture ready to draw, and converts between bind positions and
 * the corners at which the pictures sit. FetchElement gathers the frame and its sprite from the
 * program and has FlippedElement apply the flip. FacingOpponent then mirrors the opponent again
 * and yields the correction that OpponentTopLeft and BindAt both take. Nothing is kept here
 * between calls, so the caller holds on to that correction.
 */
#include "plugins/grapplet/ThrowPreview.h"

namespace {

constexpr quint8 kAxisX = 4;
constexpr quint8 kAxisY = 5;

}  // namespace

TElementSprite FlippedElement(const QImage& bitmap, QPoint axis, QPoint offset,
                              const QString& flip) {
  TElementSprite element{bitmap, axis, offset};
  if (bitmap.isNull()) return element;
  const QString f = flip.trimmed().toUpper();
  const bool horizontal =
      f == QLatin1String("H") || f == QLatin1String("HV") || f == QLatin1String("VH");
  const bool vertical =
      f == QLatin1String("V") || f == QLatin1String("HV") || f == QLatin1String("VH");
  QImage picture = bitmap;
  // Entry 0 loses its alpha before the conversion, which carries the transparency into the ARGB
  // pixels.
  if (picture.format() == QImage::Format_Indexed8 && picture.colorCount() > 0) {
    QList<QRgb> table = picture.colorTable();
    table[0] &= 0x00ffffffu;
    picture.setColorTable(table);
    picture = picture.convertToFormat(QImage::Format_ARGB32);
  }
  if (horizontal || vertical) picture = picture.mirrored(horizontal, vertical);
  if (horizontal) element.Axis.setX(picture.width() - axis.x());
  if (vertical) element.Axis.setY(picture.height() - axis.y());
  element.Picture = picture;
  return element;
}

QPoint AttackerTopLeft(QPoint cross, const TElementSprite& element) {
  return cross + element.Offset - element.Axis + QPoint(kCrossCentre, kCrossCentre);
}

TElementSprite FacingOpponent(const TElementSprite& element, QPoint* correction) {
  TElementSprite facing = element;
  if (!facing.Picture.isNull()) facing.Picture = facing.Picture.mirrored(true, false);
  // The returned Axis stays unmirrored, so placing goes through the correction: width 60, axis
  // (20, 50) and offset (5, -3) give (35, 53).
  if (correction)
    *correction = QPoint(element.Picture.width() - element.Axis.x() - element.Offset.x(),
                         element.Axis.y() - element.Offset.y());
  return facing;
}

QPoint OpponentTopLeft(QPoint cross, QPoint bind, QPoint correction) {
  return bind + cross - correction + QPoint(kCrossCentre, kCrossCentre);
}

// Inverse of OpponentTopLeft: with cross (100, 100) and correction (35, 53), bind (50, 0) gives
// corner (122, 54), and that corner gives (50, 0) again.
QPoint BindAt(QPoint cross, QPoint topLeft, QPoint correction) {
  return topLeft + correction - cross - QPoint(kCrossCentre, kCrossCentre);
}

TElementSprite FetchElement(qint16 action, qint16 element) {
  TFrameInfo frame;
  QueryFrame(action, element, frame);
  const int sprite = FindSpriteIndex(frame.Group, frame.Image);
  const QPoint offset(frame.XOffset, frame.YOffset);
  if (sprite < 0) return {QImage(), QPoint(), offset};
  const auto index = static_cast<qint16>(sprite);
  const QPoint axis(QuerySpriteField(index, kAxisX), QuerySpriteField(index, kAxisY));
  return FlippedElement(FetchSpriteBitmap(index), axis, offset, frame.Flip);
}
