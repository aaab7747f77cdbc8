#include "palettes/PaletteDocument.h"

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
  Shown_ = -1;
  Announce(TChangeKind::Reset);
}
