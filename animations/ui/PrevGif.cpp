/*
 * Encodes an animation as a GIF in memory, plays it from there and writes those same bytes to disk
 * on request. Each slider change encodes the whole animation again and puts a new buffer and movie
 * over the new bytes. Saving does not encode, so the file has the speed that was last played.
 * ShowGifPreview is the way in: it builds the frames first and opens the modal dialog only when
 * there is something to play.
 */
#include "animations/ui/PrevGif.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <utility>

#include "app/FileWrite.h"
#include "app/Lang.h"
#include "app/Product.h"
#include "app/ui/ErrorBox.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LangBinding.h"
#include "app/ui/YesNoForm.h"

namespace {}  // namespace

TPrevGIF::TPrevGIF(QWidget* parent, const QString& languageFile, TGifAnimation animation,
                   const QString& suggestedPath)
    : QDialog(parent),
      LanguageFile_(languageFile),
      Animation_(std::move(animation)),
      SuggestedPath_(suggestedPath) {
  setObjectName(QStringLiteral("PrevGIF"));
  BindText(this, "zConvertToGIF");
  GIFAnim_ = new QLabel;
  GIFAnim_->setObjectName(QStringLiteral("GIFAnim"));
  GIFAnim_->setAlignment(Qt::AlignCenter);
  // expandedTo takes the larger value for each side: a 120 x 300 animation gets at least 200 x
  // 300.
  GIFAnim_->setMinimumSize(Animation_.Screen.expandedTo(QSize(200, 150)));
  tVel_ = new QSlider(Qt::Horizontal);
  tVel_->setObjectName(QStringLiteral("tVel"));
  tVel_->setRange(1, kGifFullSpeed);
  tVel_->setValue(kGifFullSpeed);
  tVel_->setPageStep(1);
  tVel_->setTickPosition(QSlider::TicksBelow);
  auto* speed = new QHBoxLayout;
  speed->addWidget(Named(new QLabel(QStringLiteral("Velocidade:")), "VelLabel", "zGifSpeed"));
  speed->addWidget(tVel_, 1);

  auto* buttons = new QDialogButtonBox;
  QPushButton* save = AddButton(buttons, "SaveBut", "zSave", QDialogButtonBox::AcceptRole);
  save->setDefault(true);
  connect(save, &QPushButton::clicked, this, &TPrevGIF::SaveButClick);
  connect(AddButton(buttons, "CancelBut", "zCancel", QDialogButtonBox::RejectRole),
          &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GIFAnim_, 1);
  layout->addLayout(speed);
  layout->addWidget(buttons);
  ApplyLanguageTo(this, TzLang(LanguageFile_));
  // Connected only after the slider has its starting value, so the first encoding happens once, in
  // the direct call below.
  connect(tVel_, &QSlider::valueChanged, this, &TPrevGIF::tVelChange);
  tVelChange();
}

void TPrevGIF::tVelChange() {
  QByteArray bytes;
  try {
    // Encoding goes into a local first. If it throws, nothing has been replaced yet: the old movie
    // plays on and Bytes_ still holds what it plays.
    bytes = EncodeAnimatedGif(WithGifSpeed(Animation_, tVel_->value()));
  } catch (const std::exception& e) {
    ShowErrorBox(this, QString::fromUtf8(e.what()));
    return;
  }
  // The movie reads from the buffer while it plays, so the old pair goes only once the
  // new one has taken its place.
  QMovie* oldMovie = Movie_;
  QBuffer* oldBuffer = Buffer_;
  Bytes_ = std::move(bytes);
  // The buffer works on the member through a pointer, so Bytes_ may only be replaced together with
  // buffer and movie.
  Buffer_ = new QBuffer(&Bytes_, this);
  Buffer_->open(QIODevice::ReadOnly);
  Movie_ = new QMovie(Buffer_, QByteArray("gif"), this);
  Movie_->setObjectName(QStringLiteral("GIFMovie"));
  Movie_->setCacheMode(QMovie::CacheAll);
  GIFAnim_->setMovie(Movie_);
  Movie_->start();
  // The movie goes before the buffer it points to. On the first run both are null, and deleting
  // null does nothing.
  delete oldMovie;
  delete oldBuffer;
}

void TPrevGIF::SaveButClick() {
  const QString filter = QStringLiteral("Graphics Interchange Format (*.gif)");
  const QString title = DialogTitle(TzLang(LanguageFile_).Text(QStringLiteral("zSaveAs")), filter);
  const QString path = AskSaveFileName(this, title, SuggestedPath_, filter, nullptr, [this] {
    TYesNoForm question(this);
    const TzLang lang(LanguageFile_);
    ApplyLanguageTo(&question, lang);
    return question.Ask(ProductName(), lang.Text(QStringLiteral("zOverMsg")), TYesNoForm::kYesNo);
  });
  // An empty path writes nothing. A failed write is reported, and the dialog closes after that as
  // well.
  if (!path.isEmpty()) {
    if (const QString error = WriteWholeFile(path, Bytes_); !error.isEmpty())
      ShowErrorBox(this, error);
  }
  // The preview has done its work whether or not a file was chosen.
  accept();
}

bool ShowGifPreview(QWidget* parent, const QString& languageFile, const TAIRAction& action,
                    const TSFF& sff, const QByteArray& currentPalette,
                    const QString& suggestedPath) {
  TGifAnimation animation;
  try {
    animation = BuildGifAnimation(action, sff, currentPalette);
  } catch (const std::exception& e) {
    ShowErrorBox(parent, QString::fromUtf8(e.what()));
    return false;
  }
  // False covers both a failed build and an empty animation; true means that the preview was
  // shown, not that a file was saved.
  if (animation.IsEmpty()) return false;
  TPrevGIF dialog(parent, languageFile, std::move(animation), suggestedPath);
  dialog.exec();
  return true;
}
