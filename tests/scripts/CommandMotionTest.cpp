#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Helpers.h"
#include "scripts/CommandMotion.h"
#include "scripts/ScriptLines.h"
#include "scripts/TextDocument.h"
#include "scripts/cComandos.h"
#include "support/TestSupport.h"

namespace {

using mvtest::ByteLines;
using mvtest::Std;
using mvtest::TStrings;

TEST(CommandMotion, TokensComposeByTheCommaRule) {
  struct TCase {
    TStrings Tokens;
    std::string Motion;
  };
  const TCase cases[] = {
      {{"~", "D", "DF", "F", "x"}, "~D,DF,F,x"},
      {{"a", "+", "b"}, "a+b"},
      {{"~", "3", "0", "a"}, "~30a"},
      {{"/", "$", "D", "a"}, "/$D,a"},
      {{"F", "F", "a", "+", "b"}, "F,F,a+b"},
      {{"x"}, "x"},
      {{}, ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ComposeMotion(ByteLines(c.Tokens)).toStdString(), c.Motion) << c.Motion;
}

TEST(CommandMotion, MotionsSplitIntoTheirTokens) {
  struct TCase {
    std::string Motion;
    TStrings Tokens;
  };
  const TCase cases[] = {
      {"~D, DF, F, x", {"~", "D", "DF", "F", "x"}},
      {"~D,DF,F,x", {"~", "D", "DF", "F", "x"}},
      // A direction followed by a blank is no token.
      {"D ,DF", {"DF"}},
      {"UB,U,UF,B,F,DB,D,DF", {"UB", "U", "UF", "B", "F", "DB", "D", "DF"}},
      {"x+y", {"x", "+", "y"}},
      {"/$D,a", {"/", "$", "D", "a"}},
      {"~30a", {"~", "3", "0", "a"}},
      // Capital buttons and ">" give nothing; a lone direction at the end still counts.
      {"F, >X, B", {"F", "B"}},
      {"U+F", {"U", "+", "F"}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Std(SplitMotion(QByteArray::fromStdString(c.Motion))), c.Tokens) << c.Motion;
}

TEST(CommandMotion, EveryTokenBelongsToOneKindAndTheKeypadHoldsThemAll) {
  struct TCase {
    TTokenClass Kind;
    std::string Tokens;
  };
  const TCase cases[] = {{TTokenClass::Direction, "UB U UF B F DB D DF"},
                         {TTokenClass::Button, "a b c x y z s"},
                         {TTokenClass::Digit, "0 1 2 3 4 5 6 7 8 9"},
                         {TTokenClass::Modifier, "/ ~ $ +"}};
  QList<QByteArray> all;
  for (const TCase& c : cases) {
    for (const QByteArray& token : QByteArray::fromStdString(c.Tokens).split(' ')) {
      EXPECT_EQ(TokenClass(token), c.Kind) << token.toStdString();
      all.append(token);
    }
  }
  QList<QByteArray> keypad;
  for (const QList<QByteArray>& row : KeypadRows()) keypad += row;
  auto sorted = [](QList<QByteArray> list) {
    std::sort(list.begin(), list.end());
    return Std(list);
  };
  EXPECT_EQ(sorted(keypad), sorted(all));
  EXPECT_EQ(sorted(MotionTokens()), sorted(all));
}

TEST(CommandMotion, StripPlacesPicturesByTheirKindsSize) {
  // Direction, button, digit, modifier.
  const QList<QSize> sizes{{24, 24}, {21, 21}, {13, 19}, {13, 19}};
  const QList<TTokenPlace> places = StripLayout(ByteLines({"~", "D", "x", "3"}), sizes, 30);
  const QList<TTokenPlace> expected{{"~", 0, 5}, {"D", 15, 3}, {"x", 41, 4}, {"3", 64, 5}};
  EXPECT_EQ(places, expected);
  // A picture taller than the box goes up by half the difference, truncated toward zero.
  EXPECT_EQ(StripLayout(ByteLines({"D"}), sizes, 21).value(0).Y, -1);
}

TEST(CommandMotion, CommandItemsNeedANamePerMotion) {
  TComandos cmd;
  cmd.ScanCommands(
      "[Command]\r\nname = \"QCF_x\"\r\ncommand = ~D, DF, F, x\r\ntime = 15\r\n"
      "[Command]\r\nname = \"a\"\r\ncommand = a\r\n");
  const QStringList items = CommandItems(cmd, QStringLiteral("Size"), TCodePage::Windows1252);
  EXPECT_EQ(items,
            (QStringList{QStringLiteral("QCF_x (Size = 9)"), QStringLiteral("a (Size = 1)")}));
  EXPECT_EQ(CommandItemName(items[0]), QStringLiteral("QCF_x"));

  cmd.ScanCommands("[Command]\r\nname = \"a\"\r\ncommand = a\r\n[Command]\r\ncommand = b\r\n");
  EXPECT_TRUE(CommandItems(cmd, QStringLiteral("Size"), TCodePage::Windows1252).isEmpty());
}

const TStrings kStates = {
    "[Command]",
    "name = \"QCF_x\"",
    "command = ~D, DF, F, x",
    "",
    "[Statedef -1]",
    "",
    ";Fireball",
    "[State -1, Fire ball] ; strong",
    "; only when ready",
    "type = ChangeState",
    "value = 1000 ; the fireball",
    "triggerall = command = \" QCF_x \"",
    "  trigger1 = statetype = S  ",
    "",
    "[State -1]",
    "type = CtrlSet",
    "trigger1 = 1",
    "[State -1, last]",
    "type = Null",
};

TEST(CommandMotion, EntriesLoadIntoTheirFields) {
  const TStateEntry first = LoadStateEntry(ByteLines(kStates), 0);
  EXPECT_EQ(first.Index, 0);
  EXPECT_EQ(first.MoveName, "Fireball");
  EXPECT_EQ(first.Label, "Fire ball");
  EXPECT_EQ(first.Type, "ChangeState");
  EXPECT_EQ(first.Value, "1000");
  EXPECT_EQ(Std(first.Triggers),
            (TStrings{"triggerall = command = \" QCF_x \"", "trigger1 = statetype = S"}));
  EXPECT_EQ(first.CommandName, "QCF_x");

  // No value line: the value stays empty after an entry that had one. A comment inside the
  // entry before is that entry's own, not this one's name.
  const TStateEntry second = LoadStateEntry(ByteLines(kStates), 1);
  EXPECT_EQ(second.Index, 1);
  EXPECT_EQ(second.Value, "");
  EXPECT_EQ(second.Label, "");
  EXPECT_EQ(second.MoveName, "");
  EXPECT_EQ(second.Type, "CtrlSet");
  EXPECT_EQ(second.CommandName, "");

  // Nor does the header of the entry before name it.
  const TStateEntry third = LoadStateEntry(ByteLines(kStates), 2);
  EXPECT_EQ(third.Label, "last");
  EXPECT_EQ(third.MoveName, "");
  EXPECT_EQ(Std(third.Triggers), TStrings{});

  // An entry that is not there loads nothing.
  const TStateEntry missing = LoadStateEntry(ByteLines({"[Command]", "name = \"a"}), 0);
  EXPECT_EQ(missing.Label, "");
  EXPECT_TRUE(missing.Triggers.isEmpty());
}

TEST(CommandMotion, HeadLinesFollowTheFields) {
  TStateEntry entry = ClearedStateEntry();
  EXPECT_EQ(entry.Index, -1);
  EXPECT_EQ(Std(entry.Triggers),
            (TStrings{"triggerall = command = \"\"", "trigger1 = (statetype = s) && ctrl"}));
  EXPECT_EQ(Std(EntryHeadLines(entry)), (TStrings{"[State -1]", "type = ChangeState"}));
  entry.MoveName = "Fireball";
  entry.Label = "QCF";
  entry.Value = "1000";
  EXPECT_EQ(Std(EntryHeadLines(entry)),
            (TStrings{";Fireball", "[State -1, QCF]", "type = ChangeState", "value = 1000"}));
}

TEST(CommandMotion, ComboTriggersNumberOnAfterTheLastTriggerLine) {
  struct TCase {
    TStrings Triggers;
    int Last;
  };
  const TCase cases[] = {
      // The last line wins, not the highest number.
      {{"trigger1 = x", "trigger3 = y", "trigger2 = z"}, 2},
      {{"triggerall = a", "trigger1 = x", "trigger3 = y"}, 3},
      {{"triggerall = a"}, 0},
      {{}, 0},
      {{"trigger1 = x", "TRIGGERx = y"}, 1},
      {{"trigger12 = x"}, 12},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(LastTriggerNumber(ByteLines(c.Triggers)), c.Last) << c.Triggers.size();

  EXPECT_EQ(Std(ComboTriggerLines(ByteLines({"trigger1 = x", "trigger3 = y", "trigger2 = z"}),
                                  ByteLines({"1000", "1100"}), "movecontact")),
            (TStrings{"trigger3 = stateno = 1000", "trigger3 = movecontact",
                      "trigger4 = stateno = 1100", "trigger4 = movecontact"}));
}

// An entry as authors write them: a commented-out trigger among the triggers, a blank line
// between the move's comment and the header, comments after the header and the value, and
// an entry that gives its value before its type.
const TStrings kAuthored = {
    "[Statedef -1]",
    "",
    ";Fireball",
    "",
    "[State -1, Fireball] ;special",
    "type = ChangeState",
    "value = 1000 ;the ball",
    "triggerall = command = \"QCF_x\"",
    ";triggerall = random < 300",
    "  triggerall = power >= 100",
    "trigger1 = ctrl",
    "",
    "[State -1, Kick]",
    "value = 200",
    "type = ChangeState",
    "trigger1 = command = \"b\"",
};

// The state dialog loads an entry, the author changes some fields, the dialog writes the head
// and the triggers back: only the lines whose values changed change.
TEST(CommandMotion, UpdatingAnEntryChangesOnlyTheLinesWhoseValuesChanged) {
  struct TCase {
    const char* What;
    int Entry;
    std::function<void(TStateEntry&)> Edit;
    std::map<int, std::string> Replaced;  // line -> new text; "" removes it
    std::map<int, TStrings> AddedAfter;   // line -> lines that follow it
  };
  const TCase cases[] = {
      {"nothing changed", 0, [](TStateEntry&) {}, {}, {}},
      {"the value", 0, [](TStateEntry& e) { e.Value = "1001"; }, {{6, "value = 1001"}}, {}},
      {"the label", 0, [](TStateEntry& e) { e.Label = "Ball"; }, {{4, "[State -1, Ball]"}}, {}},
      {"a trigger changed and one added",
       0,
       [](TStateEntry& e) {
         e.Triggers[1] = "triggerall = power >= 200";
         e.Triggers.append("trigger2 = movecontact");
       },
       {{9, "triggerall = power >= 200"}},
       {{10, {"trigger2 = movecontact"}}}},
      {"a trigger removed", 0, [](TStateEntry& e) { e.Triggers.removeFirst(); }, {{7, ""}}, {}},
      {"the move name cleared", 0, [](TStateEntry& e) { e.MoveName.clear(); }, {{2, ""}}, {}},
      {"the value before the type, nothing changed", 1, [](TStateEntry&) {}, {}, {}},
      {"a move name given", 1, [](TStateEntry& e) { e.MoveName = "Kick"; }, {}, {{11, {";Kick"}}}},
  };
  for (const TCase& c : cases) {
    QList<QByteArray> lines = ByteLines(kAuthored);
    TStateEntry entry = LoadStateEntry(lines, c.Entry);
    c.Edit(entry);
    ASSERT_TRUE(UpdateStateEntry(lines, c.Entry, EntryHeadLines(entry) + entry.Triggers)) << c.What;

    TStrings expected;
    for (int i = 0; i < static_cast<int>(kAuthored.size()); ++i) {
      const auto replaced = c.Replaced.find(i);
      if (replaced == c.Replaced.end())
        expected.push_back(kAuthored[i]);
      else if (!replaced->second.empty())
        expected.push_back(replaced->second);
      if (const auto added = c.AddedAfter.find(i); added != c.AddedAfter.end())
        expected.insert(expected.end(), added->second.begin(), added->second.end());
    }
    EXPECT_EQ(Std(lines), expected) << c.What;
  }

  QList<QByteArray> lines = ByteLines(kAuthored);
  EXPECT_FALSE(UpdateStateEntry(lines, 2, {"[State -1, x]"}));
  EXPECT_EQ(Std(lines), kAuthored) << "no such entry: nothing changes";

  // The head as written (here without a type line) goes back unchanged with new triggers.
  QList<QByteArray> untyped =
      ByteLines({"[Statedef -1]", ";x", "[State -1, x] ;note", "value = 1 ;v", "trigger1 = 1"});
  ASSERT_TRUE(UpdateStateEntry(
      untyped, 0, EntryHeadAsWritten(untyped, 0) + ByteLines({"trigger1 = 1", "t = 2"})));
  EXPECT_EQ(Std(untyped), (TStrings{"[Statedef -1]", ";x", "[State -1, x] ;note", "value = 1 ;v",
                                    "trigger1 = 1", "t = 2"}));
}

TEST(CommandMotion, ChangedLinesAloneAreRewritten) {
  TMemoryTextBuffer buffer;
  const QByteArray original = "a\r\nb\nc\r\nd\n";
  buffer.SetBytes(original);
  ReplaceChangedLines(buffer, ByteLines({"a", "B", "B2", "c", "d"}));
  EXPECT_EQ(buffer.Bytes().toStdString(), "a\r\nB\r\nB2\r\nc\r\nd\n");
  ReplaceChangedLines(buffer, ByteLines({"a", "B", "B2", "c", "d"}));
  EXPECT_EQ(buffer.Bytes().toStdString(), "a\r\nB\r\nB2\r\nc\r\nd\n");
  ReplaceChangedLines(buffer, ByteLines({"d"}));
  EXPECT_EQ(buffer.Bytes().toStdString(), "d\n");
}

// The first line where two texts differ, for a readable failure.
std::string FirstDifference(const QList<QByteArray>& got, const QList<QByteArray>& want) {
  for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i)
    if (got.value(i) != want.value(i))
      return "line " + std::to_string(i + 1) + ": \"" + got.value(i).toStdString() +
             "\" instead of \"" + want.value(i).toStdString() + '"';
  return {};
}

// Each command of kfm written back as the command dialog composes it from its keys: the
// names and motions are the same values, so every line keeps its bytes (a comment after the
// name, blanks after the commas of a motion, a second motion after a ";").
TEST(CommandMotion, CorpusCommandsWriteBackAsComposed) {
  const QString corpus = mvtest::CorpusDir();
  if (corpus.isEmpty()) GTEST_SKIP() << "no corpus of real characters";
  const QByteArray original = mvtest::ReadAll(QDir(corpus).filePath("kfm/kfm.cmd"));
  if (original.isEmpty()) GTEST_SKIP() << "no kfm.cmd in the corpus";
  TComandos cmd;
  cmd.ScanCommands(original);
  ASSERT_EQ(cmd.Names.size(), cmd.Commands.size());
  ASSERT_GT(cmd.Commands.size(), 0);
  const QList<QByteArray> lines = SplitLines(original);
  bool someSpaced = false;
  for (qsizetype i = 0; i < cmd.Commands.size(); ++i) {
    const std::string name = cmd.Names[i].toStdString();
    const QList<QByteArray> tokens = SplitMotion(cmd.Commands[i]);
    const QByteArray motion = ComposeMotion(tokens);
    QByteArray blankless = cmd.Commands[i];
    blankless.replace(" ", "");
    EXPECT_EQ(motion.toStdString(), TrimText(blankless).toStdString()) << name;

    TMemoryTextBuffer buffer;
    buffer.SetBytes(original);
    QList<QByteArray> written = lines;
    TComandos::WriteCommand(written, cmd.Names[i], motion, cmd.Times[i], static_cast<int>(i));
    ReplaceChangedLines(buffer, written);
    EXPECT_EQ(FirstDifference(SplitLines(buffer.Bytes()), lines), "") << name;
    EXPECT_EQ(buffer.Bytes(), original) << name;
    if (cmd.Commands[i].contains(", ")) someSpaced = true;
  }
  // Motions written with blanks ("~D, DF, F, x") are among them.
  EXPECT_TRUE(someSpaced);
}

}  // namespace
