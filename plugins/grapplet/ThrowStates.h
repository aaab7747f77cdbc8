#pragma once
// The script code of a throw: the attacker's grab state with its hit definition, the throwing
// state binding the opponent element by element, the opponent's thrown state and its fall.
// State numbers follow from the grab state S: throwing S + 10, thrown S + 20, falling S + 21.
#include <QString>
#include <stdexcept>
#include <vector>

// Where the opponent is held on one element of its thrown animation, and the attacker's sprite
// priority there.
struct TBindEntry {
  int X = 50;
  int Y = 0;
  int SprPriority = 0;
  bool operator==(const TBindEntry&) const = default;
};

struct TThrowSettings {
  QString GrabState = QStringLiteral("800");  // as typed: checked when the text is made
  QString GrabAnim;                           // action numbers as the lists show them
  QString ThrowAnim;
  QString ThrownAnim;
  QString ReleaseX = QStringLiteral("0");  // velocity given when the opponent is let go
  QString ReleaseY = QStringLiteral("0");
  std::vector<TBindEntry> Binds;  // one per element of the opponent's animation
};

// The grab state is not a whole number the states can be counted from, or the opponent's
// action has no element to bind it on.
class EThrowState : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The grab state number, or EThrowState naming the text when it is none (surrounding spaces
// are allowed; the numbers derived from it must stay within 32 bits).
int GrabStateNumber(const QString& text);

// Every line of the throw, each ended by CR LF as the script files are. EThrowState when the
// grab state is no number, or when an opponent action is named that has no elements: the
// throw binds, hurts and lets the opponent go on its elements, so on none it would never fire.
QString ThrowStatesText(const TThrowSettings& settings);
