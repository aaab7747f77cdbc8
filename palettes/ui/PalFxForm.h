#pragma once
// The PalFX editor: the engine's PalFX controller previewed on the current sprite as the
// engine animates it (a tick every 32 ms), named presets kept beside the program, and the
// controller text for the script editor.
#include <QDialog>
#include <QImage>
#include <QStringList>

#include "palettes/PalFx.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QTimer;

class TPalFxForm : public QDialog {
  Q_OBJECT
 public:
  // `picture`: the sprite shown on the sprite page (null for none); `programDir` holds the
  // "PalFX" preset folder.
  TPalFxForm(QWidget* parent, const QString& languageFile, const QImage& picture,
             const QString& programDir);

  TPalFX Parameters() const;
  void SetParameters(const TPalFX& fx);
  // One tick of the preview.
  void Tick();
  quint8 Phase() const { return Phase_; }
  const QImage& Preview() const { return Preview_; }
  QStringList Text() const { return PalFXText(Parameters()); }

  void RefreshPresets();
  void LoadPreset(const QString& name);
  void SavePreset();
  void DeletePreset();

 signals:
  // "Send to editor": the text for the script editor's caret.
  void SendText(const QStringList& lines);

 private:
  void RefreshText();
  void ShowPreview();

  QImage Source_;
  QImage Preview_;
  QString Folder_;
  QString LanguageFile_;
  quint8 Phase_ = 1;
  QTimer* Timer_;
  QLabel* View_;
  QSlider* Zoom_;
  QSpinBox* Add_[3];
  QSpinBox* Mul_[3];
  QSpinBox* Sin_[3];
  QSpinBox* Period_;
  QSpinBox* Color_;
  QCheckBox* Invert_;
  QListWidget* Presets_;
  QLineEdit* CfgName_;
  QPlainTextEdit* Memo1_;
};
