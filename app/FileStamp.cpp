#include "app/FileStamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

// What the file system says of the file now, without reading it.
TFileStamp Look(const QString& path) {
  TFileStamp stamp;
  stamp.Known = true;
  const QFileInfo info(path);
  if (!info.isFile()) return stamp;
  stamp.Exists = true;
  stamp.Size = info.size();
  stamp.Modified = info.lastModified().toUTC();
  return stamp;
}

// The hash of the file's content and its length, read in pieces so that a large archive is
// not held twice. Empty when the file cannot be read to its end.
QByteArray HashOfFile(const QString& path, qint64* size) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  QByteArray piece(1 << 20, Qt::Uninitialized);
  qint64 total = 0;
  for (;;) {
    const qint64 got = file.read(piece.data(), piece.size());
    if (got < 0) return {};
    if (got == 0) break;
    hash.addData(QByteArrayView(piece.constData(), got));
    total += got;
  }
  *size = total;
  return hash.result();
}

}  // namespace

TFileStamp StampOfBytes(const QString& path, const QByteArray& bytes) {
  TFileStamp stamp = Look(path);
  if (stamp.Exists) stamp.Hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
  return stamp;
}

TFileStamp StampOfFile(const QString& path) {
  // The time is taken before reading: a change made during the read then carries a later time,
  // so the next check reads the file again instead of trusting a hash of the older content.
  TFileStamp stamp = Look(path);
  if (!stamp.Exists) return stamp;
  qint64 size = 0;
  stamp.Hash = HashOfFile(path, &size);
  if (!stamp.Hash.isEmpty()) stamp.Size = size;
  return stamp;
}

bool ChangedOnDisk(const TFileStamp& known, const QString& path) {
  if (!known.Known) return false;
  const TFileStamp now = Look(path);
  if (now.Exists != known.Exists) return true;
  if (!now.Exists) return false;
  if (now.Size != known.Size) return true;
  if (now.Modified == known.Modified) return false;
  qint64 size = 0;
  const QByteArray hash = HashOfFile(path, &size);
  return hash.isEmpty() || size != known.Size || hash != known.Hash;
}

TFileStamp StampOfMetadata(const QString& path) {
  return Look(path);
}
