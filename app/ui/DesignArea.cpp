#include "app/ui/DesignArea.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

TDesignArea::TDesignArea(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Design"));
  setAutoFillBackground(false);
  setMouseTracking(true);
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

void TDesignArea::SetZoom(int zoom) {
  Zoom_ = qBound(1, zoom, 5);
  update();
}

void TDesignArea::SetPicture(const QImage& picture, int xAxis, int yAxis, const QString& message) {
  Picture_ = picture;
  XAxis_ = xAxis;
  YAxis_ = yAxis;
  Message_ = picture.isNull() ? message : QString();
  Rebuild();
}

void TDesignArea::ClearPicture() {
  SetPicture(QImage(), 0, 0);
}

void TDesignArea::SetTransparent(bool on, QRgb color) {
  Transparent_ = on;
  TransparentColor_ = color;
  Rebuild();
}

void TDesignArea::Rebuild() {
  Shown_ = Picture_;
  if (Transparent_ && !Shown_.isNull()) {
    if (Shown_.format() == QImage::Format_Indexed8) {
      QVector<QRgb> table = Shown_.colorTable();
      if (!table.isEmpty()) table[0] = qRgba(0, 0, 0, 0);
      Shown_.setColorTable(table);
    } else {
      Shown_ = Shown_.convertToFormat(QImage::Format_ARGB32);
      const QRgb key = TransparentColor_ | 0xFF000000u;
      for (int y = 0; y < Shown_.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(Shown_.scanLine(y));
        for (int x = 0; x < Shown_.width(); ++x)
          if (row[x] == key) row[x] = 0;
      }
    }
  }
  update();
}

QRect TDesignArea::ImageRect() const {
  if (Picture_.isNull()) return {};
  return QRect(Cross0_.x() - Zoom_ * (XAxis_ - 7), Cross0_.y() - Zoom_ * (YAxis_ - 7),
               Picture_.width() * Zoom_, Picture_.height() * Zoom_);
}

void TDesignArea::CenterImage() {
  Centered_ = true;
  Cross0_ = QPoint(width() / 2, height() / 2);
  update();
}

void TDesignArea::resizeEvent(QResizeEvent*) {
  if (Centered_) Cross0_ = QPoint(width() / 2, height() / 2);
}

void TDesignArea::mouseMoveEvent(QMouseEvent* event) {
  const QRect r = ImageRect();
  const QPoint p = event->position().toPoint();
  emit PointerMoved((p.x() - r.left()) / Zoom_, (p.y() - r.top()) / Zoom_);
}

void TDesignArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Background_);
  if (!Shown_.isNull()) {
    p.drawImage(ImageRect(), Shown_);
  } else if (!Message_.isEmpty()) {
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, Message_);
  }
  if (!ShowCross_) return;
  const QPixmap cross = CrossPixmap(Cross_);
  p.drawPixmap(QRect(Cross0_, cross.size() * Zoom_), cross);
}

QPixmap CrossPixmap(int index) {
  constexpr int kSize = 15;
  constexpr int c = 7;
  QPixmap pm(kSize, kSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  switch (qBound(1, index, 4)) {
    case 1:  // thin full cross
      p.setPen(QPen(Qt::black, 1));
      p.drawLine(0, c, kSize - 1, c);
      p.drawLine(c, 0, c, kSize - 1);
      break;
    case 2:  // red cross with a light edge, visible on any background
      p.setPen(QPen(Qt::white, 1));
      p.drawRect(c - 1, 0, 2, kSize - 1);
      p.drawRect(0, c - 1, kSize - 1, 2);
      p.setPen(QPen(Qt::red, 1));
      p.drawLine(0, c, kSize - 1, c);
      p.drawLine(c, 0, c, kSize - 1);
      break;
    case 3:  // cross with a ring
      p.setPen(QPen(Qt::blue, 1));
      p.drawEllipse(QPoint(c, c), 5, 5);
      p.drawLine(0, c, kSize - 1, c);
      p.drawLine(c, 0, c, kSize - 1);
      break;
    default:  // arms that leave the axis pixel itself free
      p.setPen(QPen(Qt::yellow, 1));
      p.drawLine(0, c, c - 2, c);
      p.drawLine(c + 2, c, kSize - 1, c);
      p.drawLine(c, 0, c, c - 2);
      p.drawLine(c, c + 2, c, kSize - 1);
      break;
  }
  return pm;
}
