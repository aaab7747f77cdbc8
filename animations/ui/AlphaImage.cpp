/*
 * Previews a sprite blended over a background and turns the chosen blend into the transparency
 * text of a frame. The widgets hold the state of the choice: Render reads mode, amounts, zoom and
 * centring from them, composes a new picture and puts it on the label, and Choice reads mode and
 * amounts again for the result. A change of these redraws at once while the automatic box is
 * checked, otherwise when Apply is pressed. AskTransparency runs the dialog and gives a choice on
 * accept, nothing on cancel.
 */
#include "animations/ui/AlphaImage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/Lang.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LangBinding.h"

QImage BuiltInBackground() {
  QImage image(kTransparencyPreviewSize, QImage::Format_RGB32);
  QPainter p(&image);
  // Two thirds sky, one third floor: a picture 240 high would have its horizon at row 160.
  const int horizon = image.height() * 2 / 3;
  QLinearGradient sky(0, 0, 0, horizon);
  sky.setColorAt(0, QColor(40, 50, 120));
  sky.setColorAt(1, QColor(240, 150, 90));
  p.fillRect(0, 0, image.width(), horizon, sky);
  // A floor of alternating tiles, so light and dark both show under the sprite.
  for (int y = horizon, row = 0; y < image.height(); y += 16, ++row)
    for (int x = 0, column = 0; x < image.width(); x += 32, ++column)
      p.fillRect(x, y, 32, 16, (row + column) % 2 ? QColor(90, 70, 50) : QColor(200, 190, 170));
  return image;
}

TAlphaImage::TAlphaImage(QWidget* parent, const QString& languageFile, const QImage& sprite)
    : QDialog(parent), Sprite_(sprite), Background_(BuiltInBackground()) {
  setObjectName(QStringLiteral("AlphaImage"));
  BindText(this, "zTransp");
  View_ = new QLabel;
  View_->setObjectName(QStringLiteral("AlphaView"));
  View_->setFixedSize(kTransparencyPreviewSize);
  AutoApply_ =
      Named(new QCheckBox(QStringLiteral("Apply automatically")), "AutoApply", "zAutoApply");
  AutoApply_->setChecked(true);
  const char* names[4] = {"A", "A1", "S", "D"};
  const char* keys[4] = {"zAdicao", "zAdd50", "zSubtra", "zAddAlpha"};
  for (int i = 0; i < 4; ++i) {
    Modes_[i] = Named(new QRadioButton(QString::fromLatin1(names[i])), names[i], keys[i]);
    // A switch of mode toggles two buttons, the old one off and the new one on; drawing for the
    // one going on alone gives one redraw per switch.
    connect(Modes_[i], &QRadioButton::toggled, this, [this](bool on) {
      if (on && AutoApply_->isChecked()) Render();
    });
  }
  {
    const QSignalBlocker quiet(Modes_[0]);  // the first picture is drawn once all is built
    Modes_[0]->setChecked(true);
  }
  Source_ = new QSpinBox;
  Source_->setObjectName(QStringLiteral("Edit1"));
  Destination_ = new QSpinBox;
  Destination_->setObjectName(QStringLiteral("Edit2"));
  // The two amounts belong to the fourth mode, so they start disabled and follow its button. The
  // range is set before the values below, because a new spin box stops at 99 and would cut 256
  // down.
  for (QSpinBox* box : {Source_, Destination_}) {
    box->setRange(0, kMaxBlendAmount);
    box->setEnabled(false);
    connect(Modes_[3], &QRadioButton::toggled, box, &QSpinBox::setEnabled);
  }
  // Set before the boxes are connected: a redraw from here would reach Zoom_ and Center_, which do
  // not exist yet.
  Source_->setValue(256);
  Destination_->setValue(256);
  Zoom_ = new QSpinBox;
  Zoom_->setObjectName(QStringLiteral("AlphaZoom"));
  Zoom_->setRange(1, 5);
  Center_ = Named(new QCheckBox(QStringLiteral("Center image")), "AlphaCenter", "zCenterImg");
  Center_->setChecked(true);
  // Shared by the spin boxes and the centring box. It reads the automatic box at the time of the
  // change, so switching that off holds back later redraws without disconnecting anything.
  auto changed = [this] {
    if (AutoApply_->isChecked()) Render();
  };
  for (QSpinBox* box : {Source_, Destination_, Zoom_})
    connect(box, &QSpinBox::valueChanged, this, changed);
  connect(Center_, &QCheckBox::toggled, this, changed);

  auto* background = Named(new QPushButton(QStringLiteral("Background...")), "Fundo", "zFundo");
  connect(background, &QPushButton::clicked, this, [this] {
    const QString filter =
        QStringLiteral("Images (*.png *.bmp *.jpg *.pcx *.PNG *.BMP *.JPG *.PCX)");
    const QString path =
        AskOpenFileName(this, DialogTitle(windowTitle(), filter), QString(), filter);
    if (!path.isEmpty()) LoadBackground(path);
  });
  auto* none = Named(new QPushButton(QStringLiteral("No background")), "SemFundo", "zNoFundo");
  connect(none, &QPushButton::clicked, this, &TAlphaImage::ClearBackground);
  auto* apply = Named(new QPushButton(QStringLiteral("Apply")), "AlphaApply", "zApply");
  connect(apply, &QPushButton::clicked, this, &TAlphaImage::Render);

  auto* options = new QGridLayout;
  for (int i = 0; i < 3; ++i) options->addWidget(Modes_[i], i, 0, 1, 3);
  options->addWidget(Modes_[3], 3, 0);
  options->addWidget(Source_, 3, 1);
  options->addWidget(Destination_, 3, 2);
  auto* zoomLabel = Named(new QLabel(QStringLiteral("Zoom")), "AlphaZoomLabel", "zZoom");
  options->addWidget(zoomLabel, 4, 0);
  options->addWidget(Zoom_, 4, 1);
  options->addWidget(Center_, 5, 0, 1, 3);
  options->addWidget(AutoApply_, 6, 0, 1, 3);
  auto* pictureButtons = new QHBoxLayout;
  pictureButtons->addWidget(background);
  pictureButtons->addWidget(none);
  pictureButtons->addWidget(apply);
  options->addLayout(pictureButtons, 7, 0, 1, 3);
  options->setRowStretch(8, 1);

  auto* buttons = new QDialogButtonBox;
  // Both insert buttons have the accept role, and the button box's accepted signal could not tell
  // them apart. It stays unconnected; each button records its scope in AllFrames_ and then
  // accepts.
  QPushButton* one =
      AddButton(buttons, "InsertFrame", "zInsertInFrame", QDialogButtonBox::AcceptRole);
  QPushButton* all =
      AddButton(buttons, "InsertAllFrames", "zInsertAllFrame", QDialogButtonBox::AcceptRole);
  AddButton(buttons, "CancelBut", "zCancel", QDialogButtonBox::RejectRole);
  connect(one, &QPushButton::clicked, this, [this] {
    AllFrames_ = false;
    accept();
  });
  connect(all, &QPushButton::clicked, this, [this] {
    AllFrames_ = true;
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(View_);
  top->addLayout(options);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
  // Captions are applied once the named widgets are in the dialog's layout, and the first picture
  // is drawn last, when every widget that Render reads exists.
  ApplyLanguageTo(this, TzLang(languageFile));
  Render();
}

// Anything but the three later buttons counts as plain addition, which is also the mode the dialog
// opens with.
TBlendMode TAlphaImage::Mode() const {
  if (Modes_[1]->isChecked()) return TBlendMode::Add50;
  if (Modes_[2]->isChecked()) return TBlendMode::Subtract;
  if (Modes_[3]->isChecked()) return TBlendMode::AddAlpha;
  return TBlendMode::Add;
}

void TAlphaImage::Render() {
  const QImage background = PreviewBackground(Background_);
  const int zoom = Zoom_->value();
  // A missing sprite takes the centred branch whatever the check box says. Otherwise an unchecked
  // box puts the sprite's top left corner on that of the background.
  const QPoint at = Center_->isChecked() || Sprite_.isNull()
                        ? CentredTopLeft(background.size(), Sprite_.size(), zoom)
                        : QPoint(0, 0);
  Preview_ = ComposeTransparency(background, Sprite_, at, zoom, Mode(), Source_->value(),
                                 Destination_->value());
  View_->setPixmap(QPixmap::fromImage(Preview_));
}

// The picture is read into a local first, so a file that cannot be read leaves the present
// background and preview as they were.
bool TAlphaImage::LoadBackground(const QString& path) {
  QImage picture(path);
  if (picture.isNull()) return false;
  Background_ = picture;
  Render();
  return true;
}

// A null image stands for the plain background; PreviewBackground supplies the picture that is
// drawn in its place.
void TAlphaImage::ClearBackground() {
  Background_ = QImage();
  Render();
}

// Built from the widgets and not from the last drawn preview, so a change not yet applied counts
// too. With the fourth mode and amounts 256 and 128 the text is "AS256D128".
TTransparencyChoice TAlphaImage::Choice() const {
  return {QString::fromLatin1(TransparencyText(Mode(), Source_->value(), Destination_->value())),
          AllFrames_};
}

std::optional<TTransparencyChoice> AskTransparency(QWidget* parent, const QString& languageFile,
                                                   const QImage& sprite) {
  TAlphaImage dialog(parent, languageFile, sprite);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Choice();
}
