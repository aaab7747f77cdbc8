/*
 * Paints a two-fighter preview and lets the user drag either picture with the left mouse button. A
 * press picks the target, moves shift it by the pointer's steps, and the release emits one signal
 * for the fighter that was held. The cross position is shared state: the floor line is derived
 * from it, so dragging the attacker up or down moves the floor too.
 */
#include "plugins/grapplet/ui/ThrowStage.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

// With the 440 x 360 size hint the cross starts at (168, 288), which puts the floor line at y 296.
TThrowStage::TThrowStage(QWidget* parent) : QWidget(parent) {
  setMinimumSize(sizeHint());
  // The attacker stands a little left of the middle, on the floor line.
  Cross_ = QPoint(sizeHint().width() * 2 / 5 - kCrossSize / 2, sizeHint().height() * 4 / 5);
  setCursor(Qt::OpenHandCursor);
}

void TThrowStage::SetAttacker(const QImage& picture, QPoint topLeft) {
  Attacker_ = {picture, topLeft};
  update();
}

void TThrowStage::SetOpponent(const QImage& picture, QPoint topLeft) {
  Opponent_ = {picture, topLeft};
  update();
}

void TThrowStage::SetOpponentInFront(bool front) {
  OpponentInFront_ = front;
  update();
}

void TThrowStage::DrawBackground(QPainter& painter) const {
  const int floor = Cross_.y() + kCrossSize / 2;
  QLinearGradient sky(0, 0, 0, floor);
  sky.setColorAt(0, QColor(70, 96, 140));
  sky.setColorAt(1, QColor(178, 198, 222));
  painter.fillRect(QRect(0, 0, width(), floor), sky);
  QLinearGradient ground(0, floor, 0, height());
  ground.setColorAt(0, QColor(150, 128, 96));
  ground.setColorAt(1, QColor(96, 80, 60));
  painter.fillRect(QRect(0, floor, width(), height() - floor), ground);
  // Floor boards every 40 pixels, fading into the distance of the line.
  painter.setPen(QColor(120, 100, 74));
  for (int x = 0; x < width(); x += 40) painter.drawLine(x, floor, x - 30, height());
  painter.setPen(QColor(60, 48, 36));
  painter.drawLine(0, floor, width(), floor);
}

void TThrowStage::DrawCross(QPainter& painter) const {
  // The arms run from -7 to 8 around this point, so they span offsets 0 to 15, the kCrossSize box.
  // The wide black lines go first and leave an outline around the yellow ones.
  const QPoint centre = Cross_ + QPoint(7, 7);
  painter.setPen(QPen(Qt::black, 3));
  painter.drawLine(centre + QPoint(-7, 0), centre + QPoint(8, 0));
  painter.drawLine(centre + QPoint(0, -7), centre + QPoint(0, 8));
  painter.setPen(QPen(QColor(255, 240, 0), 1));
  painter.drawLine(centre + QPoint(-7, 0), centre + QPoint(8, 0));
  painter.drawLine(centre + QPoint(0, -7), centre + QPoint(0, 8));
}

void TThrowStage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawBackground(painter);
  const TFighter& back = OpponentInFront_ ? Attacker_ : Opponent_;
  const TFighter& front = OpponentInFront_ ? Opponent_ : Attacker_;
  if (!back.Picture.isNull()) painter.drawImage(back.TopLeft, back.Picture);
  if (!front.Picture.isNull()) painter.drawImage(front.TopLeft, front.Picture);
  DrawCross(painter);
}

void TThrowStage::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const QPoint at = event->position().toPoint();
  // The fighter drawn in front is the one under the pointer where they overlap.
  const bool onOpponent = Opponent_.Contains(at);
  const bool onAttacker = Attacker_.Contains(at);
  if (onOpponent && (OpponentInFront_ || !onAttacker))
    Drag_ = TDrag::Opponent;
  else if (onAttacker)
    Drag_ = TDrag::Attacker;
  else
    Drag_ = TDrag::None;
  DragFrom_ = at;
  if (Drag_ != TDrag::None) setCursor(Qt::ClosedHandCursor);
}

void TThrowStage::mouseMoveEvent(QMouseEvent* event) {
  if (Drag_ == TDrag::None) return QWidget::mouseMoveEvent(event);
  const QPoint at = event->position().toPoint();
  const QPoint step = at - DragFrom_;
  // Moving the start along makes each step relative to the last event; without it, moves of 3 and
  // then 4 pixels would shift the picture by 3 + 7.
  DragFrom_ = at;
  if (Drag_ == TDrag::Opponent) {
    Opponent_.TopLeft += step;
  } else {
    Attacker_.TopLeft += step;
    Cross_ += step;
  }
  update();
}

void TThrowStage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || Drag_ == TDrag::None)
    return QWidget::mouseReleaseEvent(event);
  const TDrag ended = Drag_;
  // The drag ends before the signal goes out, so slots run with the stage already idle. A press
  // and release without movement emits as well.
  Drag_ = TDrag::None;
  setCursor(Qt::OpenHandCursor);
  if (ended == TDrag::Opponent)
    emit OpponentReleased(Opponent_.TopLeft);
  else
    emit AttackerReleased();
}
