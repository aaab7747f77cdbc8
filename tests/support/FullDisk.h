#pragma once
// A tiny file system of its own (tmpfs) that the test fills up, to see what a save does when
// the disk is full. Mounting needs the right to mount; without it the test is skipped.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace mvtest {

class TFullDisk {
 public:
  TFullDisk() {
    const QByteArray where = Dir_.path().toLocal8Bit();
    Mounted_ = mount("tmpfs", where.constData(), "tmpfs", 0, "size=256k") == 0;
  }
  ~TFullDisk() {
    if (Mounted_) umount2(Dir_.path().toLocal8Bit().constData(), MNT_DETACH);
  }
  bool Mounted() const { return Mounted_; }
  QString FilePath(const QString& name) const { return Dir_.filePath(name); }
  // Takes every byte still free, so that the next write fails with "no space".
  void Fill() {
    QFile filler(FilePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
  }

 private:
  QTemporaryDir Dir_;
  bool Mounted_ = false;
};

}  // namespace mvtest

#define MVTEST_FULL_DISK_OR_SKIP(disk) \
  mvtest::TFullDisk disk;              \
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)"
