#pragma once
// The program's side of the tool command protocol (plugins/common/ToolCommands.h): a tool
// posts a command number and one 32-bit argument, the handler runs it to completion over the
// workspace's documents, and answers travel through the exchange files MV.txt, MV.bmp and
// MV.wav of the exchange folder.
//
// Commands that answer delete MV.txt before anything else where a refused index must leave
// no answer; the others replace it whole. MV.txt is bytes: the documents' texts pass
// unchanged, paths in it are file-system names (QFile::decodeName), numbers are decimal and
// every line ends in CR LF.
//
// Edits are announced the way a user's redraw would be: list edits and the refresh commands
// as List, new and opened documents as Reset. Setting a field of a sprite, frame or sound is
// stored without announcement (a tool sets several and then asks for a refresh), but never
// leaves a position outside its list.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class Workspace;
class TTextBuffer;
struct TAIRAction;

// What the window does for the commands that reach its views; the handler works without one.
class TToolCommandWindow {
 public:
  virtual ~TToolCommandWindow() = default;
  // 0 DEF, 1 SFF, 2 AIR, 3 CMD, 4 CNS/ST, 5 SND, 6 Notepad.
  virtual void ShowPage(int page) = 0;
  // Opening a sprite archive centres the view first.
  virtual void CenterView() = 0;
  // The ACT file to take the shared palette from, for an archive whose first sprite does
  // not carry it; empty when none is chosen.
  virtual QString AskPaletteFile(const QString& archive) = 0;
  // Adding an action stops the animation playing first.
  virtual void StopPlayback() = 0;
};

class TToolCommandHandler {
 public:
  // `exchangeFolder` ends with '/'; it is created when a command writes into it.
  TToolCommandHandler(Workspace& ws, QString exchangeFolder, TToolCommandWindow* window = nullptr);

  // Runs one command to completion. Unknown numbers, bad indexes, a missing or malformed
  // MV.txt and files that cannot be read or written: nothing (beyond the clearing the
  // command does first).
  void Handle(int command, qint32 argument);

  // The name of the handler's entry for `command` (the protocol's name, "cmdSprGet"), or
  // empty when the dispatch table has none.
  static QString EntryName(int command);

  QString ExchangeTextPath() const;
  QString ExchangeBitmapPath() const;
  QString ExchangeWavePath() const;

  // One method per command, named as the protocol names it; the dispatch table is generated
  // from the protocol's list.
  void cmdDefNew(qint32 argument);
  void cmdDefOpen(qint32 argument);
  void cmdDefSave(qint32 argument);
  void cmdDefGet(qint32 argument);
  void cmdDefSet(qint32 argument);
  void cmdSffNew(qint32 argument);
  void cmdSffOpen(qint32 argument);
  void cmdSffSave(qint32 argument);
  void cmdSprGet(qint32 argument);
  void cmdSprSet(qint32 argument);
  void cmdSprRefresh(qint32 argument);
  void cmdSprExport(qint32 argument);
  void cmdSprImport(qint32 argument);
  void cmdSprAdd(qint32 argument);
  void cmdSprDelete(qint32 argument);
  void cmdSprInsert(qint32 argument);
  void cmdSprCurrent(qint32 argument);
  void cmdSprFind(qint32 argument);
  void cmdSprMove(qint32 argument);
  void cmdAirNew(qint32 argument);
  void cmdAirOpen(qint32 argument);
  void cmdAirSave(qint32 argument);
  void cmdActGet(qint32 argument);
  void cmdActSet(qint32 argument);
  void cmdFrmGet(qint32 argument);
  void cmdFrmSet(qint32 argument);
  void cmdAirRefresh(qint32 argument);
  void cmdActAdd(qint32 argument);
  void cmdActDelete(qint32 argument);
  void cmdFrmAdd(qint32 argument);
  void cmdFrmDelete(qint32 argument);
  void cmdReserved31(qint32 argument);
  void cmdReserved32(qint32 argument);
  void cmdActCurrent(qint32 argument);
  void cmdActNumbers(qint32 argument);
  void cmdTxtClose(qint32 argument);
  void cmdTxtOpen(qint32 argument);
  void cmdTxtSave(qint32 argument);
  void cmdTxtClear(qint32 argument);
  void cmdTxtInsert(qint32 argument);
  void cmdTxtGet(qint32 argument);
  void cmdTxtSet(qint32 argument);
  void cmdTxtDeleteLine(qint32 argument);
  void cmdSndNew(qint32 argument);
  void cmdSndOpen(qint32 argument);
  void cmdSndSave(qint32 argument);
  void cmdSndGet(qint32 argument);
  void cmdSndSet(qint32 argument);
  void cmdSndRefresh(qint32 argument);
  void cmdSndExport(qint32 argument);
  void cmdSndImport(qint32 argument);
  void cmdSndAdd(qint32 argument);
  void cmdSndDelete(qint32 argument);
  void cmdSndInsert(qint32 argument);
  void cmdSndCurrent(qint32 argument);
  void cmdSndFind(qint32 argument);
  void cmdSndMove(qint32 argument);
  void cmdShowPage(qint32 argument);
  void cmdTxtInsertLine(qint32 argument);

 private:
  // MV.txt as bytes; nothing when it does not exist or cannot be read.
  std::optional<QByteArray> ReadText() const;
  // Line 0 of MV.txt as a path; nothing when there is no file or the line is empty.
  std::optional<QString> ReadPath() const;
  // The whole text, trimmed, as a number; nothing when it does not read as one.
  std::optional<qint64> ReadNumber() const;
  void ClearText() const;
  // Replaces MV.txt with the lines, each followed by CR LF.
  void WriteLines(const QList<QByteArray>& lines) const;
  void WriteNumber(qint64 value) const;
  bool MakeFolder() const;

  // The action that commands address by number: the first with that number, else the
  // first action; null when there are none.
  TAIRAction* ActionByNumber(qint32 number);
  // The text of editor 0 (commands), 1 (shown script page) or 2 (notepad); null otherwise.
  TTextBuffer* Editor(int selector);

  Workspace& Ws_;
  QString Folder_;
  TToolCommandWindow* Window_;
};
