#include "palettes/PaletteDocument.h"

#include <atomic>

void TPaletteDocument::SetShown(int page) {
  if (page == Shown_) return;
  Shown_ = page;
  Announce(TChangeKind::Current, page);
}

void TPaletteDocument::SetSelectedCell(int cell) {
  if (cell == SelectedCell_) return;
  SelectedCell_ = cell;
  Announce(TChangeKind::Current, Shown_);
}

void TPaletteDocument::SetColors(int page, const QByteArray& colors) {
  if (page < 0 || page >= Count() || Pages[page].Colors == colors) return;
  Pages[page].Colors = colors;
  Announce(TChangeKind::Item, page);
}

void TPaletteDocument::Clear() {
  Pages.clear();
  SavedColors_.clear();
  MarkedModified_.clear();
  Shown_ = -1;
  Announce(TChangeKind::Reset);
}

quint64 TPalFiles::NewPageId() {
  static std::atomic<quint64> next{1};
  return next++;
}

const QByteArray& TPalFiles::Blank() {
  static const QByteArray blank(768, '\0');
  return blank;
}

void TPaletteDocument::MarkPageSaved(int page) {
  if (page < 0 || page >= Count()) return;
  SavedColors_[Pages[page].Id] = Pages[page].Colors;
  MarkedModified_.erase(Pages[page].Id);
}

void TPaletteDocument::MarkPageModified(int page) {
  if (page >= 0 && page < Count()) MarkedModified_.insert(Pages[page].Id);
}

bool TPaletteDocument::PageModified(int page) const {
  if (page < 0 || page >= Count()) return false;
  const TPalFiles& shown = Pages[page];
  if (MarkedModified_.contains(shown.Id)) return true;
  const auto saved = SavedColors_.find(shown.Id);
  return shown.Colors != (saved == SavedColors_.end() ? TPalFiles::Blank() : saved->second);
}

bool TPaletteDocument::Modified() const {
  for (int page = 0; page < Count(); ++page)
    if (PageModified(page)) return true;
  return false;
}
