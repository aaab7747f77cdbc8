/*
 * Runs helper functions for backups, copying, deleting, listing, starting programs and handling
 * text, and compares the outcome with exact expected values. The file tests build small trees in a
 * QTemporaryDir, call a helper and read the disk back, so they check what is really there as well
 * as the return value. The backup tests also keep a UserDataIn object alive throughout, which puts
 * the backup store under the same temporary folder. Most text tests are tables of input and
 * expected output.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Backups.h"
#include "app/Helpers.h"
#include "support/TestSupport.h"

namespace {

// Plain std types print readably in failure messages.
std::vector<std::string> Std(const QStringList& list) {
  std::vector<std::string> out;
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

std::vector<std::string> Std(const QList<QByteArray>& list) {
  std::vector<std::string> out;
  for (const QByteArray& b : list) out.push_back(b.toStdString());
  return out;
}

// N counts the closing zero of the literal, which N - 1 drops. The explicit length keeps zero
// bytes inside the text; a plain C string would end at the first one.
template <std::size_t N>
QByteArray Bytes(const char (&text)[N]) {
  return QByteArray(text, N - 1);
}

// Every byte value, with CR LF pairs and lone CRs as a text file from Windows would have.
QByteArray AllByteValues() {
  // The result has 261 bytes: 256 values in rising order and five bytes of line breaks. A copy
  // that translates line breaks or stops at a zero byte would not compare equal.
  QByteArray bytes;
  for (int i = 0; i < 256; ++i) bytes.append(static_cast<char>(i));
  bytes.append("\r\n\r\r\n");
  return bytes;
}

// Covers both starting states: fresh has no backup beside it, older has one that differs in
// content and length. In both, the present content must also land in the store.
TEST(BackupFileTest, CopiesEveryByteAndKeepsAnOlderBackupBeside) {
  QTemporaryDir dir;
  const mvtest::UserDataIn userData(dir.filePath("user"));
  const QString fresh = dir.filePath("fresh/kfm.sff");
  const QString older = dir.filePath("older/kfm.sff");
  mvtest::WriteAll(fresh, AllByteValues());
  mvtest::WriteAll(older, AllByteValues());
  mvtest::WriteAll(older + ".bak", QByteArray(4096, 'x'));

  ASSERT_TRUE(BackupFile(fresh));
  ASSERT_TRUE(BackupFile(older));

  EXPECT_EQ(mvtest::ReadAll(fresh + ".bak"), AllByteValues()) << "made when there was none";
  EXPECT_EQ(mvtest::ReadAll(older + ".bak"), QByteArray(4096, 'x')) << "never replaced";
  for (const QString& path : {fresh, older}) {
    SCOPED_TRACE(path.toStdString());
    const std::vector<TBackupGeneration> kept = BackupGenerations(path);
    ASSERT_EQ(kept.size(), 2u);
    const auto stored = std::find_if(kept.begin(), kept.end(),
                                     [](const TBackupGeneration& g) { return !g.FirstOpened; });
    ASSERT_NE(stored, kept.end());
    EXPECT_TRUE(stored->Path.startsWith(BackupStoreFolderFor(path) + "/"));
    EXPECT_EQ(mvtest::ReadAll(stored->Path), AllByteValues());
    EXPECT_EQ(mvtest::ReadAll(path), AllByteValues());
  }
}

TEST(BackupFileTest, FailsWithoutLeavingABackupWhenTheFileCannotBeRead) {
  QTemporaryDir dir;
  const mvtest::UserDataIn userData(dir.filePath("user"));
  // The loop meets two kinds of failure: a path that does not exist, and one that exists but is a
  // folder.
  QDir(dir.path()).mkdir("folder.def");
  for (const QString& path : {dir.filePath("missing.def"), dir.filePath("folder.def")}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_FALSE(BackupFile(path));
    EXPECT_FALSE(QFileInfo::exists(path + ".bak"));
    EXPECT_TRUE(AddBackupGeneration(path).isEmpty());
    EXPECT_TRUE(BackupGenerations(path).empty());
  }
  // Store folders may appear only for a source that can be read; any made before that was known
  // would show up here.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("user"))) << "nothing made in the store";
}

// Every file under `folder`, relative to it.
QStringList FilesUnder(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  // QDirIterator promises no order, so sorting is what lets callers compare whole lists.
  files.sort();
  return files;
}

// The character folder passed to BackupFileFor decides only whether a .bak appears beside the
// file. The copy in the store is made either way, and its path is returned.
TEST(BackupFileForTest, EveryFileGoesToTheStoreOnlyThoseInTheCharacterFolderBeside) {
  QTemporaryDir dir;
  const mvtest::UserDataIn userData(dir.filePath("user"));
  const QString character = dir.filePath("chars/kfm");
  mvtest::WriteAll(character + "/kfm.def", "def");
  mvtest::WriteAll(character + "/sub/kfm.cns", "cns");
  mvtest::WriteAll(dir.filePath("data/common1.cns"), "common");
  mvtest::WriteAll(dir.filePath("other/common1.cns"), "other common");
  mvtest::WriteAll(dir.filePath("elsewhere/x.air"), "air");
  mvtest::WriteAll(dir.filePath("victim/y.act"), "act");
  // A folder link inside the character that leads out, and a ".bak" that is a link.
  ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), character + "/linked"));
  // QFile::link takes the target first. Here the target does not exist, so a write through the
  // link would create victim/y.act.bak, which the check of the victim folder below would notice.
  ASSERT_TRUE(QFile::link(dir.filePath("victim/y.act.bak"), character + "/y.act.bak"));
  mvtest::WriteAll(character + "/y.act", "inner act");
  const QString backups = UserBackupFolder();
  EXPECT_EQ(backups, dir.filePath("user/Morvane/Backups"));
  // The store repeats the absolute path below its own root. That path starts with a slash, so it
  // is appended directly: /tmp/t1 gives Backups/tmp/t1.
  const QString mirror = backups + QDir::cleanPath(dir.path());
  const struct {
    QString file;
    QString store;  // the folder of its copies
    // True only when the file really lies in the character folder and its .bak place is not a
    // link. The ../../data row starts with the folder's text but leads out, linked/x.air leaves
    // through a folder link, and y.act is inside but its .bak is a link.
    bool beside;
  } cases[] = {
      {character + "/kfm.def", mirror + "/chars/kfm/kfm.def", true},
      {character + "/sub/kfm.cns", mirror + "/chars/kfm/sub/kfm.cns", true},
      {character + "/../../data/common1.cns", mirror + "/data/common1.cns", false},
      {dir.filePath("other/common1.cns"), mirror + "/other/common1.cns", false},
      {character + "/linked/x.air", mirror + "/chars/kfm/linked/x.air", false},
      {character + "/y.act", mirror + "/chars/kfm/y.act", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const QString backup = BackupFileFor(c.file, character);
    EXPECT_EQ(QFileInfo(backup).absolutePath(), c.store);
    EXPECT_EQ(BackupStoreFolderFor(c.file), c.store);
    EXPECT_EQ(mvtest::ReadAll(backup), mvtest::ReadAll(c.file));
    EXPECT_EQ(QFileInfo(c.file + ".bak").isFile() && !QFileInfo(c.file + ".bak").isSymLink(),
              c.beside);
    if (c.beside) {
      EXPECT_EQ(mvtest::ReadAll(c.file + ".bak"), mvtest::ReadAll(c.file));
    }
  }
  // Nothing was written beside the outside files, nor through the links.
  EXPECT_EQ(FilesUnder(dir.filePath("data")), QStringList{"common1.cns"});
  EXPECT_EQ(FilesUnder(dir.filePath("other")), QStringList{"common1.cns"});
  EXPECT_EQ(FilesUnder(dir.filePath("elsewhere")), QStringList{"x.air"});
  EXPECT_EQ(FilesUnder(dir.filePath("victim")), QStringList{"y.act"});
  EXPECT_TRUE(BackupFileFor(character + "/missing.snd", character).isEmpty());
  EXPECT_TRUE(BackupFileFor(character + "/sub", character).isEmpty()) << "a folder";
}

// The target starts at 10000 bytes and the source has 261, so overwriting without truncating would
// leave 9739 old bytes at the end.
TEST(CopyFileDataTest, TruncatesALongerTarget) {
  QTemporaryDir dir;
  const QString source = dir.filePath("source.snd");
  const QString target = dir.filePath("target.snd");
  mvtest::WriteAll(source, AllByteValues());
  mvtest::WriteAll(target, QByteArray(10000, 'x'));

  CopyFileData(source, target);

  EXPECT_EQ(mvtest::ReadAll(target), AllByteValues());
}

TEST(CopyFileDataTest, ErrorNamesTheFileThatFailed) {
  QTemporaryDir dir;
  const QString good = dir.filePath("good.air");
  mvtest::WriteAll(good, "[Begin Action 0]\r\n");
  const struct {
    QString source;
    QString target;
    QString named;
  } cases[] = {
      {dir.filePath("absent.air"), dir.filePath("out.air"), dir.filePath("absent.air")},
      {good, dir.filePath("no/such/folder/out.air"), dir.filePath("no/such/folder/out.air")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named.toStdString());
    // Caught by hand so that the message can be searched for the path. The first row fails on the
    // source and the second on the target, so always naming the same side would not pass.
    try {
      CopyFileData(c.source, c.target);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named.toStdString()), std::string::npos) << e.what();
    }
  }
}

// The parameter text follows the closing quote exactly as given, so a caller that wants a blank
// between them has to supply it.
TEST(StartProgramTest, CommandLineQuotesTheProgramAndAddsNoBlank) {
  const struct {
    const char* program;
    const char* parameters;
    const char* expected;
  } cases[] = {
      {"C:\\MUGEN\\mugen.exe", " -r mvchartest", "\"C:\\MUGEN\\mugen.exe\" -r mvchartest"},
      {"/opt/engine/run", "kfm", "\"/opt/engine/run\"kfm"},
      {"/opt/engine/run", "", "\"/opt/engine/run\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartProgramCommandLine(c.program, c.parameters).toStdString(), c.expected);
  }
}

TEST(StartProgramTest, ReportsWhetherTheProgramStarted) {
  QTemporaryDir dir;
  EXPECT_TRUE(StartProgram("/bin/true", " -r kfm"));
  EXPECT_FALSE(StartProgram(dir.filePath("no-such-program"), ""));
  EXPECT_FALSE(StartProgram("", ""));
}

// The program runs in its own folder and gets the parameter text as separate arguments,
// quotes grouping words, with no shell in between to expand anything.
TEST(StartProgramTest, RunsInTheProgramsFolderWithSplitArguments) {
  QTemporaryDir dir;
  QTemporaryDir elsewhere;
  const QString report = elsewhere.filePath("report.txt");
  const QString script = dir.filePath("engine.sh");
  // The script prints its working folder, then one bracketed line per argument. It writes to a
  // .tmp file and renames it when done, so the waiting loop never sees a half-written report. The
  // single arg call fills in all three places of %1.
  mvtest::WriteAll(script, QStringLiteral("#!/bin/sh\n"
                                          "{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > "
                                          "\"%1.tmp\"\n"
                                          "mv \"%1.tmp\" \"%1\"\n")
                               .arg(report)
                               .toUtf8());
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // Has to give three arguments: -r, Kung Fu Man without its quotes, and $HOME;x untouched. A
  // shell would expand the variable and end the command at the semicolon.
  ASSERT_TRUE(StartProgram(script, " -r \"Kung Fu Man\" $HOME;x"));

  // StartProgram may return before the script has finished, so the report is polled every 20 ms
  // for up to 20 seconds.
  QDeadlineTimer deadline(20000);
  while (!QFileInfo::exists(report) && !deadline.hasExpired()) QThread::msleep(20);
  const QByteArray expected =
      QDir(dir.path()).canonicalPath().toUtf8() + "\n[-r]\n[Kung Fu Man]\n[$HOME;x]\n";
  EXPECT_EQ(mvtest::ReadAll(report).toStdString(), expected.toStdString());
}

TEST(ShellDeleteTest, DeletesFilesAndWholeTrees) {
  QTemporaryDir dir;
  mvtest::WriteAll(dir.filePath("single.txt"), "x");
  mvtest::WriteAll(dir.filePath("tree/a.txt"), "a");
  mvtest::WriteAll(dir.filePath("tree/sub/.hidden"), "h");

  for (const char* name : {"single.txt", "tree"}) {
    EXPECT_TRUE(ShellDelete(dir.filePath(name))) << name;
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name;
  }
  // The tree is gone by now, so a second delete reports false, as does an empty path.
  EXPECT_FALSE(ShellDelete(dir.filePath("tree")));
  EXPECT_FALSE(ShellDelete(""));
}

TEST(ShellDeleteTest, RemovesALinkWithoutEnteringIt) {
  QTemporaryDir dir;
  mvtest::WriteAll(dir.filePath("kept/file.txt"), "keep me");
  ASSERT_TRUE(QFile::link(dir.filePath("kept"), dir.filePath("link")));

  EXPECT_TRUE(ShellDelete(dir.filePath("link")));

  // Asks about the link itself; exists would follow it to the kept folder.
  EXPECT_FALSE(QFileInfo(dir.filePath("link")).isSymLink());
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("kept/file.txt")), "keep me");
}

TEST(ClearFolderTest, DeletesOnlyTheFilesDirectlyInside) {
  for (const QString& suffix : {QString(), QStringLiteral("/")}) {
    QTemporaryDir dir;
    mvtest::WriteAll(dir.filePath("Temp/MV.txt"), "x");
    mvtest::WriteAll(dir.filePath("Temp/.hidden"), "x");
    mvtest::WriteAll(dir.filePath("Temp/sub/inner.txt"), "inner");

    ClearFolder(dir.filePath("Temp") + suffix);

    // Without Hidden in the filter, a .hidden file left behind would go unnoticed.
    EXPECT_EQ(Std(QDir(dir.filePath("Temp"))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)),
              std::vector<std::string>{"sub"});
    EXPECT_EQ(mvtest::ReadAll(dir.filePath("Temp/sub/inner.txt")), "inner");
  }
}

TEST(ListFilesTest, MatchesIgnoringCaseAndSortsIgnoringCase) {
  QTemporaryDir dir;
  // The last name makes a folder called sub.sff, and .old.sff is a dot file, so the results show
  // that folders are listed and hidden entries are not.
  for (const char* name : {"b.SFF", "A.sff", "c.snd", ".old.sff", "README", "sub.sff/x"}) {
    mvtest::WriteAll(dir.filePath(name), "x");
  }
  // The pattern *.* also matches README, which has no dot. Ignoring case puts README after c.snd;
  // plain byte order would put it ahead of b.SFF.
  const struct {
    const char* wildcard;
    std::vector<std::string> expected;
  } cases[] = {
      {"*.sff", {"A.sff", "b.SFF", "sub.sff"}},
      {"*.SND", {"c.snd"}},
      {"*.*", {"A.sff", "b.SFF", "c.snd", "README", "sub.sff"}},
      {"*.act", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Std(ListFiles(dir.path(), c.wildcard)), c.expected) << c.wildcard;
  }
  EXPECT_TRUE(ListFiles(dir.filePath("absent"), "*").isEmpty());
}

// Both slash kinds end a folder, even mixed in one path. Only the last dot of the last part
// counts, so the dot in the folder v1.2 leaves kfm whole.
TEST(NameWithoutExtTest, DropsFolderAndExtension) {
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"C:\\MUGEN\\chars\\kfm\\kfm.def", "kfm"},
      {"/home/me/chars/kfm/kfm.def", "kfm"},
      {"chars/kfm\\kfm.def", "kfm"},
      {"my.defaults.def", "my.defaults"},
      {"kfm", "kfm"},
      {"chars/v1.2/kfm", "kfm"},
      {"kfm.", "kfm"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NameWithoutExt(c.path).toStdString(), c.expected) << c.path;
}

// Inserted text is not searched again: replacing a by aa in aa gives aaaa and ends. A match uses
// up its characters, so aaa with aa replaced by b gives ba. An empty pattern changes nothing.
TEST(TextHelpersTest, ReplaceAllScansOnceLeftToRight) {
  const struct {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"chars/kfm/kfm.def", "/", "\\", "chars\\kfm\\kfm.def"},
      {"aa", "a", "aa", "aaaa"},
      {"aaa", "aa", "b", "ba"},
      {"Kfm kfm", "kfm", "x", "Kfm x"},
      {"kfm", "", "x", "kfm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceAll(c.text, c.pattern, c.replacement).toStdString(), c.expected)
        << c.text << " / " << c.pattern;
  }
}

// A removal can bring a new match together. In aabb the inner ab goes first, which leaves ab, and
// that goes too; a single pass from the left would stop there.
TEST(TextHelpersTest, RemoveAllScansFromTheEnd) {
  const struct {
    const char* text;
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"~D, DF, F, x", ",", "~D DF F x"},
      {"aabb", "ab", ""},
      {"aaa", "aa", "a"},
      {"kfm", "", "kfm"},
      {"", "x", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RemoveAll(c.text, c.pattern).toStdString(), c.expected)
        << c.text << " / " << c.pattern;
  }
}

// Blanks are spaces and tabs, inside quotes too; the line feed stays.
TEST(TextHelpersTest, RemoveSpacesRemovesBlanksOnly) {
  EXPECT_EQ(RemoveSpaces(" trigger1 =\tcommand = \"x y\"\n").toStdString(),
            "trigger1=command=\"xy\"\n");
}

// Works on the text and not on a number, so the zeros go ahead of a minus sign. Text that already
// reaches the width is not cut.
TEST(TextHelpersTest, PadZerosFillsToTheWidthOnly) {
  const struct {
    const char* text;
    int width;
    const char* expected;
  } cases[] = {
      {"5", 8, "00000005"},          {"9000", 8, "00009000"}, {"-5", 8, "000000-5"},
      {"123456789", 8, "123456789"}, {"", 3, "000"},          {"7", 0, "7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadZeros(c.text, c.width).toStdString(), c.expected) << c.text << " " << c.width;
  }
}

TEST(TextHelpersTest, ClampByteKeepsTheByteRange) {
  const struct {
    int value;
    int expected;
  } cases[] = {{-5, 0},    {0, 0},     {128, 128},   {255, 255},
               {256, 255}, {300, 255}, {INT_MIN, 0}, {INT_MAX, 255}};
  for (const auto& c : cases) EXPECT_EQ(ClampByte(c.value), c.expected) << c.value;
}

// Five repeats make 1305 bytes, so the last 768 start at offset 537. Exactly 768 bytes come back
// whole, and one byte fewer gives an empty result.
TEST(PaletteOfImageStreamTest, TakesTheLast768BytesOrNothing) {
  QByteArray pcx = AllByteValues().repeated(5);
  EXPECT_EQ(PaletteOfImageStream(pcx), pcx.mid(pcx.size() - 768));
  EXPECT_EQ(PaletteOfImageStream(pcx.left(768)), pcx.left(768));
  EXPECT_TRUE(PaletteOfImageStream(pcx.left(767)).isEmpty());
  EXPECT_TRUE(PaletteOfImageStream({}).isEmpty());
}

// Bytes from zero up to the space are cut at both ends only. High bytes must be compared as
// unsigned: where char is signed, 0xa0 is negative and would count as below the space.
TEST(ScriptTextTest, TrimRemovesControlBytesAndBlanksButNotHighBytes) {
  const struct {
    QByteArray text;
    QByteArray expected;
  } cases[] = {
      {" \t[Files] \r", "[Files]"},
      {Bytes("\0\x1f x = 1\x20"), "x = 1"},
      {"\xa0name\xe9", "\xa0name\xe9"},
      {"\x7f", "\x7f"},
      {" \t ", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimText(c.text).toStdString(), c.expected.toStdString());
  }
}

// Each byte is folded by itself: 0x41 becomes 0x61 even right after the high byte 0x83.
TEST(ScriptTextTest, LowerFoldsAsciiLettersOnly) {
  EXPECT_EQ(LowerAscii("[State -1, QCF_X] \xc4\xd6\x83\x41").toStdString(),
            "[state -1, qcf_x] \xc4\xd6\x83\x61");
}

TEST(ScriptTextTest, CutCommentKeepsTheTextBeforeTheFirstSemicolon) {
  EXPECT_EQ(CutComment("name = \"FF\" ;Required; really").toStdString(), "name = \"FF\" ");
  EXPECT_EQ(CutComment("command = ~D, F, x").toStdString(), "command = ~D, F, x");
}

// CR LF is one break, while a lone CR or LF is a break of its own: a, CR, CR, LF, b gives a, an
// empty line and b. A final break opens no further line, and blanks at the ends of a line are
// kept.
TEST(ScriptTextTest, SplitLinesAcceptsEveryLineBreak) {
  const struct {
    QByteArray text;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\nd\n", {"a", "b", "c", "d"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {" x = 1 \t\r\n", {" x = 1 \t"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Std(SplitLines(c.text)), c.expected) << c.text.toStdString();
  }
}

}  // namespace
