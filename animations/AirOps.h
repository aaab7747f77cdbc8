#pragma once
// The edits the animation page makes to the AIR document, the player's timing, and the
// pictures the page draws from the sprite archive. No widgets here: the page calls these
// named operations, so tests (and a later undo stack) can run them without a window.
//
// Indexes are 0-based list positions. "None" (no current action or frame) is any index
// outside the list.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

#include "animations/Air.h"

class TSFF;

// --- Frames and actions ---------------------------------------------------------------------

// A frame that shows no sprite: group and image -1, offset 0,0, time 0, nothing else.
TAIRFrame NewFrame();

// Inserts a new frame after `current` (appends when `current` is no frame of the action);
// returns the new frame's index.
int AddFrame(TAIRAction& action, int current);

// Removes frame `current` unless the action would be left without frames. Returns the
// frame to select: the one before the removed one, or 0; `current` when refused.
// Default boxes keep their frame tags.
int DeleteFrame(TAIRAction& action, int current);

// Inserts action 0 with one new frame after `current` (appends when `current` is no
// action); returns its index.
int AddAction(TAIR& air, int current);

// Removes action `current` unless it is the only one. Returns the action to select: the
// one before, or 0; `current` when refused.
int DeleteAction(TAIR& air, int current);

// A new frame with these values after every existing frame, the last one included:
// A, B, C becomes A, N, B, N, C, N.
void InterleaveSprite(TAIRAction& action, int group, int image, int x, int y, int time);

// Reorders the actions by number the way the page always has: numbers are compared as
// their decimal texts zero-padded to eight characters, ignoring letter case; then, rank by
// rank, the first action in the list with that rank's number is moved to the rank. So
// non-negative numbers of up to eight digits end up ascending, negative ones ("000000-5")
// come first in text order, longer numbers go by their leading digits, and actions that
// share a number need not keep their order.
void SortActions(TAIR& air);

// "Apply to all frames": nothing happens (false) when the action has fewer than two frames.
// A time that is not an integer counts as 1. Flip and transparency keep at most
// kAIRFrameTextLength characters.
bool ApplyTimeToAll(TAIRAction& action, const QString& text);
bool ApplyFlipToAll(TAIRAction& action, const QByteArray& flip);
bool ApplyTransToAll(TAIRAction& action, const QByteArray& trans);

// The edited text of action `current`: every action found in `lines` is inserted in front
// of it (several end up in reverse text order), then the old action is removed unless it
// is the only one left. Text that reads back as the old action leaves the old action as it
// was. Returns the index to select, the old position; that is past the end when the text
// held no action and the old one was the last.
int ReplaceActionWithText(TAIR& air, int current, const QList<QByteArray>& lines);

// The frame of `now` to show after `was` became `now` (an undo or redo): the first frame
// that changed, or `current` when it is among the changed ones; after frames were only
// removed, the one before them. When no frame changed but default boxes did, the first
// frame those apply from, or `current` when they apply to it. Otherwise `current`, kept
// inside the action (0 when it is -1, no frame of the action shown).
int ChangedFrame(const TAIRAction& was, const TAIRAction& now, int current);

// "%d / %d - %d ticks": frame number, frame count and the sum of the times of the frames up
// to this one (a -1 counts as -1). An index outside the action reads "1 / 1 - 0 ticks",
// as the page shows when there is no frame.
QString FramePositionText(const TAIRAction& action, int frame);

// --- Frames from the sprite archive --------------------------------------------------------

// Each (group, image) becomes a new frame with time 10 after `current`, which follows along
// to the last frame added.
void AddFramesFromSprites(TAIRAction& action, int& current,
                          const QList<QPair<int, int>>& groupImage);

// A new action after `current` with this name and number whose frames show the sprites in
// order, each at offset 0,0 for `defaultTime` ticks (the first one takes the action's own
// frame). Without sprites the action keeps its empty frame. Returns the action's index.
int NewActionFromSprites(TAIR& air, int current, const QByteArray& name, qint32 number,
                         qint32 defaultTime, const QList<QPair<int, int>>& groupImage);

// The distinct group numbers of the archive, ordered the way ActionNumbers orders actions.
QStringList GroupNumbers(const TSFF& sff);

// --- Pictures ------------------------------------------------------------------------------

// Pixel x of the result is pixel width-1-x of the source (and likewise rows). An 8-bit
// picture stays 8-bit with its colour table.
QImage MirrorImage(const QImage& image, bool horizontal, bool vertical);

// "H" flips horizontally, "V" vertically, "HV" and "VH" both ways; anything else neither.
struct TFrameFlip {
  bool Horizontal = false;
  bool Vertical = false;
};
TFrameFlip ParseFlip(const QByteArray& flip);

// A frame's sprite as the animation page shows it: the picture (mirrored as the frame's
// flip says, null when the frame names no sprite the archive has), the sprite's own axis
// and the flips.
struct TShownFrame {
  QImage Picture;
  QPoint Axis;
  TFrameFlip Flip;
};
TShownFrame ShownFrame(const TAIRFrame& frame, const TSFF& sff, const QByteArray& currentPalette);

// A size x size picture (transparent around the sprite): a sprite that fits is drawn as it
// is, a larger one shrunk to fit keeping its proportions; either way centred, offsets
// rounded toward zero. A null sprite gives an empty thumbnail.
QImage Thumbnail(const QImage& sprite, int size = 68);

struct TFramePicture {
  QImage image;  // null when the frame or its sprite does not exist
  // Where the picture's top-left corner goes relative to the view's origin, negated: draw
  // at origin - point and the sprite lands where the animation page shows it.
  QPoint point;
};

// A frame's sprite as the animation page shows it, mirrored as asked. The action is found
// with FindAction on the number's text, as the offset viewer asks for it.
TFramePicture FramePicture(const TAIR& air, const TSFF& sff, const QByteArray& currentPalette,
                           qint32 actionNumber, int frameIndex, bool flipH, bool flipV);

// --- Playback ------------------------------------------------------------------------------

// One tick of the engine is shown for this long.
inline constexpr int kTickMilliseconds = 16;

// What the page does after Play or a timer event: show `Frame`, then wait `Interval`
// milliseconds for the next Tick. No interval means the timer never fires: the player
// stopped (see Playing()), or the frame lasts forever while playing — a time of 0, which a
// timer of interval 0 never ends, or a negative time other than -1, whose unsigned reading
// times 16 is far beyond any sitting.
struct TPlayerStep {
  int Frame = 0;
  std::optional<int> Interval;
};

// Playback as a state machine, so the page's timer only has to call Tick. It mirrors the
// frame scroll bar: its position (Current) and its minimum (LoopMinimum), which a frame
// with a loop start raises to that frame so the wrap-around after the last frame returns to
// the loop start shown most recently. Stopping shows frame 0 again.
class TAIRPlayer {
 public:
  // Starts at frame 0; an action whose first frame lasts -1 (or that has no frames) stops
  // at once.
  TPlayerStep Play(const TAIRAction& action);
  // The next frame: after the last one, the loop minimum. Reaching a frame that lasts -1
  // stops playback.
  TPlayerStep Tick(const TAIRAction& action);
  void Stop();
  // The user moved the frame scroll bar while playing.
  void Seek(int frame) { Current_ = frame; }

  bool Playing() const { return Playing_; }
  int Current() const { return Current_; }
  int LoopMinimum() const { return LoopMinimum_; }

 private:
  TPlayerStep Show(const TAIRAction& action, int frame);

  bool Playing_ = false;
  int Current_ = 0;
  int LoopMinimum_ = 0;
};
