/*
 * Edits the actions and frames of the open animation script, draws the current frame on the
 * shell's shared design view and plays the action. Typed text goes through CommitFields into the
 * document, whose change signal returns through AnimationChanged to ShowPosition, which refills
 * the boxes and redraws. Showing_ marks the page writing its own widgets, so their signals are not
 * taken for input, and OwnEdit_ marks edits whose result is already on screen. Most commands stop
 * playback, commit the fields, name the undo step and then call the document. The Fields members
 * remember what the boxes were filled from, which may differ from where the document now stands.
 */
#include "animations/ui/AnimationPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

#include "animations/Air.h"
#include "animations/AirOps.h"
#include "animations/AnimationDocument.h"
#include "animations/BoxEditor.h"
#include "animations/ui/AirDialogs.h"
#include "animations/ui/AlphaImage.h"
#include "animations/ui/MapForm.h"
#include "animations/ui/OffsetViewer.h"
#include "animations/ui/PrevGif.h"
#include "animations/ui/ThumbnailPanel.h"
#include "app/EditHistory.h"
#include "app/Helpers.h"
#include "app/Lang.h"
#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/DesignArea.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LangBinding.h"
#include "app/ui/SaveFlow.h"
#include "app/ui/Shell.h"
#include "app/ui/StorableText.h"
#include "app/ui/YesNoForm.h"
#include "sprites/SpriteDocument.h"

namespace {

// A typed number; empty (or a lone "-") reads as 0, as the box would be set to.
std::optional<qint64> ReadNumber(const QLineEdit* box) {
  // Spaces around the number are dropped, so " 12 " gives 12. Text such as "12a", or a number
  // beyond 64 bits, gives nothing, which callers must keep apart from 0.
  const QString text = box->text().trimmed();
  if (text.isEmpty() || text == QLatin1String("-")) return 0;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

// Writes a box only when its text is another, so the caret stays where it was otherwise.
void Write(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

}  // namespace

TAnimationPage::TAnimationPage(TShell* shell)
    : Shell_(shell),
      Player_(std::make_unique<TAIRPlayer>()),
      Boxes_(std::make_unique<TBoxEditor>()) {
  setObjectName(QStringLiteral("AIR"));
  connect(&Doc(), &TDocument::Changed, this, &TAnimationPage::AnimationChanged);
  connect(&shell->Ws().Sprites, &TDocument::Changed, this, &TAnimationPage::SpritesChanged);
  Thumbnails_ = new TThumbnailPanel(shell);
  connect(Thumbnails_, &TThumbnailPanel::AddFrames, this, &TAnimationPage::AddSpriteFrames);
  connect(Thumbnails_, &TThumbnailPanel::NewAction, this, &TAnimationPage::NewActionFromSprites);

  Timer1_ = new QTimer(this);
  Timer1_->setObjectName(QStringLiteral("Timer1"));
  // Fires once per start: ShowPlayStep starts it again with the interval of the frame just shown,
  // so frames can last different times.
  Timer1_->setSingleShot(true);
  connect(Timer1_, &QTimer::timeout, this, &TAnimationPage::TimerTick);

  SelAction_ = new QScrollBar(Qt::Horizontal);
  SelAction_->setObjectName(QStringLiteral("SelAction"));
  SelFrame_ = new QScrollBar(Qt::Horizontal);
  SelFrame_->setObjectName(QStringLiteral("SelFrame"));
  AnimPosLabel_ = new QLabel(QStringLiteral("1 / 1"));
  AnimPosLabel_->setObjectName(QStringLiteral("AnimPosLabel"));
  FramePosLabel_ = new QLabel(QStringLiteral("1 / 1 - 0 ticks"));
  FramePosLabel_->setObjectName(QStringLiteral("FramePosLabel"));
  for (QLabel* l : {AnimPosLabel_, FramePosLabel_}) l->setAlignment(Qt::AlignCenter);
  // What was typed goes to the action and frame it was typed for, then the position
  // moves; both are heard as one change.
  connect(SelAction_, &QScrollBar::valueChanged, this, [this](int value) {
    // ShowPosition moves this bar itself; without the test that would commit half-written boxes
    // and select again.
    if (Showing_) return;
    TDocument::TBatch batch(Doc());
    CommitFields();
    SelectAction(value);
  });
  connect(SelFrame_, &QScrollBar::valueChanged, this, [this](int value) {
    if (Showing_) return;
    TDocument::TBatch batch(Doc());
    CommitFields();
    ShowFrame(value);
  });

  AnimName_ = new QLineEdit;
  AnimName_->setObjectName(QStringLiteral("AnimName"));
  // The code page is asked for through a function because the document can change it while this
  // validator lives.
  AnimName_->setValidator(new TStorableValidator(
      [this] { return Doc().CodePage(); },
      [this](const QString& character) {
        Shell_->ShowNote(RefusedCharacterText(character, Doc().CodePage()), 8000);
      },
      this));
  // Each box takes what its field holds: action numbers and times are 32-bit, offsets
  // 16-bit; group and image name a sprite (16-bit unsigned) or none (-1).
  BAction_ = RangedNumberBox("BAction", INT_MIN, INT_MAX);
  AGrupo_ = RangedNumberBox("AGrupo", -1, 65535);
  AImagem_ = RangedNumberBox("AImagem", -1, 65535);
  AXAxis_ = RangedNumberBox("AXAxis", SHRT_MIN, SHRT_MAX);
  AYAxis_ = RangedNumberBox("AYAxis", SHRT_MIN, SHRT_MAX);
  Tempo_ = RangedNumberBox("Tempo", INT_MIN, INT_MAX);
  Cor_ = new QLineEdit;
  Cor_->setObjectName(QStringLiteral("Cor"));
  // Room for an opening text with two three-digit amounts: "AS256D256" takes 9 characters.
  Cor_->setMaxLength(10);
  Efeitos_ = new QComboBox;
  Efeitos_->setObjectName(QStringLiteral("Efeitos"));
  // Editable, so a flip text outside the four listed ones can still be shown and typed.
  Efeitos_->setEditable(true);
  Efeitos_->addItems({QString(), QStringLiteral("H"), QStringLiteral("V"), QStringLiteral("HV")});
  Efeitos_->setMaximumWidth(90);
  for (QLineEdit* box : {AnimName_, BAction_, AGrupo_, AImagem_, AXAxis_, AYAxis_, Tempo_, Cor_})
    connect(box, &QLineEdit::editingFinished, this, [this] { CommitFields(); });
  // Fires on each change of the text, typed characters included, unlike the line edits, which
  // report when editing ends.
  connect(Efeitos_, &QComboBox::currentTextChanged, this, [this] {
    if (!Showing_) CommitFields();
  });
  LoopStart_ = Named(new QCheckBox(QStringLiteral("Loop start")), "LoopStart", "zLoopStart");
  // The clicked signal is used because ShowFrameFields sets this box from code; toggled would turn
  // that into an edit. OwnEdit_ skips the redisplay, as the box already shows the new state.
  connect(LoopStart_, &QCheckBox::clicked, this, [this](bool on) {
    if (!CurrentFrame()) return;
    OwnEdit_ = true;
    const TEditHistory::TNamedStep step(History(), StepText("zLoopStart"));
    Doc().SetLoopStart(ActionIndex(), FrameIndex(), on);
    OwnEdit_ = false;
  });
  ClsnDef_ = Named(new QCheckBox(QStringLiteral("Default boxes")), "ClsnDef", "zDefClsn");
  connect(ClsnDef_, &QCheckBox::clicked, this, &TAnimationPage::DefaultBoxClick);

  auto label = [](const char* key, const char* caption) { return KeyLabel(key, caption); };
  auto* actionFields = new QFormLayout;
  actionFields->addRow(label("zName", "Name"), AnimName_);
  actionFields->addRow(label("zBgnAct", "Action"), BAction_);
  auto* frameFields = new QFormLayout;
  frameFields->addRow(label("zGroup", "Group"), AGrupo_);
  frameFields->addRow(label("zImage", "Image"), AImagem_);
  frameFields->addRow(label("zXAxis", "X"), AXAxis_);
  frameFields->addRow(label("zYAxis", "Y"), AYAxis_);
  frameFields->addRow(label("zTime", "Time"), Tempo_);
  frameFields->addRow(label("zColor", "Transparency"), Cor_);
  frameFields->addRow(label("zEffects", "Flip"), Efeitos_);
  // What each field takes, listed in its hint.
  BindHint(Cor_, {QStringLiteral("zUse"), QStringLiteral("zCorA"), QStringLiteral("zCorS")});
  BindHint(Efeitos_, {QStringLiteral("zUse"), QStringLiteral("zInvertH"),
                      QStringLiteral("zInvertV"), QStringLiteral("zInvertVH")});

  // Takes a member function or a lambda alike; either is connected with the page as its context,
  // so it is disconnected when the page goes.
  auto button = [this](const char* name, const QString& text, const char* hintKey, auto slot) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setMinimumWidth(30);
    BindHint(b, {QString::fromLatin1(hintKey)});
    connect(b, &QToolButton::clicked, this, slot);
    return b;
  };
  PlayAIR_ = button("PlayAIR", QStringLiteral("▶"), "zPlay", &TAnimationPage::PlayClick);
  PlayAIR_->setCheckable(true);
  StopAIR_ = button("StopAIR", QStringLiteral("■"), "zStop", &TAnimationPage::StopClick);
  // Playback starts out stopped. Nothing groups the two buttons; PlayClick and StopClick keep them
  // opposite by hand.
  StopAIR_->setCheckable(true);
  StopAIR_->setChecked(true);
  auto* play = new QHBoxLayout;
  play->addWidget(PlayAIR_);
  play->addWidget(StopAIR_);
  play->addStretch();
  // The zoom is the design view's; the page offers it where the frames are looked at.
  play->addWidget(button("AirZoomSub", QStringLiteral("−"), "zZoomSub", [this] { Zoom(-1); }));
  play->addWidget(button("AirZoomAdd", QStringLiteral("+"), "zZoomAdd", [this] { Zoom(+1); }));

  // Actions and frames, two by two.
  auto* edits = new QGridLayout;
  const struct {
    const char* name;
    const char* key;
    const char* text;
    void (TAnimationPage::*slot)();
  } commands[] = {
      {"AddAction", "zAddAction", "+ Action", &TAnimationPage::AddActionClick},
      {"DelAction", "zDelAction", "− Action", &TAnimationPage::DeleteActionClick},
      {"AddFrame", "zAddFrame", "+ Frame", &TAnimationPage::AddFrameClick},
      {"DelFrame", "zDelFrame", "− Frame", &TAnimationPage::DeleteFrameClick},
      {"InterSpr", "zInterSpr", "Interleave", &TAnimationPage::InterleaveClick},
      {"SortAIR", "zSortActions", "Sort", &TAnimationPage::SortClick},
      {"EditTxtAIR", "zEditActionTxt", "Edit Text", &TAnimationPage::EditTextClick},
      {"FindAIR", "zFind", "Find", &TAnimationPage::FindClick},
  };
  int at = 0;
  // Fills rows of two from left to right: entry 5, "SortAIR", goes to row 2, column 1. The order
  // of the table is thus the order on screen.
  for (const auto& c : commands) {
    QToolButton* b = button(c.name, QString::fromUtf8(c.text), c.key, c.slot);
    BindText(b, c.key);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    edits->addWidget(b, at / 2, at % 2);
    ++at;
  }

  // The three apply-to-all commands beside the fields they copy.
  auto* applyAll = new QHBoxLayout;
  applyAll->addWidget(button("ApplyAllTime", QStringLiteral("T*"), "zApplyAllTime",
                             &TAnimationPage::ApplyTimeToAllClick));
  applyAll->addWidget(button("ApplyAllEff", QStringLiteral("F*"), "zApplyAllEff",
                             &TAnimationPage::ApplyFlipToAllClick));
  applyAll->addWidget(button("ApplyAllCor", QStringLiteral("C*"), "zApplyAllCor",
                             &TAnimationPage::ApplyTransToAllClick));
  applyAll->addWidget(
      button("TranspAIR", QStringLiteral("α"), "zTransp", &TAnimationPage::TransparencyClick));
  applyAll->addStretch();

  // Boxes.
  auto* boxes = new QGridLayout;
  boxes->addWidget(
      button("AddCLSN1", QStringLiteral("+C1"), "zAddCLSN1", [this] { AddBoxClick(true); }), 0, 0);
  boxes->addWidget(
      button("AddCLSN2", QStringLiteral("+C2"), "zAddCLSN2", [this] { AddBoxClick(false); }), 0, 1);
  boxes->addWidget(
      button("DelCLSN", QStringLiteral("−C"), "zDelCLSN", &TAnimationPage::DeleteBoxClick), 0, 2);
  boxes->addWidget(
      button("TrocaClsn", QStringLiteral("⇄"), "zTrocaClsn", &TAnimationPage::SwapBoxClick), 0, 3);
  boxes->addWidget(button("UsePrevClsn", QStringLiteral("⇐"), "zUsePrevClsn",
                          &TAnimationPage::PreviousBoxesClick),
                   0, 4);
  boxes->addWidget(button("cMoveUp", QStringLiteral("↑"), "zMoveUp", [this] { BoxArrow(0, -1); }),
                   1, 0);
  boxes->addWidget(
      button("cMoveDown", QStringLiteral("↓"), "zMoveDown", [this] { BoxArrow(0, 1); }), 1, 1);
  boxes->addWidget(button("MoveLeft", QStringLiteral("←"), "zLeft", [this] { BoxArrow(-1, 0); }), 1,
                   2);
  boxes->addWidget(button("MoveRight", QStringLiteral("→"), "zRight", [this] { BoxArrow(1, 0); }),
                   1, 3);
  // Clicking it does nothing by itself; BoxArrow reads its state to choose between moving and
  // resizing.
  ReSize_ = button("ReSize", QStringLiteral("⤡"), "zReSize", [] {});
  ReSize_->setCheckable(true);
  boxes->addWidget(ReSize_, 1, 4);
  boxes->setColumnStretch(5, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SelAction_);
  layout->addWidget(AnimPosLabel_);
  layout->addLayout(actionFields);
  layout->addWidget(SelFrame_);
  layout->addWidget(FramePosLabel_);
  layout->addLayout(frameFields);
  layout->addWidget(LoopStart_);
  layout->addLayout(play);
  layout->addLayout(applyAll);
  layout->addLayout(edits);
  layout->addWidget(ClsnDef_);
  layout->addLayout(boxes);
  layout->addStretch();
}

TAnimationPage::~TAnimationPage() = default;

// The workspace owns the document. Asking the shell for it each time means the page keeps no
// pointer of its own.
TAnimationDocument& TAnimationPage::Doc() const {
  return Shell_->Ws().Animation;
}

TAIR& TAnimationPage::Air() {
  return Doc().Air;
}

TEditHistory& TAnimationPage::History() {
  return *Shell_->Ws().AnimationHistory;
}

// "Interleave Sprite..." becomes "Interleave Sprite". A caption of nothing but dots becomes empty,
// where the loop ends.
QString TAnimationPage::StepText(const char* key) const {
  // Menu captions name the steps, without the dots of a command that asks first.
  QString text = Shell_->Ws().Lang().Text(QString::fromLatin1(key)).trimmed();
  while (text.endsWith(u'.')) text.chop(1);
  return text;
}

// Must run after FieldsName_ and FieldsNumber_ have taken the typed values and before the document
// stores them, since it compares the two. One kind of change gives its own name: X and Y together
// still count as one offset change. Two kinds, such as X and Time, give the general name. No
// change gives an empty string, which tells CommitFields to name nothing.
QString TAnimationPage::FieldsStepName(const TAIRAction& action, const TAIRFrame* frame,
                                       const TAIRFrame& values) const {
  std::vector<const char*> keys;
  if (FieldsName_ != action.Name) keys.push_back("zStepActionName");
  if (FieldsNumber_ != action.Number) keys.push_back("zStepActionNumber");
  if (frame) {
    if (values.Group != frame->Group || values.Image != frame->Image)
      keys.push_back("zStepFrameSprite");
    if (values.X != frame->X || values.Y != frame->Y) keys.push_back("zStepFrameOffset");
    if (values.Time != frame->Time) keys.push_back("zStepFrameTime");
    if (values.Flip != frame->Flip) keys.push_back("zStepFrameFlip");
    if (values.Trans != frame->Trans) keys.push_back("zStepFrameTrans");
  }
  if (keys.empty()) return {};
  return StepText(keys.size() == 1 ? keys.front() : "zStepFrameValues");
}

int TAnimationPage::ActionIndex() const {
  return Doc().Action();
}

int TAnimationPage::FrameIndex() const {
  return Doc().Frame();
}

TAIRAction* TAnimationPage::CurrentAction() {
  return Doc().CurrentAction();
}

TAIRFrame* TAnimationPage::CurrentFrame() {
  return Doc().CurrentFrame();
}

void TAnimationPage::FillMenu(QMenu* menu) {
  // Returns the menu action, so that a shortcut or the frame-step keys can be attached to it where
  // it is made.
  auto add = [this, menu](const char* name, const char* key, const char* caption, auto slot) {
    return MenuItem(menu, this, name, key, caption, slot);
  };
  add("AirNewItem", "zNew", "New", &TAnimationPage::NewClick);
  PageShortcut(add("AirOpenItem", "zOpen", "Open...", &TAnimationPage::OpenClick),
               QKeySequence::Open);
  PageShortcut(add("AirSaveItem", "zSave", "Save", &TAnimationPage::SaveClick), QKeySequence::Save);
  add("AirSaveAsItem", "zSaveAs", "Save As...", &TAnimationPage::SaveAsClick);
  PageShortcut(add("AirFindItem", "zFind", "Find...", &TAnimationPage::FindClick),
               QKeySequence::Find);
  menu->addSeparator();
  // The keys step while the page or the view has the keyboard (see Activated).
  SetStepItems(add("PrevFrameItem", "zPrevFrame", "Previous Frame", [this] { StepFrame(-1); }),
               add("NextFrameItem", "zNextFrame", "Next Frame", [this] { StepFrame(+1); }));
  add("AirPlayItem", "zStart", "Play", &TAnimationPage::PlayClick)
      ->setShortcut(QKeySequence(Qt::Key_F9));
  add("AirStopItem", "zStop", "Stop", &TAnimationPage::StopClick)
      ->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F9));
  menu->addSeparator();
  add("AddActionItem", "zAddAction", "Add Action", &TAnimationPage::AddActionClick);
  add("DelActionItem", "zDelAction", "Delete Action", &TAnimationPage::DeleteActionClick);
  add("AddFrameItem", "zAddFrame", "Add Frame", &TAnimationPage::AddFrameClick)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
  add("DelFrameItem", "zDelFrame", "Delete Frame", &TAnimationPage::DeleteFrameClick);
  add("InterSprItem", "zInterSpr", "Interleave Sprite...", &TAnimationPage::InterleaveClick);
  add("SortItem", "zSortActions", "Sort Actions", &TAnimationPage::SortClick);
  add("EditTxtItem", "zEditActionTxt", "Edit Action as Text...", &TAnimationPage::EditTextClick);
  menu->addSeparator();
  add("AllTimeItem", "zApplyAllTime", "Apply Time to All Frames",
      &TAnimationPage::ApplyTimeToAllClick);
  add("AllEffItem", "zApplyAllEff", "Apply Flip to All Frames",
      &TAnimationPage::ApplyFlipToAllClick);
  add("AllCorItem", "zApplyAllCor", "Apply Transparency to All Frames",
      &TAnimationPage::ApplyTransToAllClick);
  add("TranspItem", "zTransp", "Transparency...", &TAnimationPage::TransparencyClick);
  menu->addSeparator();
  add("AutoMapItem", "zAutoMap", "Automatic Collision Boxes...", &TAnimationPage::AutoBoxesClick);
  add("GifItem", "zConvertToGIF", "Export Animated GIF...", &TAnimationPage::GifClick);
  add("OffsetButItem", "zOffsetView", "Offset Viewer...", [this] { ShowOffsetViewer(Shell_); });
  menu->addSeparator();
  add("AddClsn1Item", "zAddClsn1", "Add Clsn1", [this] { AddBoxClick(true); });
  add("AddClsn2Item", "zAddClsn2", "Add Clsn2", [this] { AddBoxClick(false); });
  add("DelClsnItem", "zDelClsn", "Delete Selected Box", &TAnimationPage::DeleteBoxClick)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  add("TrocaClsnItem", "zTrocaClsn", "Swap Box Type", &TAnimationPage::SwapBoxClick);
  add("UsePrevClsnItem", "zUsePrevClsn", "Copy Boxes from Previous Frame",
      &TAnimationPage::PreviousBoxesClick);
}

// False means a number box holds text that does not read; the user has been told by then.
bool TAnimationPage::CommitPendingEdits() {
  return CommitFields();
}

// Playback stops first because stopping shows frame 0 and can fill the box shapes again; they are
// cleared last. The view must also let go of the box editor here, since other pages use the same
// view.
void TAnimationPage::Leaving() {
  StopPlayback();
  TDesignArea* view = Shell_->DesignView();
  view->SetBoxEditor(nullptr);
  TakeStepKeysFrom(view);
  Boxes_->Clear();
}

void TAnimationPage::Activated() {
  TDesignArea* view = Shell_->DesignView();
  // A click on the view takes the keyboard from the fields, so that a key typed next steps
  // frames there instead of editing a field.
  LendStepKeysTo(view);
  // The window makes its design view after its pages, so the page meets it here.
  connect(view, &TDesignArea::ZoomChanged, this, &TAnimationPage::ViewZoomed, Qt::UniqueConnection);
  // The view gets a plain pointer while Boxes_ keeps the ownership, so Leaving has to take it
  // back.
  view->SetBoxEditor(Boxes_.get());
  Thumbnails_->Refresh();
  // Even with an unchanged index this returns to frame 0, refills the boxes and redraws the view,
  // which another page may have used meanwhile.
  SelectAction(ActionIndex());
}

// ---------------------------------------------------------------- showing

void TAnimationPage::AnimationChanged(const TDocChange& change) {
  // An own edit is on screen already, and a new file name changes nothing shown here.
  if (OwnEdit_ || change.Kind == TChangeKind::FileName) return;
  // Another script, or another list of actions: the action at the shown index may be
  // another one, so every box is written again.
  if (change.Kind == TChangeKind::Reset || change.Kind == TChangeKind::List)
    RefillAction_ = RefillFrame_ = true;
  // For other kinds of change the refill flags stay as they are, so ShowPosition may rewrite just
  // the boxes whose stored value differs and leave text being typed in another one alone.
  ShowPosition();
}

void TAnimationPage::SpritesChanged(const TDocChange& change) {
  // A sprite's axis or picture, the palette or the archive: the shown frame may look
  // different. Where the sprite page stands does not matter here.
  if (change.Kind == TChangeKind::Current || change.Kind == TChangeKind::FileName) return;
  // Redraws the picture without touching the boxes, so uncommitted text survives an edit on the
  // sprite side.
  Reshow();
}

// The box shapes are built from the view's origin and zoom, so after a zoom they must be made
// again.
void TAnimationPage::ViewZoomed() {
  Reshow();
}

// Playback stops first, because stopping itself moves to frame 0 of the old action. The flags are
// set before Select, as its change signal may lead straight to ShowPosition. When Select reports
// no move, no signal comes and the page is shown from here, which replaces leftover typed text.
void TAnimationPage::SelectAction(int index) {
  StopPlayback();
  RefillAction_ = RefillFrame_ = true;
  if (!Doc().Select(index, 0)) ShowPosition();
}

// Sets no refill flag: ShowPosition notices a new frame by comparing it with FieldsFrame_.
void TAnimationPage::ShowFrame(int index) {
  if (!Doc().SelectFrame(index)) ShowPosition();
}

// The step stops at either end instead of wrapping. With 5 frames, a step forward from frame 4
// asks for 5 and is held at 4. An unreadable number cancels the step, so the user stays at the
// frame with the bad text.
void TAnimationPage::StepFrame(int delta) {
  const TAIRAction* action = CurrentAction();
  if (!action || action->Frames.empty()) return;
  // What was typed goes to the frame it was typed for before the next one is shown.
  TDocument::TBatch batch(Doc());
  if (!CommitFields()) return;
  const int count = static_cast<int>(action->Frames.size());
  ShowFrame(std::clamp(FrameIndex() + delta, 0, count - 1));
}

// Brings bars, boxes, labels and view in line with the document's position. Both selection and
// edits end here, so it must not store anything itself.
void TAnimationPage::ShowPosition() {
  const TAnimationDocument& doc = Doc();
  const TAIRAction* action = doc.CurrentAction();
  const TAIRFrame* frame = doc.CurrentFrame();
  // Worked out before ShowActionFields runs, because that sets FieldsAction_ to the new action.
  // Going from action 2, frame 0 to action 3, frame 0 would otherwise look like no move, and text
  // typed for the old frame could remain.
  const bool frameMoved =
      RefillFrame_ || doc.Action() != FieldsAction_ || doc.Frame() != FieldsFrame_;
  // From here until it is cleared, signals of the bars and boxes are ignored by the handlers and
  // by CommitFields.
  Showing_ = true;
  if (action) {
    SelAction_->setRange(0, Air().Count() - 1);
    SelAction_->setValue(doc.Action());
    ShowActionFields(doc.Action(), *action);
  } else {
    // Without an action the bars stand at 0 of 0, which the labels show as "1 / 1". The index -1
    // makes CommitFields store nothing.
    SelAction_->setRange(0, 0);
    SelFrame_->setRange(0, 0);
    AnimName_->clear();
    BAction_->clear();
    FieldsAction_ = -1;
  }
  AnimPosLabel_->setText(
      QStringLiteral("%1 / %2").arg(SelAction_->value() + 1).arg(SelAction_->maximum() + 1));
  if (frame) {
    // Sets the maximum alone: during playback the minimum is the loop's, put there by
    // ShowPlayStep, and must survive each redisplay.
    SelFrame_->setMaximum(static_cast<int>(action->Frames.size()) - 1);
    SelFrame_->setValue(doc.Frame());
    ShowFrameFields(doc.Frame(), *frame, frameMoved);
  } else {
    // Closes the range at its current minimum, or at 0 if that is lower. The frame boxes keep
    // their old text, but with FieldsFrame_ at -1 a commit stores none of it.
    SelFrame_->setRange(SelFrame_->minimum(), std::max(SelFrame_->minimum(), 0));
    FieldsFrame_ = -1;
  }
  // The flags serve one showing. They are cleared before the labels and the picture are made,
  // which read the document and not the boxes.
  RefillAction_ = RefillFrame_ = false;
  Showing_ = false;
  RefreshLabels();
  DrawFrame();
}

// Compares the stored values with those remembered from the last fill or commit, not with the text
// in the boxes. A half-typed name therefore survives a change elsewhere in the action. The code
// page counts too, since the same bytes can read as other characters in another page.
void TAnimationPage::ShowActionFields(int index, const TAIRAction& action) {
  const bool all = RefillAction_ || index != FieldsAction_;
  const TCodePage page = Doc().CodePage();
  if (all || action.Name != FieldsName_ || page != FieldsCodePage_)
    Write(AnimName_, DecodeText(action.Name, page));
  FieldsCodePage_ = page;
  if (all || action.Number != FieldsNumber_) Write(BAction_, QString::number(action.Number));
  FieldsAction_ = index;
  FieldsName_ = action.Name;
  FieldsNumber_ = action.Number;
}

void TAnimationPage::ShowFrameFields(int index, const TAIRFrame& frame, bool all) {
  // A reference to the remembered values, not a copy: they are overwritten at the end, so the
  // comparisons have to come before that.
  const TAIRFrame& was = FieldsFrameValues_;
  auto number = [all](QLineEdit* box, qint32 value, qint32 before) {
    if (all || value != before) Write(box, QString::number(value));
  };
  number(AGrupo_, frame.Group, was.Group);
  number(AImagem_, frame.Image, was.Image);
  number(AXAxis_, frame.X, was.X);
  number(AYAxis_, frame.Y, was.Y);
  number(Tempo_, frame.Time, was.Time);
  if (all || frame.Trans != was.Trans) Write(Cor_, QString::fromLatin1(frame.Trans));
  const QString flip = QString::fromLatin1(frame.Flip);
  // Setting the text makes the combo box report a change, which would commit if Showing_ were not
  // on.
  if ((all || frame.Flip != was.Flip) && Efeitos_->currentText() != flip)
    Efeitos_->setEditText(flip);
  LoopStart_->setChecked(frame.LoopStart);
  // A redraw normally leaves no box selected, so the default mark starts off; ShowBoxes sets it
  // again through BoxSelected when it restores a selection.
  ClsnDef_->setChecked(false);
  FieldsFrame_ = index;
  FieldsFrameValues_ = frame;
}

void TAnimationPage::DrawFrame() {
  // The view is shared, so in another mode its picture belongs to someone else and stays
  // untouched.
  if (Shell_->DesignMode() != TDesignMode::Animation) return;
  TDesignArea* view = Shell_->DesignView();
  const TAIRFrame* current = CurrentFrame();
  // The shapes go with the picture; otherwise the boxes of the last frame would stay on an empty
  // view.
  if (!current) {
    view->ClearPicture();
    Boxes_->Clear();
    view->update();
    return;
  }
  const TAIRFrame& frame = *current;
  // The sprite with its axis on the animation cross, mirrored as the flip text says; a
  // mirrored picture has its axis at width - x (height - y).
  const TSpriteDocument& sprites = Shell_->Ws().Sprites;
  const TShownFrame shown = ShownFrame(frame, sprites.Sff, sprites.CurrentPalette);
  const QImage& picture = shown.Picture;
  QPoint axis = shown.Axis;
  // A picture 60 wide with its axis at x 20 has it at 40 once mirrored.
  if (shown.Flip.Horizontal) axis.setX(picture.width() - axis.x());
  if (shown.Flip.Vertical) axis.setY(picture.height() - axis.y());
  const QByteArray& palette = sprites.CurrentPalette;
  // The palette's first colour is the transparent one. Its three bytes are read without a check,
  // so the palette must hold at least that many.
  view->SetTransparent(true, qRgb(static_cast<quint8>(palette[0]), static_cast<quint8>(palette[1]),
                                  static_cast<quint8>(palette[2])));
  // The view takes the picture point that lies on its origin. With the axis at 40 and a frame
  // offset of 5 that is 35, which puts the axis 5 pixels to the right of the origin, under the
  // animation cross set next.
  view->SetPicture(picture, axis.x() - frame.X, axis.y() - frame.Y);
  view->SetAnimationCross(Shell_->ShowAnimationCross(), QPoint(frame.X, frame.Y));
  // Comes after the picture because it lays the shapes out by the view's origin and zoom.
  ShowBoxes();
}

void TAnimationPage::Reshow() {
  // Unlike DrawFrame, this leaves the view alone when there is no current frame instead of
  // clearing it.
  if (Shell_->DesignMode() == TDesignMode::Animation && CurrentFrame()) DrawFrame();
}

void TAnimationPage::RefreshLabels() {
  TAIRAction* action = CurrentAction();
  // Without a frame the text falls back on the bar, so an empty action reads "1 / 1 - 0 ticks".
  FramePosLabel_->setText(action && CurrentFrame() ? FramePositionText(*action, FrameIndex())
                                                   : QStringLiteral("%1 / %2 - 0 ticks")
                                                         .arg(SelFrame_->value() + 1)
                                                         .arg(SelFrame_->maximum() + 1));
}

void TAnimationPage::Zoom(int delta) {
  TDesignArea* view = Shell_->DesignView();
  // No redraw is asked for here: the view reports the new zoom and ViewZoomed draws.
  view->SetZoom(view->Zoom() + delta);
}

// Stores the typed fields in the action and frame they were filled from. Returns false after an
// error message when a number does not read; callers then give up their command. Having nothing to
// store counts as success.
bool TAnimationPage::CommitFields() {
  if (Showing_) return true;
  QWidget* focus = QApplication::focusWidget();
  // ReadNumber takes an empty box as 0 anyway; this makes the 0 visible in the box the user is in.
  for (QLineEdit* box : {BAction_, AGrupo_, AImagem_, AXAxis_, AYAxis_, Tempo_})
    if (box == focus && box->text().isEmpty()) box->setText(QStringLiteral("0"));
  // The boxes describe the action and frame they were filled from; while a scroll bar
  // moves, the document is about to move on.
  if (FieldsAction_ < 0 || FieldsAction_ >= Air().Count()) return true;
  TAnimationDocument& doc = Doc();
  QLineEdit* bad = nullptr;
  {
    // The stored fields redraw the frame, boxes and all; the box the user had selected stays
    // selected, so that a box command choosing to store the fields first still finds it.
    const QScopedValueRollback keepBox(KeepBoxSelection_, true);
    // Header and frame are heard as one change when the batch ends. It is declared after the
    // rollback and so ends before it: KeepBoxSelection_ is still on during a redraw set off at
    // that point.
    TDocument::TBatch batch(doc);
    // What reads is stored up to the first number that does not; the boxes show what
    // was stored, so the redraw leaves them, and what follows the bad number, as typed.
    const TAIRAction& action = Air().Actions[FieldsAction_];
    // If the action number does not read, the name is still stored, the old number stays and no
    // frame field is taken.
    const auto number = ReadNumber(BAction_);
    // The name box refuses what the code page cannot hold.
    FieldsName_ = EncodeText(AnimName_->text(), doc.CodePage()).value_or(QByteArray());
    FieldsNumber_ = number ? static_cast<qint32>(*number) : action.Number;
    // The remembered frame may no longer exist. Then the name and number are stored alone.
    const bool onFrame = FieldsFrame_ >= 0 && FieldsFrame_ < static_cast<int>(action.Frames.size());
    const TAIRFrame* frame = onFrame ? &action.Frames[FieldsFrame_] : nullptr;
    // Starts as a copy of the stored frame, so values without a text box, such as LoopStart, are
    // carried along unchanged.
    TAIRFrame values = frame ? *frame : TAIRFrame();
    // The fields are read before anything is stored, so the step is named by what changes.
    if (!number) {
      bad = BAction_;
    } else if (frame) {
      const std::pair<QLineEdit*, std::function<void(qint64)>> fields[] = {
          {AGrupo_, [&values](qint64 v) { values.Group = static_cast<qint32>(v); }},
          {AImagem_, [&values](qint64 v) { values.Image = static_cast<qint32>(v); }},
          {AXAxis_, [&values](qint64 v) { values.X = static_cast<qint16>(v); }},
          {AYAxis_, [&values](qint64 v) { values.Y = static_cast<qint16>(v); }},
          {Tempo_, [&values](qint64 v) { values.Time = static_cast<qint32>(v); }},
      };
      // Stops at the first box that does not read. If the image is bad, the group typed before it
      // is kept, while image, offset and time retain their stored values.
      for (const auto& [box, store] : fields) {
        const auto value = ReadNumber(box);
        if (!value) {
          bad = box;
          break;
        }
        store(*value);
      }
      // Transparency and flip are taken only when all numbers read, and are cut to the length a
      // frame can hold. After a bad number the refill is left out, because it would wipe the text
      // the user has to correct.
      if (!bad) {
        values.Trans = Cor_->text().toLatin1().left(kAIRFrameTextLength);
        values.Flip = Efeitos_->currentText().toLatin1().left(kAIRFrameTextLength);
        // Stored fields are shown again the way they were stored ("" as 0, "007" as 7).
        RefillFrame_ = true;
      }
    }
    // Named only when something changes: the name is used by the step the change makes,
    // once the batch around it (this one or a caller's) ends.
    if (const QString step = FieldsStepName(action, frame, values); !step.isEmpty())
      History().NameNextStep(step);
    const int frameIndex = FieldsFrame_;
    doc.SetActionHeader(FieldsAction_, FieldsName_, FieldsNumber_);
    if (number && frame) {
      // Remembered as what the boxes show. The redisplay then finds no difference and leaves an
      // unreadable box as typed, unless RefillFrame_ asks for a full rewrite.
      FieldsFrameValues_ = values;
      doc.SetFrameFields(FieldsAction_, frameIndex, values);
    }
  }
  if (!bad) return true;
  // Reported after the inner block, so the readable part has been stored and the batch closed
  // before the message appears.
  Shell_->ShowError(QStringLiteral("'%1' is not a valid integer value.").arg(bad->text()));
  return false;
}

// ---------------------------------------------------------------- document flows

void TAnimationPage::NewClick() {
  // Asked before anything is touched, so a refusal leaves script, position and playback as they
  // are.
  if (!Shell_->ConfirmReplace(TDocKind::Animation)) return;
  StopPlayback();
  Doc().New();
  // Without a name the new script is no longer bound to the previous file, and saving has to ask
  // for one.
  Doc().SetFileName(QString());
}

void TAnimationPage::OpenClick() {
  if (!Shell_->ConfirmReplace(TDocKind::Animation)) return;
  const QString path =
      AskOpenFileName(Shell_, this, Doc().FileName(),
                      Shell_->Msg()[QStringLiteral("zAIRExt")] + QStringLiteral(" (*.air *.AIR)"));
  if (path.isEmpty()) return;
  if (!OpenFile(path)) return;
  // The name is set, and the path put in the history, after a complete read. A failed open returns
  // above and skips both.
  Doc().SetFileName(path);
  Shell_->AddToHistory(path);
  Shell_->ShowPage(TPageButton::Air);
}

// Does not bind the document to the path on success; the caller does that. False covers two cases:
// the old script is still there with its name, or reading failed partway and the name is cleared.
bool TAnimationPage::OpenFile(const QString& path) {
  StopPlayback();
  // The backup is made before the script is read, so it exists even when reading fails.
  if (Shell_->Ws().BackupOnOpen) BackupFile(path);
  bool ok = true;
  try {
    Doc().Open(path);
  } catch (const EDocumentNotOpened& e) {
    // Nothing was read, so the open script stays, still bound to its own file.
    Shell_->ShowError(QString::fromUtf8(e.what()));
    return false;
  } catch (const std::exception& e) {
    Shell_->ShowError(QString::fromUtf8(e.what()));
    ok = false;
  }
  // The animation no longer holds the file it was bound to: a save must ask for a name.
  if (!ok) Doc().SetFileName(QString());
  return ok;
}

// The steps capture the page and run later, inside the save, so they must not outlive it.
TSaveSteps TAnimationPage::SaveSteps() {
  TSaveSteps steps;
  steps.Filter = Shell_->Msg()[QStringLiteral("zAIRExt")] + QStringLiteral(" (*.air)");
  steps.Commit = [this] { return CommitFields(); };
  steps.Write = [this](const QString& path) { Air().SaveToFile(path); };
  return steps;
}

bool TAnimationPage::SaveClick() {
  // Read before the save, because saving an unnamed script can give it a name and a file, after
  // which the two cases look alike.
  const bool named = !Doc().FileName().isEmpty() && QFileInfo(Doc().FileName()).isFile();
  if (!SaveDocument(Shell_, this, Doc(), SaveSteps())) return false;
  if (!named) return true;
  // Saving over the file shows the fields again as stored (typed numbers read back), on
  // the action and frame the user was at.
  RefillAction_ = RefillFrame_ = true;
  ShowPosition();
  return true;
}

bool TAnimationPage::SaveAsClick() {
  return SaveDocumentAs(Shell_, this, Doc(), SaveSteps());
}

// A cancelled or empty question keeps the current index but still ends in SelectAction, so it
// stops playback and goes to frame 0 as a search does.
void TAnimationPage::FindClick() {
  const auto query = AskFindAction(this, Shell_->Ws().LanguageFile);
  int index = ActionIndex();
  // A name the code page cannot write is the name of no action.
  if (query && !query->isEmpty())
    if (const auto bytes = EncodeText(*query, Doc().CodePage())) index = Air().FindAction(*bytes);
  SelectAction(index);
}

// ---------------------------------------------------------------- playback

bool TAnimationPage::Playing() const {
  return Player_->Playing();
}

void TAnimationPage::PlayClick() {
  // The click has already pressed the checkable button, so a refused start has to release it
  // again. Committing first lets a time just typed count in the playback.
  if (!CurrentAction() || !CommitFields()) {
    PlayAIR_->setChecked(false);
    return;
  }
  PlayAIR_->setChecked(true);
  StopAIR_->setChecked(false);
  ShowPlayStep(Player_->Play(*CurrentAction()));
}

void TAnimationPage::TimerTick() {
  TAIRAction* action = CurrentAction();
  // The action may have gone since the timer was started.
  if (!action || !Player_->Playing()) return;
  // The frame shown may be one the user moved the frame bar to since the last tick:
  // playback goes on from there.
  Player_->Seek(FrameIndex());
  ShowPlayStep(Player_->Tick(*action));
}

void TAnimationPage::ShowPlayStep(const TPlayerStep& step) {
  // The player can end up stopped after a step, for example when it finds nothing to play; the
  // buttons and the bar then go back to the stopped state.
  if (!Player_->Playing()) {
    StopClick();
    return;
  }
  // Raising the minimum can push the bar's value up, and its signal would commit the fields and
  // move the frame on its own.
  Showing_ = true;
  SelFrame_->setMinimum(Player_->LoopMinimum());
  Showing_ = false;
  ShowFrame(step.Frame);
  // An interval that never fires (time 0 or negative) keeps the frame until Stop.
  if (step.Interval)
    Timer1_->start(*step.Interval);
  else
    Timer1_->stop();
}

void TAnimationPage::StopPlayback() {
  // Does nothing when idle, and that matters: StopClick jumps to frame 0, so calling it directly
  // from a command such as adding a frame would lose the user's position.
  if (Player_->Playing() || Timer1_->isActive()) StopClick();
}

void TAnimationPage::StopClick() {
  Timer1_->stop();
  Player_->Stop();
  PlayAIR_->setChecked(false);
  StopAIR_->setChecked(true);
  Showing_ = true;
  // Playback may have raised the minimum to the loop start. It must be 0 again before frame 0 is
  // shown, or the bar could not reach it. The guard keeps the bar's signal from acting as a move
  // by the user.
  SelFrame_->setMinimum(0);
  Showing_ = false;
  ShowFrame(0);
}

// ---------------------------------------------------------------- actions and frames

void TAnimationPage::AddActionClick() {
  StopPlayback();
  // Typed fields are stored before the step is named, so the name covers just the new action and
  // not the typing before it.
  if (!CommitFields()) return;
  const TEditHistory::TNamedStep step(History(), StepText("zAddAction"));
  Doc().AddAction();
}

void TAnimationPage::DeleteActionClick() {
  // The typed fields are not stored first; they belong to the action being deleted.
  StopPlayback();
  const TEditHistory::TNamedStep step(History(), StepText("zDelAction"));
  Doc().DeleteAction();
}

void TAnimationPage::AddFrameClick() {
  StopPlayback();
  if (!CurrentAction() || !CommitFields()) return;
  const TEditHistory::TNamedStep step(History(), StepText("zAddFrame"));
  Doc().AddFrame();
}

void TAnimationPage::DeleteFrameClick() {
  StopPlayback();
  const TEditHistory::TNamedStep step(History(), StepText("zDelFrame"));
  Doc().DeleteFrame();
}

void TAnimationPage::InterleaveClick() {
  StopPlayback();
  // The commit comes before the question, so cancelling the dialog drops the interleaving but
  // keeps what was typed.
  if (!CurrentAction() || !CommitFields()) return;
  const auto values = AskInterleave(this, Shell_->Ws().LanguageFile);
  if (!values) return;
  const TEditHistory::TNamedStep step(History(), StepText("zInterSpr"));
  Doc().InterleaveSprite(values->Group, values->Image, values->X, values->Y, values->Time);
}

void TAnimationPage::SortClick() {
  StopPlayback();
  // Sorting moves actions to other indexes while FieldsAction_ still holds the old one. Storing
  // first puts the text in the right action and lets a newly typed number count in the order.
  if (!CommitFields()) return;
  const TEditHistory::TNamedStep step(History(), StepText("zSortActions"));
  Doc().SortActions();
}

void TAnimationPage::EditTextClick() {
  StopPlayback();
  if (!CurrentAction() || !CommitFields()) return;
  // The lines are written out after the commit, so the editor opens with the typed values in them.
  const auto lines =
      EditActionText(Shell_, this, Air().ActionToLines(ActionIndex()), Doc().CodePage());
  if (!lines) return;
  const TEditHistory::TNamedStep step(History(), StepText("zEditActionTxt"));
  Doc().ReplaceActionWithText(*lines);
}

void TAnimationPage::ApplyTimeToAllClick() {
  // Takes the text of the box and not the stored time, so a value not yet committed is the one
  // applied. The flip and transparency commands work the same way.
  const TEditHistory::TNamedStep step(History(), StepText("zApplyAllTime"));
  Doc().ApplyTimeToAll(Tempo_->text());
}

void TAnimationPage::ApplyFlipToAllClick() {
  const TEditHistory::TNamedStep step(History(), StepText("zApplyAllEff"));
  Doc().ApplyFlipToAll(Efeitos_->currentText().toLatin1());
}

void TAnimationPage::ApplyTransToAllClick() {
  const TEditHistory::TNamedStep step(History(), StepText("zApplyAllCor"));
  Doc().ApplyTransToAll(Cor_->text().toLatin1());
}

void TAnimationPage::TransparencyClick() {
  if (!CurrentAction()) return;
  // The dialog gets the picture as the view holds it, mirrored by the frame's flip. With an action
  // but no frame that picture may be null, which the preview allows for.
  const auto choice =
      AskTransparency(this, Shell_->Ws().LanguageFile, Shell_->DesignView()->Picture());
  if (!choice) return;
  if (!choice->allFrames) {
    // Takes effect with the next commit of the typed fields, like anything typed there.
    Cor_->setText(choice->text);
    return;
  }
  const TEditHistory::TNamedStep step(History(), StepText("zApplyAllCor"));
  Doc().ApplyTransToAll(choice->text.toLatin1());
}

void TAnimationPage::AddSpriteFrames(const QList<QPair<int, int>>& sprites) {
  StopPlayback();
  // The frames are added to the current action, so one must exist. NewActionFromSprites makes its
  // own and does not ask for this.
  if (!CurrentAction() || sprites.isEmpty() || !CommitFields()) return;
  const TEditHistory::TNamedStep step(History(), StepText("zAddFrame"));
  Doc().AddFramesFromSprites(sprites);
}

void TAnimationPage::NewActionFromSprites(const QList<QPair<int, int>>& sprites, int group) {
  StopPlayback();
  if (sprites.isEmpty() || !CommitFields()) return;
  // The sprites' group is offered as the action number; a negative group, such as -1, is offered
  // as 0.
  const auto answer =
      AskNewAction(this, Shell_->Ws().LanguageFile, std::max(group, 0), Doc().CodePage());
  if (!answer) return;
  const TEditHistory::TNamedStep step(History(), StepText("zAddAction"));
  Doc().NewActionFromSprites(answer->Name, answer->Number, answer->DefaultTime, sprites);
}

void TAnimationPage::AutoBoxesClick() {
  StopPlayback();
  if (!CurrentFrame() || !CommitFields()) return;
  const TSpriteDocument& sprites = Shell_->Ws().Sprites;
  TDesignArea* view = Shell_->DesignView();
  const int action = ActionIndex();
  const int frame = FrameIndex();
  // While the dialog is open the view shows the cells the analysis found.
  const bool changed = RunAutomaticBoxes(
      this, Shell_->Ws().LanguageFile, Air(), action, frame, sprites.Sff, sprites.CurrentPalette,
      Shell_->ShowClsn1(), Shell_->ShowClsn2(), [view](const QImage& cells) {
        const QRect r = view->ImageRect();
        // Cells of another size than the shown picture are ignored, because the position worked
        // out below holds for a picture of the same size.
        if (r.isNull() || cells.size() != view->Picture().size()) return;
        const int z = view->Zoom();
        // Recovers the picture point on the origin, as DrawFrame passed it: with the origin at
        // 200, the image's left edge at 130 and zoom 2, it is 35. The cells thus land exactly over
        // the sprite.
        view->SetPicture(cells, (view->Origin().x() - r.left()) / z,
                         (view->Origin().y() - r.top()) / z);
      });
  // The dialog edited the action in place; without an edit the view loses the cells.
  if (changed) {
    const TEditHistory::TNamedStep step(History(), StepText("zAutoMap"));
    // The document did not see the edit happen; this tells its listeners. The page is one of them
    // and redraws the frame, which also removes the cells.
    Doc().Announce(TChangeKind::Item, action);
  } else {
    DrawFrame();
  }
}

void TAnimationPage::GifClick() {
  StopPlayback();
  TAIRAction* action = CurrentAction();
  if (!action || !CommitFields()) return;
  const TSpriteDocument& sprites = Shell_->Ws().Sprites;
  const QString air = Doc().FileName();
  // The number is read after the commit, so a newly typed one is used: action 200 suggests
  // "action200.gif" beside the script. An unnamed script has no folder to suggest, so the text
  // stays empty.
  const QString suggested = air.isEmpty() ? QString()
                                          : QFileInfo(air).absolutePath() +
                                                QStringLiteral("/action%1.gif").arg(action->Number);
  ShowGifPreview(this, Shell_->Ws().LanguageFile, *action, sprites.Sff, sprites.CurrentPalette,
                 suggested);
}

// ---------------------------------------------------------------- boxes

void TAnimationPage::ShowBoxes() {
  TAIRAction* action = CurrentAction();
  TDesignArea* view = Shell_->DesignView();
  if (!action || !CurrentFrame() || Shell_->DesignMode() != TDesignMode::Animation) {
    Boxes_->Clear();
  } else {
    // The key has to be read before Show replaces the shapes. It is kept only during a commit of
    // the fields; moving to another frame drops the selection.
    const auto kept = KeepBoxSelection_ ? Boxes_->SelectedKey() : std::nullopt;
    Boxes_->Show(*action, FrameIndex(), view->Origin(), view->Zoom(), Shell_->ShowClsn1(),
                 Shell_->ShowClsn2());
    // ShowFrameFields has cleared the default mark, so it is set again for the restored box.
    if (kept && Boxes_->Reselect(*kept)) BoxSelected();
  }
  view->update();
}

void TAnimationPage::CommitBoxes() {
  // The editor knows whether the selected box was resized or moved, and the undo step is named
  // accordingly.
  CommitBoxesAs(StepText(Boxes_->SelectedResized() ? "zStepResizeBox" : "zStepMoveBox"));
}

void TAnimationPage::CommitBoxesAs(const QString& name) {
  if (!CurrentFrame()) return;
  // The shapes are what the boxes now are: they stay as they are, selection and all.
  OwnEdit_ = true;
  {
    // The inner block ends the named step while OwnEdit_ is still on, so a change announced at its
    // end would also be passed over by AnimationChanged.
    const TEditHistory::TNamedStep step(History(), name);
    Doc().CommitBoxes(*Boxes_);
  }
  OwnEdit_ = false;
  // AnimationChanged skipped this edit, so nothing else has asked for a repaint.
  Shell_->DesignView()->update();
}

void TAnimationPage::AddBoxClick(bool attack) {
  if (!CurrentFrame()) return;
  // Inside the rulers, where the new box and all of its handles can be seen and grabbed.
  const TDesignArea* view = Shell_->DesignView();
  const int ruler = view->Rulers() ? TDesignArea::kRulerSize : 0;
  // On the sprite, around its axis, where it is seen at once.
  Boxes_->AddBox(attack, view->rect().adjusted(ruler, ruler, -ruler, -ruler), view->ImageRect());
  CommitBoxesAs(StepText(attack ? "zAddClsn1" : "zAddClsn2"));
}

void TAnimationPage::DeleteBoxClick() {
  // A negative index means no box is selected. The test also avoids an undo step for a command
  // that did nothing.
  if (Boxes_->Selected() < 0) return;
  Boxes_->DeleteSelected();
  CommitBoxesAs(StepText("zDelClsn"));
}

void TAnimationPage::SwapBoxClick() {
  if (Boxes_->Selected() < 0) return;
  Boxes_->SwapKind();
  CommitBoxesAs(StepText("zTrocaClsn"));
}

void TAnimationPage::DefaultBoxClick(bool on) {
  if (Boxes_->Selected() < 0) return;
  // The frame index goes along because the box editor works on the shapes of one frame of the
  // action.
  Boxes_->SetDefault(on, FrameIndex());
  CommitBoxesAs(StepText("zDefClsn"));
}

void TAnimationPage::PreviousBoxesClick() {
  const TEditHistory::TNamedStep step(History(), StepText("zUsePrevClsn"));
  // The document copies the boxes, so the shapes on screen are out of date. OwnEdit_ stays off and
  // the change signal rebuilds them.
  Doc().UsePreviousFrameBoxes();
}

void TAnimationPage::BoxArrow(int dx, int dy) {
  if (Boxes_->Selected() < 0) return;
  // The direction is one unit in x or y; with the resize button down the same arrows change the
  // size, and the step is named by the same state.
  Boxes_->Arrow(dx, dy, ReSize_->isChecked());
  CommitBoxesAs(StepText(ReSize_->isChecked() ? "zStepResizeBox" : "zStepMoveBox"));
}

void TAnimationPage::BoxSelected() {
  // Setting the mark from code sends no clicked signal, so DefaultBoxClick does not run and the
  // box is not changed.
  ClsnDef_->setChecked(Boxes_->SelectedIsDefault());
}

// ---------------------------------------------------------------- drags in the view

void TAnimationPage::AnimationCrossMoved(const QPoint& offset) {
  if (!CurrentFrame()) return;
  // Writes just the two boxes while the cross moves. Setting text from code does not end an edit,
  // so nothing is stored until AnimationCrossDragged hears the release, and the whole drag is one
  // step.
  AXAxis_->setText(QString::number(offset.x()));
  AYAxis_->setText(QString::number(offset.y()));
}

void TAnimationPage::AnimationCrossDragged(bool released) {
  if (released) CommitFields();
}

void TAnimationPage::AxisCrossDragged(bool released) {
  // The axis cross moved over the shown sprite: the sprite's own axis follows, as a drag
  // on the sprite page would set it. The view moves the cross while it is dragged; the
  // axis is stored, and announced as an edit of that sprite, when it is let go.
  if (!released) return;
  TAIRFrame* frame = CurrentFrame();
  TSpriteDocument& sprites = Shell_->Ws().Sprites;
  if (!frame) return;
  if (Shell_->SpriteEditRefused()) {
    // The view has already moved its cross; the redraw puts it back on the unchanged axis.
    Shell_->RedrawDesignView();
    return;
  }
  const int at = sprites.Sff.Find(frame->Group, frame->Image);
  const TDesignArea* view = Shell_->DesignView();
  const QRect image = view->ImageRect();
  // No such sprite in the archive, or no picture on the view, means there is no axis to set.
  if (at < 0 || image.isNull()) return;
  const int z = view->Zoom();
  // The point where the frame's offset lies on the view, in view pixels, which is where DrawFrame
  // puts the sprite's axis.
  const QPoint mark = view->Origin() + QPoint(frame->X, frame->Y) * z;
  // Undoes DrawFrame's placing. With the origin at 200, offset 5, zoom 2 and the image's left edge
  // at 130, the mark is at 210 and x is 40.
  int x = (mark.x() - image.left()) / z, y = (mark.y() - image.top()) / z;
  const TFrameFlip flip = ParseFlip(frame->Flip);
  // The mark was measured on the mirrored picture, while the sprite stores its axis unmirrored: 40
  // in a picture 60 wide becomes 20.
  if (flip.Horizontal) x = view->Picture().width() - x;
  if (flip.Vertical) y = view->Picture().height() - y;
  TSFFSprite& sprite = sprites.Sff.Sprites[at];
  sprite.SetXAxis(x);
  sprite.SetYAxis(y);
  // Comes after both axis values are set, so listeners see a finished sprite. This page hears it
  // in SpritesChanged and redraws the frame.
  sprites.Announce(TChangeKind::Item, at);
}
