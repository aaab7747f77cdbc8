/*
 * Offers and installs updates by comparing a published `mv.ini` with the local `update.ini`,
 * section by section. `Check` turns each newer section into a row, and `Install` takes the chosen
 * rows, fetches their files into a Temp folder and moves on to the program folder only after path
 * and SHA-256 have been checked. Two kinds of failure run through it: an `Error` ends the whole
 * run, while a `Refused` entry concerns one file or row and lets the others continue. A version is
 * written to `update.ini` last, so an incomplete row is offered again.
 */
#include "updater/Updater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <stdexcept>

#include "app/FileWrite.h"
#include "app/IniFile.h"
#include "app/Platform.h"

namespace {

// A redirect now and then is fine (a moved folder); a chain of them is a misconfigured or
// hostile server.
constexpr int kMaxRedirects = 5;
// The list is read one section per number; a count far past anything published is garbage.
constexpr int kMaxFileCount = 65536;

QString SectionOf(int index) {
  return QStringLiteral("File%1").arg(index);
}

// The integer of a version text, or an error naming the text as the conversion would.
int VersionOf(const QString& text, QString& error) {
  const QString trimmed = text.trimmed();
  // An absent version counts as 0, so anything published from 1 upwards is newer than a file never
  // installed.
  if (trimmed.isEmpty()) return 0;
  bool ok = false;
  const int value = trimmed.toInt(&ok);
  if (!ok) error = QStringLiteral("'%1' is not a valid integer value").arg(trimmed);
  return value;
}

bool IsSha256(const QString& text) {
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
  return hex.match(text).hasMatch();
}

// Gives an empty text when the file cannot be read, which never equals a hash of 64 digits.
QString Sha256Of(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&f)) return {};
  return QString::fromLatin1(hash.result().toHex());
}

}  // namespace

QString UpdateBaseUrl(const QString& programDir) {
  const TIniFile config(UserDirFor(programDir, QProcessEnvironment::systemEnvironment()) +
                        QStringLiteral("/Config.mvc"));
  QString url = config.ReadString(QStringLiteral("Update"), QStringLiteral("Url"), {});
  // Callers append names such as `mv.ini` directly, so the slash must be there. An empty address
  // stays empty, which tells that none is configured.
  if (!url.isEmpty() && !url.endsWith(QLatin1Char('/'))) url += QLatin1Char('/');
  return url;
}

// Turns a published path into an absolute one below the program folder, or into an empty text when
// it is refused. The file and its folders need not exist yet, but the program folder must, because
// it has to resolve to a real path.
QString InstallTarget(const QString& programDir, const QString& relative) {
  QString path = relative.trimmed();
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(path)) return {};
  // "C:x" is relative to a drive on some systems and a plain name on others: refused either way.
  if (path.size() >= 2 && path.at(1) == QLatin1Char(':')) return {};
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return {};
  for (const QString& part : parts)
    if (part == QStringLiteral("..") || part == QStringLiteral(".")) return {};
  const QString root = QDir::cleanPath(QFileInfo(programDir).absoluteFilePath());
  const QString target = root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
  // A folder on the way that is a link could lead elsewhere: the deepest one that exists
  // must resolve inside the folder.
  const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
  QString existing = QFileInfo(target).absolutePath();
  // Walks up until a folder exists, at most to the root. With only `/p/prog/a` present,
  // `/p/prog/a/b/c.txt` starts at `/p/prog/a/b` and stops at `/p/prog/a`.
  while (!QFileInfo::exists(existing) && existing.size() > root.size())
    existing = QFileInfo(existing).absolutePath();
  const QString canonical = QFileInfo(existing).canonicalFilePath();
  if (canonicalRoot.isEmpty() || canonical.isEmpty()) return {};
  // The slash is part of the comparison so that `/p/prog2` does not pass as lying inside
  // `/p/prog`.
  if (canonical != canonicalRoot && !canonical.startsWith(canonicalRoot + QLatin1Char('/')))
    return {};
  // The file itself may be a link too; replacing it must not write through it.
  if (QFileInfo(target).isSymLink()) return {};
  return target;
}

TInfoLine ParseInfoLine(const QString& line) {
  const QString trimmed = line.trimmed();
  // Splits at the last white space, so a path may contain spaces itself: "My Docs/a.txt" followed
  // by a hash keeps its full name. If the last word is no hash, the whole line becomes the path
  // and the hash stays empty, which `InstallFile` refuses.
  const qsizetype split = trimmed.lastIndexOf(QRegularExpression(QStringLiteral("\\s")));
  if (split > 0) {
    const QString hash = trimmed.mid(split + 1);
    if (IsSha256(hash)) return {trimmed.left(split).trimmed(), hash.toLower()};
  }
  return {trimmed, {}};
}

TUpdater::TUpdater(const QString& programDir, const QString& baseUrl)
    : Dir_(programDir),
      BaseUrl_(baseUrl),
      Running_([] { return CountProcessesNamed(QStringLiteral("mv32"), true) > 0; }) {}

QString TUpdater::TempDir() const {
  return Dir_ + QStringLiteral("/Temp");
}

void TUpdater::ClearTemp() const {
  QDir(TempDir()).removeRecursively();
  QDir().mkpath(TempDir());
}

QString TUpdater::Fetch(const QString& url, const QString& file) {
  const QString failed = QStringLiteral("Error downloading URL: %1").arg(url);
  // Done before anything can fail, so an earlier download under this name is never mistaken for
  // the new one.
  QFile::remove(file);
  const QUrl address(url);
  if (!address.isValid() ||
      (address.scheme() != QStringLiteral("http") && address.scheme() != QStringLiteral("https")))
    return failed;
  // Writes to a temporary file beside the target; `file` itself appears only with `commit()`.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly))
    return failed + QStringLiteral(" (%1)").arg(out.errorString());

  QNetworkRequest request(address);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setTransferTimeout(TimeoutMs_);
  QNetworkReply* reply = Net_.get(request);
  bool writeFailed = false;
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
    if (out.write(reply->readAll()) < 0) {
      writeFailed = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 done, qint64 total) {
    if (Progress_) Progress_(done, total);
  });
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // Blocks until the reply ends but leaves clicks and keys in the queue, so the user cannot start
  // a second run meanwhile. A reply that is already finished is not waited for, as its signal
  // would not come again.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  // Takes whatever arrived after the last `readyRead` was handled.
  if (!writeFailed && reply->bytesAvailable() > 0 && out.write(reply->readAll()) < 0)
    writeFailed = true;
  const bool ok = reply->error() == QNetworkReply::NoError && !writeFailed;
  // After a failed write the reply only reports that it was aborted, so the file's own error is
  // the useful one.
  const QString reason = writeFailed ? out.errorString() : reply->errorString();
  reply->deleteLater();
  if (!ok) {
    out.cancelWriting();
    return failed + QStringLiteral(" (%1)").arg(reason);
  }
  if (!out.commit()) return failed + QStringLiteral(" (%1)").arg(out.errorString());
  return {};
}

TUpdater::TCheck TUpdater::Check() {
  TCheck result;
  QDir().mkpath(TempDir());
  const QString listFile = TempDir() + QStringLiteral("/mv.ini");
  result.Error = Fetch(BaseUrl_ + QStringLiteral("mv.ini"), listFile);
  if (!result.Error.isEmpty()) return result;
  const TIniFile remote(listFile);
  const TIniFile local(Dir_ + QStringLiteral("/update.ini"));
  const int count = VersionOf(
      remote.ReadString(QStringLiteral("Main"), QStringLiteral("FileCount"), {}), result.Error);
  if (!result.Error.isEmpty()) return result;
  // A count of 0 or less skips the loop, and a huge one is cut to the limit.
  for (int i = 0; i < qMin(count, kMaxFileCount); ++i) {
    const QString section = SectionOf(i);
    const QString remoteText = remote.ReadString(section, QStringLiteral("Version"), {});
    const int localVersion =
        VersionOf(local.ReadString(section, QStringLiteral("Version"), {}), result.Error);
    const int remoteVersion = VersionOf(remoteText, result.Error);
    if (!result.Error.isEmpty()) {
      // One unreadable version voids the whole check: rows already gathered are dropped, so a
      // caller gets either rows or an error.
      result.Rows.clear();
      return result;
    }
    if (localVersion >= remoteVersion) continue;
    TUpdateRow row;
    row.Index = i;
    row.Name = remote.ReadString(section, QStringLiteral("Name"), {});
    row.FileName = remote.ReadString(section, QStringLiteral("FileName"), {});
    row.InfoFile = remote.ReadString(section, QStringLiteral("InfoFile"), {});
    row.VersionText = remoteText.trimmed();
    row.Sha256 = remote.ReadString(section, QStringLiteral("Sha256"), {}).toLower();
    result.Rows.append(row);
  }
  return result;
}

// False comes with either a new `Refused` entry or `result.Error`, and the caller must look at the
// latter to know whether to stop. The Temp folder must already exist. The checks that need no
// network come first, so a bad path or hash costs no request.
bool TUpdater::InstallFile(const QString& relative, const QString& sha256, TInstall& result) {
  const QString target = InstallTarget(Dir_, relative);
  if (target.isEmpty()) {
    result.Refused << QStringLiteral("%1: outside the program folder").arg(relative);
    return false;
  }
  if (!IsSha256(sha256)) {
    result.Refused << QStringLiteral("%1: no SHA-256 published").arg(relative);
    return false;
  }
  QString urlPath = relative.trimmed();
  urlPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Only the last part of the path is used, so `a/x.txt` and `b/x.txt` share one name in Temp.
  // This works because each file is installed before the next is fetched.
  const QString downloaded = TempDir() + QLatin1Char('/') + QFileInfo(urlPath).fileName();
  result.Error = Fetch(BaseUrl_ + QStringLiteral("mv/") + urlPath, downloaded);
  if (!result.Error.isEmpty()) return false;
  if (!QFileInfo::exists(downloaded)) {
    result.Refused << QStringLiteral("%1: not downloaded").arg(relative);
    return false;
  }
  if (Sha256Of(downloaded).compare(sha256, Qt::CaseInsensitive) != 0) {
    result.Refused << QStringLiteral("%1: SHA-256 does not match").arg(relative);
    return false;
  }
  QFile in(downloaded);
  if (!in.open(QIODevice::ReadOnly)) {
    result.Refused << QStringLiteral("%1: %2").arg(relative, in.errorString());
    return false;
  }
  // Missing folders are created only now, so a refused file leaves no empty ones behind.
  QDir().mkpath(QFileInfo(target).absolutePath());
  const QString written = WriteWholeFile(target, in.readAll());
  if (!written.isEmpty()) {
    result.Refused << QStringLiteral("%1: %2").arg(relative, written);
    return false;
  }
  return true;
}

// Works through the rows in order without undoing anything: files and versions finished before an
// `Error` stay installed. A row with an `InfoFile` takes its paths and hashes from that list, and
// its own `FileName` and `Sha256` are not used.
TUpdater::TInstall TUpdater::Install(const QList<TUpdateRow>& rows, const TStatus& status) {
  TInstall result;
  // Comes before anything is created or fetched, so a blocked run leaves the folder as it was.
  if (Running_ && Running_()) {
    result.Blocked = true;
    return result;
  }
  QDir().mkpath(TempDir());
  TIniFile local(Dir_ + QStringLiteral("/update.ini"));
  for (const TUpdateRow& row : rows) {
    if (status) status(row.Name);
    bool installed = true;
    if (!row.InfoFile.isEmpty()) {
      const QString listFile = TempDir() + QStringLiteral("/mv.txt");
      result.Error = Fetch(BaseUrl_ + row.InfoFile, listFile);
      if (!result.Error.isEmpty()) break;
      QFile list(listFile);
      if (!list.open(QIODevice::ReadOnly)) {
        result.Refused << QStringLiteral("%1: %2").arg(row.InfoFile, list.errorString());
        continue;
      }
      // Splitting at the line feed leaves a carriage return on each line, which `ParseInfoLine`
      // trims off.
      const QStringList lines = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'));
      for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        const TInfoLine entry = ParseInfoLine(line);
        // A refused file marks the row as incomplete, but the remaining lines are still installed.
        if (!InstallFile(entry.Path, entry.Sha256, result)) installed = false;
        if (!result.Error.isEmpty()) break;
      }
    } else {
      installed = InstallFile(row.FileName, row.Sha256, result);
    }
    if (!result.Error.isEmpty()) break;
    // A version is only recorded for what arrived whole: a refused file stays on offer.
    if (!installed) continue;
    try {
      local.WriteString(SectionOf(row.Index), QStringLiteral("Version"), row.VersionText);
    } catch (const std::runtime_error& e) {
      // The files are already in place at this point; only the record is lacking, so the next
      // check offers the row again.
      result.Refused << QString::fromUtf8(e.what());
    }
  }
  // Reached after an `Error` as well, since the loop is left with `break`.
  ClearTemp();
  return result;
}
