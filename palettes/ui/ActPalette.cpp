/*
 * Shows a 256-colour palette as a grid and lets the user pick, recolour, swap and blend its
 * entries. Mouse events are turned into cell numbers and passed to CellReleased or
 * CellDoubleClicked, while arrow keys go through MoveSelection; Selection_ applies the click
 * rules, and signals tell the owner what happened. Colors_ holds the entries in ACT order, so the
 * stream functions reverse them on the way in and out. UndoCopy_ is a single earlier state, which
 * each editing method must save before it changes Colors_ if the edit is to be undoable.
 */
#include "palettes/ui/ActPalette.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "palettes/act2.h"

namespace {

// Four 1-pixel edges of `r`; fillRect keeps them exact where a pen would be subject to
// the painter's line rules.
void Edges(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.fillRect(r.left(), r.top(), r.width(), 1, topLeft);
  p.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
  // The bottom and right edges are drawn last, so they own the top-right and bottom-left corner
  // pixels.
  p.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
  p.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
}

// Black on light colours, white on dark ones, so the frame shows on any entry.
QColor Contrasting(const QColor& c) {
  // Weighted by perceived brightness: pure red gives 76 and gets a white frame, pure green gives
  // 149 and gets a black one.
  const int luma = (c.red() * 299 + c.green() * 587 + c.blue() * 114) / 1000;
  return luma >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace

TACTPalette::TACTPalette(QWidget* parent)
    : QWidget(parent), Colors_(kActBytes, '\0'), UndoCopy_(Colors_) {
  setObjectName(QStringLiteral("ACTPalette"));
  setFixedSize(sizeHint());
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills the full area with cells, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TACTPalette::LoadACT(const QString& path) {
  // ReadACT throws before the assignment happens, so a failed load changes neither the colours nor
  // the undo copy.
  Colors_ = ReadACT(path);
  UndoCopy_ = Colors_;
  update();
}

void TACTPalette::SaveACT(const QString& path) {
  WriteACT(path, Colors_);
  // Reached only after a successful write; from here Undo returns to the saved colours.
  UndoCopy_ = Colors_;
}

void TACTPalette::LoadFromPaletteStream(const QByteArray& imageOrder) {
  const QByteArray last = ReadACTBytes(imageOrder);
  if (last.isEmpty())
    throw std::runtime_error("A palette needs 768 bytes; this one holds " +
                             std::to_string(imageOrder.size()));
  Colors_ = ReverseEntries(last);
  UndoCopy_ = Colors_;
  update();
}

QByteArray TACTPalette::SaveToPaletteStream() const {
  return ReverseEntries(Colors_);
}

void TACTPalette::SetColors(const QByteArray& actOrder) {
  if (actOrder.size() != kActBytes)
    throw std::invalid_argument("a palette must be 768 bytes, not " +
                                std::to_string(actOrder.size()));
  UndoCopy_ = Colors_;
  Colors_ = actOrder;
  update();
}

void TACTPalette::SetColor(int cell, const QColor& color) {
  if (cell < 0 || cell >= kPaletteCells)
    throw std::invalid_argument("palette entry " + std::to_string(cell) + " out of range");
  // Taken after the range check, so a rejected call does not cost the current undo copy.
  UndoCopy_ = Colors_;
  Colors_[cell * 3] = static_cast<char>(color.red());
  Colors_[cell * 3 + 1] = static_cast<char>(color.green());
  Colors_[cell * 3 + 2] = static_cast<char>(color.blue());
  // A new colour affects just this cell, so the rest of the grid is not repainted.
  update(CellRect(cell));
}

void TACTPalette::SelectIndex(int index) {
  if (index < 0 || index >= kPaletteCells) return;
  Selection_.Select(index);
  LastClick_ = TCellClick::Plain;
  update();
  emit SelectionChanged(Selection_.selected);
}

void TACTPalette::Gradient(const QColor& a, const QColor& b) {
  UndoCopy_ = Colors_;
  // The leading :: is needed because the member of the same name hides the free function.
  Colors_ = ::Gradient(Colors_, Selection_.rangeStart, Selection_.rangeEnd, a, b);
  update();
}

void TACTPalette::SwapSelected() {
  if (Selection_.selected < 0 || Selection_.second < 0) return;
  Colors_ = SwapEntries(Colors_, Selection_.selected, Selection_.second);
  update();
}

void TACTPalette::Undo() {
  Colors_ = UndoCopy_;
  update();
}

bool TACTPalette::IsFramed(int cell) const {
  return cell >= 0 && cell < kPaletteCells && Selection_.frames.test(cell);
}

int TACTPalette::CellAt(const QPoint& pos) const {
  // Tested before dividing, since integer division rounds towards zero: x = -5 would otherwise
  // count as column 0.
  if (pos.x() < 0 || pos.y() < 0) return -1;
  const int column = pos.x() / kCellSize;
  const int row = pos.y() / kCellSize;
  if (column >= kColumns || row >= kColumns) return -1;
  // Position (30, 14) is column 2, row 1, hence cell 18, whose CellRect starts at (26, 13).
  return row * kColumns + column;
}

QRect TACTPalette::CellRect(int cell) const {
  return {cell % kColumns * kCellSize, cell / kColumns * kCellSize, kCellSize, kCellSize};
}

void TACTPalette::CellReleased(int cell, Qt::KeyboardModifiers modifiers) {
  // Also absorbs the -1 that CellAt returns when a click ends outside the grid.
  if (cell < 0 || cell >= kPaletteCells) return;
  const TCellClick kind = Selection_.Release(cell, modifiers);
  emit SelectionChanged(Selection_.selected);
  LastClick_ = kind;
  update();
  // A range raises this extra signal ahead of the two that follow for every kind of click.
  if (kind == TCellClick::Range) emit MultiColorClicked();
  emit ColorClicked(cell);
  emit Clicked();
}

void TACTPalette::CellDoubleClicked(int cell) {
  if (cell < 0 || cell >= kPaletteCells) return;
  SelectIndex(cell);
  emit ColorDoubleClicked(cell);
}

void TACTPalette::RequestSelectColor() {
  if (Selection_.selected >= 0) emit SelectColorRequested();
}

void TACTPalette::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor shadow = palette().color(QPalette::Dark);
  const QColor light = palette().color(QPalette::Light);
  for (int cell = 0; cell < kPaletteCells; ++cell) {
    const QRect r = CellRect(cell);
    const QColor color = ColorAt(cell);
    p.fillRect(r, color);
    if (Selection_.frames.test(cell)) {
      const QColor frame = Contrasting(color);
      // Inset by 3 pixels per side, the frame is a 7 x 7 outline with the entry's colour visible
      // inside and around it.
      Edges(p, r.adjusted(3, 3, -3, -3), frame, frame);
    } else {
      Edges(p, r, shadow, light);
    }
  }
}

void TACTPalette::mousePressEvent(QMouseEvent* event) {
  PressedCell_ = CellAt(event->position().toPoint());
}

void TACTPalette::mouseReleaseEvent(QMouseEvent* event) {
  // Like a button, the cell pressed owns the click even if the pointer drifted off it.
  int cell = PressedCell_;
  // Cleared for any button, so a later release without its own press cannot reuse an old cell.
  PressedCell_ = -1;
  // The press missed the grid, so the cell under the pointer at release counts instead.
  if (cell < 0) cell = CellAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
    CellReleased(cell, event->modifiers());
}

void TACTPalette::mouseDoubleClickEvent(QMouseEvent* event) {
  // The release that follows still runs the click rules on the same cell.
  PressedCell_ = CellAt(event->position().toPoint());
  // Qt sends this event in place of the second press, which is why PressedCell_ has to be set here
  // too.
  if (event->button() == Qt::LeftButton) CellDoubleClicked(PressedCell_);
}

void TACTPalette::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      MoveSelection(-1, 0);
      break;
    case Qt::Key_Right:
      MoveSelection(1, 0);
      break;
    case Qt::Key_Up:
      MoveSelection(0, -1);
      break;
    case Qt::Key_Down:
      MoveSelection(0, 1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      RequestSelectColor();
      break;
    default:
      // Unhandled keys go to the base class, which ignores them so that a parent can react.
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void TACTPalette::MoveSelection(int dx, int dy) {
  const int from = Selection_.selected;
  int cell = 0;
  // With nothing selected, any arrow key picks cell 0.
  if (from >= 0) {
    // Clamping stops at the edges instead of wrapping: Right from cell 15 stays at 15 and does not
    // go on to 16.
    const int column = std::clamp(from % kColumns + dx, 0, kColumns - 1);
    const int row = std::clamp(from / kColumns + dy, 0, kColumns - 1);
    cell = row * kColumns + column;
  }
  // At an edge nothing moves, so no signals are raised.
  if (cell == from) return;
  SelectIndex(cell);
  emit ColorClicked(cell);
}
