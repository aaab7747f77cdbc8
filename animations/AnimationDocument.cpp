/*
 * Keeps an animation script together with a current action and frame, and reports changes to both.
 * The edits of the current action mostly follow one path: check that there is something to edit,
 * call the free function of the same name, let Place clamp the position against the changed
 * script, then announce. Place must run after the edit, because it reads the new counts, and
 * before the announcement, so that listeners find a valid position. Files come in through Open and
 * Take, which replace the script as a whole.
 */
#include "animations/AnimationDocument.h"

#include <algorithm>

#include "animations/AirOps.h"
#include "animations/BoxEditor.h"

// The pointer leads into the script's own list, so it should not be kept across an edit that adds,
// removes or sorts actions.
TAIRAction* TAnimationDocument::CurrentAction() {
  return Action_ >= 0 && Action_ < Air.Count() ? &Air.Actions[Action_] : nullptr;
}

const TAIRAction* TAnimationDocument::CurrentAction() const {
  // Shares the lookup above, which reads members without changing them.
  return const_cast<TAnimationDocument*>(this)->CurrentAction();
}

TAIRFrame* TAnimationDocument::CurrentFrame() {
  TAIRAction* action = CurrentAction();
  if (!action || Frame_ < 0 || Frame_ >= static_cast<int>(action->Frames.size())) return nullptr;
  return &action->Frames[Frame_];
}

const TAIRFrame* TAnimationDocument::CurrentFrame() const {
  return const_cast<TAnimationDocument*>(this)->CurrentFrame();
}

void TAnimationDocument::Place(int action, int frame) {
  // With 3 actions of 3 frames, Place(7, 4) gives action 2, frame 2. An empty script gives 0 and
  // 0, so position 0 alone does not prove that an action exists; CurrentAction checks the count.
  const int actions = Air.Count();
  action = actions == 0 ? 0 : std::clamp(action, 0, actions - 1);
  const int frames = action < actions ? static_cast<int>(Air.Actions[action].Frames.size()) : 0;
  Action_ = action;
  Frame_ = frames == 0 ? 0 : std::clamp(frame, 0, frames - 1);
}

bool TAnimationDocument::Select(int action, int frame) {
  const int beforeAction = Action_, beforeFrame = Frame_;
  Place(action, frame);
  // Compares the position after clamping: asking for frame 9 while on the last of 3 frames moves
  // nothing, announces nothing and returns false.
  if (Action_ == beforeAction && Frame_ == beforeFrame) return false;
  Announce(TChangeKind::Current, Action_);
  return true;
}

void TAnimationDocument::ShowRestored(int action, const TAIRAction* was) {
  TBatch batch(*this);
  Announce(TChangeKind::List);
  if (action < 0 || action >= Air.Count()) {
    Place(action, 0);
    return;
  }
  // Frame_ counts within Action_, so it means something to ChangedFrame only when the restored
  // action is the current one; otherwise -1 is passed.
  const int current = action == Action_ ? Frame_ : -1;
  Place(action, was ? ChangedFrame(*was, Air.Actions[action], current) : 0);
}

bool TAnimationDocument::SelectAction(int index) {
  // Choosing the current action again keeps its frame instead of jumping back to frame 0.
  return Select(index, index == Action_ ? Frame_ : 0);
}

bool TAnimationDocument::SelectFrame(int index) {
  return Select(Action_, index);
}

void TAnimationDocument::New() {
  Air.NewDocument();
  CodePage_ = TCodePage::Windows1252;
  Action_ = 0;
  Frame_ = 0;
  Announce(TChangeKind::Reset);
}

void TAnimationDocument::Open(const QString& path) {
  // Reading into a local script keeps the open one intact until it is known whether anything was
  // read.
  TAIR loaded;
  try {
    loaded.LoadFromFile(path);
  } catch (const std::exception& e) {
    // Not an action of the file could be read: the script open until now stays as it was.
    if (loaded.Count() == 0) throw EDocumentNotOpened(e.what());
    // The part that was read is taken and announced first, so a caller catching this error already
    // has the new script in the document.
    Take(std::move(loaded));
    throw;
  }
  Take(std::move(loaded));
}

namespace {

// What of a script is text of its author's: names and comments.
QByteArray AuthorsText(const TAIR& air) {
  // The newline after each text keeps neighbouring names and comments from running together when
  // the code page is detected.
  QByteArray text;
  for (const TAIRAction& action : air.Actions) {
    text += action.Comment + '\n' + action.Name + '\n' + action.HeaderComment + '\n';
    for (const TAIRFrame& frame : action.Frames) text += frame.Comment + '\n';
  }
  return text;
}

}  // namespace

void TAnimationDocument::SetCodePage(TCodePage page) {
  if (page == CodePage_) return;
  CodePage_ = page;
  Announce(TChangeKind::Item, Action_);
}

void TAnimationDocument::Take(TAIR&& loaded) {
  TBatch batch(*this);
  Air = std::move(loaded);
  // Detection reads Air, so it has to follow the move.
  CodePage_ = DetectCodePage(AuthorsText(Air));
  Action_ = 0;
  Frame_ = 0;
  Announce(TChangeKind::Reset);
}

// ---------------------------------------------------------------- edits by position

void TAnimationDocument::SetActionHeader(int action, const QByteArray& name, qint32 number) {
  // A position outside the script is ignored without an announcement. The action need not be the
  // current one, and the current position does not move.
  if (action < 0 || action >= Air.Count()) return;
  TAIRAction& edited = Air.Actions[action];
  edited.Name = name;
  edited.Number = number;
  Announce(TChangeKind::Item, action);
}

void TAnimationDocument::SetFrameFields(int action, int frame, const TAIRFrame& values) {
  if (action < 0 || action >= Air.Count()) return;
  std::vector<TAIRFrame>& frames = Air.Actions[action].Frames;
  if (frame < 0 || frame >= static_cast<int>(frames.size())) return;
  TAIRFrame& edited = frames[frame];
  // Copied field by field, since assigning the whole frame would also overwrite its boxes, loop
  // start and comment.
  edited.Group = values.Group;
  edited.Image = values.Image;
  edited.X = values.X;
  edited.Y = values.Y;
  edited.Time = values.Time;
  edited.Trans = values.Trans.left(kAIRFrameTextLength);
  edited.Flip = values.Flip.left(kAIRFrameTextLength);
  Announce(TChangeKind::Item, action);
}

void TAnimationDocument::SetLoopStart(int action, int frame, bool on) {
  if (action < 0 || action >= Air.Count()) return;
  std::vector<TAIRFrame>& frames = Air.Actions[action].Frames;
  if (frame < 0 || frame >= static_cast<int>(frames.size())) return;
  // The flag of other frames is left as it is.
  frames[frame].LoopStart = on;
  Announce(TChangeKind::Item, action);
}

// ---------------------------------------------------------------- edits of the current action

void TAnimationDocument::AddAction() {
  // The leading :: picks the free function; the bare name would find this method. Action_ is 0
  // even in an empty script, so -1 has to say that there is no action to start from.
  Place(::AddAction(Air, Air.Count() > 0 ? Action_ : -1), 0);
  Announce(TChangeKind::List);
}

bool TAnimationDocument::DeleteAction() {
  if (Air.Count() < 2 || !CurrentAction()) return false;
  Place(::DeleteAction(Air, Action_), 0);
  Announce(TChangeKind::List);
  return true;
}

void TAnimationDocument::AddFrame() {
  TAIRAction* action = CurrentAction();
  if (!action) return;
  Place(Action_, ::AddFrame(*action, CurrentFrame() ? Frame_ : -1));
  Announce(TChangeKind::Item, Action_);
}

bool TAnimationDocument::DeleteFrame() {
  TAIRAction* action = CurrentAction();
  if (!action || action->Frames.size() < 2) return false;
  // The size check above leaves at least one frame, so the new position is a real one.
  Place(Action_, ::DeleteFrame(*action, Frame_));
  Announce(TChangeKind::Item, Action_);
  return true;
}

void TAnimationDocument::InterleaveSprite(int group, int image, int x, int y, int time) {
  TAIRAction* action = CurrentAction();
  if (!action) return;
  ::InterleaveSprite(*action, group, image, x, y, time);
  Place(Action_, 0);
  Announce(TChangeKind::Item, Action_);
}

void TAnimationDocument::SortActions() {
  ::SortActions(Air);
  // Sorting can put another action at the old index, so the position goes back to the start.
  Place(0, 0);
  Announce(TChangeKind::List);
}

void TAnimationDocument::ReplaceActionWithText(const QList<QByteArray>& lines) {
  if (!CurrentAction()) return;
  Place(::ReplaceActionWithText(Air, Action_, lines), 0);
  Announce(TChangeKind::List);
}

bool TAnimationDocument::ApplyTimeToAll(const QString& text) {
  TAIRAction* action = CurrentAction();
  // The null check comes first and guards the dereference. On a refusal the position stays and
  // nothing is announced.
  if (!action || !::ApplyTimeToAll(*action, text)) return false;
  Place(Action_, 0);
  Announce(TChangeKind::Item, Action_);
  return true;
}

bool TAnimationDocument::ApplyFlipToAll(const QByteArray& flip) {
  TAIRAction* action = CurrentAction();
  if (!action || !::ApplyFlipToAll(*action, flip)) return false;
  Place(Action_, 0);
  Announce(TChangeKind::Item, Action_);
  return true;
}

bool TAnimationDocument::ApplyTransToAll(const QByteArray& trans) {
  TAIRAction* action = CurrentAction();
  if (!action || !::ApplyTransToAll(*action, trans)) return false;
  Place(Action_, 0);
  Announce(TChangeKind::Item, Action_);
  return true;
}

void TAnimationDocument::AddFramesFromSprites(const QList<QPair<int, int>>& sprites) {
  TAIRAction* action = CurrentAction();
  if (!action || sprites.isEmpty()) return;
  // Goes in as the current frame, or -1 without one, and comes back as the frame to select.
  int current = CurrentFrame() ? Frame_ : -1;
  ::AddFramesFromSprites(*action, current, sprites);
  Place(Action_, current);
  Announce(TChangeKind::Item, Action_);
}

void TAnimationDocument::NewActionFromSprites(const QByteArray& name, qint32 number,
                                              qint32 defaultTime,
                                              const QList<QPair<int, int>>& sprites) {
  Place(::NewActionFromSprites(Air, Air.Count() > 0 ? Action_ : -1, name, number, defaultTime,
                               sprites),
        0);
  Announce(TChangeKind::List);
}

void TAnimationDocument::CommitBoxes(TBoxEditor& boxes) {
  TAIRAction* action = CurrentAction();
  if (!action || !CurrentFrame()) return;
  // This can change the action's default boxes as well as those of the frame, for the kinds the
  // editor shows.
  boxes.Commit(*action, Frame_);
  Announce(TChangeKind::Item, Action_);
}

bool TAnimationDocument::UsePreviousFrameBoxes() {
  TAIRAction* action = CurrentAction();
  if (!action || !CurrentFrame() || !::UsePreviousFrameBoxes(*action, Frame_)) return false;
  Announce(TChangeKind::Item, Action_);
  return true;
}
