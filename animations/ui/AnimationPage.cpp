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
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "animations/Air.h"
#include "animations/AirOps.h"
#include "animations/BoxEditor.h"
#include "animations/ui/AirDialogs.h"
#include "animations/ui/AlphaImage.h"
#include "animations/ui/MapForm.h"
#include "animations/ui/OffsetViewer.h"
#include "animations/ui/PrevGif.h"
#include "animations/ui/ThumbnailPanel.h"
#include "app/Helpers.h"
#include "app/ui/DesignArea.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LangBinding.h"
#include "app/ui/MainForm.h"
#include "app/ui/YesNoForm.h"
#include "sprites/SpriteDocument.h"
#include "sprites/ui/SpritePage.h"

namespace {

const QString kTitle = QString::fromLatin1(kProductName);

// A typed number; empty (or a lone "-") reads as 0, as the box would be set to.
std::optional<qint64> ReadNumber(const QLineEdit* box) {
  const QString text = box->text().trimmed();
  if (text.isEmpty() || text == QLatin1String("-")) return 0;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

TAnimationPage::TAnimationPage(TMainForm* main)
    : Main_(main), Player_(std::make_unique<TAIRPlayer>()), Boxes_(std::make_unique<TBoxEditor>()) {
  setObjectName(QStringLiteral("AIR"));
  Thumbnails_ = new TThumbnailPanel(main);
  connect(Thumbnails_, &TThumbnailPanel::AddFrames, this, &TAnimationPage::AddSpriteFrames);
  connect(Thumbnails_, &TThumbnailPanel::NewAction, this, &TAnimationPage::NewActionFromSprites);

  Timer1_ = new QTimer(this);
  Timer1_->setObjectName(QStringLiteral("Timer1"));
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
  connect(SelAction_, &QScrollBar::valueChanged, this, [this](int value) {
    if (Showing_) return;
    CommitFields();
    SelectAction(value);
  });
  connect(SelFrame_, &QScrollBar::valueChanged, this, [this](int value) {
    if (Showing_) return;
    CommitFields();
    ShowFrame(value);
  });

  AnimName_ = new QLineEdit;
  AnimName_->setObjectName(QStringLiteral("AnimName"));
  BAction_ = NumberBox("BAction", 9);
  AGrupo_ = NumberBox("AGrupo", 9);
  AImagem_ = NumberBox("AImagem", 9);
  AXAxis_ = NumberBox("AXAxis", 9);
  AYAxis_ = NumberBox("AYAxis", 9);
  Tempo_ = NumberBox("Tempo", 9);
  Cor_ = new QLineEdit;
  Cor_->setObjectName(QStringLiteral("Cor"));
  Cor_->setMaxLength(10);
  Efeitos_ = new QComboBox;
  Efeitos_->setObjectName(QStringLiteral("Efeitos"));
  Efeitos_->setEditable(true);
  Efeitos_->addItems({QString(), QStringLiteral("H"), QStringLiteral("V"), QStringLiteral("HV")});
  Efeitos_->setMaximumWidth(90);
  for (QLineEdit* box : {AnimName_, BAction_, AGrupo_, AImagem_, AXAxis_, AYAxis_, Tempo_, Cor_})
    connect(box, &QLineEdit::editingFinished, this, [this] { CommitFields(); });
  connect(Efeitos_, &QComboBox::currentTextChanged, this, [this] {
    if (!Showing_) CommitFields();
  });
  LoopStart_ = Named(new QCheckBox(QStringLiteral("Loop start")), "LoopStart", "zLoopStart");
  connect(LoopStart_, &QCheckBox::clicked, this, [this](bool on) {
    if (TAIRFrame* f = CurrentFrame()) f->LoopStart = on;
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
  StopAIR_->setCheckable(true);
  StopAIR_->setChecked(true);
  auto* play = new QHBoxLayout;
  play->addWidget(PlayAIR_);
  play->addWidget(StopAIR_);
  play->addStretch();
  // The zoom is the sprite view's; the page offers it where the frames are looked at.
  play->addWidget(button("AirZoomSub", QStringLiteral("−"), "zZoomSub",
                         [this] { Main_->SpritePage()->Zoom(-1); }));
  play->addWidget(button("AirZoomAdd", QStringLiteral("+"), "zZoomAdd",
                         [this] { Main_->SpritePage()->Zoom(+1); }));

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

TAIR& TAnimationPage::Air() {
  return Main_->Ws().Animation.Air;
}

int TAnimationPage::ActionIndex() const {
  return SelAction_->value();
}

int TAnimationPage::FrameIndex() const {
  return SelFrame_->value();
}

TAIRAction* TAnimationPage::CurrentAction() {
  const int index = ActionIndex();
  if (index < 0 || index >= Air().Count()) return nullptr;
  return &Air().Actions[index];
}

TAIRFrame* TAnimationPage::CurrentFrame() {
  TAIRAction* action = CurrentAction();
  const int index = FrameIndex();
  if (!action || index < 0 || index >= static_cast<int>(action->Frames.size())) return nullptr;
  return &action->Frames[index];
}

void TAnimationPage::FillMenu(QMenu* menu) {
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
  add("OffsetButItem", "zOffsetView", "Offset Viewer...", [this] { ShowOffsetViewer(Main_); });
  menu->addSeparator();
  add("AddClsn1Item", "zAddClsn1", "Add Clsn1", [this] { AddBoxClick(true); });
  add("AddClsn2Item", "zAddClsn2", "Add Clsn2", [this] { AddBoxClick(false); });
  add("DelClsnItem", "zDelClsn", "Delete Selected Box", &TAnimationPage::DeleteBoxClick)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  add("TrocaClsnItem", "zTrocaClsn", "Swap Box Type", &TAnimationPage::SwapBoxClick);
  add("UsePrevClsnItem", "zUsePrevClsn", "Copy Boxes from Previous Frame",
      &TAnimationPage::PreviousBoxesClick);
}

bool TAnimationPage::CommitPendingEdits() { return CommitFields(); }

void TAnimationPage::Leaving() {
  StopPlayback();
  Main_->DesignView()->SetBoxEditor(nullptr);
  Boxes_->Clear();
}

void TAnimationPage::Activated() {
  Main_->DesignView()->SetBoxEditor(Boxes_.get());
  Thumbnails_->Refresh();
  SelectAction(ActionIndex());
}

// ---------------------------------------------------------------- showing

void TAnimationPage::SelectAction(int index) {
  StopPlayback();
  Showing_ = true;
  const int count = Air().Count();
  if (index >= 0 && index < count) {
    SelAction_->setRange(0, count - 1);
    SelAction_->setValue(index);
    const TAIRAction& action = Air().Actions[index];
    AnimName_->setText(QString::fromLatin1(action.Name));
    BAction_->setText(QString::number(action.Number));
    FieldsAction_ = index;
  } else {
    FieldsAction_ = -1;
    SelAction_->setRange(0, 0);
    SelFrame_->setRange(0, 0);
    AnimName_->clear();
    BAction_->clear();
  }
  AnimPosLabel_->setText(
      QStringLiteral("%1 / %2").arg(SelAction_->value() + 1).arg(SelAction_->maximum() + 1));
  Showing_ = false;
  ShowFrame(0);
}

void TAnimationPage::ShowFrameFields(const TAIRFrame& frame) {
  AGrupo_->setText(QString::number(frame.Group));
  AImagem_->setText(QString::number(frame.Image));
  AXAxis_->setText(QString::number(frame.X));
  AYAxis_->setText(QString::number(frame.Y));
  Tempo_->setText(QString::number(frame.Time));
  Cor_->setText(QString::fromLatin1(frame.Trans));
  Efeitos_->setEditText(QString::fromLatin1(frame.Flip));
  LoopStart_->setChecked(frame.LoopStart);
  ClsnDef_->setChecked(false);
}

void TAnimationPage::ShowFrame(int index) {
  TDesignArea* view = Main_->DesignView();
  TAIRAction* action = CurrentAction();
  const int count = action ? static_cast<int>(action->Frames.size()) : 0;
  Showing_ = true;
  if (index < 0 || index >= count) {
    SelFrame_->setRange(SelFrame_->minimum(), std::max(SelFrame_->minimum(), 0));
    FieldsFrame_ = -1;
    Showing_ = false;
    if (Main_->DesignMode() == TDesignMode::Animation) {
      view->ClearPicture();
      Boxes_->Clear();
      view->update();
    }
    RefreshLabels();
    return;
  }
  SelFrame_->setMaximum(count - 1);
  SelFrame_->setValue(index);
  const TAIRFrame& frame = action->Frames[index];
  ShowFrameFields(frame);
  FieldsAction_ = ActionIndex();
  FieldsFrame_ = index;
  Showing_ = false;
  RefreshLabels();
  if (Main_->DesignMode() != TDesignMode::Animation) return;

  // The sprite with its axis on the animation cross, mirrored as the flip text says; a
  // mirrored picture has its axis at width - x (height - y).
  const TSpriteDocument& sprites = Main_->Ws().Sprites;
  const TShownFrame shown = ShownFrame(frame, sprites.Sff, sprites.CurrentPalette);
  const QImage& picture = shown.Picture;
  QPoint axis = shown.Axis;
  if (shown.Flip.Horizontal) axis.setX(picture.width() - axis.x());
  if (shown.Flip.Vertical) axis.setY(picture.height() - axis.y());
  const QByteArray& palette = sprites.CurrentPalette;
  view->SetTransparent(true, qRgb(static_cast<quint8>(palette[0]), static_cast<quint8>(palette[1]),
                                  static_cast<quint8>(palette[2])));
  view->SetPicture(picture, axis.x() - frame.X, axis.y() - frame.Y);
  view->SetAnimationCross(Main_->ShowAnimationCross(), QPoint(frame.X, frame.Y));
  ShowBoxes();
}

void TAnimationPage::Reshow() {
  if (CurrentFrame()) ShowFrame(FrameIndex());
}

void TAnimationPage::RefreshLabels() {
  TAIRAction* action = CurrentAction();
  FramePosLabel_->setText(action && CurrentFrame() ? FramePositionText(*action, FrameIndex())
                                                   : QStringLiteral("%1 / %2 - 0 ticks")
                                                         .arg(SelFrame_->value() + 1)
                                                         .arg(SelFrame_->maximum() + 1));
}

bool TAnimationPage::CommitFields() {
  if (Showing_) return true;
  QWidget* focus = QApplication::focusWidget();
  for (QLineEdit* box : {BAction_, AGrupo_, AImagem_, AXAxis_, AYAxis_, Tempo_})
    if (box == focus && box->text().isEmpty()) box->setText(QStringLiteral("0"));
  // The boxes describe the action and frame they were filled from; while a scroll bar
  // moves, the current ones are already the next.
  TAIRAction* action =
      FieldsAction_ >= 0 && FieldsAction_ < Air().Count() ? &Air().Actions[FieldsAction_] : nullptr;
  if (!action) return true;
  auto fail = [this](QLineEdit* box) {
    QMessageBox::critical(this, kTitle,
                          QStringLiteral("'%1' is not a valid integer value.").arg(box->text()));
    return false;
  };
  action->Name = AnimName_->text().toLatin1();
  const auto number = ReadNumber(BAction_);
  if (!number) return fail(BAction_);
  action->Number = static_cast<qint32>(*number);
  TAIRFrame* frame = FieldsFrame_ >= 0 && FieldsFrame_ < static_cast<int>(action->Frames.size())
                         ? &action->Frames[FieldsFrame_]
                         : nullptr;
  if (!frame) return true;
  const std::pair<QLineEdit*, std::function<void(qint64)>> fields[] = {
      {AGrupo_, [frame](qint64 v) { frame->Group = static_cast<qint32>(v); }},
      {AImagem_, [frame](qint64 v) { frame->Image = static_cast<qint32>(v); }},
      {AXAxis_, [frame](qint64 v) { frame->X = static_cast<qint16>(v); }},
      {AYAxis_, [frame](qint64 v) { frame->Y = static_cast<qint16>(v); }},
      {Tempo_, [frame](qint64 v) { frame->Time = static_cast<qint32>(v); }},
  };
  for (const auto& [box, store] : fields) {
    const auto value = ReadNumber(box);
    if (!value) return fail(box);
    store(*value);
  }
  frame->Trans = Cor_->text().toLatin1().left(kAIRFrameTextLength);
  frame->Flip = Efeitos_->currentText().toLatin1().left(kAIRFrameTextLength);
  ShowFrame(FrameIndex());
  return true;
}

// ---------------------------------------------------------------- document flows

void TAnimationPage::NewClick() {
  StopPlayback();
  Air().NewDocument();
  Main_->Ws().Animation.SetFileName(QString());
  SelectAction(0);
}

void TAnimationPage::OpenClick() {
  const QString path = QFileDialog::getOpenFileName(
      this, QString(), QFileInfo(Main_->Ws().Animation.FileName()).absolutePath(),
      Main_->Msg()[QStringLiteral("zAIRExt")] + QStringLiteral(" (*.air *.AIR)"));
  if (path.isEmpty()) return;
  if (!OpenFile(path)) return;
  Main_->Ws().Animation.SetFileName(path);
  Main_->AddToHistory(path);
  Main_->ShowPage(TPageButton::Air);
}

bool TAnimationPage::OpenFile(const QString& path) {
  StopPlayback();
  if (Main_->Ws().BackupOnOpen) BackupFile(path);
  bool ok = true;
  try {
    Air().LoadFromFile(path);
  } catch (const std::exception& e) {
    QMessageBox::critical(this, kTitle, QString::fromUtf8(e.what()));
    ok = false;
  }
  // The animation no longer holds the file it was bound to: a save must ask for a name.
  if (!ok) Main_->Ws().Animation.SetFileName(QString());
  SelectAction(0);
  return ok;
}

void TAnimationPage::SaveClick() {
  const QString& name = Main_->Ws().Animation.FileName();
  if (name.isEmpty() || !QFileInfo(name).isFile()) {
    SaveAsClick();
    return;
  }
  if (!CommitFields()) return;
  try {
    Air().SaveToFile(name);
  } catch (const std::exception& e) {
    QMessageBox::critical(this, kTitle, QString::fromUtf8(e.what()));
  }
  SelectAction(ActionIndex());
}

bool TAnimationPage::SaveAsClick() {
  Workspace& ws = Main_->Ws();
  const TMessages& msg = Main_->Msg();
  const QString path = AskSaveFileName(Main_, this, ws.Animation.FileName(),
                                       msg[QStringLiteral("zAIRExt")] + QStringLiteral(" (*.air)"));
  if (path.isEmpty()) return false;
  if (!CommitFields()) return false;
  try {
    Air().SaveToFile(path);
  } catch (const std::exception& e) {
    QMessageBox::critical(this, kTitle, QString::fromUtf8(e.what()));
    return false;
  }
  ws.Animation.SetFileName(path);
  Main_->AddToHistory(path);
  return true;
}

void TAnimationPage::FindClick() {
  const auto query = AskFindAction(this, Main_->Ws().LanguageFile);
  int index = ActionIndex();
  if (query && !query->isEmpty()) index = Air().FindAction(query->toLatin1());
  SelectAction(index);
}

// ---------------------------------------------------------------- playback

bool TAnimationPage::Playing() const {
  return Player_->Playing();
}

void TAnimationPage::PlayClick() {
  TAIRAction* action = CurrentAction();
  if (!action || !CommitFields()) {
    PlayAIR_->setChecked(false);
    return;
  }
  PlayAIR_->setChecked(true);
  StopAIR_->setChecked(false);
  ShowPlayStep(Player_->Play(*action));
}

void TAnimationPage::TimerTick() {
  TAIRAction* action = CurrentAction();
  if (!action || !Player_->Playing()) return;
  ShowPlayStep(Player_->Tick(*action));
}

void TAnimationPage::ShowPlayStep(const TPlayerStep& step) {
  if (!Player_->Playing()) {
    StopClick();
    return;
  }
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
  if (Player_->Playing() || Timer1_->isActive()) StopClick();
}

void TAnimationPage::StopClick() {
  Timer1_->stop();
  Player_->Stop();
  PlayAIR_->setChecked(false);
  StopAIR_->setChecked(true);
  Showing_ = true;
  SelFrame_->setMinimum(0);
  Showing_ = false;
  ShowFrame(0);
}

// ---------------------------------------------------------------- actions and frames

void TAnimationPage::AddActionClick() {
  StopPlayback();
  if (!CommitFields()) return;
  SelectAction(AddAction(Air(), Air().Count() > 0 ? ActionIndex() : -1));
}

void TAnimationPage::DeleteActionClick() {
  StopPlayback();
  if (Air().Count() < 2) return;
  SelectAction(DeleteAction(Air(), ActionIndex()));
}

void TAnimationPage::AddFrameClick() {
  StopPlayback();
  TAIRAction* action = CurrentAction();
  if (!action || !CommitFields()) return;
  ShowFrame(AddFrame(*action, CurrentFrame() ? FrameIndex() : -1));
}

void TAnimationPage::DeleteFrameClick() {
  StopPlayback();
  TAIRAction* action = CurrentAction();
  if (!action || action->Frames.size() < 2) return;
  ShowFrame(DeleteFrame(*action, FrameIndex()));
}

void TAnimationPage::InterleaveClick() {
  StopPlayback();
  TAIRAction* action = CurrentAction();
  if (!action || !CommitFields()) return;
  const auto values = AskInterleave(this, Main_->Ws().LanguageFile);
  if (!values) return;
  InterleaveSprite(*action, values->Group, values->Image, values->X, values->Y, values->Time);
  ShowFrame(0);
}

void TAnimationPage::SortClick() {
  StopPlayback();
  if (!CommitFields()) return;
  SortActions(Air());
  SelectAction(0);
}

void TAnimationPage::EditTextClick() {
  StopPlayback();
  if (!CurrentAction() || !CommitFields()) return;
  const int index = ActionIndex();
  const auto lines = EditActionText(this, Main_->Ws().LanguageFile, Air().ActionToLines(index));
  if (!lines) return;
  SelectAction(ReplaceActionWithText(Air(), index, *lines));
}

void TAnimationPage::ApplyTimeToAllClick() {
  TAIRAction* action = CurrentAction();
  if (!action || action->Frames.size() < 2) return;
  ApplyTimeToAll(*action, Tempo_->text());
  ShowFrame(0);
}

void TAnimationPage::ApplyFlipToAllClick() {
  TAIRAction* action = CurrentAction();
  if (!action || action->Frames.size() < 2) return;
  ApplyFlipToAll(*action, Efeitos_->currentText().toLatin1());
  ShowFrame(0);
}

void TAnimationPage::ApplyTransToAllClick() {
  TAIRAction* action = CurrentAction();
  if (!action || action->Frames.size() < 2) return;
  ApplyTransToAll(*action, Cor_->text().toLatin1());
  ShowFrame(0);
}

void TAnimationPage::TransparencyClick() {
  TAIRAction* action = CurrentAction();
  if (!action) return;
  const auto choice =
      AskTransparency(this, Main_->Ws().LanguageFile, Main_->DesignView()->Picture());
  if (!choice) return;
  if (!choice->allFrames) {
    // Takes effect with the next commit of the typed fields, like anything typed there.
    Cor_->setText(choice->text);
    return;
  }
  if (action->Frames.size() < 2) return;
  ApplyTransToAll(*action, choice->text.toLatin1());
  ShowFrame(0);
}

void TAnimationPage::AddSpriteFrames(const QList<QPair<int, int>>& sprites) {
  StopPlayback();
  TAIRAction* action = CurrentAction();
  if (!action || sprites.isEmpty() || !CommitFields()) return;
  int current = CurrentFrame() ? FrameIndex() : -1;
  AddFramesFromSprites(*action, current, sprites);
  ShowFrame(current);
}

void TAnimationPage::NewActionFromSprites(const QList<QPair<int, int>>& sprites, int group) {
  StopPlayback();
  if (sprites.isEmpty() || !CommitFields()) return;
  const auto answer = AskNewAction(this, Main_->Ws().LanguageFile, std::max(group, 0));
  if (!answer) return;
  SelectAction(::NewActionFromSprites(Air(), Air().Count() > 0 ? ActionIndex() : -1, answer->Name,
                                      answer->Number, answer->DefaultTime, sprites));
}

void TAnimationPage::AutoBoxesClick() {
  StopPlayback();
  if (!CurrentFrame() || !CommitFields()) return;
  const TSpriteDocument& sprites = Main_->Ws().Sprites;
  TDesignArea* view = Main_->DesignView();
  const int action = ActionIndex();
  const int frame = FrameIndex();
  // While the dialog is open the view shows the cells the analysis found.
  const bool changed = RunAutomaticBoxes(
      this, Main_->Ws().LanguageFile, Air(), action, frame, sprites.Sff, sprites.CurrentPalette,
      Main_->ShowClsn1(), Main_->ShowClsn2(), [view](const QImage& cells) {
        const QRect r = view->ImageRect();
        if (r.isNull() || cells.size() != view->Picture().size()) return;
        const int z = view->Zoom();
        view->SetPicture(cells, (view->Origin().x() - r.left()) / z,
                         (view->Origin().y() - r.top()) / z);
      });
  ShowFrame(changed ? FrameIndex() : frame);
}

void TAnimationPage::GifClick() {
  StopPlayback();
  TAIRAction* action = CurrentAction();
  if (!action || !CommitFields()) return;
  const TSpriteDocument& sprites = Main_->Ws().Sprites;
  const QString air = Main_->Ws().Animation.FileName();
  const QString suggested = air.isEmpty() ? QString()
                                          : QFileInfo(air).absolutePath() +
                                                QStringLiteral("/action%1.gif").arg(action->Number);
  ShowGifPreview(this, Main_->Ws().LanguageFile, *action, sprites.Sff, sprites.CurrentPalette,
                 suggested);
}

// ---------------------------------------------------------------- boxes

void TAnimationPage::ShowBoxes() {
  TAIRAction* action = CurrentAction();
  TDesignArea* view = Main_->DesignView();
  if (!action || !CurrentFrame() || Main_->DesignMode() != TDesignMode::Animation) {
    Boxes_->Clear();
  } else {
    Boxes_->Show(*action, FrameIndex(), view->Origin(), view->Zoom(), Main_->ShowClsn1(),
                 Main_->ShowClsn2());
  }
  view->update();
}

void TAnimationPage::CommitBoxes() {
  TAIRAction* action = CurrentAction();
  if (!action || !CurrentFrame()) return;
  Boxes_->Commit(*action, FrameIndex());
  Main_->DesignView()->update();
}

void TAnimationPage::AddBoxClick(bool attack) {
  if (!CurrentFrame()) return;
  Boxes_->AddBox(attack);
  CommitBoxes();
}

void TAnimationPage::DeleteBoxClick() {
  if (Boxes_->Selected() < 0) return;
  Boxes_->DeleteSelected();
  CommitBoxes();
}

void TAnimationPage::SwapBoxClick() {
  if (Boxes_->Selected() < 0) return;
  Boxes_->SwapKind();
  CommitBoxes();
}

void TAnimationPage::DefaultBoxClick(bool on) {
  if (Boxes_->Selected() < 0) return;
  Boxes_->SetDefault(on, FrameIndex());
  CommitBoxes();
}

void TAnimationPage::PreviousBoxesClick() {
  TAIRAction* action = CurrentAction();
  if (!action || !CurrentFrame()) return;
  if (UsePreviousFrameBoxes(*action, FrameIndex())) ShowBoxes();
}

void TAnimationPage::BoxArrow(int dx, int dy) {
  if (Boxes_->Selected() < 0) return;
  Boxes_->Arrow(dx, dy, ReSize_->isChecked());
  CommitBoxes();
}

void TAnimationPage::BoxSelected() {
  ClsnDef_->setChecked(Boxes_->SelectedIsDefault());
}

// ---------------------------------------------------------------- drags in the view

void TAnimationPage::AnimationCrossMoved(const QPoint& offset) {
  if (!CurrentFrame()) return;
  AXAxis_->setText(QString::number(offset.x()));
  AYAxis_->setText(QString::number(offset.y()));
}

void TAnimationPage::AnimationCrossDragged(bool released) {
  if (released) CommitFields();
}

void TAnimationPage::AxisCrossDragged(bool released) {
  // The axis cross moved over the shown sprite: the sprite's own axis follows, as a drag
  // on the sprite page would set it.
  TAIRFrame* frame = CurrentFrame();
  TSpriteDocument& sprites = Main_->Ws().Sprites;
  if (!frame) return;
  const int at = sprites.Sff.Find(frame->Group, frame->Image);
  const TDesignArea* view = Main_->DesignView();
  const QRect image = view->ImageRect();
  if (at < 0 || image.isNull()) return;
  const int z = view->Zoom();
  const QPoint mark = view->Origin() + QPoint(frame->X, frame->Y) * z;
  int x = (mark.x() - image.left()) / z, y = (mark.y() - image.top()) / z;
  const TFrameFlip flip = ParseFlip(frame->Flip);
  if (flip.Horizontal) x = view->Picture().width() - x;
  if (flip.Vertical) y = view->Picture().height() - y;
  TSFFSprite& sprite = sprites.Sff.Sprites[at];
  sprite.SetXAxis(x);
  sprite.SetYAxis(y);
  if (released) ShowFrame(FrameIndex());
}
