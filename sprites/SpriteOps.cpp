#include "sprites/SpriteOps.h"

#include <QStringList>
#include <algorithm>
#include <numeric>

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

// Runs a change of the list that inserts, removes or moves sprites, and gives every sprite
// that takes its palette from the sprites before it the colours it was shown with. The
// change makes `from` the former position of each sprite in the new list (-1 for a new one).
template <class Change>
void KeepingColours(TSFF& sff, const QByteArray& currentPalette, Change change) {
  const std::vector<QByteArray> shown = sff.ShownPalettes(currentPalette);
  std::vector<int> from(sff.Count());
  std::iota(from.begin(), from.end(), 0);
  change(from);
  sff.KeepShownPalettes(shown, from, currentPalette);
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
  KeepingColours(doc.Sff, doc.CurrentPalette, [&](std::vector<int>& from) {
    doc.Sff.Sprites.insert(doc.Sff.Sprites.begin() + at, std::move(copy));
    from.insert(from.begin() + at, -1);
    if (at < doc.Count() - 1) doc.Sff.ShiftLinks(at, +1);
    // The new record's own link was set for the list after the insert.
    if (how == TDuplicate::Link) doc.Sff.Sprites[at].SetLinkIndex(doc.Position);
  });
  doc.Position = at;
  doc.Announce(TChangeKind::List, at);
  return true;
}

bool DeleteSprite(TSpriteDocument& doc) {
  if (doc.Count() < 2 || !doc.Valid()) return false;
  const int at = doc.Position;
  KeepingColours(doc.Sff, doc.CurrentPalette, [&](std::vector<int>& from) {
    doc.Sff.RehomeLinks(at);
    doc.Sff.Sprites.erase(doc.Sff.Sprites.begin() + at);
    from.erase(from.begin() + at);
    doc.Sff.ShiftLinks(at, -1);
  });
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
  KeepingColours(sff, doc.CurrentPalette, [&](std::vector<int>& from) {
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
    KeepingLinks(sff, [&] {
      auto& list = sff.Sprites;
      for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (which.Contains(list[i])) {
          list.erase(list.begin() + i);
          from.erase(from.begin() + i);
        }
      if (list.empty()) {
        list.push_back(ImportSpriteFile(QString(), 0, 0));
        from.push_back(-1);
      }
    });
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

QList<int> MoveRows(TSFF& sff, QList<int> rows, int by, const QByteArray& currentPalette) {
  QList<int> moved;
  KeepingColours(sff, currentPalette, [&](std::vector<int>& from) {
    KeepingLinks(sff, [&] { moved = MoveListRows(sff.Sprites, rows, by); });
    MoveListRows(from, rows, by);
  });
  return moved;
}

QList<int> MoveRowsToTop(TSFF& sff, const QList<int>& rows, const QByteArray& currentPalette) {
  if (rows.isEmpty()) return rows;
  return MoveRows(sff, rows, -*std::min_element(rows.begin(), rows.end()), currentPalette);
}

QList<int> MoveRowsToBottom(TSFF& sff, const QList<int>& rows, const QByteArray& currentPalette) {
  if (rows.isEmpty()) return rows;
  return MoveRows(sff, rows, sff.Count() - 1 - *std::max_element(rows.begin(), rows.end()),
                  currentPalette);
}

void AutoOrder(TSFF& sff, const QByteArray& currentPalette) {
  KeepingColours(sff, currentPalette, [&](std::vector<int>& from) {
    KeepingLinks(sff, [&] {
      auto& list = sff.Sprites;
      // Group, then image, as 8-digit texts; then group 9000 to the front. The order is
      // worked out on positions, which then tell where each sprite came from.
      std::stable_sort(from.begin(), from.end(), [&list](int a, int b) {
        if (list[a].Group() != list[b].Group()) return list[a].Group() < list[b].Group();
        return list[a].Image() < list[b].Image();
      });
      std::stable_partition(from.begin(), from.end(),
                            [&list](int i) { return list[i].Group() == 9000; });
      std::vector<TSFFSprite> sorted;
      sorted.reserve(list.size());
      for (const int i : from) sorted.push_back(std::move(list[i]));
      list = std::move(sorted);
    });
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
