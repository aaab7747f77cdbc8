/*
 * Lets the user choose how a frame's sprite is cut into cells, previews the result, and passes the
 * choices on to have collision boxes made. RunAutomaticBoxes loads a mapper with the shown frame,
 * AskMapOptions runs the dialog on it, and the accepted options go to ApplyAutomaticBoxes. The
 * mapper is shared state: the dialog writes its settings and reads its preview, so its source and
 * geometry must be set before the dialog is built. The four cell settings outlive the dialog
 * through RememberedMapSettings, while the other options start afresh each time.
 */
#include "animations/ui/MapForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "animations/Air.h"
#include "app/Lang.h"
#include "app/ui/LangBinding.h"
#include "sprites/Sff.h"

namespace {

constexpr int kPreviewSize = 320;
// Limits enlargement, so a tiny sprite does not fill the whole preview.
constexpr int kMaxPreviewZoom = 3;

QCheckBox* Check(const char* name, const char* key, bool on) {
  auto* box = Named(new QCheckBox, name, key);
  box->setChecked(on);
  return box;
}

}  // namespace

TMapForm::TMapForm(QWidget* parent, const TMapSettings& remembered, TCLSNMapper* mapper)
    : QDialog(parent), Mapper_(mapper) {
  setObjectName(QStringLiteral("MapForm"));
  BindText(this, "zMapClsn");
  // Clamping keeps remembered values within the spin boxes' ranges.
  Cel_ = SpinBox("Cel", 1, 100, std::clamp(remembered.CellSize, 1, 100));
  Per_ = SpinBox("Per", 0, 100, std::clamp(remembered.Tolerance, 0, 100));
  Exact_ = Check("Exact", "zAnPre", remembered.Exact);
  VBox_ = Check("VBox", "zVertBox", remembered.VerticalBoxes);
  // These options are not part of TMapSettings, so they return to their defaults each time the
  // dialog opens.
  DelCel_ = Check("DelCel", "zDelExist", false);
  AllFrames_ = Check("AllFrames", "zAllFrames", false);
  DefClsn_ = Check("DefClsn", "zDefClsn", false);
  // The kind is named as the script names it, in every language.
  Clsn2_ = new QCheckBox(QStringLiteral("CLSN 2"));
  Clsn2_->setObjectName(QStringLiteral("Clsn2"));
  Clsn2_->setChecked(true);
  Preview_ = new QLabel;
  Preview_->setObjectName(QStringLiteral("MapPreview"));
  Preview_->setAlignment(Qt::AlignCenter);
  Preview_->setMinimumSize(160, 160);

  auto* form = new QFormLayout;
  form->addRow(Named(new QLabel, "CelLabel", "zCellSize"), Cel_);
  form->addRow(Named(new QLabel, "PerLabel", "zBackTol"), Per_);
  auto* options = new QVBoxLayout;
  options->addLayout(form);
  for (QCheckBox* box : {Exact_, VBox_, DelCel_, AllFrames_, DefClsn_, Clsn2_})
    options->addWidget(box);
  options->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(options);
  columns->addWidget(Preview_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(OkCancelButtons(this));

  // Only the four controls that feed TMapSettings are connected, as the others do not alter the
  // preview.
  connect(Cel_, &QSpinBox::valueChanged, this, &TMapForm::SettingsChange);
  connect(Per_, &QSpinBox::valueChanged, this, &TMapForm::SettingsChange);
  connect(Exact_, &QCheckBox::toggled, this, &TMapForm::SettingsChange);
  connect(VBox_, &QCheckBox::toggled, this, &TMapForm::SettingsChange);
  // Fills the preview for the starting values. PreviewShown is still empty here, so this call
  // reaches only the label.
  SettingsChange();
}

TMapSettings TMapForm::Settings() const {
  return {Cel_->value(), Per_->value(), Exact_->isChecked(), VBox_->isChecked()};
}

TMapOptions TMapForm::Options() const {
  return {Settings(), DelCel_->isChecked(), AllFrames_->isChecked(), DefClsn_->isChecked(),
          Clsn2_->isChecked()};
}

void TMapForm::SettingsChange() {
  // Without a mapper the dialog still collects options, but PreviewShown is never called.
  if (!Mapper_) return;
  Mapper_->SetSettings(Settings());
  if (Settings().CellSize <= 0) return;
  const QImage preview = Mapper_->Preview();
  // Big sprites are shrunk to keep the dialog on the screen, small ones enlarged a whole
  // number of times; either way the cells stay sharp-edged.
  QPixmap pixmap = preview.isNull() ? QPixmap() : QPixmap::fromImage(preview);
  // A null pixmap measures 0, so it skips both scalings and clears the label. A 400x200 preview
  // shrinks to 320x160; at 50x40, 320 / 50 gives 6, capped at 3, so it becomes 150x120. From 161
  // to 320 pixels the size stays.
  const int longest = std::max(pixmap.width(), pixmap.height());
  if (longest > kPreviewSize)
    pixmap = pixmap.scaled(kPreviewSize, kPreviewSize, Qt::KeepAspectRatio);
  else if (longest > 0 && longest * 2 <= kPreviewSize)
    pixmap = pixmap.scaled(pixmap.size() * std::min(kPreviewSize / longest, kMaxPreviewZoom));
  Preview_->setPixmap(pixmap);
  if (PreviewShown) PreviewShown(preview);
}

TMapSettings& RememberedMapSettings() {
  static TMapSettings settings;
  return settings;
}

std::optional<TMapOptions> AskMapOptions(QWidget* parent, const QString& languageFile,
                                         TCLSNMapper* mapper,
                                         const std::function<void(const QImage&)>& preview) {
  TMapForm dialog(parent, RememberedMapSettings(), mapper);
  dialog.PreviewShown = preview;
  // The constructor's own refresh ran before PreviewShown was set, so the caller's view gets its
  // first preview here.
  if (preview && mapper) preview(mapper->Preview());
  ApplyLanguageTo(&dialog, TzLang(languageFile));
  const bool ok = dialog.exec() == QDialog::Accepted;
  // Stored before the result is tested, so Cancel keeps the cell settings too.
  RememberedMapSettings() = dialog.Settings();
  if (!ok) return std::nullopt;
  return dialog.Options();
}

bool RunAutomaticBoxes(QWidget* parent, const QString& languageFile, TAIR& air, int action,
                       int frame, const TSFF& sff, const QByteArray& currentPalette, bool showClsn1,
                       bool showClsn2, const std::function<void(const QImage&)>& preview) {
  // Both indexes are checked before they are used; a bad one returns false without opening the
  // dialog.
  if (action < 0 || action >= air.Count()) return false;
  TAIRAction& target = air.Actions[action];
  if (frame < 0 || frame >= static_cast<int>(target.Frames.size())) return false;
  const TAIRFrame& shownFrame = target.Frames[frame];
  const TShownFrame shown = ShownFrame(shownFrame, sff, currentPalette);
  // The dialog keeps only a pointer to this local mapper, which is valid because AskMapOptions
  // returns after the dialog is gone.
  TCLSNMapper mapper;
  mapper.SetSource(shown.Picture);
  mapper.SetGeometry(shown.Axis, QPoint(shownFrame.X, shownFrame.Y), shown.Flip.Horizontal,
                     shown.Flip.Vertical);
  const auto options = AskMapOptions(parent, languageFile, &mapper, preview);
  if (!options) return false;
  return ApplyAutomaticBoxes(target, frame, sff, currentPalette, *options, showClsn1, showClsn2);
}
