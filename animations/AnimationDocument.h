#pragma once
// The animation document: the open animation script with its current action and frame.
// Position moves are announced as Current (index: the action). An edit of one action (its
// name and number, its frames, their values and boxes) is announced as Item (index: the
// action); the frame it leaves current is part of that change. Edits of the action list
// are announced as List, with the position the edit leaves.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "animations/Air.h"
#include "app/Document.h"
#include "scripts/CodePage.h"

class TBoxEditor;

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
  // (clamped); announced when the position moved. True when it moved.
  bool SelectAction(int index);
  bool SelectFrame(int index);
  // Both at once, announced once.
  bool Select(int action, int frame);
  // Announces that an undo or redo wrote actions back and moves to what it changed:
  // action `action` at the frame ChangedFrame finds against `was`, the action as it stood
  // before (none when the list itself changed: its frame 0). Announced once, as a list change.
  void ShowRestored(int action, const TAIRAction* was);

  // A new script (action 0 with one empty frame) at action 0, frame 0.
  void New();
  // Replaces the actions with the file's. Throws EDocumentNotOpened when nothing of the file
  // could be read (the document is then untouched); for a file read in part, the document
  // holds what was read and the error is thrown on.
  void Open(const QString& path);

  // The code page the names and comments are read in: the one their bytes show when a script
  // is opened (see DetectCodePage). Another one shows the same bytes anew, announced as an
  // item change of the current action; no byte changes and no undo step is made.
  TCodePage CodePage() const { return CodePage_; }
  void SetCodePage(TCodePage page);

  // --- Edits by position -------------------------------------------------------------------
  // What the page's edit boxes hold. `values` brings the group, image, offset, time,
  // transparency and flip; the frame keeps its loop start and its boxes.
  void SetActionHeader(int action, const QByteArray& name, qint32 number);
  void SetFrameFields(int action, int frame, const TAIRFrame& values);
  void SetLoopStart(int action, int frame, bool on);

  // --- Edits of the current action and frame (see AirOps.h for what each one does) ---------
  // The new action, selected.
  void AddAction();
  // Refused (false) for the only action; otherwise the action before it is selected.
  bool DeleteAction();
  // The new frame, selected; nothing without a current action.
  void AddFrame();
  // Refused (false) for the only frame; otherwise the frame before it is selected.
  bool DeleteFrame();
  // Frame 0 is selected afterwards.
  void InterleaveSprite(int group, int image, int x, int y, int time);
  // Action 0 is selected afterwards.
  void SortActions();
  // The action now at the old position (or the last one) is selected.
  void ReplaceActionWithText(const QList<QByteArray>& lines);
  // Refused (false) below two frames; frame 0 is selected afterwards.
  bool ApplyTimeToAll(const QString& text);
  bool ApplyFlipToAll(const QByteArray& flip);
  bool ApplyTransToAll(const QByteArray& trans);
  // The last frame added is selected.
  void AddFramesFromSprites(const QList<QPair<int, int>>& sprites);
  // The new action is selected.
  void NewActionFromSprites(const QByteArray& name, qint32 number, qint32 defaultTime,
                            const QList<QPair<int, int>>& sprites);
  // The shapes of the box editor become the current frame's boxes.
  void CommitBoxes(TBoxEditor& boxes);
  // False (nothing changed) on the first frame.
  bool UsePreviousFrameBoxes();

 private:
  void Take(TAIR&& loaded);
  // Clamps and takes the position without announcing it: the edit that moved it announces.
  void Place(int action, int frame);

  int Action_ = 0;
  int Frame_ = 0;
  TCodePage CodePage_ = TCodePage::Windows1252;
};
