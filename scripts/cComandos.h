#pragma once
// The moves of a command (CMD) file, as the command editor reads and writes them:
//
//   [Command]                    <- a block runs to the next line starting with "["
//   name = "QCF_x"               <- the name between the double quotes
//   command = ~D, DF, F, x       <- the motion: everything after "=", blanks kept
//   time = 15                    <- optional; kept as the whole line
//   ...
//   [Statedef -1]
//   ;Fireball                    <- the comment nearest above an entry names the move
//   [State -1, Fireball]         <- the label: after the first "," up to "]"
//   type = ChangeState
//   value = 1000                 <- the state the move goes to
//   triggerall = command = "QCF_x"
//
// Lines are recognised by their trimmed, lower-cased start (see ScriptLines.h); everything
// else ([Remap], [Defaults], triggers, comments) passes through untouched. The writers work
// on the editor's lines in place and never fail: what they cannot place, they append.
//
// The lists pair up by position only when every block has one name and one motion line,
// and every entry one value line; callers compare the counts before pairing them.
#include <QByteArray>
#include <QList>

class TComandos {
 public:
  QByteArray Text;                // the text last scanned
  QList<QByteArray> Names;        // one per name line
  QList<QByteArray> Commands;     // one per motion line, as written after the "="
  QList<QByteArray> Times;        // one per motion line: its block's time line, or empty
  QList<QByteArray> StateLabels;  // one per "[State -1" entry that has a value line
  QList<QByteArray> StateValues;  // one per value line of those entries

  // Fills Names, Commands and Times from every line of the text, wherever it stands: a
  // line starting with "command." (as in [Defaults]) is not a motion. The time of a motion
  // is the first "time" line below it before the next section, so one written above the
  // motion is not seen.
  void ScanCommands(const QByteArray& text);

  // Fills StateLabels and StateValues from every "[State -1" entry with a value line,
  // whatever its controller type.
  void ScanStates(const QByteArray& text);

  // Adds the value of each "value" line from `firstLine` up to the next section; true when
  // there was one.
  bool ReadStateValues(qsizetype firstLine, const QList<QByteArray>& lines);

  // Writes the command block number `index` (0-based among the "[command" lines): its name
  // and motion lines are rewritten where they hold another name or motion (blanks in a
  // motion do not count), its time line set (to an empty line when `timeLine` is empty) or
  // inserted below the motion. A negative index adds a new block ahead of the
  // first one, right after the last line of the section before it; an index with no block
  // adds one after the last line above the state section.
  static void WriteCommand(QList<QByteArray>& lines, const QByteArray& name,
                           const QByteArray& motion, const QByteArray& timeLine, int index);

  // Replaces "[State -1" entry number `index`, together with the comment line naming it,
  // by `newLines`. A negative index puts the new lines at the top of the state section;
  // an index past the last entry appends them.
  static void WriteState(QList<QByteArray>& lines, const QList<QByteArray>& newLines, int index);
};
