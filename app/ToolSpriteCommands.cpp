// The sprite archive's commands of the tool protocol (numbers 5-18).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <array>
#include <iterator>
#include <limits>
#include <set>

#include "animations/AirOps.h"
#include "app/FileWrite.h"
#include "app/Helpers.h"
#include "app/IniStream.h"
#include "app/ToolCommands.h"
#include "app/ToolCommandsShared.h"
#include "app/Workspace.h"
#include "palettes/act2.h"
#include "plugins/common/ToolCommands.h"
#include "scripts/TextFiles.h"
#include "sounds/SoundOps.h"
#include "sprites/SpriteOps.h"
#include "sprites/gfx_pcx.h"

using namespace toolexchange;

namespace {

// ---------------------------------------------------------------- sprites

// The picture a tool receives for sprite `index`: the decoded image of the payload it shows
// (its own or its link's), 8-bit pictures with the palette the sprite stands for.
QImage ExportPicture(const TSFF& sff, int index, const QByteArray& currentPalette) {
  const int rp = sff.ResolveLink(index);
  const TSFFSprite& holder = sff.Sprites[rp];
  if (!holder.HasPayload()) return {};
  TPCX pcx;
  if (!pcx.LoadFromBytes(holder.Payload)) return {};
  QImage picture = pcx.ToImage();
  if (picture.isNull() || pcx.Bits() != 8) return picture;
  const TSFFSprite& sprite = sff.Sprites[index];
  QByteArray palette;
  if (sprite.UsesCurrentPalette())
    palette = currentPalette;
  else if (sprite.SamePalette())
    palette = sff.PaletteBefore(index, currentPalette);
  else if (rp != index && holder.SamePalette())
    // The payload linked to carries no palette of its own: the one in effect before it
    // applies, as the sprite page shows it, rather than the black of a missing trailer.
    palette = sff.PaletteBefore(rp, currentPalette);
  if (!palette.isEmpty()) picture.setColorTable(PaletteToColorTable(palette));
  return picture;
}

bool IsPaletteImage(const QImage& image) {
  return image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
         image.format() == QImage::Format_MonoLSB;
}

}  // namespace

// ---------------------------------------------------------------- sprites

void TToolCommandHandler::cmdSffNew(qint32) {
  TSpriteDocument& doc = Ws_.Sprites;
  const TDocument::TBatch batch(doc);
  doc.New();
  doc.SetFileName(QString());
}

void TToolCommandHandler::cmdSffOpen(qint32 argument) {
  const std::optional<QString> path = ReadPath();
  if (!path) return;
  const bool askPalette = (argument & 0xFF) == 0;
  if (Window_) Window_->CenterView();
  TSpriteDocument& doc = Ws_.Sprites;
  const TDocument::TBatch batch(doc);
  bool needsPalette = false;
  try {
    needsPalette = doc.Open(*path, Ws_.BackupOnOpen);
  } catch (const EDocumentNotOpened&) {
    return;
  } catch (const ESFFError&) {
    // What was read before the damage stays, but it is not the file any more: a save must
    // not go back over it unasked.
    doc.SetFileName(QString());
    return;
  }
  doc.SetFileName(*path);
  if (!needsPalette || !askPalette || !Window_) return;
  const QString act = Window_->AskPaletteFile(*path);
  if (!act.isEmpty()) doc.SetCurrentPalette(ReverseEntries(ReadACT(act)));
}

void TToolCommandHandler::cmdSffSave(qint32) {
  const std::optional<QString> path = ReadPath();
  if (!path) return;
  TSpriteDocument& doc = Ws_.Sprites;
  doc.SaveAs(*path, doc.Sff.PaletteMode());
  doc.SetFileName(*path);
}

void TToolCommandHandler::cmdSprGet(qint32 argument) {
  ClearText();
  const int index = ArgumentLow(argument);
  const TSFF& sff = Ws_.Sprites.Sff;
  if (index < 0 || index >= sff.Count()) return;
  const TSFFSprite& s = sff.Sprites[index];
  switch (ArgumentHigh(argument)) {
    case 2:
    case 6:
      return WriteNumber(s.Group());
    case 3:
      return WriteNumber(s.Image());
    case 4:
      return WriteNumber(s.XAxis());
    case 5:
      return WriteNumber(s.YAxis());
    case 7:
      return WriteNumber(s.SamePalette() ? 1 : 0);
    case 8:
      return WriteNumber(s.LinkIndex());
    case 9:
      return WriteLines({s.HasPayload() ? QByteArray("1") : QByteArray()});
    case 10:
      return WriteNumber(sff.Count());
    default:
      return WriteLines({});
  }
}

void TToolCommandHandler::cmdSprSet(qint32 argument) {
  const int index = ArgumentLow(argument);
  TSpriteDocument& doc = Ws_.Sprites;
  if (index < 0 || index >= doc.Count()) return;
  const std::optional<qint64> read = ReadNumber();
  if (!read || *read < std::numeric_limits<qint32>::min() ||
      *read > std::numeric_limits<qint32>::max())
    return;
  const int value = static_cast<int>(*read);
  TSFFSprite& s = doc.Sff.Sprites[index];
  switch (ArgumentHigh(argument)) {
    case 2:
    case 6:
      s.SetGroup(value);
      doc.Sff.GroupCount = static_cast<qint32>(doc.Groups().size());
      break;
    case 3:
      s.SetImage(value);
      break;
    case 4:
      s.SetXAxis(value);
      break;
    case 5:
      s.SetYAxis(value);
      break;
    case 7:
      s.SetSamePaletteFlag(value != 0);
      break;
    case 8:
      s.SetLinkIndex(value);
      break;
    default:
      break;
  }
}

void TToolCommandHandler::cmdSprRefresh(qint32) {
  TSpriteDocument& doc = Ws_.Sprites;
  const TDocument::TBatch batch(doc);
  doc.SetPosition(doc.Position);
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdSprExport(qint32 argument) {
  // No bitmap at all rather than a stale one: the tool loads an empty picture either way.
  QFile::remove(ExchangeBitmapPath());
  const TSpriteDocument& doc = Ws_.Sprites;
  if (argument < 0 || argument >= doc.Count()) return;
  const QImage picture = ExportPicture(doc.Sff, argument, doc.CurrentPalette);
  if (picture.isNull()) return;
  MakeFolder();
  WriteImageFile(picture, ExchangeBitmapPath(), "BMP");
}

void TToolCommandHandler::cmdSprImport(qint32 argument) {
  TSFF& sff = Ws_.Sprites.Sff;
  if (argument < 0 || argument >= sff.Count()) return;
  QImage bitmap;
  if (!QFileInfo(ExchangeBitmapPath()).isFile() || !bitmap.load(ExchangeBitmapPath(), "BMP"))
    return;
  QByteArray payload = IsPaletteImage(bitmap) ? EncodePCX(bitmap) : TPCXEncoder::Encode(bitmap);
  if (payload.isEmpty()) return;
  TSFFSprite& s = sff.Sprites[argument];
  // Only an 8-bit picture has a palette to give up; the last bytes of any other are pixels.
  if (s.SamePalette() && HasPaletteTrailer(payload)) payload.chop(kPaletteSize);
  s.Payload = payload;
  s.SetLinkIndex(0);
}

void TToolCommandHandler::cmdSprAdd(qint32) {
  TSpriteDocument& doc = Ws_.Sprites;
  const TDocument::TBatch batch(doc);
  doc.Sff.Sprites.emplace_back();
  doc.SetPosition(doc.Position);
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdSprDelete(qint32 argument) {
  TSpriteDocument& doc = Ws_.Sprites;
  if (argument < 0 || argument >= doc.Count()) return;
  TSFF& sff = doc.Sff;
  sff.RehomeLinks(argument);
  sff.Sprites.erase(sff.Sprites.begin() + argument);
  sff.ShiftLinks(argument, -1);
  const TDocument::TBatch batch(doc);
  doc.SetPosition(doc.Position);
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdSprInsert(qint32 argument) {
  TSpriteDocument& doc = Ws_.Sprites;
  if (argument < 0 || argument >= doc.Count()) return;
  TSFF& sff = doc.Sff;
  // Shifted first, so the blank sprite keeps its own link to position 0.
  sff.ShiftLinks(argument, +1);
  sff.Sprites.insert(sff.Sprites.begin() + argument, TSFFSprite());
  const TDocument::TBatch batch(doc);
  doc.SetPosition(doc.Position);
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdSprCurrent(qint32) {
  WriteNumber(Ws_.Sprites.Position);
}

void TToolCommandHandler::cmdSprFind(qint32 argument) {
  WriteNumber(Ws_.Sprites.Sff.Find(static_cast<quint16>(ArgumentLow(argument)),
                                   static_cast<quint16>(ArgumentHigh(argument))));
}

void TToolCommandHandler::cmdSprMove(qint32 argument) {
  TSpriteDocument& doc = Ws_.Sprites;
  const int from = ArgumentLow(argument), to = ArgumentHigh(argument);
  if (from < 0 || from >= doc.Count() || to < 0 || to >= doc.Count()) return;
  // Links follow the sprites they designate, as they do when the organiser moves one.
  MoveRows(doc.Sff, {from}, to - from, doc.CurrentPalette);
  doc.Announce(TChangeKind::List);
}
