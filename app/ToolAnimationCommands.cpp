// The animation's commands of the tool protocol (numbers 19-34).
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

// ---------------------------------------------------------------- animations

TAIRFrame* FrameAt(TAIRAction& action, int index) {
  // An index outside the list gives null, which the callers treat as a refused command. The
  // pointer leads into the action's frame vector, so it must not be kept across an insert or erase
  // there.
  if (index < 0 || index >= static_cast<int>(action.Frames.size())) return nullptr;
  return &action.Frames[index];
}

// A frame without a box list of its own and a frame with an empty one both count as 0.
int BoxCount(const std::optional<TAIRClsnList>& boxes) {
  return boxes ? static_cast<int>(boxes->size()) : 0;
}

}  // namespace

// ---------------------------------------------------------------- animations

void TToolCommandHandler::cmdAirNew(qint32) {
  TAnimationDocument& doc = Ws_.Animation;
  // Opened before the first change, so that the new contents and the cleared file name both fall
  // within its scope.
  const TDocument::TBatch batch(doc);
  doc.New();
  doc.SetFileName(QString());
}

void TToolCommandHandler::cmdAirOpen(qint32) {
  const std::optional<QString> path = ReadPath();
  if (!path) return;
  // The backup is made before the document is touched, and also for a file that then fails to
  // open.
  if (Ws_.BackupOnOpen) BackupFile(*path);
  TAnimationDocument& doc = Ws_.Animation;
  const TDocument::TBatch batch(doc);
  try {
    // The two failures end differently. EDocumentNotOpened leaves the file name as it was, while
    // any other standard exception clears it, so the document no longer names a file it does not
    // fully hold.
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
  // The name is taken over only after the write returns. An exception here skips the next line and
  // ends in Handle, with the old name still in place.
  Ws_.Animation.Air.SaveToFile(*path);
  Ws_.Animation.SetFileName(*path);
}

void TToolCommandHandler::cmdActGet(qint32 argument) {
  ClearText();
  // An unknown number falls back to the first action, so null comes back only when there are no
  // actions. MV.txt has been removed by then, and the tool finds no answer.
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
      // An unknown field is answered with an empty MV.txt, whereas a missing action leaves none.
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
      // Kept whole, with its line breaks and outer blanks, unlike the name below.
      action->Comment = *text;
      break;
    case 1:
      // The name is the rest of the line above the header.
      action->Name = FirstLine(text->trimmed());
      break;
    case 2:
      // Text that is not a 32-bit number leaves the old one. Duplicates are accepted, but
      // ActionByNumber then reaches only the first action that carries the number.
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
  // The first eight lines stand in the order cmdFrmSet reads them, so an answer can be edited and
  // sent back. The four box counts after them are ignored there.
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
  // All six numbers are read before the frame is touched. With the lines "5", "0", "x" the loop
  // returns at the third, and the group is still the old one.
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
  // Trimmed before it is cut, so leading blanks do not use up the length limit.
  frame->Flip = lines.size() > 6 ? lines[6].trimmed().left(kAIRFrameTextLength) : QByteArray();
  frame->Trans = lines.size() > 7 ? lines[7].trimmed().left(kAIRFrameTextLength) : QByteArray();
}

void TToolCommandHandler::cmdAirRefresh(qint32) {
  TAnimationDocument& doc = Ws_.Animation;
  const TDocument::TBatch batch(doc);
  // Field edits are stored silently, so this is where a tool makes them visible. The current
  // action and frame are selected again before the announcement, as after the list edits below.
  doc.Select(doc.Action(), doc.Frame());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdActAdd(qint32 argument) {
  TAnimationDocument& doc = Ws_.Animation;
  std::vector<TAIRAction>& actions = doc.Air.Actions;
  const int how = ArgumentLow(argument), at = ArgumentHigh(argument);
  // Comes before the vector changes, since an insert can move every action in memory. It also runs
  // for an argument that is refused further down.
  if (Window_) Window_->StopPlayback();
  TAIRAction action;
  action.Frames.push_back(NewFrame());
  // 8 appends and 9 inserts before list position `at`. With three actions, 9 accepts 0 to 2 and
  // refuses 3. Any other value returns before anything is announced.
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
  // The whole argument is a list position here, not an action number as in cmdActGet.
  if (argument < 0 || argument >= doc.Air.Count()) return;
  doc.Air.Actions.erase(doc.Air.Actions.begin() + argument);
  const TDocument::TBatch batch(doc);
  doc.Select(doc.Action(), doc.Frame());
  doc.Announce(TChangeKind::List);
}

void TToolCommandHandler::cmdFrmAdd(qint32 argument) {
  // The whole argument is the action's number, and an unknown one adds the frame to the first
  // action.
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
  // Checked before the erase, because erasing at or past the end of a vector is undefined.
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
  // The set sorts the numbers and drops repeats: actions 200, 0, 200 are answered as 0, 200. The
  // line count can therefore be lower than the action count.
  std::set<qint32> numbers;
  for (const TAIRAction& action : Ws_.Animation.Air.Actions) numbers.insert(action.Number);
  QList<QByteArray> lines;
  for (const qint32 number : numbers) lines << Number(number);
  WriteLines(lines);
}
