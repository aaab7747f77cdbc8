#pragma once
// The base of every document of the open character: its file name and one change
// announcement that every view listens to. A view never gets called to refresh; it hears
// what changed and redraws what shows it.
#include <QObject>
#include <QString>
#include <stdexcept>

#include "app/FileStamp.h"

// What a change touched. `Index` says which item (or the new current position) where the
// kind has one, -1 otherwise.
enum class TChangeKind {
  Reset,     // the whole document was replaced (new, opened, closed)
  List,      // items were added, removed or reordered
  Current,   // the current position moved
  Item,      // one item's contents changed
  FileName,  // the document was bound to another file (or to none)
};

struct TDocChange {
  TChangeKind Kind = TChangeKind::Reset;
  int Index = -1;
  bool operator==(const TDocChange&) const = default;
};

// Opening a file refused before anything of it was read (not the document's format, a
// version this program cannot read, a file that cannot be opened): the document is untouched
// and still bound to its own file.
class EDocumentNotOpened : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TDocument : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  const QString& FileName() const { return FileName_; }
  // Binds the document to `path` (empty: untitled); announced when it differs. The file as
  // it is now is what the document holds (it has just been read or written).
  void SetFileName(const QString& path);
  // What the document knows of its file since it last read or wrote it.
  const TFileStamp& Stamp() const { return Stamp_; }
  void StampFile() { Stamp_ = FileName_.isEmpty() ? TFileStamp() : StampOfMetadata(FileName_); }
  // The document holds what was read from its file at another time (a recovered copy).
  void SetStamp(const TFileStamp& stamp) { Stamp_ = stamp; }

  // Tells that the document was written to its file: what it holds now is what is saved.
  void AnnounceSaved() { emit Saved(); }

  // Whether the document holds changes its file does not (an untitled one: changes since it
  // was made). Undoing back to the saved state clears it. Documents with an edit history are
  // told by it; text and palette documents answer from what they hold.
  virtual bool Modified() const { return Modified_; }
  // Set by the edit history as its stack leaves or comes back to the saved state.
  void SetModified(bool modified);

  // Announces a change now, or at the end of the open batch.
  void Announce(TChangeKind kind, int index = -1);
  void Announce(const TDocChange& change);

  // Holds announcements back while it lives and makes one of them at the end: the change
  // itself when only one kind on one index happened, otherwise the widest (a reset beats
  // a list change, and any mix of item and position changes is a list change). Batches
  // nest; the outermost one announces.
  class TBatch {
   public:
    explicit TBatch(TDocument& doc);
    ~TBatch();
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;

   private:
    TDocument& Doc_;
  };

 signals:
  void Changed(const TDocChange& change);
  void Saved();
  void ModifiedChanged(bool modified);

 private:
  QString FileName_;
  TFileStamp Stamp_;
  bool Modified_ = false;
  int BatchDepth_ = 0;
  bool Pending_ = false;
  TDocChange PendingChange_;
};

Q_DECLARE_METATYPE(TDocChange)
