#pragma once
// The animation document: the open animation script with its current action and frame.
// Position moves are announced as Current (index: the action), edits of the current
// action's frames or boxes as Item (index: the action), action list edits as List.
#include "animations/Air.h"
#include "app/Document.h"

class TAnimationDocument : public TDocument {
  Q_OBJECT
 public:
  TAIR Air;

  int Action() const { return Action_; }
  int Frame() const { return Frame_; }
  // Nullptr when there is no such action or frame.
  TAIRAction* CurrentAction();
  const TAIRAction* CurrentAction() const;
  TAIRFrame* CurrentFrame();
  const TAIRFrame* CurrentFrame() const;

  // Moves to an action (clamped; its frame 0) or to a frame of the current action
  // (clamped); announced when the position moved.
  void SelectAction(int index);
  void SelectFrame(int index);
  // Both at once, announced once.
  void Select(int action, int frame);

  // A new script (action 0 with one empty frame) at action 0, frame 0.
  void New();
  // Replaces the actions with the file's; throws like TAIR::LoadFromFile.
  void Open(const QString& path);

 private:
  int Action_ = 0;
  int Frame_ = 0;
};
