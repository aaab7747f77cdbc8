/*
 * Compares the state text generated for items 0 to 10 with expected listings, line by line. Small
 * builders fill the part of TGeneratorFields that an item needs, and TemplateCases ties an item
 * index and its fields to a listing. CrLfLines splits the result so that line breaks are checked
 * along with the words. The remaining tests pin single lines, text common to two items, text
 * fields and indexes out of range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripts/StateListings.h"
#include "scripts/StateTemplates.h"

namespace {

using namespace mvtest::listings;

// Makes real strings of the literals: comparing const char* elements would compare addresses, not
// text.
std::vector<std::string> Lines(const std::vector<const char*>& lines) {
  return {lines.begin(), lines.end()};
}

// Splits at CR LF only: a lone CR or LF stays inside its line, so the comparison also shows
// a wrong line break.
std::vector<std::string> CrLfLines(const QByteArray& text) {
  std::vector<std::string> lines;
  qsizetype start = 0;
  for (;;) {
    const qsizetype end = text.indexOf("\r\n", start);
    // With no further break, a length of -1 takes the rest of the text. So "a\r\n" gives "a" and
    // an empty line, and an empty text gives one empty line.
    lines.push_back(text.mid(start, end < 0 ? -1 : end - start).toStdString());
    if (end < 0) return lines;
    start = end + 2;
  }
}

// The expected listing is only pointed to, so it has to outlive the case.
struct TTemplateCase {
  const char* what;
  int index;
  TGeneratorFields fields;
  const std::vector<const char*>* expected;
};

TGeneratorFields WithAnim(int anim) {
  TGeneratorFields f;
  f.Anim.Anim = anim;
  return f;
}

// The values are assigned by position, and swapping two of the ints would still compile. In the
// order given, 250, 250, 3, 40 lead to "[StateDef 250]", "AnimElem = 3" and "damage = 40".
TGeneratorFields WithAttack(int stateDef, int anim, int hitElem, int damage, TAttackType type) {
  TGeneratorFields f;
  f.Attack = {stateDef, anim, hitElem, damage, type};
  return f;
}

TGeneratorFields WithTeleport(TTeleportDirection direction, int anim, int distance) {
  TGeneratorFields f;
  f.Teleport = {direction, anim, distance};
  return f;
}

TGeneratorFields CallingGhost() {
  TGeneratorFields f;
  f.CallHelper = {3000, 3001, 12, 9000, "Ghost"};
  return f;
}

TGeneratorFields Projectile() {
  TGeneratorFields f;
  f.Projectile = {1000, 1000, 4, 1010, 1020, 60};
  return f;
}

// Many of these fields are text, so one may hold more than a number, as "30, 5" does.
TGeneratorFields Helper() {
  TGeneratorFields f;
  f.Helper = {10000, 10002, "30, 5", "3",    "10010", "10020",
              10001, 5000,  "5100",  "5120", "181",   "170"};
  return f;
}

// Items 3 and 8 come twice because their fields, the attack type and the teleport direction,
// change which lines are written.
std::vector<TTemplateCase> TemplateCases() {
  return {
      {"intro", 0, WithAnim(191), &kIntro},
      {"win", 1, WithAnim(181), &kWin},
      {"lose", 2, WithAnim(170), &kLose},
      {"punch in the air: no end controller", 3, WithAttack(250, 250, 3, 40, TAttackType::Air),
       &kAirPunch},
      {"standing punch, negative damage written as typed", 3,
       WithAttack(200, 200, 3, -7, TAttackType::Standing), &kStandingPunch},
      {"crouching kick ends in the crouch", 4, WithAttack(410, 411, 2, 35, TAttackType::Crouching),
       &kCrouchingKick},
      {"projectile", 5, Projectile(), &kProjectile},
      {"run forward", 6, WithAnim(100), &kRunForward},
      {"run back keeps the forward run's labels", 7, WithAnim(105), &kRunBack},
      {"teleport backwards", 8, WithTeleport(TTeleportDirection::Back, 5, 60), &kTeleportBack},
      {"teleport forwards", 8, WithTeleport(TTeleportDirection::Forward, 700, 45),
       &kTeleportForward},
      {"helper actions with text fields", 9, Helper(), &kHelper},
      {"calling a helper named Ghost", 10, CallingGhost(), &kCallGhost},
  };
}

TEST(StateTemplates, EachItemGivesItsListingLineByLine) {
  for (const TTemplateCase& c : TemplateCases()) {
    SCOPED_TRACE(c.what);
    const QByteArray text = GeneratedStates(c.index, c.fields);
    EXPECT_FALSE(text.endsWith('\n')) << "no line break after the last line";
    // Whole lists are compared, so a missing or extra line fails as well as a changed one.
    EXPECT_EQ(CrLfLines(text), Lines(*c.expected));
  }
}

TEST(StateTemplates, AttackEdgeLines) {
  const QByteArray air = GeneratedStates(3, WithAttack(250, 250, 3, 40, TAttackType::Air));
  const std::vector<std::string> lines = CrLfLines(air);
  // Must stop here when lines are missing, or begin() + 4 below would pass the end.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
            (std::vector<std::string>{"[StateDef 250]", "type = A", "movetype= A", "physics = A"}));
  // The breaks on both sides make it a whole line; "damage = 40" alone would also be found in
  // "damage = 400".
  EXPECT_TRUE(air.contains("\r\ntrigger1 = AnimElem = 3\r\n"));
  EXPECT_TRUE(air.contains("\r\ndamage = 40\r\n"));
  EXPECT_TRUE(air.endsWith("\r\nair.hittime = 12"));

  // The fields are 1 to 4, so the 11 in the last lines cannot come from any of them: it belongs to
  // the crouching attack itself.
  const QByteArray kick = GeneratedStates(4, WithAttack(1, 2, 3, 4, TAttackType::Crouching));
  EXPECT_TRUE(kick.endsWith("\r\nvalue = 11\r\nctrl = 1"));
}

TEST(StateTemplates, PunchAndKickShareTheAttackText) {
  for (TAttackType type : {TAttackType::Standing, TAttackType::Crouching, TAttackType::Air}) {
    const TGeneratorFields fields = WithAttack(300, 301, 2, 25, type);
    // Punch and kick differ only by index; for equal fields both must give what AttackStates gives
    // directly.
    EXPECT_EQ(GeneratedStates(3, fields), GeneratedStates(4, fields));
    EXPECT_EQ(GeneratedStates(3, fields), AttackStates(fields.Attack));
  }
}

TEST(StateTemplates, TextFieldsAreWrittenAsTyped) {
  TGeneratorFields fields = CallingGhost();
  // The braces look like a placeholder but must survive, so a text once inserted may not be
  // searched for fields again. The \xE9 bytes must pass through unconverted too.
  fields.CallHelper.HelperName = "{Anim} \xE9t\xE9";
  EXPECT_TRUE(GeneratedStates(10, fields).contains("\r\nname = \"{Anim} \xE9t\xE9\"\r\n"));
}

TEST(StateTemplates, IndexesOutsideTheListGiveNothing) {
  // kGeneratorItemCount is the first index past the end, next to the last valid one.
  for (int index : {-1, kGeneratorItemCount, 100}) {
    SCOPED_TRACE(index);
    EXPECT_TRUE(GeneratedStates(index, WithAnim(5)).isEmpty());
  }
  // An item without an animation template gives nothing, not the text of another item.
  EXPECT_TRUE(AnimStates(TGeneratorItem::Punch, {5}).isEmpty());
}

}  // namespace
