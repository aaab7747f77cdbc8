#pragma once
// A picture drawn at a whole-number zoom from the top left, reporting where the mouse presses
// and drags on it (in drawn pixels: divide by the zoom for the picture's pixel).
#include <QImage>
#include <QWidget>

class TZoomedPicture : public QWidget {
  Q_OBJECT

 public:
  explicit TZoomedPicture(QWidget* parent = nullptr);

  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return Picture_; }
  void SetZoom(int zoom);
  int Zoom() const { return Zoom_; }

  QSize sizeHint() const override;

 signals:
  // A left or right button went down at `at`.
  void Pressed(QPoint at, Qt::MouseButton button);
  // The pointer moved to `at` with the button that went down still held.
  void Dragged(QPoint at, Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage Picture_;
  int Zoom_ = 1;
  Qt::MouseButton Held_ = Qt::NoButton;
};
