/*
 * Checks the palette grid's logic without a window: how modifier keys classify a click, how a
 * series of clicks moves the selection, and how a range is blended or two entries exchanged. The
 * click tests go from the key state to the kind of click, then to the cells, range and frames that
 * Release leaves behind. The palette tests compare results with a ramp changed by hand.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "palettes/PaletteGrid.h"
#include "support/TestSupport.h"

namespace {

using Mods = Qt::KeyboardModifiers;
constexpr Mods kNone = Qt::NoModifier;
constexpr Mods kCtrl = Qt::ControlModifier;
constexpr Mods kShift = Qt::ShiftModifier;

QByteArray Ramp() {
  return mvtest::RampPalette();
}

std::vector<int> Framed(const TPaletteSelection& s) {
  std::vector<int> cells;
  for (int i = 0; i < kPaletteCells; ++i)
    if (s.frames.test(i)) cells.push_back(i);
  return cells;
}

// Both ends are included; lo must not exceed hi, or the list is empty.
std::vector<int> Span(int lo, int hi) {
  std::vector<int> cells;
  for (int i = lo; i <= hi; ++i) cells.push_back(i);
  return cells;
}

TEST(PaletteClick, TheWholeModifierStateDecides) {
  // Ctrl or Shift counts when it is the sole modifier; a combination falls back to Plain rather
  // than favouring one key.
  const std::pair<Mods, TCellClick> cases[] = {
      {kNone, TCellClick::Plain},
      {kCtrl, TCellClick::Second},
      {kShift, TCellClick::Range},
      {kCtrl | kShift, TCellClick::Plain},
      {kCtrl | Qt::AltModifier, TCellClick::Plain},
      {kShift | Qt::MetaModifier, TCellClick::Plain},
      {Qt::AltModifier, TCellClick::Plain},
      // Shift+click with the keypad's flag set is still just Shift.
      {kShift | Qt::KeypadModifier, TCellClick::Range},
  };
  for (const auto& [mods, kind] : cases) {
    SCOPED_TRACE(mods.toInt());
    EXPECT_EQ(ClassifyClick(mods), kind);
  }
}

TEST(PaletteClick, ReleasesSetSelectionRangeAndFrames) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, Mods>> clicks;
    int selected, second, rangeStart, rangeEnd;
    std::vector<int> framed;
  };
  // -1 means no cell. Range ends keep the order of the clicks, so Shift at 19 after a click on 20
  // gives 20 to 19. Ctrl resets the frames to the selected and second cells but leaves rangeStart
  // and rangeEnd, which is why 20 to 25 remains while cells 3 and 20 are framed.
  const Case cases[] = {
      {"plain", {{20, kNone}}, 20, -1, 20, 20, {20}},
      {"shift left of the selection", {{20, kNone}, {19, kShift}}, 20, -1, 20, 19, {19, 20}},
      {"shift forward", {{20, kNone}, {35, kShift}}, 20, -1, 20, 35, Span(20, 35)},
      {"shift moves only the end",
       {{20, kNone}, {35, kShift}, {18, kShift}},
       20,
       -1,
       20,
       18,
       Span(18, 20)},
      {"shift with nothing chosen starts at 0", {{5, kShift}}, -1, -1, 0, 5, Span(0, 5)},
      {"ctrl", {{20, kNone}, {40, kCtrl}}, 20, 40, 20, 20, {20, 40}},
      {"ctrl with nothing selected", {{40, kCtrl}}, -1, 40, 0, 0, {40}},
      {"ctrl after a range drops the range frames",
       {{20, kNone}, {25, kShift}, {3, kCtrl}},
       20,
       3,
       20,
       25,
       {3, 20}},
      {"plain clears the second cell", {{20, kNone}, {40, kCtrl}, {7, kNone}}, 7, -1, 7, 7, {7}},
      {"ctrl+shift counts as plain", {{20, kNone}, {30, kCtrl | kShift}}, 30, -1, 30, 30, {30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPaletteSelection s;
    for (const auto& [cell, mods] : c.clicks) s.Release(cell, mods);
    EXPECT_EQ(s.selected, c.selected);
    EXPECT_EQ(s.second, c.second);
    EXPECT_EQ(s.rangeStart, c.rangeStart);
    EXPECT_EQ(s.rangeEnd, c.rangeEnd);
    EXPECT_EQ(Framed(s), c.framed);
  }
}

TEST(PaletteClick, CellsOutsideTheGridAreRefused) {
  TPaletteSelection s;
  // A valid selection comes first, so a refused call that had already changed the frames would be
  // noticed.
  s.Select(9);
  for (int cell : {-1, 256}) {
    EXPECT_THROW(s.Release(cell, kNone), std::invalid_argument);
    EXPECT_THROW(s.Select(cell), std::invalid_argument);
  }
  EXPECT_EQ(Framed(s), std::vector<int>{9});
}

// The palette comes in by value, so the edits go to a copy and the caller's bytes stay as they
// are.
QByteArray With(QByteArray p, std::initializer_list<std::pair<int, QColor>> entries) {
  for (const auto& [i, c] : entries) {
    p[i * 3] = static_cast<char>(c.red());
    p[i * 3 + 1] = static_cast<char>(c.green());
    p[i * 3 + 2] = static_cast<char>(c.blue());
  }
  return p;
}

TEST(PaletteGradient, BlendsTheRangeTruncatingTowardZero) {
  const QColor a(10, 200, 0), b(40, 100, 255);
  // d = 3. Green falls: 200 - 100 / 3 = 167 and 200 - 200 / 3 = 134 (truncated toward
  // zero; flooring would give 166 and 133). Red 10, 20, 30, 40; blue 0, 85, 170, 255.
  const QByteArray blended =
      With(Ramp(), {{2, a}, {3, {20, 167, 85}}, {4, {30, 134, 170}}, {5, b}});
  EXPECT_EQ(Gradient(Ramp(), 2, 5, a, b), blended);
  // The range's ends may come either way round; A always goes to the lower index.
  EXPECT_EQ(Gradient(Ramp(), 5, 2, a, b), blended);
}

TEST(PaletteGradient, SingleEntryAndFullRange) {
  const QColor a(1, 2, 3), b(250, 251, 252);
  // With equal ends the distance is zero, so there is no step to divide by; the entry takes A, not
  // B.
  EXPECT_EQ(Gradient(Ramp(), 7, 7, a, b), With(Ramp(), {{7, a}}));

  QByteArray grey(768, '\0');
  // All three bytes of entry k become k, because black to white rises by 255 over 255 steps, one
  // per entry.
  for (int i = 0; i < 768; ++i) grey[i] = static_cast<char>(i / 3);
  EXPECT_EQ(Gradient(QByteArray(768, '\x55'), 0, 255, Qt::black, Qt::white), grey);
}

TEST(PaletteGradient, RefusesBadInput) {
  EXPECT_THROW(Gradient(QByteArray(767, 0), 0, 1, Qt::black, Qt::white), std::invalid_argument);
  EXPECT_THROW(Gradient(Ramp(), 0, 256, Qt::black, Qt::white), std::invalid_argument);
  EXPECT_THROW(Gradient(Ramp(), -1, 3, Qt::black, Qt::white), std::invalid_argument);
}

TEST(PaletteSwap, ExchangesWholeEntries) {
  const QByteArray ramp = Ramp();
  const QByteArray swapped = SwapEntries(ramp, 3, 250);
  EXPECT_EQ(EntryColor(swapped, 3), EntryColor(ramp, 250));
  EXPECT_EQ(EntryColor(swapped, 250), EntryColor(ramp, 3));
  // Giving the indexes in the other order must still undo the swap.
  EXPECT_EQ(SwapEntries(swapped, 250, 3), ramp);
  EXPECT_EQ(SwapEntries(ramp, 8, 8), ramp);
  EXPECT_THROW(SwapEntries(ramp, 0, 256), std::invalid_argument);
}

}  // namespace
