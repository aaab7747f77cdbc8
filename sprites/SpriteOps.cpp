#include "sprites/SpriteOps.h"

#include <QStringList>
#include <algorithm>

#include "app/Helpers.h"
#include "app/ListMoves.h"
#include "sprites/SprImage.h"
#include "sprites/gfx_pcx.h"

namespace {

// Runs a reorder of the list with the links kept on the same sprites.
template <class Reorder>
void KeepingLinks(TSFF& sff, Reorder reorder) {
  const QStringList saved = sff.SaveLinks();
  reorder();
  sff.RestoreLinks(saved);
  sff.MaterializeForwardLinks();
}

}  // namespace

bool DuplicateSprite(TSpriteDocument& doc, TDuplicate how) {
  if (!doc.Valid()) return false;
  const TSFFSprite& current = doc.Current();
  TSFFSprite copy;
  copy.Header = current.Header;
  if (how == TDuplicate::Link) {
    copy.SetLinkIndex(doc.Position);
  } else {
    if (!current.HasPayload()) return false;
    copy.Payload = current.Payload;
  }
  const int at = doc.Position + 1;
  doc.Sff.Sprites.insert(doc.Sff.Sprites.begin() + at, std::move(copy));
  if (at < doc.Count() - 1) doc.Sff.ShiftLinks(at, +1);
  // The new record's own link was set for the list after the insert.
  if (how == TDuplicate::Link) doc.Sff.Sprites[at].SetLinkIndex(doc.Position);
  doc.Position = at;
  doc.Announce(TChangeKind::List, at);
  return true;
}

bool DeleteSprite(TSpriteDocument& doc) {
  if (doc.Count() < 2 || !doc.Valid()) return false;
  const int at = doc.Position;
  doc.Sff.RehomeLinks(at);
  doc.Sff.Sprites.erase(doc.Sff.Sprites.begin() + at);
  doc.Sff.ShiftLinks(at, -1);
  TSpriteDocument::TBatch batch(doc);
  doc.Announce(TChangeKind::List, at);
  doc.SetPosition(at);
  return true;
}

void DeleteGroup(TSpriteDocument& doc, const TGroupRange& which) {
  if (doc.Count() < 2) return;
  // A sprite that stays but shows a picture that goes keeps a copy of that picture, so
  // deleting a group never changes what the other sprites show.
  TSFF& sff = doc.Sff;
  for (int i = 0; i < sff.Count(); ++i) {
    TSFFSprite& s = sff.Sprites[i];
    if (s.HasPayload() || which.Contains(s)) continue;
    const int rp = sff.ResolveLink(i);
    const TSFFSprite& holder = sff.Sprites[rp];
    if (rp == i || !holder.HasPayload() || !which.Contains(holder)) continue;
    s.Payload = holder.Payload;
    if (holder.SamePalette()) s.SetSamePaletteFlag(true);
    s.SetLinkIndex(0);
  }
  KeepingLinks(doc.Sff, [&] {
    auto& list = doc.Sff.Sprites;
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
      if (which.Contains(list[i])) list.erase(list.begin() + i);
    if (list.empty()) list.push_back(ImportSpriteFile(QString(), 0, 0));
  });
  TSpriteDocument::TBatch batch(doc);
  doc.Announce(TChangeKind::List);
  doc.SetPosition(doc.Position);
}

void RenumberGroup(TSpriteDocument& doc, const TGroupRange& which, int to) {
  if (doc.Count() < 2) return;
  for (TSFFSprite& s : doc.Sff.Sprites)
    if (which.Contains(s)) s.SetGroup(to);
  doc.Announce(TChangeKind::List);
}

bool CropSprite(TSpriteDocument& doc, int position) {
  TSFF& sff = doc.Sff;
  if (position < 0 || position >= sff.Count() || !sff.Sprites[position].HasPayload()) return false;
  const QImage shown = sff.DisplayImage(position, doc.CurrentPalette);
  if (shown.isNull()) return false;
  QPoint offset;
  const QImage cropped = CropToContent(shown, &offset);
  if (cropped.size() == shown.size()) return false;
  TSFFSprite& s = sff.Sprites[position];
  s.Payload = EncodePCX(cropped);
  if (s.SamePalette() && HasPaletteTrailer(s.Payload)) s.Payload.chop(768);
  s.SetXAxis(s.XAxis() - offset.x());
  s.SetYAxis(s.YAxis() - offset.y());
  s.SetLinkIndex(0);
  // Sprites that show this picture keep it where it was on screen.
  for (TSFFSprite& linked : sff.Sprites) {
    if (linked.HasPayload() || linked.LinkIndex() != position) continue;
    if (offset.x() > 0) linked.SetXAxis(linked.XAxis() - offset.x());
    if (offset.y() > 0) linked.SetYAxis(linked.YAxis() - offset.y());
  }
  // Sprites linked to it moved too, so the list view has more than one row to redraw.
  doc.Announce(TChangeKind::List, position);
  return true;
}

void NudgeAxis(TSpriteDocument& doc, TNudge direction, bool moveImage) {
  if (!doc.Valid()) return;
  TSFFSprite& s = doc.Current();
  const int sign = moveImage ? 1 : -1;
  switch (direction) {
    case TNudge::Up:
      s.SetYAxis(s.YAxis() + sign);
      break;
    case TNudge::Down:
      s.SetYAxis(s.YAxis() - sign);
      break;
    case TNudge::Left:
      s.SetXAxis(s.XAxis() + sign);
      break;
    case TNudge::Right:
      s.SetXAxis(s.XAxis() - sign);
      break;
  }
  doc.Announce(TChangeKind::Item, doc.Position);
}

QList<int> MoveRows(TSFF& sff, QList<int> rows, int by) {
  QList<int> moved;
  KeepingLinks(sff, [&] { moved = MoveListRows(sff.Sprites, rows, by); });
  return moved;
}

QList<int> MoveRowsToTop(TSFF& sff, const QList<int>& rows) {
  QList<int> moved;
  KeepingLinks(sff, [&] { moved = MoveListRowsToTop(sff.Sprites, rows); });
  return moved;
}

QList<int> MoveRowsToBottom(TSFF& sff, const QList<int>& rows) {
  QList<int> moved;
  KeepingLinks(sff, [&] { moved = MoveListRowsToBottom(sff.Sprites, rows); });
  return moved;
}

void AutoOrder(TSFF& sff) {
  KeepingLinks(sff, [&] {
    auto& list = sff.Sprites;
    // Group, then image, as 8-digit texts; then group 9000 to the front.
    std::stable_sort(list.begin(), list.end(), [](const TSFFSprite& a, const TSFFSprite& b) {
      if (a.Group() != b.Group()) return a.Group() < b.Group();
      return a.Image() < b.Image();
    });
    std::stable_partition(list.begin(), list.end(),
                          [](const TSFFSprite& s) { return s.Group() == 9000; });
  });
}

QImage ReferencePicture(const TSFF& sff, int position, const QByteArray& currentPalette,
                        int effect) {
  QImage picture = sff.DisplayImage(position, currentPalette);
  if (picture.isNull() || picture.format() != QImage::Format_Indexed8 || effect <= 0 || effect > 3)
    return picture;
  QVector<QRgb> table = picture.colorTable();
  for (int i = 1; i < table.size(); ++i) {
    int r = qRed(table[i]), g = qGreen(table[i]), b = qBlue(table[i]);
    switch (effect) {
      case 1:
        r = ClampByte(r + 80), g = ClampByte(g + 80), b = ClampByte(b + 80);
        break;
      case 2:
        r = ClampByte(r - 80), g = ClampByte(g - 80), b = ClampByte(b - 80);
        break;
      default:
        r = g = b = (r + g + b) / 3;
        break;
    }
    table[i] = qRgb(r, g, b);
  }
  picture.setColorTable(table);
  return picture;
}
