/*
 * Works out where the program may write, counts running processes by executable name and reads
 * memory figures, using permission bits, environment variables and Linux's /proc. UserDirFor only
 * names the writable folder; PrepareUserDir creates it and seeds its settings file. The install
 * path goes through QSettings instead.
 */
#include "app/Platform.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "app/Config.h"
#include "app/Product.h"

QString ProgramDir() {
  return QCoreApplication::applicationDirPath();
}

bool FolderWritable(const QString& folder) {
  const QFileInfo info(folder);
  if (!info.isDir() || !info.isWritable()) return false;
  // The superuser passes the access check on any folder; a folder nobody may write into is
  // still one the program must leave alone.
  return info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
}

QString UserDirFor(const QString& programDir, const QProcessEnvironment& env) {
  if (FolderWritable(programDir)) return programDir;
  // Relative values are to be ignored, as the freedesktop base-folder rules say.
  QString base = env.value(QStringLiteral("XDG_DATA_HOME"));
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
    QString home = env.value(QStringLiteral("HOME"));
    // The given environment may differ from the process's own, so Qt's home folder is asked for
    // only when HOME is missing or empty there.
    if (home.isEmpty()) home = QDir::homePath();
    base = home + QStringLiteral("/.local/share");
  }
  return QDir::cleanPath(base) + QStringLiteral("/Morvane");
}

QString UserDir() {
  return UserDirFor(ProgramDir(), QProcessEnvironment::systemEnvironment());
}

QString PrepareUserDir(const QString& programDir, const QString& userDir) {
  // Both paths are cleaned first, so "/opt/app/" and "/opt/app" count as one folder; then nothing
  // is created or copied, not even Temp.
  if (QDir::cleanPath(programDir) == QDir::cleanPath(userDir)) return {};
  if (!QDir().mkpath(userDir + QStringLiteral("/Temp")))
    return QStringLiteral("Cannot create the folder \"%1\".").arg(userDir);
  const QString config = userDir + QLatin1Char('/') + QLatin1String(kConfigFileName);
  const QString shipped = programDir + QLatin1Char('/') + QLatin1String(kConfigFileName);
  // Settings already present are left as they are, so the user's changes survive later starts;
  // having no shipped file counts as success.
  if (QFileInfo::exists(config) || !QFileInfo(shipped).isFile()) return {};
  if (!QFile::copy(shipped, config))
    return QStringLiteral("Cannot copy \"%1\" to \"%2\".").arg(shipped, config);
  // The copy keeps the shipped file's read-only bits; the settings must be writable.
  QFile::setPermissions(config, QFile::permissions(config) | QFile::WriteOwner | QFile::ReadOwner);
  return {};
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
    // Processes are the numeric names in /proc; following "self" as well would count this process
    // twice.
    if (!numeric) continue;
    if (ownOnly && QFileInfo(proc.filePath(entry)).ownerId() != getuid()) continue;
    // The link target names the executable; a replaced binary reads "<path> (deleted)".
    QString target = QFile::symLinkTarget(proc.filePath(entry + QStringLiteral("/exe")));
    // The link reads as empty for kernel threads, processes this user may not inspect and ones
    // that ended since the listing, so these go uncounted.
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
    // For "VmRSS:   2048 kB" the text after the colon becomes "2048 kB", and its first part gives
    // 2048 * 1024 = 2097152 bytes.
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

// Must open the store under the same two names as WriteInstallPath to find its value; gives an
// empty text when none was written.
QString ReadInstallPath() {
  QSettings settings(QString::fromLatin1(kOrganizationName), ProductName());
  return settings.value(QStringLiteral("Path")).toString();
}
