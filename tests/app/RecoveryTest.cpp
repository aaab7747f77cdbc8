// Copies of modified documents kept while the program runs, and what the next start finds of
// them after a crash. Every test writes real files under a temporary user data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <stdexcept>

#include "app/Recovery.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

namespace {

// A fresh user data folder, so RecoveryRoot() points into it.
class RecoveryTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works on a folder that could
  // not be made.
  void SetUp() override { ASSERT_TRUE(Temp_.isValid()); }

  QString Root() const { return RecoveryRoot(); }
  QString Path(const QString& name) const { return Temp_.filePath(name); }

  // The session folders under the root.
  QStringList Sessions() const { return QDir(Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

  // Two copies with the same key would collapse into one here, the later replacing the earlier.
  // Tests that compare the size of the map therefore use distinct keys.
  std::map<QString, TRecoverable> FoundByKey() const {
    std::map<QString, TRecoverable> out;
    for (const TRecoverable& r : FindRecoverable()) out[r.Item.Key] = r;
    return out;
  }

 private:
  // Temp_ comes first because Data_ is built from its path. Members go in reverse order, so the
  // redirection ends before the folder is deleted.
  QTemporaryDir Temp_;
  mvtest::UserDataIn Data_{Temp_.path()};
};

// The stamp is taken when this is called, so a named file must already be on disk with the content
// the document was read from. Without a file name the stamp stays at its default.
TRecoveryItem Item(const QString& key, const QString& file = {}, const QString& page = "SFF") {
  return {key, file, page, file.isEmpty() ? TFileStamp() : StampOfFile(file)};
}

// Store takes a function that makes the bytes, and may call it later on the background thread. The
// lambda holds its own copy, so the caller's temporary may be gone by then.
std::function<QByteArray()> Bytes(const QByteArray& bytes) {
  return [bytes] { return bytes; };
}

// Collects what the session reports, as the window's slot would see it. Reports reach the
// owner's thread through its event queue, which needs an application object.
struct TFailures {
  // Makes an application object only when the process has none, since Qt allows a single one at a
  // time.
  explicit TFailures(TRecoverySession& session) {
    if (!QCoreApplication::instance()) App.emplace(Argc, Argv);
    QObject::connect(&session, &TRecoverySession::WriteFailed,
                     [this](const QString& reason) { Reasons << reason; });
  }
  // Delivers the reports queued for this thread.
  const QStringList& Delivered() {
    // Handles queued events without running an event loop. Reasons adds up over calls, so an
    // unchanged size on a second call means that nothing more was reported.
    QCoreApplication::sendPostedEvents();
    return Reasons;
  }
  QStringList Reasons;
  // QCoreApplication keeps references to the argument count and array, so these members stand
  // before App and outlive it. Name has room for the 8 letters of "test_app" and the closing zero.
  int Argc = 1;
  char Name[9] = "test_app";
  char* Argv[2] = {Name, nullptr};
  std::optional<QCoreApplication> App;
};

TEST_F(RecoveryTest, RootFollowsTheUsersDataFolder) {
  EXPECT_EQ(Root(), Path("Morvane/Recovery"));
}

TEST_F(RecoveryTest, ACrashedWindowsCopiesComeBackExactly) {
  mvtest::WriteAll(Path("chars/kfm/kfm.sff"), "sprites as read");
  // The explicit length of 8 keeps the zero byte inside the first copy. The last two keys could
  // not serve as file names as they stand: one climbs out of the folder, and 300 letters of two
  // UTF-8 bytes each make 600 bytes, beyond the 255 that common file systems allow. The empty
  // notepad copy must come back as empty, not as missing.
  const struct {
    TRecoveryItem item;
    QByteArray bytes;
  } stored[] = {
      {Item("sprites", Path("chars/kfm/kfm.sff"), "SFF"), QByteArray("SFF\0\x01\xff\r\n", 8)},
      {Item("script/2", Path("chars/kfm/common.cns"), "CNS/ST"), "[Statedef 0]\r\n"},
      {Item("palette/0", {}, "ACT"), QByteArray(768, '\x7f')},
      {Item("notepad", {}, "Notepad"), QByteArray()},
      {Item("../../outside", {}, "CMD"), "a key that looks like a path"},
      {Item(QString(300, QChar(0xF1)), {}, "DEF"), "a long key of letters beyond ASCII"},
  };
  mvtest::WriteAll(Path("Morvane/Recovery/notes/mine.txt"), "not a session");
  QString crashed;
  {
    TRecoverySession session;
    crashed = session.Folder();
    // Nothing waits for these writes, so the test also relies on the session's destructor
    // finishing what is queued.
    for (const auto& s : stored) session.Store(s.item, Bytes(s.bytes));
  }  // no Finish: what a crash leaves
  // Uses the key "sprites" again while its session is alive. If running sessions were listed, the
  // folder or the bytes compared below would show it.
  TRecoverySession running;
  running.Store(Item("sprites"), Bytes("the running window's"));
  running.WaitForIdle();

  const auto found = FoundByKey();
  ASSERT_EQ(found.size(), std::size(stored));
  for (const auto& s : stored) {
    SCOPED_TRACE(s.item.Key.left(20).toStdString());
    ASSERT_EQ(found.count(s.item.Key), 1u);
    const TRecoverable& r = found.at(s.item.Key);
    EXPECT_EQ(r.Session, crashed);
    EXPECT_EQ(r.Item.FileName, s.item.FileName);
    EXPECT_EQ(r.Item.Page, s.item.Page);
    EXPECT_EQ(r.Item.Read, s.item.Read);
    EXPECT_FALSE(r.Damaged);
    EXPECT_FALSE(r.ChangedOnDisk);
    EXPECT_LE(qAbs(r.Time.secsTo(QDateTime::currentDateTimeUtc())), 600);
    // The slash matters: without it, a sibling folder whose name merely begins the same way would
    // pass.
    EXPECT_TRUE(r.DataPath.startsWith(crashed + "/")) << r.DataPath.toStdString();
    const std::optional<QByteArray> bytes = ReadRecovered(r);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, s.bytes);
  }
  // Listing does not use a copy up: the next start sees the same.
  EXPECT_EQ(FindRecoverable().size(), std::size(stored));

  // The session folder goes with its last copy, while the running session and the unrelated notes
  // folder must be left alone.
  for (const auto& [key, r] : found) EXPECT_TRUE(DiscardRecovered(r));
  EXPECT_TRUE(FindRecoverable().empty());
  EXPECT_FALSE(QFileInfo::exists(crashed)) << "a session without copies goes";
  EXPECT_TRUE(QFileInfo::exists(running.Folder()));
  EXPECT_EQ(mvtest::ReadAll(Path("Morvane/Recovery/notes/mine.txt")), "not a session");
  running.Finish();
  EXPECT_EQ(Sessions(), QStringList{"notes"});
}

TEST_F(RecoveryTest, RunningWindowsAreNeverListedHoweverLongTheyRun) {
  TRecoverySession first;
  TRecoverySession second;
  EXPECT_NE(first.Folder(), second.Folder()) << "each window keeps its own set";
  first.Store(Item("sprites"), Bytes("one"));
  second.Store(Item("sprites"), Bytes("two"));
  first.WaitForIdle();
  second.WaitForIdle();
  // A window open for hours: its lock is old, yet its process still runs.
  const QString lock = first.Folder() + "/session.lock";
  ASSERT_TRUE(QFileInfo::exists(lock));
  {
    // Setting a file time needs the file open. The lock is moved back 5 * 3600 = 18000 seconds, or
    // five hours, so a rule that judged locks by age alone would take this window for a crashed
    // one.
    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-5 * 3600),
                                 QFileDevice::FileModificationTime));
  }
  EXPECT_TRUE(FindRecoverable().empty());
  // Searching must not remove the lock of a live window either, or the next search would offer its
  // copies.
  EXPECT_TRUE(QFileInfo::exists(lock));
  EXPECT_EQ(Sessions().size(), 2);
}

TEST_F(RecoveryTest, FinishRemovesTheSessionAndLaterWritesAreDropped) {
  QString folder;
  {
    TRecoverySession session;
    folder = session.Folder();
    session.Store(Item("sprites"), Bytes("s"));
    session.Store(Item("animation"), Bytes("a"));
    // Called with two copies possibly still queued. The folder must be gone on return, whether
    // they were written or not.
    session.Finish();
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Neither this call nor the destructor may create the folder again, which is why it is checked
    // once more after the session has ended.
    session.Store(Item("sounds"), Bytes("late"));
    session.Remove("sprites");
  }
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(FindRecoverable().empty());
  EXPECT_TRUE(Sessions().isEmpty());
}

// Store and Remove of one document in quick succession, never waited for: what is left is
// what the last call says.
TEST_F(RecoveryTest, TheLastCallForADocumentWins) {
  using TStep = std::optional<QByteArray>;  // a copy to store, or nothing: Remove
  const struct {
    const char* name;
    std::vector<TStep> steps;
    std::optional<QByteArray> left;
  } cases[] = {
      {"store", {"a"}, "a"},
      {"store, remove", {"a", std::nullopt}, std::nullopt},
      {"store, store", {"a", "bb"}, "bb"},
      {"store, remove, store", {"a", std::nullopt, "c"}, "c"},
      {"remove, store", {std::nullopt, "d"}, "d"},
      {"many stores", {"1", "22", "333", "4444", "55555"}, "55555"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString folder;
    {
      TRecoverySession session;
      folder = session.Folder();
      // A second document that no step touches: it shows that a later call replaces earlier ones
      // for its own key only.
      session.Store(Item("other"), Bytes("kept"));
      // With no wait between the steps, a call may arrive while an earlier copy is queued, being
      // written or already on disk. The outcome must be the same in each case.
      for (const TStep& step : c.steps) {
        if (step)
          session.Store(Item("script/1"), Bytes(*step));
        else
          session.Remove("script/1");
      }
    }
    auto found = FoundByKey();
    EXPECT_EQ(found.count("script/1"), c.left ? 1u : 0u);
    // The count is tested first because operator[] would add an empty record for a missing key and
    // hide the real failure.
    if (c.left && found.count("script/1")) {
      EXPECT_EQ(ReadRecovered(found["script/1"]), *c.left);
    }
    ASSERT_EQ(found.count("other"), 1u);
    EXPECT_EQ(ReadRecovered(found["other"]), QByteArray("kept"));
    // Only the copies still offered are on disk.
    EXPECT_EQ(QDir(folder).entryList({"*.data"}, QDir::Files).size(), c.left ? 2 : 1);
    // Empties the root so that the next case finds only its own copies.
    for (const auto& [key, r] : found) DiscardRecovered(r);
    EXPECT_TRUE(Sessions().isEmpty());
  }
}

TEST_F(RecoveryTest, AnOlderCopyWaitingBehindANewerOneIsNeverMade) {
  TRecoverySession session;
  std::promise<void> release;
  // A std::function must be copyable, which a lambda holding a plain std::future is not; a
  // shared_future can be copied.
  std::shared_future<void> released = release.get_future().share();
  bool olderMade = false;
  session.Store(Item("sprites"), [released] {
    released.wait();  // holds the background thread while the next two queue up
    return QByteArray("sprites");
  });
  // Replaced by the next Store for the same key before the background thread gets to it, so its
  // bytes should not be made at all. For a large document that saves the whole cost of the
  // outdated copy.
  session.Store(Item("animation"), [&olderMade] {
    olderMade = true;
    return QByteArray("older");
  });
  session.Store(Item("animation"), Bytes("newer"));
  // Must come before WaitForIdle, since the first maker blocks the background thread until then
  // and the wait would not end.
  release.set_value();
  session.WaitForIdle();
  // Read only after WaitForIdle, when no maker can still be setting it.
  EXPECT_FALSE(olderMade);
  // The data file's name begins with the key, and the pattern leaves open what stands between that
  // and the extension.
  EXPECT_EQ(mvtest::ReadAll(session.Folder() + "/" +
                            QDir(session.Folder()).entryList({"animation-*.data"}).value(0)),
            "newer");
}

TEST_F(RecoveryTest, ADamagedCopyIsListedAsSuchAndNeverRead) {
  const struct {
    const char* name;
    std::function<void(const TRecoverable&)> damage;
  } cases[] = {
      {"truncated",
       [](const TRecoverable& r) {
         // Keeps 9 of the 16 bytes stored for "sprites", so the length no longer fits.
         mvtest::WriteAll(r.DataPath, mvtest::ReadAll(r.DataPath).left(9));
       }},
      {"a byte flipped",
       [](const TRecoverable& r) {
         QByteArray bytes = mvtest::ReadAll(r.DataPath);
         // Turns the second "e" of "sixteen" into "E" (0x65 becomes 0x45). The length stays at 16,
         // so only a check of the content can notice.
         bytes[5] = static_cast<char>(bytes[5] ^ 0x20);
         mvtest::WriteAll(r.DataPath, bytes);
       }},
      {"copy missing", [](const TRecoverable& r) { QFile::remove(r.DataPath); }},
      {"record unreadable",
       [](const TRecoverable& r) { mvtest::WriteAll(r.EntryPath, "{\"key\": \"spr"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TRecoverySession session;
      session.Store(Item("sprites", {}, "SFF"), Bytes("sixteen bytes..."));
      // An undamaged neighbour in the same session: one bad copy must not hide or spoil the
      // others.
      session.Store(Item("sounds", {}, "SND"), Bytes("intact"));
    }
    auto found = FoundByKey();
    ASSERT_EQ(found.count("sprites"), 1u);
    c.damage(found["sprites"]);

    found.clear();
    // Damaged copies are gathered in a list instead of by key, because a record that cannot be
    // parsed may give no usable key.
    std::vector<TRecoverable> damaged;
    for (const TRecoverable& r : FindRecoverable()) {
      if (r.Damaged)
        damaged.push_back(r);
      else
        found[r.Item.Key] = r;
    }
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_FALSE(ReadRecovered(damaged[0]).has_value());
    ASSERT_EQ(found.count("sounds"), 1u);
    EXPECT_EQ(ReadRecovered(found["sounds"]), QByteArray("intact"));
    // A damaged copy can still be discarded, even with its data file or record gone bad, and so
    // does not keep the session folder alive.
    EXPECT_TRUE(DiscardRecovered(damaged[0]));
    EXPECT_TRUE(DiscardRecovered(found["sounds"]));
    EXPECT_TRUE(Sessions().isEmpty());
  }
}

TEST_F(RecoveryTest, ACopyWhoseFileChangedSinceIsMarked) {
  const QString changed = Path("chars/kfm/kfm.air");
  const QString unchanged = Path("chars/kfm/kfm.cmd");
  const QString deleted = Path("chars/kfm/kfm.snd");
  // The files are written before Item takes their stamps; these stamps are what the later state is
  // compared with.
  for (const QString& path : {changed, unchanged, deleted}) mvtest::WriteAll(path, "as read");
  {
    TRecoverySession session;
    session.Store(Item("animation", changed, "AIR"), Bytes("edited"));
    session.Store(Item("commands", unchanged, "CMD"), Bytes("edited"));
    session.Store(Item("sounds", deleted, "SND"), Bytes("edited"));
    session.Store(Item("notepad", {}, "Notepad"), Bytes("edited"));
  }
  // The new text has 29 bytes against 7 for "as read", so the change shows in the size as well as
  // in the time.
  mvtest::WriteAll(changed, "saved by another window since");
  ASSERT_TRUE(QFile::remove(deleted));
  auto found = FoundByKey();
  ASSERT_EQ(found.size(), 4u);
  // A deleted file counts as changed, while a document without a file has nothing to compare and
  // is not marked. Being changed is separate from being damaged: the copies themselves are intact.
  EXPECT_TRUE(found["animation"].ChangedOnDisk);
  EXPECT_FALSE(found["commands"].ChangedOnDisk);
  EXPECT_TRUE(found["sounds"].ChangedOnDisk);
  EXPECT_FALSE(found["notepad"].ChangedOnDisk);
  for (const auto& [key, r] : found) EXPECT_FALSE(r.Damaged) << key.toStdString();
}

// A killed window leaves its lock behind, naming a process that no longer runs.
TEST_F(RecoveryTest, AKilledWindowsStaleLockDoesNotHideItsCopies) {
  QString folder;
  {
    TRecoverySession session;
    folder = session.Folder();
    session.Store(Item("definition", {}, "DEF"), Bytes("[Info]\r\n"));
  }
  // The child supplies a process number that was real and is now free. It leaves by _exit so that
  // it does not run the parent's exit handlers, and waitpid reaps it, as an unreaped child would
  // still count as an existing process.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  char host[256] = {};
  // One byte less than the array is offered, so the last zero remains and the name is terminated
  // even if it is cut short.
  gethostname(host, sizeof host - 1);
  // The lock names the dead process, a program and this host, one to a line. The host has to be
  // the real one, since a process number says nothing about another machine.
  mvtest::WriteAll(folder + "/session.lock",
                   QByteArray::number(child) + "\nmv32\n" + QByteArray(host) + "\n");

  const std::vector<TRecoverable> found = FindRecoverable();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Item.Key, "definition");
  EXPECT_EQ(ReadRecovered(found[0]), QByteArray("[Info]\r\n"));
  EXPECT_TRUE(DiscardRecovered(found[0]));
  EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(RecoveryTest, AStoppedSessionWithoutCopiesIsCleanedAway) {
  QString emptied, unborn;
  {
    TRecoverySession session;
    emptied = session.Folder();
    session.Store(Item("sprites"), Bytes("s"));
    // Takes back the only copy, so the session ends with nothing to offer.
    session.Remove("sprites");
  }
  // A window that got no further than making its folder.
  unborn = Root() + "/1-2";
  ASSERT_TRUE(QDir().mkpath(unborn));
  // This search does the cleaning, so it has to run before the two folders are checked.
  EXPECT_TRUE(FindRecoverable().empty());
  EXPECT_FALSE(QFileInfo::exists(emptied));
  EXPECT_FALSE(QFileInfo::exists(unborn));
}

TEST_F(RecoveryTest, AFailingDiskIsReportedOnceAndEditingGoesOn) {
  TRecoverySession session;
  TFailures failures(session);
  // Written while the disk still works; this is one of the two records counted at the end.
  session.Store(Item("definition"), Bytes("written before the disk filled"));
  session.WaitForIdle();
  {
    // Files may not grow past 4 KB: the disk is full, as the system says it even to root.
    mvtest::TFileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Held());
    // 64 * 1024 = 65536 bytes, well past the limit of 4096. Two documents fail, yet a single
    // report is expected.
    session.Store(Item("sprites"), Bytes(QByteArray(64 * 1024, 's')));
    session.Store(Item("sounds"), Bytes(QByteArray(64 * 1024, 'w')));
    // Has to stay inside this block: once the limit is lifted, writes still in the queue would
    // succeed.
    session.WaitForIdle();
  }
  ASSERT_EQ(failures.Delivered().size(), 1);
  EXPECT_TRUE(failures.Reasons[0].contains(mvtest::kFileTooLarge))
      << failures.Reasons[0].toStdString();
  // Editing went on; the next copy is written.
  session.Store(Item("sprites"), Bytes(QByteArray(64 * 1024, 't')));
  // A maker that throws does so on the background thread. It must count as one more failed copy
  // and not end the program.
  session.Store(Item("animation"), []() -> QByteArray { throw std::runtime_error("no copy"); });
  session.WaitForIdle();
  EXPECT_EQ(failures.Delivered().size(), 1) << "later failures are quiet";
  // The two records are "definition" from before the limit and "sprites" from the retry. Neither
  // "sounds" nor "animation" left one.
  EXPECT_EQ(QDir(session.Folder()).entryList({"*.entry"}).size(), 2);
}

// Gives the folders their write permission back when it goes, before the session that uses
// them ends, whatever failed meanwhile.
struct TWritableAgain {
  ~TWritableAgain() {
    for (const QString& folder : Folders)
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QStringList Folders;
};

TEST_F(RecoveryTest, AnUnwritableFolderIsReportedOnceWithTheSystemsReason) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const struct {
    const char* name;
    bool beforeTheSession;  // the root, else the session's own folder
  } cases[] = {{"root read-only from the start", true}, {"session folder made read-only", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QDir().mkpath(Root()));
    // The execute bit stays so that the folder can still be entered and listed; only creating or
    // removing files in it is refused.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner;
    const auto writable = readOnly | QFile::WriteOwner;
    if (c.beforeTheSession) QFile::setPermissions(Root(), readOnly);
    {
      TRecoverySession session;
      // The session folder may not exist when the root was read-only from the start;
      // setPermissions then just returns false.
      const TWritableAgain restore{{Root(), session.Folder()}};
      TFailures failures(session);
      // Done after the session has made its folder, so this case fails at the copy and not at the
      // folder.
      if (!c.beforeTheSession) QFile::setPermissions(session.Folder(), readOnly);
      session.Store(Item("sprites"), Bytes("s"));
      session.Store(Item("sounds"), Bytes("w"));
      session.WaitForIdle();
      ASSERT_EQ(failures.Delivered().size(), 1);
      EXPECT_TRUE(failures.Reasons[0].contains("Permission denied"))
          << failures.Reasons[0].toStdString();
      // Writable again: autosave resumes without a new session.
      QFile::setPermissions(c.beforeTheSession ? Root() : session.Folder(), writable);
      session.Store(Item("sprites"), Bytes("s"));
      session.WaitForIdle();
      // Only "sprites" was stored again. The failed "sounds" copy is not retried by itself, so
      // there is one record and not two.
      EXPECT_EQ(QDir(session.Folder()).entryList({"*.entry"}).size(), 1);
      // Removes the folder so that the next case starts from an empty root.
      session.Finish();
    }
    EXPECT_TRUE(Sessions().isEmpty());
  }
}

}  // namespace
