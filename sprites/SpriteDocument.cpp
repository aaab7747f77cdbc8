/*
 * Keeps the open sprite archive together with the current palette and position, and tells
 * listeners about edits through Announce. Opening reads into a local archive first, and Take swaps
 * it in only once nothing more can fail, resetting position and choice. Saving touches the
 * document only through its palette mode and version flag. The field and comment edits quietly do
 * nothing when the position is not valid.
 */
#include "sprites/SpriteDocument.h"

#include <QSet>
#include <algorithm>

#include "app/Helpers.h"
#include "sprites/SffV2.h"

void TSpriteDocument::New() {
  Sff.Reset();
  Version2_ = false;
  CurrentPalette = QByteArray(768, '\0');
  Position = 0;
  Chosen.clear();
  Announce(TChangeKind::Reset);
}

bool TSpriteDocument::Open(const QString& path, bool backupFirst) {
  if (backupFirst) BackupFile(path);
  TSFF loaded;
  bool isArchive = false;
  bool version2 = false;
  try {
    isArchive = loaded.LoadFromFile(path);
  } catch (const ESFFVersion2&) {
    // Read whole before anything is shown: a sprite that cannot be decoded leaves the open
    // archive as it was.
    try {
      TSFFv2 source;
      source.LoadFromFile(path);
      loaded = ConvertToV1(source);
    } catch (const ESFFError& e) {
      // Handlers of the same try do not catch what another handler throws, so a failed version 2
      // read has to be turned into EDocumentNotOpened here.
      throw EDocumentNotOpened(e.what());
    }
    isArchive = version2 = true;
  } catch (const ESFFError& e) {
    // A damaged file is not opened, not even the part that reads: the archive open until
    // now stays as it was, and no save can write that part over the file unasked.
    if (loaded.Header[0] == 0) throw EDocumentNotOpened(e.what());  // the file did not read
    throw EDocumentNotOpened(QStringLiteral("\"%1\" is damaged and was not opened (%2 of its "
                                            "sprites could be read; the open archive stays as "
                                            "it was). %3")
                                 .arg(path)
                                 .arg(loaded.Sprites.size())
                                 .arg(QString::fromUtf8(e.what()))
                                 .toStdString());
  }
  if (!isArchive)
    throw EDocumentNotOpened(
        QStringLiteral("\"%1\" is not a sprite archive.").arg(path).toStdString());
  // Every throw lies above this line, which is what leaves the document untouched on failure.
  Take(std::move(loaded), version2);
  if (Count() == 0) return false;
  const TSFFSprite& first = Sff.Sprites[0];
  if (first.HasPayload() && !first.SamePalette()) {
    CurrentPalette = Sff.OpeningPalette();
    return false;
  }
  // Reached when sprite 0 brings no palette of its own; CurrentPalette then still holds the
  // colours from before the opening.
  return first.HasPayload() && Sff.GlobalPalette();
}

void TSpriteDocument::Take(TSFF&& loaded, bool version2) {
  TBatch batch(*this);
  Sff = std::move(loaded);
  Version2_ = version2;
  Position = 0;
  Chosen.clear();
  Announce(TChangeKind::Reset);
}

void TSpriteDocument::SaveAs(const QString& path, quint8 paletteMode) {
  const quint8 before = Sff.PaletteMode();
  // The mode is set on the archive before writing and put back on any exception, so a failed save
  // leaves it as it was.
  Sff.SetPaletteMode(paletteMode);
  try {
    Sff.SaveToFile(path);
  } catch (...) {
    Sff.SetPaletteMode(before);
    throw;
  }
  Version2_ = false;
}

void TSpriteDocument::SetPosition(int position) {
  const int before = Position;
  // An empty list is handled apart because clamp needs its upper bound not below the lower one.
  // With 5 sprites, position 9 becomes 4.
  Position = Count() == 0 ? 0 : std::clamp(position, 0, Count() - 1);
  if (Position != before) Announce(TChangeKind::Current, Position);
}

void TSpriteDocument::SetCurrentPalette(const QByteArray& colors) {
  CurrentPalette = colors;
  Announce(TChangeKind::Item, -1);
}

QString TSpriteDocument::LinkText() const {
  if (!Valid() || Current().HasPayload()) return QStringLiteral(" ---");
  const TSFFSprite& target = Sff.Sprites[Sff.ResolveLink(Position)];
  return QStringLiteral(" %1,%2").arg(target.Group()).arg(target.Image());
}

void TSpriteDocument::CommitFields(int group, int image, int xAxis, int yAxis) {
  if (!Valid()) return;
  TSFFSprite& s = Current();
  s.SetGroup(group);
  s.SetImage(image);
  s.SetXAxis(xAxis);
  s.SetYAxis(yAxis);
  // The new group number may add or remove a distinct group, so the archive's count is taken
  // afresh from the whole list.
  Sff.GroupCount = static_cast<qint32>(Groups().size());
  Announce(TChangeKind::Item, Position);
}

void TSpriteDocument::CommitComment(const QByteArray& comment) {
  if (!Valid()) return;
  Current().SetComment(comment);
  Announce(TChangeKind::Item, Position);
}

QList<int> TSpriteDocument::Groups() const {
  QList<int> groups;
  // The set only answers whether a group was seen; the list keeps first appearances, so groups 5,
  // 0, 5 give 5, 0.
  QSet<int> seen;
  for (const TSFFSprite& s : Sff.Sprites)
    if (!seen.contains(s.Group())) {
      seen.insert(s.Group());
      groups << s.Group();
    }
  return groups;
}
