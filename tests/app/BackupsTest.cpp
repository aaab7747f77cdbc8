/*
 * Checks how copies of opened files are kept: a timestamped series in a store under the user data
 * folder, and a .bak beside the file holding its first-opened bytes. The tests write a file, call
 * BackupFile, BackupFileFor or AddBackupGeneration, and read the result through BackupGenerations,
 * whose newest-first order the fixture's helpers rely on. Each test gets its own temporary folder,
 * which holds both the character files and the store.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <vector>

#include "app/Backups.h"
#include "app/Helpers.h"
#include "support/TestSupport.h"

namespace {

// A character folder and a user data folder of its own for every test, so no backup reaches
// the real user's store.
class BackupsTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }
  // The bytes of every kept copy, newest first.
  QList<QByteArray> KeptBytes(const QString& path) const {
    QList<QByteArray> bytes;
    for (const TBackupGeneration& g : BackupGenerations(path)) bytes << mvtest::ReadAll(g.Path);
    return bytes;
  }
  // Leaves out the .bak beside the file, so counts and limits checked with this concern the store
  // alone.
  QList<QByteArray> StoredBytes(const QString& path) const {
    QList<QByteArray> bytes;
    for (const TBackupGeneration& g : BackupGenerations(path))
      if (!g.FirstOpened) bytes << mvtest::ReadAll(g.Path);
    return bytes;
  }
  QString NewestStored(const QString& path) const {
    for (const TBackupGeneration& g : BackupGenerations(path))
      if (!g.FirstOpened) return g.Path;
    return {};
  }
  QStringList NamesIn(const QString& folder) const {
    // Hidden and system entries are listed too: a leftover part file starts with a dot, and QDir
    // passes over a dangling link unless System is asked for.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }

  QTemporaryDir dir;
  mvtest::UserDataIn userData{dir.filePath("user")};
};

TEST_F(BackupsTest, CopiesAccumulateAcrossOpensAndTheEleventhRemovesTheOldest) {
  const QString path = Path("chars/kfm/kfm.sff");
  const QString store = BackupStoreFolderFor(path);
  // The store repeats the file's absolute path below Backups, so files of the same name in
  // different folders do not share copies.
  EXPECT_EQ(store, dir.filePath("user/Morvane/Backups") + QDir::cleanPath(path));
  // Date, time and milliseconds, then an optional number for a name that is already taken, as when
  // two copies fall in one millisecond.
  const QRegularExpression name(QStringLiteral("^kfm\\.sff\\.\\d{8}-\\d{6}-\\d{3}(-\\d+)?\\.bak$"));
  QStringList made;
  QList<QByteArray> expected;  // newest first
  for (int open = 0; open < 11; ++open) {
    SCOPED_TRACE(open);
    const QByteArray bytes = "edit " + QByteArray::number(open);
    mvtest::WriteAll(path, bytes);
    ASSERT_TRUE(BackupFile(path));
    const QString copy = NewestStored(path);
    EXPECT_EQ(QFileInfo(copy).absolutePath(), store);
    EXPECT_TRUE(name.match(QFileInfo(copy).fileName()).hasMatch()) << copy.toStdString();
    EXPECT_FALSE(made.contains(copy)) << "every open adds a copy of its own";
    made << copy;
    expected.prepend(bytes);
  }
  // Eleven copies were made, "edit 0" to "edit 10", and ten stay by default, so "edit 0" drops
  // out.
  expected.removeLast();
  EXPECT_EQ(StoredBytes(path), expected);
  EXPECT_FALSE(QFileInfo::exists(made.front())) << "the oldest made room";
  EXPECT_EQ(NamesIn(store).size(), 10);

  // Fewer kept when asked: the oldest go first.
  mvtest::WriteAll(path, "edit 11");
  // The new copy counts towards the limit: ten plus one makes eleven, and keeping 3 removes eight,
  // "edit 1" to "edit 8".
  EXPECT_TRUE(name.match(QFileInfo(AddBackupGeneration(path, 3)).fileName()).hasMatch());
  EXPECT_EQ(StoredBytes(path), (QList<QByteArray>{"edit 11", "edit 10", "edit 9"}));
}

TEST_F(BackupsTest, AFileIdenticalToTheNewestCopyMakesNone) {
  const QString path = Path("kfm.air");
  mvtest::WriteAll(path, "[Begin Action 0]");
  const QString first = AddBackupGeneration(path);
  ASSERT_FALSE(first.isEmpty());
  // Unchanged bytes give back the path of the existing copy rather than an empty string, so a
  // caller still learns where the bytes are kept.
  EXPECT_EQ(AddBackupGeneration(path), first);
  EXPECT_TRUE(BackupFile(path)) << "the bytes are kept, in the copy there was";
  EXPECT_EQ(StoredBytes(path), QList<QByteArray>{"[Begin Action 0]"});

  // Only the newest counts: going back to earlier bytes is a change again. A file of the same
  // size that differs in its last byte is no copy of the newest.
  mvtest::WriteAll(path, "[Begin Action 1]");
  ASSERT_TRUE(BackupFile(path));
  mvtest::WriteAll(path, "[Begin Action 0]");
  ASSERT_TRUE(BackupFile(path));
  EXPECT_EQ(StoredBytes(path),
            (QList<QByteArray>{"[Begin Action 0]", "[Begin Action 1]", "[Begin Action 0]"}));
}

TEST_F(BackupsTest, TheFirstOpenedBakNeverChangesAfterEdits) {
  const QString character = Path("chars/kfm");
  const QString path = character + "/kfm.cns";
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const QByteArray bytes = "[Statedef " + QByteArray::number(round) + "]";
    mvtest::WriteAll(path, bytes);
    // Opened alone and opened with its character alike.
    if (round % 2 == 0)
      ASSERT_TRUE(BackupFile(path));
    else
      ASSERT_FALSE(BackupFileFor(path, character).isEmpty());
    // Round 0 makes two copies, the .bak and the first store entry. Later rounds add to the store
    // alone, hence round + 1 entries while the .bak stays at "[Statedef 0]".
    EXPECT_EQ(mvtest::ReadAll(path + ".bak"), "[Statedef 0]");
    EXPECT_EQ(StoredBytes(path).front(), bytes);
    EXPECT_EQ(StoredBytes(path).size(), round + 1);
  }
}

TEST_F(BackupsTest, AFileOutsideTheCharacterGetsCopiesButNothingBesideIt) {
  const QString character = Path("chars/kfm");
  mvtest::WriteAll(character + "/kfm.def", "[Info]");
  const QString outside = Path("data/common1.cns");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    mvtest::WriteAll(outside, "[Statedef 5000] ; " + QByteArray::number(round));
    // With no .bak written, the returned path has to lead to the store copy.
    const QString backup = BackupFileFor(outside, character);
    EXPECT_EQ(QFileInfo(backup).absolutePath(), BackupStoreFolderFor(outside));
    EXPECT_EQ(mvtest::ReadAll(backup), mvtest::ReadAll(outside));
    EXPECT_EQ(StoredBytes(outside).size(), round + 1);
    EXPECT_EQ(NamesIn(Path("data")), QStringList{"common1.cns"});
  }
  for (const TBackupGeneration& g : BackupGenerations(outside)) EXPECT_FALSE(g.FirstOpened);
}

TEST_F(BackupsTest, ABakThatIsALinkIsNeverWrittenThrough) {
  const QString character = Path("chars/kfm");
  const QString victim = Path("victim/kfm.act");
  mvtest::WriteAll(victim, "someone else's palette");
  const struct {
    const char* what;
    QString file;
    QString leadsTo;
  } cases[] = {
      {"to a file", character + "/a.act", victim},
      {"dangling", character + "/b.act", Path("victim/new.act")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mvtest::WriteAll(c.file, "the character's palette");
    // The link is in place before the first backup, at the very name the .bak would take. Writing
    // through the dangling one would create victim/new.act, which the folder listing further down
    // would show.
    ASSERT_TRUE(QFile::link(c.leadsTo, c.file + ".bak"));
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      mvtest::WriteAll(c.file, "the character's palette, edit " + QByteArray::number(round));
      EXPECT_TRUE(round == 0 ? BackupFile(c.file) : !BackupFileFor(c.file, character).isEmpty())
          << "kept in the store all the same";
      EXPECT_TRUE(QFileInfo(c.file + ".bak").isSymLink());
      EXPECT_EQ(mvtest::ReadAll(victim), "someone else's palette");
      EXPECT_EQ(NamesIn(Path("victim")), QStringList{"kfm.act"});
    }
    // The text written before the loop is missing here, because round 0 replaces it before a
    // backup is made.
    EXPECT_EQ(KeptBytes(c.file), (QList<QByteArray>{"the character's palette, edit 1",
                                                    "the character's palette, edit 0"}))
        << "the link is not listed as a backup";
  }
}

TEST_F(BackupsTest, TheListingIsNewestFirstWithTheBakMarked) {
  const QString path = Path("chars/kfm/kfm.snd");
  mvtest::WriteAll(path, "sounds");
  const QString store = BackupStoreFolderFor(path);
  // The files are written out of order, so the listing has to sort by the time in the name. For
  // equal times the higher number is newer: the copy ending in -1 comes before the plain one.
  mvtest::WriteAll(store + "/kfm.snd.20200101-000000-000.bak", "oldest");
  mvtest::WriteAll(store + "/kfm.snd.20220102-030405-678.bak", "newest!");
  mvtest::WriteAll(store + "/kfm.snd.20200101-000000-000-1.bak", "same moment");
  // Not copies: another file's, one being written, a name of another form, a link.
  mvtest::WriteAll(store + "/kfm.air.20230101-000000-000.bak", "x");
  mvtest::WriteAll(store + "/.kfm.snd.20230101-000000-000.bak.k3j.part", "x");
  mvtest::WriteAll(store + "/kfm.snd.2023-01-01.bak", "x");
  // Its date would make this link the newest of the entries so far, so listing it by mistake would
  // shift the others.
  ASSERT_TRUE(QFile::link(path, store + "/kfm.snd.20230101-000000-000.bak"));
  mvtest::WriteAll(path + ".bak", "first");
  QFile bak(path + ".bak");
  ASSERT_TRUE(bak.open(QIODevice::ReadWrite));
  const QDateTime opened(QDate(2021, 6, 1), QTime(12, 0), Qt::UTC);
  // The .bak has no time in its name, so its modification time places it: June 2021 falls between
  // the copies of 2020 and 2022.
  ASSERT_TRUE(bak.setFileTime(opened, QFileDevice::FileModificationTime));
  bak.close();

  const std::vector<TBackupGeneration> kept = BackupGenerations(path);
  // Must stop the test on a mismatch, since the loop below indexes the four expected rows by
  // kept.size().
  ASSERT_EQ(kept.size(), 4u);
  const struct {
    QString path;
    QDateTime time;
    qint64 size;
    bool firstOpened;
  } expected[] = {
      {store + "/kfm.snd.20220102-030405-678.bak",
       QDateTime(QDate(2022, 1, 2), QTime(3, 4, 5, 678), Qt::UTC), 7, false},
      {path + ".bak", opened, 5, true},
      {store + "/kfm.snd.20200101-000000-000-1.bak",
       QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC), 11, false},
      {store + "/kfm.snd.20200101-000000-000.bak",
       QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC), 6, false},
  };
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kept[i].Path, expected[i].path);
    EXPECT_EQ(kept[i].Time, expected[i].time);
    EXPECT_EQ(kept[i].Size, expected[i].size);
    EXPECT_EQ(kept[i].FirstOpened, expected[i].firstOpened);
  }

  // A copy made while the newest one carries a later time (a clock set back since) still
  // comes out newest: it takes that time and the next number, and none is lost.
  mvtest::WriteAll(store + "/kfm.snd.29991231-235959-999.bak", "from the future");
  // Two rounds, since the first takes number 1 after the unnumbered 2999 copy and the second has
  // to go on to 2 instead of reusing it.
  for (const QByteArray& bytes : {QByteArray("now"), QByteArray("now, edited")}) {
    mvtest::WriteAll(path, bytes);
    const QString copy = AddBackupGeneration(path);
    EXPECT_EQ(BackupGenerations(path).front().Path, copy);
    EXPECT_EQ(mvtest::ReadAll(copy), bytes);
  }
  EXPECT_EQ(BackupGenerations(path).front().Path, store + "/kfm.snd.29991231-235959-999-2.bak");
  EXPECT_EQ(BackupGenerations(path)[1].Path, store + "/kfm.snd.29991231-235959-999-1.bak");
  EXPECT_TRUE(BackupGenerations(Path("chars/kfm/never-opened.snd")).empty());
}

}  // namespace
