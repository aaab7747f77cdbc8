/*
 * Checks the generated text of a throw and the geometry of its preview. ThrowStatesText turns the
 * settings into CRLF lines with four states, at the grab number and 10, 20 and 21 above it, and
 * one bind block per opponent element. The preview tests flip a small picture, mirror it for the
 * opponent and convert between a bind and a picture position in both directions.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "plugins/grapplet/ThrowPreview.h"
#include "plugins/grapplet/ThrowStates.h"

namespace {

// State and animation numbers coincide in these settings, so the full listing cannot tell them
// apart. StateNumbersFollowTheGrabState does that by moving GrabState while the animations stay.
TThrowSettings Kfm() {
  TThrowSettings settings;
  settings.GrabState = "800";
  settings.GrabAnim = "800";
  settings.ThrowAnim = "810";
  settings.ThrownAnim = "820";
  settings.ReleaseX = "-3";
  settings.ReleaseY = "-6";
  // One entry per opponent element: x, y and drawing priority. The first two become pos in that
  // element's TargetBind; the 2 in the second entry adds a SprPriority block, while 0 adds none.
  // The number of entries also sets the element on which the hurt and the release happen, here 3.
  settings.Binds = {{50, 0, 0}, {-12, -40, 2}, {30, 5, 0}};
  return settings;
}

// The throw for S = 800 with three opponent elements, the second drawn behind the attacker.
const char* const kListing[] = {
    "[Statedef 800]",
    "type = S",
    "movetype= A",
    "physics = S",
    "juggle = 0",
    "velset = 0,0",
    "ctrl = 0",
    "anim = 800",
    "",
    "[State 800, 1]",
    "type = HitDef",
    "Trigger1 = Time = 0",
    "attr = S, NT",
    "hitflag = M",
    "priority = 1, Miss",
    "sparkno = -1",
    "sprpriority = 1",
    "p1facing = ifelse (command = \"holdfwd\", -1, 1)",
    "p2facing = 1",
    "p1stateno = 810",
    "p2stateno = 820",
    "fall = 1",
    "",
    "[State 800, 2]",
    "type = ChangeState",
    "Trigger1 = AnimTime = 0",
    "value = 0",
    "ctrl = 1",
    "",
    ";----------------------------------------------------------------------",
    "[Statedef 810]",
    "type = S",
    "movetype= A",
    "physics = N",
    "anim = 810",
    "poweradd = 60",
    "",
    "[State 810, Bind 1]",
    "type = TargetBind",
    "trigger1 = AnimElem = 1",
    "pos = 50, 0",
    "",
    "[State 810, SprPriority]",
    "type = SprPriority",
    "trigger1 = AnimElem =2",
    "value = 2",
    "",
    "[State 810, Bind 2]",
    "type = TargetBind",
    "trigger1 = AnimElem = 2",
    "pos = -12, -40",
    "",
    "[State 810, Bind 3]",
    "type = TargetBind",
    "trigger1 = AnimElem = 3",
    "pos = 30, 5",
    "",
    "[State 810, Hurt]",
    "type = TargetLifeAdd",
    "trigger1 = AnimElem = 3",
    "value = -78",
    "",
    "[State 810, Throw]",
    "type = TargetState",
    "trigger1 = AnimElem = 3",
    "value = 821",
    "",
    "[State 810, State End]",
    "type = ChangeState",
    "trigger1 = AnimTime = 0",
    "value = 0",
    "ctrl = 1",
    "",
    ";----------------------------------------------------------------------",
    "[Statedef 820]",
    "type = A",
    "movetype = H",
    "physics = N",
    "velset = 0,0",
    "",
    "[State 820, 1]",
    "type = ChangeAnim2",
    "Trigger1 = Time = 0",
    "value = 820",
    "",
    ";----------------------------------------------------------------------",
    "[Statedef 821]",
    "type = A",
    "movetype = H",
    "physics = N",
    "velset = -3,-6",
    "poweradd = 40",
    "",
    "[State 821, 1] ;Gravity",
    "type = VelAdd",
    "Trigger1 = 1",
    "y = .4",
    "",
    "[State 821, 2] ; Recover near ground (use ChangeState)",
    "type = ChangeState",
    "triggerall = Vel Y > 0",
    "triggerall = Pos Y >= -20",
    "triggerall = alive",
    "triggerall = CanRecover",
    "trigger1 = Command = \"recovery\"",
    "value = 5200 ;HITFALL_RECOVER",
    "",
    "[State 821, 3] ; Recover in mid air (use SelfState)",
    "type = SelfState",
    "triggerall = Vel Y > 0",
    "triggerall = alive",
    "triggerall = CanRecover",
    "trigger1 = Command = \"recovery\"",
    "value = 5210 ;HITFALL_AIRRECOVER",
    "",
    "[State 821, 4] ;Hit ground",
    "type = SelfState",
    "trigger1 = Vel Y > 0",
    "trigger1 = Pos Y >= 0",
    "value = 5100 ;Hit ground",
    "",
};

TEST(ThrowStates, TheListingLineByLine) {
  const QString text = ThrowStatesText(Kfm());
  ASSERT_TRUE(text.endsWith("\r\n"));
  // The listing ends with an empty line, so the text ends in two CRLF pairs. Cutting off the last
  // pair leaves one split entry for each listed line, the empty one included.
  const QStringList lines = text.chopped(2).split("\r\n");
  const int expected = static_cast<int>(std::size(kListing));
  // Comparing up to the shorter length shows where the texts part; the count check after the loop
  // then catches missing or extra lines.
  for (int i = 0; i < std::min(expected, static_cast<int>(lines.size())); ++i)
    EXPECT_EQ(lines[i], QString::fromLatin1(kListing[i])) << "line " << i + 1;
  EXPECT_EQ(lines.size(), expected);
}

TEST(ThrowStates, StateNumbersFollowTheGrabState) {
  TThrowSettings settings = Kfm();
  settings.GrabState = " 1200 ";
  // A single default element, which the lines expected below place at 50, 0.
  settings.Binds = {{}};
  const QString text = ThrowStatesText(settings);
  for (const char* line : {"[Statedef 1200]", "p1stateno = 1210", "p2stateno = 1220",
                           "[Statedef 1210]", "[Statedef 1220]", "[Statedef 1221]", "value = 1221",
                           "[State 1210, Bind 1]", "pos = 50, 0"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(line) + "\r\n")) << line;
  EXPECT_FALSE(text.contains("SprPriority]")) << "priority 0 writes no block";
}

TEST(ThrowStates, AGrabStateThatIsNoNumberMakesNothing) {
  // "80O" ends in a letter. 2147483640 fits an int, but the state 10 above it would pass the limit
  // of 2147483647, so room for the derived numbers is part of the check.
  for (const char* bad : {"", "abc", "80O", "8.5", "2147483640"}) {
    TThrowSettings settings = Kfm();
    settings.GrabState = bad;
    EXPECT_THROW(ThrowStatesText(settings), EThrowState) << bad;
  }
  EXPECT_EQ(GrabStateNumber("-5"), -5);
}

// An opponent action without elements would bind, hurt and let go on element 0, which never
// comes: no text, and the action is named.
TEST(ThrowStates, AnOpponentActionWithoutElementsMakesNothing) {
  TThrowSettings settings = Kfm();
  settings.ThrownAnim = "5050";
  settings.Binds.clear();
  try {
    ThrowStatesText(settings);
    ADD_FAILURE() << "no warning";
  } catch (const EThrowState& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("5050")) << e.what();
  }
  // The same settings work with a single element, so the empty list alone was the cause.
  settings.Binds = {{}};
  EXPECT_TRUE(ThrowStatesText(settings).contains("trigger1 = AnimElem = 1\r\n"));
}

// A 3 x 2 picture: index 0 in the top-left corner, 1 elsewhere, 2 in the bottom-right one.
QImage Corners() {
  QImage picture(3, 2, QImage::Format_Indexed8);
  picture.setColorTable({qRgb(255, 0, 255), qRgb(10, 10, 10), qRgb(200, 0, 0)});
  picture.fill(1);
  picture.setPixel(0, 0, 0);
  picture.setPixel(2, 1, 2);
  return picture;
}

// A horizontal flip takes the axis from x to width - x, a vertical one from y to height - y, while
// a pixel goes to width - 1 - x or height - 1 - y. With the 3 x 2 picture and axis (1, 2), H gives
// axis (2, 2) and moves pixel (0, 0) to (2, 0). Lower case works too, the order of the letters
// does not matter, and "A" flips nothing.
TEST(ThrowPreview, FlipsMoveThePictureAndItsAxis) {
  struct TCase {
    const char* flip;
    QPoint axis;
    QPoint transparentAt;  // where index 0 (now see-through) lands
    QPoint redAt;
  };
  const std::vector<TCase> cases = {
      {"", {1, 2}, {0, 0}, {2, 1}},   {"H", {2, 2}, {2, 0}, {0, 1}},  {"v", {1, 0}, {0, 1}, {2, 0}},
      {"HV", {2, 0}, {2, 1}, {0, 0}}, {"VH", {2, 0}, {2, 1}, {0, 0}}, {"A", {1, 2}, {0, 0}, {2, 1}},
  };
  for (const TCase& c : cases) {
    const TElementSprite element = FlippedElement(Corners(), {1, 2}, {4, -5}, c.flip);
    EXPECT_EQ(element.Axis, c.axis) << c.flip;
    EXPECT_EQ(element.Offset, QPoint(4, -5));
    // Index 0 is opaque in the table that Corners sets; FlippedElement is what makes it
    // transparent.
    EXPECT_EQ(qAlpha(element.Picture.pixel(c.transparentAt)), 0) << c.flip;
    EXPECT_EQ(element.Picture.pixel(c.redAt), qRgb(200, 0, 0)) << c.flip;
  }
  EXPECT_TRUE(FlippedElement(QImage(), {3, 4}, {}, "H").Picture.isNull());
}

TEST(ThrowPreview, TheOpponentFacesTheAttackerAndItsBindRoundTrips) {
  const TElementSprite element = FlippedElement(Corners(), {1, 2}, {4, -5}, "");
  const QPoint cross(100, 200);
  EXPECT_EQ(AttackerTopLeft(cross, element), QPoint(100 + 4 - 1 + 7, 200 - 5 - 2 + 7));

  QPoint correction;
  const TElementSprite facing = FacingOpponent(element, &correction);
  // The correction is width - axis x - offset x across and axis y - offset y down, which gives
  // (-2, 7).
  EXPECT_EQ(correction, QPoint(3 - 1 - 4, 2 + 5));
  EXPECT_EQ(facing.Picture.pixel(0, 1), qRgb(200, 0, 0)) << "mirrored left to right";
  const QPoint topLeft = OpponentTopLeft(cross, {50, 0}, correction);
  EXPECT_EQ(topLeft, QPoint(50 + 100 - (-2) + 7, 0 + 200 - 7 + 7));
  // BindAt undoes OpponentTopLeft, whose result is bind + cross - correction + 7, here (159, 200).
  // Moving the picture by (-8, 3) therefore changes the bind by the same amount, from (50, 0) to
  // (42, 3). A change to one of the two functions needs the matching change in the other.
  EXPECT_EQ(BindAt(cross, topLeft, correction), QPoint(50, 0));
  EXPECT_EQ(BindAt(cross, topLeft + QPoint(-8, 3), correction), QPoint(42, 3));
}

}  // namespace
