#include "scripts/TextFiles.h"

#include <QFile>
#include <QSaveFile>

QByteArray ReadTextFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ETextFileError(
        QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()).toStdString());
  return file.readAll();
}

void WriteTextFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw ETextFileError(
        QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()).toStdString());
}
