#include "app/FileWrite.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace {

QString CannotWrite(const QString& path, const QString& reason) {
  return QStringLiteral("Cannot write \"%1\": %2").arg(path, reason);
}

}  // namespace

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // Unbuffered, so that each write reaches the system here and its failure is seen with its
  // reason. A buffered save keeps small files in memory until commit(), whose final flush
  // fails silently: the rename goes ahead and an empty file replaces the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return CannotWrite(path, file.errorString());
  if (file.write(bytes) != bytes.size()) return CannotWrite(path, file.errorString());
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
