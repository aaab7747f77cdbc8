#pragma once
// Autosave: at an interval, every document of the open character that holds unsaved changes
// is copied into the window's recovery session (never over the author's files), and the copy
// of a document saved or discarded since goes. After a crash or a kill the next start finds
// the copies (FindRecoverable) and offers them.
//
// The window's thread only takes a copy of each modified document (pictures and sounds share
// their bytes); writing the file format and the copy itself happens on the session's worker.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>

#include "app/Recovery.h"

class Workspace;

class TAutosave : public QObject {
  Q_OBJECT
 public:
  // The default interval, in seconds.
  static constexpr int kDefaultSeconds = 60;

  TAutosave(Workspace& ws, const QString& recoveryRoot = RecoveryRoot(), QObject* parent = nullptr);
  ~TAutosave() override;

  // Seconds between rounds; 0 turns autosave off (copies already made stay until the
  // documents are saved, discarded or the program ends cleanly).
  void SetInterval(int seconds);
  // Run before each round by whoever holds edits not yet in the documents (a palette grid).
  std::function<void()> BeforeRound;

  // One round now: a copy of each modified document, and none of the others.
  void SaveNow();
  // Drops the copies of documents no longer modified (saved, discarded, closed).
  void ForgetUnmodified();
  // A clean end: every copy of this window goes.
  void Finish();
  TRecoverySession& Session() { return *Session_; }

 signals:
  // A copy could not be written (the folder is unwritable or full): said once per session.
  void WriteFailed(const QString& reason);

 private:
  Workspace& Ws_;
  std::unique_ptr<TRecoverySession> Session_;
  QTimer Timer_;
  std::set<QString> Stored_;
  bool Finished_ = false;
};
