/*
 * Builds the main window and links its controls to one session object that holds both pictures and
 * both palettes. A control's handler changes the session and, as a rule, calls ShowSession, which
 * copies the session's state back to the widgets; the widgets keep little state of their own. File
 * and colour questions go through the Ask functions, whose empty or false answer means cancelled.
 * RunHuewright sets up the host link, then builds, translates, fills and runs the form, in that
 * order. The palette can also be burned into a list of picture files through BurnPalette.
 */
#include "plugins/huewright/ui/HuewrightForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Lang.h"
#include "app/ui/ToolWindow.h"
#include "plugins/common/HostClient.h"
#include "plugins/huewright/Huewright.h"
#include "plugins/huewright/PaletteBurn.h"
#include "plugins/huewright/ui/ColorSelectionView.h"
#include "plugins/huewright/ui/HueIcons.h"
#include "plugins/huewright/ui/PaletteGrid.h"
#include "plugins/huewright/ui/ZoomedPicture.h"
#include "sprites/gfx_pcx.h"

namespace {

// Two semicolons separate the choices in a Qt file dialog filter; the first one is preselected.
const QString kImageFilter = QStringLiteral("ZSoft PaintBrush (*.pcx);;Windows Bitmap (*.bmp)");
const QString kPcxFilter = QStringLiteral("ZSoft PaintBrush (*.pcx)");
const QString kActFilter = QStringLiteral("Mugen Palette (*.act)");
// The colour effects in the order of their numbers (1-9), with the form's own names.
struct TEffectName {
  const char* key;
  const char* text;
};
// The row order is a contract: the list box shows these rows in order and the handler sends index
// + 1, so moving a row would change which effect its name applies.
constexpr TEffectName kEffects[] = {{"zRedBlue", "Swap Red and Blue"},
                                    {"zBlueGreen", "Swap Blue and Green"},
                                    {"zGreenRed", "Swap Green and Red"},
                                    {"zClarear", "Lighten"},
                                    {"zEscurecer", "Darken"},
                                    {"zMono", "Monochrome"},
                                    {"zFire", "Fire"},
                                    {"zBlueShadow", "Blue Shadow"},
                                    {"zPedra", "Stone"}};

// Both tables share the index of Offset_ and OffsetLabel_: 0 is red, 1 green and 2 blue.
const char* const kOffsetNames[3] = {"tRed", "tGreen", "tBlue"};
const char* const kOffsetLabels[3] = {"R : ", "G : ", "B : "};

// The area is made without a parent and gets one when the layouts are joined to the form; the area
// itself takes ownership of the widget put inside. Its minimum width is that of a full row of
// palette cells.
QScrollArea* Scrolled(QWidget* inside, const char* name) {
  auto* area = new QScrollArea;
  area->setObjectName(QString::fromLatin1(name));
  area->setWidget(inside);
  area->setAlignment(Qt::AlignCenter);
  area->setMinimumSize(TPaleta::kColumns * TPaleta::kCell, 200);
  area->setBackgroundRole(QPalette::Dark);
  return area;
}

}  // namespace

// Builds the window column by column, joins the columns, and connects signals last, so values set
// while building do not run handlers on half-made controls.
THuewrightForm::THuewrightForm(QWidget* owner) : QDialog(owner), LastFolder_(QDir::homePath()) {
  setObjectName(QStringLiteral("Huewright"));
  setWindowTitle(QStringLiteral("Huewright"));
  // The form registers itself too, so its title is translated along with the other texts.
  Remember(this, "zHuewright", false);

  // ---- left: the character
  CharLabel_ = new QLabel(QStringLiteral("Character"), this);
  // Not registered with Remember: ApplyLanguage handles this label and ImageLabel_ separately
  // because they get a colon added.
  CharLabel_->setObjectName(QStringLiteral("CharLabel"));
  CZoomAdd_ = ToolButton("cZoomAdd", THueIcon::ZoomIn, "zZoomAdd", QStringLiteral("Zoom In"));
  CZoomSub_ = ToolButton("cZoomSub", THueIcon::ZoomOut, "zZoomSub", QStringLiteral("Zoom Out"));
  auto* abrCharImg =
      ToolButton("AbrCharImg", THueIcon::OpenImage, "zAbrImage", QStringLiteral("Open Image..."));
  auto* remDuplCor = ToolButton("RemDuplCor", THueIcon::RemoveDuplicates, "zRemDuplColor",
                                QStringLiteral("Remove Duplicate Colors"));
  auto* abrir = ToolButton("Abrir", THueIcon::OpenPalette, "zOpen", QStringLiteral("Open..."));
  auto* salvar = ToolButton("Salvar", THueIcon::SavePalette, "zSave", QStringLiteral("Save"));
  // The standard open and save keys act on the character palette, not on the pictures.
  abrir->setShortcut(QKeySequence::Open);
  salvar->setShortcut(QKeySequence::Save);
  CharImage_ = new TZoomedPicture;
  CharImage_->setObjectName(QStringLiteral("CharImage"));
  CharImage_->setCursor(Qt::CrossCursor);
  CharPal_ = new TPaleta(Session_.Char, this);
  CharPal_->setObjectName(QStringLiteral("CharPal"));

  auto* charTools = new QHBoxLayout;
  // The casts give the braced list a single element type, which the loop needs in order to deduce
  // it from different button classes.
  for (QWidget* w : {static_cast<QWidget*>(CZoomAdd_), static_cast<QWidget*>(CZoomSub_),
                     static_cast<QWidget*>(abrCharImg), static_cast<QWidget*>(remDuplCor),
                     static_cast<QWidget*>(abrir), static_cast<QWidget*>(salvar)})
    charTools->addWidget(w);
  charTools->addStretch(1);
  auto* left = new QVBoxLayout;
  left->addWidget(CharLabel_);
  left->addLayout(charTools);
  left->addWidget(Scrolled(CharImage_, "CharScroll"), 1);
  left->addWidget(CharPal_, 0, Qt::AlignHCenter);

  // ---- between: what moves from one palette to the other
  auto* tranferL = ToolButton("TranferL", THueIcon::SelectionToChar, "zTransferL",
                              QStringLiteral("Copy Selection to Character Palette"));
  auto* transferR = ToolButton("TransferR", THueIcon::SelectionToImage, "zTransferR",
                               QStringLiteral("Copy Selection to Image Palette"));
  auto* tranferCor = ToolButton("TranferCor", THueIcon::ColorsToChar, "zTransCorL",
                                QStringLiteral("Copy Selected Colors to Character Palette"));
  auto* transferCor2 = ToolButton("TransferCor2", THueIcon::ColorsToImage, "zTransCorR",
                                  QStringLiteral("Copy Selected Colors to Image Palette"));
  auto* mesclar =
      ToolButton("Mesclar", THueIcon::Merge, "zMesclar", QStringLiteral("Blend Palettes"));
  auto* mesc2 = ToolButton("Mesc2", THueIcon::AddColors, "zAddDifCor",
                           QStringLiteral("Add New Colors to Character Palette"));
  PegaCor_ =
      ToolButton("PegaCor", THueIcon::Pick, "zPegaCor", QStringLiteral("Pick Color from Image"));
  // This button has no click handler; its checked state is read by PickOnChar and PickOnImage to
  // decide whether dragging picks colours.
  PegaCor_->setCheckable(true);
  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  for (QToolButton* b : {tranferL, transferR, tranferCor, transferCor2, mesclar, mesc2, PegaCor_})
    middle->addWidget(b);
  middle->addStretch(1);

  // ---- right: the second picture
  ImageLabel_ = new QLabel(QStringLiteral("Image or palette"), this);
  ImageLabel_->setObjectName(QStringLiteral("ImageLabel"));
  IZoomAdd_ = ToolButton("iZoomAdd", THueIcon::ZoomIn, "zZoomAdd", QStringLiteral("Zoom In"));
  IZoomSub_ = ToolButton("iZoomSub", THueIcon::ZoomOut, "zZoomSub", QStringLiteral("Zoom Out"));
  auto* abrImg =
      ToolButton("AbrImg", THueIcon::OpenImage, "zAbrImage", QStringLiteral("Open Image..."));
  SaveImage_ = ToolButton("SaveImage", THueIcon::SaveImage, "zSaveImage",
                          QStringLiteral("Save Image as PCX..."));
  Otimize_ = TextButton("Otimize", "zOptimize", QStringLiteral("Optimize Palette"));
  GrayScale_ = TextButton("GrayScale", "zGrayscale", QStringLiteral("Grayscale"));
  ImageImage_ = new TZoomedPicture;
  ImageImage_->setObjectName(QStringLiteral("ImageImage"));
  ImageImage_->setCursor(Qt::CrossCursor);
  ImgPal_ = new TPaleta(Session_.Image, this);
  ImgPal_->setObjectName(QStringLiteral("ImgPal"));
  auto* imageTools = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(IZoomAdd_), static_cast<QWidget*>(IZoomSub_),
                     static_cast<QWidget*>(abrImg), static_cast<QWidget*>(SaveImage_),
                     static_cast<QWidget*>(Otimize_), static_cast<QWidget*>(GrayScale_)})
    imageTools->addWidget(w);
  imageTools->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(ImageLabel_);
  right->addLayout(imageTools);
  right->addWidget(Scrolled(ImageImage_, "ImageScroll"), 1);
  right->addWidget(ImgPal_, 0, Qt::AlignHCenter);

  // ---- beside: colour operations, hue and channels, inserting into pictures
  auto* defCor = ToolButton("DefCor", THueIcon::DefineColor, "zDefSelCor",
                            QStringLiteral("Set Selected Color..."));
  auto* gardColor =
      ToolButton("GardColor", THueIcon::Gradient, "zGradientCor", QStringLiteral("Gradient..."));
  SelColors_ = ToolButton("SelColors", THueIcon::SelectColors, "zSelColors",
                          QStringLiteral("Select Colors on the Image"));
  auto* colourTools = new QHBoxLayout;
  colourTools->addWidget(defCor);
  colourTools->addWidget(gardColor);
  colourTools->addWidget(SelColors_);
  colourTools->addStretch(1);

  EfeitoList_ = new QComboBox(this);
  EfeitoList_->setObjectName(QStringLiteral("EfeitoList"));
  for (const TEffectName& effect : kEffects) EfeitoList_->addItem(QString::fromLatin1(effect.text));
  EfeitoList_->setCurrentIndex(0);
  auto* efeito = TextButton("Efeito", "zApplyEff", QStringLiteral("Apply Effect"));
  auto* effects = new QHBoxLayout;
  effects->addWidget(EfeitoList_, 1);
  effects->addWidget(efeito);

  HueBox_ = new QGroupBox(QStringLiteral("Hue Effect"), this);
  HueBox_->setObjectName(QStringLiteral("HueBox"));
  Remember(HueBox_, "zHueSat", false);
  HueEff_ = new QCheckBox(QStringLiteral("Enable"), HueBox_);
  HueEff_->setObjectName(QStringLiteral("HueEff"));
  Remember(HueEff_, "zEnableEff", false);
  auto* hueLabel = new QLabel(QStringLiteral("Hue"), HueBox_);
  hueLabel->setObjectName(QStringLiteral("HueLabel"));
  Remember(hueLabel, "zHue", false);
  TrackBarHue_ = new QSlider(Qt::Horizontal, HueBox_);
  TrackBarHue_->setObjectName(QStringLiteral("TrackBarHue"));
  // The range matches the strip below, which HueScale paints from 0 to 360 degrees.
  TrackBarHue_->setRange(0, 360);
  auto* hueScale = new QLabel(HueBox_);
  hueScale->setObjectName(QStringLiteral("HueScale"));
  hueScale->setPixmap(HueScale(200, 8));
  // The strip is painted 200 pixels wide and stretched to the slider's column, while its height
  // stays fixed at 8.
  hueScale->setScaledContents(true);
  hueScale->setFixedHeight(8);
  auto* hue = new QGridLayout(HueBox_);
  hue->addWidget(HueEff_, 0, 0, 1, 2);
  hue->addWidget(hueLabel, 1, 0);
  hue->addWidget(TrackBarHue_, 1, 1);
  hue->addWidget(hueScale, 2, 1);
  for (int c = 0; c < 3; ++c) {
    OffsetLabel_[c] = new QLabel(HueBox_);
    OffsetLabel_[c]->setObjectName(QString::fromLatin1(kOffsetNames[c]) + "Label");
    // Reserves room for a sign and three digits, so the sliders do not shift sideways while a
    // value grows from 0 to -255.
    OffsetLabel_[c]->setMinimumWidth(OffsetLabel_[c]->fontMetrics().horizontalAdvance("B : -255"));
    Offset_[c] = new QSlider(Qt::Horizontal, HueBox_);
    Offset_[c]->setObjectName(QString::fromLatin1(kOffsetNames[c]));
    // A full channel in either direction; the sliders start at 0, meaning no shift.
    Offset_[c]->setRange(-255, 255);
    hue->addWidget(OffsetLabel_[c], 3 + c, 0);
    hue->addWidget(Offset_[c], 3 + c, 1);
  }

  InsertBox_ = new QGroupBox(QStringLiteral("Insert Palette into Images"), this);
  InsertBox_->setObjectName(QStringLiteral("InsertBox"));
  Remember(InsertBox_, "zInsertPal", false);
  InsertList_ = new QTreeWidget(InsertBox_);
  InsertList_->setObjectName(QStringLiteral("InsertList"));
  // The same toolfiles helpers also add and read the rows, so the list's layout is their concern
  // alone.
  toolfiles::SetUpList(InsertList_);
  auto* add = TextButton("Add", "zAdd", QStringLiteral("Add"));
  auto* del = TextButton("Del", "zRemove", QStringLiteral("Remove"));
  UseName_ = new QCheckBox(QStringLiteral("Keep the file names of the images"), InsertBox_);
  UseName_->setObjectName(QStringLiteral("UseName"));
  Remember(UseName_, "zUseMName", false);
  InsertAll_ = TextButton("InsertAll", "zInsertPalImg", QStringLiteral("Insert into All Images"));
  Progress_ = new QProgressBar(InsertBox_);
  Progress_->setObjectName(QStringLiteral("Progress"));
  // The bar rests at 0 and moves only while InsertInto runs.
  Progress_->setValue(0);
  Progress_->setTextVisible(false);
  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(add);
  listButtons->addWidget(del);
  listButtons->addStretch(1);
  auto* insert = new QVBoxLayout(InsertBox_);
  insert->addWidget(InsertList_, 1);
  insert->addLayout(listButtons);
  insert->addWidget(UseName_);
  insert->addWidget(InsertAll_);
  insert->addWidget(Progress_);

  auto* beside = new QVBoxLayout;
  beside->addLayout(colourTools);
  beside->addLayout(effects);
  beside->addWidget(HueBox_);
  beside->addWidget(InsertBox_, 1);

  // Installing this layout on the form gives the widgets in the nested layouts their parent. The
  // two picture columns share spare width equally, and the others keep their natural width.
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(middle);
  layout->addLayout(right, 1);
  layout->addLayout(beside);
  resize(1040, 640);

  // ---- what the controls do
  connect(CZoomAdd_, &QToolButton::clicked, this, [this] { ZoomChar(+1); });
  connect(CZoomSub_, &QToolButton::clicked, this, [this] { ZoomChar(-1); });
  connect(IZoomAdd_, &QToolButton::clicked, this, [this] { ZoomImage(+1); });
  connect(IZoomSub_, &QToolButton::clicked, this, [this] { ZoomImage(-1); });
  connect(abrCharImg, &QToolButton::clicked, this, [this] {
    const QString path = AskOpen(kImageFilter);
    // An empty path means the dialog was cancelled, so nothing is opened and no error appears.
    if (!path.isEmpty()) OpenCharImage(path);
  });
  connect(abrImg, &QToolButton::clicked, this, [this] {
    const QString path = AskOpen(kImageFilter);
    if (!path.isEmpty()) OpenImage(path);
  });
  connect(SaveImage_, &QToolButton::clicked, this, [this] {
    const QString path = AskSave(kPcxFilter, QStringLiteral("pcx"));
    if (!path.isEmpty()) SaveImage(path);
  });
  connect(abrir, &QToolButton::clicked, this, [this] {
    const QString path = AskOpen(kActFilter);
    if (!path.isEmpty()) OpenAct(path);
  });
  connect(salvar, &QToolButton::clicked, this, [this] {
    const QString path = AskSave(kActFilter, QStringLiteral("act"));
    if (!path.isEmpty()) SaveAct(path);
  });
  connect(remDuplCor, &QToolButton::clicked, this, [this] {
    Session_.RemoveDuplicates();
    ShowSession();
  });
  connect(tranferL, &QToolButton::clicked, this, [this] {
    // The receiving palette pulls from the other one, so the two arrow buttons are the same call
    // with the palettes exchanged.
    Session_.Char.TakeSelection(Session_.Image);
    ShowSession();
  });
  connect(transferR, &QToolButton::clicked, this, [this] {
    Session_.Image.TakeSelection(Session_.Char);
    ShowSession();
  });
  connect(tranferCor, &QToolButton::clicked, this, [this] {
    Session_.TakeColorsFromImage();
    ShowSession();
  });
  connect(transferCor2, &QToolButton::clicked, this, [this] {
    Session_.GiveColorsToImage();
    ShowSession();
  });
  connect(mesclar, &QToolButton::clicked, this, [this] {
    Session_.Merge();
    ShowSession();
  });
  connect(mesc2, &QToolButton::clicked, this, [this] {
    Session_.AddNewColors();
    ShowSession();
  });
  connect(defCor, &QToolButton::clicked, this, &THuewrightForm::DefineColorClick);
  // Double-clicking a cell in the character grid opens the same dialog as the button; the image
  // grid has no such link.
  connect(CharPal_, &TPaleta::OnColorDblClick, this, &THuewrightForm::DefineColorClick);
  connect(gardColor, &QToolButton::clicked, this, &THuewrightForm::GradientClick);
  connect(SelColors_, &QToolButton::clicked, this, &THuewrightForm::SelectColorsClick);
  connect(efeito, &QPushButton::clicked, this, [this] {
    // The list counts from 0 and the effects from 1: Lighten is at index 3 and is sent as 4.
    Session_.ApplyEffect(EfeitoList_->currentIndex() + 1);
    ShowSession();
  });
  connect(Otimize_, &QPushButton::clicked, this, [this] {
    // The busy cursor lasts to the end of the handler, so it also covers the redraw.
    const TBusyCursor busy;
    Session_.Optimise();
    ShowSession();
  });
  connect(GrayScale_, &QPushButton::clicked, this, [this] {
    const TBusyCursor busy;
    Session_.Grey();
    ShowSession();
  });
  connect(HueEff_, &QCheckBox::toggled, this, [this](bool on) {
    Session_.SetHueEnabled(on);
    ShowSession();
  });
  // Runs for each value the slider passes through, so the pictures follow the drag.
  connect(TrackBarHue_, &QSlider::valueChanged, this, [this](int degrees) {
    Session_.MoveHue(degrees);
    ShowSession();
  });
  // All three sliders share one slot, which drops the signal's value and reads the three positions
  // itself.
  for (QSlider* offset : Offset_)
    connect(offset, &QSlider::valueChanged, this, &THuewrightForm::OffsetsMoved);
  // Press and drag share one function; the last argument tells them apart, since a drag counts
  // only in pick mode.
  connect(CharImage_, &TZoomedPicture::Pressed, this,
          [this](QPoint at, Qt::MouseButton button) { PickOnChar(at, button, false); });
  connect(CharImage_, &TZoomedPicture::Dragged, this,
          [this](QPoint at, Qt::MouseButton button) { PickOnChar(at, button, true); });
  connect(ImageImage_, &TZoomedPicture::Pressed, this,
          [this](QPoint at, Qt::MouseButton button) { PickOnImage(at, button, false); });
  connect(ImageImage_, &TZoomedPicture::Dragged, this,
          [this](QPoint at, Qt::MouseButton button) { PickOnImage(at, button, true); });
  // A click on a grid changes the selection only; the grid repaints itself.
  connect(add, &QPushButton::clicked, this, [this] { AddInsertFiles(AskOpenMany(kImageFilter)); });
  // Deleting a row's item also takes it out of the tree. selectedItems returns a separate list, so
  // the deletions do not disturb the walk.
  connect(del, &QPushButton::clicked, this, [this] { qDeleteAll(InsertList_->selectedItems()); });
  connect(InsertAll_, &QPushButton::clicked, this, &THuewrightForm::InsertAllClick);

  // Puts labels and buttons in step with the still empty session before a sprite arrives.
  ShowSession();
}

// Records which language key belongs to a widget, for ApplyLanguage to use later. With hint set
// the tooltip is translated, otherwise the caption or title.
void THuewrightForm::Remember(QWidget* widget, const char* key, bool hint) {
  Texts_.push_back({widget, key, hint});
}

QToolButton* THuewrightForm::ToolButton(const char* name, THueIcon icon, const char* hintKey,
                                        const QString& hint) {
  auto* button = new QToolButton(this);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(HueIcon(icon));
  button->setIconSize(QSize(24, 24));
  button->setAutoRaise(true);
  button->setToolTip(hint);
  // The button has no caption, so its key is registered for the tooltip; the English hint set
  // above is the fallback if the language lacks the key.
  Remember(button, hintKey, true);
  return button;
}

QPushButton* THuewrightForm::TextButton(const char* name, const char* captionKey,
                                        const QString& caption) {
  QPushButton* button = NewToolButton(name, caption, this);
  Remember(button, captionKey, false);
  return button;
}

// Translates the registered texts, then adds the colons and the font. With an empty languageFile
// the English texts stay, but colons and font still apply. Call it once per form: without a
// language file a second call would add a second colon.
void THuewrightForm::ApplyLanguage(const QString& languageFile, const QString& hostFont) {
  if (!languageFile.isEmpty()) {
    const TzLang lang(languageFile);
    const QString strings = QStringLiteral("Strings");
    auto text = [&](const char* key, const QString& fallback) {
      return lang.Value(strings, QString::fromLatin1(key), fallback);
    };
    // The text already on the widget serves as the fallback, so a missing key leaves the English
    // wording. The form is tested by address first; after that the class decides which setter
    // fits, and QAbstractButton covers both push buttons and check boxes.
    for (const TText& t : Texts_) {
      if (t.hint) {
        t.widget->setToolTip(text(t.key, t.widget->toolTip()));
      } else if (t.widget == this) {
        setWindowTitle(text(t.key, windowTitle()));
      } else if (auto* box = qobject_cast<QGroupBox*>(t.widget)) {
        box->setTitle(text(t.key, box->title()));
      } else if (auto* button = qobject_cast<QAbstractButton*>(t.widget)) {
        button->setText(text(t.key, button->text()));
      } else if (auto* label = qobject_cast<QLabel*>(t.widget)) {
        label->setText(text(t.key, label->text()));
      }
    }
    // The fallbacks are written out here without a colon, because the colon is appended below
    // whether or not the text was translated.
    CharLabel_->setText(text("zChar", QStringLiteral("Character")));
    ImageLabel_->setText(text("zImgOrPal", QStringLiteral("Image or palette")));
    // Row i of the list was filled from kEffects[i], so the same index finds its key. Only the
    // wording changes, never the order.
    for (int i = 0; i < EfeitoList_->count(); ++i)
      EfeitoList_->setItemText(i, text(kEffects[i].key, EfeitoList_->itemText(i)));
  }
  CharLabel_->setText(CharLabel_->text() + u':');
  ImageLabel_->setText(ImageLabel_->text() + u':');
  ApplyToolFont(this, languageFile, hostFont);
}

// Called after ApplyLanguage and before the window runs, so the sprite is already in place when
// the window appears.
void THuewrightForm::Start(const QImage& sprite) {
  Session_.Start(sprite);
  ShowSession();
}

// The one place that brings the window in line with the session; call it after a change there. It
// moves no slider and ticks no box, so it cannot set off their handlers and loop back into itself.
void THuewrightForm::ShowSession() {
  CharImage_->SetPicture(Session_.CharShown());
  ImageImage_->SetPicture(Session_.ImageShown());
  CharPal_->update();
  ImgPal_->update();
  // At either end of the zoom range the button that would go past it is disabled.
  CZoomAdd_->setEnabled(CharImage_->Zoom() < kMaxZoom);
  CZoomSub_->setEnabled(CharImage_->Zoom() > 1);
  IZoomAdd_->setEnabled(ImageImage_->Zoom() < kMaxZoom);
  IZoomSub_->setEnabled(ImageImage_->Zoom() > 1);
  // Saving, optimising and greying need a picture on the right, so they stay disabled while the
  // session has none.
  const bool haveImage = !Session_.ImageBitmap().isNull();
  SaveImage_->setEnabled(haveImage);
  Otimize_->setEnabled(haveImage);
  GrayScale_->setEnabled(haveImage);
  // The numbers come from the session, not from the sliders, so the labels show the offsets really
  // in use, for instance "R : -12".
  const int values[3] = {Session_.Red(), Session_.Green(), Session_.Blue()};
  for (int c = 0; c < 3; ++c)
    OffsetLabel_[c]->setText(QString::fromLatin1(kOffsetLabels[c]) + QString::number(values[c]));
}

void THuewrightForm::ZoomChar(int step) {
  // At zoom 1 a step of -1 gives 0, which is clamped back to 1. ShowSession then updates the zoom
  // buttons.
  CharImage_->SetZoom(qBound(1, CharImage_->Zoom() + step, kMaxZoom));
  ShowSession();
}

void THuewrightForm::ZoomImage(int step) {
  ImageImage_->SetZoom(qBound(1, ImageImage_->Zoom() + step, kMaxZoom));
  ShowSession();
}

// ---------------------------------------------------------------- files

QString THuewrightForm::AskOpen(const QString& filter) {
  QFileDialog dialog(this, QString(), LastFolder_, filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // Saved only after a file was accepted. The open, add and save dialogs share this folder, so
  // each starts where the last accepted one ended.
  LastFolder_ = dialog.directory().absolutePath();
  return dialog.selectedFiles().first();
}

QStringList THuewrightForm::AskOpenMany(const QString& filter) {
  QFileDialog dialog(this, QString(), LastFolder_, filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  // Cancelling gives an empty list, which the Add button passes on as it is.
  if (dialog.exec() != QDialog::Accepted) return {};
  LastFolder_ = dialog.directory().absolutePath();
  return dialog.selectedFiles();
}

QString THuewrightForm::AskSave(const QString& filter, const QString& suffix) {
  QFileDialog dialog(this, QString(), LastFolder_, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets this one: with "pcx", typing out gives out.pcx.
  dialog.setDefaultSuffix(suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  LastFolder_ = dialog.directory().absolutePath();
  return dialog.selectedFiles().first();
}

// Modal, so the caller goes on only after the user has closed the message.
void THuewrightForm::ShowError(const QString& detail) {
  QMessageBox box(QMessageBox::Critical, windowTitle(), detail, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("ErrorBox"));
  box.exec();
}

void THuewrightForm::OpenCharImage(const QString& path) {
  try {
    // The file is read completely before the session is touched, so an unreadable one leaves the
    // current character picture alone. Either way the window is redrawn.
    const QImage picture = ReadHuePicture(path);
    Session_.SetCharPicture(picture);
  } catch (const std::exception& e) {
    ShowError(QString::fromStdString(e.what()));
  }
  ShowSession();
}

void THuewrightForm::OpenImage(const QString& path) {
  try {
    // Same order as OpenCharImage: a read that throws never reaches the session, and the old image
    // on the right remains.
    const QImage picture = ReadHuePicture(path);
    Session_.SetImagePicture(picture);
  } catch (const std::exception& e) {
    ShowError(QString::fromStdString(e.what()));
  }
  ShowSession();
}

void THuewrightForm::OpenAct(const QString& path) {
  // Palette files report failure as a returned text, empty on success, where the picture reader
  // throws. On failure the text goes to the user unchanged.
  const QString failure = Session_.LoadAct(path);
  if (!failure.isEmpty()) ShowError(failure);
  ShowSession();
}

void THuewrightForm::SaveAct(const QString& path) {
  // Writes the character palette, never the image one. Nothing on screen changes, so there is no
  // redraw.
  const QString failure = Session_.Char.SaveAct(path);
  if (!failure.isEmpty()) ShowError(failure);
}

void THuewrightForm::SaveImage(const QString& path) {
  const QImage picture = Session_.ImageForSaving();
  // With nothing to save it leaves quietly, before any file is made; the button is disabled in
  // that state anyway.
  if (picture.isNull()) return;
  try {
    TPCXFile pcx;
    pcx.Assign(picture);
    pcx.SaveToFile(path);
  } catch (const std::exception& e) {
    ShowError(QString::fromStdString(e.what()));
  }
}

// ---------------------------------------------------------------- colours

bool THuewrightForm::AskColor(QRgb initial, QRgb& chosen) {
  // Returns false on cancel and leaves chosen untouched, so callers must test the result before
  // using the colour.
  QColorDialog dialog(QColor::fromRgb(initial), this);
  dialog.setObjectName(QStringLiteral("ColorDialog"));
  if (dialog.exec() != QDialog::Accepted) return false;
  chosen = dialog.selectedColor().rgb();
  return true;
}

void THuewrightForm::DefineColorClick() {
  QRgb color = 0;
  // The dialog opens on the palette's anchor colour. After a cancel DefineColor is not called and
  // the palette keeps its colours.
  if (AskColor(Session_.Char.AnchorColor(), color)) Session_.DefineColor(color);
  ShowSession();
}

void THuewrightForm::GradientClick() {
  QRgb start = 0, end = 0;
  // Two dialogs in a row: the second opens on the colour picked in the first. Cancelling the first
  // skips the second, and cancelling either means no gradient is made.
  if (AskColor(Session_.Char.AnchorColor(), start) && AskColor(start, end))
    Session_.Gradient(start, end);
  ShowSession();
}

void THuewrightForm::OffsetsMoved() {
  // Always passes all three positions, so moving one slider keeps the other two offsets in force.
  Session_.SetOffsets(Offset_[0]->value(), Offset_[1]->value(), Offset_[2]->value());
  ShowSession();
}

void THuewrightForm::PickOnChar(QPoint at, Qt::MouseButton button, bool dragging) {
  // A plain press picks in any mode; a drag is ignored unless PegaCor_ is checked, so a slight
  // slip of the mouse does not pick a trail of colours.
  if (dragging && !PegaCor_->isChecked()) return;
  // The left button sends true and any other button false. Only the grid is repainted, and only
  // when the session reports that the pick took effect.
  if (Session_.PickOnChar(at, CharImage_->Zoom(), button == Qt::LeftButton)) CharPal_->update();
}

void THuewrightForm::PickOnImage(QPoint at, Qt::MouseButton button, bool dragging) {
  if (dragging && !PegaCor_->isChecked()) return;
  // Mirrors PickOnChar for the right-hand picture, using that picture's own zoom and repainting
  // its own grid.
  if (Session_.PickOnImage(at, ImageImage_->Zoom(), button == Qt::LeftButton)) ImgPal_->update();
}

void THuewrightForm::SelectColorsClick() {
  // The view works on the same session as this form, so what is picked there needs no copying
  // back. The button's tooltip serves as its title and is therefore already translated.
  TViewForm view(Session_, SelColors_->toolTip(), this);
  // update has several overloads; the empty qOverload selects the one without arguments. This
  // repaints the palette grid during picking, while the view is still open.
  connect(&view, &TViewForm::SelectionChanged, CharPal_, qOverload<>(&QWidget::update));
  view.exec();
  ShowSession();
}

// ---------------------------------------------------------------- inserting into pictures

void THuewrightForm::AddInsertFiles(const QStringList& paths) {
  toolfiles::AddRows(InsertList_, paths);
}

QStringList THuewrightForm::InsertFiles() const {
  return toolfiles::Rows(InsertList_);
}

void THuewrightForm::InsertAllClick() {
  // With no rows there is nothing to write, so the user is not asked for a file name.
  if (InsertList_->topLevelItemCount() == 0) return;
  const QString chosen = AskSave(kPcxFilter, QStringLiteral("pcx"));
  if (!chosen.isEmpty()) InsertInto(chosen);
}

void THuewrightForm::InsertInto(const QString& chosenFile) {
  const QStringList files = InsertFiles();
  // Declared outside the block below so that it outlives the busy cursor and the progress bar's
  // guard.
  TBurnResult result;
  {
    const TBusyCursor busy;
    // Empties the bar on leaving the block, also by an exception. Bar and cursor are thus back to
    // normal before the message box opens.
    const auto emptyBar = qScopeGuard([this] { Progress_->setValue(0); });
    // One step per row. A range of 0 to 0 would make Qt show an endless busy bar, but
    // InsertAllClick turns an empty list away first.
    Progress_->setRange(0, static_cast<int>(files.size()));
    result = BurnPalette(files, chosenFile, UseName_->isChecked(), Session_.Char, [this](int done) {
      Progress_->setValue(done);
      // The loop runs without returning to the event loop, so the bar is painted at once instead
      // of waiting for a later paint event.
      Progress_->repaint();
    });
  }
  // The rest were written; the user still hears which pictures were not.
  if (result.skipped.isEmpty()) return;
  QStringList lines;
  // One reason per line; the message about a wrong extension already quotes the file's path.
  for (const auto& [file, why] : result.skipped) lines << why;
  QMessageBox box(QMessageBox::Warning, windowTitle(), lines.join(u'\n'), QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("SkippedBox"));
  box.exec();
}

bool RunHuewright(THostApplication* host) {
  // The link is declared before the form, so it is in place for the host queries below and, as
  // locals are destroyed in reverse order, ends after the form is gone.
  const THostLinkScope link(host);
  THuewrightForm form(static_cast<QWidget*>(HostOwner(host)));
  form.ApplyLanguage(ToolLanguageFile(), HostFontName());
  form.Start(FetchSpriteBitmap(static_cast<qint16>(QueryCurrentSprite())));
  // Blocks until the user closes the window; its result is not used.
  form.exec();
  // There is no OK button: nothing goes back to the program.
  return false;
}
