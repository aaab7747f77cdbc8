/*
 * Runs command-file text through SplitLines and SummarizeCommands and checks the two lists that
 * come back. Labels and Motions run in parallel, one entry for each [Command] section in file
 * order, so one index serves both. A label is the name in a State -1 header whose triggers test
 * the command, or else the command's own name. The last test reads a file from the corpus folder
 * and is skipped when that folder is absent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CmdSummary.h"
#include "app/Helpers.h"
#include "support/TestSupport.h"

namespace {

// Gives gtest strings it can compare and print; toStdString copies the bytes without decoding
// them.
std::vector<std::string> Std(const QList<QByteArray>& list) {
  std::vector<std::string> out;
  for (const QByteArray& b : list) out.push_back(b.toStdString());
  return out;
}

TCmdSummary Summarize(const QByteArray& text) {
  return SummarizeCommands(SplitLines(text));
}

TEST(CmdSummaryTest, ReadsNamesMotionsAndControllerLabels) {
  // Four sections with an edge each: a header in other letter case, keys in reverse order with a
  // second command line, a name without its closing quote, and an empty section. [Defaults] ends
  // the third, so its command = /F must not become the motion of "hold".
  const TCmdSummary summary = Summarize(
      "; [Command] in a comment does not count\r\n"
      "  [COMMAND] ;Quarter circle forward + x\r\n"
      "name = \"QCF_x\"   ;Same name as above\r\n"
      "command = ~D, DF, F, x;~F, D, DF, x\r\n"
      "time = 15\r\n"
      "\r\n"
      "[Command]\r\n"
      "command=  ~F, F \r\n"
      "Name=\" FF \"\r\n"
      "command = ignored, only the first line counts\r\n"
      "[Command]\r\n"
      "name = \"hold\r\n"
      "[Defaults]\r\n"
      "command = /F\r\n"
      "[Command]\r\n"
      "[Statedef -1]\r\n"
      "[State -1, Kung Fu Palm] ; light, strong]\r\n"
      "type = ChangeState\r\n"
      "triggerall = Command = \"QCF_x\"\r\n");

  EXPECT_EQ(Std(summary.Labels), (std::vector<std::string>{"Kung Fu Palm", "FF", "hold", ""}));
  EXPECT_EQ(Std(summary.Motions), (std::vector<std::string>{"~D, DF, F, x", "~F, F", "", ""}));
}

TEST(CmdSummaryTest, LabelComesFromTheLastControllerNamingTheCommand) {
  // The names overlap on purpose: a match on part of a name would give QCF or x a label meant for
  // QCF x.
  const QByteArray commands =
      "[Command]\nname = \"QCF x\"\ncommand = ~D, DF, F, x\n"
      "[Command]\nname = \"QCF\"\ncommand = ~D, DF, F\n"
      "[Command]\nname = \"x\"\ncommand = x\n";
  const struct {
    const char* what;
    QByteArray states;
    // One label per command above, in the same order.
    std::vector<std::string> labels;
  } cases[] = {
      {"no controller", "[Statedef -1]\n", {"QCF x", "QCF", "x"}},
      {"last of several wins, blanks ignored",
       "[State -1, Palm]\ntrigger1 = command = \"QCF x\"\n"
       "[State -1 , Strong Palm]\ntriggerall=command=\"QCFx\"\n",
       {"Strong Palm", "QCF", "x"}},
      {"a header without a name keeps the earlier label",
       "[State -1, Palm]\ntrigger1 = command = \"QCF x\"\n"
       "[State -1]\ntrigger1 = command = \"QCF x\"\n",
       {"Palm", "QCF", "x"}},
      {"other tests in the same line count as well",
       "[State -1, Either]\ntrigger1 = command = \"y\" || command = \"x\"\n",
       {"QCF x", "QCF", "Either"}},
      {"the nearest header above is used, even across other states",
       "[State -1, Far]\n[State 200, Near]\ntrigger1 = command = \"x\"\n",
       {"QCF x", "QCF", "Far"}},
      {"a comment or a different test does not name it",
       "[State -1, Palm]\n;trigger1 = command = \"x\"\ntrigger1 = command != \"x\"\n"
       "trigger2 = ctrl ; command = \"x\"\n",
       {"QCF x", "QCF", "x"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Std(Summarize(commands + c.states).Labels), c.labels) << c.what;
  }
}

TEST(CmdSummaryTest, KeepsTheFilesOwnBytes) {
  // Shift-JIS and Windows-1252 bytes in names and labels come back untouched.
  const TCmdSummary summary = Summarize(
      "[Command]\nname = \"\x83\x7a\x83\x8b\"\ncommand = ~D, x\n"
      "[State -1, \x8b\x43\xe9]\ntrigger1 = command = \"\x83\x7a\x83\x8b\"\n");
  EXPECT_EQ(Std(summary.Labels), (std::vector<std::string>{"\x8b\x43\xe9"}));
  EXPECT_EQ(Std(summary.Motions), (std::vector<std::string>{"~D, x"}));
}

TEST(CmdSummaryTest, RealCommandFile) {
  const QString corpus = mvtest::CorpusDir();
  if (corpus.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  const QByteArray bytes = mvtest::ReadAll(corpus + "/kfm/kfm.cmd");
  ASSERT_FALSE(bytes.isEmpty());

  const TCmdSummary summary = Summarize(bytes);

  // Equal sizes come first because an index found in one list is used on the other. indexOf gives
  // -1 for no match, so the ASSERT_GE lines stop the test before a bad access.
  ASSERT_EQ(summary.Labels.size(), summary.Motions.size());
  const qsizetype smash = summary.Labels.indexOf("Smash Kung Fu Upper");
  ASSERT_GE(smash, 0);
  EXPECT_EQ(summary.Motions[smash].toStdString(), "~D, DB, B, D, DB, B, x");
  const qsizetype palm = summary.Motions.indexOf("~D, DF, F, x");
  ASSERT_GE(palm, 0);
  EXPECT_EQ(summary.Labels[palm].toStdString(), "Light Kung Fu Palm");
}

}  // namespace
