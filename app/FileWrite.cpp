#include "app/FileWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>

namespace {

QString CannotWrite(const QString& path, const QString& reason) {
  return QStringLiteral("Cannot write \"%1\": %2").arg(path, reason);
}

QString CannotRead(const QString& path, const QString& reason) {
  return QStringLiteral("Cannot read \"%1\": %2").arg(path, reason);
}

// Writes every byte or answers why not. The system may take only part of a write (the last
// free blocks, the file-size limit) and Qt then answers the shorter count without a reason;
// asking for the rest brings the failure, with its reason, at once.
QString WriteEvery(QFileDevice& file, const char* data, qint64 size) {
  while (size > 0) {
    const qint64 wrote = file.write(data, size);
    if (wrote < 0) return file.errorString();
    if (wrote == 0) return qt_error_string(errno);
    data += wrote;
    size -= wrote;
  }
  return {};
}

// Copies what is left of `in` into `out` a piece at a time. Answers what went wrong, naming
// the file it happened to.
QString CopyInto(QFile& in, QFileDevice& out, const QString& target) {
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  for (;;) {
    const qint64 got = in.read(buffer.data(), buffer.size());
    if (got < 0) return CannotRead(in.fileName(), in.errorString());
    if (got == 0) return {};
    if (const QString reason = WriteEvery(out, buffer.constData(), got); !reason.isEmpty())
      return CannotWrite(target, reason);
  }
}

QString OpenSource(QFile& in) {
  if (QFileInfo(in.fileName()).isDir() || !in.open(QIODevice::ReadOnly))
    return CannotRead(in.fileName(), in.errorString());
  return {};
}

// Gives the finished copy its name in one step, refusing when anything has that name already.
// Answers 0 or the system's error number.
int RenameNoReplace(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
  const int renamed =
      ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
  if (renamed == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system that cannot refuse within a rename refuses a hard link of a taken name.
  if (::link(source.constData(), target.constData()) != 0) return errno;
  ::unlink(source.constData());
  return 0;
}

// A name beside `target` that nothing has yet, hidden, for the copy while it is written.
QString AsideName(const QString& target) {
  const QFileInfo info(target);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
         QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".part");
}

// Where writing to `path` lands: its own links followed to their end, then its folder's.
// Empty for a loop of links.
QString WhereWritingLands(const QString& path) {
  constexpr int kMaxHops = 40;  // the system's own limit for following links
  QFileInfo info(path);
  for (int hops = 0; info.isSymLink(); ++hops) {
    if (hops == kMaxHops) return {};
    info.setFile(info.symLinkTarget());
  }
  if (info.exists()) return info.canonicalFilePath();
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                          : folder + QLatin1Char('/') + info.fileName();
}

// Whether `path` is the folder or lies below it (both absolute and clean).
bool IsInside(const QString& path, QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return (path + QLatin1Char('/')).startsWith(folder);
}

}  // namespace

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // Unbuffered, so that each write reaches the system here and its failure is seen with its
  // reason. A buffered save keeps small files in memory until commit(), whose final flush
  // fails silently: the rename goes ahead and an empty file replaces the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return CannotWrite(path, file.errorString());
  if (const QString reason = WriteEvery(file, bytes.constData(), bytes.size()); !reason.isEmpty())
    return CannotWrite(path, reason);
  if (!file.commit()) return CannotWrite(path, file.errorString());
  return {};
}

QString WriteImageFile(const QImage& image, const QString& path, const QByteArray& format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer,
                      format.isEmpty() ? QFileInfo(path).suffix().toLower().toLatin1() : format);
  if (!writer.write(image)) return CannotWrite(path, writer.errorString());
  return WriteWholeFile(path, bytes);
}

QString CopyWholeFile(const QString& source, const QString& target) {
  QFile in(source);
  if (const QString error = OpenSource(in); !error.isEmpty()) return error;
  QSaveFile out(target);
  // Unbuffered for the reason WriteWholeFile gives.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return CannotWrite(target, out.errorString());
  if (const QString error = CopyInto(in, out, target); !error.isEmpty()) return error;
  if (!out.commit()) return CannotWrite(target, out.errorString());
  return {};
}

QString CopyToNewFile(const QString& source, const QString& target, bool* taken) {
  if (taken) *taken = false;
  QFile in(source);
  if (const QString error = OpenSource(in); !error.isEmpty()) return error;
  QFile out(AsideName(target));
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
    return CannotWrite(target, out.errorString());
  QString error = CopyInto(in, out, target);
  // On the disk before it takes the name: after a crash the name holds all or nothing.
  if (error.isEmpty() && ::fsync(out.handle()) != 0)
    error = CannotWrite(target, qt_error_string(errno));
  out.close();
  if (error.isEmpty() && out.error() != QFileDevice::NoError)
    error = CannotWrite(target, out.errorString());
  if (error.isEmpty()) {
    if (const int code = RenameNoReplace(out.fileName(), target); code != 0) {
      if (taken) *taken = code == EEXIST;
      error = CannotWrite(target, qt_error_string(code));
    }
  }
  if (!error.isEmpty()) out.remove();
  return error;
}

QString LinkOutsideRefusal(const QString& target, const QString& characterFolder) {
  if (characterFolder.isEmpty() || target.isEmpty()) return {};
  const QString root = QFileInfo(characterFolder).canonicalFilePath();
  if (root.isEmpty()) return {};
  const QFileInfo info(target);
  // A link is judged by where it leads wherever it sits. A plain name is judged only when it
  // is named inside the character, where a folder link may still lead it out; a file outside
  // that no link leads to (the engine's common states) is the user's own choice.
  bool judged = info.isSymLink();
  if (!judged) {
    const QString named = QDir::cleanPath(info.absolutePath());
    judged = IsInside(named, QDir::cleanPath(QFileInfo(characterFolder).absoluteFilePath())) ||
             IsInside(named, root);
  }
  if (!judged) return {};
  const QString lands = WhereWritingLands(target);
  if (!lands.isEmpty() && IsInside(lands, root)) return {};
  return QStringLiteral(
             "\"%1\" is a link to \"%2\", outside the character's folder \"%3\"; not saved.")
      .arg(target, lands.isEmpty() ? QStringLiteral("a loop of links") : lands, characterFolder);
}
