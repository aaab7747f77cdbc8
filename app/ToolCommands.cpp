#include "app/ToolCommands.h"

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
#include "app/Workspace.h"
#include "palettes/act2.h"
#include "plugins/common/ToolCommands.h"
#include "scripts/TextFiles.h"
#include "sounds/SoundOps.h"
#include "sprites/SpriteOps.h"
#include "sprites/gfx_pcx.h"

namespace {

// ---------------------------------------------------------------- dispatch

using TCommandMethod = void (TToolCommandHandler::*)(qint32);

struct TDispatchEntry {
  const char* Name = nullptr;
  TCommandMethod Run = nullptr;
};

// Indexed by command number, whatever order the protocol's list is written in.
struct TDispatchTable {
  std::array<TDispatchEntry, kToolCommandCount> Entries{};
  constexpr TDispatchTable() {
#define MV_TOOL_COMMAND_ENTRY(number, name) Entries[number] = {#name, &TToolCommandHandler::name};
    MV_TOOL_COMMANDS(MV_TOOL_COMMAND_ENTRY)
#undef MV_TOOL_COMMAND_ENTRY
  }
};

constexpr TDispatchTable kDispatch;

// ---------------------------------------------------------------- exchange text

// Nothing a tool has reason to send comes near this; a larger file is not read at all.
constexpr qint64 kMaxExchangeText = 256ll * 1024 * 1024;

// A one-line value: what comes before its first line break.
QByteArray FirstLine(const QByteArray& text) {
  const QList<QByteArray> lines = SplitLines(text);
  return lines.isEmpty() ? QByteArray() : lines.first();
}

QByteArray Number(qint64 value) {
  return QByteArray::number(value);
}

std::optional<qint32> ToInt32(const QByteArray& text) {
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  if (!ok || value < std::numeric_limits<qint32>::min() ||
      value > std::numeric_limits<qint32>::max())
    return std::nullopt;
  return static_cast<qint32>(value);
}

// ---------------------------------------------------------------- definition fields

struct TDefField {
  QByteArray TDefinition::*Line = nullptr;
  QList<QByteArray> TDefinition::*List = nullptr;
};

// The field numbers of the protocol, 0-16.
const TDefField kDefFields[] = {
    {&TDefinition::Name},
    {&TDefinition::DisplayName},
    {&TDefinition::Date},
    {&TDefinition::MugenVersion},
    {&TDefinition::Author},
    {&TDefinition::PalDefaults},
    {&TDefinition::Sprite},
    {&TDefinition::Sound},
    {&TDefinition::Anim},
    {&TDefinition::Cmd},
    {&TDefinition::Cns},
    {&TDefinition::St},
    {&TDefinition::StCommon},
    {nullptr, &TDefinition::Palettes},
    {nullptr, &TDefinition::ExtraStates},
    {&TDefinition::IntroStoryboard},
    {&TDefinition::EndingStoryboard},
};
constexpr int kDefFieldCount = static_cast<int>(std::size(kDefFields));

const TDefField* DefField(qint32 number) {
  return number >= 0 && number < kDefFieldCount ? &kDefFields[number] : nullptr;
}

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

// ---------------------------------------------------------------- animations

TAIRFrame* FrameAt(TAIRAction& action, int index) {
  if (index < 0 || index >= static_cast<int>(action.Frames.size())) return nullptr;
  return &action.Frames[index];
}

int BoxCount(const std::optional<TAIRClsnList>& boxes) {
  return boxes ? static_cast<int>(boxes->size()) : 0;
}

}  // namespace

// ---------------------------------------------------------------- the handler

TToolCommandHandler::TToolCommandHandler(Workspace& ws, QString exchangeFolder,
                                         TToolCommandWindow* window)
    : Ws_(ws), Folder_(std::move(exchangeFolder)), Window_(window) {
  if (!Folder_.endsWith(QLatin1Char('/'))) Folder_ += QLatin1Char('/');
}

void TToolCommandHandler::Handle(int command, qint32 argument) {
  if (command < 0 || command >= kToolCommandCount) return;
  const TDispatchEntry& entry = kDispatch.Entries[command];
  if (!entry.Run) return;
  try {
    (this->*entry.Run)(argument);
  } catch (const std::exception&) {
    // A file that could not be read or written ends the command there; the tool finds no
    // answer (or the documents as far as the command got), as it does for a refused index.
  }
}

QString TToolCommandHandler::EntryName(int command) {
  if (command < 0 || command >= kToolCommandCount || !kDispatch.Entries[command].Run) return {};
  return QString::fromLatin1(kDispatch.Entries[command].Name);
}

QString TToolCommandHandler::ExchangeTextPath() const {
  return Folder_ + ExchangeTextName();
}

QString TToolCommandHandler::ExchangeBitmapPath() const {
  return Folder_ + ExchangeBitmapName();
}

QString TToolCommandHandler::ExchangeWavePath() const {
  return Folder_ + ExchangeWaveName();
}

std::optional<QByteArray> TToolCommandHandler::ReadText() const {
  QFile file(ExchangeTextPath());
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxExchangeText) return std::nullopt;
  return file.readAll();
}

std::optional<QString> TToolCommandHandler::ReadPath() const {
  const std::optional<QByteArray> text = ReadText();
  if (!text) return std::nullopt;
  const QByteArray line = FirstLine(*text);
  // No file name holds a zero byte; such a line is not a path at all.
  if (line.isEmpty() || line.contains('\0')) return std::nullopt;
  return QFile::decodeName(line);
}

std::optional<qint64> TToolCommandHandler::ReadNumber() const {
  const std::optional<QByteArray> text = ReadText();
  if (!text) return std::nullopt;
  bool ok = false;
  const qint64 value = text->trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

bool TToolCommandHandler::MakeFolder() const {
  return QDir().mkpath(Folder_);
}

void TToolCommandHandler::ClearText() const {
  QFile::remove(ExchangeTextPath());
}

void TToolCommandHandler::WriteLines(const QList<QByteArray>& lines) const {
  QByteArray bytes;
  for (const QByteArray& line : lines) bytes += line + "\r\n";
  MakeFolder();
  WriteWholeFile(ExchangeTextPath(), bytes);
}

void TToolCommandHandler::WriteNumber(qint64 value) const {
  WriteLines({Number(value)});
}

TAIRAction* TToolCommandHandler::ActionByNumber(qint32 number) {
  std::vector<TAIRAction>& actions = Ws_.Animation.Air.Actions;
  if (actions.empty()) return nullptr;
  for (TAIRAction& action : actions)
    if (action.Number == number) return &action;
  return &actions.front();
}

TTextBuffer* TToolCommandHandler::Editor(int selector) {
  switch (selector) {
    case kEditorCommands:
      return &Ws_.Commands.Buffer();
    case kEditorScript:
      // With no page shown the script editor holds a scratch text that belongs to nobody.
      return Ws_.Scripts.Shown() >= 0 && Ws_.Scripts.Shown() < Ws_.Scripts.Count()
                 ? &Ws_.Scripts.Buffer()
                 : nullptr;
    case kEditorNotepad:
      return &Ws_.Notepad.Buffer();
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------- definition

void TToolCommandHandler::cmdDefNew(qint32) {
  TDefinitionDocument& doc = Ws_.Definition;
  const TDocument::TBatch batch(doc);
  doc.SetFields(NewDefinition());
  doc.SetFileName(QString());
}

void TToolCommandHandler::cmdDefOpen(qint32) {
  const std::optional<QString> path = ReadPath();
  if (!path) return;
  if (Ws_.BackupOnOpen) BackupFile(*path);
  TINIStream ini;
  if (!ini.Load(*path)) return;
  if (DefinitionKindOf(ini) != TDefinitionKind::Character) {
    // A stage or storyboard goes to the notepad; the definition keeps its own file, so its
    // save never writes character sections into it.
    const QByteArray text = ReadTextFile(*path);
    const TDocument::TBatch batch(Ws_.Notepad);
    Ws_.Notepad.Load(text);
    Ws_.Notepad.SetFileName(*path);
    return;
  }
  TDefinitionDocument& doc = Ws_.Definition;
  const TDocument::TBatch batch(doc);
  doc.SetFields(ReadDefinitionAsWritten(ini));
  doc.SetFileName(*path);
}

void TToolCommandHandler::cmdDefSave(qint32) {
  const std::optional<QString> path = ReadPath();
  if (!path) return;
  WriteDefinition(*path, Ws_.Definition.Fields());
  Ws_.Definition.SetFileName(*path);
}

void TToolCommandHandler::cmdDefGet(qint32 argument) {
  ClearText();
  const TDefinition& def = Ws_.Definition.Fields();
  const TDefField* field = DefField(argument);
  if (!field)
    WriteLines({});
  else if (field->Line)
    WriteLines({def.*field->Line});
  else
    WriteLines(def.*field->List);
}

void TToolCommandHandler::cmdDefSet(qint32 argument) {
  const TDefField* field = DefField(argument);
  if (!field) return;
  const std::optional<QByteArray> text = ReadText();
  if (!text) return;
  TDefinition def = Ws_.Definition.Fields();
  if (field->Line) {
    // A line break would end the key's line in the file.
    def.*field->Line = FirstLine(text->trimmed());
  } else {
    QList<QByteArray> lines;
    for (const QByteArray& line : SplitLines(text->trimmed()))
      if (!line.trimmed().isEmpty()) lines << line.trimmed();
    def.*field->List = lines;
  }
  Ws_.Definition.EditFields(def);
}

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
  MoveRows(doc.Sff, {from}, to - from);
  doc.Announce(TChangeKind::List);
}

// ---------------------------------------------------------------- animations

void TToolCommandHandler::cmdAirNew(qint32) {
  TAnimationDocument& doc = Ws_.Animation;
  const TDocument::TBatch batch(doc);
  doc.New();
  doc.SetFileName(QString());
}

void TToolCommandHandler::cmdAirOpen(qint32) {
  const std::optional<QString> path = ReadPath();
  if (!path) return;
  if (Ws_.BackupOnOpen) BackupFile(*path);
  TAnimationDocument& doc = Ws_.Animation;
  const TDocument::TBatch batch(doc);
  try {
    doc.Open(*path);
  } catch (const EDocumentNotOpened&) {
    return;
  } catch (const std::exception&) {
    doc.SetFileName(QString());
    return;
  }
  doc.SetFileName(*path);
}

void TToolCommandHandler::cmdAirSave(qint32) {
  const std::optional<QString> path = ReadPath();
  if (!path) return;
  Ws_.Animation.Air.SaveToFile(*path);
  Ws_.Animation.SetFileName(*path);
}

void TToolCommandHandler::cmdActGet(qint32 argument) {
  ClearText();
  const TAIRAction* action = ActionByNumber(ArgumentLow(argument));
  if (!action) return;
  switch (ArgumentHigh(argument)) {
    case 0:
      return WriteLines(SplitLines(action->Comment));
    case 1:
      return WriteLines({action->Name});
    case 2:
      return WriteNumber(action->Number);
    case 3:
      return WriteNumber(static_cast<qint64>(action->Frames.size()));
    default:
      return WriteLines({});
  }
}

void TToolCommandHandler::cmdActSet(qint32 argument) {
  TAIRAction* action = ActionByNumber(ArgumentLow(argument));
  if (!action) return;
  const std::optional<QByteArray> text = ReadText();
  if (!text) return;
  switch (ArgumentHigh(argument)) {
    case 0:
      action->Comment = *text;
      break;
    case 1:
      // The name is the rest of the line above the header.
      action->Name = FirstLine(text->trimmed());
      break;
    case 2:
      if (const std::optional<qint32> number = ToInt32(*text)) action->Number = *number;
      break;
    default:
      break;
  }
}

void TToolCommandHandler::cmdFrmGet(qint32 argument) {
  ClearText();
  TAIRAction* action = ActionByNumber(ArgumentLow(argument));
  if (!action) return;
  const TAIRFrame* frame = FrameAt(*action, ArgumentHigh(argument));
  if (!frame) return;
  WriteLines({
      Number(frame->Group),
      Number(frame->Image),
      Number(frame->X),
      Number(frame->Y),
      Number(frame->Time),
      Number(frame->LoopStart ? 1 : 0),
      frame->Flip,
      frame->Trans,
      Number(BoxCount(frame->Clsn1)),
      Number(BoxCount(frame->Clsn2)),
      Number(static_cast<qint64>(action->Clsn1Default.size())),
      Number(static_cast<qint64>(action->Clsn2Default.size())),
  });
}

void TToolCommandHandler::cmdFrmSet(qint32 argument) {
  TAIRAction* action = ActionByNumber(ArgumentLow(argument));
  if (!action) return;
  TAIRFrame* frame = FrameAt(*action, ArgumentHigh(argument));
  if (!frame) return;
  const std::optional<QByteArray> text = ReadText();
  if (!text) return;
  const QList<QByteArray> lines = SplitLines(*text);
  // Six numbers, then the flip and the transparency; a text that ends before these two
  // leaves them empty.
  std::array<qint32, 6> numbers{};
  for (int i = 0; i < 6; ++i) {
    const std::optional<qint32> n = i < lines.size() ? ToInt32(lines[i]) : std::nullopt;
    if (!n) return;
    numbers[i] = *n;
  }
  frame->Group = numbers[0];
  frame->Image = numbers[1];
  frame->X = static_cast<qint16>(numbers[2]);
  frame->Y = static_cast<qint16>(numbers[3]);
  frame->Time = numbers[4];
  frame->LoopStart = numbers[5] != 0;
  frame->Flip = lines.size() > 6 ? lines[6].trimmed().left(kAIRFrameTextLength) : QByteArray();
  frame->Trans = lines.size() > 7 ? lines[7].trimmed().left(kAIRFrameTextLength) : QByteArray();
}

void TToolCommandHandler::cmdAirRefresh(qint32) {
  TAnimationDocument& doc = Ws_.Animation;
  const TDocument::TBatch batch(doc);
  doc.Select(doc.Action(), doc.Frame());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdActAdd(qint32 argument) {
  TAnimationDocument& doc = Ws_.Animation;
  std::vector<TAIRAction>& actions = doc.Air.Actions;
  const int how = ArgumentLow(argument), at = ArgumentHigh(argument);
  TAIRAction action;
  action.Frames.push_back(NewFrame());
  if (how == 8)
    actions.push_back(std::move(action));
  else if (how == 9 && at >= 0 && at < doc.Air.Count())
    actions.insert(actions.begin() + at, std::move(action));
  else
    return;
  const TDocument::TBatch batch(doc);
  doc.Select(doc.Action(), doc.Frame());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdActDelete(qint32 argument) {
  TAnimationDocument& doc = Ws_.Animation;
  if (argument < 0 || argument >= doc.Air.Count()) return;
  doc.Air.Actions.erase(doc.Air.Actions.begin() + argument);
  const TDocument::TBatch batch(doc);
  doc.Select(doc.Action(), doc.Frame());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdFrmAdd(qint32 argument) {
  TAIRAction* action = ActionByNumber(argument);
  if (!action) return;
  action->Frames.push_back(NewFrame());
  TAnimationDocument& doc = Ws_.Animation;
  const TDocument::TBatch batch(doc);
  doc.Select(doc.Action(), doc.Frame());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdFrmDelete(qint32 argument) {
  TAIRAction* action = ActionByNumber(ArgumentLow(argument));
  if (!action) return;
  const int frame = ArgumentHigh(argument);
  if (!FrameAt(*action, frame)) return;
  // Default boxes keep their frame tags, as when the page deletes a frame.
  action->Frames.erase(action->Frames.begin() + frame);
  TAnimationDocument& doc = Ws_.Animation;
  const TDocument::TBatch batch(doc);
  doc.Select(doc.Action(), doc.Frame());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdReserved31(qint32) {}

void TToolCommandHandler::cmdReserved32(qint32) {}

void TToolCommandHandler::cmdActCurrent(qint32) {
  WriteNumber(Ws_.Animation.Action());
}

void TToolCommandHandler::cmdActNumbers(qint32) {
  std::set<qint32> numbers;
  for (const TAIRAction& action : Ws_.Animation.Air.Actions) numbers.insert(action.Number);
  QList<QByteArray> lines;
  for (const qint32 number : numbers) lines << Number(number);
  WriteLines(lines);
}

// ---------------------------------------------------------------- texts

void TToolCommandHandler::cmdTxtClose(qint32 argument) {
  if (argument == kEditorScript) {
    TScriptDocument& scripts = Ws_.Scripts;
    const int shown = scripts.Shown();
    if (!Editor(argument)) return;
    scripts.Buffer().SetBytes({});
    scripts.Pages[shown].FileName.clear();
    scripts.Announce(TChangeKind::Item, shown);
    return;
  }
  TTextDocument* doc = argument == kEditorCommands  ? &Ws_.Commands
                       : argument == kEditorNotepad ? &Ws_.Notepad
                                                    : nullptr;
  if (!doc) return;
  const TDocument::TBatch batch(*doc);
  doc->Load({});
  doc->SetFileName(QString());
}

void TToolCommandHandler::cmdTxtOpen(qint32 argument) {
  if (!Editor(argument)) return;
  const std::optional<QString> path = ReadPath();
  if (!path) return;
  if (Ws_.BackupOnOpen) BackupFile(*path);
  const QByteArray text = ReadTextFile(*path);
  if (argument == kEditorScript) {
    TScriptDocument& scripts = Ws_.Scripts;
    scripts.Buffer().SetBytes(text);
    scripts.Pages[scripts.Shown()].FileName = *path;
    scripts.Announce(TChangeKind::Item, scripts.Shown());
    return;
  }
  TTextDocument& doc = argument == kEditorCommands ? Ws_.Commands : Ws_.Notepad;
  const TDocument::TBatch batch(doc);
  doc.Load(text);
  doc.SetFileName(*path);
}

void TToolCommandHandler::cmdTxtSave(qint32 argument) {
  TTextBuffer* editor = Editor(argument);
  if (!editor) return;
  const std::optional<QString> path = ReadPath();
  if (!path) return;
  WriteTextFile(*path, editor->Bytes());
}

void TToolCommandHandler::cmdTxtClear(qint32 argument) {
  if (TTextBuffer* editor = Editor(argument)) editor->SetBytes({});
}

void TToolCommandHandler::cmdTxtInsert(qint32 argument) {
  TTextBuffer* editor = Editor(argument);
  if (!editor) return;
  if (const std::optional<QByteArray> text = ReadText()) editor->ReplaceSelection(*text);
}

void TToolCommandHandler::cmdTxtGet(qint32 argument) {
  if (TTextBuffer* editor = Editor(argument)) WriteLines(SplitLines(editor->Bytes()));
}

void TToolCommandHandler::cmdTxtSet(qint32 argument) {
  TTextBuffer* editor = Editor(argument);
  if (!editor) return;
  if (const std::optional<QByteArray> text = ReadText()) editor->SetBytes(*text);
}

void TToolCommandHandler::cmdTxtDeleteLine(qint32 argument) {
  TTextBuffer* editor = Editor(ArgumentLow(argument));
  const int line = ArgumentHigh(argument);
  if (editor && line >= 0) editor->DeleteLine(line);
}

void TToolCommandHandler::cmdTxtInsertLine(qint32 argument) {
  TTextBuffer* editor = Editor(ArgumentLow(argument));
  const int line = ArgumentHigh(argument);
  if (!editor || line < 0) return;
  if (const std::optional<QByteArray> text = ReadText()) editor->InsertLine(line, text->trimmed());
}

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
  if (Ws_.BackupOnOpen) BackupFile(*path);
  TSoundDocument& doc = Ws_.Sounds;
  const TDocument::TBatch batch(doc);
  try {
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
  Ws_.Sounds.Snd.SaveToFile(*path);
  Ws_.Sounds.SetFileName(*path);
}

void TToolCommandHandler::cmdSndGet(qint32 argument) {
  ClearText();
  const int index = ArgumentLow(argument);
  const TSND& snd = Ws_.Sounds.Snd;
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
  doc.SetPosition(doc.Position());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdSndExport(qint32 argument) {
  const TSND& snd = Ws_.Sounds.Snd;
  if (argument < 0 || argument >= snd.Count() || !snd.Sounds[argument].HasData()) return;
  MakeFolder();
  if (!WriteWholeFile(ExchangeWavePath(), snd.Sounds[argument].Data).isEmpty()) return;
  WriteLines({QFile::encodeName(QFileInfo(ExchangeWavePath()).absoluteFilePath())});
}

void TToolCommandHandler::cmdSndImport(qint32 argument) {
  TSND& snd = Ws_.Sounds.Snd;
  if (argument < 0 || argument >= snd.Count()) return;
  const std::optional<QString> path = ReadPath();
  if (!path || !QFileInfo(*path).isFile()) return;
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) return;
  snd.Sounds[argument].Data = file.readAll();
}

void TToolCommandHandler::cmdSndAdd(qint32) {
  TSoundDocument& doc = Ws_.Sounds;
  doc.Snd.Sounds.emplace_back();
  const TDocument::TBatch batch(doc);
  doc.SetPosition(doc.Position());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdSndDelete(qint32 argument) {
  TSoundDocument& doc = Ws_.Sounds;
  if (argument < 0 || argument >= doc.Count()) return;
  doc.Snd.Sounds.erase(doc.Snd.Sounds.begin() + argument);
  const TDocument::TBatch batch(doc);
  doc.SetPosition(doc.Position());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdSndInsert(qint32 argument) {
  TSoundDocument& doc = Ws_.Sounds;
  if (argument < 0 || argument >= doc.Count()) return;
  doc.Snd.Sounds.insert(doc.Snd.Sounds.begin() + argument, TSNDSound());
  const TDocument::TBatch batch(doc);
  doc.SetPosition(doc.Position());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdSndCurrent(qint32) {
  WriteNumber(Ws_.Sounds.Position());
}

void TToolCommandHandler::cmdSndFind(qint32 argument) {
  WriteNumber(Ws_.Sounds.Snd.Find(static_cast<quint16>(ArgumentLow(argument)),
                                  static_cast<quint16>(ArgumentHigh(argument))));
}

void TToolCommandHandler::cmdSndMove(qint32 argument) {
  TSoundDocument& doc = Ws_.Sounds;
  const int from = ArgumentLow(argument), to = ArgumentHigh(argument);
  if (from < 0 || from >= doc.Count() || to < 0 || to >= doc.Count()) return;
  MoveSounds(doc.Snd, {from}, to - from);
  doc.Announce(TChangeKind::List);
}

// ---------------------------------------------------------------- window

void TToolCommandHandler::cmdShowPage(qint32 argument) {
  if (Window_ && argument >= 0 && argument <= 6) Window_->ShowPage(argument);
}
