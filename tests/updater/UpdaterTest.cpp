// The updater against a real HTTP server on 127.0.0.1: what it offers, what it installs and
// what it refuses to touch.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/IniFile.h"
#include "app/Platform.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"
#include "updater/Updater.h"

namespace {

using mvtest::Sha256Hex;

void WriteFile(const QString& path, const QByteArray& bytes) {
  mvtest::WriteAll(path, bytes);
}

// A file that cannot be opened yields a marker text, so a comparison can tell a missing file from
// an empty one.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The program folder is `prog` below the temporary root, not the root itself. A path that climbs
// out with one ".." therefore still lands inside the temporary folder, where a test can look for
// it.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Root_.isValid());
    ASSERT_TRUE(Server_.Listening());
    QDir().mkpath(Dir());
  }
  QString Dir() const { return Root_.filePath(QStringLiteral("prog")); }
  QString InDir(const QString& relative) const { return Dir() + QLatin1Char('/') + relative; }
  // Reads `update.ini` from disk again on each call, so it sees what the updater really saved. An
  // empty result means that no version was recorded for that section.
  QString LocalVersion(int index) const {
    return TIniFile(InDir(QStringLiteral("update.ini")))
        .ReadString(QStringLiteral("File%1").arg(index), QStringLiteral("Version"), {});
  }
  // Describes a row that names one file and leaves `InfoFile` empty. A test that wants the list
  // route sets `InfoFile` afterwards, and `Install` then ignores the file name and hash given
  // here.
  TUpdateRow Row(int index, const QString& fileName, const QByteArray& sha,
                 const QString& version = QStringLiteral("2")) const {
    TUpdateRow row;
    row.Index = index;
    row.Name = QStringLiteral("Update %1").arg(index);
    row.FileName = fileName;
    row.VersionText = version;
    row.Sha256 = QString::fromLatin1(sha);
    return row;
  }
  bool Requested(const QString& prefix) const {
    for (const QString& r : Server_.Requests())
      if (r.startsWith(prefix)) return true;
    return false;
  }

  QTemporaryDir Root_;
  mvtest::THttpTestServer Server_;
};

// `remote` is served as `mv.ini` and `local` is written as `update.ini`; the two are compared
// section by section.
struct CheckCase {
  const char* label;
  const char* remote;
  const char* local;
  QStringList names;  // rows offered, in order
  const char* error;  // part of the error, or empty
};

// In the first case `FileCount=0` hides File0 although it carries version 9, because sections past
// the count are not read. In the second, 3 against 3 and 2 against an installed 5 are skipped,
// while 4 against 1 is offered. File3 has no local section, which counts as version 0, so its
// version 1 is offered as well.
TEST_F(UpdaterTest, CheckOffersOnlyWhatIsNewerThanInstalled) {
  const CheckCase cases[] = {
      {"nothing published",
       "[Main]\r\nFileCount=0\r\n[File0]\r\nName=A\r\nVersion=9\r\n",
       "",
       {},
       ""},
      {"equal, older, newer and absent",
       "[Main]\nFileCount=4\n"
       "[File0]\nName=Equal\nFileName=a.txt\nVersion=3\n"
       "[File1]\nName=Older\nFileName=b.txt\nVersion=2\n"
       "[File2]\nName=Newer\nFileName=c.txt\nVersion=4\n"
       "[File3]\nName=New\nFileName=d/e.txt\nInfoFile=lists/d.txt\nVersion=1\n",
       "[File0]\nVersion=3\n[File1]\nVersion=5\n[File2]\nVersion=1\n",
       {"Newer", "New"},
       ""},
      {"a version that is no number",
       "[Main]\nFileCount=1\n[File0]\nName=A\nVersion=x1\n",
       "",
       {},
       "'x1' is not a valid integer value"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.label);
    Server_.Put(QStringLiteral("mv.ini"), c.remote);
    // Both INI files are replaced in each pass, since the server and the folder are shared by all
    // cases.
    WriteFile(InDir(QStringLiteral("update.ini")), c.local);
    TUpdater updater(Dir(), Server_.BaseUrl());
    const TUpdater::TCheck check = updater.Check();
    EXPECT_TRUE(check.Error.contains(QString::fromLatin1(c.error))) << check.Error.toStdString();
    // Needed beside the line above: every text contains an empty part, so that check alone would
    // let an unexpected error through.
    EXPECT_EQ(check.Error.isEmpty(), QByteArray(c.error).isEmpty());
    QStringList names;
    for (const TUpdateRow& row : check.Rows) names << row.Name;
    EXPECT_EQ(names, c.names);
  }
  // What a row keeps for installing comes from its section.
  Server_.Put(QStringLiteral("mv.ini"), cases[1].remote);
  WriteFile(InDir(QStringLiteral("update.ini")), cases[1].local);
  TUpdater updater(Dir(), Server_.BaseUrl());
  const TUpdater::TCheck good = updater.Check();
  ASSERT_EQ(good.Rows.size(), 2);
  // The index is the section number, not the position in `Rows`: the second row offered comes from
  // File3. `Install` uses it to choose the section where the version is recorded.
  EXPECT_EQ(good.Rows[1].Index, 3);
  EXPECT_EQ(good.Rows[1].FileName, QStringLiteral("d/e.txt"));
  EXPECT_EQ(good.Rows[1].InfoFile, QStringLiteral("lists/d.txt"));
  EXPECT_EQ(good.Rows[1].VersionText, QStringLiteral("1"));
}

// Three rows take the three routes through `Install`: a single file with its hash in the row, a
// list whose files all arrive, and a list with one refused file. `Docs/a.txt` stands in both
// lists, so it is also installed over an existing copy of itself.
TEST_F(UpdaterTest, InstallsIntoNewFoldersAndRecordsVersions) {
  const QByteArray deep = "deep file\n";
  const QByteArray a = "first listed\n";
  const QByteArray b = "second listed\n";
  Server_.Put(QStringLiteral("mv/Data/New/deep.txt"), deep);
  Server_.Put(QStringLiteral("mv/Docs/a.txt"), a);
  Server_.Put(QStringLiteral("mv/Docs/Sub/b.txt"), b);
  // Blank lines, one with spaces, and both kinds of separator.
  Server_.Put(QStringLiteral("lists/docs.txt"), "\r\nDocs/a.txt " + Sha256Hex(a) +
                                                    "\r\n\r\n   \r\nDocs\\Sub\\b.txt\t" +
                                                    Sha256Hex(b) + "\r\n");
  // One good file and one that would land outside: the good one arrives, the version waits.
  Server_.Put(QStringLiteral("lists/mixed.txt"),
              "Docs/a.txt " + Sha256Hex(a) + "\n../escape.txt " + Sha256Hex(a) + "\n");

  TUpdateRow single =
      Row(0, QStringLiteral("Data/New/deep.txt"), Sha256Hex(deep), QStringLiteral("5"));
  TUpdateRow listed = Row(1, {}, {}, QStringLiteral("7"));
  listed.InfoFile = QStringLiteral("lists/docs.txt");
  TUpdateRow mixed = Row(2, {}, {}, QStringLiteral("9"));
  mixed.InfoFile = QStringLiteral("lists/mixed.txt");

  TUpdater updater(Dir(), Server_.BaseUrl());
  // Replaces the default check, which counts real processes and would make the result depend on
  // what else runs on the machine.
  updater.SetRunningCheck([] { return false; });
  QStringList announced;
  const TUpdater::TInstall result =
      updater.Install({single, listed, mixed}, [&](const QString& name) { announced << name; });

  EXPECT_FALSE(result.Blocked);
  EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
  // A refusal is noted per file and leaves `Error` empty, so the run carries on after it.
  ASSERT_EQ(result.Refused.size(), 1);
  EXPECT_TRUE(result.Refused[0].startsWith(QStringLiteral("../escape.txt")));
  // One announcement per row, made before its files are fetched; the row that ends up incomplete
  // is announced too.
  EXPECT_EQ(announced, QStringList({single.Name, listed.Name, mixed.Name}));
  EXPECT_EQ(ReadFile(InDir(QStringLiteral("Data/New/deep.txt"))), deep);
  EXPECT_EQ(ReadFile(InDir(QStringLiteral("Docs/a.txt"))), a);
  EXPECT_EQ(ReadFile(InDir(QStringLiteral("Docs/Sub/b.txt"))), b);
  // `../escape.txt` seen from `prog` would be this file in the root.
  EXPECT_FALSE(QFileInfo::exists(Root_.filePath(QStringLiteral("escape.txt"))));
  EXPECT_EQ(LocalVersion(0), QStringLiteral("5"));
  EXPECT_EQ(LocalVersion(1), QStringLiteral("7"));
  // One of the two files of this row was refused, so its version stays unrecorded and the row
  // would be offered again.
  EXPECT_EQ(LocalVersion(2), QString());
  // Temp is emptied afterwards and stays in place.
  EXPECT_TRUE(QDir(updater.TempDir()).exists());
  EXPECT_TRUE(
      QDir(updater.TempDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// `Wrong` is a well-formed hash of other bytes, so it is only found out after the download.
// `Missing` is empty and fails the format check before any request.
enum class Hash { Right, Wrong, Missing };

struct RefusalCase {
  const char* label;
  QString fileName;  // as published; "@" stands for the test's root folder
  Hash hash;
  QString lands;    // where the file would end up, "@" again for the root
  bool downloaded;  // whether it got as far as the server
};

// `InstallFile` checks the target path first, then the form of the hash, and only then downloads.
// That order is why the differing hash is the one case here that reaches the server.
TEST_F(UpdaterTest, RefusedFilesChangeNothing) {
  const QByteArray old = "installed before\n";
  const QByteArray served = "from the server\n";
  const RefusalCase cases[] = {
      {"hash differs", "Data/one.txt", Hash::Wrong, "@/prog/Data/one.txt", true},
      {"no hash published", "Data/one.txt", Hash::Missing, "@/prog/Data/one.txt", false},
      {"climbs out", "../outside.txt", Hash::Right, "@/outside.txt", false},
      {"climbs out with backslashes", "Data\\..\\..\\outside.txt", Hash::Right, "@/outside.txt",
       false},
      {"absolute", "@/outside.txt", Hash::Right, "@/outside.txt", false},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Works on a copy, because `replace` changes the string in place and the case is const.
    const QString fileName = QString(c.fileName).replace(QLatin1Char('@'), Root_.path());
    const QString lands = QString(c.lands).replace(QLatin1Char('@'), Root_.path());
    // An older file is put where the new one would land, so an overwrite shows up as changed
    // bytes.
    WriteFile(lands, old);
    QString urlPath = fileName;
    urlPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The file is offered under the path the updater would ask for, backslashes turned round, so a
    // refusal cannot be put down to a missing download.
    Server_.Put(QStringLiteral("mv/") + urlPath, served);
    const QByteArray hash = c.hash == Hash::Right   ? Sha256Hex(served)
                            : c.hash == Hash::Wrong ? Sha256Hex("something else")
                                                    : QByteArray();
    TUpdater updater(Dir(), Server_.BaseUrl());
    updater.SetRunningCheck([] { return false; });
    // The server keeps its requests across the cases, so a download shows as growth of the list,
    // not as a list that is not empty.
    const int asked = Server_.Requests().size();
    const TUpdater::TInstall result = updater.Install({Row(4, fileName, hash)});
    EXPECT_TRUE(result.Error.isEmpty()) << result.Error.toStdString();
    ASSERT_EQ(result.Refused.size(), 1);
    // The message begins with the name exactly as published, backslashes included.
    EXPECT_TRUE(result.Refused[0].startsWith(fileName)) << result.Refused[0].toStdString();
    EXPECT_EQ(ReadFile(lands), old);
    EXPECT_EQ(LocalVersion(4), QString());
    EXPECT_EQ(Server_.Requests().size() > asked, c.downloaded);
  }
}

// A failed transfer sets `Error`, which ends the whole run, whereas a refused file only costs its
// own row its version.
TEST_F(UpdaterTest, ConnectionCutMidFileEndsTheRunAndKeepsTheInstalledFile) {
  const QByteArray old = "installed before\n";
  const QByteArray served(64 * 1024, 'n');
  WriteFile(InDir(QStringLiteral("Data/one.txt")), old);
  Server_.PutCutOff(QStringLiteral("mv/Data/one.txt"), served);
  // This file is complete and its row has the right hash, so its absence afterwards shows that the
  // run stopped at the first row.
  Server_.Put(QStringLiteral("mv/Data/two.txt"), "second\n");

  TUpdater updater(Dir(), Server_.BaseUrl());
  updater.SetRunningCheck([] { return false; });
  const TUpdater::TInstall result =
      updater.Install({Row(0, QStringLiteral("Data/one.txt"), Sha256Hex(served)),
                       Row(1, QStringLiteral("Data/two.txt"), Sha256Hex("second\n"))});

  EXPECT_TRUE(result.Error.startsWith(QStringLiteral("Error downloading URL: ") +
                                      Server_.BaseUrl() + QStringLiteral("mv/Data/one.txt")))
      << result.Error.toStdString();
  // The download goes to the Temp folder and replaces the installed file only once its hash
  // matches, so a broken transfer never gets near it.
  EXPECT_EQ(ReadFile(InDir(QStringLiteral("Data/one.txt"))), old);
  EXPECT_FALSE(QFileInfo::exists(InDir(QStringLiteral("Data/two.txt"))));
  EXPECT_EQ(LocalVersion(0), QString());
  EXPECT_EQ(LocalVersion(1), QString());
}

// The running pass must come first. `update.ini` is kept between the passes, so in the other order
// the version "2" recorded by the successful install would still be there when none is expected.
TEST_F(UpdaterTest, RunningMainProgramBlocksInstalling) {
  const QByteArray served = "new\n";
  Server_.Put(QStringLiteral("mv/one.txt"), served);
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "running" : "not running");
    // Removed so that the file's existence afterwards speaks for this pass alone.
    QFile::remove(InDir(QStringLiteral("one.txt")));
    TUpdater updater(Dir(), Server_.BaseUrl());
    updater.SetRunningCheck([running] { return running; });
    const TUpdater::TInstall result =
        updater.Install({Row(0, QStringLiteral("one.txt"), Sha256Hex(served))});
    EXPECT_EQ(result.Blocked, running);
    EXPECT_EQ(QFileInfo::exists(InDir(QStringLiteral("one.txt"))), !running);
    EXPECT_EQ(LocalVersion(0), running ? QString() : QStringLiteral("2"));
  }
}

TEST(UpdaterPaths, InstallTargetStaysInsideTheFolder) {
  QTemporaryDir root;
  const QString dir = root.filePath(QStringLiteral("prog"));
  QDir().mkpath(dir);
  // A link inside the folder that leads out of it.
  ASSERT_TRUE(QFile::link(root.path(), dir + QStringLiteral("/out")));
  // The expected paths need not exist: only the folder itself does. "./a.txt" would stay inside
  // but is refused, as any "." or ".." part is. "out/x.txt" fails because its folder resolves to
  // the root above `prog`, and "out" because the target itself is a link.
  const struct {
    QString relative;
    QString expected;  // empty: refused
  } cases[] = {
      {"a/b.txt", dir + "/a/b.txt"},
      {"a\\b\\c.txt", dir + "/a/b/c.txt"},
      {"", ""},
      {"..", ""},
      {"a/../../b.txt", ""},
      {"./a.txt", ""},
      {"/etc/passwd", ""},
      {"\\etc\\passwd", ""},
      {"C:\\x.txt", ""},
      {"out/x.txt", ""},
      {"out", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relative.toStdString());
    EXPECT_EQ(InstallTarget(dir, c.relative), c.expected);
  }
}

TEST(UpdaterPaths, BaseUrlComesFromConfigWithAFinalSlash) {
  QTemporaryDir dir;
  // No `Config.mvc` exists yet, which gives an empty address just as a file without the `Url` key
  // does.
  EXPECT_EQ(UpdateBaseUrl(dir.path()), QString());
  const struct {
    const char* config;
    QString expected;
  } cases[] = {
      {"[Main]\nLanguage=English-USA\n", ""},
      {"[Update]\nUrl=http://127.0.0.1:8000/updates\n", "http://127.0.0.1:8000/updates/"},
      {"[Update]\nUrl=http://127.0.0.1:8000/\n", "http://127.0.0.1:8000/"},
  };
  // The last two addresses show that a missing final slash is added and a present one is not
  // doubled.
  for (const auto& c : cases) {
    WriteFile(dir.filePath(QStringLiteral("Config.mvc")), c.config);
    EXPECT_EQ(UpdateBaseUrl(dir.path()), c.expected) << c.config;
  }
}

}  // namespace

namespace {

// The default check of the running main program reads the process list by name and owner;
// this test program is such a process of this user.
TEST(UpdaterProcesses, OwnProcessesAreFoundByName) {
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  for (const bool ownOnly : {false, true}) {
    SCOPED_TRACE(ownOnly ? "own only" : "any user");
    // Upper case shows that the comparison ignores case. At least one is asked for, not exactly
    // one, since several copies of this program may run at once.
    EXPECT_GE(CountProcessesNamed(self.toUpper(), ownOnly), 1);
  }
  // The real name is only the start of this one, so a match on part of a name would be noticed
  // here.
  EXPECT_EQ(CountProcessesNamed(self + QStringLiteral("-not-running"), true), 0);
}

}  // namespace
