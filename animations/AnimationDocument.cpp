#include "animations/AnimationDocument.h"

#include <algorithm>

TAIRAction* TAnimationDocument::CurrentAction() {
  return Action_ >= 0 && Action_ < Air.Count() ? &Air.Actions[Action_] : nullptr;
}

const TAIRAction* TAnimationDocument::CurrentAction() const {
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

void TAnimationDocument::Select(int action, int frame) {
  const int actions = Air.Count();
  action = actions == 0 ? 0 : std::clamp(action, 0, actions - 1);
  const int frames = action < actions ? static_cast<int>(Air.Actions[action].Frames.size()) : 0;
  frame = frames == 0 ? 0 : std::clamp(frame, 0, frames - 1);
  if (action == Action_ && frame == Frame_) return;
  Action_ = action;
  Frame_ = frame;
  Announce(TChangeKind::Current, Action_);
}

void TAnimationDocument::SelectAction(int index) {
  Select(index, index == Action_ ? Frame_ : 0);
}

void TAnimationDocument::SelectFrame(int index) {
  Select(Action_, index);
}

void TAnimationDocument::New() {
  Air.NewDocument();
  Action_ = 0;
  Frame_ = 0;
  Announce(TChangeKind::Reset);
}

void TAnimationDocument::Open(const QString& path) {
  TBatch batch(*this);
  Announce(TChangeKind::Reset);
  Action_ = 0;
  Frame_ = 0;
  Air.LoadFromFile(path);
}
