/*
 * Turns a command number and a 32-bit argument into a call on the workspace's documents. Handle
 * looks the number up in a table built at compile time and runs the matching method, which takes
 * its input from the exchange text file and writes its answer to the same file, so input must be
 * read before an answer replaces it. The shared helpers for reading, answering and finding an
 * action or editor are here, together with the definition, text and page commands. Exceptions
 * derived from std::exception end in Handle, so a method may simply let a failure pass.
 */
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

// ---------------------------------------------------------------- dispatch

using TCommandMethod = void (TToolCommandHandler::*)(qint32);

// A null Run marks a number without a command; Handle and EntryName both test for it.
struct TDispatchEntry {
  const char* Name = nullptr;
  TCommandMethod Run = nullptr;
};

// Indexed by command number, whatever order the protocol's list is written in.
struct TDispatchTable {
  // Value-initialised, so numbers the protocol's list leaves out keep null entries.
  std::array<TDispatchEntry, kToolCommandCount> Entries{};
  constexpr TDispatchTable() {
// Name and method pointer come from the same token and cannot drift apart. A listed command
// without a method of that name does not compile.
#define MV_TOOL_COMMAND_ENTRY(number, name) Entries[number] = {#name, &TToolCommandHandler::name};
    MV_TOOL_COMMANDS(MV_TOOL_COMMAND_ENTRY)
#undef MV_TOOL_COMMAND_ENTRY
  }
};

// As a constexpr object the table is filled by the compiler, so a number outside the array is a
// compile error and not a stray write.
constexpr TDispatchTable kDispatch;

// ---------------------------------------------------------------- definition fields

struct TDefField {
  // Each row of the table sets exactly one of the two pointers. Readers test Line and take List
  // when it is null.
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
// Taken from the table, so a new row widens the accepted range by itself. Rows must keep their
// order, because the position is the field number.
constexpr int kDefFieldCount = static_cast<int>(std::size(kDefFields));

const TDefField* DefField(qint32 number) {
  return number >= 0 && number < kDefFieldCount ? &kDefFields[number] : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the handler

TToolCommandHandler::TToolCommandHandler(Workspace& ws, QString exchangeFolder,
                                         TToolCommandWindow* window)
    : Ws_(ws), Folder_(std::move(exchangeFolder)), Window_(window) {
  // The path methods simply append the file name, so the slash has to be there: "/tmp/x" is kept
  // as "/tmp/x/".
  if (!Folder_.endsWith(QLatin1Char('/'))) Folder_ += QLatin1Char('/');
}

void TToolCommandHandler::Handle(int command, qint32 argument) {
  // std::array's operator[] does not check its index, so the range is tested first.
  if (command < 0 || command >= kToolCommandCount) return;
  const TDispatchEntry& entry = kDispatch.Entries[command];
  if (!entry.Run) return;
  // A batch opened by the command is destroyed while the exception unwinds, before the handler
  // below is entered.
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
  // A file of exactly the limit is still read. An empty file gives empty bytes, not nullopt, so
  // cmdTxtSet can use one to empty an editor.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxExchangeText) return std::nullopt;
  return file.readAll();
}

std::optional<QString> TToolCommandHandler::ReadPath() const {
  const std::optional<QByteArray> text = ReadText();
  if (!text) return std::nullopt;
  // Only the line break is cut off. Blanks at either end stay, since they can belong to a file
  // name.
  const QByteArray line = FirstLine(*text);
  // No file name holds a zero byte; such a line is not a path at all.
  if (line.isEmpty() || line.contains('\0')) return std::nullopt;
  return QFile::decodeName(line);
}

std::optional<qint64> TToolCommandHandler::ReadNumber() const {
  const std::optional<QByteArray> text = ReadText();
  if (!text) return std::nullopt;
  bool ok = false;
  // Trimming lets "12\r\n" read as 12, while "12 3" fails as a whole. The result has 64 bits, so
  // callers check the range of their own field.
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
  // No lines give an empty file, while one empty line gives a bare CR LF. A tool can thus tell an
  // empty value from an unknown field.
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
  // The pointer leads into the vector and holds only until an action is added or removed.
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
  // The kind is settled before any document changes, so a file that does not load leaves both the
  // definition and the notepad alone.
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
  // The name follows the write, so an exception while writing leaves the document with its old
  // one.
  WriteDefinition(*path, Ws_.Definition.Fields());
  Ws_.Definition.SetFileName(*path);
}

void TToolCommandHandler::cmdDefGet(qint32 argument) {
  ClearText();
  const TDefinition& def = Ws_.Definition.Fields();
  const TDefField* field = DefField(argument);
  // In the branches below, -> binds tighter than .*, so def.*field->Line means def.*(field->Line).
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
  // The change is made on a copy and handed over through EditFields, so the document never holds a
  // half-edited definition.
  TDefinition def = Ws_.Definition.Fields();
  if (field->Line) {
    // A line break would end the key's line in the file.
    def.*field->Line = FirstLine(text->trimmed());
  } else {
    // Blank lines are dropped and the others trimmed: "a", "", " b" becomes the list "a", "b". An
    // empty text empties the list.
    QList<QByteArray> lines;
    for (const QByteArray& line : SplitLines(text->trimmed()))
      if (!line.trimmed().isEmpty()) lines << line.trimmed();
    def.*field->List = lines;
  }
  Ws_.Definition.EditFields(def);
}

// ---------------------------------------------------------------- texts

void TToolCommandHandler::cmdTxtClose(qint32 argument) {
  if (argument == kEditorScript) {
    TScriptDocument& scripts = Ws_.Scripts;
    const int shown = scripts.Shown();
    // Null also means that no page is shown, so `shown` is a valid index into Pages only below
    // this line.
    if (!Editor(argument)) return;
    // The page itself stays in the list; only its text and file name are emptied.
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
  // Called only for its check. Past it the selector is known, and for the script editor Shown() is
  // a valid page.
  if (!Editor(argument)) return;
  const std::optional<QString> path = ReadPath();
  if (!path) return;
  if (Ws_.BackupOnOpen) BackupFile(*path);
  // Read before any document changes, so an exception here leaves the editor's old text.
  const QByteArray text = ReadTextFile(*path);
  if (argument == kEditorScript) {
    TScriptDocument& scripts = Ws_.Scripts;
    scripts.Buffer().SetBytes(text);
    scripts.Pages[scripts.Shown()].FileName = *path;
    scripts.Announce(TChangeKind::Item, scripts.Shown());
    return;
  }
  // Editor has refused every other selector, so anything but the command editor is the notepad.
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
  // Only the bytes are written; the file name the document holds stays as it was.
  WriteTextFile(*path, editor->Bytes());
}

void TToolCommandHandler::cmdTxtClear(qint32 argument) {
  // Empties the text but keeps the file name, which cmdTxtClose clears as well.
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
  // Only a negative line is refused here; one past the end is passed on to DeleteLine.
  if (editor && line >= 0) editor->DeleteLine(line);
}

void TToolCommandHandler::cmdTxtInsertLine(qint32 argument) {
  TTextBuffer* editor = Editor(ArgumentLow(argument));
  const int line = ArgumentHigh(argument);
  if (!editor || line < 0) return;
  // Trimming removes the closing CR LF, which would otherwise go in with the line, and also any
  // indentation.
  if (const std::optional<QByteArray> text = ReadText()) editor->InsertLine(line, text->trimmed());
}

// ---------------------------------------------------------------- window

void TToolCommandHandler::cmdShowPage(qint32 argument) {
  // Without a window the command does nothing.
  if (Window_ && argument >= 0 && argument <= 6) Window_->ShowPage(argument);
}
