// Where the program writes: its own folder while that is writable, the user's data folder
// when it is not (an installed copy).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <optional>

#include "app/Platform.h"
#include "app/Workspace.h"
#include "support/TestSupport.h"

namespace {

// Takes every write permission off a folder while it lives, so the temporary folder can
// still be removed afterwards.
struct TReadOnly {
  // The member Folder, not the moved-from parameter, is what the permissions are read from. Only
  // the four write bits are cleared; read and execute stay, so the folder can still be listed and
  // entered.
  explicit TReadOnly(QString folder) : Folder(std::move(folder)), Old(QFile::permissions(Folder)) {
    QFile::setPermissions(Folder, Old & ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup |
                                          QFile::WriteOther));
  }
  // Puts back the exact permissions read at construction, so a folder that was already read-only
  // stays that way.
  ~TReadOnly() { QFile::setPermissions(Folder, Old); }
  // Must stay declared before Old: members are initialised in declaration order, and Old is read
  // through Folder.
  QString Folder;
  QFile::Permissions Old;
};

// Every file and folder below `folder` with its size, for a before/after comparison.
QStringList Listing(const QString& folder) {
  QStringList out;
  // Hidden and system entries are included, so a stray dot file left in the folder shows up in the
  // comparison too.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // Paths are taken relative to the folder, and the size is appended after a space. An added,
    // removed, renamed or resized entry therefore changes the list.
    out << QDir(folder).relativeFilePath(path) + QLatin1Char(' ') +
               QString::number(QFileInfo(path).size());
  }
  // QDirIterator promises no order, so two listings of the same folder are comparable only once
  // sorted.
  out.sort();
  return out;
}

// Builds the environment from nothing instead of copying the process's own, so the result depends
// on these two values alone and not on the machine running the test.
QProcessEnvironment Env(const QString& home, const QString& xdgDataHome) {
  QProcessEnvironment env;
  env.insert(QStringLiteral("HOME"), home);
  // Tests for null, not for empty: a QString made from "" is empty but not null, so that case sets
  // the variable to an empty value, while QString() leaves it out.
  if (!xdgDataHome.isNull()) env.insert(QStringLiteral("XDG_DATA_HOME"), xdgDataHome);
  return env;
}

}  // namespace

// Each row pairs a folder state with an XDG_DATA_HOME value. A writable program folder wins even
// when XDG_DATA_HOME is set. When it is read-only, an absolute XDG_DATA_HOME is used, with a
// trailing slash not doubled, and otherwise .local/share below HOME.
TEST(UserFolder, WritableProgramFolderItselfElseTheUsersDataFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString program = root.filePath("program");
  ASSERT_TRUE(QDir().mkpath(program));
  const QString home = root.filePath("home");
  const struct {
    bool readOnly;
    QString xdg;  // null: unset
    QString expected;
  } cases[] = {
      {false, QString(), program},
      {false, root.filePath("xdg"), program},
      {true, QString(), home + "/.local/share/Morvane"},
      {true, root.filePath("xdg"), root.filePath("xdg") + "/Morvane"},
      {true, root.filePath("xdg") + "/", root.filePath("xdg") + "/Morvane"},
      // Relative and empty values do not count.
      {true, "relative/data", home + "/.local/share/Morvane"},
      {true, "", home + "/.local/share/Morvane"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("read-only %1, XDG_DATA_HOME %2")
                     .arg(c.readOnly)
                     .arg(c.xdg.isNull() ? "unset" : c.xdg)
                     .toStdString());
    // Holds the lock only for rows that need it. It ends with the loop body, so the program
    // folder, shared by all rows, is writable again before the next row starts.
    std::optional<TReadOnly> lock;
    if (c.readOnly) lock.emplace(program);
    EXPECT_EQ(FolderWritable(program), !c.readOnly);
    EXPECT_EQ(UserDirFor(program, Env(home, c.xdg)), c.expected);
  }
  // A folder that does not exist counts as not writable.
  EXPECT_FALSE(FolderWritable(root.filePath("missing")));
}

TEST(UserFolder, FirstUseStartsFromTheShippedSettingsAndNeverOverwritesThem) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString program = root.filePath("program");
  const QString user = root.filePath("user/Morvane");
  const struct {
    const char* name;
    bool shipped;
    bool alreadyThere;
    QByteArray expected;  // the user's Config.mvc afterwards; empty: none
  } cases[] = {
      {"first use copies", true, false, "[Main]\r\nLanguage=English-USA\r\n"},
      {"later runs keep the user's", true, true, "[Main]\r\nLanguage=Mine\r\n"},
      {"nothing shipped", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both folders are cleared so that no row sees files of the one before. The program folder is
    // then made again by hand because the row with nothing shipped writes no file into it.
    QDir(root.filePath("user")).removeRecursively();
    QDir(program).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(program));
    if (c.shipped) {
      // Installed files are read-only; the user's copy must not stay so.
      mvtest::WriteAll(program + "/Config.mvc", "[Main]\r\nLanguage=English-USA\r\n");
      // Comes after the write, since the file has no write permission from here on.
      QFile::setPermissions(program + "/Config.mvc",
                            QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    if (c.alreadyThere) mvtest::WriteAll(user + "/Config.mvc", "[Main]\r\nLanguage=Mine\r\n");
    // Taken once the shipped file is in place and before the call, so any difference later comes
    // from PrepareUserDir.
    const QStringList before = Listing(program);
    {
      // The inner block ends the lock right after the call, which gives the folder its permissions
      // back before the next row removes it. An empty string is the expected result in all three
      // rows, also when nothing was shipped.
      TReadOnly lock(program);
      EXPECT_EQ(PrepareUserDir(program, user), QString());
    }
    EXPECT_TRUE(QFileInfo(user + "/Temp").isDir());
    // Checked apart from the content, because an absent file and an empty one would both compare
    // equal to "".
    EXPECT_EQ(QFileInfo::exists(user + "/Config.mvc"), !c.expected.isEmpty());
    EXPECT_EQ(mvtest::ReadAll(user + "/Config.mvc"), c.expected);
    if (!c.expected.isEmpty()) {
      // The shipped file carries read permissions only, so a copy that kept them would fail here
      // and the user's settings could not be saved.
      EXPECT_TRUE(QFile::permissions(user + "/Config.mvc") & QFile::WriteOwner);
    }
    EXPECT_EQ(Listing(program), before);
  }
}

// The same folder is passed as program and as user folder. The listing must not change, so not
// even a Temp folder may appear in it.
TEST(UserFolder, AWritableProgramFolderIsLeftAsItIs) {
  QTemporaryDir program;
  ASSERT_TRUE(program.isValid());
  mvtest::WriteAll(program.filePath("Config.mvc"), "[Main]\r\n");
  const QStringList before = Listing(program.path());
  EXPECT_EQ(PrepareUserDir(program.path(), program.path()), QString());
  EXPECT_EQ(Listing(program.path()), before);
}

TEST(UserFolder, WorkspaceOfAReadOnlyProgramKeepsSettingsHistoryAndTempInTheUserFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  // Has to be in place before the Workspace is built, since the user folder expected below,
  // data/Morvane under the root, depends on it.
  mvtest::XdgFoldersIn xdg(root.path());
  const QString program = root.filePath("program");
  const QString user = root.filePath("data/Morvane");
  mvtest::WriteAll(program + "/Config.mvc", "[Main]\r\nBackup=0\r\n");
  mvtest::WriteAll(program + "/Templates/Templates.mvt", "Basic\\basic.def\r\n");
  const QStringList before = Listing(program);
  // Locked after the shipped files are written and before the Workspace looks at the folder. Being
  // declared earlier than ws, it is released after ws is gone.
  TReadOnly lock(program);

  Workspace ws(program);
  EXPECT_EQ(ws.ProgramDir(), program);
  EXPECT_EQ(ws.UserDir(), user);
  EXPECT_EQ(ws.TempDir(), user + "/Temp");
  EXPECT_FALSE(ws.BackupOnOpen) << "the shipped settings are the starting ones";
  EXPECT_EQ(ws.Templates.size(), 1) << "templates still come from the program folder";
  ws.History.AddToHistory("/x/c.air");
  ws.SaveHistory();
  // The shipped file says Backup=0 and the user's copy now says 1, so a later Workspace that
  // reports BackupOnOpen as true must have read the user's copy.
  ws.Ini().WriteString("Main", "Backup", "1");
  EXPECT_EQ(mvtest::ReadAll(user + "/History.mvc"), QByteArray("/x/c.air\r\n"));
  EXPECT_TRUE(mvtest::ReadAll(user + "/Config.mvc").contains("Backup=1"));
  EXPECT_EQ(Listing(program), before);
  // The next start reads what this one wrote.
  EXPECT_TRUE(Workspace(program).BackupOnOpen);
}
