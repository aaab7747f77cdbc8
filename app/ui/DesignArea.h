#pragma once
// The work area's design view: the canvas the sprite and animation pages draw on. It owns
// the view settings that the View menu toggles; the pages paint the sprite, boxes and
// thumbnails over it.
#include <QColor>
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
  // Sprite axis in view coordinates; the view centres it by default.
  void CenterImage();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QColor Background_{128, 128, 128};
  int Cross_ = 1;
  bool ShowCross_ = false;
  QPoint Axis_;
  bool Centered_ = true;
};

// The four axis cross-hair pictures; `index` is 1..4.
QPixmap CrossPixmap(int index);
