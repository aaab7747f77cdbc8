/*
 * Draws a picture enlarged by a whole factor and reports presses and drags on it. SetPicture and
 * SetZoom both resize the widget to sizeHint, so the widget and the drawn picture keep the same
 * extent. Held_ links the mouse handlers: a press sets it, moves report it, its release clears it.
 */
#include "plugins/huewright/ui/ZoomedPicture.h"

#include <QMouseEvent>
#include <QPainter>

TZoomedPicture::TZoomedPicture(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TZoomedPicture::SetPicture(const QImage& picture) {
  Picture_ = picture;
  updateGeometry();
  resize(sizeHint());
  update();
}

void TZoomedPicture::SetZoom(int zoom) {
  Zoom_ = qMax(1, zoom);
  updateGeometry();
  resize(sizeHint());
  update();
}

QSize TZoomedPicture::sizeHint() const {
  // A 40 x 50 picture at zoom 3 asks for 120 x 150.
  return Picture_.isNull() ? QSize(1, 1) : Picture_.size() * Zoom_;
}

void TZoomedPicture::paintEvent(QPaintEvent*) {
  if (Picture_.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QRect(QPoint(0, 0), Picture_.size() * Zoom_), Picture_);
}

void TZoomedPicture::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  Held_ = event->button();
  emit Pressed(event->position().toPoint(), Held_);
}

void TZoomedPicture::mouseMoveEvent(QMouseEvent* event) {
  // Checking buttons() as well stops the drag if the release never reached this widget.
  if (Held_ != Qt::NoButton && (event->buttons() & Held_))
    emit Dragged(event->position().toPoint(), Held_);
  QWidget::mouseMoveEvent(event);
}

void TZoomedPicture::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Held_) Held_ = Qt::NoButton;
  QWidget::mouseReleaseEvent(event);
}
