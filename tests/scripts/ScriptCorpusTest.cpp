/*
 * Runs the script readers over the files below the corpus folder and checks them against counts
 * and line numbers worked out separately with regular expressions. Each test collects its paths
 * through CorpusFiles, skips itself when there are none, and traces the path so that a failure
 * names the file. The header indexes come first, then command files that are read, written back
 * and read again, then the word lists, and last the tokenizer on whatever bytes a file holds. No
 * state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include "app/Helpers.h"
#include "scripts/MugenTokens.h"
#include "scripts/States.h"
#include "scripts/cComandos.h"
#include "support/TestSupport.h"

namespace {

// An empty list stands both for no corpus folder and for no matching file; the tests turn either
// into a skip, not a failure.
QStringList CorpusFiles(const QStringList& patterns) {
  QStringList files;
  if (mvtest::CorpusDir().isEmpty()) return files;
  QDirIterator it(mvtest::CorpusDir(), patterns, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  // QDirIterator promises no order; sorting keeps the order of files, and so of failures, the same
  // from run to run.
  files.sort();
  return files;
}

QStringList ScriptFiles() {
  return CorpusFiles({"*.cns", "*.CNS", "*.st", "*.ST", "*.cmd", "*.CMD"});
}

// Lines as the engine's own tools split them, apart from the code under test.
QStringList TextLines(const QByteArray& bytes) {
  // Latin-1 turns each byte into one character, so decoding cannot fail on odd bytes. The pair
  // comes first in the pattern so that it counts as one break: "a\r\nb" gives two lines, not
  // three.
  return QString::fromLatin1(bytes).split(QRegularExpression("\r\n|\r|\n"));
}

// Line numbers of the lines matching the pattern (ASCII case ignored).
QList<int> Matching(const QStringList& lines, const QByteArray& pattern) {
  // The match is a search anywhere in the line, so a pattern brings its own ^. Line numbers count
  // from 0, as FoundLine does.
  const QRegularExpression re(QString::fromLatin1(pattern),
                              QRegularExpression::CaseInsensitiveOption);
  QList<int> found;
  for (int i = 0; i < lines.size(); ++i)
    if (re.match(lines[i]).hasMatch()) found.append(i);
  return found;
}

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper, and the test would go on with no files.
#define SKIP_WITHOUT_CORPUS(files) \
  if ((files).isEmpty()) GTEST_SKIP() << "no CNS/ST/CMD files under ../shared/corpus"

TEST(ScriptCorpusTest, StateIndexesFindEveryHeaderAndJumpToIt) {
  const QStringList files = ScriptFiles();
  SKIP_WITHOUT_CORPUS(files);
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    const QByteArray text = mvtest::ReadAll(path);
    const QStringList lines = TextLines(text);

    TStateDef defs;
    defs.Scan(text);
    // Neither a number nor a closing bracket is asked for, so broken headers count too; Scan has
    // to list them as well.
    const QList<int> defLines = Matching(lines, "^\\s*\\[statedef");
    ASSERT_EQ(defs.Items.size(), defLines.size());
    for (qsizetype i = 0; i < defs.Items.size(); ++i) {
      // Jumps land on the first header of that number (real files repeat some).
      defs.Locate(defs.Items[i].Number, text);
      // Number can be free text such as "202, foo", so characters with a meaning in patterns are
      // escaped. The pattern has no end: 20 also matches a header of 200, the prefix rule that
      // Locate follows.
      const QString number = QRegularExpression::escape(QString::fromLatin1(defs.Items[i].Number));
      const QList<int> same = Matching(lines, ("^\\s*\\[statedef " + number).toLatin1());
      ASSERT_FALSE(same.isEmpty());
      EXPECT_EQ(defs.FoundLine, same[0]) << defs.Items[i].Number.toStdString();
      EXPECT_TRUE(defLines.contains(defs.FoundLine));
      // Types are the engine's letters, or nothing for a state that keeps the previous one.
      EXPECT_TRUE(QByteArray("SCALUscalu").contains(defs.Items[i].Detail) &&
                  defs.Items[i].Detail.size() <= 1)
          << defs.Items[i].Detail.toStdString();
    }

    TState states;
    states.Scan(text);
    // The blank after "state" keeps [Statedef headers out of the count.
    const QList<int> stateLines = Matching(lines, "^\\s*\\[state ");
    ASSERT_EQ(states.Items.size(), stateLines.size());
    // Locate of TState takes the ordinal of the header counted from 1, hence k - 1 for the list
    // that counts from 0.
    for (int k = 1; k <= stateLines.size(); ++k) {
      states.Locate(k, text);
      EXPECT_EQ(states.FoundLine, stateLines[k - 1]);
    }
  }
}

TEST(ScriptCorpusTest, CommandFilesGiveOneNameMotionAndTimePerCommand) {
  const QStringList files = CorpusFiles({"*.cmd", "*.CMD"});
  SKIP_WITHOUT_CORPUS(files);
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    const QByteArray text = mvtest::ReadAll(path);
    const QStringList lines = TextLines(text);
    TComandos cmd;
    cmd.ScanCommands(text);
    cmd.ScanStates(text);

    const qsizetype blocks = Matching(lines, "^\\s*\\[command").size();
    // Without this a file with no command would pass the three size checks on empty lists.
    ASSERT_GT(blocks, 0);
    EXPECT_EQ(cmd.Names.size(), blocks);
    EXPECT_EQ(cmd.Commands.size(), blocks);
    EXPECT_EQ(cmd.Times.size(), blocks);
    const qsizetype entries = Matching(lines, "^\\s*\\[state -1").size();
    EXPECT_GT(cmd.StateLabels.size(), 0);
    // Only an upper bound, because the pattern has no end and would also count a header such as
    // "[State -10".
    EXPECT_LE(cmd.StateLabels.size(), entries);
    // Values may outnumber labels but not the reverse, so an index taken from the labels also fits
    // the values.
    EXPECT_GE(cmd.StateValues.size(), cmd.StateLabels.size());

    // Writing every command back as it was read changes nothing that is read.
    QList<QByteArray> edited = SplitLines(text);
    // All writes go into the same list and find their command by its ordinal i, so each write must
    // leave the number and order of the commands as they were, or the next one would hit another
    // block.
    for (int i = 0; i < cmd.Names.size(); ++i)
      TComandos::WriteCommand(edited, cmd.Names[i], TrimText(cmd.Commands[i]), cmd.Times[i], i);
    TComandos again;
    // The lines are joined with CR LF whatever breaks the file had, so the values read are
    // compared and not the bytes.
    again.ScanCommands(edited.join("\r\n"));
    EXPECT_EQ(again.Names, cmd.Names);
    EXPECT_EQ(again.Times, cmd.Times);
    // Must stop here on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(again.Commands.size(), cmd.Commands.size());
    for (int i = 0; i < cmd.Commands.size(); ++i)
      EXPECT_EQ(TrimText(again.Commands[i]), TrimText(cmd.Commands[i]));

    // Replacing the first entry leaves every other entry and everything above the state
    // section as it was.
    QList<QByteArray> replaced = SplitLines(text);
    // The default of -1 avoids indexing an empty list. The number comes from TextLines but is used
    // on the result of SplitLines, so both must split alike down to this line.
    const qsizetype section = Matching(lines, "^\\s*\\[statedef").value(0, -1);
    ASSERT_GE(section, 0);
    TComandos::WriteState(replaced, {"[State -1, Replaced]", "value = 12345"}, 0);
    EXPECT_EQ(replaced.mid(0, section), SplitLines(text).mid(0, section));
    TComandos after;
    after.ScanStates(replaced.join("\r\n"));
    ASSERT_EQ(after.StateLabels.size(), cmd.StateLabels.size());
    // Entry 0 was replaced and is left out; the rest must keep label and position.
    EXPECT_EQ(after.StateLabels.mid(1), cmd.StateLabels.mid(1));
  }
}

// The word files name the engine's controllers and triggers: every controller type used in
// the real scripts is a key word, and every function-like trigger a listed word.
TEST(ScriptCorpusTest, ShippedWordsCoverTheControllersAndTriggersOfRealScripts) {
  const QStringList files = ScriptFiles();
  SKIP_WITHOUT_CORPUS(files);
  const TMugenWords words = LoadMugenWords(QStringLiteral(MV_SOURCE_DIR "/data"));
  const QRegularExpression section("^\\s*\\[");
  const QRegularExpression state("^\\s*\\[state ", QRegularExpression::CaseInsensitiveOption);
  const QRegularExpression type("^\\s*type\\s*=\\s*([A-Za-z_][A-Za-z0-9_]*)",
                                QRegularExpression::CaseInsensitiveOption);
  const QRegularExpression trigger("^\\s*trigger(all|\\d+)\\s*=",
                                   QRegularExpression::CaseInsensitiveOption);
  const QRegularExpression call("([A-Za-z_][A-Za-z0-9_]*)\\s*\\(");
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    bool inState = false;
    for (const QString& line : TextLines(mvtest::ReadAll(path))) {
      // Cuts at the first semicolon, even one inside quotes; a line without one stays whole.
      const QString content = line.section(';', 0, 0);
      // Any section header settles the flag for the lines below it. [Statedef clears it, so a
      // state's own "type = S" is not taken for a controller.
      if (section.match(content).hasMatch()) inState = state.match(content).hasMatch();
      if (!inState) continue;
      const QRegularExpressionMatch t = type.match(content);
      if (t.hasMatch()) {
        EXPECT_EQ(words.KindOfWord(t.captured(1).toLatin1()), TMugenTokenKind::KeyWord)
            << t.captured(1).toStdString();
      }
      if (!trigger.match(content).hasMatch()) continue;
      // Only names before a parenthesis are looked at. The search goes on right after it, so
      // nested calls are found too: "abs(var(3))" gives abs and then var.
      for (auto it = call.globalMatch(content); it.hasNext();) {
        const QString name = it.next().captured(1);
        EXPECT_NE(words.KindOfWord(name.toLatin1()), TMugenTokenKind::Identifier)
            << name.toStdString();
      }
    }
  }
}

// Whatever the file, the readers finish and keep their lists consistent: every script and
// also the binary archives, as a user may open any file as text.
TEST(ScriptCorpusTest, ReadersSurviveEveryFile) {
  const QStringList files = CorpusFiles({"*"});
  SKIP_WITHOUT_CORPUS(files);
  const TMugenWords words = LoadMugenWords(QStringLiteral(MV_SOURCE_DIR "/data"));
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    const QByteArray bytes = mvtest::ReadAll(path);
    TStateDef defs;
    defs.Scan(bytes);
    TState states;
    states.Scan(bytes);
    TComandos cmd;
    cmd.ScanCommands(bytes);
    cmd.ScanStates(bytes);
    EXPECT_EQ(cmd.Commands.size(), cmd.Times.size());
    EXPECT_GE(cmd.StateValues.size(), cmd.StateLabels.size());
    for (const QByteArray& line : SplitLines(bytes)) {
      int end = 0;
      for (const TMugenToken& t : TokenizeMugenLine(line, words)) {
        // Tokens must cover the line without gap or overlap: after one with Start 0 and Length 4
        // the next has to start at 4.
        ASSERT_EQ(t.Start, end);
        ASSERT_GT(t.Length, 0);
        end = t.Start + t.Length;
      }
      const qsizetype nul = line.indexOf('\0');
      // A NUL byte ends the tokens early: in a line of 10 bytes with NUL at 4, end must be 4. An
      // empty line gives no token and leaves end at 0.
      ASSERT_EQ(end, nul < 0 ? line.size() : nul);
    }
  }
}

}  // namespace
