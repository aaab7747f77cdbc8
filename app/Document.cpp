#include "app/Document.h"

void TDocument::SetFileName(const QString& path) {
  const bool same = path == FileName_;
  FileName_ = path;
  StampFile();
  if (same) return;
  Announce(TChangeKind::FileName);
}

void TDocument::SetModified(bool modified) {
  if (modified == Modified_) return;
  Modified_ = modified;
  emit ModifiedChanged(modified);
}

void TDocument::Announce(TChangeKind kind, int index) {
  Announce(TDocChange{kind, index});
}

namespace {

// The one announcement that covers both `a` and `b`.
TDocChange Merged(const TDocChange& a, const TDocChange& b) {
  if (a == b) return a;
  if (a.Kind == TChangeKind::Reset || b.Kind == TChangeKind::Reset) return {TChangeKind::Reset};
  // A file name change mixed with edits: a reset, which every view (the caption too) hears.
  if (a.Kind == TChangeKind::FileName || b.Kind == TChangeKind::FileName)
    return {TChangeKind::Reset};
  return {TChangeKind::List};
}

}  // namespace

void TDocument::Announce(const TDocChange& change) {
  if (BatchDepth_ == 0) {
    emit Changed(change);
    return;
  }
  PendingChange_ = Pending_ ? Merged(PendingChange_, change) : change;
  Pending_ = true;
}

TDocument::TBatch::TBatch(TDocument& doc) : Doc_(doc) {
  ++Doc_.BatchDepth_;
}

TDocument::TBatch::~TBatch() {
  if (--Doc_.BatchDepth_ > 0 || !Doc_.Pending_) return;
  Doc_.Pending_ = false;
  emit Doc_.Changed(Doc_.PendingChange_);
}
