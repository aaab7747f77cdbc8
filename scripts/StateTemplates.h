#pragma once
// The state code generators of the script page: each kind of move, filled in from a few
// fields, gives a complete block of [Statedef] and [State] text ready to be edited. The
// texts are the program's own and must come out byte for byte as listed in the .cpp,
// doubled blanks and missing blanks before "=" included: authors compare them with code
// they made earlier. Lines end with CR LF, as in the script files; the block has no line
// break after its last line, so it can be inserted in the middle of a line.
#include <QByteArray>

// The kinds of move in the order of the generator list; the values are its indexes.
enum class TGeneratorItem {
  Intro = 0,
  Win = 1,
  Lose = 2,
  Punch = 3,
  Kick = 4,
  Projectile = 5,
  RunForward = 6,
  RunBack = 7,
  Teleport = 8,
  HelperActions = 9,
  CallHelper = 10,
};
inline constexpr int kGeneratorItemCount = 11;

enum class TAttackType { Standing, Crouching, Air };
enum class TTeleportDirection { Forward, Back };

// One struct per field page. Numbers are written as decimal integers; the helper's text
// fields are written unchanged (bytes of the script's code page).
struct TAnimFields {
  int Anim = 0;
};

struct TAttackFields {
  int StateDef = 0;
  int Anim = 0;
  int HitElem = 0;
  int Damage = 0;
  TAttackType Type = TAttackType::Standing;
};

struct TProjectileFields {
  int StateDef = 0;
  int Anim = 0;
  int ShotElem = 0;
  int ProjAnim = 0;
  int ProjHitAnim = 0;
  int Damage = 0;
};

struct TTeleportFields {
  TTeleportDirection Direction = TTeleportDirection::Forward;
  int Anim = 0;
  int Distance = 0;
};

struct THelperFields {
  int ArriveAnim = 0;
  int CastAnim = 0;
  QByteArray MagicDamage;
  QByteArray CastElem;
  QByteArray MagicAnim;
  QByteArray MagicHitAnim;
  int LeaveAnim = 0;
  int HitAnim = 0;
  QByteArray DizzyAnim;
  QByteArray GetUpAnim;
  QByteArray WinAnim;
  QByteArray LoseAnim;
};

struct TCallHelperFields {
  int StateDef = 0;
  int Anim = 0;
  int SpawnTime = 0;
  int HelperState = 0;
  QByteArray HelperName;
};

// Every field of the panel; each item reads the page it belongs to.
struct TGeneratorFields {
  TAnimFields Anim;
  TAttackFields Attack;
  TProjectileFields Projectile;
  TTeleportFields Teleport;
  THelperFields Helper;
  TCallHelperFields CallHelper;
};

QByteArray AnimStates(TGeneratorItem item, const TAnimFields& fields);  // empty for other items
QByteArray AttackStates(const TAttackFields& fields);                   // punch and kick alike
QByteArray ProjectileStates(const TProjectileFields& fields);
QByteArray TeleportStates(const TTeleportFields& fields);
QByteArray HelperStates(const THelperFields& fields);
QByteArray CallHelperStates(const TCallHelperFields& fields);

// The text of the item at `index` of the generator list, from the fields of its page; empty
// for an index outside the list.
QByteArray GeneratedStates(int index, const TGeneratorFields& fields);
