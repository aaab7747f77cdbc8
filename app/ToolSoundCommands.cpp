// The sound archive's commands of the tool protocol (numbers 43-56).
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

// ---------------------------------------------------------------- sounds

void TToolCommandHandler::cmdSndNew(qint32) {
  TSoundDocument& doc = Ws_.Sounds;
  const TDocument::TBatch batch(doc);
  doc.New();
  doc.SetFileName(QString());
}

void TToolCommandHandler::cmdSndOpen(qint32) {
  const std::optional<QString> path = ReadPath();
  if (!path) return;
  // Runs before the open, so a copy is made even when the archive turns out to be damaged.
  if (Ws_.BackupOnOpen) BackupFile(*path);
  TSoundDocument& doc = Ws_.Sounds;
  const TDocument::TBatch batch(doc);
  try {
    // A damaged archive clears the file name, so the document no longer stands for that file. One
    // that was not opened leaves the name alone.
    doc.Open(*path);
  } catch (const EDocumentNotOpened&) {
    return;
  } catch (const ESNDError&) {
    doc.SetFileName(QString());
    return;
  }
  doc.SetFileName(*path);
}

void TToolCommandHandler::cmdSndSave(qint32) {
  const std::optional<QString> path = ReadPath();
  if (!path) return;
  // If this throws, the next line is skipped and the document keeps its old name.
  Ws_.Sounds.Snd.SaveToFile(*path);
  Ws_.Sounds.SetFileName(*path);
}

void TToolCommandHandler::cmdSndGet(qint32 argument) {
  ClearText();
  const int index = ArgumentLow(argument);
  const TSND& snd = Ws_.Sounds.Snd;
  // MV.txt is already gone here, so a bad index leaves no answer. This covers the count in case 2
  // too: an empty archive gives no answer, not 0.
  if (index < 0 || index >= snd.Count()) return;
  const TSNDSound& sound = snd.Sounds[index];
  switch (ArgumentHigh(argument)) {
    case 0:
      return WriteNumber(sound.Group);
    case 1:
      return WriteNumber(sound.Sample);
    case 2:
      return WriteNumber(snd.Count());
    default:
      return WriteLines({});
  }
}

void TToolCommandHandler::cmdSndSet(qint32 argument) {
  const int index = ArgumentLow(argument);
  TSND& snd = Ws_.Sounds.Snd;
  if (index < 0 || index >= snd.Count()) return;
  // Read as 64 bits, so that both the negative form and the upper half of the unsigned range
  // arrive intact for the check below.
  const std::optional<qint64> read = ReadNumber();
  // Signed text as the sound page takes it (-1 is 4294967295), or the unsigned value itself.
  if (!read || *read < std::numeric_limits<qint32>::min() ||
      *read > std::numeric_limits<quint32>::max())
    return;
  const quint32 value = static_cast<quint32>(*read);
  TSNDSound& sound = snd.Sounds[index];
  switch (ArgumentHigh(argument)) {
    case 0:
      sound.Group = value;
      break;
    case 1:
      sound.Sample = value;
      break;
    default:
      break;
  }
}

void TToolCommandHandler::cmdSndRefresh(qint32) {
  TSoundDocument& doc = Ws_.Sounds;
  const TDocument::TBatch batch(doc);
  // The position is set again before the announcement, as after an add, insert or delete.
  doc.SetPosition(doc.Position());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdSndExport(qint32 argument) {
  const TSND& snd = Ws_.Sounds.Snd;
  // HasData is tested last because it needs a valid index.
  if (argument < 0 || argument >= snd.Count() || !snd.Sounds[argument].HasData()) return;
  MakeFolder();
  // A non-empty result ends the command, so the path is answered only when the wave file has been
  // written. Until then MV.txt keeps its former content.
  if (!WriteWholeFile(ExchangeWavePath(), snd.Sounds[argument].Data).isEmpty()) return;
  // An absolute path holds whatever working directory the tool has.
  WriteLines({QFile::encodeName(QFileInfo(ExchangeWavePath()).absoluteFilePath())});
}

void TToolCommandHandler::cmdSndImport(qint32 argument) {
  TSND& snd = Ws_.Sounds.Snd;
  if (argument < 0 || argument >= snd.Count()) return;
  const std::optional<QString> path = ReadPath();
  // isFile also turns away a folder.
  if (!path || !QFileInfo(*path).isFile()) return;
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) return;
  // The bytes are stored as they are, without a look at their format and without an announcement;
  // cmdSndRefresh makes the change visible.
  snd.Sounds[argument].Data = file.readAll();
}

void TToolCommandHandler::cmdSndAdd(qint32) {
  TSoundDocument& doc = Ws_.Sounds;
  // Appended at the end, so the indexes a tool already holds stay right.
  doc.Snd.Sounds.emplace_back();
  const TDocument::TBatch batch(doc);
  doc.SetPosition(doc.Position());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdSndDelete(qint32 argument) {
  TSoundDocument& doc = Ws_.Sounds;
  if (argument < 0 || argument >= doc.Count()) return;
  // Every later sound moves down by one, so a tool deleting several should go from the highest
  // index to the lowest.
  doc.Snd.Sounds.erase(doc.Snd.Sounds.begin() + argument);
  const TDocument::TBatch batch(doc);
  doc.SetPosition(doc.Position());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdSndInsert(qint32 argument) {
  TSoundDocument& doc = Ws_.Sounds;
  if (argument < 0 || argument >= doc.Count()) return;
  // The blank sound takes index `argument` and the old one moves up. The end is not a valid place,
  // so an empty archive can only grow through cmdSndAdd.
  doc.Snd.Sounds.insert(doc.Snd.Sounds.begin() + argument, TSNDSound());
  const TDocument::TBatch batch(doc);
  doc.SetPosition(doc.Position());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdSndCurrent(qint32) {
  WriteNumber(Ws_.Sounds.Position());
}

void TToolCommandHandler::cmdSndFind(qint32 argument) {
  // Each half of the argument is cut to 0 to 65535. cmdSndSet can store larger values, and those
  // cannot be asked for here.
  WriteNumber(Ws_.Sounds.Snd.Find(static_cast<quint16>(ArgumentLow(argument)),
                                  static_cast<quint16>(ArgumentHigh(argument))));
}

void TToolCommandHandler::cmdSndMove(qint32 argument) {
  TSoundDocument& doc = Ws_.Sounds;
  const int from = ArgumentLow(argument), to = ArgumentHigh(argument);
  if (from < 0 || from >= doc.Count() || to < 0 || to >= doc.Count()) return;
  // MoveSounds takes a distance, not a target: from 5 to 2 is -3. Both ends were checked above, so
  // the sound stays inside the list.
  MoveSounds(doc.Snd, {from}, to - from);
  doc.Announce(TChangeKind::List);
}
