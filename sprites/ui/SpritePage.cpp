/*
 * Builds the sprite page's controls and menu and keeps them in step with the sprite archive in the
 * workspace. Typed numbers go through CommitFields into the document; its Changed signal comes
 * back through DocumentChanged, which refills the page with ShowSprite or only redraws with
 * ShowPicture. Showing_ marks the page filling its own widgets and Committing_ marks it storing
 * their contents, so neither direction answers itself. Commands such as Crop and Delete Group
 * first ask whether editing is refused, then commit pending edits, then change the archive. Saving
 * hands its steps to a shared save flow, and drawing collects in Painted_ until the release.
 */
#include "sprites/ui/SpritePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

#include "app/DefinitionDocument.h"
#include "app/Helpers.h"
#include "app/Lang.h"
#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/DesignArea.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LangBinding.h"
#include "app/ui/SaveFlow.h"
#include "app/ui/Shell.h"
#include "app/ui/YesNoForm.h"
#include "palettes/act2.h"
#include "sprites/ImageTools.h"
#include "sprites/SpriteDocument.h"
#include "sprites/SpriteOps.h"
#include "sprites/ui/SpriteDialogs.h"
#include "sprites/ui/ToolsForm.h"

namespace {

// Asks how the archive should store its palettes: 1 shared, 0 individual; nothing on
// Cancel.
std::optional<quint8> AskPaletteMode(QWidget* parent, const QString& languageFile, quint8 mode) {
  // Mode 1 starts with the shared button checked, any other value with the individual one. The
  // parameter sets only this start; the answer is read from the buttons.
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("FormatDialog"));
  BindText(&dialog, "zWriteFormat");
  auto* global =
      Named(new QRadioButton(QStringLiteral("Shared palette")), "OptGlobal", "zOptGlobal");
  auto* globalInfo = Named(new QLabel, "GlobalInfo", "zGlobalInfo");
  auto* individual =
      Named(new QRadioButton(QStringLiteral("Individual palettes")), "OptIndiv", "zOptIndiv");
  auto* individualInfo = Named(new QLabel, "IndivInfo", "zIndivInfo");
  for (QLabel* info : {globalInfo, individualInfo}) {
    info->setWordWrap(true);
    info->setIndent(22);
    info->setEnabled(false);
  }
  (mode == 1 ? global : individual)->setChecked(true);
  QDialogButtonBox* buttons = OkCancelButtons(&dialog);
  auto* layout = new QVBoxLayout(&dialog);
  for (QWidget* w : std::initializer_list<QWidget*>{global, globalInfo, individual, individualInfo})
    layout->addWidget(w);
  layout->addWidget(buttons);
  dialog.setMinimumWidth(360);
  ApplyLanguageTo(&dialog, TzLang(languageFile));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return global->isChecked() ? 1 : 0;
}

}  // namespace

TSpritePage::TSpritePage(TShell* shell) : Shell_(shell) {
  setObjectName(QStringLiteral("SFF"));

  SelImg_ = new QScrollBar(Qt::Horizontal);
  SelImg_->setObjectName(QStringLiteral("SelImg"));
  SprPosLabel_ = new QLabel(QStringLiteral("1 / 1"));
  SprPosLabel_->setObjectName(QStringLiteral("SprPosLabel"));
  SprPosLabel_->setAlignment(Qt::AlignCenter);
  connect(SelImg_, &QScrollBar::valueChanged, this, [this](int value) {
    // RefreshRange moves this bar with Showing_ set, so only a move by the user gets past here.
    // The boxes are committed before the step because they still describe the sprite being left.
    if (Showing_) return;
    CommitFields();
    Doc().SetPosition(value);
  });
  connect(&Doc(), &TDocument::Changed, this, &TSpritePage::DocumentChanged);
  connect(shell->DesignView(), &TDesignArea::ZoomChanged, this,
          [this](int zoom) { ZoomLabel_->setText(QStringLiteral("%1x").arg(zoom)); });

  // The archive keeps group and image as unsigned, the axis as signed 16-bit numbers.
  Grupo_ = RangedNumberBox("Grupo", 0, 65535);
  Imagem_ = RangedNumberBox("Imagem", 0, 65535);
  XAxis_ = RangedNumberBox("XAxis", -32768, 32767);
  YAxis_ = RangedNumberBox("YAxis", -32768, 32767);
  Comentario_ = new QLineEdit;
  Comentario_->setObjectName(QStringLiteral("Comentario"));
  Comentario_->setMaxLength(12);
  for (QLineEdit* box : {Grupo_, Imagem_, XAxis_, YAxis_})
    connect(box, &QLineEdit::editingFinished, this, [this] {
      // CommitFields mutes DocumentChanged while it stores, so the picture is redrawn here with
      // its new axis.
      CommitFields();
      ShowPicture();
    });
  connect(Comentario_, &QLineEdit::editingFinished, this, [this] {
    if (Doc().Version2()) return;
    // The box already holds the text being stored; muting DocumentChanged keeps the page from
    // refilling itself during the commit.
    const QScopedValueRollback committing(Committing_, true);
    Doc().CommitComment(Comentario_->text().toLatin1());
  });

  auto label = [](const char* key, const char* caption) { return KeyLabel(key, caption); };
  auto* fields = new QFormLayout;
  fields->addRow(label("zGroup", "Group"), Grupo_);
  fields->addRow(label("zImage", "Image"), Imagem_);
  fields->addRow(label("zXAxis", "X axis"), XAxis_);
  fields->addRow(label("zYAxis", "Y axis"), YAxis_);
  fields->addRow(label("zImgNameComm", "Comment"), Comentario_);

  LnkSpr_ = new QCheckBox;
  LnkSpr_->setObjectName(QStringLiteral("LnkSpr"));
  // This box only reports whether the sprite is a link. Mouse and keyboard are kept off it, which
  // avoids the grey look of a disabled box.
  LnkSpr_->setAttribute(Qt::WA_TransparentForMouseEvents);
  LnkSpr_->setFocusPolicy(Qt::NoFocus);
  PrevPalette_ =
      Named(new QCheckBox(QStringLiteral("Previous palette")), "PrevPalette", "zPrevPal");
  // Connected to clicked and not toggled: ShowSprite sets this box for each sprite shown, and only
  // a click by the user may change the archive.
  connect(PrevPalette_, &QCheckBox::clicked, this, &TSpritePage::SamePaletteClick);
  MoveImg_ = Named(new QCheckBox(QStringLiteral("Move image")), "MoveImg", "zMoveImg");
  SprTrans_ = Named(new QCheckBox(QStringLiteral("Transparent")), "SprTrans", "zTrans");
  // Set before the connection below, so that ShowSprite does not run while the page is still half
  // built.
  SprTrans_->setChecked(true);
  connect(SprTrans_, &QCheckBox::toggled, this, [this] { ShowSprite(); });
  TamBmp_ = new QLabel;
  TamBmp_->setObjectName(QStringLiteral("TamBmp"));

  auto* zoomOut = new QToolButton;
  zoomOut->setObjectName(QStringLiteral("ZoomSub"));
  zoomOut->setText(QStringLiteral("−"));
  BindHint(zoomOut, {QStringLiteral("zZoomSub")});
  auto* zoomIn = new QToolButton;
  zoomIn->setObjectName(QStringLiteral("ZoomAdd"));
  zoomIn->setText(QStringLiteral("+"));
  BindHint(zoomIn, {QStringLiteral("zZoomAdd")});
  ZoomLabel_ = new QLabel(QStringLiteral("1x"));
  ZoomLabel_->setObjectName(QStringLiteral("ZoomLabel"));
  connect(zoomOut, &QToolButton::clicked, this, [this] { Zoom(-1); });
  connect(zoomIn, &QToolButton::clicked, this, [this] { Zoom(+1); });
  auto* zoomRow = new QHBoxLayout;
  zoomRow->addWidget(zoomOut);
  zoomRow->addWidget(ZoomLabel_);
  zoomRow->addWidget(zoomIn);
  zoomRow->addStretch();

  // The page's commands: list edits, then the axis nudges.
  auto* commands = new QGridLayout;
  auto button = [this](const char* name, const QString& text, const char* hintKey, auto slot) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(34);
    BindHint(b, {QString::fromLatin1(hintKey)});
    connect(b, &QToolButton::clicked, this, slot);
    return b;
  };
  // The same button with a caption that follows the language; the key serves both as hint and as
  // caption, and the given text stands until a language is applied.
  auto captioned = [&button](const char* name, const char* key, const char* text, auto slot) {
    QToolButton* b = button(name, QString::fromLatin1(text), key, slot);
    BindText(b, key);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
  };
  auto* listEdits = new QGridLayout;
  listEdits->addWidget(captioned("DuplSpr", "zDuplicate", "Duplicate", &TSpritePage::DuplSprClick),
                       0, 0);
  DelSpr_ = captioned("DelSpr", "zDelete", "Delete", &TSpritePage::DelSprClick);
  listEdits->addWidget(DelSpr_, 0, 1);
  listEdits->addWidget(captioned("FindSprBut", "zFind", "Find", &TSpritePage::FindSprClick), 1, 0);
  CropSpr_ = captioned("CropSpr", "zCrop", "Crop", &TSpritePage::CropSprClick);
  listEdits->addWidget(CropSpr_, 1, 1);
  listEdits->addWidget(captioned("AddSpr", "zAdd", "Add", &TSpritePage::AddImagesClick), 3, 0);
  listEdits->addWidget(
      captioned("ExclGrupo", "zDelGrupo", "Delete Group", &TSpritePage::DeleteGroupClick), 2, 0);
  listEdits->addWidget(
      captioned("RenameSpr", "zRename", "Renumber Group", &TSpritePage::RenameGroupClick), 2, 1);
  commands->addWidget(button("AjustPixelUp", QStringLiteral("↑"), "zMoveUp", [this] { Nudge(0); }),
                      1, 0);
  commands->addWidget(
      button("AjustPixelDown", QStringLiteral("↓"), "zMoveDown", [this] { Nudge(1); }), 1, 1);
  commands->addWidget(button("AjustPixelLeft", QStringLiteral("←"), "zLeft", [this] { Nudge(2); }),
                      1, 2);
  commands->addWidget(
      button("AjustPixelRight", QStringLiteral("→"), "zRight", [this] { Nudge(3); }), 1, 3);
  // Align: the axis at an edge or the middle of the picture.
  const std::pair<const char*, const char*> aligns[] = {{"l", "⇤"}, {"cv", "↔"}, {"r", "⇥"},
                                                        {"t", "⤒"}, {"ch", "↕"}, {"b", "⤓"}};
  const char* alignHints[] = {"zLeft", "zCenter", "zRight", "zTop", "zCenter", "zBase"};
  int column = 0;
  // The column also picks the hint, so the hints must keep the order and the length of the align
  // table.
  for (const auto& [name, arrow] : aligns) {
    const char where = name[1] ? name[1] : name[0];  // "cv" -> 'v', "ch" -> 'h'
    // "cv" gives 'v', which Align knows as 'c' and takes as the middle across; "ch" gives 'h', the
    // middle down. The single letters go through unchanged.
    QToolButton* b = button(name, QString::fromUtf8(arrow), alignHints[column],
                            [this, where] { Align(where == 'v' ? 'c' : where); });
    commands->addWidget(b, 2, column++);
  }
  // The align buttons fill columns 0 to 5; column 6 is empty and takes the spare width, which
  // keeps the buttons together on the left.
  commands->setColumnStretch(6, 1);

  // Drawing tools, read together: every pressed one acts.
  auto tool = [&button, this](const char* name, const char* text, const char* key) {
    // The slot reads all three tools again instead of being told which one changed, so the buttons
    // need no exclusive group.
    QToolButton* b = button(name, QString::fromUtf8(text), key, [this] { RefreshPaintTools(); });
    b->setCheckable(true);
    return b;
  };
  Pencil_ = tool("pCor", "✎", "zLapis");
  Eraser_ = tool("pErase", "⌫", "zErase");
  Fill_ = tool("LataTinta", "◍", "zLataTinta");
  commands->addWidget(Pencil_, 3, 0);
  commands->addWidget(Eraser_, 3, 1);
  commands->addWidget(Fill_, 3, 2);

  // The reference sprite behind the current one.
  UseFake_ = Named(new QCheckBox(QStringLiteral("Background sprite")), "UseFake", "zFakeSpr");
  SelFake_ = new QScrollBar(Qt::Horizontal);
  SelFake_->setObjectName(QStringLiteral("SelFake"));
  SelFake_->setEnabled(false);
  FakePos_ = new QLabel;
  FakePos_->setObjectName(QStringLiteral("FakePos"));
  connect(UseFake_, &QCheckBox::toggled, this, [this](bool on) {
    SelFake_->setEnabled(on);
    if (on) {
      // The bar starts at the current sprite. Its signal is blocked because ShowReference runs
      // once below, when range and value are both set.
      const QSignalBlocker quiet(SelFake_);
      SelFake_->setRange(0, std::max(0, Doc().Count() - 1));
      SelFake_->setValue(Doc().Position);
    }
    ShowReference();
  });
  connect(SelFake_, &QScrollBar::valueChanged, this, [this] { ShowReference(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SelImg_);
  layout->addWidget(SprPosLabel_);
  layout->addLayout(fields);
  for (QWidget* w :
       std::initializer_list<QWidget*>{LnkSpr_, PrevPalette_, MoveImg_, SprTrans_, TamBmp_})
    layout->addWidget(w);
  layout->addLayout(zoomRow);
  layout->addWidget(UseFake_);
  layout->addWidget(SelFake_);
  layout->addWidget(FakePos_);
  layout->addLayout(listEdits);
  layout->addLayout(commands);
  layout->addStretch();

  // These buttons are found by name, which works only now that the layout has made them children
  // of the page. A name that matches no widget would put a null pointer in the list, and
  // RefreshCommandStates uses each entry. Delete and Crop are left out because they have
  // conditions of their own there.
  for (const char* name :
       {"DuplSpr", "AddSpr", "ExclGrupo", "RenameSpr", "AjustPixelUp", "AjustPixelDown",
        "AjustPixelLeft", "AjustPixelRight", "l", "cv", "r", "t", "ch", "b"})
    EditWidgets_.push_back(findChild<QWidget*>(QString::fromLatin1(name)));
  for (QWidget* w :
       std::initializer_list<QWidget*>{Pencil_, Eraser_, Fill_, PrevPalette_, MoveImg_})
    EditWidgets_.push_back(w);
}

TSpriteDocument& TSpritePage::Doc() {
  return Shell_->Ws().Sprites;
}

int TSpritePage::Position() const {
  return Shell_->Ws().Sprites.Position;
}

// Fills the menu through two helpers. Items made with add stay usable on a read-only archive, such
// as Find, Save and Export; items made with edit are also remembered and disabled there. A new
// command that changes the archive belongs with edit.
void TSpritePage::FillMenu(QMenu* menu) {
  auto add = [this, menu](const char* name, const char* key, const char* caption, auto slot) {
    return MenuItem(menu, this, name, key, caption, slot);
  };
  add("SprNewItem", "zNew", "New", &TSpritePage::NewClick);
  PageShortcut(add("SprOpenItem", "zOpen", "Open...", &TSpritePage::OpenClick), QKeySequence::Open);
  PageShortcut(add("SprSaveItem", "zSave", "Save", &TSpritePage::SaveClick), QKeySequence::Save);
  add("SprSaveAsItem", "zSaveAs", "Save As...", &TSpritePage::SaveAsClick);
  // Kept by itself because its state is the opposite of the edit items: it is enabled only for a
  // version 2 archive.
  ConvertItem_ = add("SprConvertV1Item", "zConvertV1", "Convert to Version 1...",
                     &TSpritePage::ConvertToVersion1Click);
  menu->addSeparator();
  // What edits the archive, disabled while it is shown read-only.
  auto edit = [&add, this](const char* name, const char* key, const char* caption, auto slot) {
    QAction* action = add(name, key, caption, slot);
    EditActions_.push_back(action);
    return action;
  };
  edit("SprOptimizeItem", "zOtimize", "Optimize", &TSpritePage::OptimizeClick);
  menu->addSeparator();
  edit("SprDuplicateItem", "zDuplicate", "Duplicate...", &TSpritePage::DuplSprClick);
  edit("SprDeleteItem", "zDelete", "Delete", &TSpritePage::DelSprClick);
  PageShortcut(add("SprFindItem", "zFindSpr", "Find...", &TSpritePage::FindSprClick),
               QKeySequence::Find);
  edit("SprCropItem", "zCrop", "Crop", &TSpritePage::CropSprClick);
  edit("SprCropAllItem", "zCropAll", "Crop All", &TSpritePage::CropAllClick);
  menu->addSeparator();
  edit("AddSprItem", "zAdd", "Add Images...", &TSpritePage::AddImagesClick)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
  edit("OpenImg", "zChange", "Replace Image...", &TSpritePage::OpenImgClick);
  add("SaveImg", "zSavePcx", "Save Image...", &TSpritePage::SaveImgClick);
  add("SaveImgsItem", "zSaveImgs", "Save All Images...", &TSpritePage::SaveAllImagesClick);
  add("SaveSelImgsItem", "zSaveSelImgs", "Save Selected Images...",
      &TSpritePage::SaveSelectedImagesClick);
  edit("ConvertItem", "zConvertSFF", "Convert to 8-bit", &TSpritePage::ConvertTo8BitClick);
  menu->addSeparator();
  edit("ImgEditItem", "zTools", "Tools...", [this] {
    ShowToolsWindow(Shell_);
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  menu->addSeparator();
  add("ExportSprItem", "zExportSpr", "Export Sprites...", &TSpritePage::ExportSpritesClick);
  edit("MountSffItem", "zMountSFF", "Build Archive...", &TSpritePage::BuildSpritesClick);
  menu->addSeparator();
  QAction* zoomIn = add("ZoomAddItem", "zZoomAdd", "Zoom In", [this] { Zoom(+1); });
  zoomIn->setShortcut(QKeySequence::ZoomIn);
  QAction* zoomOut = add("ZoomSubItem", "zZoomSub", "Zoom Out", [this] { Zoom(-1); });
  zoomOut->setShortcut(QKeySequence::ZoomOut);
  menu->addSeparator();
  // Stepping through the archive while the page or the view has the keyboard (the view
  // takes it on a click, see Activated).
  SetStepItems(add("PrevSprItem", "zPrevSprite", "Previous Sprite", [this] { Step(-1); }),
               add("NextSprItem", "zNextSprite", "Next Sprite", [this] { Step(+1); }));
  // The new items have no state yet; this sets them for the archive that is open now.
  RefreshCommandStates();
}

// Counterpart of Leaving, which takes the step keys back from the view. The page is filled again
// here because the design view is shared with other modes and ShowPicture skips its work outside
// sprite mode.
void TSpritePage::Activated() {
  LendStepKeysTo(Shell_->DesignView());
  ShowSprite();
  ShowPaletteMode();
}

// Stores what is still being typed, for commands that run before the box has lost the focus and
// sent editingFinished. The comment is handled apart from the four numbers because it has its own
// commit in the document. It returns true in each case, so as a save step it does not stop the
// save.
bool TSpritePage::CommitPendingEdits() {
  CommitFields();
  if (Comentario_->isModified() && Doc().Valid() && !Doc().Version2()) {
    const QScopedValueRollback committing(Committing_, true);
    Doc().CommitComment(Comentario_->text().toLatin1());
    Comentario_->setModified(false);
  }
  return true;
}

void TSpritePage::CommitFields() {
  // While Showing_ is set the boxes are being filled from the document, and a version 2 archive is
  // read-only.
  if (Showing_ || !Doc().Valid() || Doc().Version2()) return;
  // Only what the user typed is stored: boxes not touched since the sprite was shown may
  // describe a sprite that has moved since.
  const std::array<QLineEdit*, 4> boxes{Grupo_, Imagem_, XAxis_, YAxis_};
  // Worked out before the loop below, since setText clears a box's modified mark and an emptied
  // box would no longer count as edited.
  const bool edited = std::any_of(boxes.begin(), boxes.end(),
                                  [](const QLineEdit* box) { return box->isModified(); });
  if (!edited) return;
  // An empty box or a lone minus sign is a state on the way to a number; it is stored and shown as
  // 0.
  for (QLineEdit* box : {Grupo_, Imagem_, XAxis_, YAxis_})
    if (box->text().isEmpty() || box->text() == QLatin1String("-"))
      box->setText(QStringLiteral("0"));
  // The boxes already show what is stored; the other views hear of it.
  const QScopedValueRollback committing(Committing_, true);
  // All four numbers are stored together, even when only one box was edited.
  Doc().CommitFields(Grupo_->text().toInt(), Imagem_->text().toInt(), XAxis_->text().toInt(),
                     YAxis_->text().toInt());
  // Without this the next commit would write the same numbers again, perhaps into another sprite.
  for (QLineEdit* box : {Grupo_, Imagem_, XAxis_, YAxis_}) box->setModified(false);
}

// Fits the scroll bar to the archive without its signal stepping the document. Showing_ is false
// on return whatever it was before, so a caller that needs the flag must set it after this call.
// An empty archive gets the range 0 to 0.
void TSpritePage::RefreshRange() {
  Showing_ = true;
  SelImg_->setRange(0, std::max(0, Doc().Count() - 1));
  SelImg_->setValue(Doc().Position);
  Showing_ = false;
}

// Commits before moving, since afterwards the boxes' numbers would go to the sprite arrived at.
void TSpritePage::SetPosition(int position) {
  CommitFields();
  Doc().SetPosition(position);
}

void TSpritePage::DocumentChanged(const TDocChange& change) {
  // A change that comes from the page's own boxes needs no refill, and a new file name alters
  // nothing shown here.
  if (Committing_ || change.Kind == TChangeKind::FileName) return;
  // A new current palette changes every picture but no number.
  if (change.Kind == TChangeKind::Item && change.Index < 0) {
    ShowPicture();
    return;
  }
  ShowSprite();
}

void TSpritePage::ShowSprite() {
  TSpriteDocument& doc = Doc();
  // Comes before the test for an empty archive, so that the scroll bar is reset there too, and
  // before Showing_ is set below, because RefreshRange clears that flag.
  RefreshRange();
  const TzLang& lang = Shell_->Ws().Lang();
  if (!doc.Valid()) {
    ShowEmpty();
    return;
  }
  SprPosLabel_->setText(QStringLiteral("%1 / %2").arg(doc.Position + 1).arg(doc.Count()));
  const TSFFSprite& s = doc.Current();
  Showing_ = true;
  Grupo_->setText(QString::number(s.Group()));
  Imagem_->setText(QString::number(s.Image()));
  XAxis_->setText(QString::number(s.XAxis()));
  YAxis_->setText(QString::number(s.YAxis()));
  Comentario_->setText(QString::fromLatin1(s.Comment()));
  // A sprite without picture data of its own is shown as a link, with the text naming where it
  // leads.
  LnkSpr_->setChecked(!s.HasPayload());
  LnkSpr_->setText(lang.Text(QStringLiteral("zLnkSpr")) + doc.LinkText());
  PrevPalette_->setChecked(s.SamePalette());
  Showing_ = false;
  RefreshCommandStates();
  // Runs after Showing_ is cleared and the boxes are filled; it sets the view, the size text and
  // the status fields.
  ShowPicture();
}

void TSpritePage::ShowEmpty() {
  // An archive without sprites: nothing of the one shown before may stay on screen.
  const QScopedValueRollback showing(Showing_, true);
  SprPosLabel_->setText(QStringLiteral("0 / 0"));
  for (QLineEdit* box : {Grupo_, Imagem_, XAxis_, YAxis_, Comentario_}) box->clear();
  LnkSpr_->setChecked(false);
  LnkSpr_->setText(Shell_->Ws().Lang().Text(QStringLiteral("zLnkSpr")));
  PrevPalette_->setChecked(false);
  TamBmp_->clear();
  RefreshCommandStates();
  // The design view is shared, so in another mode its picture and the status field are not this
  // page's to clear.
  if (Shell_->DesignMode() != TDesignMode::Sprite) return;
  Shell_->DesignView()->ClearPicture();
  Shell_->SetStatus(2, QString());
}

// Sets each control by whether the archive can be edited, which means it is not version 2. Called
// when a sprite is shown, when the archive is empty, after the menu is filled and after a
// conversion. For a read-only archive it also releases the drawing tools and the move box.
void TSpritePage::RefreshCommandStates() {
  const bool editable = !Doc().Version2();
  // The last sprite cannot be deleted; DelSprClick keeps the same limit of two.
  DelSpr_->setEnabled(editable && Doc().Count() >= 2);
  CropSpr_->setEnabled(editable && Doc().Valid() && Doc().Current().HasPayload());
  for (QWidget* w : EditWidgets_) w->setEnabled(editable);
  for (QAction* action : EditActions_) action->setEnabled(editable);
  // The item exists only once FillMenu has run, hence the test for null.
  if (ConvertItem_) ConvertItem_->setEnabled(!editable);
  for (QLineEdit* box : {Grupo_, Imagem_, XAxis_, YAxis_, Comentario_}) box->setReadOnly(!editable);
  if (editable) return;
  // Nothing may draw on or drag a picture that is only shown.
  const bool painting = Pencil_->isChecked() || Eraser_->isChecked() || Fill_->isChecked();
  for (QToolButton* b : {Pencil_, Eraser_, Fill_}) b->setChecked(false);
  // The tool buttons report clicks only, and setChecked is not a click, so the view has to be told
  // here. Whether a tool was pressed is read before the buttons are released.
  if (painting) RefreshPaintTools();
  MoveImg_->setChecked(false);
}

void TSpritePage::ShowPicture() {
  TSpriteDocument& doc = Doc();
  // Outside sprite mode the view belongs to another page. For an empty archive ShowEmpty does the
  // clearing.
  if (!doc.Valid() || Shell_->DesignMode() != TDesignMode::Sprite) return;
  TDesignArea* view = Shell_->DesignView();
  const TzLang& lang = Shell_->Ws().Lang();
  const TSFFSprite& s = doc.Current();
  const QImage image = doc.CurrentImage();
  // A sprite counts as blank when neither it nor the sprite its link resolves to has a picture,
  // and it is the first sprite or its link resolves to the first. The view then gets an empty
  // text; in other cases it gets the "not found" text along with the image.
  const bool blank = !s.HasPayload() &&
                     !doc.Sff.Sprites[doc.Sff.ResolveLink(doc.Position)].HasPayload() &&
                     (doc.Position == 0 || doc.Sff.ResolveLink(doc.Position) == 0);
  const QByteArray& palette = doc.CurrentPalette;
  // The transparent colour is the first palette entry, its three bytes being red, green and blue.
  // The palette must therefore hold at least 3 bytes here.
  view->SetTransparent(SprTrans_->isChecked(),
                       qRgb(static_cast<quint8>(palette[0]), static_cast<quint8>(palette[1]),
                            static_cast<quint8>(palette[2])));
  view->SetPicture(image, s.XAxis(), s.YAxis(),
                   blank ? QString() : lang.Text(QStringLiteral("zNoSprFind")));
  if (image.isNull()) {
    TamBmp_->clear();
    Shell_->SetStatus(2, QString());
  } else {
    TamBmp_->setText(lang.Text(QStringLiteral("zTamBmp")) +
                     QStringLiteral(" %1 x %2 px.").arg(image.width()).arg(image.height()));
    Shell_->SetStatus(2, image.format() == QImage::Format_Indexed8 ? QStringLiteral("8-bit")
                                                                   : QStringLiteral("24-bit"));
  }
  ShowPaletteMode();
  // The reference is drawn from the same archive and palette, so it is refreshed with the picture.
  ShowReference();
}

// The label is not set here: the view's ZoomChanged signal writes it, which keeps it right when
// the zoom changes from elsewhere.
void TSpritePage::Zoom(int delta) {
  TDesignArea* view = Shell_->DesignView();
  view->SetZoom(view->Zoom() + delta);
}

void TSpritePage::SamePaletteClick(bool on) {
  if (Shell_->SpriteEditRefused()) {
    // The click has already flipped the box, so a refused edit flips it back. This does not call
    // the method again, since setChecked sends no clicked signal.
    PrevPalette_->setChecked(!on);
    return;
  }
  // The current palette goes along with the switch, and the change is then announced for this one
  // sprite, which refills the page.
  Doc().Sff.SetSamePalette(Doc().Position, on, Doc().CurrentPalette);
  Doc().Announce(TChangeKind::Item, Doc().Position);
}

void TSpritePage::ShowPaletteMode() {
  // The status field is shared by the pages, so it is written only while the sprite page is the
  // current one.
  if (Shell_->CurrentPage() != TPageButton::Spr) return;
  const TMessages& msg = Shell_->Msg();
  // Where the current sprite's colours come from; a sprite without an 8-bit picture has
  // none, and the archive's palette mode is told instead.
  using TSource = TSFF::TPaletteSource;
  const TSource source = Doc().Valid() ? Doc().Sff.PaletteSource(Doc().Position) : TSource::None;
  QString text;
  switch (source) {
    case TSource::None:
      text = msg[Doc().Sff.GlobalPalette() ? QStringLiteral("zOptGlobal")
                                           : QStringLiteral("zOptIndiv")];
      break;
    case TSource::Current:
      text = Text("zPalSprCurrent");
      break;
    case TSource::Previous:
      text = Text("zPalSprPrevious");
      break;
    case TSource::Own:
      text = Text("zPalSprOwn");
      break;
    case TSource::Linked:
      text = Text("zPalSprLinked");
      break;
  }
  // The last character of the caption is dropped and a space put in its place before the source is
  // added.
  Shell_->SetStatus(1, msg[QStringLiteral("zPalette")].chopped(1) + QLatin1Char(' ') + text);
}

// ---------------------------------------------------------------- document flows

void TSpritePage::NewClick() {
  // The shell asks first what becomes of the open archive; a no leaves everything as it was.
  if (!Shell_->ConfirmReplace(TDocKind::Sprites)) return;
  Shell_->DesignView()->CenterImage();
  Doc().New();
  Shell_->Ws().Sprites.SetFileName(QString());
  ShowPaletteMode();
}

void TSpritePage::OpenClick() {
  if (!Shell_->ConfirmReplace(TDocKind::Sprites)) return;
  const TMessages& msg = Shell_->Msg();
  const QString path =
      AskOpenFileName(Shell_, this, Shell_->Ws().Sprites.FileName(),
                      msg[QStringLiteral("zSFFExt")] + QStringLiteral(" (*.sff *.SFF)"));
  if (path.isEmpty()) return;
  // Name and history are set only after a full read. OpenFile itself clears the name when the read
  // broke off, and that must not be undone here.
  if (OpenFile(path, true)) {
    Shell_->Ws().Sprites.SetFileName(path);
    Shell_->AddToHistory(path);
  }
}

// Reads an archive and returns whether it was read in full. There are three outcomes: not opened,
// where the old archive stays; opened with a fault, where what was read is shown without a file
// name; and opened. With prompt false a missing palette is not asked for.
bool TSpritePage::OpenFile(const QString& path, bool prompt) {
  Workspace& ws = Shell_->Ws();
  // One announcement when all is read, the palette asked for and the view centred.
  const TDocument::TBatch batch(Doc());
  bool needsPalette = false;
  bool ok = true;
  try {
    needsPalette = Doc().Open(path, ws.BackupOnOpen);
  } catch (const EDocumentNotOpened& e) {
    // Nothing was read, so the open archive stays, still bound to its own file.
    Shell_->ShowError(QString::fromUtf8(e.what()));
    return false;
  } catch (const std::exception& e) {
    Shell_->ShowError(QString::fromUtf8(e.what()));
    // No return here: the part that was read still needs its name cleared, its palette and a
    // centred view.
    ok = false;
  }
  // What was read before the fault stays to be saved elsewhere, but the archive no longer
  // holds the file it was bound to: a save must ask for a name.
  if (!ok) ws.Sprites.SetFileName(QString());
  if (needsPalette && prompt) {
    const QString act = AskOpenFileName(Shell_, this, path, QStringLiteral("ACT (*.act *.ACT)"));
    if (!act.isEmpty()) {
      // A palette file that cannot be read is reported but leaves ok as it is, since the archive
      // itself was read.
      try {
        Doc().SetCurrentPalette(ReverseEntries(ReadACT(act)));
      } catch (const std::exception& e) {
        Shell_->ShowError(QString::fromUtf8(e.what()));
      }
    }
  }
  Shell_->DesignView()->CenterImage();
  ShowPaletteMode();
  // The timer runs the offer from the event loop, after the batch has ended and OpenClick has
  // stored the file name that OfferConversion looks for.
  if (ok && Doc().Version2()) QTimer::singleShot(0, this, &TSpritePage::OfferConversion);
  return ok;
}

// Collects what the save flow needs to know about sprites. The callbacks keep the pointer to the
// caller's mode, so that variable must live until the save is done; SaveClick and SaveAsClick hold
// it on their stack during the call. AfterName may change the mode, and Write uses the value found
// there at that moment.
TSaveSteps TSpritePage::SaveSteps(quint8* mode) {
  TSaveSteps steps;
  steps.Filter = Shell_->Msg()[QStringLiteral("zSFFExt")] + QStringLiteral(" (*.sff)");
  // A new file asks whether the sprites share one palette; the file itself keeps its mode.
  steps.AfterName = [this, mode](const QString&) {
    const std::optional<quint8> chosen =
        AskPaletteMode(this, Shell_->Ws().LanguageFile, Doc().Sff.PaletteMode());
    CommitPendingEdits();
    if (chosen) *mode = *chosen;
    // False on Cancel, with the mode left at its old value.
    return chosen.has_value();
  };
  steps.Commit = [this] { return CommitPendingEdits(); };
  steps.Write = [this, mode](const QString& path) { Doc().SaveAs(path, *mode); };
  steps.Written = [this](const QString&) { ShowPaletteMode(); };
  return steps;
}

bool TSpritePage::SaveClick() {
  // A version 2 archive is not written back as it is: saving offers the conversion instead, and a
  // no counts as not saved.
  if (Doc().Version2()) {
    if (Shell_->Ask(ProductName(), Text("zSffV2Save"), TYesNoForm::kYesNo))
      return ConvertToVersion1Click();
    return false;
  }
  quint8 mode = Doc().Sff.PaletteMode();
  return SaveDocument(Shell_, this, Doc(), SaveSteps(&mode));
}

bool TSpritePage::SaveAsClick() {
  // Here the conversion starts without a question, since it asks for a name of its own.
  if (Doc().Version2()) return ConvertToVersion1Click();
  quint8 mode = Doc().Sff.PaletteMode();
  return SaveDocumentAs(Shell_, this, Doc(), SaveSteps(&mode));
}

namespace {

bool SameFile(const QString& a, const QString& b) {
  // canonicalFilePath resolves links and relative parts but is empty for a file that does not
  // exist. Without the test for that, two missing files would count as the same one.
  const QString real = QFileInfo(a).canonicalFilePath();
  return !real.isEmpty() && real == QFileInfo(b).canonicalFilePath();
}

}  // namespace

// Saves the version 2 archive shown as version 1 through the usual "save as" flow. The source name
// is taken at the start and copied into the callbacks, because both must compare the new path with
// the old file.
bool TSpritePage::ConvertToVersion1Click() {
  if (!Doc().Version2()) return false;
  const QString source = Doc().FileName();
  TSaveSteps steps;
  steps.Filter = Shell_->Msg()[QStringLiteral("zSFFExt")] + QStringLiteral(" (*.sff)");
  steps.Write = [this, source](const QString& path) {
    // The version 2 file written over stays beside it as a backup.
    if (SameFile(path, source) && !BackupFile(source))
      throw std::runtime_error(
          QStringLiteral("Cannot keep a copy of \"%1\" as \"%1.bak\"; nothing was written.")
              .arg(source)
              .toStdString());
    // Each sprite keeps the palette it was converted with.
    Doc().SaveAs(path, 0);
  };
  steps.Written = [this, source](const QString& path) {
    QString status = FormatText(Text("zSffV2Converted"), {QFileInfo(path).fileName()});
    // The definition that named the version 2 file names the new one.
    TDefinitionDocument& definition = Shell_->Ws().Definition;
    const QString folder = QFileInfo(definition.FileName()).absolutePath();
    const QString relative = QDir(folder).relativeFilePath(path);
    // Only characters 32 to 126 pass, so the conversion to Latin-1 below loses nothing; a folder
    // name with an accented letter leaves the definition alone.
    const bool plain = std::all_of(relative.begin(), relative.end(),
                                   [](QChar c) { return c.unicode() > 31 && c.unicode() < 127; });
    // The definition is edited only when it has a file, the archive got a new name, that name lies
    // in or below the definition's folder, and its sprite field really names the converted file.
    // The field then gets the relative path, such as "hero.sff" for a file beside the definition.
    if (!definition.FileName().isEmpty() && !SameFile(path, source) && plain &&
        !relative.startsWith(QLatin1String("../")) &&
        SameFile(ResolveDefinitionField(folder, definition.Fields().Sprite), source)) {
      TDefinition fields = definition.Fields();
      fields.Sprite = relative.toLatin1();
      definition.EditFields(fields);
      status += QLatin1Char(' ') + FormatText(Text("zSffV2DefNames"), {relative});
    }
    // With the archive now version 1, the edit commands open up and the convert item closes.
    RefreshCommandStates();
    ShowPaletteMode();
    Shell_->SetStatus(2, status);
  };
  return SaveDocumentAs(Shell_, this, Doc(), steps);
}

void TSpritePage::OfferConversion() {
  // Asked once the open is over: not while a progress window of the open is up.
  if (QApplication::activeModalWidget()) {
    // Tries again every 200 ms until no modal window is open.
    QTimer::singleShot(200, this, &TSpritePage::OfferConversion);
    return;
  }
  // Tested again because time has passed since the open: the archive may have been replaced,
  // converted or left without a name.
  if (!Doc().Version2() || Doc().FileName().isEmpty()) return;
  if (Shell_->Ask(ProductName(),
                  FormatText(Text("zSffV2Offer"), {QFileInfo(Doc().FileName()).fileName()}),
                  TYesNoForm::kYesNo))
    ConvertToVersion1Click();
}

void TSpritePage::OptimizeClick() {
  if (Shell_->SpriteEditRefused()) return;
  CommitPendingEdits();
  const TMessages& msg = Shell_->Msg();
  TSFF::TStripReport report;
  // Returns whether anything was dropped and fills the report with the bytes saved and the
  // palettes kept.
  const bool done = Doc().Sff.StripPalettes(Doc().CurrentPalette, &report);
  // Below 1024 the size is told in bytes, above that in whole KBytes cut down: 1023 stays "1023
  // Bytes", 5000 becomes "4 KBytes".
  const qint32 saved = report.Saved;
  QString text = msg[QStringLiteral("zNoOptimize")];
  if (done)
    text = msg[QStringLiteral("zOptimizeOK")] +
           (saved < 1024 ? QStringLiteral(" %1 Bytes.").arg(saved)
                         : QStringLiteral(" %1 KBytes.").arg(saved / 1024));
  // Palettes that stay, and why: dropping them would change the colours of their sprites.
  if (done && report.KeptDifferent + report.KeptByRule > 0)
    text += QStringLiteral("\n\n") +
            FormatText(Text("zOptimizeKept"),
                       {QString::number(report.KeptDifferent), QString::number(report.KeptByRule)});
  QMessageBox::information(this, ProductName(), text);
  // An archive that was not changed is not announced.
  if (done) Doc().Announce(TChangeKind::List);
}

// ---------------------------------------------------------------- list edits

void TSpritePage::DuplSprClick() {
  if (Shell_->SpriteEditRefused()) return;
  CommitPendingEdits();
  const std::optional<TDuplicate> how = AskDuplicate(this, Shell_->Ws().LanguageFile);
  if (!how) return;
  // On success nothing more is done here; only a refusal gets a message.
  if (!DuplicateSprite(Doc(), *how)) {
    Shell_->Ask(ProductName(), Shell_->Msg()[QStringLiteral("zDuplErro")], TYesNoForm::kOK);
    return;
  }
}

TEditHistory& TSpritePage::History() {
  return *Shell_->Ws().SpriteHistory;
}

QString TSpritePage::Text(const char* key) {
  return Shell_->Ws().Lang().Text(QString::fromLatin1(key));
}

void TSpritePage::DelSprClick() {
  if (Shell_->SpriteEditRefused()) return;
  // The menu item stays enabled with a single sprite, unlike the button, so the limit is checked
  // here as well.
  if (Doc().Count() < 2) return;
  CommitPendingEdits();
  const TMessages& msg = Shell_->Msg();
  if (!Shell_->Ask(msg[QStringLiteral("zDelQuest")], msg[QStringLiteral("zDelMsg")],
                   TYesNoForm::kYesNo))
    return;
  // The step object lives until the end of the method, so the deletion happens while it carries
  // the command's name in the chosen language.
  const TEditHistory::TNamedStep step(History(), Text("zDelete"));
  DeleteSprite(Doc());
}

void TSpritePage::FindSprClick() {
  CommitPendingEdits();
  // In an empty archive there is no current sprite to read, so the dialog starts at 0, 0.
  const bool any = Doc().Valid();
  const auto wanted =
      AskFindSprite(this, Shell_->Ws().LanguageFile, any ? Doc().Current().Group() : 0,
                    any ? Doc().Current().Image() : 0);
  if (!wanted) return;
  const int at = Doc().Sff.Find(wanted->first, wanted->second);
  if (at < 0) {
    Shell_->Ask(ProductName(), Shell_->Msg()[QStringLiteral("zNoSprFind")], TYesNoForm::kOK);
    return;
  }
  SetPosition(at);
}

void TSpritePage::CropSprClick() {
  if (Shell_->SpriteEditRefused()) return;
  CommitPendingEdits();
  const TEditHistory::TNamedStep step(History(), Text("zCrop"));
  CropSprite(Doc(), Doc().Position);
}

void TSpritePage::CropAllClick() {
  if (Shell_->SpriteEditRefused()) return;
  CommitPendingEdits();
  // Nothing brings the old pictures back: the user says yes to the whole archive first.
  const auto pictures = std::count_if(Doc().Sff.Sprites.begin(), Doc().Sff.Sprites.end(),
                                      [](const TSFFSprite& s) { return s.HasPayload(); });
  if (pictures > 0 &&
      !Shell_->Ask(ProductName(),
                   FormatText(Shell_->Ws().Lang().Text(QStringLiteral("zCropAllAsk")),
                              {QString::number(pictures)}),
                   TYesNoForm::kYesNo))
    return;
  // The empty button text leaves out the Cancel button, so the loop below needs no way to stop
  // halfway. The window appears only if the work looks like taking longer than 300 ms.
  QProgressDialog progress(QString(), QString(), 0, Doc().Count(), this);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(300);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const TEditHistory::TNamedStep step(History(), Text("zCropAll"));
  {
    // The block ends the batch while the named step and the wait cursor are still in place, so the
    // views are updated once for the whole archive.
    const TDocument::TBatch batch(Doc());
    for (int i = 0; i < Doc().Count(); ++i) {
      CropSprite(Doc(), i);
      progress.setValue(i + 1);
    }
  }
  QApplication::restoreOverrideCursor();
}

void TSpritePage::Nudge(int direction) {
  if (Shell_->SpriteEditRefused()) return;
  CommitFields();
  // The number is cast to TNudge: the arrow buttons pass 0 for up, 1 for down, 2 for left and 3
  // for right, and the enum must keep that order. The move box decides whether the nudge is made
  // with the image moving.
  NudgeAxis(Doc(), static_cast<TNudge>(direction), MoveImg_->isChecked());
}

bool TSpritePage::MoveImage() const {
  return MoveImg_->isChecked();
}

// Writes an axis that was computed, not typed, along the same way as typed numbers. setText clears
// the modified mark, so it is set by hand; otherwise CommitFields would find nothing edited and
// store nothing.
void TSpritePage::SetAxisBoxes(int x, int y) {
  XAxis_->setText(QString::number(x));
  YAxis_->setText(QString::number(y));
  XAxis_->setModified(true);
  YAxis_->setModified(true);
  CommitFields();
}

// Computes the new axis from the view's picture and stores it through SetAxisBoxes. Each letter
// changes one coordinate; the other keeps the value in its box, which is why the boxes are read
// first.
void TSpritePage::Align(char where) {
  if (Shell_->SpriteEditRefused()) return;
  if (!Doc().Valid()) return;
  CommitFields();
  const TDesignArea* view = Shell_->DesignView();
  const QImage& picture = view->Picture();
  const QRect image = view->ImageRect();
  // Guides replace the picture's size only when there is an image rectangle to measure from. With
  // the guide at 180, the image's left edge at 100 and zoom 2, right is 40, and 'c' sets x to 20.
  const bool guides = view->Guides() && !image.isNull();
  // Right and bottom edges: the picture's size, or the guides' distance from its corner.
  const int right = guides ? (view->GuideLeft() - image.left()) / view->Zoom() : picture.width();
  const int bottom = guides ? (view->GuideTop() - image.top()) / view->Zoom() : picture.height();
  int x = XAxis_->text().toInt(), y = YAxis_->text().toInt();
  switch (where) {
    case 'l':
      x = 0;
      break;
    case 'c':
      x = right / 2;
      break;
    case 'r':
      x = right;
      break;
    case 't':
      y = 0;
      break;
    case 'h':
      y = bottom / 2;
      break;
    case 'b':
      y = bottom;
      break;
    default:
      return;
  }
  SetAxisBoxes(x, y);
  // The commit is muted for this page, so the new axis is shown by this call.
  ShowSprite();
}

// Turns the place of the cross on the dragged picture into an axis. View distances are divided by
// the zoom to get picture pixels. A version 2 archive cannot be dragged.
void TSpritePage::DraggedInView() {
  if (!MoveImg_->isChecked() || !Doc().Valid() || Doc().Version2()) return;
  const TDesignArea* view = Shell_->DesignView();
  const QRect image = view->ImageRect();
  if (image.isNull()) return;
  const QPoint cross = view->CrossPosition();
  // The axis is where the cross centre now sits on the picture; the picture stays where
  // it was dragged, so slow drags at high zoom are not swallowed by rounding.
  SetAxisBoxes((cross.x() - image.left()) / view->Zoom() + 7,
               (cross.y() - image.top()) / view->Zoom() + 7);
}

void TSpritePage::Leaving() {
  TakeStepKeysFrom(Shell_->DesignView());
  for (QToolButton* b : {Pencil_, Eraser_, Fill_}) b->setChecked(false);
  // The released buttons send no click, so the view is told here; otherwise it would keep a
  // drawing tool on the next page.
  RefreshPaintTools();
}

void TSpritePage::RefreshPaintTools() {
  TDesignArea::TPaintTools tools;
  tools.pencil = Pencil_->isChecked();
  tools.eraser = Eraser_->isChecked();
  tools.fill = Fill_->isChecked();
  Shell_->DesignView()->SetPaintTools(tools);
}

// Called while a stroke is being drawn. It changes only the working copy and shows that; the
// archive gets the result in PaintRelease. Pictures that are not 8-bit are left alone, because the
// tools write palette indexes.
void TSpritePage::PaintAt(const QPoint& pixel) {
  const QImage& shown = Shell_->DesignView()->Picture();
  if (shown.isNull() || shown.format() != QImage::Format_Indexed8 || !Doc().Valid() ||
      Doc().Version2())
    return;
  // The copy is taken at the first point of a stroke and kept for the following ones, so the
  // points add up.
  if (Painted_.isNull()) Painted_ = shown;
  // The selected cell is in palette-grid order, which counts colours from the end.
  const int cell = Shell_->Ws().Palettes.SelectedCell();
  // Cell 0 is index 255 and cell 255 is index 0. With no cell selected the pencil does nothing.
  if (Pencil_->isChecked() && cell >= 0) PaintPixel(Painted_, pixel.x(), pixel.y(), 255 - cell);
  if (Eraser_->isChecked()) ErasePixels(Painted_, pixel.x(), pixel.y());
  const TSFFSprite& s = Doc().Current();
  Shell_->DesignView()->SetPicture(Painted_, s.XAxis(), s.YAxis());
}

// Ends a stroke: applies the fill if that tool is pressed, stores the working copy in the archive
// and announces the sprite. The fill acts here and not in PaintAt, so it runs once per click.
void TSpritePage::PaintRelease(const QPoint& pixel) {
  const QImage& shown = Shell_->DesignView()->Picture();
  if (shown.isNull() || shown.format() != QImage::Format_Indexed8 || !Doc().Valid() ||
      Doc().Version2()) {
    // A stroke that cannot be stored is dropped, so it does not become the start of the next one.
    Painted_ = QImage();
    return;
  }
  // Still empty when no PaintAt came before the release.
  if (Painted_.isNull()) Painted_ = shown;
  const int cell = Shell_->Ws().Palettes.SelectedCell();
  if (Fill_->isChecked() && cell >= 0) FloodFill(Painted_, pixel.x(), pixel.y(), 255 - cell);
  StorePicture(Doc().Sff, Doc().Position, Painted_);
  // Cleared before the announcement, so the next stroke starts from the picture then shown.
  Painted_ = QImage();
  const TEditHistory::TNamedStep step(History(), Text(Fill_->isChecked()     ? "zLataTinta"
                                                      : Eraser_->isChecked() ? "zErase"
                                                                             : "zLapis"));
  if (MoveImg_->isChecked()) CommitFields();
  Doc().Announce(TChangeKind::Item, Doc().Position);
}

void TSpritePage::DeleteGroupClick() {
  if (Shell_->SpriteEditRefused()) return;
  // With at least two sprites there is a current one, whose group the dialog offers.
  if (Doc().Count() < 2) return;
  CommitPendingEdits();
  const auto which =
      AskGroupRange(this, Shell_->Ws().LanguageFile, "zDelGrupo", Doc().Current().Group());
  if (!which) return;
  // Nothing brings them back: name what goes and let the user say no.
  const auto doomed = std::count_if(Doc().Sff.Sprites.begin(), Doc().Sff.Sprites.end(),
                                    [&](const TSFFSprite& s) { return which->Contains(s); });
  const TMessages& msg = Shell_->Msg();
  if (doomed > 0 &&
      !Shell_->Ask(msg[QStringLiteral("zDelQuest")],
                   FormatText(Shell_->Ws().Lang().Text(QStringLiteral("zDelGroupAsk")),
                              {QString::number(doomed), QString::number(which->Group)}),
                   TYesNoForm::kYesNo))
    return;
  DeleteGroup(Doc(), *which);
  // The list may now be shorter, so the reference bar has to be fitted to it.
  ShowReference();
}

void TSpritePage::RenameGroupClick() {
  if (Shell_->SpriteEditRefused()) return;
  if (Doc().Count() < 2) return;
  CommitPendingEdits();
  const int group = Doc().Current().Group();
  const auto answer = AskGroupRange(this, Shell_->Ws().LanguageFile, "zRename", group);
  if (!answer) return;
  // The current sprite's group (or its range) moves to the number typed.
  TGroupRange which = *answer;
  // The dialog's group number is the target here, not the choice of sprites. On group 200 with 300
  // typed, the range is set back to 200 and 300 is passed as the new number.
  which.Group = group;
  RenumberGroup(Doc(), which, answer->Group);
}

// Shows the sprite chosen on the second bar behind the current one, or clears it when the box is
// off, the archive is empty or the view is in another mode.
void TSpritePage::ShowReference() {
  TDesignArea* view = Shell_->DesignView();
  if (!UseFake_->isChecked() || !Doc().Valid() || Shell_->DesignMode() != TDesignMode::Sprite) {
    view->ClearReference();
    FakePos_->clear();
    return;
  }
  const int count = Doc().Count();
  // Sprites may have been added or removed since the range was set. Setting it also pulls the
  // value inside: at 9 with 6 sprites left it becomes 5, so the index below is valid. The blocked
  // signal keeps this from calling the method again.
  if (SelFake_->maximum() != count - 1) {
    const QSignalBlocker quiet(SelFake_);
    SelFake_->setRange(0, std::max(0, count - 1));
  }
  const int at = SelFake_->value();
  const TSFFSprite& s = Doc().Sff.Sprites[at];
  FakePos_->setText(
      QStringLiteral("%1 / %2 (%3, %4)").arg(at + 1).arg(count).arg(s.XAxis()).arg(s.YAxis()));
  const QImage picture =
      ReferencePicture(Doc().Sff, at, Doc().CurrentPalette, Shell_->Ws().Config.FakeEff);
  view->SetReference(picture, s.XAxis(), s.YAxis(), Shell_->Msg()[QStringLiteral("zNoSprFind")]);
}
