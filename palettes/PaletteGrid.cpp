/*
 * Turns mouse releases on the grid into a selection and performs the colour operations that act on
 * chosen cells. A release is first classified by its modifiers, then updates the primary cell, the
 * swap partner or the range, and rebuilds the frames to match. The colour operations know nothing
 * of the selection: they take cell numbers, check them and the palette size before touching any
 * byte, and return a new palette or colour.
 */
#include "palettes/PaletteGrid.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "palettes/act2.h"

namespace {

void CheckPalette(const QByteArray& colors) {
  if (colors.size() != kActBytes)
    throw std::invalid_argument("a palette must be 768 bytes, not " +
                                std::to_string(colors.size()));
}

void CheckCell(int cell) {
  if (cell < 0 || cell >= kPaletteCells)
    throw std::invalid_argument("palette entry " + std::to_string(cell) + " out of range");
}

}  // namespace

TCellClick ClassifyClick(Qt::KeyboardModifiers modifiers) {
  // Keypad and group-switch flags say where a key sits, not what the user held down.
  const Qt::KeyboardModifiers held =
      modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (held == Qt::ControlModifier) return TCellClick::Second;
  if (held == Qt::ShiftModifier) return TCellClick::Range;
  return TCellClick::Plain;
}

TCellClick TPaletteSelection::Release(int cell, Qt::KeyboardModifiers modifiers) {
  CheckCell(cell);
  const TCellClick kind = ClassifyClick(modifiers);
  frames.reset();
  switch (kind) {
    case TCellClick::Second:
      second = cell;
      // The primary cell stays put, so repeated Ctrl+clicks change only the partner. With no
      // primary cell yet, just the clicked one is framed.
      if (selected >= 0) frames.set(selected);
      frames.set(second);
      break;
    case TCellClick::Range:
      // The start stays where the last plain click put it, so Shift+clicks can try
      // several ends against the same anchor.
      rangeEnd = cell;
      // Before any plain click the anchor is still 0, so a first Shift+click on cell 5 frames
      // cells 0 to 5.
      for (int i = RangeLow(); i <= RangeHigh(); ++i) frames.set(i);
      break;
    case TCellClick::Plain:
      Select(cell);
      break;
  }
  return kind;
}

void TPaletteSelection::Select(int cell) {
  CheckCell(cell);
  frames.reset();
  selected = cell;
  second = -1;
  rangeStart = rangeEnd = cell;
  frames.set(cell);
}

QByteArray Gradient(const QByteArray& colors, int from, int to, const QColor& a, const QColor& b) {
  CheckPalette(colors);
  CheckCell(from);
  CheckCell(to);
  const int lo = std::min(from, to);
  const int hi = std::max(from, to);
  // A single-entry range would otherwise divide by zero; its only step has i - lo = 0, so the
  // divisor does not affect the result.
  const int d = lo < hi ? hi - lo : 256;
  const int start[3] = {a.red(), a.green(), a.blue()};
  const int end[3] = {b.red(), b.green(), b.blue()};
  QByteArray out = colors;
  // Colour `a` goes to the lower cell even when `from` is the larger. From 0 to 255 over cells 10
  // to 14, a channel takes 0, 63, 127, 191, 255.
  for (int i = lo; i <= hi; ++i)
    for (int c = 0; c < 3; ++c)
      out[i * 3 + c] = static_cast<char>(start[c] + (end[c] - start[c]) * (i - lo) / d);
  return out;
}

QByteArray SwapEntries(const QByteArray& colors, int first, int second) {
  CheckPalette(colors);
  CheckCell(first);
  CheckCell(second);
  QByteArray out = colors;
  for (int c = 0; c < 3; ++c) std::swap(out[first * 3 + c], out[second * 3 + c]);
  return out;
}

QColor EntryColor(const QByteArray& colors, int cell) {
  CheckPalette(colors);
  CheckCell(cell);
  // Reading through uchar keeps channels above 127 positive, as QColor needs values from 0 to 255.
  const auto* p = reinterpret_cast<const uchar*>(colors.constData()) + cell * 3;
  return QColor(p[0], p[1], p[2]);
}
