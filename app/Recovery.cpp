#include "app/Recovery.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/FileWrite.h"

namespace {

const QString kLockName = QStringLiteral("session.lock");
const QString kEntrySuffix = QStringLiteral(".entry");
const QString kDataSuffix = QStringLiteral(".data");
// How long a discard waits for another start that is looking through the same session.
constexpr int kDiscardWaitMs = 2000;

QByteArray Sha256(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The file name every file of a document starts with: a readable part for whoever looks into
// the folder, and a hash of the whole key, so that any key ("script/2", "..", a long one) makes
// one plain, distinct name.
QString SafeName(const QString& key) {
  QString readable;
  for (const QChar c : key.left(24))
    readable += (c.unicode() < 128 && c.isLetterOrNumber()) ? c : QLatin1Char('-');
  return readable + QLatin1Char('-') + QString::fromLatin1(Sha256(key.toUtf8()).toHex().left(16));
}

QString SystemReason(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// The lock of a session folder, as every reader of the folder takes it: a lock is stale only
// when the process that made it is gone, however old it is, since a window runs for hours.
std::unique_ptr<QLockFile> LockOf(const QString& folder) {
  auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + kLockName);
  lock->setStaleLockTime(0);
  return lock;
}

// Removes every file of a session but its lock, then the lock, then the folder. Removing the
// folder fails harmlessly when something came back into it meanwhile.
void RemoveSession(const QString& folder, QLockFile* lock) {
  QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (!name.startsWith(kLockName)) dir.remove(name);
  lock->unlock();
  QDir().rmdir(folder);
}

// The record of a copy.
QJsonObject StampToJson(const TFileStamp& stamp) {
  QJsonObject out;
  out[QStringLiteral("known")] = stamp.Known;
  out[QStringLiteral("exists")] = stamp.Exists;
  out[QStringLiteral("size")] = stamp.Size;
  if (stamp.Modified.isValid())
    out[QStringLiteral("modified")] = stamp.Modified.toMSecsSinceEpoch();
  out[QStringLiteral("sha256")] = QString::fromLatin1(stamp.Hash.toHex());
  return out;
}

TFileStamp StampFromJson(const QJsonObject& in) {
  TFileStamp stamp;
  stamp.Known = in[QStringLiteral("known")].toBool();
  stamp.Exists = in[QStringLiteral("exists")].toBool();
  stamp.Size = in[QStringLiteral("size")].toInteger(-1);
  if (in.contains(QStringLiteral("modified")))
    stamp.Modified =
        QDateTime::fromMSecsSinceEpoch(in[QStringLiteral("modified")].toInteger(), Qt::UTC);
  stamp.Hash = QByteArray::fromHex(in[QStringLiteral("sha256")].toString().toLatin1());
  return stamp;
}

QByteArray RecordOf(const TRecoveryItem& item, const QString& dataName, const QByteArray& bytes) {
  QJsonObject out;
  out[QStringLiteral("key")] = item.Key;
  out[QStringLiteral("file")] = item.FileName;
  out[QStringLiteral("page")] = item.Page;
  out[QStringLiteral("read")] = StampToJson(item.Read);
  out[QStringLiteral("stored")] = QDateTime::currentMSecsSinceEpoch();
  out[QStringLiteral("data")] = dataName;
  out[QStringLiteral("size")] = bytes.size();
  out[QStringLiteral("sha256")] = QString::fromLatin1(Sha256(bytes).toHex());
  return QJsonDocument(out).toJson();
}

struct TRecord {
  TRecoveryItem Item;
  QDateTime Time;
  QString DataName;
  qint64 Size = -1;
  QByteArray Hash;
};

// A data name read from a record must name a file of the session itself.
bool PlainDataName(const QString& name) {
  return name.endsWith(kDataSuffix) && !name.startsWith(QLatin1Char('.')) &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

std::optional<TRecord> ReadRecord(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject in = doc.object();
  TRecord record;
  record.Item.Key = in[QStringLiteral("key")].toString();
  record.Item.FileName = in[QStringLiteral("file")].toString();
  record.Item.Page = in[QStringLiteral("page")].toString();
  record.Item.Read = StampFromJson(in[QStringLiteral("read")].toObject());
  record.Time = QDateTime::fromMSecsSinceEpoch(in[QStringLiteral("stored")].toInteger(), Qt::UTC);
  record.DataName = in[QStringLiteral("data")].toString();
  record.Size = in[QStringLiteral("size")].toInteger(-1);
  record.Hash = QByteArray::fromHex(in[QStringLiteral("sha256")].toString().toLatin1());
  if (!PlainDataName(record.DataName) || record.Size < 0 || record.Hash.size() != 32)
    return std::nullopt;
  return record;
}

// The copy's bytes when they are the ones its record describes.
std::optional<QByteArray> VerifiedData(const QString& path, const TRecord& record) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() != record.Size) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (bytes.size() != record.Size || Sha256(bytes) != record.Hash) return std::nullopt;
  return bytes;
}

bool DirectChild(const QString& folder, const QString& path) {
  return !path.isEmpty() && QFileInfo(path).absolutePath() == QFileInfo(folder).absoluteFilePath();
}

// Lists a stopped session's copies and removes the files none of its records names (copies
// replaced when the session stopped, half-written temporaries). Answers how many records the
// session has.
int ScanSession(const QString& folder, std::vector<TRecoverable>* out) {
  QDir dir(folder);
  const QStringList entries = dir.entryList({QLatin1Char('*') + kEntrySuffix}, QDir::Files);
  QStringList named;
  for (const QString& entryName : entries) {
    TRecoverable found;
    found.Session = folder;
    found.EntryPath = dir.filePath(entryName);
    const std::optional<TRecord> record = ReadRecord(found.EntryPath);
    if (!record) {
      found.Damaged = true;
      found.Time = QFileInfo(found.EntryPath).lastModified().toUTC();
      out->push_back(std::move(found));
      continue;
    }
    named << record->DataName;
    found.Item = record->Item;
    found.Time = record->Time;
    found.DataPath = dir.filePath(record->DataName);
    found.Damaged = !VerifiedData(found.DataPath, *record);
    found.ChangedOnDisk =
        !found.Item.FileName.isEmpty() && ChangedOnDisk(found.Item.Read, found.Item.FileName);
    out->push_back(std::move(found));
  }
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (name.startsWith(kLockName) || name.endsWith(kEntrySuffix) || named.contains(name)) continue;
    dir.remove(name);
  }
  return static_cast<int>(entries.size());
}

// Session folder names are "<pid>-<start ms>"; nothing else in the root is ours to touch.
bool IsSessionName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[0-9]+-[0-9]+$"));
  return pattern.match(name).hasMatch();
}

// A start time no other session of this process has used, so two windows opened within the
// same millisecond still get folders of their own.
qint64 UniqueStartMs() {
  static std::atomic<qint64> last{0};
  qint64 now = QDateTime::currentMSecsSinceEpoch();
  qint64 seen = last.load();
  do {
    if (now <= seen) now = seen + 1;
  } while (!last.compare_exchange_weak(seen, now));
  return now;
}

}  // namespace

QString RecoveryRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Morvane/Recovery");
}

// The session's background thread and everything it owns. The folder, the lock and the copy
// counter belong to the thread while it runs; the owner touches them only before it starts and
// after it ended.
class TRecoverySession::TWorker {
 public:
  TWorker(TRecoverySession* owner, const QString& root)
      : Owner_(owner),
        Folder_(
            QDir::cleanPath(root) + QLatin1Char('/') +
            QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(UniqueStartMs())) {
    QString ignored;  // said by the first Store that still cannot write
    Prepare(&ignored);
    Thread_ = std::thread([this] { Run(); });
  }

  ~TWorker() { Stop(); }

  const QString& Folder() const { return Folder_; }

  void Post(const QString& key, bool skippable, std::function<void()> job) {
    std::lock_guard guard(Mutex_);
    if (Closed_) return;
    const quint64 ticket = ++LastTicket_;
    Latest_[key] = ticket;
    Queue_.push_back({key, ticket, skippable, std::move(job)});
    Wake_.notify_one();
  }

  void WaitForIdle() {
    std::unique_lock guard(Mutex_);
    Idle_.wait(guard, [this] { return Queue_.empty() && !Busy_; });
  }

  // Runs what was asked, then ends the thread; nothing is accepted afterwards.
  void Stop() {
    {
      std::lock_guard guard(Mutex_);
      Closed_ = true;
      Wake_.notify_one();
    }
    if (Thread_.joinable()) Thread_.join();
  }

  void Finish() {
    Stop();
    if (Lock_ && Lock_->isLocked()) RemoveSession(Folder_, Lock_.get());
  }

  void Store(const TRecoveryItem& item, const std::function<QByteArray()>& produce) {
    QString failure;
    if (!Prepare(&failure)) return Fail(failure);
    QByteArray bytes;
    try {
      bytes = produce();
    } catch (const std::exception& e) {
      return Fail(
          QStringLiteral("Cannot copy %1: %2").arg(item.Key, QString::fromLocal8Bit(e.what())));
    } catch (...) {
      // Anything escaping this thread would end the program, and the author's work with it.
      return Fail(QStringLiteral("Cannot copy %1").arg(item.Key));
    }
    const QDir dir(Folder_);
    const QString base = SafeName(item.Key);
    const QString dataName =
        QStringLiteral("%1.%2%3").arg(base).arg(++Generation_).arg(kDataSuffix);
    if (QString error = WriteWholeFile(dir.filePath(dataName), bytes); !error.isEmpty())
      return Fail(error);
    if (QString error =
            WriteWholeFile(dir.filePath(base + kEntrySuffix), RecordOf(item, dataName, bytes));
        !error.isEmpty()) {
      QFile::remove(dir.filePath(dataName));
      return Fail(error);
    }
    RemoveCopies(base, dataName);
  }

  void Remove(const QString& key) {
    if (!Lock_ || !Lock_->isLocked()) return;
    const QString base = SafeName(key);
    // The record first: without it the copy is no longer offered, whatever happens next.
    QDir(Folder_).remove(base + kEntrySuffix);
    RemoveCopies(base, {});
  }

 private:
  struct TJob {
    QString Key;
    quint64 Ticket;
    bool Skippable;
    std::function<void()> Run;
  };

  void Run() {
    for (;;) {
      TJob job;
      bool run = false;
      {
        std::unique_lock guard(Mutex_);
        Wake_.wait(guard, [this] { return Closed_ || !Queue_.empty(); });
        if (Queue_.empty()) {
          Idle_.notify_all();
          return;
        }
        job = std::move(Queue_.front());
        Queue_.pop_front();
        Busy_ = !(job.Skippable && Latest_.value(job.Key) != job.Ticket);
        run = Busy_;
      }
      if (run) job.Run();
      // A skipped job's copy of the document is let go here, off the owner's thread too.
      job = {};
      std::lock_guard guard(Mutex_);
      Busy_ = false;
      if (Queue_.empty()) Idle_.notify_all();
    }
  }

  // Makes the folder and takes its lock, once; a folder that could not be made is tried again
  // by every Store, so autosave starts working once the user frees the disk.
  bool Prepare(QString* failure) {
    if (Lock_ && Lock_->isLocked()) return true;
    // Another start that finds the folder still empty may remove it between its making and
    // its locking: then it is made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      std::error_code error;
      std::filesystem::create_directories(
          std::filesystem::path(QFile::encodeName(Folder_).toStdString()), error);
      if (error) {
        *failure = QStringLiteral("Cannot create the folder \"%1\": %2")
                       .arg(Folder_, QString::fromLocal8Bit(error.message()));
        return false;
      }
      auto lock = LockOf(Folder_);
      errno = 0;
      if (lock->tryLock(0)) {
        Lock_ = std::move(lock);
        return true;
      }
      const int lockErrno = errno;
      switch (lock->error()) {
        case QLockFile::PermissionError:
          *failure = SystemReason(EACCES);
          break;
        case QLockFile::LockFailedError:
          *failure = QStringLiteral("the folder is in use by another window");
          break;
        default:
          *failure =
              lockErrno ? SystemReason(lockErrno) : QStringLiteral("the lock cannot be made");
      }
      *failure = QStringLiteral("Cannot lock \"%1\": %2").arg(lock->fileName(), *failure);
    }
    return false;
  }

  // Removes the document's copies except `keep`.
  void RemoveCopies(const QString& base, const QString& keep) {
    QDir dir(Folder_);
    for (const QString& name :
         dir.entryList({base + QStringLiteral(".*") + kDataSuffix}, QDir::Files))
      if (name != keep) dir.remove(name);
  }

  void Fail(const QString& reason) {
    if (Reported_.exchange(true)) return;
    QMetaObject::invokeMethod(
        Owner_, [owner = Owner_, reason] { emit owner->WriteFailed(reason); },
        Qt::QueuedConnection);
  }

  TRecoverySession* const Owner_;
  const QString Folder_;
  std::unique_ptr<QLockFile> Lock_;
  quint64 Generation_ = 0;
  std::atomic<bool> Reported_{false};

  std::mutex Mutex_;
  std::condition_variable Wake_;
  std::condition_variable Idle_;
  std::deque<TJob> Queue_;
  QHash<QString, quint64> Latest_;
  quint64 LastTicket_ = 0;
  bool Busy_ = false;
  bool Closed_ = false;
  std::thread Thread_;
};

TRecoverySession::TRecoverySession(const QString& root, QObject* parent)
    : QObject(parent), Worker_(std::make_unique<TWorker>(this, root)) {}

TRecoverySession::~TRecoverySession() {
  // Before the object stops being a session: a failure the thread reports meanwhile is posted
  // to a live object, and dropped with it.
  Worker_->Stop();
}

void TRecoverySession::Store(const TRecoveryItem& item, std::function<QByteArray()> produce) {
  TWorker* worker = Worker_.get();
  Worker_->Post(item.Key, true,
                [worker, item, produce = std::move(produce)] { worker->Store(item, produce); });
}

void TRecoverySession::Remove(const QString& key) {
  TWorker* worker = Worker_.get();
  Worker_->Post(key, false, [worker, key] { worker->Remove(key); });
}

void TRecoverySession::Finish() {
  Worker_->Finish();
}

void TRecoverySession::WaitForIdle() {
  Worker_->WaitForIdle();
}

QString TRecoverySession::Folder() const {
  return Worker_->Folder();
}

std::vector<TRecoverable> FindRecoverable(const QString& root) {
  std::vector<TRecoverable> out;
  QDir dir(root);
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (!IsSessionName(name)) continue;
    const QString folder = dir.filePath(name);
    // A folder without a lock is either being made by a starting window (still empty: removing
    // it only makes that window make it again) or left by a window that ended without a clean
    // exit, whose lock went with it.
    if (!QFileInfo::exists(folder + QLatin1Char('/') + kLockName) && dir.rmdir(name)) continue;
    const std::unique_ptr<QLockFile> lock = LockOf(folder);
    if (!lock->tryLock(0)) continue;  // a running window's
    if (ScanSession(folder, &out) == 0) RemoveSession(folder, lock.get());
  }
  std::sort(out.begin(), out.end(), [](const TRecoverable& a, const TRecoverable& b) {
    if (a.Time != b.Time) return a.Time > b.Time;
    if (a.Session != b.Session) return a.Session < b.Session;
    return a.Item.Key < b.Item.Key;
  });
  return out;
}

std::optional<QByteArray> ReadRecovered(const TRecoverable& recoverable) {
  if (recoverable.Damaged || !DirectChild(recoverable.Session, recoverable.EntryPath))
    return std::nullopt;
  // The record again: the copy may have been damaged since it was listed.
  const std::optional<TRecord> record = ReadRecord(recoverable.EntryPath);
  if (!record) return std::nullopt;
  const QString dataPath = QDir(recoverable.Session).filePath(record->DataName);
  if (dataPath != recoverable.DataPath) return std::nullopt;
  return VerifiedData(dataPath, *record);
}

bool DiscardRecovered(const TRecoverable& recoverable) {
  const QString& folder = recoverable.Session;
  if (!DirectChild(folder, recoverable.EntryPath)) return false;
  const std::unique_ptr<QLockFile> lock = LockOf(folder);
  if (!lock->tryLock(kDiscardWaitMs)) return false;
  bool removed = !QFileInfo::exists(recoverable.EntryPath) || QFile::remove(recoverable.EntryPath);
  if (DirectChild(folder, recoverable.DataPath) && QFileInfo::exists(recoverable.DataPath))
    removed = QFile::remove(recoverable.DataPath) && removed;
  if (QDir(folder).entryList({QLatin1Char('*') + kEntrySuffix}, QDir::Files).isEmpty())
    RemoveSession(folder, lock.get());
  return removed;
}
