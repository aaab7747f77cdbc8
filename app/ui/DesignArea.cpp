#include "app/ui/DesignArea.h"

#include <QPainter>
#include <QPixmap>

TDesignArea::TDesignArea(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Design"));
  setAutoFillBackground(false);
  setMinimumSize(200, 200);
}

void TDesignArea::SetBackground(const QColor& color) {
  Background_ = color.isValid() ? color : QColor(128, 128, 128);
  update();
}

void TDesignArea::SetCrossPicture(int index) {
  Cross_ = qBound(1, index, 4);
  update();
}

void TDesignArea::SetShowCross(bool show) {
  ShowCross_ = show;
  update();
}

void TDesignArea::CenterImage() {
  Centered_ = true;
  Axis_ = rect().center();
  update();
}

void TDesignArea::resizeEvent(QResizeEvent*) {
  if (Centered_) Axis_ = rect().center();
}

void TDesignArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Background_);
  if (!ShowCross_) return;
  const QPixmap cross = CrossPixmap(Cross_);
  p.drawPixmap(Axis_ - QPoint(cross.width() / 2, cross.height() / 2), cross);
}

QPixmap CrossPixmap(int index) {
  constexpr int kSize = 33;
  constexpr int c = kSize / 2;
  QPixmap pm(kSize, kSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  switch (qBound(1, index, 4)) {
    case 1:  // thin full cross
      p.setPen(QPen(Qt::black, 1));
      p.drawLine(0, c, kSize - 1, c);
      p.drawLine(c, 0, c, kSize - 1);
      break;
    case 2:  // bold cross with a light outline, visible on any background
      p.setPen(QPen(Qt::white, 3));
      p.drawLine(2, c, kSize - 3, c);
      p.drawLine(c, 2, c, kSize - 3);
      p.setPen(QPen(Qt::red, 1));
      p.drawLine(2, c, kSize - 3, c);
      p.drawLine(c, 2, c, kSize - 3);
      break;
    case 3:  // cross with a ring
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(Qt::blue, 1));
      p.drawEllipse(QPointF(c + 0.5, c + 0.5), 8, 8);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.drawLine(0, c, kSize - 1, c);
      p.drawLine(c, 0, c, kSize - 1);
      break;
    default:  // corner brackets leaving the axis pixel itself free
      p.setPen(QPen(Qt::yellow, 1));
      p.drawLine(c - 12, c, c - 3, c);
      p.drawLine(c + 3, c, c + 12, c);
      p.drawLine(c, c - 12, c, c - 3);
      p.drawLine(c, c + 3, c, c + 12);
      p.setPen(QPen(Qt::black, 1));
      p.drawPoint(c, c);
      break;
  }
  return pm;
}
