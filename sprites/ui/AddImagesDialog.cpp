/*
 * Asks the user which image files to add as sprites and with which settings, and hands both back
 * to the caller. Data flows one way through the widgets: the folder tree sets the folder through
 * ShowFolder, that refills the file list, and the list's current item drives the preview. The
 * preview also takes input, because a click on it chooses the transparent colour and makes it draw
 * itself again. AskAddImages runs the form modally, and accept decides whether OK may close it.
 * The answers are not stored as they change but read from the widgets afterwards, so the form must
 * still exist when they are collected.
 */
#include "sprites/ui/AddImagesDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <iterator>
#include <utility>

#include "app/Lang.h"
#include "app/SortHelpers.h"
#include "app/ui/LangBinding.h"
#include "app/ui/YesNoForm.h"
#include "sprites/gfx_pcx.h"

namespace {

// Side of the square the preview is fitted into.
constexpr int kPreviewSize = 220;

// The file-type box: what it shows and the extensions (lower case, with the dot) it lets
// through. The last entry, every importable kind, is the one offered first.
struct TFileType {
  const char* caption;
  QStringList extensions;
};
// The combo box is filled in this order and its index is used straight as an index here, so the
// entry with all the extensions has to stay last.
const TFileType kFileTypes[] = {
    {"PCX (*.pcx)", {QStringLiteral(".pcx")}},
    {"BMP (*.bmp)", {QStringLiteral(".bmp")}},
    {"PNG (*.png)", {QStringLiteral(".png")}},
    {"PCX, BMP, PNG (*.pcx;*.bmp;*.png)",
     {QStringLiteral(".pcx"), QStringLiteral(".bmp"), QStringLiteral(".png")}},
};

// Files made on Windows come with any case: "A.PCX" is a PCX file too.
bool HasExtension(const QString& fileName, const QStringList& extensions) {
  // Comparing endings with the dot included keeps a name such as "mypcx" out, while "A.PCX"
  // becomes "a.pcx" and passes.
  const QString lower = fileName.toLower();
  for (const QString& ext : extensions)
    if (lower.endsWith(ext)) return true;
  return false;
}

// With four entries this is 3, and it moves along when a type is added before the last one.
constexpr int kAllImageTypes = static_cast<int>(std::size(kFileTypes)) - 1;

bool IsImageFile(const QString& fileName) {
  return HasExtension(fileName, kFileTypes[kAllImageTypes].extensions);
}

// The picture of a file as the sprite page would show it; null when it cannot be read.
QImage LoadPicture(const QString& path) {
  // PCX goes through the program's own reader because Qt's image readers do not cover that format.
  // A failed load gives the same null image as an unreadable BMP or PNG, so callers need one test
  // for all kinds.
  if (path.toLower().endsWith(QLatin1String(".pcx"))) {
    TPCX pcx;
    return pcx.LoadFromFile(path) ? pcx.ToImage() : QImage();
  }
  return QImage(path);
}

// "s,s+step,s+2step,s+3step, ..."
QString StepCaption(int start, int step) {
  // Start 5 with step 10 gives "5,15,25,35, ...".
  QStringList numbers;
  for (int n = 0; n < 4; ++n) numbers << QString::number(start + n * step);
  return numbers.join(QLatin1Char(',')) + QStringLiteral(", ...");
}

}  // namespace

// Sets up the widgets with their defaults first and connects most signals afterwards, so the
// handlers do not run on a half-built form. The start folder comes last because selecting it fills
// the file list through those connections. The archive is kept as a pointer, so it has to outlive
// the form; null switches off the proposed number and the check in accept.
TAddImagesForm::TAddImagesForm(QWidget* parent, const QString& languageFile,
                               const QString& startFolder, QPoint currentAxis, bool addEnd,
                               const TSFF* archive)
    : QDialog(parent), AddEnd_(addEnd), Archive_(archive), LanguageFile_(languageFile) {
  setObjectName(QStringLiteral("AddImages"));
  BindText(this, "zAddImage");

  // ---- where the files come from
  Folders_ = new QFileSystemModel(this);
  // Files are left out of the tree, since the list beside it shows them.
  Folders_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
  Folders_->setRootPath(QDir::rootPath());
  FolderTree_ = new QTreeView;
  FolderTree_->setObjectName(QStringLiteral("Folders"));
  FolderTree_->setModel(Folders_);
  // Column 0 holds the folder name; size, kind and date would only take room.
  for (int column = 1; column < Folders_->columnCount(); ++column) FolderTree_->hideColumn(column);
  FolderTree_->setHeaderHidden(true);
  FolderTree_->setSortingEnabled(true);
  FolderTree_->sortByColumn(0, Qt::AscendingOrder);
  FolderTree_->setMinimumWidth(180);
  FolderPath_ = new QLabel;
  FolderPath_->setObjectName(QStringLiteral("FolderPath"));
  // A long path is cut rather than widening the dialog.
  FolderPath_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  FolderPath_->setEnabled(false);
  auto* folderBox = Named(new QGroupBox(QStringLiteral("Look in")), "LookIn", "zExaminar");
  auto* folderLayout = new QVBoxLayout(folderBox);
  folderLayout->addWidget(FolderTree_);
  folderLayout->addWidget(FolderPath_);

  FileList_ = new QListWidget;
  FileList_->setObjectName(QStringLiteral("FileList"));
  // Several files can be selected, but the preview follows the current item, which is a single one
  // and need not be selected.
  FileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FileList_->setMinimumWidth(160);
  FileType_ = new QComboBox;
  FileType_->setObjectName(QStringLiteral("FileType"));
  for (const TFileType& type : kFileTypes) FileType_->addItem(QString::fromLatin1(type.caption));
  // Set before the index signal is connected, so no list is filled while there is no folder yet.
  FileType_->setCurrentIndex(kAllImageTypes);
  auto* typeRow = new QHBoxLayout;
  typeRow->addWidget(
      Named(new QLabel(QStringLiteral("Files of type")), "FileTypeLabel", "zArqTipo"));
  typeRow->addWidget(FileType_, 1);

  Preview_ = new QLabel;
  Preview_->setObjectName(QStringLiteral("Preview"));
  Preview_->setAlignment(Qt::AlignCenter);
  // A fixed size keeps the dialog from changing its layout with each picture.
  Preview_->setFixedSize(kPreviewSize, kPreviewSize);
  auto* previewBox = Named(new QGroupBox(QStringLiteral("Preview")), "ViewBox", "zView");
  auto* previewLayout = new QHBoxLayout(previewBox);
  previewLayout->addWidget(Preview_, 0, Qt::AlignCenter);
  // A plain label has no click signal, so its mouse presses are caught in eventFilter.
  Preview_->installEventFilter(this);

  // The files and the preview of the current one share the middle column; the splitter lets
  // the user trade folder names for file names.
  auto* fileBox = new QWidget;
  auto* fileLayout = new QVBoxLayout(fileBox);
  fileLayout->setContentsMargins(0, 0, 0, 0);
  fileLayout->addWidget(FileList_, 1);
  fileLayout->addLayout(typeRow);
  fileLayout->addWidget(previewBox);
  auto* browser = new QSplitter(Qt::Horizontal);
  browser->setChildrenCollapsible(false);
  browser->addWidget(folderBox);
  browser->addWidget(fileBox);

  // ---- what the new sprites get
  Group_ = SpinBox("se1", 0, 65535);
  ImgName_ = new QLineEdit;
  ImgName_->setObjectName(QStringLiteral("ImgName"));
  // The same limit of 12 is applied again in Options after the conversion to bytes.
  ImgName_->setMaxLength(12);
  auto* numbers = new QFormLayout;
  numbers->addRow(Named(new QLabel(QStringLiteral("Group")), "GroupLabel", "zGroup"), Group_);

  StartVal_ = SpinBox("StartVal", 0, 65535);
  Step1_ = new QRadioButton;
  Step1_->setObjectName(QStringLiteral("rb1"));
  Step10_ = new QRadioButton;
  Step10_->setObjectName(QStringLiteral("rb2"));
  // The two steps exclude each other because they share the image box as parent; no button group
  // is needed.
  Step1_->setChecked(true);
  auto* imageBox = Named(new QGroupBox(QStringLiteral("Image")), "ImageBox", "zImage");
  auto* imageLayout = new QVBoxLayout(imageBox);
  imageLayout->addWidget(StartVal_);
  imageLayout->addWidget(Step1_);
  imageLayout->addWidget(Step10_);
  // The step captions need a first text here: the box already stands at 0, so setting it to 0
  // later would send no signal.
  StartValChange(0);

  auto* comment = new QFormLayout;
  comment->addRow(Named(new QLabel(QStringLiteral("Comment")), "ImgNameLabel", "zImgNameComm"),
                  ImgName_);
  Shared_ = Named(new QCheckBox(QStringLiteral("Use previous palette")), "Shared", "zPrevPal");
  Crop_ = Named(new QCheckBox(QStringLiteral("Crop automatically")), "Crop", "zAutoCrop");

  // The button ids are the values of TAxisChoice, which lets Options turn the checked id straight
  // back into a choice.
  Axis_ = new QButtonGroup(this);
  auto* axisBox = Named(new QGroupBox(QStringLiteral("Axis")), "AxisBox", "zAxis");
  auto* axisLayout = new QGridLayout(axisBox);
  auto* custom = Named(new QRadioButton(QStringLiteral("Custom")), "ap", "zCustom");
  Axis_->addButton(custom, static_cast<int>(TAxisChoice::Custom));
  // An axis may lie outside the picture, so negative values are allowed, within the signed 16-bit
  // range.
  X_ = SpinBox("X", -32768, 32767);
  Y_ = SpinBox("Y", -32768, 32767);
  X_->setValue(currentAxis.x());
  Y_->setValue(currentAxis.y());
  axisLayout->addWidget(custom, 0, 0, 1, 2);
  axisLayout->addWidget(new QLabel(QStringLiteral("X")), 1, 0);
  axisLayout->addWidget(X_, 1, 1);
  axisLayout->addWidget(new QLabel(QStringLiteral("Y")), 2, 0);
  axisLayout->addWidget(Y_, 2, 1);
  const std::pair<const char*, TAxisChoice> fixed[] = {
      {"a1", TAxisChoice::LeftTop},  {"a2", TAxisChoice::LeftBase},
      {"a3", TAxisChoice::RightTop}, {"a4", TAxisChoice::RightBase},
      {"a5", TAxisChoice::Center},   {"a6", TAxisChoice::CenterBase},
  };
  // Rows 0 to 2 hold the custom choice with its X and Y, so the fixed ones start at 3. They get no
  // text here; SetAxisCaptions supplies it.
  int row = 3;
  for (const auto& [name, choice] : fixed) {
    auto* button = new QRadioButton;
    button->setObjectName(QString::fromLatin1(name));
    Axis_->addButton(button, static_cast<int>(choice));
    axisLayout->addWidget(button, row++, 0, 1, 2);
  }
  // Checked before the connection below is made; X and Y are enabled by default, which already
  // fits this choice.
  custom->setChecked(true);
  // Changing the choice reports two buttons, the one going off and the one going on. Just the
  // Custom one matters, and its state is exactly whether X and Y may be edited.
  connect(Axis_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (id != static_cast<int>(TAxisChoice::Custom)) return;
    X_->setEnabled(on);
    Y_->setEnabled(on);
  });

  // The transparent colour of pictures without a palette: it becomes entry 0.
  BackBox_ = Named(new QGroupBox(QStringLiteral("Transparent colour")), "BackBox", "zBackTitle");
  BackCorners_ = Named(new QRadioButton(QStringLiteral("Colour of the corners")), "BackCorners",
                       "zBackCorners");
  BackPicked_ = Named(new QRadioButton(QStringLiteral("Colour clicked in the preview")),
                      "BackPicked", "zBackPicked");
  BackCorners_->setChecked(true);
  BackSwatch_ = new QLabel;
  BackSwatch_->setObjectName(QStringLiteral("BackSwatch"));
  BackSwatch_->setFixedSize(32, 16);
  BackInside_ = new QLabel;
  BackInside_->setObjectName(QStringLiteral("BackInside"));
  BackInside_->setWordWrap(true);
  BackInside_->setMaximumWidth(260);
  auto* backLayout = new QGridLayout(BackBox_);
  backLayout->addWidget(BackCorners_, 0, 0);
  backLayout->addWidget(BackSwatch_, 0, 1, 2, 1);
  backLayout->addWidget(BackPicked_, 1, 0);
  backLayout->addWidget(BackInside_, 2, 0, 1, 2);
  // The two radio buttons exclude each other, so this one toggles whichever of them the user
  // picks, and one connection is enough to redraw for both.
  connect(BackCorners_, &QRadioButton::toggled, this,
          [this] { ShowPreview(FileList_->currentItem()); });

  auto* options = new QVBoxLayout;
  options->addLayout(numbers);
  options->addWidget(imageBox);
  options->addLayout(comment);
  options->addWidget(Shared_);
  options->addWidget(Crop_);
  options->addWidget(axisBox);
  options->addWidget(BackBox_);
  options->addStretch(1);

  auto* top = new QHBoxLayout;
  top->addWidget(browser, 1);
  top->addLayout(options);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(OkCancelButtons(this));
  setMinimumSize(760, 580);

  connect(FileType_, &QComboBox::currentIndexChanged, this, [this] { FillFileList(); });
  connect(FileList_, &QListWidget::currentItemChanged, this,
          [this](QListWidgetItem* item) { ShowPreview(item); });
  connect(FileList_, &QListWidget::itemDoubleClicked, this, &TAddImagesForm::FileListDblClick);
  connect(StartVal_, &QSpinBox::valueChanged, this, &TAddImagesForm::StartValChange);
  connect(Group_, &QSpinBox::valueChanged, this, &TAddImagesForm::ProposeStart);
  // Called by hand because the group keeps its initial 0 and sends no signal. The start number is
  // connected by now, so its captions follow the proposal.
  ProposeStart();
  // A view gets its selection model when the model is set, so this connection can only be made
  // after setModel. It must also come before SelectStartFolder, which relies on it to show the
  // folder.
  connect(FolderTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) {
            if (index.isValid()) ShowFolder(Folders_->filePath(index));
          });

  const TzLang lang(languageFile);
  ApplyLanguageTo(this, lang);
  // These captions join two words each, so they are put together here instead of being bound to a
  // single text.
  SetAxisCaptions(lang);

  // A file, a missing folder or an empty path all fall back to the home folder.
  const QFileInfo start(startFolder);
  SelectStartFolder(!startFolder.isEmpty() && start.isDir() ? start.absoluteFilePath()
                                                            : QDir::homePath());
}

// Builds captions such as "left, top" from single words of the language file. The choices listed
// must be among those the constructor gave a button, as looking up an unknown id returns null.
void TAddImagesForm::SetAxisCaptions(const TzLang& lang) {
  const QString left = lang.Text(QStringLiteral("zLeft"));
  const QString right = lang.Text(QStringLiteral("zRight"));
  const QString topText = lang.Text(QStringLiteral("zTop"));
  const QString base = lang.Text(QStringLiteral("zBase"));
  const QString center = lang.Text(QStringLiteral("zCenter"));
  const QString comma = QStringLiteral(", ");
  const std::pair<TAxisChoice, QString> captions[] = {
      {TAxisChoice::LeftTop, left + comma + topText},
      {TAxisChoice::LeftBase, left + comma + base},
      {TAxisChoice::RightTop, right + comma + topText},
      {TAxisChoice::RightBase, right + comma + base},
      {TAxisChoice::Center, center},
      {TAxisChoice::CenterBase, center + comma + base},
  };
  for (const auto& [choice, text] : captions)
    Axis_->button(static_cast<int>(choice))->setText(text);
}

// Opens the tree at the path and makes it current, which shows its files through the tree's
// selection signal.
void TAddImagesForm::SelectStartFolder(const QString& path) {
  const QModelIndex index = Folders_->index(path);
  // Without a place in the tree the files can still be listed.
  if (!index.isValid()) {
    ShowFolder(path);
    return;
  }
  // Opens the folders above the start folder, up to the top; the start folder itself stays closed.
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
    FolderTree_->expand(parent);
  FolderTree_->setCurrentIndex(index);
  // The tree fills its folders in the background, and the start folder's neighbours push it
  // down as they arrive: bring it into view once they are all there.
  const QString parentPath = Folders_->filePath(index.parent());
  // This object stands for the connection: deleting it disconnects, so the scrolling happens once.
  // As a child of the form it also goes away if the folder never reports as loaded.
  auto* scroller = new QObject(this);
  connect(Folders_, &QFileSystemModel::directoryLoaded, scroller,
          [this, parentPath, scroller](const QString& loaded) {
            if (QDir::cleanPath(loaded) != QDir::cleanPath(parentPath)) return;
            // Sort now rather than when the model gets round to it, so the row stays put.
            Folders_->sort(0, Qt::AscendingOrder);
            // Uses the row that is current by now, so a folder the user chose in the meantime is
            // not scrolled away.
            FolderTree_->scrollTo(FolderTree_->currentIndex(), QAbstractItemView::PositionAtCenter);
            scroller->deleteLater();
          });
  // If the index was current already, no change was signalled and the folder is still unset, so it
  // is shown directly.
  if (Folder_.isEmpty()) ShowFolder(path);
}

// Folder_ keeps forward slashes and is what the caller gets back; native separators are for
// display only.
void TAddImagesForm::ShowFolder(const QString& path) {
  Folder_ = QDir::cleanPath(path);
  FolderPath_->setText(QDir::toNativeSeparators(Folder_));
  FolderPath_->setToolTip(FolderPath_->text());
  FillFileList();
}

void TAddImagesForm::FillFileList() {
  // A combo box without a choice has index -1, which would read before the table.
  const int type = std::max(0, FileType_->currentIndex());
  // Emptying the list also drops the selection, so files chosen under another folder or type are
  // not carried over.
  FileList_->clear();
  Preview_->clear();
  // Numbered frames in the order they were drawn: "frame2" before "frame10".
  QFileInfoList entries = QDir(Folder_).entryInfoList(QDir::Files | QDir::Readable);
  std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
    return NaturalLess(a.fileName(), b.fileName());
  });
  for (const QFileInfo& entry : entries) {
    if (!HasExtension(entry.fileName(), kFileTypes[type].extensions)) continue;
    auto* item = new QListWidgetItem(entry.fileName(), FileList_);
    // The row shows the bare name; the full path travels with it for ShowPreview and
    // SelectedFiles.
    item->setData(Qt::UserRole, entry.absoluteFilePath());
  }
}

// Clears everything left from the previous item before it can return early. With PreviewPicture_
// null, eventFilter ignores clicks, so no colour can be picked from a picture no longer shown.
void TAddImagesForm::ShowPreview(QListWidgetItem* item) {
  Preview_->clear();
  PreviewPicture_ = QImage();
  BackSwatch_->clear();
  BackInside_->clear();
  if (!item) return;
  QImage picture = LoadPicture(item->data(Qt::UserRole).toString());
  if (picture.isNull()) return;
  // Greyscale pictures count as having a palette here, so they get no choice of transparent
  // colour.
  const bool paletted =
      picture.format() == QImage::Format_Indexed8 || picture.format() == QImage::Format_Mono ||
      picture.format() == QImage::Format_MonoLSB || picture.format() == QImage::Format_Grayscale8 ||
      picture.format() == QImage::Format_Grayscale16;
  const bool png = item->text().toLower().endsWith(QLatin1String(".png"));
  // Of the three kinds, only PNG files without a palette use these controls; a BMP leaves them
  // disabled whatever its colours.
  BackBox_->setEnabled(png && !paletted);
  if (png && !paletted) {
    // What turns transparent is drawn as a chequerboard; colours inside the figure too.
    PreviewPicture_ = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb background = BackgroundOf(PreviewPicture_);
    // The chequerboard is painted into a copy, because PreviewPicture_ must keep the real colours
    // for the next click. Writing to a scan line detaches the copy.
    QImage shown = PreviewPicture_;
    for (int y = 0; y < shown.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
      // The top byte is forced to 255 on both sides so that only red, green and blue are compared.
      // Squares are 4 pixels wide: pixel (5,2) gives 1+0, odd, so grey, and (5,6) gives 1+1, even,
      // so white.
      for (int x = 0; x < shown.width(); ++x)
        if ((row[x] | 0xFF000000u) == (background | 0xFF000000u))
          row[x] = ((x / 4 + y / 4) % 2) ? qRgb(204, 204, 204) : qRgb(255, 255, 255);
    }
    picture = shown;
    QPixmap swatch(BackSwatch_->size());
    swatch.fill(QColor(background));
    BackSwatch_->setPixmap(swatch);
    BackSwatch_->setToolTip(QColor(background).name());
    // The count warns that parts of the figure share the background colour; at zero the label
    // stays empty.
    if (const int inside = BackgroundInsideFigure(PreviewPicture_, background); inside > 0)
      BackInside_->setText(FormatText(TzLang(LanguageFile_).Text(QStringLiteral("zBackInside")),
                                      {QString::number(inside)}));
  }
  // Only shrink: sprites are small, and blurring their pixels would hide what they are.
  const QSize box = Preview_->contentsRect().size();
  // A picture of 440 by 110 becomes 220 by 55, while one of 100 by 80 is shown as it is.
  if (picture.width() > box.width() || picture.height() > box.height())
    picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
  Preview_->setPixmap(QPixmap::fromImage(picture));
  // Where the picture sits in the box (centred), to find the pixel under a click.
  const QPointF corner((box.width() - picture.width()) / 2, (box.height() - picture.height()) / 2);
  // Kept in the label's own coordinates, like the mouse position it is compared with. A picture
  // 100 wide in a box of 220 starts 60 in from the left.
  PreviewArea_ = QRectF(Preview_->contentsRect().topLeft() + corner, QSizeF(picture.size()));
}

QRgb TAddImagesForm::BackgroundOf(const QImage& picture) const {
  return BackPicked_->isChecked() ? Picked_ : CornerColour(picture);
}

// Turns a press on the label into a pixel of the unscaled picture and stores its colour. Other
// events, and presses outside the picture, go on to the base class.
bool TAddImagesForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Preview_ && event->type() == QEvent::MouseButtonPress &&
      !PreviewPicture_.isNull() && !PreviewArea_.isEmpty()) {
    const QPointF at = static_cast<QMouseEvent*>(event)->position() - PreviewArea_.topLeft();
    // Undoes the shrinking: with a picture 440 wide shown 220 wide, a click 100 from its left edge
    // hits column 200.
    const int x = static_cast<int>(at.x() * PreviewPicture_.width() / PreviewArea_.width());
    const int y = static_cast<int>(at.y() * PreviewPicture_.height() / PreviewArea_.height());
    if (PreviewPicture_.valid(x, y)) {
      Picked_ = PreviewPicture_.pixel(x, y);
      // Picked_ is set first because both branches redraw with it. If the button is already
      // checked, checking it again sends no signal, so the redraw has to be asked for.
      if (BackPicked_->isChecked())
        ShowPreview(FileList_->currentItem());
      else
        BackPicked_->setChecked(true);  // redraws through the corners' switch
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Runs again whenever the group changes and replaces a start number typed before. Without an
// archive the number is left alone.
void TAddImagesForm::ProposeStart() {
  if (Archive_) StartVal_->setValue(NextFreeImage(*Archive_, Group_->value()));
}

void TAddImagesForm::StartValChange(int start) {
  Step1_->setText(StepCaption(start, 1));
  Step10_->setText(StepCaption(start, 10));
}

void TAddImagesForm::FileListDblClick(QListWidgetItem* item) {
  if (!item) return;
  // Leaves just the double-clicked file selected, then goes through the same checks as OK.
  FileList_->clearSelection();
  item->setSelected(true);
  accept();
}

// Walks the rows from the top because the order decides which file gets which number, and Qt does
// not promise an order for its list of selected items.
QStringList TAddImagesForm::SelectedFiles() const {
  QStringList files;
  for (int row = 0; row < FileList_->count(); ++row) {
    const QListWidgetItem* item = FileList_->item(row);
    if (item->isSelected() && IsImageFile(item->text()))
      files << item->data(Qt::UserRole).toString();
  }
  return files;
}

TAddOptions TAddImagesForm::Options() const {
  TAddOptions options;
  options.group = Group_->value();
  options.startImage = StartVal_->value();
  options.step = Step10_->isChecked() ? 10 : 1;
  // Characters outside Latin-1 become question marks, one byte each, so cutting at 12 bytes is
  // cutting at 12 characters.
  options.comment = ImgName_->text().toLatin1().left(12);
  options.shared = Shared_->isChecked();
  options.crop = Crop_->isChecked();
  // Custom is checked at the start and the group is exclusive, so there is always a checked id.
  options.axis = static_cast<TAxisChoice>(Axis_->checkedId());
  options.customAxis = QPoint(X_->value(), Y_->value());
  options.addEnd = AddEnd_;
  // Left at its default when the corners decide.
  if (BackPicked_->isChecked()) options.background = Picked_;
  return options;
}

// Returning before the base class call is what keeps the dialog open, with the selection and
// settings untouched.
void TAddImagesForm::accept() {
  const QStringList files = SelectedFiles();
  if (files.isEmpty()) return;
  // The first sprite with a number is the one the animations show: a new sprite under a
  // number in use would stay hidden, so the user says whether that is meant.
  if (Archive_) {
    const TAddOptions options = Options();
    // Given the options and the number of files, so the answer covers the whole set and not just
    // the first number.
    const QList<int> taken = ImageNumbersInUse(*Archive_, options, static_cast<int>(files.size()));
    if (!taken.isEmpty()) {
      QStringList numbers;
      for (const int n : taken) numbers << QString::number(n);
      TYesNoForm question(this);
      if (!question.Ask(
              windowTitle(),
              FormatText(TzLang(LanguageFile_).Text(QStringLiteral("zImagesInUse")),
                         {QString::number(options.group), numbers.join(QStringLiteral(", "))}),
              TYesNoForm::kYesNo))
        return;
    }
  }
  QDialog::accept();
}

std::optional<TAddImagesChoice> AskAddImages(QWidget* parent, const QString& languageFile,
                                             const QString& startFolder, QPoint currentAxis,
                                             bool addEnd, const TSFF* archive) {
  // The form lives on the stack and exec blocks until it closes. Its widgets still hold their
  // values then, and the answers are gathered before it is destroyed.
  TAddImagesForm form(parent, languageFile, startFolder, currentAxis, addEnd, archive);
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return TAddImagesChoice{form.SelectedFiles(), form.Options(), form.Folder()};
}
