#pragma once
// The colour-selection view: the character picture large (zoom 1-6), on which pressing and
// dragging selects (left button) or deselects (right) the character palette's slots. With Mask
// on, the selected colours are shown in the swatch colour so what is selected stands out.
#include <QDialog>

class QCheckBox;
class QToolButton;
class QScrollArea;
class THueSession;
class TZoomedPicture;

class TViewForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxZoom = 6;
  static constexpr int kMinTopWidth = 169;

  // `session` outlives the view; `caption` is the hint of the button that opened it.
  TViewForm(THueSession& session, const QString& caption, QWidget* parent = nullptr);

  QRgb MaskColor() const { return MaskColor_; }
  void SetMaskColor(QRgb color);
  bool Masked() const;
  void SetMasked(bool on);
  int Zoom() const;
  void SetZoom(int zoom);
  // Shows the character picture again (masked when Mask is on).
  void ShowCharacter();

 signals:
  // Slots of the character palette were selected or deselected on the picture.
  void SelectionChanged();

 private:
  void PickAt(QPoint at, Qt::MouseButton button);
  void ChooseMaskColor();

  THueSession& Session_;
  TZoomedPicture* Picture_;
  QScrollArea* Scroll_;
  QToolButton* ZoomIn_;
  QToolButton* ZoomOut_;
  QCheckBox* Mask_;
  QToolButton* Cor_;
  QRgb MaskColor_;
};
