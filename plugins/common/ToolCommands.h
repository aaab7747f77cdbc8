#pragma once
// The command protocol between a tool and the program: the command numbers 0-58, posted to
// the main window as a TCommandEvent with one 32-bit argument. Answers travel through the
// exchange files Temp/MV.txt, Temp/MV.bmp and Temp/MV.wav of the program folder.
#include <QEvent>
#include <QString>
#include <QtGlobal>

// Every command, in number order: one list for the numbers, the names and the handler's
// dispatch table. 31 and 32 are reserved and do nothing.
#define MV_TOOL_COMMANDS(X) \
  X(0, cmdDefNew)           \
  X(1, cmdDefOpen)          \
  X(2, cmdDefSave)          \
  X(3, cmdDefGet)           \
  X(4, cmdDefSet)           \
  X(5, cmdSffNew)           \
  X(6, cmdSffOpen)          \
  X(7, cmdSffSave)          \
  X(8, cmdSprGet)           \
  X(9, cmdSprSet)           \
  X(10, cmdSprRefresh)      \
  X(11, cmdSprExport)       \
  X(12, cmdSprImport)       \
  X(13, cmdSprAdd)          \
  X(14, cmdSprDelete)       \
  X(15, cmdSprInsert)       \
  X(16, cmdSprCurrent)      \
  X(17, cmdSprFind)         \
  X(18, cmdSprMove)         \
  X(19, cmdAirNew)          \
  X(20, cmdAirOpen)         \
  X(21, cmdAirSave)         \
  X(22, cmdActGet)          \
  X(23, cmdActSet)          \
  X(24, cmdFrmGet)          \
  X(25, cmdFrmSet)          \
  X(26, cmdAirRefresh)      \
  X(27, cmdActAdd)          \
  X(28, cmdActDelete)       \
  X(29, cmdFrmAdd)          \
  X(30, cmdFrmDelete)       \
  X(31, cmdReserved31)      \
  X(32, cmdReserved32)      \
  X(33, cmdActCurrent)      \
  X(34, cmdActNumbers)      \
  X(35, cmdTxtClose)        \
  X(36, cmdTxtOpen)         \
  X(37, cmdTxtSave)         \
  X(38, cmdTxtClear)        \
  X(39, cmdTxtInsert)       \
  X(40, cmdTxtGet)          \
  X(41, cmdTxtSet)          \
  X(42, cmdTxtDeleteLine)   \
  X(43, cmdSndNew)          \
  X(44, cmdSndOpen)         \
  X(45, cmdSndSave)         \
  X(46, cmdSndGet)          \
  X(47, cmdSndSet)          \
  X(48, cmdSndRefresh)      \
  X(49, cmdSndExport)       \
  X(50, cmdSndImport)       \
  X(51, cmdSndAdd)          \
  X(52, cmdSndDelete)       \
  X(53, cmdSndInsert)       \
  X(54, cmdSndCurrent)      \
  X(55, cmdSndFind)         \
  X(56, cmdSndMove)         \
  X(57, cmdShowPage)        \
  X(58, cmdTxtInsertLine)

enum TToolCommand : int {
#define MV_TOOL_COMMAND_ENUM(number, name) name = number,
  MV_TOOL_COMMANDS(MV_TOOL_COMMAND_ENUM)
#undef MV_TOOL_COMMAND_ENUM
};

inline constexpr int kToolCommandCount = 59;

// The command's name ("cmdSprGet"), or an empty text for a number outside 0-58.
inline QString ToolCommandName(int command) {
  switch (command) {
#define MV_TOOL_COMMAND_NAME(number, name) \
  case number:                             \
    return QStringLiteral(#name);
    MV_TOOL_COMMANDS(MV_TOOL_COMMAND_NAME)
#undef MV_TOOL_COMMAND_NAME
    default:
      return {};
  }
}

// Editor selectors of the text commands.
enum TToolEditor : int { kEditorCommands = 0, kEditorScript = 1, kEditorNotepad = 2 };

// The argument's two halves: the low 16 bits (Q) and the high 16 bits (R), both signed.
inline qint16 ArgumentLow(qint32 argument) {
  return static_cast<qint16>(static_cast<quint32>(argument) & 0xFFFF);
}
inline qint16 ArgumentHigh(qint32 argument) {
  return static_cast<qint16>(static_cast<quint32>(argument) >> 16);
}
inline qint32 PackArgument(int low, int high) {
  return static_cast<qint32>((static_cast<quint32>(high & 0xFFFF) << 16) |
                             static_cast<quint32>(low & 0xFFFF));
}

// The window message 0x8001 of the protocol, as a Qt event posted to the main window. Host
// and tools share the process's one Qt, so both sides see the same event type.
inline constexpr int kToolCommandMessage = 0x8001;
inline QEvent::Type ToolCommandEventType() {
  return static_cast<QEvent::Type>(QEvent::User + kToolCommandMessage - 0x8000);
}
class TToolCommandEvent : public QEvent {
 public:
  TToolCommandEvent(int command, qint32 argument)
      : QEvent(ToolCommandEventType()), Command(command), Argument(argument) {}
  int Command;
  qint32 Argument;
};

// The exchange files, in the Temp/ folder of the program folder.
inline QString ExchangeTextName() {
  return QStringLiteral("MV.txt");
}
inline QString ExchangeBitmapName() {
  return QStringLiteral("MV.bmp");
}
inline QString ExchangeWaveName() {
  return QStringLiteral("MV.wav");
}
