#pragma once
// The collision boxes of the shown frame as rectangles on the sprite view.
//
// While a frame is shown its boxes live here as shapes in view (screen) pixels; the view
// only paints them and forwards the mouse. Every edit ends with Commit, which rebuilds the
// frame's box lists and the shown part of the action's default lists from the shapes, so
// between a drag and its commit the shapes hold the only copy of the edited geometry.
//
// Geometry: `origin` is the view point of the sprite's axis (the axis cross's top-left
// corner plus 7z), z the zoom 1 to 5. A sprite point (x, y) relative to the axis is shown
// at origin + z·(x, y).
//
// A shape's rect is QRect(left, top, width, height): left(), top(), width() and height()
// are the shape's own values. Its outline corners are (left, top) and (left + width,
// top + height), so right() and bottom(), which Qt puts one pixel inside, are never used
// for geometry here. Widths and heights are never negative; a box can shrink to nothing.
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "animations/Air.h"

// Painted red, blue, yellow and green.
enum class TBoxKind { Attack, Body, DefaultAttack, DefaultBody };

struct TBoxShape {
  TBoxKind kind = TBoxKind::Attack;
  QRect rect;  // view pixels, see above
  // For default kinds: the frame from which the default applies.
  qint32 frameTag = 0;
  // The box the shape was made from, and its place in the list of the shape's kind (-1 for
  // a shape made here or one whose kind changed). A shape still lying where that box lies
  // is committed as that very box, and a shape keeps its place in its list.
  std::optional<TAIRClsn> from{};
  int place = -1;

  bool operator==(const TBoxShape&) const = default;
};

// The eight sizing handles around the selected shape, in the order HandleRects gives
// them. The names say which point of the outline each one sits on.
enum class THandle {
  BottomRight,  // ClsnSizer
  TopRight,     // TopLeftSizer (named so on the page, it sits top right)
  BottomLeft,   // DLSizer
  TopLeft,      // TLSizer
  Top,          // UpSizer
  Bottom,       // DownSizer
  Left,         // LeftSizer
  Right,        // RightSizer
  None
};

inline constexpr int kBoxHandleCount = 8;
inline constexpr int kBoxHandleSize = 8;
// Add Clsn1 / Add Clsn2 put a square of this many view pixels on the sprite, at least this
// far inside the drawing area: more than half a handle, so every handle shows whole.
inline constexpr int kNewBoxSize = 70;
inline constexpr int kNewBoxInset = 5;

// A shape told apart from the others by what it stands for rather than by where it lies in
// the stack or on the screen: its kind and its box in sprite pixels (the tag only for
// defaults), so it is found again after the shapes are made anew at another zoom or pan.
struct TBoxKey {
  TBoxKind kind = TBoxKind::Attack;
  TAIRClsn box;

  bool operator==(const TBoxKey&) const = default;
};

class TBoxEditor {
 public:
  // Throws the shapes away and makes them again from the frame's lists and the default
  // boxes declared at or before the frame, for the kinds whose display is on. Nothing is
  // selected afterwards. A frame index outside the action leaves no shapes.
  void Show(const TAIRAction& action, int frameIndex, QPoint origin, int zoom, bool showClsn1,
            bool showClsn2);
  // No shapes, no selection (another page is shown).
  void Clear();

  // Stacking order: the last shape is drawn on top.
  const std::vector<TBoxShape>& Shapes() const { return shapes_; }
  // Index into Shapes, or -1.
  int Selected() const { return selected_; }
  // True for yellow and green shapes: what the ClsnDef check box shows.
  bool SelectedIsDefault() const;
  // The selected shape is no longer the size of the box it was made from.
  bool SelectedResized() const;

  // "x1, y1, x2, y2" in sprite pixels, ordered, as Commit would store the shape.
  QString Tooltip(int shape) const;
  // The handles of the selected shape, indexed by THandle; all null when none is selected.
  std::array<QRect, kBoxHandleCount> HandleRects() const;
  // The smallest shape containing the point (by area, the one a click there picks first),
  // or -1. A small attack box drawn inside a larger body box is so reached wherever the two
  // lie in the stack.
  int ShapeAt(QPoint viewPoint) const;
  // Every shape containing the point, smallest first. Shapes of the same area follow in
  // an order of their own (kind, then place), not the stacking order, which each pick
  // changes; only shapes alike in every respect keep their stacking order, topmost first.
  std::vector<int> ShapesAt(QPoint viewPoint) const;
  // The selected shape's handle under the point. Where handles overlap (a tiny box) the
  // earlier one in THandle order wins, so a collapsed box can still be pulled open by
  // its bottom-right handle.
  THandle HandleAt(QPoint viewPoint) const;

  // Mouse press or release on a shape: selects it and brings it to the top. An index
  // outside Shapes drops the selection.
  void Select(int shape);
  // A click at the point: selects the smallest shape under it. Clicked again at the same
  // point while the shape it picked is still selected and unchanged, it picks the next
  // larger one, and after the largest the smallest again, so every box under the pointer
  // can be reached. Returns the index selected (on top by then), or -1 with nothing under
  // the point and the selection left as it was.
  int PickAt(QPoint viewPoint);
  // The selected shape's key, or none.
  std::optional<TBoxKey> SelectedKey() const;
  // Selects (and brings to the top) the topmost shape the key describes; false, and the
  // selection dropped, when there is none.
  bool Reselect(const TBoxKey& key);
  // Dragging the selected shape by the mouse's travel.
  void MoveSelected(QPoint delta);
  // Dragging handle `handle` so that its centre is at `centre`. Top and left edges go to
  // the centre unless it is at or past the opposite edge; bottom and right edges set the
  // height or width to the centre's distance from the top or left edge (none past it).
  void DragHandle(THandle handle, QPoint centre);

  // A new red (attack) or blue (body) shape, selected and on top: a kNewBoxSize square
  // centred on the axis, moved inside `sprite` (the sprite's picture on the view) as far as
  // it fits there, and kept kNewBoxInset pixels inside `area`, the part of the view boxes can
  // be seen and grabbed in (clear of rulers); smaller when the area cannot hold it with its
  // handles. A null area or sprite sets no bounds.
  void AddBox(bool attack, const QRect& area = QRect(), const QRect& sprite = QRect());
  void DeleteSelected();
  // Red <-> blue, yellow <-> green.
  void SwapKind();
  // On: red turns yellow, blue turns green, tagged with `frameIndex`. Off: back again.
  void SetDefault(bool on, int frameIndex);
  // An arrow button: dx, dy of -1, 0 or 1 move the selected shape by z view pixels, one
  // sprite pixel; with `resize` they change its width and height instead.
  void Arrow(int dx, int dy, bool resize);
  // The calls above that need a selection do nothing without one.

  // Rebuilds the model from the shapes, only for the kinds whose display is on. Each box
  // keeps its place in its list and, unless its shape was moved or resized, its very
  // corners; boxes gone are dropped and new ones follow, in the order they were made. So the
  // frame's list becomes the shapes of its kind (none when there are none), and the
  // action's default boxes declared at or before the frame become the default shapes, with
  // their own tags; later ones stay. The shapes then stand for what was stored.
  void Commit(TAIRAction& action, int frameIndex);

 private:
  TAIRClsn ToBox(const TBoxShape& shape) const;
  TBoxKey KeyOf(const TBoxShape& shape) const;
  QRect ToRect(const TAIRClsn& box) const;
  void Add(TBoxKind kind, const TAIRClsn& box, int place);
  // What a shape stores: the box it was made from while it lies where that box does.
  TAIRClsn Stored(const TBoxShape& shape, int frameIndex) const;
  // The shapes of a kind: those from the list by their place, then new ones as made.
  std::vector<int> OfKind(TBoxKind kind) const;
  TBoxShape* SelectedShape();

  std::vector<TBoxShape> shapes_;
  int selected_ = -1;
  // The last click's point, the rank (in ShapesAt's order) it picked there and that shape
  // as it was picked; a click elsewhere, or a change to the shape, starts at rank 0 again.
  QPoint pickPoint_;
  int pickRank_ = 0;
  std::optional<TBoxShape> picked_;
  QPoint origin_;
  int zoom_ = 1;
  bool showClsn1_ = false;
  bool showClsn2_ = false;
};

// Appends copies of the previous frame's boxes to the frame's own lists, making the lists
// when missing; pressing it twice gives each box twice. False (and nothing changed) on the
// first frame or outside the action. The caller shows the boxes again.
bool UsePreviousFrameBoxes(TAIRAction& action, int frameIndex);
