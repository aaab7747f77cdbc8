#pragma once
// The preview of a throw: a floor drawn behind, the attacker's cross, the attacker and the
// opponent. Either fighter can be dragged; dragging the attacker carries the cross along.
// Positions are top-left corners in the stage's pixels.
#include <QImage>
#include <QPoint>
#include <QWidget>

class TThrowStage : public QWidget {
  Q_OBJECT
  // Where the opponent's picture is drawn (for finding it without the class).
  Q_PROPERTY(QPoint opponentCentre READ OpponentCentre)
  // Neither fighter has a picture to show.
  Q_PROPERTY(bool blank READ Blank)

 public:
  static constexpr int kCrossSize = 16;

  explicit TThrowStage(QWidget* parent = nullptr);

  QPoint CrossTopLeft() const { return Cross_; }
  QPoint AttackerTopLeft() const { return Attacker_.TopLeft; }
  QPoint OpponentTopLeft() const { return Opponent_.TopLeft; }
  const QImage& AttackerPicture() const { return Attacker_.Picture; }
  const QImage& OpponentPicture() const { return Opponent_.Picture; }
  bool OpponentInFront() const { return OpponentInFront_; }
  bool Blank() const { return Attacker_.Picture.isNull() && Opponent_.Picture.isNull(); }
  QPoint OpponentCentre() const {
    return QRect(Opponent_.TopLeft, Opponent_.Picture.size()).center();
  }

  void SetAttacker(const QImage& picture, QPoint topLeft);
  void SetOpponent(const QImage& picture, QPoint topLeft);
  void SetOpponentInFront(bool front);

  QSize sizeHint() const override { return {440, 360}; }

 signals:
  // A drag of the opponent ended with its picture at `topLeft`.
  void OpponentReleased(QPoint topLeft);
  // A drag of the attacker (and the cross with it) ended.
  void AttackerReleased();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct TFighter {
    QImage Picture;
    QPoint TopLeft;
    bool Contains(QPoint at) const {
      return !Picture.isNull() && QRect(TopLeft, Picture.size()).contains(at);
    }
  };
  enum class TDrag { None, Attacker, Opponent };

  void DrawBackground(QPainter& painter) const;
  void DrawCross(QPainter& painter) const;

  TFighter Attacker_;
  TFighter Opponent_;
  QPoint Cross_;
  bool OpponentInFront_ = true;
  TDrag Drag_ = TDrag::None;
  QPoint DragFrom_;
};
