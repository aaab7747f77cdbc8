#pragma once
// The options dialog: engine and helper programs, the reference-sprite effect, the editor
// colours, the axis cross picture and the sprite options. Colour changes apply at once,
// even when the dialog is cancelled afterwards; the run parameters and the cross choice
// are kept from the dialog when the program closes.
#include <QDialog>
#include <array>

#include "app/Config.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class TMainForm;

class TConfigForm : public QDialog {
  Q_OBJECT
 public:
  explicit TConfigForm(TMainForm* main);

  // Fills every field from the settings (first show).
  void LoadFrom(const TConfig& config);
  // Modal; OK stores and writes the options.
  void Execute();

  int CrossChoice() const;  // 1..4
  QString RunParameters() const;

 private:
  void OKClick();
  void SwatchClick(int index);
  void ShowSwatch(int index);
  TColor& SwatchColor(int index);
  void Browse(QLineEdit* edit);

  TMainForm* Main_;
  QLineEdit* MugenExe_;
  QLineEdit* MugenExeDOS_;
  QLineEdit* RunParams_;
  QLineEdit* ExtApp1_;
  QLineEdit* ExtApp2_;
  QComboBox* FakeEff_;
  QCheckBox* Convert24_;
  QCheckBox* AddEnd_;
  QCheckBox* Backup_;
  QButtonGroup* Cross_;
  // Nine editor colours, then the design view's background.
  std::array<QToolButton*, kEditorColorCount + 1> Swatches_{};
};
