/*
 * Shows the 256 slots of a THuePalette as a square of cells and turns mouse releases into
 * selection changes and signals. The colours and the selection stay in the palette the grid refers
 * to, so painting, hints and clicks all read that one object. SlotAt and CellRect convert between
 * points and slots for every path. Nothing here listens for changes to the palette, so code that
 * alters it elsewhere has to call update() on the grid.
 */
#include "plugins/huewright/ui/PaletteGrid.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "plugins/huewright/HuePalette.h"

TPaleta::TPaleta(THuePalette& palette, QWidget* parent) : QWidget(parent), Palette_(palette) {
  setFixedSize(kColumns * kCell, kColumns * kCell);
  // Qt then skips erasing the background, which works because paintEvent fills all 224 x 224
  // pixels itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QByteArray TPaleta::Act() const {
  return Palette_.ActBytes();
}

QList<QRgb> TPaleta::Paleta() const {
  return Palette_.ColorTable();
}

void TPaleta::SetPaleta(const QList<QRgb>& table) {
  Palette_.SetColorTable(table);
  update();
}

int TPaleta::SlotAt(QPoint at) {
  // Without this test x = 224 on the top row would give column 16, which is slot 16 at the start
  // of the next row.
  if (at.x() < 0 || at.y() < 0 || at.x() >= kColumns * kCell || at.y() >= kColumns * kCell)
    return -1;
  // The point (30, 15) is in row 1, column 2, so it gives slot 18.
  return at.y() / kCell * kColumns + at.x() / kCell;
}

QRect TPaleta::CellRect(int slot) {
  return {slot % kColumns * kCell, slot / kColumns * kCell, kCell, kCell};
}

bool TPaleta::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int slot = SlotAt(help->pos());
    if (slot < 0) {
      QToolTip::hideText();
      event->ignore();
      return true;
    }
    const QRgb colour = Palette_.Colors[static_cast<std::size_t>(slot)];
    // Passing the cell's rectangle makes Qt hide the hint once the pointer leaves that cell.
    QToolTip::showText(
        help->globalPos(),
        QStringLiteral("%1, %2, %3").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour)), this,
        CellRect(slot));
    return true;
  }
  return QWidget::event(event);
}

void TPaleta::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor light(255, 255, 255), shadow(96, 96, 96);
  for (int slot = 0; slot < kHueSlots; ++slot) {
    const QRect cell = CellRect(slot);
    painter.fillRect(cell, QColor::fromRgb(Palette_.Colors[static_cast<std::size_t>(slot)]));
    if (Palette_.Selected.test(static_cast<std::size_t>(slot))) continue;
    // Raised: light along the top and left, shadow along the bottom and right.
    painter.setPen(light);
    painter.drawLine(cell.topLeft(), cell.topRight());
    painter.drawLine(cell.topLeft(), cell.bottomLeft());
    // Shadow goes on second, so it wins the two corner pixels it shares with the light lines.
    painter.setPen(shadow);
    painter.drawLine(cell.bottomLeft(), cell.bottomRight());
    painter.drawLine(cell.topRight(), cell.bottomRight());
  }
}

void TPaleta::mouseReleaseEvent(QMouseEvent* event) {
  const int slot = SlotAt(event->position().toPoint());
  if (slot < 0 || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  const THuePalette::TClick click = Palette_.Click(slot, event->button(), event->modifiers());
  update();
  // The signal for a range or an added slot goes out before OnColorClick, which follows for every
  // click handled here.
  if (click == THuePalette::TClick::Range) emit OnMultiColorClick(slot);
  if (click == THuePalette::TClick::Added) emit OnSelColorClick(slot);
  emit OnColorClick(slot);
}

void TPaleta::mouseDoubleClickEvent(QMouseEvent* event) {
  const int slot = SlotAt(event->position().toPoint());
  if (slot >= 0 && event->button() == Qt::LeftButton) {
    emit OnColorDblClick(slot);
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}
