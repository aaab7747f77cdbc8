#pragma once
// The sprite page's tools window ("ImgEdit"): rotate the current sprite, move the axes of
// many sprites at once, and resize pictures. It stays open beside the main window; what
// it previews is drawn on the sprite page only, and reaches the archive when a button
// applies it.
#include <QDialog>
#include <QList>

class QCheckBox;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class TShell;
class TSpriteDocument;
struct TResize;

class TToolsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TToolsForm(TShell* shell);

  // Starts over on the current sprite: the rotation centre goes to the middle of the
  // rotated square and the sprite list is read again.
  void Prepare();

  // Rotate page.
  void RotatePreview();
  void RotateApplyClick();
  // Align page.
  void UpdListClick();
  void SetAllChecked(bool on);
  void CheckSelectedClick();
  QList<int> CheckedPositions() const;
  void FixAlImgClick();
  void FixAlAllImgClick();
  void FixAllSprClick();
  // Resize page.
  void ResizePreview();
  void ResizeApplyClick();

  // Whatever was previewed and not applied leaves the sprite page with the window.
  void done(int result) override;

 private:
  TSpriteDocument& Doc();
  TResize ResizeChoice() const;
  void Align(int scope);
  // Shows a picture that is not stored on the sprite page, under the current sprite's axis.
  void Preview(const QImage& picture, int xAxis, int yAxis);

  TShell* Shell_;
  QTabWidget* Pages_;
  QSpinBox* ThetaDegrees_;
  QSpinBox* Hundredths_;
  QSpinBox* SpinEditI_;
  QSpinBox* SpinEditJ_;
  QCheckBox* NewImg_;
  QCheckBox* AutoCrop_;
  QSpinBox* AlX_;
  QSpinBox* AlY_;
  QCheckBox* AlAdd_;
  QTreeWidget* SprList_;
  QRadioButton* Custom_;
  QRadioButton* Percent_;
  QSpinBox* Xv_;
  QSpinBox* Yv_;
  QRadioButton* Add_;
  QRadioButton* Sub_;
  QSpinBox* SePer_;
  QCheckBox* AllImgs_;
  bool Preparing_ = false;
};

// Opens the tools window of `main` (one per main window, not modal) on the current sprite,
// or brings it forward when it is open already.
void ShowToolsWindow(TShell* shell);
