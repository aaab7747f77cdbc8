/*
 * Runs a modeless tool window with three pages that rotate, align and resize the sprites of the
 * workspace's document. On the rotate and resize pages a changed box draws a trial picture into
 * the design view and leaves the document alone. The apply buttons share one order: stop if
 * editing is refused, commit pending edits, change the document through the image tools, then
 * announce a list change. The window is built once, prepared each time it comes up from hidden,
 * and gives the design view back when it closes.
 */
#include "sprites/ui/ToolsForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Lang.h"
#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/DesignArea.h"
#include "app/ui/LangBinding.h"
#include "app/ui/Shell.h"
#include "sprites/ImageTools.h"
#include "sprites/SpriteListModel.h"
#include "sprites/ui/SpritePage.h"

namespace {

// The name doubles as object name and first caption; the key ties the button to the language texts
// applied at the end of the constructor.
QPushButton* Button(const char* name, const char* key) {
  return Named(new QPushButton(QString::fromLatin1(name)), name, key);
}

QCheckBox* CheckBox(const char* name, const char* key, bool checked) {
  auto* box = Named(new QCheckBox(QString::fromLatin1(name)), name, key);
  box->setChecked(checked);
  return box;
}

// The same tab order as the page widgets are added in.
struct TPageCaption {
  // Used as the page's object name and as its tab caption until the translated title replaces it.
  const char* name;
  const char* key;
};
constexpr TPageCaption kPages[] = {
    {"RotatePage", "zRotate"}, {"AlignPage", "zAlign"}, {"ResizePage", "zResize"}};

}  // namespace

// The main window becomes the parent, so it owns the form and ShowToolsWindow can find it among
// its direct children.
TToolsForm::TToolsForm(TShell* shell) : QDialog(shell->Window()), Shell_(shell) {
  // ShowToolsWindow looks the form up by this name; if the two differ, each call builds another
  // window.
  setObjectName(QStringLiteral("ImgEdit"));
  BindText(this, "zTools");
  // The user can go on working in the main window meanwhile, so the handlers fetch the current
  // sprite when they run instead of keeping one.
  setModal(false);

  // ---- rotate
  ThetaDegrees_ = SpinBox("ThetaDegrees", -360, 360);
  // The angle is split over two boxes: signed whole degrees, and hundredths from 0 to 99.
  // RotationAngle joins them, for the preview and for applying alike.
  Hundredths_ = SpinBox("Hundredths", 0, 99);
  SpinEditI_ = SpinBox("SpinEditI", -32768, 32767);
  SpinEditJ_ = SpinBox("SpinEditJ", -32768, 32767);
  // The toggled signal fires on changes only, so these starting values must already agree with the
  // rule below: no new image, cropping enabled.
  NewImg_ = CheckBox("NewImg", "zNewImage", false);
  AutoCrop_ = CheckBox("AutoCrop", "zAutoCrop", true);
  // Cropping only makes sense when the picture is replaced.
  connect(NewImg_, &QCheckBox::toggled, AutoCrop_, [this](bool on) { AutoCrop_->setEnabled(!on); });
  // valueChanged also fires when code sets a box, which is why Prepare has to silence the preview
  // while it fills in the centre.
  for (QSpinBox* box : {ThetaDegrees_, Hundredths_, SpinEditI_, SpinEditJ_})
    connect(box, &QSpinBox::valueChanged, this, &TToolsForm::RotatePreview);
  auto* rotate = new QWidget;
  auto* rotateGrid = new QGridLayout(rotate);
  rotateGrid->addWidget(Named(new QLabel(QStringLiteral("Angle")), "AngleLabel", "zRAngle"), 0, 0);
  rotateGrid->addWidget(ThetaDegrees_, 0, 1);
  rotateGrid->addWidget(new QLabel(QStringLiteral(",")), 0, 2);
  rotateGrid->addWidget(Hundredths_, 0, 3);
  rotateGrid->addWidget(Named(new QLabel(QStringLiteral("Center")), "CentreLabel", "zRCenter"), 1,
                        0);
  rotateGrid->addWidget(SpinEditI_, 1, 1);
  rotateGrid->addWidget(new QLabel(QStringLiteral("x")), 1, 2);
  rotateGrid->addWidget(SpinEditJ_, 1, 3);
  rotateGrid->addWidget(NewImg_, 2, 0, 1, 4);
  rotateGrid->addWidget(AutoCrop_, 3, 0, 1, 4);
  auto* rotateApply = Button("RotApply", "zApply");
  connect(rotateApply, &QPushButton::clicked, this, &TToolsForm::RotateApplyClick);
  rotateGrid->addWidget(rotateApply, 4, 3);
  // The empty last row and column take all the spare space, keeping the controls together at the
  // top left.
  rotateGrid->setRowStretch(5, 1);
  rotateGrid->setColumnStretch(4, 1);

  // ---- align
  AlX_ = SpinBox("AlX", -200, 200);
  AlY_ = SpinBox("AlY", -200, 200);
  AlAdd_ = CheckBox("AlAdd", "zAdd", true);
  SprList_ = new QTreeWidget;
  SprList_->setObjectName(QStringLiteral("SprList"));
  SprList_->setRootIsDecorated(false);
  // Selecting and ticking are separate: a selection may span many rows, but only the ticks decide
  // which positions are handed to AlignSprites.
  SprList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  SprList_->setColumnCount(4);
  BindColumns(SprList_, {QStringLiteral("zGroupNo"), QStringLiteral("zImageNo"),
                         QStringLiteral("zLinkedAt"), QStringLiteral("zPalM")});
  auto* updList = Button("UpdList", "zUpdateList");
  auto* checkAll = Button("CheckAll", "zMarcarTudo");
  auto* checkSel = Button("CheckSel", "zMarcarSel");
  auto* uncheckAll = Button("UncheckAll", "zUnCheckAll");
  auto* fixAlImg = Button("FixAlImg", "zApplyAImg");
  auto* fixAlAllImg = Button("FixAlAllImg", "zApplyAllImg");
  auto* fixAllSpr = Button("FixAllSpr", "zFixAllSpr");
  connect(updList, &QPushButton::clicked, this, &TToolsForm::UpdListClick);
  // A lambda is needed because clicked carries the button's own checked state, which is false for
  // a plain button and would be taken as the argument.
  connect(checkAll, &QPushButton::clicked, this, [this] { SetAllChecked(true); });
  connect(checkSel, &QPushButton::clicked, this, &TToolsForm::CheckSelectedClick);
  connect(uncheckAll, &QPushButton::clicked, this, [this] { SetAllChecked(false); });
  connect(fixAlImg, &QPushButton::clicked, this, &TToolsForm::FixAlImgClick);
  connect(fixAlAllImg, &QPushButton::clicked, this, &TToolsForm::FixAlAllImgClick);
  connect(fixAllSpr, &QPushButton::clicked, this, &TToolsForm::FixAllSprClick);
  auto* align = new QWidget;
  auto* alignLayout = new QVBoxLayout(align);
  auto* offsets = new QHBoxLayout;
  offsets->addWidget(new QLabel(QStringLiteral("X")));
  offsets->addWidget(AlX_);
  offsets->addWidget(new QLabel(QStringLiteral("Y")));
  offsets->addWidget(AlY_);
  offsets->addWidget(AlAdd_);
  offsets->addStretch(1);
  alignLayout->addLayout(offsets);
  alignLayout->addWidget(SprList_, 1);
  auto* listButtons = new QHBoxLayout;
  for (QPushButton* b : {updList, checkAll, checkSel, uncheckAll}) listButtons->addWidget(b);
  alignLayout->addLayout(listButtons);
  auto* applyButtons = new QHBoxLayout;
  for (QPushButton* b : {fixAlImg, fixAlAllImg, fixAllSpr}) applyButtons->addWidget(b);
  alignLayout->addLayout(applyButtons);

  // ---- resize
  Custom_ = Named(new QRadioButton(QStringLiteral("Custom")), "Custom", "zCustom");
  Percent_ = Named(new QRadioButton(QStringLiteral("Percent")), "Percent", "zPercent");
  Custom_->setChecked(true);
  Xv_ = SpinBox("Xv", 0, 9999);
  Yv_ = SpinBox("Yv", 0, 9999);
  // Increase and decrease live in a box of their own, apart from custom and percent.
  auto* direction = new QGroupBox;
  // Qt keeps radio buttons exclusive within one parent. Without this box, choosing Decrease would
  // clear Custom or Percent.
  direction->setObjectName(QStringLiteral("AddSub"));
  Add_ = Named(new QRadioButton(QStringLiteral("Increase")), "Add", "zInc");
  Sub_ = Named(new QRadioButton(QStringLiteral("Decrease")), "Sub", "zDec");
  Add_->setChecked(true);
  auto* directionLayout = new QVBoxLayout(direction);
  directionLayout->addWidget(Add_);
  directionLayout->addWidget(Sub_);
  // The minimum of 1 keeps a percentage of zero from ever reaching ResizedSize.
  SePer_ = SpinBox("sePer", 1, 800, 100);
  AllImgs_ = CheckBox("AllImgs", "zApplyAll", false);
  auto* resizeApply = Button("ResizeApply", "zApply");
  connect(resizeApply, &QPushButton::clicked, this, &TToolsForm::ResizeApplyClick);
  for (QSpinBox* box : {Xv_, Yv_, SePer_})
    connect(box, &QSpinBox::valueChanged, this, &TToolsForm::ResizePreview);
  // One button of each pair is enough: choosing its partner toggles it off and fires the signal
  // too. Connecting both would draw the preview twice for each change.
  for (QRadioButton* button : {Custom_, Add_})
    connect(button, &QRadioButton::toggled, this, &TToolsForm::ResizePreview);
  auto* resize = new QWidget;
  auto* resizeGrid = new QGridLayout(resize);
  resizeGrid->addWidget(Custom_, 0, 0, 1, 2);
  resizeGrid->addWidget(new QLabel(QStringLiteral("X")), 1, 0);
  resizeGrid->addWidget(Xv_, 1, 1);
  resizeGrid->addWidget(new QLabel(QStringLiteral("Y")), 2, 0);
  resizeGrid->addWidget(Yv_, 2, 1);
  resizeGrid->addWidget(direction, 1, 2, 2, 1);
  resizeGrid->addWidget(Percent_, 3, 0, 1, 2);
  resizeGrid->addWidget(SePer_, 4, 1);
  resizeGrid->addWidget(new QLabel(QStringLiteral("%")), 4, 2);
  resizeGrid->addWidget(AllImgs_, 5, 0, 1, 3);
  resizeGrid->addWidget(resizeApply, 6, 2);
  resizeGrid->setRowStretch(7, 1);
  resizeGrid->setColumnStretch(3, 1);

  Pages_ = new QTabWidget;
  Pages_->setObjectName(QStringLiteral("Pages"));
  QWidget* pages[] = {rotate, align, resize};
  // Both arrays are read with the same index, so a further page needs an entry in each, in the
  // same place, and a higher limit here.
  for (int i = 0; i < 3; ++i) {
    Named(pages[i], kPages[i].name, kPages[i].key);
    Pages_->addTab(pages[i], QString::fromLatin1(kPages[i].name));
  }

  auto* buttons = new QDialogButtonBox;
  connect(AddButton(buttons, "CloseBut", "zClose", QDialogButtonBox::RejectRole),
          &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages_, 1);
  layout->addWidget(buttons);

  const TzLang& lang = shell->Ws().Lang();
  // Must come after all widgets and pages exist, and before the tab captions are copied from the
  // page titles.
  ApplyLanguageTo(this, lang);
  // The tab captions are the pages' titles, which the language just filled in.
  for (int i = 0; i < Pages_->count(); ++i) Pages_->setTabText(i, Pages_->widget(i)->windowTitle());
}

TSpriteDocument& TToolsForm::Doc() {
  return Shell_->Ws().Sprites;
}

// Resets the rotation centre to suit the current picture and refills the sprite list; the other
// boxes keep what was last entered.
void TToolsForm::Prepare() {
  // Each setValue below runs RotatePreview at once. Unguarded, opening the window would draw a
  // picture, first with the new x and the old y.
  Preparing_ = true;
  const QPoint centre = DefaultRotationCentre(Doc().CurrentImage());
  SpinEditI_->setValue(centre.x());
  SpinEditJ_->setValue(centre.y());
  Preparing_ = false;
  UpdListClick();
}

void TToolsForm::Preview(const QImage& picture, int xAxis, int yAxis) {
  // Keeps previews out of the view while the form is being prepared, when there is no picture, and
  // when the view is showing something other than sprites.
  if (Preparing_ || picture.isNull() || Shell_->DesignMode() != TDesignMode::Sprite) return;
  Shell_->DesignView()->SetPicture(picture, xAxis, yAxis);
}

// ---------------------------------------------------------------- rotate

void TToolsForm::RotatePreview() {
  if (!Doc().Valid()) return;
  const TSFFSprite& sprite = Doc().Current();
  // Each preview starts from the document's picture, not from the last preview, so turns don't add
  // up: 10 degrees changed to 20 shows 20, not 30. The axis is passed unchanged.
  Preview(RotatePicture(Doc().CurrentImage(),
                        RotationAngle(ThetaDegrees_->value(), Hundredths_->value()),
                        QPoint(SpinEditI_->value(), SpinEditJ_->value())),
          sprite.XAxis(), sprite.YAxis());
}

void TToolsForm::RotateApplyClick() {
  if (Shell_->SpriteEditRefused()) return;
  // Values typed but not yet stored go in first, so the rotation works on an up-to-date sprite.
  Shell_->CommitPendingEdits();
  TRotateApply how;
  how.angle = RotationAngle(ThetaDegrees_->value(), Hundredths_->value());
  how.centre = QPoint(SpinEditI_->value(), SpinEditJ_->value());
  how.newImage = NewImg_->isChecked();
  how.autoCrop = AutoCrop_->isChecked();
  // Comes from the user's configuration; this page has no box for it.
  how.addEnd = Shell_->Ws().Config.AddEnd;
  // A negative result means the rotation was refused, and the user is told so.
  if (ApplyRotation(Doc(), how) < 0)
    Shell_->Ask(ProductName(), Shell_->Ws().Lang().Text(QStringLiteral("zRotateRefused")), 0);
  Doc().Announce(TChangeKind::List);
}

// ---------------------------------------------------------------- align

void TToolsForm::UpdListClick() {
  // The rows read as the organiser shows them, so both lists speak the same language.
  TSpriteListModel rows(&Doc().Sff);
  rows.SetTexts(Shell_->Msg()[QStringLiteral("zPrev")], Shell_->Msg()[QStringLiteral("zPropria")]);
  // Deletes the old rows, and with them the user's ticks and selection.
  SprList_->clear();
  QList<QTreeWidgetItem*> items;
  for (int row = 0; row < rows.rowCount(); ++row) {
    auto* item = new QTreeWidgetItem;
    for (int column = 0; column < rows.columnCount(); ++column)
      item->setText(column, rows.data(rows.index(row, column), Qt::DisplayRole).toString());
    // Every row starts ticked. Setting a state is also what makes the check box appear in the
    // first column.
    item->setCheckState(0, Qt::Checked);
    items << item;
  }
  // Adding the rows in one call spares the tree an update for each; the tree owns them from here
  // on.
  SprList_->addTopLevelItems(items);
}

void TToolsForm::SetAllChecked(bool on) {
  for (int i = 0; i < SprList_->topLevelItemCount(); ++i)
    SprList_->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void TToolsForm::CheckSelectedClick() {
  // Adds to the ticks already there: with rows 1 and 2 ticked and row 4 selected, all three end up
  // ticked. To tick just the selection, untick everything first.
  for (QTreeWidgetItem* item : SprList_->selectedItems()) item->setCheckState(0, Qt::Checked);
}

// A row's number stands for the sprite's position, since the list is filled in model order. Four
// rows with the second unticked give 0, 2, 3.
QList<int> TToolsForm::CheckedPositions() const {
  QList<int> positions;
  for (int i = 0; i < SprList_->topLevelItemCount(); ++i)
    if (SprList_->topLevelItem(i)->checkState(0) == Qt::Checked) positions << i;
  return positions;
}

// Shared by the three apply buttons. The ticked positions are passed along whatever the scope,
// which arrives as the number of a TAlignScope value.
void TToolsForm::Align(int scope) {
  if (Shell_->SpriteEditRefused()) return;
  Shell_->CommitPendingEdits();
  AlignSprites(Doc(), static_cast<TAlignScope>(scope), CheckedPositions(), AlX_->value(),
               AlY_->value(), AlAdd_->isChecked());
  Doc().Announce(TChangeKind::List);
  Shell_->Ask(ProductName(), Shell_->Msg()[QStringLiteral("zOperation")], 0);
}

void TToolsForm::FixAlImgClick() {
  Align(static_cast<int>(TAlignScope::Current));
}
void TToolsForm::FixAlAllImgClick() {
  Align(static_cast<int>(TAlignScope::All));
}
void TToolsForm::FixAllSprClick() {
  Align(static_cast<int>(TAlignScope::Checked));
}

// ---------------------------------------------------------------- resize

TResize TToolsForm::ResizeChoice() const {
  // Both the custom sizes and the percentage are filled in; the percent flag tells which of them
  // the user chose.
  TResize how;
  how.percent = Percent_->isChecked();
  how.increase = Add_->isChecked();
  how.x = Xv_->value();
  how.y = Yv_->value();
  how.percentValue = SePer_->value();
  return how;
}

void TToolsForm::ResizePreview() {
  if (!Doc().Valid()) return;
  const QImage picture = Doc().CurrentImage();
  // Without a picture there is no size to start from.
  if (picture.isNull()) return;
  const TResize how = ResizeChoice();
  const QSize size = ResizedSize(picture.size(), how);
  const TSFFSprite& sprite = Doc().Current();
  // A percent resize moves the axis with the picture's growth, as applying it will.
  const QPoint growth =
      how.percent ? QPoint(size.width() - picture.width(), size.height() - picture.height())
                  : QPoint();
  // Example: a percent resize from 40 by 60 to 50 by 75 gives a growth of 10 and 15, so an axis at
  // 20, 58 is shown at 30, 73. Shrinking gives negative growth; a custom size leaves the axis
  // where it is.
  Preview(StretchPicture(picture, size), sprite.XAxis() + growth.x(), sprite.YAxis() + growth.y());
}

void TToolsForm::ResizeApplyClick() {
  if (Shell_->SpriteEditRefused()) return;
  Shell_->CommitPendingEdits();
  if (AllImgs_->isChecked())
    ResizeAllSprites(Doc(), ResizeChoice());
  else
    ResizeSprite(Doc(), Doc().Position, ResizeChoice());
  Doc().Announce(TChangeKind::List);
}

// ---------------------------------------------------------------- window

void TToolsForm::done(int result) {
  // Reject ends here as well, so the Close button and the Escape key both lead to the redraw
  // below.
  QDialog::done(result);
  // The previews drew into the view; it shows the document again.
  Shell_->RedrawDesignView();
}

void ShowToolsWindow(TShell* shell) {
  // Closing only hides the form, so a later call finds it again with its values and position.
  auto* form = shell->Window()->findChild<TToolsForm*>(QStringLiteral("ImgEdit"),
                                                       Qt::FindDirectChildrenOnly);
  bool placed = true;
  if (!form) {
    form = new TToolsForm(shell);
    placed = false;
  }
  // If the window is already open, it is just brought forward: preparing it again would discard
  // the centre and ticks the user has set.
  if (!form->isVisible()) form->Prepare();
  form->show();
  if (!placed) {
    // First time: in the bottom-right corner of the design view, where it hides the
    // least of the sprite it works on.
    const QWidget* view = shell->DesignView();
    const QPoint corner = view->mapToGlobal(QPoint(view->width(), view->height()));
    // Done after show, because the frame's size isn't reliable before. With the view's corner at
    // 900, 650 and a frame of 400 by 350, the window goes to 500, 300.
    form->move(corner - QPoint(form->frameGeometry().width(), form->frameGeometry().height()));
  }
  form->raise();
  form->activateWindow();
}
