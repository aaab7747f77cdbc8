/*
 * Shows the session's character picture in a tool window where pressing or dragging picks colours.
 * A pick goes to the shared session, which holds the selection; the window keeps only the mask
 * colour, the Mask box and the zoom. After a pick that took effect the picture is redrawn if
 * masked, and SelectionChanged tells the opener to refresh its own view.
 */
#include "plugins/huewright/ui/ColorSelectionView.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "plugins/huewright/HueSession.h"
#include "plugins/huewright/ui/HueIcons.h"
#include "plugins/huewright/ui/ZoomedPicture.h"

namespace {

// drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height, so
// the 20 x 14 swatch is outlined with 19 x 13 to keep the right and bottom edges inside.
QIcon SwatchIcon(QRgb color) {
  QPixmap square(20, 14);
  square.fill(QColor::fromRgb(color));
  QPainter painter(&square);
  painter.setPen(Qt::black);
  painter.drawRect(square.rect().adjusted(0, 0, -1, -1));
  return QIcon(square);
}

}  // namespace

TViewForm::TViewForm(THueSession& session, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      Session_(session),
      MaskColor_(qRgb(255, 0, 255)) {
  setObjectName(QStringLiteral("ViewForm"));
  setWindowTitle(caption);

  ZoomIn_ = new QToolButton(this);
  ZoomIn_->setObjectName(QStringLiteral("ZoomAdd"));
  ZoomIn_->setIcon(HueIcon(THueIcon::ZoomIn));
  ZoomOut_ = new QToolButton(this);
  ZoomOut_->setObjectName(QStringLiteral("ZoomSub"));
  ZoomOut_->setIcon(HueIcon(THueIcon::ZoomOut));
  Mask_ = new QCheckBox(QStringLiteral("Mask"), this);
  Mask_->setObjectName(QStringLiteral("Mask"));
  Cor_ = new QToolButton(this);
  Cor_->setObjectName(QStringLiteral("Cor"));
  Cor_->setIcon(SwatchIcon(MaskColor_));
  Cor_->setIconSize(QSize(20, 14));

  auto* top = new QWidget(this);
  top->setObjectName(QStringLiteral("TopPanel"));
  top->setMinimumWidth(kMinTopWidth);
  auto* tools = new QHBoxLayout(top);
  tools->setContentsMargins(0, 0, 0, 0);
  tools->addWidget(ZoomIn_);
  tools->addWidget(ZoomOut_);
  tools->addWidget(Mask_);
  tools->addWidget(Cor_);
  tools->addStretch(1);

  Picture_ = new TZoomedPicture;
  Picture_->setObjectName(QStringLiteral("ViewImage"));
  Picture_->setCursor(Qt::CrossCursor);
  Scroll_ = new QScrollArea(this);
  Scroll_->setWidget(Picture_);
  Scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(top);
  layout->addWidget(Scroll_, 1);

  connect(ZoomIn_, &QToolButton::clicked, this, [this] { SetZoom(Zoom() + 1); });
  connect(ZoomOut_, &QToolButton::clicked, this, [this] { SetZoom(Zoom() - 1); });
  connect(Mask_, &QCheckBox::toggled, this, [this] { ShowCharacter(); });
  connect(Cor_, &QToolButton::clicked, this, &TViewForm::ChooseMaskColor);
  connect(Picture_, &TZoomedPicture::Pressed, this, &TViewForm::PickAt);
  connect(Picture_, &TZoomedPicture::Dragged, this, &TViewForm::PickAt);

  // The picture has to be set before SetZoom, which sizes the window from the picture's size hint.
  ShowCharacter();
  SetZoom(1);
}

void TViewForm::SetMaskColor(QRgb color) {
  MaskColor_ = color;
  Cor_->setIcon(SwatchIcon(color));
  // Without Mask the picture does not use this colour, so only the swatch changes.
  if (Masked()) ShowCharacter();
}

bool TViewForm::Masked() const {
  return Mask_->isChecked();
}

void TViewForm::SetMasked(bool on) {
  // The box's toggled signal does the redraw; setting the state it already has emits nothing.
  Mask_->setChecked(on);
}

int TViewForm::Zoom() const {
  return Picture_->Zoom();
}

void TViewForm::SetZoom(int zoom) {
  // Values outside 1 to kMaxZoom are clamped, so the buttons can simply ask for one step more or
  // less.
  Picture_->SetZoom(qBound(1, zoom, kMaxZoom));
  ZoomIn_->setEnabled(Zoom() < kMaxZoom);
  ZoomOut_->setEnabled(Zoom() > 1);
  // Big enough for the picture where the screen allows; the scroll bars do the rest.
  const QSize wanted = Picture_->sizeHint() + QSize(24, 60);
  // The floor is 193 x 120: a 100-pixel-wide hint wants 124 and still gets 193, which leaves room
  // for the tool row.
  resize(qMax(wanted.width(), kMinTopWidth + 24), qMax(wanted.height(), 120));
}

void TViewForm::ShowCharacter() {
  // The palette itself is never painted over: the mask lives in the view's copy only.
  Picture_->SetPicture(Masked() ? Session_.MaskedChar(MaskColor_) : Session_.CharShown());
}

void TViewForm::PickAt(QPoint at, Qt::MouseButton button) {
  // The zoom goes along because the point comes from the enlarged picture. When the session
  // answers false, nothing is redrawn or signalled.
  if (!Session_.PickOnChar(at, Zoom(), button == Qt::LeftButton)) return;
  if (Masked()) ShowCharacter();
  emit SelectionChanged();
}

void TViewForm::ChooseMaskColor() {
  QColorDialog dialog(QColor::fromRgb(MaskColor_), this);
  dialog.setObjectName(QStringLiteral("MaskColorDialog"));
  // Cancelling leaves both the mask colour and the swatch as they were.
  if (dialog.exec() != QDialog::Accepted) return;
  SetMaskColor(dialog.selectedColor().rgb());
}
