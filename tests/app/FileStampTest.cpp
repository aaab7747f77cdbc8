// What a document remembers of its file, and when that file counts as changed under it.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "app/FileStamp.h"
#include "support/TestSupport.h"

namespace {

const QDateTime kThen(QDate(2020, 3, 1), QTime(12, 0), Qt::UTC);
const QByteArray kBytes = "[Begin Action 0]\r\n0,0, 0,0, 5\r\n";

void SetTime(const QString& path, const QDateTime& time) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Rewrites the file and gives it a time, so no case depends on the clock's tick.
void Rewrite(const QString& path, const QByteArray& bytes, const QDateTime& time) {
  mvtest::WriteAll(path, bytes);
  SetTime(path, time);
}

TEST(FileStamp, DescribesTheFileAndTheBytesReadOrWritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath("kfm.air");
  Rewrite(path, kBytes, kThen);

  const TFileStamp read = StampOfFile(path);
  EXPECT_TRUE(read.Known);
  EXPECT_TRUE(read.Exists);
  EXPECT_EQ(read.Size, kBytes.size());
  EXPECT_EQ(read.Modified, kThen);
  EXPECT_EQ(read.Hash, QCryptographicHash::hash(kBytes, QCryptographicHash::Sha256));
  EXPECT_EQ(StampOfBytes(path, kBytes), read);

  const TFileStamp missing = StampOfFile(dir.filePath("none.air"));
  EXPECT_TRUE(missing.Known);
  EXPECT_FALSE(missing.Exists);
  EXPECT_FALSE(missing == TFileStamp()) << "a missing file is known to be missing";
  EXPECT_FALSE(TFileStamp().Known);
}

TEST(FileStamp, ChangedOnDiskSeesEveryChangeOfSizeOrContentButNotATouch) {
  struct Case {
    const char* name;
    bool existsBefore;
    std::function<void(const QString&)> meanwhile;
    bool changed;
  };
  const Case cases[] = {
      {"unchanged", true, [](const QString&) {}, false},
      {"touched only", true, [](const QString& p) { SetTime(p, kThen.addSecs(3600)); }, false},
      {"rewritten with the same bytes", true,
       [](const QString& p) { Rewrite(p, kBytes, kThen.addSecs(1)); }, false},
      {"rewritten, same size, other bytes", true,
       [](const QString& p) {
         QByteArray other = kBytes;
         other[1] = 'b';
         Rewrite(p, other, kThen.addSecs(1));
       },
       true},
      // Neither size nor time moved: the file is not read, so this rewrite is not seen (the
      // limit the header states).
      {"same size and time, other bytes", true,
       [](const QString& p) {
         QByteArray other = kBytes;
         other[1] = 'b';
         Rewrite(p, other, kThen);
       },
       false},
      {"grown, time put back", true,
       [](const QString& p) { Rewrite(p, kBytes + "0,0, 0,0, 5\r\n", kThen); }, true},
      {"truncated", true, [](const QString& p) { Rewrite(p, kBytes.left(5), kThen); }, true},
      {"deleted", true, [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }, true},
      {"created", false, [](const QString& p) { Rewrite(p, kBytes, kThen); }, true},
      {"still missing", false, [](const QString&) {}, false},
  };
  QTemporaryDir dir;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(QStringLiteral("f%1.air").arg(++n));
    if (c.existsBefore) Rewrite(path, kBytes, kThen);
    // Read, or just written: the same knowledge either way.
    const TFileStamp stamps[] = {StampOfFile(path), StampOfBytes(path, kBytes)};
    c.meanwhile(path);
    for (const TFileStamp& known : stamps) EXPECT_EQ(ChangedOnDisk(known, path), c.changed);
  }
}

TEST(FileStamp, NothingKnownMeansNothingChanged) {
  QTemporaryDir dir;
  const QString path = dir.filePath("kfm.air");
  // An untitled document, or one that never read the file it is now named after.
  EXPECT_FALSE(ChangedOnDisk(TFileStamp(), path));
  Rewrite(path, kBytes, kThen);
  EXPECT_FALSE(ChangedOnDisk(TFileStamp(), path));
}

}  // namespace
