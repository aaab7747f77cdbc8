#include "app/Backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "app/FileWrite.h"
#include "app/Helpers.h"

namespace {

const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");

// A copy in the store: its stamp and, for copies made within the same millisecond, the
// number that keeps them apart (0 for the first).
struct TStoreCopy {
  QString Path;
  QString Stamp;
  int Number = 0;
};

QString CopyName(const QString& fileName, const QString& stamp, int number) {
  QString name = fileName + QLatin1Char('.') + stamp;
  if (number > 0) name += QLatin1Char('-') + QString::number(number);
  return name + QStringLiteral(".bak");
}

// The store's copies of the file named `fileName`, oldest first. Names of any other form
// (a copy still being written, a link someone put there) are not copies.
std::vector<TStoreCopy> StoreCopies(const QString& folder, const QString& fileName) {
  const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(fileName) +
                                   QStringLiteral("\\.(\\d{8}-\\d{6}-\\d{3})(?:-(\\d+))?\\.bak$"));
  std::vector<TStoreCopy> copies;
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
  for (const QFileInfo& entry : entries) {
    const QRegularExpressionMatch match = pattern.match(entry.fileName());
    if (match.hasMatch())
      copies.push_back({entry.filePath(), match.captured(1), match.captured(2).toInt()});
  }
  std::sort(copies.begin(), copies.end(), [](const TStoreCopy& a, const TStoreCopy& b) {
    return a.Stamp != b.Stamp ? a.Stamp < b.Stamp : a.Number < b.Number;
  });
  return copies;
}

bool SameBytes(const QString& a, const QString& b) {
  QFile left(a), right(b);
  if (left.size() != right.size() || !left.open(QIODevice::ReadOnly) ||
      !right.open(QIODevice::ReadOnly))
    return false;
  constexpr qint64 kPiece = 1 << 16;
  while (!left.atEnd()) {
    const QByteArray piece = left.read(kPiece);
    if (piece.isEmpty() || right.read(kPiece) != piece) return false;
  }
  return right.atEnd();
}

void KeepNewest(const QString& folder, const QString& fileName, int keep) {
  const std::vector<TStoreCopy> copies = StoreCopies(folder, fileName);
  const std::size_t extra =
      copies.size() > static_cast<std::size_t>(keep) ? copies.size() - keep : 0;
  for (std::size_t i = 0; i < extra; ++i) QFile::remove(copies[i].Path);
}

}  // namespace

QString BackupStoreFolderFor(const QString& path) {
  QString mirrored = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  mirrored.remove(QLatin1Char(':'));
  while (mirrored.startsWith(QLatin1Char('/'))) mirrored.remove(0, 1);
  return UserBackupFolder() + QLatin1Char('/') + mirrored;
}

QString AddBackupGeneration(const QString& path, int keep) {
  const QFileInfo file(path);
  if (path.isEmpty() || !file.isFile()) return {};
  keep = std::max(keep, 1);
  const QString folder = BackupStoreFolderFor(path);
  const QString fileName = file.fileName();
  const std::vector<TStoreCopy> copies = StoreCopies(folder, fileName);
  if (!copies.empty() && SameBytes(path, copies.back().Path)) {
    KeepNewest(folder, fileName, keep);
    return copies.back().Path;
  }
  if (!QDir().mkpath(folder)) return {};
  QString stamp = QDateTime::currentDateTimeUtc().toString(kStampFormat);
  int number = 0;
  // A clock set back must not file the newest copy among the old ones, where it would be the
  // first deleted.
  if (!copies.empty() && stamp <= copies.back().Stamp) {
    stamp = copies.back().Stamp;
    number = copies.back().Number + 1;
  }
  // Another copy of the program may take the same name in the same millisecond: the next
  // number then, never over its copy.
  constexpr int kTries = 100;
  for (int i = 0; i < kTries; ++i, ++number) {
    const QString target = folder + QLatin1Char('/') + CopyName(fileName, stamp, number);
    bool taken = false;
    if (CopyToNewFile(path, target, &taken).isEmpty()) {
      KeepNewest(folder, fileName, keep);
      return target;
    }
    if (!taken) return {};
  }
  return {};
}

std::vector<TBackupGeneration> BackupGenerations(const QString& path) {
  std::vector<TBackupGeneration> generations;
  const QFileInfo file(path);
  for (const TStoreCopy& copy : StoreCopies(BackupStoreFolderFor(path), file.fileName())) {
    // Read as universal time directly: as local time, an hour that a clock change skips
    // would not exist.
    const QDateTime time(QDate::fromString(copy.Stamp.left(8), QStringLiteral("yyyyMMdd")),
                         QTime::fromString(copy.Stamp.mid(9), QStringLiteral("HHmmss-zzz")),
                         Qt::UTC);
    generations.push_back({copy.Path, time, QFileInfo(copy.Path).size(), false});
  }
  // Newest first; copies of the same millisecond in the order they were made.
  std::reverse(generations.begin(), generations.end());
  const QFileInfo beside(path + QStringLiteral(".bak"));
  if (beside.isFile() && !beside.isSymLink())
    generations.push_back({beside.filePath(), beside.lastModified(), beside.size(), true});
  // The ".bak" was made with the first copy at the latest: at the same time it is the older.
  std::stable_sort(generations.begin(), generations.end(),
                   [](const TBackupGeneration& a, const TBackupGeneration& b) {
                     if (a.Time != b.Time) return a.Time > b.Time;
                     return !a.FirstOpened && b.FirstOpened;
                   });
  return generations;
}
