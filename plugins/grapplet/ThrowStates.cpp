/*
 * Builds the script text of a throw from the settings, as a list of lines joined at the end. The
 * settings are checked first, so a refusal throws before any line is made. The states follow the
 * course of the throw: the grab's HitDef sends the attacker to T and the opponent to U, T moves
 * the opponent on to V at its last element, and V lets it fall, recover or land.
 */
#include "plugins/grapplet/ThrowStates.h"

#include <QStringList>
#include <limits>

namespace {

const QString kSeparator = u';' + QString(70, u'-');

QString N(int value) {
  return QString::number(value);
}

}  // namespace

int GrabStateNumber(const QString& text) {
  bool ok = false;
  const int number = text.trimmed().toInt(&ok);
  // The falling state S + 21 is the largest number written.
  if (!ok || number > std::numeric_limits<int>::max() - 21)
    throw EThrowState(
        QStringLiteral("\"%1\" is not a state number").arg(text).toUtf8().toStdString());
  return number;
}

QString ThrowStatesText(const TThrowSettings& settings) {
  const int s = GrabStateNumber(settings.GrabState);
  // An empty ThrownAnim gets through even without binds, so a program with no actions still yields
  // text instead of an error.
  if (!settings.ThrownAnim.isEmpty() && settings.Binds.empty())
    throw EThrowState(QStringLiteral("Action %1 of the opponent has no elements: the throw binds "
                                     "and lets go of the opponent on its elements, so its "
                                     "triggers would never fire. Choose an action with elements.")
                          .arg(settings.ThrownAnim)
                          .toUtf8()
                          .toStdString());
  // A grab state of 800 gives S = 800, T = 810, U = 820 and V = 821.
  const QString S = N(s), T = N(s + 10), U = N(s + 20), V = N(s + 21);
  const int m = static_cast<int>(settings.Binds.size());
  QStringList lines;
  auto add = [&lines](std::initializer_list<QString> more) { lines.append(QStringList(more)); };

  add({"[Statedef " + S + "]", "type = S", "movetype= A", "physics = S", "juggle = 0",
       "velset = 0,0", "ctrl = 0", "anim = " + settings.GrabAnim, ""});
  add({"[State " + S + ", 1]", "type = HitDef", "Trigger1 = Time = 0", "attr = S, NT",
       "hitflag = M", "priority = 1, Miss", "sparkno = -1", "sprpriority = 1",
       "p1facing = ifelse (command = \"holdfwd\", -1, 1)", "p2facing = 1", "p1stateno = " + T,
       "p2stateno = " + U, "fall = 1", ""});
  add({"[State " + S + ", 2]", "type = ChangeState", "Trigger1 = AnimTime = 0", "value = 0",
       "ctrl = 1", ""});
  add({kSeparator});

  add({"[Statedef " + T + "]", "type = S", "movetype= A", "physics = N",
       "anim = " + settings.ThrowAnim, "poweradd = 60", ""});
  // AnimElem counts from 1 while Binds counts from 0, so entry 0 is written for element 1. A
  // priority of 0 writes no SprPriority controller.
  for (int i = 1; i <= m; ++i) {
    const TBindEntry& bind = settings.Binds[static_cast<std::size_t>(i - 1)];
    if (bind.SprPriority != 0)
      add({"[State " + T + ", SprPriority]", "type = SprPriority", "trigger1 = AnimElem =" + N(i),
           "value = " + N(bind.SprPriority), ""});
    add({"[State " + T + ", Bind " + N(i) + "]", "type = TargetBind",
         "trigger1 = AnimElem = " + N(i), "pos = " + N(bind.X) + ", " + N(bind.Y), ""});
  }
  // Damage and release both wait for the last bound element: with five binds they trigger on
  // AnimElem = 5, the same element as the last TargetBind.
  add({"[State " + T + ", Hurt]", "type = TargetLifeAdd", "trigger1 = AnimElem = " + N(m),
       "value = -78", ""});
  add({"[State " + T + ", Throw]", "type = TargetState", "trigger1 = AnimElem = " + N(m),
       "value = " + V, ""});
  add({"[State " + T + ", State End]", "type = ChangeState", "trigger1 = AnimTime = 0", "value = 0",
       "ctrl = 1", ""});
  add({kSeparator});

  // U has no way out of its own: the opponent stays in it until T's TargetState moves it to V.
  // ChangeAnim2 takes the animation from the attacker's file, which is where ThrownAnim was
  // chosen.
  add({"[Statedef " + U + "]", "type = A", "movetype = H", "physics = N", "velset = 0,0", ""});
  add({"[State " + U + ", 1]", "type = ChangeAnim2", "Trigger1 = Time = 0",
       "value = " + settings.ThrownAnim, ""});
  add({kSeparator});

  add({"[Statedef " + V + "]", "type = A", "movetype = H", "physics = N",
       "velset = " + settings.ReleaseX + "," + settings.ReleaseY, "poweradd = 40", ""});
  add({"[State " + V + ", 1] ;Gravity", "type = VelAdd", "Trigger1 = 1", "y = .4", ""});
  const QString recovery = QStringLiteral("trigger1 = Command = \"recovery\"");
  // Y grows downwards, so Vel Y > 0 means falling. This check precedes the mid-air one because
  // near the ground, say at Pos Y -15, the triggers of both hold and the first state change wins.
  add({"[State " + V + ", 2] ; Recover near ground (use ChangeState)", "type = ChangeState",
       "triggerall = Vel Y > 0", "triggerall = Pos Y >= -20", "triggerall = alive",
       "triggerall = CanRecover", recovery, "value = 5200 ;HITFALL_RECOVER", ""});
  add({"[State " + V + ", 3] ; Recover in mid air (use SelfState)", "type = SelfState",
       "triggerall = Vel Y > 0", "triggerall = alive", "triggerall = CanRecover", recovery,
       "value = 5210 ;HITFALL_AIRRECOVER", ""});
  add({"[State " + V + ", 4] ;Hit ground", "type = SelfState", "trigger1 = Vel Y > 0",
       "trigger1 = Pos Y >= 0", "value = 5100 ;Hit ground", ""});

  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  return text;
}
