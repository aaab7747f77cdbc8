/*
 * Moves whole files between disk and byte arrays, turning a failed open or write into an
 * ETextFileError whose message carries the reason as UTF-8.
 */
#include "scripts/TextFiles.h"

#include <QFile>

#include "app/FileWrite.h"

QByteArray ReadTextFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ETextFileError(
        QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()).toStdString());
  return file.readAll();
}

void WriteTextFile(const QString& path, const QByteArray& bytes) {
  if (const QString error = WriteWholeFile(path, bytes); !error.isEmpty())
    throw ETextFileError(error.toStdString());
}
