#pragma once
// Copies of modified documents kept in the user's data folder, so that a crash or a killed
// program loses at most the last minute of work. Nothing here ever writes to the author's
// own files.
//
// Layout: <root>/<pid>-<start ms>/ is one window's session. It holds session.lock (held by the
// window while it runs) and, per document, "<name>.entry" (a small JSON record: the document,
// its file and that file's stamp, when the copy was made, the copy's size and SHA-256) and the
// copy itself, "<name>.<n>.data". A copy is written before the record that names it, and the
// older copy goes only after the new record is in place, so an interrupted write leaves the
// previous copy readable.
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/FileStamp.h"

// "<user data folder>/Morvane/Recovery" (on Linux ~/.local/share/Morvane/Recovery).
QString RecoveryRoot();

struct TRecoveryItem {
  // Which document: "sprites", "script/2", "palette/0", ... Any text; file names are derived.
  QString Key;
  // The document's file; empty for an untitled one.
  QString FileName;
  // The page the user knows it by: "SFF", "CNS/ST", "Notepad", ...
  QString Page;
  // The file as the document last read or wrote it.
  TFileStamp Read;
};

// One window's copies. Every write runs on a single background thread of its own, in the
// order asked, so the window never waits for the disk and a newer copy of a document never
// loses to an older one.
class TRecoverySession : public QObject {
  Q_OBJECT

 public:
  explicit TRecoverySession(const QString& root = RecoveryRoot(), QObject* parent = nullptr);
  // Waits for the writes asked for. The copies stay unless Finish was called: a window that
  // goes away without a clean exit leaves them for the next start.
  ~TRecoverySession() override;

  // Keeps a copy of a document. Returns at once; `produce` runs on the background thread, so
  // it must capture a copy of the document (Qt containers share their bytes, so that is cheap)
  // and never the document itself. A copy asked for while a newer one of the same key waits is
  // skipped.
  void Store(const TRecoveryItem& item, std::function<QByteArray()> produce);
  // The document was saved or discarded: its copy goes.
  void Remove(const QString& key);
  // A clean exit: waits for the writes, then removes the session's folder and everything in
  // it. Later calls to Store and Remove do nothing.
  void Finish();
  // Returns once every write asked for so far is done.
  void WaitForIdle();

  // The session's folder (exists once the session could create it).
  QString Folder() const;

 signals:
  // The first write that failed, with the system's reason ("No space left on device").
  // Later failures are quiet; every later Store still tries.
  void WriteFailed(const QString& reason);

 private:
  class TWorker;
  std::unique_ptr<TWorker> Worker_;
};

// A copy left by a session that is not running any more.
struct TRecoverable {
  TRecoveryItem Item;  // empty fields when the record cannot be read
  QDateTime Time;      // when the copy was made (UTC)
  QString Session;     // the session's folder
  QString EntryPath;   // the record
  QString DataPath;    // the copy; empty when the record cannot be read
  // The record cannot be read, or the copy is missing, of another size or another hash.
  bool Damaged = false;
  // The document's file changed since the document last read or wrote it: recovering would
  // overwrite that change.
  bool ChangedOnDisk = false;
};

// The copies of every session whose window is not running (its lock is free or stale), newest
// first. Sessions of running windows, this process's included, are never listed. Sessions
// without copies, and files no record names, are removed on the way.
std::vector<TRecoverable> FindRecoverable(const QString& root = RecoveryRoot());

// The copy's bytes, checked against its record; nothing for a damaged copy.
std::optional<QByteArray> ReadRecovered(const TRecoverable& recoverable);

// Removes the copy and its record; a session left without copies goes with its lock. False
// when a file could not be removed.
bool DiscardRecovered(const TRecoverable& recoverable);
