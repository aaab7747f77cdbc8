/*
 * Keeps the palette pages and tells listeners when the shown page, the selected cell or a page's
 * colours change. Whether a page is unsaved is not stored in the page: it is worked out by
 * comparing its colours with the copy last marked as saved, looked up by page id, unless a
 * separate mark forces the answer. The last function walks the pages in order, writes those that
 * need a file in the new folder, and marks each one saved straight after its file is written.
 */
#include "palettes/PaletteDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <atomic>
#include <stdexcept>

#include "palettes/act2.h"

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

// The saved copy is left alone here, so the page reads as modified until it is marked saved or its
// old colours return.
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

// Ids start at 1 and count up atomically, so pages created on different threads still get distinct
// ids.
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
  // The forced mark has to go as well, because PageModified tests it before it compares colours.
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

namespace {

// `wanted` in `folder`, or "name-2.act", "name-3.act"... when a file of that name exists or
// another palette of this save took it.
QString FreeNameIn(const QDir& folder, const QString& wanted, const QSet<QString>& taken) {
  const QFileInfo info(wanted);
  QString name = wanted;
  // Names in `taken` are lower case, so two pages differing only in case still get separate files.
  // With "a.act" on disk and "a-2.act" taken, the result is "a-3.act".
  for (int n = 2; folder.exists(name) || taken.contains(name.toLower()); ++n)
    name = QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
  return name;
}

bool InsideFolder(const QString& file, const QDir& folder) {
  // The closing slash stops a sibling folder from matching: "/chars/kfm2/a.act" does not start
  // with "/chars/kfm/".
  const QString inFolder = folder.canonicalPath() + QLatin1Char('/');
  const QString canonical = QFileInfo(file).canonicalFilePath();
  // The canonical path is empty when the file does not exist, so a page whose file has vanished
  // counts as outside and is written again.
  return !canonical.isEmpty() && canonical.startsWith(inFolder);
}

}  // namespace

QStringList ListPalettesBeside(const QString& folder, TPaletteDocument& palettes) {
  constexpr int kDefinitionSlots = 12;
  const QDir dir(folder);
  QStringList listed;
  QSet<QString> taken;
  for (int index = 0; index < palettes.Count() && listed.size() < kDefinitionSlots; ++index) {
    TPalFiles& page = palettes.Pages[index];
    if (!page.FileName.isEmpty() && InsideFolder(page.FileName, dir)) {
      listed << dir.relativeFilePath(QFileInfo(page.FileName).canonicalFilePath());
      taken.insert(listed.last().toLower());
      continue;
    }
    const bool blank =
        page.FileName.isEmpty() && page.TemplateName.isEmpty() && page.Colors == TPalFiles::Blank();
    if (blank) continue;
    // The number follows the entries listed so far, not the page index, so skipped blank pages
    // leave no gap.
    const QString wanted = !page.FileName.isEmpty() ? QFileInfo(page.FileName).fileName()
                           : !page.TemplateName.isEmpty()
                               ? page.TemplateName
                               : QStringLiteral("pal%1.act").arg(listed.size() + 1);
    const QString name = FreeNameIn(dir, wanted, taken);
    const QString path = dir.filePath(name);
    // Pages hold image order while ACT files hold the reverse. If this throws, earlier pages
    // already point to their new files.
    WriteACT(path, ReverseEntries(page.Colors));
    page.FileName = path;
    page.TemplateName.clear();
    page.Stamp = StampOfMetadata(path);
    palettes.MarkPageSaved(index);
    listed << name;
    taken.insert(name.toLower());
  }
  return listed;
}
