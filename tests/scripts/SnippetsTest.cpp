/*
 * Exercises the snippet functions, which keep each snippet as a .sctrl file in the sctrls folder
 * below a given folder. Writing and deleting return an error text, empty for success, while
 * reading returns the content, empty when there is none to give; the tests therefore look at the
 * disk as well as at the results. Tests that change files work in temporary folders and compare
 * listings taken by FilesBelow where nothing else may change. The last two tests pass two folders,
 * where the user's snippets lie over those of the program.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include "scripts/Snippets.h"
#include "support/TestSupport.h"

namespace {

// Every file below the folder, as paths relative to it, sorted.
QStringList FilesBelow(const QString& folder) {
  QStringList files;
  // Hidden files are included because a refused name such as ".hidden" would otherwise leave a
  // file that the before and after listings both miss.
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  // The lists are compared with ==, so the order must not depend on the file system.
  files.sort();
  return files;
}

// A program folder holding one real snippet, keep, and two files named victim outside sctrls. The
// constructor cannot report failure, so tests assert Root.isValid() before they rely on it. The
// whole tree goes when Root is destroyed.
struct TProgramFolder {
  TProgramFolder() : Program(QDir(Root.path()).filePath("program")) {
    // Files a wrong name could reach: beside the snippets, in the program folder and above.
    mvtest::WriteAll(QDir(Root.path()).filePath("victim.sctrl"), "outside");
    mvtest::WriteAll(QDir(Program).filePath("victim.sctrl"), "program");
    mvtest::WriteAll(QDir(Program).filePath("sctrls/keep.sctrl"), "keep");
  }
  // Must stay declared before Program: members are initialized in this order, and Program is built
  // from Root.path().
  QTemporaryDir Root;
  QString Program;
};

TEST(Snippets, RefusedNamesTouchNothing) {
  // Covers the empty name, a leading dot, two dots in a row, both slashes, colons, wildcards,
  // quotes, angle brackets, the pipe and control characters. A single dot inside a name is
  // accepted, as "a.b" in the next test shows.
  const char* const refused[] = {
      "",       ".hidden", "..",    "../victim", "..\\victim", "a/b",     "a\\b",    "a..b",
      "c:",     "x:y",     "star*", "what?",     "say\"hi\"",  "<less",   "more>",   "pi|pe",
      "tab\tx", "line\nx", "\x01",  "del\x7f",   "/abs",       "victim/", "sub/../x"};
  TProgramFolder folder;
  ASSERT_TRUE(folder.Root.isValid());
  // Listed from Root and not from Program, so that a file written above the program folder shows
  // too.
  const QStringList before = FilesBelow(folder.Root.path());
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    const QString text = QString::fromLatin1(name);
    EXPECT_FALSE(SnippetNameError(text).isEmpty());
    // Writing, deleting and reading must each refuse the name themselves; a caller need not ask
    // SnippetNameError first.
    EXPECT_FALSE(WriteSnippet(folder.Program, text, "[State 0, x]\r\ntype = Null").isEmpty());
    EXPECT_FALSE(DeleteSnippet(folder.Program, text).isEmpty());
    EXPECT_TRUE(ReadSnippet(folder.Program, text).isEmpty());
  }
  EXPECT_EQ(FilesBelow(folder.Root.path()), before);
  // Equal listings show that no file came or went, not that one was left unwritten, so the content
  // is read too. From sctrls, "../victim" would lead to the copy in the program folder.
  EXPECT_EQ(mvtest::ReadAll(QDir(folder.Root.path()).filePath("victim.sctrl")), "outside");
  EXPECT_EQ(mvtest::ReadAll(QDir(folder.Program).filePath("victim.sctrl")), "program");
}

// Blanks, an inner dot and letters beyond ASCII are allowed. Only the name check runs here; no
// file is written.
TEST(Snippets, AcceptedNames) {
  for (const QString& name : {QStringLiteral("HitDef"), QStringLiteral("Big punch 2"),
                              QStringLiteral("a.b"), QStringLiteral("Expl\u00f3s\u00e3o")}) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(SnippetNameError(name).isEmpty());
  }
}

TEST(Snippets, WriteListReadReplaceDelete) {
  TProgramFolder folder;
  ASSERT_TRUE(folder.Root.isValid());
  const QString sctrls = SnippetFolder(folder.Program);
  EXPECT_EQ(sctrls, QDir(folder.Program).filePath("sctrls"));
  // Not snippets: a hidden file, another extension, a name that could not be opened again, a
  // folder with the extension.
  mvtest::WriteAll(QDir(sctrls).filePath(".draft.sctrl"), "x");
  mvtest::WriteAll(QDir(sctrls).filePath("notes.txt"), "x");
  mvtest::WriteAll(QDir(sctrls).filePath("bad:name.sctrl"), "x");
  ASSERT_TRUE(QDir(sctrls).mkpath("folder.sctrl"));

  EXPECT_EQ(WriteSnippet(folder.Program, "b", "[State 0, b]\r\ntype = Null"), QString());
  EXPECT_EQ(WriteSnippet(folder.Program, "A", "[State 0, A]"), QString());
  // Names come without extension and sorted, though b was written before A.
  EXPECT_EQ(SnippetNames(folder.Program), (QStringList{"A", "b", "keep"}));
  EXPECT_EQ(ReadSnippet(folder.Program, "b"), "[State 0, b]\r\ntype = Null");
  // The bytes on disk are exactly those passed in: no line break is added at the end or converted.
  EXPECT_EQ(mvtest::ReadAll(QDir(sctrls).filePath("b.sctrl")), "[State 0, b]\r\ntype = Null");

  EXPECT_EQ(WriteSnippet(folder.Program, "b", "replaced"), QString());
  EXPECT_EQ(ReadSnippet(folder.Program, "b"), "replaced");

  EXPECT_EQ(DeleteSnippet(folder.Program, "b"), QString());
  EXPECT_FALSE(QFileInfo::exists(QDir(sctrls).filePath("b.sctrl")));
  EXPECT_EQ(SnippetNames(folder.Program), (QStringList{"A", "keep"}));
  // A missing snippet is an error to delete but just empty text to read, so ReadSnippet alone
  // cannot tell a missing snippet from an empty one.
  EXPECT_FALSE(DeleteSnippet(folder.Program, "b").isEmpty()) << "already gone";
  EXPECT_TRUE(ReadSnippet(folder.Program, "b").isEmpty());
}

TEST(Snippets, WritingCreatesTheFolderAndAMissingFolderListsNothing) {
  // A bare temporary folder, since TProgramFolder already brings a sctrls folder.
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  EXPECT_TRUE(SnippetNames(root.path()).isEmpty());
  EXPECT_EQ(WriteSnippet(root.path(), "new", "x"), QString());
  EXPECT_EQ(SnippetNames(root.path()), QStringList{"new"});
}

TEST(Snippets, ExtensionInOtherLetterCaseIsTheSameSnippet) {
  TProgramFolder folder;
  ASSERT_TRUE(folder.Root.isValid());
  const QString upper = QDir(SnippetFolder(folder.Program)).filePath("Upper.SCTRL");
  mvtest::WriteAll(upper, "old");
  // The order ignores letter case; by character code "Upper" would come before "keep".
  EXPECT_EQ(SnippetNames(folder.Program), (QStringList{"keep", "Upper"}));
  EXPECT_EQ(ReadSnippet(folder.Program, "Upper"), "old");
  // The write has to find the existing file and reuse it. On a file system that tells letter case
  // apart, a new Upper.sctrl would leave "old" in the first file and list the name twice.
  EXPECT_EQ(WriteSnippet(folder.Program, "Upper", "new"), QString());
  EXPECT_EQ(mvtest::ReadAll(upper), "new");
  EXPECT_EQ(SnippetNames(folder.Program), (QStringList{"keep", "Upper"}));
  EXPECT_EQ(DeleteSnippet(folder.Program, "Upper"), QString());
  EXPECT_FALSE(QFileInfo::exists(upper));
}

// Nothing is trimmed or added, not even when the file is only line breaks: "\r\n\r\n" goes in as
// it is.
TEST(Snippets, InsertTextIsTheWholeFileOrNothing) {
  const struct {
    QByteArray file, inserted;
  } cases[] = {
      {"", ""},
      {"type = Null", "type = Null"},
      {"[State 0, x]\r\ntype = Null\r\n", "[State 0, x]\r\ntype = Null\r\n"},
      {"\r\n\r\n", "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    EXPECT_EQ(SnippetInsertText(c.file), c.inserted);
  }
}

TEST(Snippets, ShippedSnippetsAreControllersWithCrLfLines) {
  const QString data = QStringLiteral(MV_SOURCE_DIR "/data");
  const QStringList names = SnippetNames(data);
  // A minimum, not the full list. It also keeps the loop below from passing on an empty folder
  // without checking anything.
  for (const char* expected : {"ChangeState", "Explod", "HitDef", "PlaySnd", "PosAdd", "VelSet"})
    EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QByteArray text = ReadSnippet(data, name);
    EXPECT_TRUE(text.startsWith("[State ")) << "a controller header first";
    // The breaks on both sides make it a whole line, and the type must equal the file name: HitDef
    // needs the line "type = HitDef".
    EXPECT_TRUE(text.contains("\r\ntype = " + name.toLatin1() + "\r\n"));
    EXPECT_TRUE(text.contains("\r\ntrigger1 = "));
    EXPECT_TRUE(text.endsWith("\r\n"));
    // Each LF must be part of a CR LF pair: "a\nb\r\n" would count 2 against 1.
    EXPECT_EQ(text.count('\n'), text.count("\r\n")) << "every line ends with CR LF";
  }
}

}  // namespace

TEST(Snippets, ShippedAndUserSnippetsListTogetherAndOnlyTheUsersChange) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString program = root.filePath("program");
  const QString user = root.filePath("user");
  mvtest::WriteAll(program + "/sctrls/Shipped.sctrl", "shipped");
  mvtest::WriteAll(program + "/sctrls/Both.sctrl", "program copy");
  mvtest::WriteAll(user + "/sctrls/both.SCTRL", "user copy");
  mvtest::WriteAll(user + "/sctrls/mine.sctrl", "mine");
  const QStringList programFiles = FilesBelow(program);

  // Both.sctrl and both.SCTRL are one snippet, listed once in the user's spelling.
  EXPECT_EQ(SnippetNames(program, user), (QStringList{"both", "mine", "Shipped"}));
  // Either spelling reads the user's copy; an absent name and a refused one both read as empty.
  const struct {
    QString name;
    QByteArray text;
  } reads[] = {{"Shipped", "shipped"}, {"both", "user copy"}, {"Both", "user copy"},
               {"mine", "mine"},       {"absent", ""},        {"../victim", ""}};
  for (const auto& r : reads) {
    SCOPED_TRACE(r.name.toStdString());
    EXPECT_EQ(ReadSnippet(program, user, r.name), r.text);
  }

  // Editing a shipped one makes the user's copy, which wins from then on.
  EXPECT_EQ(WriteSnippet(user, "Shipped", "edited"), QString());
  EXPECT_EQ(ReadSnippet(program, user, "Shipped"), "edited");
  EXPECT_EQ(SnippetNames(program, user), (QStringList{"both", "mine", "Shipped"}));
  // Deleting takes the user's copy away; what the program ships stays and cannot go.
  EXPECT_EQ(DeleteSnippet(program, user, "Shipped"), QString());
  EXPECT_EQ(ReadSnippet(program, user, "Shipped"), "shipped");
  // With the user's copy gone, a second delete must report an error and not fall through to the
  // program's file.
  EXPECT_FALSE(DeleteSnippet(program, user, "Shipped").isEmpty());
  EXPECT_EQ(DeleteSnippet(program, user, "mine"), QString());
  EXPECT_EQ(SnippetNames(program, user), (QStringList{"both", "Shipped"}));
  EXPECT_EQ(FilesBelow(program), programFiles);
  // The edited copy of Shipped and mine are gone without leftovers; both.SCTRL was never touched.
  EXPECT_EQ(FilesBelow(user), QStringList{"sctrls/both.SCTRL"});
}

TEST(Snippets, OneFolderForBothActsAsTheProgramFolderAlone) {
  TProgramFolder folder;
  ASSERT_EQ(WriteSnippet(folder.Program, "new", "x"), QString());
  EXPECT_EQ(SnippetNames(folder.Program, folder.Program), SnippetNames(folder.Program));
  EXPECT_EQ(ReadSnippet(folder.Program, folder.Program, "keep"), "keep");
  // Here the program's own file does go, unlike above, because the same folder is also the user's.
  EXPECT_EQ(DeleteSnippet(folder.Program, folder.Program, "keep"), QString());
  EXPECT_EQ(SnippetNames(folder.Program, folder.Program), QStringList{"new"});
}
