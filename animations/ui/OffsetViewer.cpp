/*
 * Lays a character frame and an effect frame over each other so that the offset between them can
 * be found by dragging or typing. The dialog turns its action, frame and flip choices into two
 * pictures and hands them to the drawing area, which derives every position from the offset and a
 * view shift. The offset travels both ways: spin box changes reach the area through SetOffset, and
 * drags come back through OffsetDragged with the spin boxes' signals blocked. Restore must run
 * before the window is shown, because the constructor leaves the lists empty; done saves the state
 * for the next opening.
 */
#include "animations/ui/OffsetViewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "animations/Air.h"
#include "app/Lang.h"
#include "app/Workspace.h"
#include "app/ui/DesignArea.h"
#include "app/ui/LangBinding.h"
#include "app/ui/Shell.h"

namespace {

constexpr QSize kAreaSize(400, 320);
// The animation cross's mark sits at this pixel of its picture.
constexpr QPoint kCrossMark(7, 7);
constexpr int kOffsetLimit = 9999;

}  // namespace

// ---------------------------------------------------------------- drawing area

TOffsetArea::TOffsetArea(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("OffsetArea"));
  setMinimumSize(kAreaSize);
  setCursor(Qt::OpenHandCursor);
}

void TOffsetArea::SetBackground(const QColor& color) {
  Background_ = color;
  update();
}

QImage TOffsetArea::Prepared(const QImage& picture) {
  // Pictures that are not indexed have no colour table to alter and are painted as they come.
  if (picture.format() != QImage::Format_Indexed8) return picture;
  // Colour 0 is the transparent colour of every sprite.
  QImage copy = picture;
  // colorTable returns a copy, so the change counts only once setColorTable puts it back. An empty
  // table has no entry 0 to write to.
  QVector<QRgb> table = copy.colorTable();
  if (!table.isEmpty()) table[0] = qRgba(0, 0, 0, 0);
  copy.setColorTable(table);
  return copy.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TOffsetArea::SetCharacter(const TFramePicture& frame) {
  // Both forms are kept: the given frame supplies size and axis point for the rectangles, the
  // prepared image is what gets painted. They are the same size, so a rectangle taken from one
  // fits the other.
  Character_ = frame;
  CharacterShown_ = Prepared(frame.image);
  update();
}

void TOffsetArea::SetEffect(const TFramePicture& frame) {
  Effect_ = frame;
  EffectShown_ = Prepared(frame.image);
  update();
}

void TOffsetArea::SetOffset(const QPoint& offset) {
  // An unchanged offset costs no repaint.
  if (offset == Offset_) return;
  Offset_ = offset;
  update();
}

QPoint TOffsetArea::Origin() const {
  // Worked out from the current size on each call, so the cross keeps its distance from the middle
  // when the window is resized. A 400 x 320 view with a shift of (10, -5) has its origin at (210,
  // 155).
  return QPoint(width() / 2, height() / 2) + Shift_;
}

QRect TOffsetArea::CharacterRect() const {
  // Without a picture the rectangle is empty and contains no point, so a mouse press cannot pick
  // it.
  if (Character_.image.isNull()) return {};
  return QRect(Origin() - Character_.point, Character_.image.size());
}

QRect TOffsetArea::EffectRect() const {
  if (Effect_.image.isNull()) return {};
  // Moves the effect's own axis point onto origin plus offset. With origin (200, 160), offset (30,
  // -20) and axis point (10, 15), the top left corner lands at (220, 125).
  return QRect(Origin() + Offset_ - Effect_.point, Effect_.image.size());
}

void TOffsetArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Background_);
  if (!CharacterShown_.isNull()) p.drawImage(CharacterRect().topLeft(), CharacterShown_);
  if (!EffectShown_.isNull()) p.drawImage(EffectRect().topLeft(), EffectShown_);
  // The cross goes on top: it marks the point every offset is measured from.
  p.drawPixmap(Origin() - kCrossMark, AnimationCrossPixmap());
}

void TOffsetArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  // The cross can be grabbed too, so the view can still be moved when the character has no
  // picture.
  const QRect cross(Origin() - kCrossMark, AnimationCrossPixmap().size());
  // The effect is drawn over the character, so it is the one picked where both lie.
  if (EffectRect().contains(at))
    Drag_ = TDrag::Effect;
  else if (CharacterRect().contains(at) || cross.contains(at))
    Drag_ = TDrag::Character;
  else
    return;
  DragLast_ = at;
  setCursor(Qt::ClosedHandCursor);
}

void TOffsetArea::mouseMoveEvent(QMouseEvent* event) {
  // A press that hit nothing leaves Drag_ at None, so moving on from there does nothing. The
  // button test also ignores moves made after the left button went up.
  if (Drag_ == TDrag::None || !(event->buttons() & Qt::LeftButton)) return;
  const QPoint at = event->position().toPoint();
  // Steps are measured from the last mouse point, not from the picture's corner, so the picture
  // does not jump to the pointer when it is grabbed.
  const QPoint delta = at - DragLast_;
  DragLast_ = at;
  if (delta.isNull()) return;
  // Dragging the effect changes the offset and reports it. Dragging the character changes only the
  // view shift, which carries cross, character and effect along together and leaves the offset
  // alone.
  if (Drag_ == TDrag::Effect) {
    Offset_ += delta;
    emit OffsetDragged(Offset_);
  } else {
    Shift_ += delta;
  }
  update();
}

void TOffsetArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Drag_ = TDrag::None;
  setCursor(Qt::OpenHandCursor);
}

// ---------------------------------------------------------------- the window

TOffsetViewerMemory& OffsetViewerMemory() {
  // Created on the first call and kept until the program ends, so what one opening leaves is there
  // for the next.
  static TOffsetViewerMemory memory;
  return memory;
}

namespace {

QComboBox* ComboBox(const char* name) {
  auto* box = new QComboBox;
  box->setObjectName(QString::fromLatin1(name));
  box->setMinimumContentsLength(6);
  return box;
}

QSpinBox* OffsetBox(const char* name) {
  auto* box = new QSpinBox;
  box->setObjectName(QString::fromLatin1(name));
  // A fresh QSpinBox accepts 0 to 99 only; without this range negative offsets would be clamped to
  // 0.
  box->setRange(-kOffsetLimit, kOffsetLimit);
  return box;
}

// Action and frame rows of one group box.
QGroupBox* FrameBox(const char* name, const char* key, QComboBox* action, QComboBox* frame) {
  auto* box = Named(new QGroupBox(QString::fromLatin1(name)), name, key);
  auto* form = new QFormLayout(box);
  form->addRow(Named(new QLabel(QStringLiteral("Action")), "", "zBgnAct"), action);
  form->addRow(Named(new QLabel(QStringLiteral("Frame")), "", "zFrames"), frame);
  return box;
}

}  // namespace

TOffsetViewer::TOffsetViewer(TShell* shell) : QDialog(shell->Window()), Shell_(shell) {
  setObjectName(QStringLiteral("OffsetView"));
  BindText(this, "zOffsetView");
  setModal(false);
  setWindowFlag(Qt::WindowStaysOnTopHint);

  Area_ = new TOffsetArea;
  CharAction_ = ComboBox("CharAction");
  CharFrame_ = ComboBox("CharFrame");
  MagicAction_ = ComboBox("MagicAction");
  MagicFrame_ = ComboBox("MagicFrame");
  Invert_ = Named(new QCheckBox(QStringLiteral("Flip horizontally")), "Invert", "zHorizInv");
  InvertV_ = Named(new QCheckBox(QStringLiteral("Flip vertically")), "InvertV", "zVertInv");
  PX_ = OffsetBox("pX");
  PY_ = OffsetBox("pY");

  // A new action first refills its frame list and then redraws; frames and flips go straight to
  // Redraw.
  connect(CharAction_, &QComboBox::currentIndexChanged, this, &TOffsetViewer::CharActionChange);
  connect(MagicAction_, &QComboBox::currentIndexChanged, this, &TOffsetViewer::MagicActionChange);
  for (QComboBox* frame : {CharFrame_, MagicFrame_})
    connect(frame, &QComboBox::currentIndexChanged, this, &TOffsetViewer::Redraw);
  for (QCheckBox* flip : {Invert_, InvertV_})
    connect(flip, &QCheckBox::toggled, this, &TOffsetViewer::Redraw);
  // Either box sends both values, so the area gets a complete point whichever one changed.
  for (QSpinBox* box : {PX_, PY_})
    connect(box, &QSpinBox::valueChanged, this,
            [this] { Area_->SetOffset(QPoint(PX_->value(), PY_->value())); });
  connect(Area_, &TOffsetArea::OffsetDragged, this, [this](const QPoint& offset) {
    // The area is there already; half an update must not pull it back.
    const QSignalBlocker blockX(PX_), blockY(PY_);
    PX_->setValue(offset.x());
    PY_->setValue(offset.y());
  });

  auto* character = FrameBox("CharBox", "zChar", CharAction_, CharFrame_);
  auto* effect = FrameBox("MagicBox", "zImage", MagicAction_, MagicFrame_);
  // The cast holds because FrameBox gives its group box a QFormLayout; the two must be changed
  // together.
  auto* effectLayout = static_cast<QFormLayout*>(effect->layout());
  effectLayout->addRow(Invert_);
  effectLayout->addRow(InvertV_);
  auto* offset = new QFormLayout;
  offset->addRow(new QLabel(QStringLiteral("X")), PX_);
  offset->addRow(new QLabel(QStringLiteral("Y")), PY_);

  auto* buttons = new QDialogButtonBox;
  connect(AddButton(buttons, "CloseBut", "zClose", QDialogButtonBox::RejectRole),
          &QPushButton::clicked, this, &QDialog::reject);

  auto* side = new QVBoxLayout;
  side->addWidget(character);
  side->addWidget(effect);
  side->addLayout(offset);
  side->addStretch(1);
  side->addWidget(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Area_, 1);
  layout->addLayout(side);
  ApplyLanguageTo(this, TzLang(shell->Ws().LanguageFile));
}

void TOffsetViewer::Restore() {
  const TOffsetViewerMemory& memory = OffsetViewerMemory();
  const QStringList actions = ActionNumbers(Shell_->Ws().Animation.Air);
  // While this is set, the action, frame and flip slots return at once, so half-filled lists are
  // not drawn. The single Redraw at the end does the work.
  Filling_ = true;
  for (auto [box, remembered] :
       {std::pair{CharAction_, memory.charAction}, std::pair{MagicAction_, memory.magicAction}}) {
    box->clear();
    box->addItems(actions);
    // indexOf gives -1 for an action that is no longer listed, and qMax turns that into the first
    // entry. On an empty list the box stays without a choice.
    box->setCurrentIndex(qMax(0, actions.indexOf(remembered)));
  }
  FillFrames(CharAction_, CharFrame_);
  FillFrames(MagicAction_, MagicFrame_);
  Invert_->setChecked(memory.invert);
  InvertV_->setChecked(memory.invertV);
  PX_->setValue(memory.offset.x());
  PY_->setValue(memory.offset.y());
  Filling_ = false;
  // The spin boxes signal only when their value changes, and one after the other, so the area is
  // given the whole point directly.
  Area_->SetOffset(memory.offset);
  Area_->SetBackground(Shell_->DesignView()->Background());
  Redraw();
}

void TOffsetViewer::FillFrames(const QComboBox* action, QComboBox* frames) {
  // The earlier value is put back at the end rather than false: called from Restore, the flag must
  // stay set until Restore itself clears it.
  const bool filling = Filling_;
  Filling_ = true;
  frames->clear();
  // With no action chosen the frame list stays empty and its index is -1, which Frame takes as
  // nothing to show.
  if (action->currentIndex() >= 0)
    frames->addItems(FrameIndices(Shell_->Ws().Animation.Air, action->currentText().toInt()));
  frames->setCurrentIndex(frames->count() > 0 ? 0 : -1);
  Filling_ = filling;
}

void TOffsetViewer::CharActionChange() {
  if (Filling_) return;
  // The frame list changes silently here, so the new action leads to one redraw, at its first
  // frame.
  FillFrames(CharAction_, CharFrame_);
  Redraw();
}

void TOffsetViewer::MagicActionChange() {
  if (Filling_) return;
  FillFrames(MagicAction_, MagicFrame_);
  Redraw();
}

TFramePicture TOffsetViewer::Frame(const QComboBox* action, const QComboBox* frame, bool flipH,
                                   bool flipV) const {
  // The empty result has a null image, which the area neither paints nor lets the mouse pick.
  if (action->currentIndex() < 0 || frame->currentIndex() < 0) return {};
  const Workspace& ws = Shell_->Ws();
  // The action goes by its number, read from the text, but the frame goes by its position in the
  // list.
  return FramePicture(ws.Animation.Air, ws.Sprites.Sff, ws.Sprites.CurrentPalette,
                      action->currentText().toInt(), frame->currentIndex(), flipH, flipV);
}

void TOffsetViewer::Redraw() {
  if (Filling_) return;
  Area_->SetCharacter(Frame(CharAction_, CharFrame_, false, false));
  // The flips apply to the effect alone; the character is asked for unflipped.
  Area_->SetEffect(Frame(MagicAction_, MagicFrame_, Invert_->isChecked(), InvertV_->isChecked()));
}

void TOffsetViewer::done(int result) {
  // QDialog sends accept, reject and the window's close button through done, so the state is saved
  // however the dialog ends.
  TOffsetViewerMemory& memory = OffsetViewerMemory();
  memory.offset = QPoint(PX_->value(), PY_->value());
  memory.charAction = CharAction_->currentText();
  memory.magicAction = MagicAction_->currentText();
  memory.invert = Invert_->isChecked();
  memory.invertV = InvertV_->isChecked();
  QDialog::done(result);
}

void ShowOffsetViewer(TShell* shell) {
  // Found by the object name the constructor sets, among the window's direct children. Closing
  // only hides the dialog, so later calls reuse it; changing the name or the parent would create a
  // second viewer.
  auto* viewer = shell->Window()->findChild<TOffsetViewer*>(QStringLiteral("OffsetView"),
                                                            Qt::FindDirectChildrenOnly);
  if (!viewer) viewer = new TOffsetViewer(shell);
  // A viewer already on screen keeps its current choices; only a hidden or new one is filled from
  // the memory.
  if (!viewer->isVisible()) viewer->Restore();
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
}
