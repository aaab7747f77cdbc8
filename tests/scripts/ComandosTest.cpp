/*
 * Checks how TComandos reads command blocks and state entries from a script text, and how it
 * writes them into a list of lines. The scan tests compare the lists that ScanCommands and
 * ScanStates fill. The write tests run tables of cases through WriteCommand and WriteState, which
 * edit the list in place, and compare the whole result, so a neighbouring line that moved or
 * changed fails too. The last test joins both halves: several writes to one list, then a scan of
 * the joined text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Helpers.h"
#include "scripts/cComandos.h"
#include "support/TestSupport.h"

namespace {

using mvtest::ByteLines;
using mvtest::Std;
using mvtest::TStrings;

TEST(ComandosScanTest, ReadsNamesMotionsAndTheTimesOfTheirBlocks) {
  TComandos cmd;
  // The text mixes CRLF, LF and lone CR line ends, and section and key names in different case.
  // The keys in [Defaults] begin with "command." but must not be read as motions.
  const QByteArray text =
      "[Defaults]\r\n"
      "command.time = 15\r\n"
      "command.buffer.time = 1\r\n"
      "\r\n"
      "[Command]\r\n"
      "name = \"QCF_x\" ;quarter circle\r\n"
      "command = ~D, DF, F, x ;QCF\r\n"
      "  time = 20 ;raw  \r\n"
      "\r\n"
      "[Command]\n"
      "name = \"FF\"\n"
      "command = ~D, DF, F, x;QCF\n"
      "; time = 99\n"
      "[command]\r"
      "Name = hold\r"
      "COMMAND=/F   \r"
      "[Command]\r\n"
      "name = \"open\r\n"
      "time = 5\r\n"
      "command = a\r\n"
      "[Statedef -1]\r\n"
      "[State -1, Fireball]\r\n"
      "time = 5\r\n";
  cmd.ScanCommands(text);
  // A quoted name is what stands between the quotes, or runs to the line end when the closing
  // quote is missing, as in "open". Without quotes the whole line is kept, as in "Name = hold".
  EXPECT_EQ(Std(cmd.Names), (TStrings{"QCF_x", "FF", "Name = hold", "open"}));
  // A motion runs from the equals sign to the comment. Trailing blanks are dropped but a leading
  // one stays, so "command = a" gives " a" and "COMMAND=/F   " gives "/F".
  EXPECT_EQ(Std(cmd.Commands), (TStrings{" ~D, DF, F, x", " ~D, DF, F, x", "/F", " a"}));
  // A time line above its motion is not seen, and the block of the last motion ends at the
  // state section, whose own "time" parameter does not count.
  EXPECT_EQ(Std(cmd.Times), (TStrings{"  time = 20 ;raw  ", "", "", ""}));
  // The text is kept as it came, mixed line ends included.
  EXPECT_EQ(cmd.Text, text);

  // A scan replaces the results of the one before; an empty text therefore leaves all three lists
  // empty.
  cmd.ScanCommands("");
  EXPECT_TRUE(cmd.Names.isEmpty() && cmd.Commands.isEmpty() && cmd.Times.isEmpty());
}

TEST(ComandosScanTest, ReadsTheValuesAndLabelsOfStateEntries) {
  TComandos cmd;
  cmd.ScanStates(
      "[Statedef -1]\r\n"
      ";Fireball\r\n"
      "[State -1, Fireball]\r\n"
      "type = ChangeState\r\n"
      "value = 1000 ; fire\r\n"
      "triggerall = command = \"QCF_x\"\r\n"
      "  [STATE -1]\r\n"
      "VALUE=200\r\n"
      "[State -1,  Var only ] ; x, y\r\n"
      "type = VarSet\r\n"
      "v = 1\r\n"
      "value = 3\r\n"
      "[State -1, no value]\r\n"
      "type = ChangeState\r\n"
      ";value = 7\r\n"
      "[State -1, two]\r\n"
      "value = 5\r\n"
      "value = 6\r\n"
      "[State 200, other]\r\n"
      "value = 9\r\n");
  // An entry gets a label only when it has a value line, so "no value" is missing: its value is
  // commented out. Blanks before a label are dropped and those after it kept, and an entry without
  // a label gives an empty one. Entries of state 200 are left out.
  EXPECT_EQ(Std(cmd.StateLabels), (TStrings{"Fireball", "", "Var only ", "two"}));
  // Each value line counts, so "two" adds both 5 and 6. That makes five values for four labels,
  // and an index into one list need not fit the other.
  EXPECT_EQ(Std(cmd.StateValues), (TStrings{"1000", "200", "3", "5", "6"}));

  const QList<QByteArray> lines = {"[State -1, x]", "value = 1"};
  // The first argument is a line index. With two lines, index 2 is past the end and gives false,
  // while 1 is the last valid one.
  EXPECT_FALSE(cmd.ReadStateValues(lines.size(), lines));
  EXPECT_TRUE(cmd.ReadStateValues(1, lines));
}

// One row of either write table; the state table leaves the time empty because WriteState takes
// none.
struct TWriteCase {
  const char* what;
  TStrings before;
  // -1 adds a new entry, while 0 and up picks an existing one by its position. A position that
  // does not exist, such as 4 with a single command, adds the entry after the last one.
  int index;
  // The complete time line, not just its number. Empty means no time: an existing time line is
  // then blanked but keeps its place, and where there is none nothing is inserted.
  const char* time;
  TStrings after;
};

// The command written in every case: name "New", motion "~D, F, x".
const TWriteCase kCommandCases[] = {
    {"new: below the last key of the section before the commands, ahead of blank and comment",
     {"[Defaults]", "command.time = 15", "", "; moves", "[Command]", "name = \"a\"", "command = a"},
     -1,
     "time = 15",
     {"[Defaults]", "command.time = 15", "[command]", "name = \"New\"", "command = ~D, F, x",
      "time = 15", "", "", "; moves", "[Command]", "name = \"a\"", "command = a"}},
    {"new: only comments above the first command",
     {"; my moves", "", "[Command]", "name = \"a\""},
     -1,
     "",
     {"; my moves", "", "[command]", "name = \"New\"", "command = ~D, F, x", "", "[Command]",
      "name = \"a\""}},
    {"new: no command yet, placed above the state section",
     {"[Remap]", "x = x", "", "[Statedef -1]", "[State -1, a]"},
     -1,
     "",
     {"[Remap]", "x = x", "[command]", "name = \"New\"", "command = ~D, F, x", "", "",
      "[Statedef -1]", "[State -1, a]"}},
    {"new: empty text",
     {},
     -1,
     "time = 10",
     {"[command]", "name = \"New\"", "command = ~D, F, x", "time = 10", "", "[statedef -1]", ""}},
    {"change: time inserted below the motion",
     {"[Command]", "name = \"a\"", "command = a", "", "[Command]", "name = \"b\"", "command = b"},
     0,
     "time = 15",
     {"[Command]", "name = \"New\"", "command = ~D, F, x", "time = 15", "", "[Command]",
      "name = \"b\"", "command = b"}},
    {"change: lines holding the same name, motion (blanks aside) and time keep their bytes",
     {"[Command]", "  name = \"New\" ;fireball", "command = ~D,F , x ;quarter circle",
      "time = 4 ;quick"},
     0,
     "time = 4 ;quick",
     {"[Command]", "  name = \"New\" ;fireball", "command = ~D,F , x ;quarter circle",
      "time = 4 ;quick"}},
    {"change: only the line of the value that changed is written",
     {"[Command]", "name = \"Old\" ;fireball", "command = ~D, F, x ;quarter circle"},
     0,
     "",
     {"[Command]", "name = \"New\"", "command = ~D, F, x ;quarter circle"}},
    {"change: no time given, none inserted",
     {"[Command]", "name = \"a\"", "command = a", "[Statedef -1]"},
     0,
     "",
     {"[Command]", "name = \"New\"", "command = ~D, F, x", "[Statedef -1]"}},
    {"change: time line replaced, or emptied",
     {"[Command]", "name = \"a\"", "command = a", "[command]", "NAME = \"b\"", "command = b",
      "time = 30", "buffer.time = 2", "[Statedef -1]", "[State -1, b]", "time = 3"},
     1,
     "",
     {"[Command]", "name = \"a\"", "command = a", "[command]", "name = \"New\"",
      "command = ~D, F, x", "", "buffer.time = 2", "[Statedef -1]", "[State -1, b]", "time = 3"}},
    {"change: a time above the motion is not the block's time",
     {"[Command]", "name = \"a\"", "time = 9", "command = a"},
     0,
     "time = 5",
     {"[Command]", "name = \"New\"", "time = 9", "command = ~D, F, x", "time = 5"}},
    {"change: a block without motion gets one",
     {"[Command]", "name = \"a\"", "[Statedef -1]"},
     0,
     "time = 3",
     {"[Command]", "name = \"New\"", "command = ~D, F, x", "time = 3", "[Statedef -1]"}},
    {"change: no such block, added after the last one",
     {"[Command]", "name = \"a\"", "command = a", "", "; states", "[Statedef -1]", "[State -1, a]"},
     4,
     "time = 1",
     {"[Command]", "name = \"a\"", "command = a", "", "[command]", "name = \"New\"",
      "command = ~D, F, x", "time = 1", "", "; states", "[Statedef -1]", "[State -1, a]"}},
    {"change: no such block and nothing above the state section",
     {"; states", "[Statedef -1]", "[State -1, a]"},
     0,
     "",
     {"; states", "[Statedef -1]", "", "[command]", "name = \"New\"", "command = ~D, F, x",
      "[State -1, a]"}},
};

TEST(ComandosWriteTest, WritesNewAndChangedCommandBlocks) {
  for (const TWriteCase& c : kCommandCases) {
    // A fresh copy for each case, since the call changes the list it is given.
    QList<QByteArray> lines = ByteLines(c.before);
    // In the first case the new block goes in below "command.time = 15", so the blank line and ";
    // moves" stay directly above the old command. A changed block is rewritten line by line: a
    // line whose value is already right keeps its spacing and its comment, while a rewritten one
    // loses them.
    TComandos::WriteCommand(lines, "New", "~D, F, x", c.time, c.index);
    EXPECT_EQ(Std(lines), c.after) << c.what;
  }
}

// The comment line belongs to the entry, so a replacement has to take the old comment out as well
// or two would pile up.
const TStrings kNewEntry = {";Kick", "[State -1, Kick]", "type = ChangeState", "value = 230"};

// The entry written in every case is kNewEntry.
const TWriteCase kStateCases[] = {
    {"new: top of the state section",
     {"[Command]", "name = \"a\"", "[Statedef -1]", "[State -1, a]", "value = 1"},
     -1,
     "",
     {"[Command]", "name = \"a\"", "[Statedef -1]", "", ";Kick", "[State -1, Kick]",
      "type = ChangeState", "value = 230", "[State -1, a]", "value = 1"}},
    {"new: no state section yet",
     {"[Command]", "name = \"a\""},
     -1,
     "",
     {"[Command]", "name = \"a\"", "[statedef -1]", "", ";Kick", "[State -1, Kick]",
      "type = ChangeState", "value = 230"}},
    {"replace: the nearer comment goes, comments of the next entry stay",
     {"[Statedef -1]", "", ";older note", ";Fireball", "", "[State -1, Fireball]", "value = 1000",
      "", ";Palm", "[State -1, Palm]", "value = 200"},
     0,
     "",
     {"[Statedef -1]", "", ";older note", ";Kick", "[State -1, Kick]", "type = ChangeState",
      "value = 230", "", ";Palm", "[State -1, Palm]", "value = 200"}},
    {"replace: without a comment the blank lines above go with it",
     {"[Statedef -1]", "", "", "[State -1, a]", "value = 1", "", "[State -1, b]", "value = 2"},
     1,
     "",
     {"[Statedef -1]", "", "", "[State -1, a]", "value = 1", ";Kick", "[State -1, Kick]",
      "type = ChangeState", "value = 230"}},
    {"replace: a different section after the last entry stays",
     {"[Statedef -1]", "[State -1, a]", "value = 1", "", "; guard states", "[Statedef 5000]",
      "type = S"},
     0,
     "",
     {"[Statedef -1]", ";Kick", "[State -1, Kick]", "type = ChangeState", "value = 230", "",
      "; guard states", "[Statedef 5000]", "type = S"}},
    {"replace: no such entry, appended",
     {"[Statedef -1]", "[State -1, a]"},
     3,
     "",
     {"[Statedef -1]", "[State -1, a]", ";Kick", "[State -1, Kick]", "type = ChangeState",
      "value = 230"}},
    {"replace: no such entry and no state section",
     {},
     0,
     "",
     {"[statedef -1]", "", ";Kick", "[State -1, Kick]", "type = ChangeState", "value = 230"}},
};

TEST(ComandosWriteTest, WritesNewAndReplacedStateEntries) {
  for (const TWriteCase& c : kStateCases) {
    QList<QByteArray> lines = ByteLines(c.before);
    // A new entry goes to the top of the state section, after a blank line. A replacement also
    // removes the nearest comment above the old header: ";Fireball" goes and ";older note" stays.
    // It stops before the blank line and comment that lead to the next entry, so ";Palm" survives.
    // Without a state section, its header is written first.
    TComandos::WriteState(lines, ByteLines(kNewEntry), c.index);
    EXPECT_EQ(Std(lines), c.after) << c.what;
  }
}

TEST(ComandosWriteTest, WhatIsWrittenIsReadBack) {
  // Starts with one command and an empty state section, so the indexes used below are easy to
  // follow.
  QList<QByteArray> lines = SplitLines(
      "[Defaults]\r\ncommand.time = 15\r\n\r\n[Command]\r\nname = \"a\"\r\ncommand = a\r\n"
      "\r\n[Statedef -1]\r\n");
  TComandos::WriteCommand(lines, "QCF_x", "~D, DF, F, x", "time = 12", -1);
  // The new block above was placed ahead of "a", which moved from position 0 to 1. Swapping these
  // two calls would make index 1 point at no block.
  TComandos::WriteCommand(lines, "b2", "b", "", 1);
  TComandos::WriteState(lines, {"[State -1, QCF]", "value = 1000"}, -1);
  // Position 0 is the entry just added, so it is replaced and only the value 1001 is left to read.
  TComandos::WriteState(lines, {"[State -1, QCF x]", "value = 1001"}, 0);

  TComandos cmd;
  // The scans take one text rather than lines, so the list is joined with line ends again.
  const QByteArray text = lines.join("\r\n");
  cmd.ScanCommands(text);
  cmd.ScanStates(text);
  // Checked after both scans, which shows that ScanStates leaves the command lists alone.
  EXPECT_EQ(Std(cmd.Names), (TStrings{"QCF_x", "b2"}));
  // The leading blank comes from the "command = " that was written: the motion went in without it.
  EXPECT_EQ(Std(cmd.Commands), (TStrings{" ~D, DF, F, x", " b"}));
  // The second block never had a time line, and the 15 under [Defaults] is not taken as its time.
  EXPECT_EQ(Std(cmd.Times), (TStrings{"time = 12", ""}));
  EXPECT_EQ(Std(cmd.StateLabels), (TStrings{"QCF x"}));
  EXPECT_EQ(Std(cmd.StateValues), (TStrings{"1001"}));
}

}  // namespace
