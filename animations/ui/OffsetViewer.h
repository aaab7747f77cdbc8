#pragma once
// The offset viewer: a frame of the character and a frame of an effect (a projectile, a
// spark) from the open animation, drawn over the animation cross, so the author can find
// the offset at which the effect has to be created. The effect frame is dragged into
// place and the offset read from pX and pY.
#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QString>

#include "animations/AirOps.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class TShell;

// The drawing area: the character's axis marked by the animation cross, the character's
// frame placed by that axis and the effect frame placed by the axis plus the offset.
class TOffsetArea : public QWidget {
  Q_OBJECT
 public:
  explicit TOffsetArea(QWidget* parent = nullptr);

  void SetBackground(const QColor& color);
  void SetCharacter(const TFramePicture& frame);
  void SetEffect(const TFramePicture& frame);
  void SetOffset(const QPoint& offset);
  QPoint Offset() const { return Offset_; }
  // The character's axis in view coordinates; until placed, the middle of the view.
  QPoint Origin() const;
  QRect CharacterRect() const;
  QRect EffectRect() const;

 signals:
  // The effect frame was dragged to a new offset.
  void OffsetDragged(const QPoint& offset);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum class TDrag { None, Character, Effect };
  static QImage Prepared(const QImage& picture);

  QColor Background_{128, 128, 128};
  TFramePicture Character_;
  TFramePicture Effect_;
  QImage CharacterShown_;
  QImage EffectShown_;
  QPoint Offset_;
  // How far the character (with the cross) was dragged from the middle of the view.
  QPoint Shift_;
  TDrag Drag_ = TDrag::None;
  QPoint DragLast_;
};

// What the viewer remembers from one opening to the next while the program runs.
struct TOffsetViewerMemory {
  QPoint offset;
  QString charAction;  // action numbers as listed; empty: the first action
  QString magicAction;
  bool invert = false;  // the effect frame's flips
  bool invertV = false;
};
TOffsetViewerMemory& OffsetViewerMemory();

class TOffsetViewer : public QDialog {
  Q_OBJECT
 public:
  explicit TOffsetViewer(TShell* shell);

  // Fills the lists from the open animation and takes up what the last opening left:
  // offset, actions and flips; both frames start at the first frame of their action.
  void Restore();
  void CharActionChange();
  void MagicActionChange();
  // Draws both frames again from the chosen actions and frames.
  void Redraw();
  TOffsetArea* Area() const { return Area_; }

  // Remembers the offset, actions and flips for the next opening.
  void done(int result) override;

 private:
  TFramePicture Frame(const QComboBox* action, const QComboBox* frame, bool flipH,
                      bool flipV) const;
  void FillFrames(const QComboBox* action, QComboBox* frames);

  TShell* Shell_;
  TOffsetArea* Area_;
  QComboBox* CharAction_;
  QComboBox* CharFrame_;
  QComboBox* MagicAction_;
  QComboBox* MagicFrame_;
  QCheckBox* Invert_;
  QCheckBox* InvertV_;
  QSpinBox* PX_;
  QSpinBox* PY_;
  bool Filling_ = false;
};

// Opens the offset viewer over the shell's window (stays on top, not modal) or brings it
// forward.
void ShowOffsetViewer(TShell* shell);
