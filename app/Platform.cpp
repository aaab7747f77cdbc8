#include "app/Platform.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "app/Product.h"

QString ProgramDir() {
  return QCoreApplication::applicationDirPath();
}

QString CurrentUserKey() {
  return QString::number(getuid());
}

int CountProcessesNamed(const QString& exeName, bool ownOnly) {
  const QString wanted = exeName.toLower();
  int count = 0;
  const QDir proc(QStringLiteral("/proc"));
  const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool numeric = false;
    entry.toLongLong(&numeric);
    if (!numeric) continue;
    if (ownOnly && QFileInfo(proc.filePath(entry)).ownerId() != getuid()) continue;
    // The link target names the executable; a replaced binary reads "<path> (deleted)".
    QString target = QFile::symLinkTarget(proc.filePath(entry + QStringLiteral("/exe")));
    if (target.isEmpty()) continue;
    if (target.endsWith(QStringLiteral(" (deleted)"))) target.chop(10);
    if (QFileInfo(target).fileName().toLower() == wanted) ++count;
  }
  return count;
}

// Reads "<Field>:   <number> kB" from a /proc status-style file.
static qint64 ReadKilobyteField(const QString& file, const QByteArray& field) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> lines = f.readAll().split('\n');
  for (const QByteArray& line : lines) {
    if (!line.startsWith(field + ':')) continue;
    const QList<QByteArray> parts = line.mid(field.size() + 1).simplified().split(' ');
    bool ok = false;
    const qint64 kb = parts.value(0).toLongLong(&ok);
    return ok ? kb * 1024 : -1;
  }
  return -1;
}

qint64 AvailablePhysicalMemory() {
  return ReadKilobyteField(QStringLiteral("/proc/meminfo"), "MemAvailable");
}

qint64 WorkingSetBytes() {
  return ReadKilobyteField(QStringLiteral("/proc/self/status"), "VmRSS");
}

void WriteInstallPath(const QString& folder) {
  QSettings settings(QString::fromLatin1(kOrganizationName), ProductName());
  settings.setValue(QStringLiteral("Path"), folder);
}

QString ReadInstallPath() {
  QSettings settings(QString::fromLatin1(kOrganizationName), ProductName());
  return settings.value(QStringLiteral("Path")).toString();
}
