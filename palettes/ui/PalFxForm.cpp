/*
 * Lets the user tune palette effect parameters beside a live, animated preview. The controls are
 * the single store of the parameters: Parameters reads them, SetParameters fills them, and their
 * change signals rewrite the text in Memo1_. Timer_ drives Tick, which advances Phase_ and renders
 * Source_ into Preview_, and ShowPreview scales that to the chosen zoom. Presets are listed, saved
 * and deleted by name in Folder_, and the finished text leaves through the SendText signal.
 */
#include "palettes/ui/PalFxForm.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Lang.h"
#include "app/ui/LangBinding.h"

// Builds the controls, then applies the language, fills the first text and preview, and starts the
// timer last, so that no tick meets a half-built form. A picture that is null or not
// Format_Indexed8 is replaced by the blank one.
TPalFxForm::TPalFxForm(QWidget* parent, const QString& languageFile, const QImage& picture,
                       const QString& programDir)
    : QDialog(parent),
      Source_(picture.isNull() || picture.format() != QImage::Format_Indexed8 ? BlankPalFXPicture()
                                                                              : picture),
      Folder_(PalFXFolder(programDir)),
      LanguageFile_(languageFile) {
  setObjectName(QStringLiteral("PalFxForm"));
  setWindowTitle(QStringLiteral("PalFX Editor"));
  View_ = new QLabel;
  View_->setObjectName(QStringLiteral("PalFxView"));
  View_->setAlignment(Qt::AlignCenter);
  View_->setMinimumSize(260, 260);
  View_->setStyleSheet(QStringLiteral("QLabel { background: #808080; }"));
  Zoom_ = new QSlider(Qt::Horizontal);
  Zoom_->setObjectName(QStringLiteral("Zoom"));
  // Setting the range moves the slider from 0 to 1. That happens before the connection, so
  // ShowPreview is not called while Preview_ is still empty.
  Zoom_->setRange(1, 4);
  connect(Zoom_, &QSlider::valueChanged, this, &TPalFxForm::ShowPreview);

  auto* parameters = new QGridLayout;
  const char* channels[3] = {"R", "G", "B"};
  parameters->addWidget(new QLabel(QStringLiteral("add")), 0, 1);
  parameters->addWidget(new QLabel(QStringLiteral("mul")), 0, 2);
  parameters->addWidget(new QLabel(QStringLiteral("sinadd")), 0, 3);
  // Index c is 0, 1, 2 for R, G, B throughout the three arrays; the grid row is c + 1 because row
  // 0 holds the headings.
  for (int c = 0; c < 3; ++c) {
    const QString channel = QString::fromLatin1(channels[c]);
    parameters->addWidget(new QLabel(channel), c + 1, 0);
    Add_[c] = SpinBox(QStringLiteral("Add") + channel, -256, 256, 0);
    Mul_[c] = SpinBox(QStringLiteral("Mul") + channel, -512, 512, 256);
    Sin_[c] = SpinBox(QStringLiteral("Sin") + channel, -256, 256, 0);
    parameters->addWidget(Add_[c], c + 1, 1);
    parameters->addWidget(Mul_[c], c + 1, 2);
    parameters->addWidget(Sin_[c], c + 1, 3);
  }
  Period_ = SpinBox(QStringLiteral("Period"), -99999, 99999, 1);
  Color_ = SpinBox(QStringLiteral("Color"), 0, 256, 256);
  Invert_ = Named(new QCheckBox(QStringLiteral("Invert colors")), "Invert", "zInvertColors");
  auto* more = new QFormLayout;
  more->addRow(Named(new QLabel(QStringLiteral("Period")), "PeriodLabel", "zPeriod"), Period_);
  more->addRow(Named(new QLabel(QStringLiteral("Color")), "ColorLabel", "zColor"), Color_);
  more->addRow(Invert_);
  more->addRow(Named(new QLabel(QStringLiteral("Zoom")), "ZoomLabel", "zZoom"), Zoom_);
  // RefreshText writes to Memo1_, which is created further down, so no control's value may change
  // between here and there.
  for (QSpinBox* box : {Add_[0], Add_[1], Add_[2], Mul_[0], Mul_[1], Mul_[2], Sin_[0], Sin_[1],
                        Sin_[2], Period_, Color_})
    connect(box, &QSpinBox::valueChanged, this, &TPalFxForm::RefreshText);
  connect(Invert_, &QCheckBox::toggled, this, &TPalFxForm::RefreshText);

  // Presets and text on two tabs.
  Presets_ = new QListWidget;
  Presets_->setObjectName(QStringLiteral("ListBox1"));
  // The item's text is the preset's name, which is all LoadPreset needs to find the file.
  connect(Presets_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { LoadPreset(item->text()); });
  CfgName_ = new QLineEdit;
  CfgName_->setObjectName(QStringLiteral("CfgName"));
  auto* save = new QToolButton;
  save->setObjectName(QStringLiteral("AddPalFX"));
  save->setText(QStringLiteral("+"));
  BindHint(save, {QStringLiteral("zSaveConfig")});
  connect(save, &QToolButton::clicked, this, &TPalFxForm::SavePreset);
  auto* remove = new QToolButton;
  remove->setObjectName(QStringLiteral("DelPalFX"));
  remove->setText(QStringLiteral("−"));
  BindHint(remove, {QStringLiteral("zDelete")});
  connect(remove, &QToolButton::clicked, this, &TPalFxForm::DeletePreset);
  auto* presetPage = new QWidget;
  auto* presetLayout = new QVBoxLayout(presetPage);
  presetLayout->addWidget(Presets_);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(CfgName_);
  nameRow->addWidget(save);
  nameRow->addWidget(remove);
  presetLayout->addLayout(nameRow);
  Memo1_ = new QPlainTextEdit;
  Memo1_->setObjectName(QStringLiteral("Memo1"));
  // Read-only, because the text is generated from the controls and typed changes would be lost at
  // the next refresh.
  Memo1_->setReadOnly(true);
  auto* tabs = new QTabWidget;
  tabs->setObjectName(QStringLiteral("PalFxTabs"));
  tabs->addTab(presetPage, QStringLiteral("Templates"));
  tabs->addTab(Memo1_, QStringLiteral("Text"));

  auto* defaults = Named(new QPushButton(QStringLiteral("Defaults")), "Default", "zDefault");
  // A default-constructed TPalFX supplies the values, so the defaults are kept in that type and
  // not repeated here.
  connect(defaults, &QPushButton::clicked, this, [this] { SetParameters(TPalFX()); });
  auto* send = Named(new QPushButton(QStringLiteral("Send to Editor")), "SendEdit", "zSendEditor");
  connect(send, &QPushButton::clicked, this, [this] {
    // Sent before accept, so directly connected receivers have the text before the dialog reports
    // that it finished.
    emit SendText(Text());
    accept();
  });
  auto* close = Named(new QPushButton(QStringLiteral("Cancel")), "CancelBut", "zCancel");
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(defaults);
  buttons->addStretch();
  buttons->addWidget(send);
  buttons->addWidget(close);

  auto* right = new QVBoxLayout;
  right->addLayout(parameters);
  right->addLayout(more);
  right->addWidget(tabs, 1);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(View_, 1);
  top->addLayout(left, 1);
  top->addLayout(right);
  // Giving the layout to the dialog makes it the parent of the widgets in the nested layouts,
  // which were created without one.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);

  // Runs after the widgets exist and are parented; the tab titles are then set separately.
  ApplyLanguageTo(this, TzLang(languageFile));
  const TzLang lang(languageFile);
  tabs->setTabText(0, lang.Text(QStringLiteral("zTemplates")));
  tabs->setTabText(1, lang.Text(QStringLiteral("zfxTexto")));

  // Gives ShowPreview the unchanged picture to draw until the first tick.
  Preview_ = Source_;
  RefreshPresets();
  RefreshText();
  ShowPreview();
  Timer_ = new QTimer(this);
  Timer_->setObjectName(QStringLiteral("PalFxTimer"));
  // An interval of 32 ms gives about 31 steps a second.
  Timer_->setInterval(32);
  connect(Timer_, &QTimer::timeout, this, &TPalFxForm::Tick);
  Timer_->start();
  // finished is emitted for both accept and reject, so a closed dialog that still exists stops
  // rendering.
  connect(this, &QDialog::finished, Timer_, &QTimer::stop);
}

// Takes a snapshot of the controls; Tick calls this on every step, so an edit shows in the preview
// without further notice.
TPalFX TPalFxForm::Parameters() const {
  TPalFX fx;
  fx.AddR = Add_[0]->value(), fx.AddG = Add_[1]->value(), fx.AddB = Add_[2]->value();
  fx.MulR = Mul_[0]->value(), fx.MulG = Mul_[1]->value(), fx.MulB = Mul_[2]->value();
  fx.SinR = Sin_[0]->value(), fx.SinG = Sin_[1]->value(), fx.SinB = Sin_[2]->value();
  fx.Period = Period_->value();
  fx.Color = Color_->value();
  fx.Invert = Invert_->isChecked();
  return fx;
}

// A spin box clamps what it is given, so a value outside its range does not come back unchanged
// from Parameters.
void TPalFxForm::SetParameters(const TPalFX& fx) {
  const int add[3] = {fx.AddR, fx.AddG, fx.AddB}, mul[3] = {fx.MulR, fx.MulG, fx.MulB},
            sin[3] = {fx.SinR, fx.SinG, fx.SinB};
  for (int c = 0; c < 3; ++c) {
    Add_[c]->setValue(add[c]);
    Mul_[c]->setValue(mul[c]);
    Sin_[c]->setValue(sin[c]);
  }
  Period_->setValue(fx.Period);
  Color_->setValue(fx.Color);
  Invert_->setChecked(fx.Invert);
  // Boxes signal one at a time, so the text may pass through mixtures of old and new values; this
  // call writes it with all of them set.
  RefreshText();
}

void TPalFxForm::RefreshText() {
  Memo1_->setPlainText(Text().join(QLatin1Char('\n')));
}

void TPalFxForm::Tick() {
  Phase_ = NextPalFXPhase(Phase_, Period_->value());
  // Always starts from Source_, not from the last Preview_, or the effect would pile up from step
  // to step.
  Preview_ = PalFXImage(Source_, Parameters(), Phase_);
  ShowPreview();
}

// Redraws the current Preview_ without computing the effect again, so the zoom slider can call it
// directly. At zoom 3 a 100 x 80 picture becomes 300 x 240, and the fast transformation keeps its
// pixels hard-edged.
void TPalFxForm::ShowPreview() {
  const int zoom = Zoom_->value();
  View_->setPixmap(QPixmap::fromImage(
      Preview_.scaled(Preview_.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

void TPalFxForm::RefreshPresets() {
  // addItems appends, so without clearing, each refresh would list the presets again.
  Presets_->clear();
  Presets_->addItems(ListPalFXPresets(Folder_));
}

void TPalFxForm::LoadPreset(const QString& name) {
  SetParameters(ReadPalFXPreset(PalFXPresetPath(Folder_, name)));
}

void TPalFxForm::SavePreset() {
  const QString name = CfgName_->text().trimmed();
  // A name that is empty or all spaces is ignored without a message.
  if (name.isEmpty()) return;
  try {
    WritePalFXPreset(Folder_, name, Parameters());
  } catch (const std::exception& e) {
    QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
    // After a failed write the list is left alone and the form stays open with its values, so the
    // user can try again.
    return;
  }
  RefreshPresets();
}

void TPalFxForm::DeletePreset() {
  const QListWidgetItem* item = Presets_->currentItem();
  // Nothing may be selected, or the file may have gone since the list was filled; in both cases
  // there is nothing to ask about.
  if (!item || !QFileInfo::exists(PalFXPresetPath(Folder_, item->text()))) return;
  const TzLang lang(LanguageFile_);
  // Closing the box without an answer does not count as Yes, so the preset is kept.
  if (QMessageBox::question(this, lang.Text(QStringLiteral("zDelQuest")),
                            lang.Text(QStringLiteral("zDelMsg"))) != QMessageBox::Yes)
    return;
  // Must come before RefreshPresets, whose clear() destroys the list items, including the one item
  // points to.
  DeletePalFXPreset(Folder_, item->text());
  RefreshPresets();
}
