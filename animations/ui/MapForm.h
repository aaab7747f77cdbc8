#pragma once
// The automatic-boxes dialog: how the sprite is cut into cells and where the boxes go.
// While it is open, every change of the cell settings shows which cells count as solid.
#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "animations/ClsnMapper.h"

class QCheckBox;
class QLabel;
class QSpinBox;
class TAIR;
class TSFF;

class TMapForm : public QDialog {
  Q_OBJECT
 public:
  // `mapper` (may be null) gets each change of the cell settings and gives the preview.
  TMapForm(QWidget* parent, const TMapSettings& remembered, TCLSNMapper* mapper);

  TMapSettings Settings() const;
  TMapOptions Options() const;

  // Called with the mapper's preview after each change of the cell settings, for a view
  // that shows the frame.
  std::function<void(const QImage&)> PreviewShown;

 private:
  void SettingsChange();

  TCLSNMapper* Mapper_;
  QSpinBox* Cel_;
  QSpinBox* Per_;
  QCheckBox* Exact_;
  QCheckBox* VBox_;
  QCheckBox* DelCel_;
  QCheckBox* AllFrames_;
  QCheckBox* DefClsn_;
  QCheckBox* Clsn2_;
  QLabel* Preview_;
};

// The cell settings the dialog starts with; whatever it showed last, OK or Cancel, for as
// long as the program runs.
TMapSettings& RememberedMapSettings();

// The dialog with the remembered settings; nothing on Cancel.
std::optional<TMapOptions> AskMapOptions(QWidget* parent, const QString& languageFile,
                                         TCLSNMapper* mapper = nullptr,
                                         const std::function<void(const QImage&)>& preview = {});

// The automatic-boxes command for frame `frame` of action `action`: asks, then files the
// boxes (see ApplyAutomaticBoxes). `preview` gets the solid cells shown over the frame
// while the dialog is open; the caller shows the frame normally again afterwards. Returns
// whether the document changed. With the AllFrames option the page goes on to show the
// action's last frame, the one mapped last.
bool RunAutomaticBoxes(QWidget* parent, const QString& languageFile, TAIR& air, int action,
                       int frame, const TSFF& sff, const QByteArray& currentPalette,
                       bool showClsn1 = true, bool showClsn2 = true,
                       const std::function<void(const QImage&)>& preview = {});
