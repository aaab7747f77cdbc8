/*
 * Builds MUGEN state code by filling values into fixed text templates. GeneratedStates turns an
 * item's index into a call of one builder, which pairs the template's names with the field values;
 * Fill then joins the lines with CR LF while FillLine swaps each "{Name}" for its value. The
 * result carries no line end after its last line. Names in the templates and keys in the builders
 * must agree letter for letter, since a name without a pair is written out with its braces.
 */
#include "scripts/StateTemplates.h"

#include <initializer_list>
#include <span>
#include <utility>

namespace {

// Each template is one entry per line. A name in braces stands for a field's value; nothing
// else in the lines is ever touched, so the blanks stay exactly as the author expects them.
// clang-format off
constexpr const char* kIntro[] = {
    "[Statedef 190]",
    "type = S",
    "ctrl = 0",
    "anim = {Anim}",
    "velset = 0,0,0",
    "",
    "[State 192, 2]",
    "type = ChangeState",
    "trigger1 = AnimTime = -10",
    "value = 0",
};
// The NotHitBy trigger holds on every tick and each use lasts one tick, so the protection is
// renewed for as long as the state runs and ends with it. No controller leaves the state.
constexpr const char* kWin[] = {
    "[Statedef 181]",
    "type = S",
    "ctrl = 0",
    "anim = {Anim}",
    "facing = 1",
    "pos = 0,0",
    "postype = p1",
    "velset = 0,0",
    "",
    "[State 181, 1]",
    "type = NotHitBy",
    "trigger1 = 1",
    "value = SCA",
    "time = 1",
};
// Protected from hits in the same way as kWin, but without setting a position or facing.
constexpr const char* kLose[] = {
    "[Statedef 170]",
    "type = S",
    "ctrl = 0",
    "anim = {Anim}",
    "velset = 0,0",
    "",
    "[State 170, 1]",
    "type = NotHitBy",
    "trigger1 = 1",
    "value = SCA",
    "time = 1",
};
// The speed is set again on every tick from the character's own run constant. The run lasts while
// the command "holdfwd" is active and then returns to state 0, so the character's command file
// must define a command of exactly that name.
constexpr const char* kRunForward[] = {
    "[Statedef 100]",
    "type = S",
    "physics = S",
    "anim = {Anim}",
    "",
    "[State 100, 1]",
    "type = VelSet",
    "trigger1 = 1",
    "x = const(velocity.run.fwd.x)",
    "",
    "[State 100, assert]",
    "type = AssertSpecial",
    "trigger1 = command = \"holdfwd\"",
    "flag = nowalk",
    "",
    "[State 100, 2]",
    "type = ChangeState",
    "trigger1 = command != \"holdfwd\"",
    "value = 0",
};
// Mirrors kRunForward with the backward run constant and the command "holdback".
constexpr const char* kRunBack[] = {
    "[Statedef 105]",
    "type = S",
    "physics = S",
    "anim = {Anim}",
    "",
    "[State 100, 1]",
    "type = VelSet",
    "trigger1 = 1",
    "x = const(velocity.run.back.x)",
    "",
    "[State 100, assert]",
    "type = AssertSpecial",
    "trigger1 = command = \"holdback\"",
    "flag = nowalk",
    "",
    "[State 100, 2]",
    "type = ChangeState",
    "trigger1 = command != \"holdback\"",
    "value = 0",
};
// {Type} is filled in twice, as the state type and as its physics, so both follow the one choice.
// The hit begins when the animation reaches element {HitElem}. The controller that ends the state
// is kept apart in kAttackEnd, because AttackStates does not write it for each type.
constexpr const char* kAttack[] = {
    "[StateDef {StateDef}]",
    "type = {Type}",
    "movetype= A",
    "physics = {Type}",
    "juggle  = 1",
    "velset = 0,0",
    "ctrl = 0",
    "anim = {Anim}",
    "poweradd = 20",
    "sprpriority = 2",
    "",
    "[State {StateDef}, 1]",
    "type = HitDef",
    "trigger1 = AnimElem = {HitElem}",
    "attr = S, NA",
    "damage = {Damage}",
    "animtype = Light",
    "guardflag = MA",
    "hitflag = MAF",
    "priority = 3, Hit",
    "pausetime = 10, 10",
    "sparkno = 0",
    "sparkxy = -10, -76",
    "hitsound = 5, 0",
    "guardsound = 6, 0",
    "ground.type = High",
    "ground.slidetime = 5",
    "ground.hittime  = 12",
    "ground.velocity = -4",
    "airguard.velocity = -1.9,-.8",
    "air.type = High",
    "air.velocity = -1.4,-3",
    "air.hittime = 12",
};
// Runs when the animation is over (AnimTime reaches 0) and gives control back. It relies on
// following kAttack, as a controller belongs to the Statedef above it.
constexpr const char* kAttackEnd[] = {
    "[State {StateDef}, end]",
    "type = ChangeState",
    "trigger1 = AnimTime = 0",
    "value = {EndState}",
    "ctrl = 1",
};
// The shot leaves at animation element {ShotElem}, and {ProjAnim} and {ProjHitAnim} are the shot's
// animations in flight and on hitting. Unlike kAttack this template holds its own end controller,
// which returns to state 0.
constexpr const char* kProjectile[] = {
    "[StateDef {StateDef}]",
    "type = S",
    "movetype= A",
    "physics = S",
    "juggle  = 1",
    "velset = 0,0",
    "ctrl = 0",
    "anim = {Anim}",
    "poweradd = 20",
    "",
    "[State {StateDef}, 1]",
    "type = Projectile",
    "trigger1 = AnimElem = {ShotElem}",
    "projanim = {ProjAnim}",
    "projhitanim = {ProjHitAnim}",
    "projpriority = 1",
    "projheightbound = -240, 100",
    "projedgebound = 100",
    "projscreenbound = 100",
    "projshadow = -1",
    "offset = 47,-41",
    "velocity = 3",
    "attr = S, SP",
    "damage   = {Damage}",
    "animtype = heavy",
    "guardflag = MA",
    "hitflag = MAFDP",
    "pausetime = 10,10",
    "hitsound   = 5,2",
    "sparkxy = 500,500",
    "guardsound = S6,0",
    "ground.type = Low",
    "ground.slidetime = 25",
    "ground.hittime  = 25",
    "ground.velocity = -6",
    "air.animtype = Back",
    "air.velocity = -4,-6",
    "air.juggle = 3",
    "air.fall = 1",
    "down.velocity = -4,-6",
    "down.hittime = 30",
    "down.bounce = 0",
    "",
    "[State {StateDef}, end]",
    "type = ChangeState",
    "trigger1 = AnimTime = 0",
    "value = 0",
    "ctrl = 1",
};
// The state number is fixed at 702. The jump happens at the fourth animation element, so an
// animation with fewer elements gives no movement. A positive x moves the way the character faces.
constexpr const char* kTeleport[] = {
    "[statedef 702]",
    "type = S",
    "Movetype = I",
    "physics = S",
    "Anim = {Anim}",
    "poweradd = 15",
    "ctrl = 0",
    "",
    "[state 702, 2]",
    "type = posadd",
    "trigger1 = animelem = 4",
    "x = {Distance}",
    "",
    "[state 702 ,5]",
    "type = changestate",
    "trigger1 = animtime = 0",
    "value = 0",
    "ctrl = 1",
};
// {HelperState} serves both as the helper's ID and as the state it starts in. To start the states
// of kHelper it has to be 10000, their entry state. The helper is created when the state's time
// equals {SpawnTime}, so the animation must last at least that long, because its end leaves the
// state.
constexpr const char* kCallHelper[] = {
    "[StateDef {StateDef}]",
    "type = S",
    "movetype = A",
    "physics = S",
    "juggle = 0",
    "anim = {Anim}",
    "ctrl = 0",
    "",
    "[State {StateDef}, Helper]",
    "type = Helper",
    "trigger1 = time = {SpawnTime}",
    "ID = {HelperState}",
    "pos = -55,0",
    "postype = back",
    "stateno = {HelperState}",
    "helpertype = normal",
    "name = \"{HelperName}\"",
    "keyctrl = 0",
    "ownpal = 1",
    "supermovetime = 1",
    "",
    "[State {StateDef}, end]",
    "type = ChangeState",
    "trigger1 = AnimTime = 0",
    "value = 0",
    "ctrl = 1",
};
// Several states that call each other by fixed numbers, so renumbering one means changing each
// "value" and "stateno" that points to it. The helper enters in 10000, goes to 10002 to cast once
// it is near enough to its root, then to 10001 to leave, where it destroys itself past the back
// edge. A hit taken sends it through HitOverride to 10003, then 10004 and 10005, and on to 10001.
// From 10001 a win leads to 10006 and a loss to 10007, and both destroy the helper when their
// animation ends.
constexpr const char* kHelper[] = {
    "[Statedef 10000]",
    "type = S",
    "movetype = I",
    "physics = N",
    "anim = {ArriveAnim}",
    "velset = 4.7,0",
    "ctrl = 0",
    "",
    "[State 10000, 1]",
    "type = HitOverride",
    "trigger1 = time = 0",
    "time = -1",
    "attr = SCA, AA, AT, AP",
    "slot = 0",
    "stateno = 10003",
    "",
    "[State 10000, 2]",
    "type = sprpriority",
    "trigger1 = Time = 0",
    "value = 9999999",
    "",
    "[State 10000, 4]",
    "type = ChangeState",
    "trigger1 = RootDist X <= -30",
    "value = 10002",
    "",
    "[State 10000, 5]",
    "type = VelSet",
    "trigger1 = RootDist X <= -30",
    "x = 0",
    "y = 0",
    "",
    "[Statedef 10002]",
    "type = S",
    "movetype = A",
    "physics = S",
    "anim = {CastAnim}",
    "velset = 0,0",
    "ctrl = 0",
    "",
    "[State 10002, som]",
    "type = playsnd",
    "trigger1 = AnimElem = 1",
    "value = valordosom",
    "",
    "[State 10002, 1]",
    "type = Projectile",
    "trigger1 = AnimElem = {CastElem}",
    "projanim ={MagicAnim}",
    "projhitanim = {MagicHitAnim}",
    "projhits = 20",
    "projmisstime = 4",
    "projshadow = -1",
    "projpriority = 30",
    "projremovetime = 150",
    "projheightbound = -240, 100",
    "projedgebound = 100",
    "projscreenbound = 100",
    "projid = 6004",
    "velocity = 0.001",
    "offset = 0,15",
    "attr = S, HP",
    "damage ={MagicDamage}",
    "animtype = heavy",
    "guardflag = MA",
    "hitflag = MAFDP",
    "pausetime = 1,5",
    "hitsound   = 5,2",
    "sparkxy = 500,500",
    "guardsound = 6,0",
    "ground.type = High",
    "ground.slidetime = 25",
    "ground.hittime  = 25",
    "ground.velocity = -10,-2",
    "air.animtype = Back",
    "air.velocity = -10,-2",
    "air.recover = 0",
    "air.fall = 1",
    "down.velocity = -10",
    "down.hittime = 30",
    "down.bounce = 1",
    "fall = 1",
    "fall.recover = 0",
    "",
    "[State 10002, end]",
    "type = ChangeState",
    "trigger1 = AnimTime = 0",
    "value = 10001",
    "",
    "[Statedef 10001]",
    "type = S",
    "movetype = I",
    "physics = N",
    "anim = {LeaveAnim}",
    "velset = -4.7,0",
    "",
    "[State 10001, 1]",
    "type = Veladd",
    "trigger1 = Time > 0",
    "x = 0",
    "y = 0",
    "",
    "[State 10001, win]",
    "type = ChangeState",
    "trigger1 = win = 1",
    "value = 10006",
    "",
    "[State 10001, lose]",
    "type = ChangeState",
    "trigger1 = Lose = 1",
    "value = 10007",
    "",
    "[State 10001, 3]",
    "type = DestroySelf",
    "trigger1 = BackEdgeBodyDist < -35",
    "",
    "[Statedef 10003]",
    "type = A",
    "movetype = I",
    "physics = N",
    "anim = {HitAnim}",
    "velset = -4,-4,0",
    "",
    "[State 10003, 1]",
    "type = Gravity",
    "trigger1 = time >= 0",
    "",
    "[State 10003, 2]",
    "type = ChangeState",
    "trigger1 = Pos Y >= -1",
    "trigger1 = Pos Y > 0",
    "value = 10004",
    "",
    "[Statedef 10004]",
    "type = S",
    "movetype = I",
    "physics = N",
    "anim = {DizzyAnim}",
    "velset = 0,0",
    "",
    "[State 10004, 1]",
    "type = Gravity",
    "trigger1 = Time >= 32",
    "",
    "[State 10004, 2]",
    "type = ChangeState",
    "trigger1 = animTime = 0",
    "value = 10005",
    "",
    "[Statedef 10005]",
    "type = S",
    "movetype = I",
    "physics = N",
    "anim = {GetUpAnim}",
    "velset = 0,0",
    "",
    "[State 10005, 2]",
    "type = ChangeState",
    "trigger1 = animTime = 0",
    "value = 10001",
    "",
    "[Statedef 10006]",
    "type = S",
    "movetype = I",
    "physics = N",
    "anim = {WinAnim}",
    "velset = 0,0",
    "",
    "[State 10006, 1]",
    "type = DestroySelf",
    "trigger1 = animTime = 0",
    "",
    "[Statedef 10007]",
    "type = S",
    "movetype = I",
    "physics = N",
    "anim = {LoseAnim}",
    "velset = 0,0",
    "",
    "[State 10007, 1]",
    "type = DestroySelf",
    "trigger1 = animTime = 0",
};
// clang-format on

using TValues = std::initializer_list<std::pair<QByteArrayView, QByteArray>>;

QByteArray Number(int value) {
  return QByteArray::number(value);
}

// Replaces the "{Name}" places of one line in a single pass, so a value that itself holds
// braces is written as typed.
QByteArray FillLine(QByteArrayView line, const TValues& values) {
  // For "[State {StateDef}, 1]" with StateDef 200, the first round finds the braces at 7 and 16,
  // copies "[State ", adds "200" and sets at to 17. The next round finds no brace, and the tail ",
  // 1]" is added after the loop.
  QByteArray out;
  qsizetype at = 0;
  while (at < line.size()) {
    const qsizetype open = line.indexOf('{', at);
    const qsizetype close = open < 0 ? -1 : line.indexOf('}', open);
    // No complete pair of braces is left, so a lone "{" goes out with the tail as plain text.
    if (close < 0) break;
    const QByteArrayView name = line.sliced(open + 1, close - open - 1);
    out += line.sliced(at, open - at);
    bool found = false;
    for (const auto& [key, value] : values)
      if (key == name) {
        out += value;
        found = true;
        // The first pair with the name wins; a later one with the same key is ignored.
        break;
      }
    // An unknown name keeps its braces, which makes a misspelt key visible in the result.
    if (!found) out += line.sliced(open, close - open + 1);
    at = close + 1;
  }
  out += line.sliced(at);
  return out;
}

void Append(QByteArray& text, std::span<const char* const> lines, const TValues& values) {
  for (const char* line : lines) {
    // Every line after the first starts on a line of its own.
    if (!text.isEmpty()) text += "\r\n";
    text += FillLine(line, values);
  }
}

QByteArray Fill(std::span<const char* const> lines, const TValues& values) {
  QByteArray text;
  Append(text, lines, values);
  return text;
}

QByteArray AttackTypeLetter(TAttackType type) {
  switch (type) {
    case TAttackType::Crouching:
      return "C";
    case TAttackType::Air:
      return "A";
    // Standing shares the return below the switch, which also catches a value outside the
    // enumeration.
    case TAttackType::Standing:
      break;
  }
  return "S";
}

}  // namespace

QByteArray AnimStates(TGeneratorItem item, const TAnimFields& fields) {
  // The list only refers to its pairs, which live as long as this variable, so it may be passed
  // down but not kept.
  const TValues values{{"Anim", Number(fields.Anim)}};
  switch (item) {
    case TGeneratorItem::Intro:
      return Fill(kIntro, values);
    case TGeneratorItem::Win:
      return Fill(kWin, values);
    case TGeneratorItem::Lose:
      return Fill(kLose, values);
    case TGeneratorItem::RunForward:
      return Fill(kRunForward, values);
    case TGeneratorItem::RunBack:
      return Fill(kRunBack, values);
    // Items that need more than an animation number have no template here and give an empty text.
    default:
      return {};
  }
}

QByteArray AttackStates(const TAttackFields& fields) {
  // EndState is filled in for every type, though only kAttackEnd uses it; a pair whose name does
  // not occur in a template has no effect.
  const TValues values{{"StateDef", Number(fields.StateDef)},
                       {"Type", AttackTypeLetter(fields.Type)},
                       {"Anim", Number(fields.Anim)},
                       {"HitElem", Number(fields.HitElem)},
                       {"Damage", Number(fields.Damage)},
                       // A crouching attack returns to the crouch, not to standing.
                       {"EndState", fields.Type == TAttackType::Crouching ? "11" : "0"}};
  QByteArray text = Fill(kAttack, values);
  // In the air the engine's landing states take over, so no end controller is written.
  if (fields.Type != TAttackType::Air) {
    // This ends the last line of kAttack, and Append puts another break before its first line, as
    // the text is not empty. Together they give "air.hittime = 12", an empty line and then "[State
    // 200, end]" for state 200.
    text += "\r\n";  // the empty line before the end controller
    Append(text, kAttackEnd, values);
  }
  return text;
}

QByteArray ProjectileStates(const TProjectileFields& fields) {
  // The pairs are temporaries that last until Fill has returned its own text.
  return Fill(kProjectile, {{"StateDef", Number(fields.StateDef)},
                            {"Anim", Number(fields.Anim)},
                            {"ShotElem", Number(fields.ShotElem)},
                            {"ProjAnim", Number(fields.ProjAnim)},
                            {"ProjHitAnim", Number(fields.ProjHitAnim)},
                            {"Damage", Number(fields.Damage)}});
}

QByteArray TeleportStates(const TTeleportFields& fields) {
  // Backwards the sign is put in front of the typed distance, whatever its own sign.
  const QByteArray distance =
      (fields.Direction == TTeleportDirection::Back ? "-" : "") + Number(fields.Distance);
  // A distance of 80 gives "x = 80" forwards and "x = -80" backwards.
  return Fill(kTeleport, {{"Anim", Number(fields.Anim)}, {"Distance", distance}});
}

QByteArray HelperStates(const THelperFields& fields) {
  // The fields passed without Number are already text and go in unchanged, so they can hold more
  // than a plain number. The state numbers are not among the fields; they are fixed in kHelper.
  return Fill(kHelper, {{"ArriveAnim", Number(fields.ArriveAnim)},
                        {"CastAnim", Number(fields.CastAnim)},
                        {"MagicDamage", fields.MagicDamage},
                        {"CastElem", fields.CastElem},
                        {"MagicAnim", fields.MagicAnim},
                        {"MagicHitAnim", fields.MagicHitAnim},
                        {"LeaveAnim", Number(fields.LeaveAnim)},
                        {"HitAnim", Number(fields.HitAnim)},
                        {"DizzyAnim", fields.DizzyAnim},
                        {"GetUpAnim", fields.GetUpAnim},
                        {"WinAnim", fields.WinAnim},
                        {"LoseAnim", fields.LoseAnim}});
}

QByteArray CallHelperStates(const TCallHelperFields& fields) {
  // The quotes around the helper's name stand in the template, so HelperName is given without
  // them.
  return Fill(kCallHelper, {{"StateDef", Number(fields.StateDef)},
                            {"Anim", Number(fields.Anim)},
                            {"SpawnTime", Number(fields.SpawnTime)},
                            {"HelperState", Number(fields.HelperState)},
                            {"HelperName", fields.HelperName}});
}

QByteArray GeneratedStates(int index, const TGeneratorFields& fields) {
  // The range is checked before the cast, so an index outside the items, such as -1, gives an
  // empty text.
  if (index < 0 || index >= kGeneratorItemCount) return {};
  const auto item = static_cast<TGeneratorItem>(index);
  switch (item) {
    // Punch and kick share one template and one group of fields; the difference lies only in the
    // values entered.
    case TGeneratorItem::Punch:
    case TGeneratorItem::Kick:
      return AttackStates(fields.Attack);
    case TGeneratorItem::Projectile:
      return ProjectileStates(fields.Projectile);
    case TGeneratorItem::Teleport:
      return TeleportStates(fields.Teleport);
    case TGeneratorItem::HelperActions:
      return HelperStates(fields.Helper);
    case TGeneratorItem::CallHelper:
      return CallHelperStates(fields.CallHelper);
    // The remaining items go to AnimStates, which answers an empty text for one it does not know.
    // A new item with its own fields therefore needs a case above, or it silently generates
    // nothing.
    default:
      return AnimStates(item, fields.Anim);
  }
}
