#pragma once
// The selection rules and colour operations of the 16 x 16 palette grid, kept apart from
// the widget so they can be exercised without one. Everything here works on a palette in
// the order the grid shows it (ACT order, 768 bytes); cell index = row x 16 + column.
#include <QByteArray>
#include <QColor>
#include <bitset>

inline constexpr int kPaletteCells = 256;

// How a mouse release on a cell is read. The whole modifier state counts: Ctrl+Shift or
// Ctrl+Alt is neither "Ctrl" nor "Shift", it is a plain pick.
enum class TCellClick { Plain, Second, Range };
TCellClick ClassifyClick(Qt::KeyboardModifiers modifiers);

struct TPaletteSelection {
  int selected = -1;  // primary cell, -1 for none
  int second = -1;    // Ctrl-picked partner of the selected cell for swapping, -1 for none
  int rangeStart = 0;
  int rangeEnd = 0;
  std::bitset<kPaletteCells> frames;  // cells drawn with the selection frame

  // Applies a mouse release on `cell` and says which kind of click it was. Every kind
  // starts from no frames, so what is framed afterwards is exactly what the click chose.
  TCellClick Release(int cell, Qt::KeyboardModifiers modifiers);
  // Selects `cell` as a plain click would, without any notification.
  void Select(int cell);

  int RangeLow() const { return rangeStart < rangeEnd ? rangeStart : rangeEnd; }
  int RangeHigh() const { return rangeStart < rangeEnd ? rangeEnd : rangeStart; }
};

// Blends entries from..to (either way round, 0-255) from `a` to `b`. Each channel is
// a + (b - a) x (i - lo) / d with d = hi - lo, truncated toward zero, so the ends get `a`
// and `b` exactly; a single-entry range divides by 256 and therefore gets `a`. Throws
// std::invalid_argument when `colors` is not 768 bytes or an index is out of range.
QByteArray Gradient(const QByteArray& colors, int from, int to, const QColor& a, const QColor& b);

// Exchanges two entries; the same palette when they are equal. Throws like Gradient.
QByteArray SwapEntries(const QByteArray& colors, int first, int second);

// Entry `cell` as an opaque colour.
QColor EntryColor(const QByteArray& colors, int cell);
