/*
 * Pins down how a 256-slot palette reacts to clicks, colour edits, transfers between palettes and
 * ACT files. Most tests start from the ramp, run one operation on a few slots and compare with the
 * untouched colours, so a change that spills into a neighbour shows up. Three pieces of palette
 * state matter: the colours shown, the reference colours that hue and offsets compute from, and
 * the selection that says which slots an edit may touch.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <set>
#include <vector>

#include "palettes/PaletteEffects.h"
#include "plugins/huewright/HuePalette.h"
#include "support/TestSupport.h"

namespace {

// Slot k gets (k, 255 - k, k xor 0x5A): every slot differs from every other.
THuePalette Ramp() {
  THuePalette palette;
  palette.SetActBytes(mvtest::RampPalette());
  // Hue and Offsets compute from BaseColors, not from Colors, so the ramp has to become the
  // reference as well.
  palette.KeepReference();
  return palette;
}

void Select(THuePalette& palette, const std::vector<int>& picks) {
  palette.Selected.reset();
  for (int k : picks) palette.Selected.set(k);
}

std::set<int> SelectedSlots(const THuePalette& palette) {
  std::set<int> picks;
  for (int k = 0; k < kHueSlots; ++k)
    if (palette.Selected.test(k)) picks.insert(k);
  return picks;
}

struct TPress {
  int slot;
  Qt::MouseButton button;
  Qt::KeyboardModifiers modifiers;
};

struct TClickCase {
  const char* name;
  std::vector<TPress> presses;
  std::set<int> selected;
  int anchor;
  int lastClicked;
  THuePalette::TClick lastKind;
};

// A plain click selects one slot and moves the anchor to it. Ctrl adds a slot and leaves the
// anchor, so 5 then Ctrl 9 gives {5, 9} with anchor 5. Shift replaces the selection by the run
// from the anchor to the clicked slot, both ends included: after 5 and Ctrl 30, Shift 7 leaves {5,
// 6, 7}. A right click takes its slot out without becoming LastClicked, which is why that case
// still expects 9.
TEST(HuePalette, ClickRulesSelectAsTheModifiersSay) {
  const auto L = Qt::LeftButton;
  const auto R = Qt::RightButton;
  const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier,
                              shift = Qt::ShiftModifier,
                              both = Qt::ControlModifier | Qt::ShiftModifier;
  std::set<int> tenToTwenty;
  for (int k = 10; k <= 20; ++k) tenToTwenty.insert(k);
  const std::vector<TClickCase> cases = {
      {"shift down from anchor",
       {{20, L, none}, {10, L, shift}},
       tenToTwenty,
       20,
       10,
       THuePalette::TClick::Range},
      {"shift up from anchor",
       {{10, L, none}, {20, L, shift}},
       tenToTwenty,
       10,
       20,
       THuePalette::TClick::Range},
      {"ctrl adds", {{5, L, none}, {9, L, ctrl}}, {5, 9}, 5, 9, THuePalette::TClick::Added},
      {"shift drops ctrl picks",
       {{5, L, none}, {30, L, ctrl}, {7, L, shift}},
       {5, 6, 7},
       5,
       7,
       THuePalette::TClick::Range},
      {"plain picks one",
       {{5, L, none}, {9, L, ctrl}, {7, L, none}},
       {7},
       7,
       7,
       THuePalette::TClick::Single},
      {"right deselects",
       {{5, L, none}, {9, L, ctrl}, {5, R, none}},
       {9},
       5,
       9,
       THuePalette::TClick::Deselected},
      {"ctrl+shift is plain",
       {{20, L, none}, {10, L, both}},
       {10},
       10,
       10,
       THuePalette::TClick::Single},
      {"keypad flag ignored",
       {{3, L, none}, {4, L, ctrl | Qt::KeypadModifier}},
       {3, 4},
       3,
       4,
       THuePalette::TClick::Added},
  };
  for (const TClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    THuePalette palette;
    THuePalette::TClick kind{};
    for (const TPress& p : c.presses) kind = palette.Click(p.slot, p.button, p.modifiers);
    EXPECT_EQ(SelectedSlots(palette), c.selected);
    EXPECT_EQ(palette.Anchor, c.anchor);
    EXPECT_EQ(palette.LastClicked, c.lastClicked);
    EXPECT_EQ(kind, c.lastKind);
  }
  THuePalette palette;
  EXPECT_THROW(palette.Click(256, L, none), std::out_of_range);
}

// Slot k and table index 255 - k hold the same colour, so SetColorTable undoes ColorTable.
// Confusing the two orders would mirror the palette.
TEST(HuePalette, ColorTableIsSlotOrderReversed) {
  const THuePalette palette = Ramp();
  const QList<QRgb> table = palette.ColorTable();
  ASSERT_EQ(table.size(), 256);
  for (int i : {0, 1, 128, 255}) EXPECT_EQ(table[i], palette.Colors[255 - i] | 0xff000000u) << i;
  THuePalette back;
  back.SetColorTable(table);
  EXPECT_EQ(back.Colors, palette.Colors);
  // One entry fills slot 255 alone. Slot 0 held the ramp's (0, 255, 90) before, so black there
  // shows that a short table clears the remaining slots instead of keeping them.
  back.SetColorTable({qRgb(1, 2, 3)});
  EXPECT_EQ(back.Colors[255], qRgb(1, 2, 3));
  EXPECT_EQ(back.Colors[0], qRgb(0, 0, 0));
}

// With n slots selected, the j-th of them, counted from 0, gets start + (end - start) * j / n with
// the fraction cut off. Black to white over four slots gives 0, 63 (from 63.75), 127 (from 127.5)
// and 191, so the end colour is not reached. A single selected slot gets the start colour.
TEST(HuePalette, GradientStepsStopOneShortOfTheEnd) {
  struct TCase {
    QRgb start, end;
    std::vector<int> picks;
    std::vector<QRgb> expected;
  };
  const std::vector<TCase> cases = {
      {qRgb(0, 0, 0),
       qRgb(255, 255, 255),
       {2, 5, 6, 200},
       {qRgb(0, 0, 0), qRgb(63, 63, 63), qRgb(127, 127, 127), qRgb(191, 191, 191)}},
      {qRgb(255, 100, 0),
       qRgb(0, 100, 255),
       {7, 8, 255},
       {qRgb(255, 100, 0), qRgb(170, 100, 85), qRgb(85, 100, 170)}},
      {qRgb(10, 20, 30), qRgb(250, 0, 0), {40}, {qRgb(10, 20, 30)}},
  };
  for (const TCase& c : cases) {
    THuePalette palette = Ramp();
    const THuePalette before = palette;
    Select(palette, c.picks);
    palette.Gradient(c.start, c.end);
    // Counts selected slots, not slot numbers: the gaps in 2, 5, 6, 200 do not stretch the steps.
    int j = 0;
    for (int k = 0; k < kHueSlots; ++k) {
      if (palette.Selected.test(k))
        EXPECT_EQ(palette.Colors[k], c.expected[j++]) << "slot " << k;
      else
        EXPECT_EQ(palette.Colors[k], before.Colors[k]) << "slot " << k;
    }
  }
}

TEST(HuePalette, EffectsAreTheProgramsEffectsOnTheSelectedSlots) {
  for (int number = 1; number <= kColorEffectCount; ++number) {
    SCOPED_TRACE(number);
    THuePalette all = Ramp();
    all.Selected.set();
    all.Effect(number);
    // Entries 0-254 as the palette menu's effect gives them; slot 255 too, here.
    const QByteArray menu = ApplyColorEffect(mvtest::RampPalette(), number);
    EXPECT_EQ(all.ActBytes().left(765), menu.left(765));
    EXPECT_EQ(all.Colors[255], ColorEffect(number, Ramp().Colors[255]));

    THuePalette some = Ramp();
    Select(some, {0, 77});
    some.Effect(number);
    for (int k : {0, 77}) EXPECT_EQ(some.Colors[k], all.Colors[k]);
    EXPECT_EQ(some.Colors[78], Ramp().Colors[78]);
  }
  THuePalette palette;
  EXPECT_THROW(palette.Effect(0), std::invalid_argument);
  // Adding a tenth effect means changing this limit too, because the loop above runs to
  // kColorEffectCount and expects no throw.
  EXPECT_THROW(palette.Effect(10), std::invalid_argument);
}

TEST(HuePalette, RemoveDuplicatesKeepsTheFirstOccurrence) {
  THuePalette palette = Ramp();
  palette.Colors[3] = palette.Colors[9] = qRgb(1, 2, 3);
  palette.Colors[100] = palette.Colors[20] = palette.Colors[250] = qRgb(9, 9, 9);
  // Copied after the repeats are planted, so slots 3 and 20 are expected to keep the planted
  // colours while 9, 100 and 250 turn white.
  const THuePalette before = palette;
  palette.RemoveDuplicates(qRgb(255, 255, 255));
  for (int k = 0; k < kHueSlots; ++k) {
    const bool later = k == 9 || k == 100 || k == 250;
    EXPECT_EQ(palette.Colors[k], later ? qRgb(255, 255, 255) : before.Colors[k]) << k;
  }
}

// Hue sets an absolute angle instead of turning the colour by it; the largest and smallest channel
// values are kept. (200, 100, 50) at 300 keeps 200 and 50 and becomes (200, 50, 200), and blue at
// 360 becomes red. Equal channels leave no angle to replace, and the result is black.
TEST(HuePalette, HueWorksFromTheReferenceColours) {
  struct TCase {
    QRgb base;
    int degrees;
    QRgb expected;
  };
  const std::vector<TCase> cases = {
      {qRgb(255, 255, 255), 120, qRgb(0, 0, 0)},  // grey has no hue
      {qRgb(128, 128, 128), 0, qRgb(0, 0, 0)},       {qRgb(0, 0, 0), 200, qRgb(0, 0, 0)},
      {qRgb(255, 0, 0), 120, qRgb(0, 255, 0)},       {qRgb(255, 0, 0), 240, qRgb(0, 0, 255)},
      {qRgb(0, 0, 255), 360, qRgb(255, 0, 0)},   // 360 is 0
      {qRgb(255, 0, 0), 30, qRgb(255, 128, 0)},  // 127.5 rounds to even
      {qRgb(253, 0, 0), 30, qRgb(253, 126, 0)},  // 126.5 rounds to even
      {qRgb(200, 100, 50), 300, qRgb(200, 50, 200)},
  };
  for (const TCase& c : cases) {
    THuePalette palette = Ramp();
    palette.BaseColors[12] = c.base;
    palette.Colors[12] = qRgb(7, 7, 7);  // what is shown does not count
    Select(palette, {12});
    palette.Hue(c.degrees);
    EXPECT_EQ(palette.Colors[12], c.expected)
        << qRed(c.base) << "," << qGreen(c.base) << "," << qBlue(c.base) << " hue " << c.degrees;
    EXPECT_EQ(palette.Colors[13], Ramp().Colors[13]);
  }
}

// Each call adds the offsets to the reference, not to the previous result, and clamps to 0..255.
// Slot 4, (200, 10, 0) with (100, -20, 0), gives 300 and -10, stored as 255 and 0.
TEST(HuePalette, OffsetsClampAndMovingBackRestoresExactly) {
  THuePalette palette = Ramp();
  palette.BaseColors[4] = palette.Colors[4] = qRgb(200, 10, 0);
  palette.BaseColors[5] = palette.Colors[5] = qRgb(0, 250, 128);
  palette.KeepReference();
  const THuePalette before = palette;
  Select(palette, {4, 5});
  palette.Offsets(100, -20, 0);
  EXPECT_EQ(palette.Colors[4], qRgb(255, 0, 0));
  EXPECT_EQ(palette.Colors[5], qRgb(100, 230, 128));
  EXPECT_EQ(palette.Colors[6], before.Colors[6]);
  palette.Offsets(-255, 255, -255);
  EXPECT_EQ(palette.Colors[5], qRgb(0, 255, 0));
  // Zero offsets bring back channels that were clamped a moment ago, which works only because the
  // calls above left the reference alone.
  palette.Offsets(0, 0, 0);
  EXPECT_EQ(palette.Colors, before.Colors);
}

// Each channel becomes the sum of both sides divided by two, fraction dropped: (10 + 21) / 2 gives
// 15 and (3 + 0) / 2 gives 1.
TEST(HuePalette, MergeHalvesEverySlot) {
  THuePalette mine = Ramp();
  THuePalette::TColors other = mine.Colors;
  mine.Colors[0] = qRgb(10, 20, 30);
  other[0] = qRgb(21, 20, 0);
  mine.Colors[255] = qRgb(255, 0, 3);
  other[255] = qRgb(0, 255, 0);
  mine.Merge(other);
  EXPECT_EQ(mine.Colors[0], qRgb(15, 20, 15));
  EXPECT_EQ(mine.Colors[255], qRgb(127, 127, 1));
  // Both sides hold the same slot 1, with odd red 1 and blue 91. Halving before adding would give
  // 0 and 90, so this fixes the order of the arithmetic.
  EXPECT_EQ(mine.Colors[1], Ramp().Colors[1]);
}

TEST(HuePalette, SetSelectedAndAnchorColor) {
  THuePalette palette = Ramp();
  palette.Click(30, Qt::LeftButton, Qt::NoModifier);
  palette.Click(32, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(palette.AnchorColor(), Ramp().Colors[30]);
  palette.SetSelected(qRgb(1, 2, 3));
  for (int k : {30, 31, 32}) EXPECT_EQ(palette.Colors[k], qRgb(1, 2, 3));
  EXPECT_EQ(palette.Colors[33], Ramp().Colors[33]);
}

// The n-th selected slot of the target takes the colour of the source's n-th selected slot, and
// the shorter selection ends the transfer. Here 1 goes to 10 and 4 to 11, while slot 7 has no
// partner.
TEST(HuePalette, TransfersPairSelectedSlotsInOrder) {
  THuePalette image = Ramp();
  Select(image, {1, 4, 7});
  THuePalette chars;
  Select(chars, {10, 11});
  chars.TakeSelectedColors(image);
  EXPECT_EQ(chars.Colors[10], image.Colors[1]);
  EXPECT_EQ(chars.Colors[11], image.Colors[4]);
  EXPECT_EQ(chars.Colors[12], qRgb(0, 0, 0));

  Select(chars, {0, 1, 2, 3});
  // Slots 0, 1 and 2 now receive 1, 4 and 7. The colour put into slot 1 here is what the last
  // check finds again after TakeSelection.
  chars.TakeSelectedColors(image);
  EXPECT_EQ(chars.Colors[2], image.Colors[7]);
  EXPECT_EQ(chars.Colors[3], qRgb(0, 0, 0));  // the image ran out of selected slots

  chars.TakeSelection(image);
  EXPECT_EQ(SelectedSlots(chars), (std::set<int>{1, 4, 7}));
  EXPECT_EQ(chars.Colors[1], image.Colors[4]);  // colours stay
}

// The image's slots are visited from 0 upwards, and colours the palette lacks are written from
// slot 254 downwards over whatever was there. Slot 255 is spared. Colours shared with the ramp are
// not counted, so the result is 3.
TEST(HuePalette, NewColoursFillDownwardsAndSparePlaceOfTransparent) {
  THuePalette chars = Ramp();
  THuePalette image = chars;
  image.Colors[0] = qRgb(1, 1, 1);
  image.Colors[5] = qRgb(2, 2, 2);
  image.Colors[6] = qRgb(1, 1, 1);  // added once
  image.Colors[200] = qRgb(3, 3, 3);
  const THuePalette before = chars;
  EXPECT_EQ(chars.AddNewColors(image), 3);
  EXPECT_EQ(chars.Colors[254], qRgb(1, 1, 1));
  EXPECT_EQ(chars.Colors[253], qRgb(2, 2, 2));
  EXPECT_EQ(chars.Colors[252], qRgb(3, 3, 3));
  EXPECT_EQ(chars.Colors[255], before.Colors[255]);
  EXPECT_EQ(chars.Colors[251], before.Colors[251]);

  THuePalette black;
  THuePalette full;
  for (int k = 0; k < kHueSlots; ++k) full.Colors[k] = qRgb(k, 1, 1);
  // 256 different colours meet 255 usable slots: colour 0 goes to slot 254, colour 254 to slot 0,
  // and the last one finds no room.
  EXPECT_EQ(black.AddNewColors(full), 255);
  EXPECT_EQ(black.Colors[0], qRgb(254, 1, 1));
  EXPECT_EQ(black.Colors[255], qRgb(0, 0, 0));
}

// LoadAct and SaveAct report success by an empty string and failure by a text, so a caller has to
// look at the result.
TEST(HuePalette, ActRoundTripsAndRefusesShortFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("p.act"));
  const THuePalette saved = Ramp();
  ASSERT_EQ(saved.SaveAct(path), QString());
  EXPECT_EQ(mvtest::ReadAll(path), mvtest::RampPalette());
  THuePalette loaded;
  ASSERT_EQ(loaded.LoadAct(path), QString());
  EXPECT_EQ(loaded.Colors, saved.Colors);

  // Only the last 768 bytes are the palette.
  mvtest::WriteAll(path, QByteArray(100, 'x') + mvtest::RampPalette());
  THuePalette prefixed;
  ASSERT_EQ(prefixed.LoadAct(path), QString());
  EXPECT_EQ(prefixed.Colors, saved.Colors);

  // 256 entries of three bytes need 768, so 700 are refused, and the ramp must still be in place
  // afterwards.
  mvtest::WriteAll(path, QByteArray(700, '\x11'));
  THuePalette refused = Ramp();
  EXPECT_NE(refused.LoadAct(path), QString());
  EXPECT_EQ(refused.Colors, saved.Colors);

  EXPECT_NE(saved.SaveAct(dir.filePath(QStringLiteral("missing/p.act"))), QString());
}

}  // namespace
