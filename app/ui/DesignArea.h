#pragma once
// The work area's design view: the canvas the sprite and animation pages draw on. A
// picture is placed under the axis cross by its axis: with the cross picture's top left
// at (cl, ct) and its centre pixel at (7, 7),
//   image left = cl - zoom * (x axis - 7),  image top = ct - zoom * (y axis - 7),
// and both the picture and the cross are drawn zoom times their size.
#include <QColor>
#include <QImage>
#include <QWidget>

class TDesignArea : public QWidget {
  Q_OBJECT
 public:
  explicit TDesignArea(QWidget* parent = nullptr);

  void SetBackground(const QColor& color);
  QColor Background() const { return Background_; }
  void SetCrossPicture(int index);  // 1..4
  int CrossPicture() const { return Cross_; }
  void SetShowCross(bool show);
  bool ShowCross() const { return ShowCross_; }

  void SetZoom(int zoom);  // 1..5
  int Zoom() const { return Zoom_; }
  // The picture with its axis; a null picture shows `message` instead (when given).
  void SetPicture(const QImage& picture, int xAxis, int yAxis, const QString& message = {});
  void ClearPicture();
  // Pixels of colour index 0 (or of `color` for true-colour pictures) are not drawn.
  void SetTransparent(bool on, QRgb color);
  bool Transparent() const { return Transparent_; }

  // The cross picture's top left, and the picture's rectangle in view coordinates.
  QPoint CrossPosition() const { return Cross0_; }
  QRect ImageRect() const;
  // Puts the cross at the middle of the view.
  void CenterImage();

 signals:
  // The pointer's position in picture pixels (for the status bar).
  void PointerMoved(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void Rebuild();

  QColor Background_{128, 128, 128};
  int Cross_ = 1;
  bool ShowCross_ = false;
  int Zoom_ = 1;
  QPoint Cross0_;
  bool Centered_ = true;
  QImage Picture_;
  QImage Shown_;  // the picture ready to draw (transparency applied)
  int XAxis_ = 0, YAxis_ = 0;
  QString Message_;
  bool Transparent_ = true;
  QRgb TransparentColor_ = 0;
};

// The four axis cross pictures, 15 x 15 with the axis at (7, 7); `index` is 1..4.
QPixmap CrossPixmap(int index);
