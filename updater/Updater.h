#pragma once
// Brings the files of the program folder up to the versions an update server publishes.
//
// The server holds "mv.ini" (the list of updates), the files under "mv/" and, for updates of
// several files, an info file listing them. Every file carries a published SHA-256; nothing
// is installed that does not match it, and nothing is written outside the program folder.
// Downloads land in the folder's "Temp/" and replace the installed file in one rename, so an
// interrupted update leaves the installed file as it was.
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <functional>

// One update offered to the user: a file, or the files its info file lists.
struct TUpdateRow {
  int Index = 0;        // the number of its "File" section
  QString Name;         // shown in the first column
  QString FileName;     // relative path of the single file, shown in the second column
  QString InfoFile;     // path of the info file relative to the base URL; empty for one file
  QString VersionText;  // the published version, written to update.ini once installed
  QString Sha256;       // the published hash of the single file
};

// The server's base URL: key Url of section Update in the Config.mvc the program reads (the
// folder's own while it is writable, else the user folder's: UserDirFor), with a final
// "/" added when missing; empty when not configured.
QString UpdateBaseUrl(const QString& programDir);

// Where the relative path `relative` ("/" or "\" separated) lands under `programDir`; empty
// when the path is empty, absolute, has a ".." part, or would reach outside the folder
// (through a link to elsewhere, too).
QString InstallTarget(const QString& programDir, const QString& relative);

// A line of an info file: a relative path, white space, and its SHA-256 in hexadecimal. A
// line without a well-formed hash keeps the whole line as the path and an empty hash.
struct TInfoLine {
  QString Path;
  QString Sha256;
};
TInfoLine ParseInfoLine(const QString& line);

class TUpdater {
 public:
  using TProgress = std::function<void(qint64 done, qint64 total)>;
  using TStatus = std::function<void(const QString& name)>;
  using TRunningCheck = std::function<bool()>;

  TUpdater(const QString& programDir, const QString& baseUrl);

  // By default: whether an "mv32" of this user runs.
  void SetRunningCheck(TRunningCheck check) { Running_ = std::move(check); }
  void SetProgress(TProgress progress) { Progress_ = std::move(progress); }
  void SetTimeout(int milliseconds) { TimeoutMs_ = milliseconds; }

  struct TCheck {
    QList<TUpdateRow> Rows;  // every update newer than the installed version
    QString Error;           // what stopped the check; empty when it ran through
  };
  TCheck Check();

  struct TInstall {
    bool Blocked = false;  // the main program runs: nothing was done
    QString Error;         // a download that failed ended the run here
    QStringList Refused;   // files not installed, each with the reason
  };
  // Installs `rows` in order; `status` hears each row's name as its turn comes.
  TInstall Install(const QList<TUpdateRow>& rows, const TStatus& status = {});

  // Downloads `url` into `file`; the file exists afterwards only when every byte arrived.
  // Answers an empty text, or "Error downloading URL: <url>" with the reason.
  QString Fetch(const QString& url, const QString& file);

  QString TempDir() const;

 private:
  // False when the file was not installed; `error` is set when the run must end.
  bool InstallFile(const QString& relative, const QString& sha256, TInstall& result);
  void ClearTemp() const;

  QString Dir_;
  QString BaseUrl_;
  TRunningCheck Running_;
  TProgress Progress_;
  int TimeoutMs_ = 30000;
  QNetworkAccessManager Net_;
};
