/*
 * Runs a dialog that opens a video, previews it and saves ticked frames as pictures. OpenVideo
 * loads the player and fills the list with one row per frame, so a row number is also a frame
 * number: choosing a row shows that frame, and CheckedFrames turns ticks back into numbers for
 * SaveFrames. Saving reads the same file through its own TVideoFile and hands the work to
 * ExportFrames under a progress window. RunReelcut links to the host, applies the language and
 * blocks until the dialog closes.
 */
#include "plugins/reelcut/ui/ReelcutForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Lang.h"
#include "app/ui/ProgressWindow.h"
#include "app/ui/ToolWindow.h"
#include "plugins/common/HostClient.h"
#include "plugins/reelcut/FrameExport.h"
#include "plugins/reelcut/Reelcut.h"
#include "plugins/reelcut/VideoFile.h"
#include "plugins/reelcut/ui/AviPlayer.h"

namespace {

const QString kVideoFilter = QStringLiteral("Video AVI (*.avi)");
const QString kPcxFilter = QStringLiteral("Z-Soft PaintBrush (*.pcx)");
// SaveClick tells the formats apart by comparing the chosen filter with this text, so the dialog
// must offer exactly the same string.
const QString kBmpFilter = QStringLiteral("Windows Bitmap (*.bmp)");

}  // namespace

TReelcutForm::TReelcutForm(QWidget* owner) : QDialog(owner), LastFolder_(QDir::homePath()) {
  setObjectName(QStringLiteral("MainFormTool"));
  setWindowTitle(QStringLiteral("Reelcut"));
  setFixedSize(513, 329);

  ListView1_ = new QListWidget(this);
  ListView1_->setObjectName(QStringLiteral("ListView1"));
  ListView1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Button1_ = NewToolButton("Button1", QStringLiteral("Open Video..."), this);
  Button2_ = NewToolButton("Button2", QStringLiteral("Save Frames..."), this);
  Button3_ = NewToolButton("Button3", QStringLiteral("All"), this);
  Button4_ = NewToolButton("Button4", QStringLiteral("Selected"), this);

  DisplayPanel_ = new QWidget(this);
  DisplayPanel_->setObjectName(QStringLiteral("DisplayPanel"));
  DisplayPanel_->setAutoFillBackground(true);
  // The player paints the area round a smaller frame with its own window colour, which it inherits
  // from this panel; hence the black borders.
  QPalette black = DisplayPanel_->palette();
  black.setColor(QPalette::Window, Qt::black);
  DisplayPanel_->setPalette(black);
  AVIPlay_ = new TDCAVIPlay;
  AVIPlay_->setObjectName(QStringLiteral("AVIPlay"));
  AVIPlay_->SetPlaySound(false);
  AVIPlay_->SetTransparent(false);
  AVIPlay_->installEventFilter(this);
  AVIPlay_->setCursor(Qt::PointingHandCursor);
  // The player fills the panel and shows the whole frame, centred: a video larger than the
  // window is shrunk to fit it rather than cut off.
  AVIPlay_->SetAutoSize(false);
  AVIPlay_->SetProportional(true);
  auto* panel = new QVBoxLayout(DisplayPanel_);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addWidget(AVIPlay_);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1_);
  buttons->addWidget(Button2_);
  auto* checks = new QHBoxLayout;
  checks->addWidget(Button3_);
  checks->addWidget(Button4_);
  auto* left = new QVBoxLayout;
  left->addWidget(ListView1_, 1);
  left->addLayout(checks);
  left->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addWidget(DisplayPanel_, 1);

  connect(Button1_, &QPushButton::clicked, this, &TReelcutForm::OpenClick);
  connect(Button2_, &QPushButton::clicked, this, &TReelcutForm::SaveClick);
  connect(Button3_, &QPushButton::clicked, this, &TReelcutForm::AllClick);
  connect(Button4_, &QPushButton::clicked, this, &TReelcutForm::SelectedClick);
  // A row chosen shows its frame, so the user sees what they tick.
  connect(ListView1_, &QListWidget::currentRowChanged, this, [this](int row) {
    // The row is -1 when none is current. SetCurrentFrame also stops playback, so the chosen frame
    // stays in view.
    if (row >= 0 && AVIPlay_->IsOpen()) AVIPlay_->SetCurrentFrame(row);
  });
}

// A press on the player toggles playback and goes no further; with no video open it takes the
// usual way. Playing again begins at the start of the range, not where it stopped, because
// SetActive goes back there.
bool TReelcutForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == AVIPlay_ && event->type() == QEvent::MouseButtonPress && AVIPlay_->IsOpen()) {
    AVIPlay_->SetActive(!AVIPlay_->Active());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TReelcutForm::ApplyLanguage(const QString& languageFile, const QString& hostFont) {
  if (!languageFile.isEmpty()) {
    const TzLang lang(languageFile);
    auto text = [&](const char* key, const QString& fallback) {
      return lang.Value(QStringLiteral("Strings"), QString::fromLatin1(key), fallback);
    };
    setWindowTitle(text("zReelcut", windowTitle()));
    Button1_->setText(text("zOpenVideo", Button1_->text()));
    Button2_->setText(text("zSaveFrames", Button2_->text()));
    Button3_->setText(text("zAll", Button3_->text()));
    Button4_->setText(text("zSelected", Button4_->text()));
    CancelText_ = text("zCancel", CancelText_);
  }
  // Outside the if: the font is applied even when there is no language file.
  ApplyToolFont(this, languageFile, hostFont);
}

void TReelcutForm::ShowMessage(const QString& text, bool error) {
  QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, windowTitle(), text,
                  QMessageBox::Ok, this);
  box.setObjectName(error ? QStringLiteral("ErrorBox") : QStringLiteral("NoteBox"));
  box.exec();
}

bool TReelcutForm::OpenVideo(const QString& path) {
  AVIPlay_->SetFileName(path);
  // The old rows go even when opening fails, since the player has closed the old video by then.
  ListView1_->clear();
  if (!AVIPlay_->IsOpen()) {
    ShowMessage(AVIPlay_->OpenError(), true);
    return false;
  }
  for (int k = 0; k < AVIPlay_->FrameCount(); ++k) {
    auto* row = new QListWidgetItem(QStringLiteral("Frame %1").arg(k), ListView1_);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Unchecked);
  }
  // Repetitions keeps its default of 0 in this form, so the video loops until something stops it,
  // such as a press on the player or a chosen row.
  AVIPlay_->SetActive(true);
  return true;
}

// Walking the rows from the top gives ascending frame numbers, the order in which TVideoFile
// decodes each frame once instead of going back to a key frame.
QList<int> TReelcutForm::CheckedFrames() const {
  QList<int> frames;
  for (int k = 0; k < ListView1_->count(); ++k)
    if (ListView1_->item(k)->checkState() == Qt::Checked) frames << k;
  return frames;
}

void TReelcutForm::OpenClick() {
  QFileDialog dialog(this, QString(), LastFolder_, kVideoFilter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  LastFolder_ = dialog.directory().absolutePath();
  OpenVideo(dialog.selectedFiles().first());
}

void TReelcutForm::SaveClick() {
  if (!AVIPlay_->IsOpen()) return;
  QFileDialog dialog(this, QString(), LastFolder_, kPcxFilter + ";;" + kBmpFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // Matches the first filter, which is selected to begin with; the connection below keeps the
  // suffix in step when the user picks the other one.
  dialog.setDefaultSuffix(QStringLiteral("pcx"));
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    dialog.setDefaultSuffix(filter == kBmpFilter ? QStringLiteral("bmp") : QStringLiteral("pcx"));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  LastFolder_ = dialog.directory().absolutePath();
  SaveFrames(dialog.selectedFiles().first(), dialog.selectedNameFilter() != kBmpFilter);
}

void TReelcutForm::SaveFrames(const QString& chosenFile, bool asPcx) {
  const QList<int> frames = CheckedFrames();
  if (frames.isEmpty()) return;
  // A second reader: the player keeps its place and keeps playing afterwards.
  TVideoFile video;
  // The file is opened afresh by name, so it must still be where it was when the player opened it.
  if (const QString failure = video.Open(AVIPlay_->FileName()); !failure.isEmpty()) {
    ShowMessage(failure, true);
    return;
  }
  TFrameExport result;
  {
    // The inner block ends the progress window's life before a result message can open.
    const int total = static_cast<int>(frames.size());
    TProgressWindow progress(this, total, CancelText_);
    progress.SetLabel(QDir::toNativeSeparators(QFileInfo(chosenFile).absolutePath()));
    result = ExportFrames(video, frames, chosenFile, asPcx ? TFrameFormat::Pcx : TFrameFormat::Bmp,
                          [&progress, total](int done) {
                            // The window answers its Cancel button between two frames.
                            QCoreApplication::processEvents();
                            return progress.Step(done, total);
                          });
  }
  if (!result.Error.isEmpty()) {
    ShowMessage(result.Error, true);
    return;
  }
  if (!result.BlackFrames.isEmpty())
    ShowMessage(QStringLiteral("%1 of %2 frames could not be decoded and were saved black.")
                    .arg(result.BlackFrames.size())
                    .arg(frames.size()),
                false);
}

// Flips each row by itself. A fresh list becomes fully ticked, but with only rows 2 and 5 ticked,
// those two end up clear and the rest ticked; a second click restores what was there.
void TReelcutForm::AllClick() {
  for (int k = 0; k < ListView1_->count(); ++k) {
    QListWidgetItem* row = ListView1_->item(k);
    row->setCheckState(row->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
}

// Makes the ticks equal to the selection: a row ticked earlier but not selected now loses its
// tick.
void TReelcutForm::SelectedClick() {
  for (int k = 0; k < ListView1_->count(); ++k) {
    QListWidgetItem* row = ListView1_->item(k);
    row->setCheckState(row->isSelected() ? Qt::Checked : Qt::Unchecked);
  }
}

bool RunReelcut(THostApplication* host) {
  // Declared before the form, so it is destroyed after it and the link outlasts the dialog.
  const THostLinkScope link(host);
  TReelcutForm form(static_cast<QWidget*>(HostOwner(host)));
  form.ApplyLanguage(ToolLanguageFile(), HostFontName());
  form.exec();
  // No control of this dialog ends it with OK.
  return false;
}
