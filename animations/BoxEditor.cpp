/*
 * Shows the collision boxes of one frame as rectangles on the view, lets them be picked and edited
 * there, and writes them back. Show fills the shapes, turning script units into view pixels with
 * the origin and zoom; the editing methods change the shapes alone, and the action stays as it was
 * until Commit. Commit expects the action and frame last shown, because shapes remember their
 * index in the action's lists. The order of the shapes is the drawing stack, with the last on top,
 * and is kept apart from the order in which boxes are saved.
 */
#include "animations/BoxEditor.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>

namespace {

// Default boxes belong to the action and apply from their tagged frame on; the other two kinds
// belong to a single frame.
bool IsDefault(TBoxKind kind) {
  return kind == TBoxKind::DefaultAttack || kind == TBoxKind::DefaultBody;
}

// The same box on the view, whatever a commit since made it stand for.
bool SameLook(const TBoxShape& a, const TBoxShape& b) {
  // Leaves out from and place, the two fields that Commit rewrites, so cycling through picks
  // survives a commit.
  return a.kind == b.kind && a.rect == b.rect && a.frameTag == b.frameTag;
}

bool ValidFrame(const TAIRAction& action, int frameIndex) {
  return frameIndex >= 0 && frameIndex < static_cast<int>(action.Frames.size());
}

// The outline point a handle sits on. Edge middles halve with truncation, as the page
// always placed them.
QPoint HandlePoint(const QRect& r, THandle handle) {
  const int left = r.left(), top = r.top();
  // QRect::right() is left + width - 1, so the edges are worked out here: left 10 and width 5 put
  // the right handles at 15 and the middle ones at 12.
  const int right = left + r.width(), bottom = top + r.height();
  switch (handle) {
    case THandle::BottomRight:
      return {right, bottom};
    case THandle::TopRight:
      return {right, top};
    case THandle::BottomLeft:
      return {left, bottom};
    case THandle::TopLeft:
      return {left, top};
    case THandle::Top:
      return {left + r.width() / 2, top};
    case THandle::Bottom:
      return {left + r.width() / 2, bottom};
    case THandle::Left:
      return {left, top + r.height() / 2};
    case THandle::Right:
      return {right, top + r.height() / 2};
    case THandle::None:
      break;
  }
  return {};
}

// A corner handle answers yes for two edges, which is how DragHandle changes both axes with one
// drag.
bool MovesTop(THandle h) {
  return h == THandle::Top || h == THandle::TopLeft || h == THandle::TopRight;
}
bool MovesBottom(THandle h) {
  return h == THandle::Bottom || h == THandle::BottomLeft || h == THandle::BottomRight;
}
bool MovesLeft(THandle h) {
  return h == THandle::Left || h == THandle::TopLeft || h == THandle::BottomLeft;
}
bool MovesRight(THandle h) {
  return h == THandle::Right || h == THandle::TopRight || h == THandle::BottomRight;
}

// The frame's list of one kind from the shapes, topmost first; none when there is no
// shape of that kind.
std::optional<TAIRClsnList> FrameList(const std::vector<TAIRClsn>& boxes) {
  if (boxes.empty()) return std::nullopt;
  return boxes;
}

}  // namespace

// ---------------------------------------------------------------- showing

void TBoxEditor::Clear() {
  shapes_.clear();
  selected_ = -1;
  // Forgetting the last pick makes the next PickAt start again at the first box under the point.
  picked_.reset();
}

QRect TBoxEditor::ToRect(const TAIRClsn& box) const {
  // A box may hold its corners in either order. With origin 100 and zoom 2, X1 = 10 and X2 = -4
  // give left 92 and width 28.
  const int left = std::min(box.X1, box.X2), right = std::max(box.X1, box.X2);
  const int top = std::min(box.Y1, box.Y2), bottom = std::max(box.Y1, box.Y2);
  return QRect(origin_.x() + zoom_ * left, origin_.y() + zoom_ * top, zoom_ * (right - left),
               zoom_ * (bottom - top));
}

void TBoxEditor::Add(TBoxKind kind, const TAIRClsn& box, int place) {
  // The original box is kept beside the rectangle so that Stored can hand an untouched one back
  // exactly.
  shapes_.push_back({kind, ToRect(box), box.FrameTag, box, place});
}

void TBoxEditor::Show(const TAIRAction& action, int frameIndex, QPoint origin, int zoom,
                      bool showClsn1, bool showClsn2) {
  // The selection is lost here; SelectedKey taken before and Reselect called after bring it back.
  Clear();
  origin_ = origin;
  // ToBox divides by the zoom, so it must not be 0.
  zoom_ = std::max(zoom, 1);
  showClsn1_ = showClsn1;
  showClsn2_ = showClsn2;
  if (!ValidFrame(action, frameIndex)) return;
  const TAIRFrame& frame = action.Frames[frameIndex];
  const auto add = [this](TBoxKind kind, const TAIRClsnList& boxes, int upToTag) {
    // The place is the index in the full list, counting boxes that are skipped, because Commit
    // looks them up in that list.
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i].FrameTag <= upToTag) Add(kind, boxes[i], static_cast<int>(i));
  };
  if (showClsn1_ && frame.Clsn1) add(TBoxKind::Attack, *frame.Clsn1, INT_MAX);
  if (showClsn2_ && frame.Clsn2) add(TBoxKind::Body, *frame.Clsn2, INT_MAX);
  // Every default block declared at or before the frame still applies to it.
  if (showClsn1_) add(TBoxKind::DefaultAttack, action.Clsn1Default, frameIndex);
  if (showClsn2_) add(TBoxKind::DefaultBody, action.Clsn2Default, frameIndex);
}

// ---------------------------------------------------------------- looking

TAIRClsn TBoxEditor::ToBox(const TBoxShape& shape) const {
  TAIRClsn box;
  // The size is divided by itself so that moving a box cannot change it. At zoom 3 with origin 0,
  // left -4 and width 9 give X1 = -1 and X2 = 2; dividing the right edge, 5, would give 1 and
  // shrink the box from 3 to 2.
  box.X1 = (shape.rect.left() - origin_.x()) / zoom_;
  box.Y1 = (shape.rect.top() - origin_.y()) / zoom_;
  box.X2 = box.X1 + shape.rect.width() / zoom_;
  box.Y2 = box.Y1 + shape.rect.height() / zoom_;
  box.FrameTag = shape.frameTag;
  return box;
}

bool TBoxEditor::SelectedIsDefault() const {
  return selected_ >= 0 && IsDefault(shapes_[selected_].kind);
}

bool TBoxEditor::SelectedResized() const {
  if (selected_ < 0) return false;
  const TBoxShape& s = shapes_[selected_];
  // Compares sizes, so a box that was merely moved does not count, nor does one without a stored
  // original.
  return s.from && s.rect.size() != ToRect(*s.from).size();
}

QString TBoxEditor::Tooltip(int shape) const {
  if (shape < 0 || shape >= static_cast<int>(shapes_.size())) return {};
  // Shows script units with the corners in order, even where the stored box has them reversed.
  const TAIRClsn box = ToBox(shapes_[shape]);
  return QStringLiteral("%1, %2, %3, %4").arg(box.X1).arg(box.Y1).arg(box.X2).arg(box.Y2);
}

std::array<QRect, kBoxHandleCount> TBoxEditor::HandleRects() const {
  // Without a selection the rectangles stay null and contain no point, so HandleAt then finds no
  // handle.
  std::array<QRect, kBoxHandleCount> rects{};
  if (selected_ < 0) return rects;
  const QRect& r = shapes_[selected_].rect;
  for (int i = 0; i < kBoxHandleCount; ++i) {
    const QPoint p = HandlePoint(r, static_cast<THandle>(i));
    rects[i] = QRect(p.x() - kBoxHandleSize / 2, p.y() - kBoxHandleSize / 2, kBoxHandleSize,
                     kBoxHandleSize);
  }
  return rects;
}

std::vector<int> TBoxEditor::ShapesAt(QPoint viewPoint) const {
  std::vector<int> under;
  // Collected from the top down, so that boxes the sort finds equal stay topmost first.
  for (int i = static_cast<int>(shapes_.size()) - 1; i >= 0; --i)
    if (shapes_[i].rect.contains(viewPoint)) under.push_back(i);
  const auto order = [this](int i) {
    const TBoxShape& s = shapes_[i];
    const QRect& r = s.rect;
    // The smallest area comes first, which keeps a small box inside a large one within reach.
    // Apart from ties the order does not depend on the stack; PickAt needs that, since picking
    // reorders the stack. The 64-bit product avoids overflow.
    return std::tuple(static_cast<qint64>(r.width()) * r.height(), static_cast<int>(s.kind),
                      r.left(), r.top(), r.width(), r.height(), s.frameTag);
  };
  std::stable_sort(under.begin(), under.end(),
                   [&order](int a, int b) { return order(a) < order(b); });
  return under;
}

int TBoxEditor::ShapeAt(QPoint viewPoint) const {
  const std::vector<int> under = ShapesAt(viewPoint);
  return under.empty() ? -1 : under.front();
}

TBoxKey TBoxEditor::KeyOf(const TBoxShape& shape) const {
  // Built in script units, so a key still matches after the view was shown again with another
  // origin or zoom.
  TBoxKey key{shape.kind, ToBox(shape)};
  // A frame box's tag is the frame it is committed on, not part of what it is.
  if (!IsDefault(shape.kind)) key.box.FrameTag = 0;
  return key;
}

std::optional<TBoxKey> TBoxEditor::SelectedKey() const {
  if (selected_ < 0) return std::nullopt;
  return KeyOf(shapes_[selected_]);
}

THandle TBoxEditor::HandleAt(QPoint viewPoint) const {
  const auto rects = HandleRects();
  // On a small box the handles overlap, and the one with the lower enum value wins.
  for (int i = 0; i < kBoxHandleCount; ++i)
    if (rects[i].contains(viewPoint)) return static_cast<THandle>(i);
  return THandle::None;
}

// ---------------------------------------------------------------- editing

TBoxShape* TBoxEditor::SelectedShape() {
  // The pointer is good until shapes are added, deleted or reordered, which Select does.
  return selected_ >= 0 ? &shapes_[selected_] : nullptr;
}

void TBoxEditor::Select(int shape) {
  if (shape < 0 || shape >= static_cast<int>(shapes_.size())) {
    selected_ = -1;
    return;
  }
  // To the top of the stack, so it is drawn over the others; its place in its list stays.
  std::rotate(shapes_.begin() + shape, shapes_.begin() + shape + 1, shapes_.end());
  // Shapes above the chosen one move down by one: with A B C D, Select(1) leaves A C D B and
  // selects index 3. Indices obtained earlier may therefore be stale.
  selected_ = static_cast<int>(shapes_.size()) - 1;
}

int TBoxEditor::PickAt(QPoint viewPoint) {
  const std::vector<int> under = ShapesAt(viewPoint);
  // A click beside the boxes leaves the selection as it is.
  if (under.empty()) return -1;
  int rank = 0;
  // Clicking the same point again goes one box further: with three boxes under it the ranks run 0,
  // 1, 2, 0. Another point, another selection or a box changed in the meantime starts over at rank
  // 0.
  if (picked_ && viewPoint == pickPoint_ && selected_ >= 0 &&
      SameLook(shapes_[selected_], *picked_))
    rank = (pickRank_ + 1) % static_cast<int>(under.size());
  Select(under[rank]);
  pickPoint_ = viewPoint;
  pickRank_ = rank;
  picked_ = shapes_[selected_];
  return selected_;
}

bool TBoxEditor::Reselect(const TBoxKey& key) {
  // Searches from the top, so of several equal boxes the topmost is selected.
  for (int i = static_cast<int>(shapes_.size()) - 1; i >= 0; --i) {
    if (KeyOf(shapes_[i]) == key) {
      Select(i);
      return true;
    }
  }
  selected_ = -1;
  return false;
}

void TBoxEditor::MoveSelected(QPoint delta) {
  if (TBoxShape* s = SelectedShape()) s->rect.translate(delta);
}

void TBoxEditor::DragHandle(THandle handle, QPoint centre) {
  TBoxShape* s = SelectedShape();
  if (!s) return;
  QRect& r = s->rect;
  // The bottom and right edges never cross the top and left ones: a box pulled past them
  // collapses to nothing rather than turning inside out.
  if (MovesTop(handle)) {
    // The opposite edge is noted first and stays fixed. With top 10 and bottom 30, a drag to 25
    // leaves height 5, while one to 30 or beyond is ignored, unlike the bottom edge, which
    // collapses to height 0.
    const int bottom = r.top() + r.height();
    if (centre.y() < bottom) r.setRect(r.left(), centre.y(), r.width(), bottom - centre.y());
  }
  if (MovesBottom(handle)) r.setHeight(std::max(centre.y() - r.top(), 0));
  if (MovesLeft(handle)) {
    const int right = r.left() + r.width();
    if (centre.x() < right) r.setRect(centre.x(), r.top(), right - centre.x(), r.height());
  }
  if (MovesRight(handle)) r.setWidth(std::max(centre.x() - r.left(), 0));
}

namespace {

// `box` moved to lie inside `bounds` along each axis it fits in, centred on them along one
// it does not fit in.
QRect Within(QRect box, const QRect& bounds) {
  const auto place = [](int at, int size, int from, int room) {
    // In a room from 0 to 60, a size of 20 at 50 moves to 40, and a size of 80 starts at -10.
    // Checking the size first also keeps the limits of clamp in order.
    return size <= room ? std::clamp(at, from, from + room - size) : from + (room - size) / 2;
  };
  box.moveTo(place(box.left(), box.width(), bounds.left(), bounds.width()),
             place(box.top(), box.height(), bounds.top(), bounds.height()));
  return box;
}

}  // namespace

void TBoxEditor::AddBox(bool attack, const QRect& area, const QRect& sprite) {
  int side = kNewBoxSize;
  // A null area sets no limit. Otherwise the square shrinks to leave the inset on both sides, down
  // to 0.
  if (!area.isNull())
    side = std::clamp(std::min(area.width(), area.height()) - 2 * kNewBoxInset, 0, kNewBoxSize);
  QRect box(origin_ - QPoint(side / 2, side / 2), QSize(side, side));
  // The sprite comes first and the visible area second, so the area wins where the two disagree.
  if (!sprite.isNull()) box = Within(box, sprite);
  if (!area.isNull())
    box = Within(box, area.adjusted(kNewBoxInset, kNewBoxInset, -kNewBoxInset, -kNewBoxInset));
  // The tag 0 does not reach the action: Stored replaces it for a frame box, and SetDefault sets
  // it for a default one.
  shapes_.push_back({attack ? TBoxKind::Attack : TBoxKind::Body, box, 0});
  selected_ = static_cast<int>(shapes_.size()) - 1;
}

void TBoxEditor::DeleteSelected() {
  if (selected_ < 0) return;
  shapes_.erase(shapes_.begin() + selected_);
  selected_ = -1;
}

void TBoxEditor::SwapKind() {
  TBoxShape* s = SelectedShape();
  if (!s) return;
  // Attack and body change places, while a default box stays a default box and keeps its tag.
  switch (s->kind) {
    case TBoxKind::Attack:
      s->kind = TBoxKind::Body;
      break;
    case TBoxKind::Body:
      s->kind = TBoxKind::Attack;
      break;
    case TBoxKind::DefaultAttack:
      s->kind = TBoxKind::DefaultBody;
      break;
    case TBoxKind::DefaultBody:
      s->kind = TBoxKind::DefaultAttack;
      break;
  }
  s->place = -1;  // it joins another list
}

void TBoxEditor::SetDefault(bool on, int frameIndex) {
  TBoxShape* s = SelectedShape();
  if (!s || IsDefault(s->kind) == on) return;
  if (on) {
    s->kind = s->kind == TBoxKind::Attack ? TBoxKind::DefaultAttack : TBoxKind::DefaultBody;
    // Show filters defaults by this tag, so the box applies from this frame on and not to earlier
    // ones.
    s->frameTag = frameIndex;
  } else {
    s->kind = s->kind == TBoxKind::DefaultAttack ? TBoxKind::Attack : TBoxKind::Body;
  }
  s->place = -1;  // it joins another list
}

void TBoxEditor::Arrow(int dx, int dy, bool resize) {
  TBoxShape* s = SelectedShape();
  if (!s) return;
  QRect& r = s->rect;
  if (resize) {
    // One step is a whole script unit, so arrow keys give no fraction for ToBox to cut off.
    // Resizing moves the right and bottom edges and stops at size 0.
    r.setWidth(std::max(r.width() + dx * zoom_, 0));
    r.setHeight(std::max(r.height() + dy * zoom_, 0));
  } else {
    r.translate(dx * zoom_, dy * zoom_);
  }
}

// ---------------------------------------------------------------- committing

TAIRClsn TBoxEditor::Stored(const TBoxShape& shape, int frameIndex) const {
  // An untouched shape gives back its original numbers, including reversed corners, so a commit
  // does not rewrite boxes nobody edited.
  TAIRClsn box = shape.from && shape.rect == ToRect(*shape.from) ? *shape.from : ToBox(shape);
  // Frame boxes are tagged like the reader tags them: with the frame they stand before.
  box.FrameTag = IsDefault(shape.kind) ? shape.frameTag : frameIndex;
  return box;
}

std::vector<int> TBoxEditor::OfKind(TBoxKind kind) const {
  std::vector<int> listed, made;
  // Shapes that came from a list keep its order, however picking has shuffled the stack; those
  // without a place follow in stack order.
  for (int i = 0; i < static_cast<int>(shapes_.size()); ++i)
    if (shapes_[i].kind == kind) (shapes_[i].place >= 0 ? listed : made).push_back(i);
  std::stable_sort(listed.begin(), listed.end(),
                   [this](int a, int b) { return shapes_[a].place < shapes_[b].place; });
  listed.insert(listed.end(), made.begin(), made.end());
  return listed;
}

void TBoxEditor::Commit(TAIRAction& action, int frameIndex) {
  if (!ValidFrame(action, frameIndex)) return;
  TAIRFrame& frame = action.Frames[frameIndex];
  // Each shape then stands for the box stored, at its place.
  std::vector<std::pair<int, TAIRClsn>> stored;
  const auto store = [&](TAIRClsnList& list, int shape) {
    list.push_back(Stored(shapes_[shape], frameIndex));
    stored.emplace_back(shape, list.back());
    return static_cast<int>(list.size()) - 1;
  };
  std::vector<int> places(shapes_.size(), -1);
  const auto commitFrame = [&](TBoxKind kind, std::optional<TAIRClsnList>& list) {
    TAIRClsnList boxes;
    for (int shape : OfKind(kind)) places[shape] = store(boxes, shape);
    list = FrameList(boxes);
  };
  // Later default blocks stay where they are; the shown ones are what the shapes are.
  const auto commitDefaults = [&](TBoxKind kind, TAIRClsnList& defaults) {
    // Rebuilds the list in its old order. With tags 0, 5, 0 on frame 2, deleting the first box and
    // adding a new one gives the tag 5 box, the old third box and then the new one. A box with no
    // shape left is dropped, and shapes not matched to an old place go to the end.
    const std::vector<int> shown = OfKind(kind);
    std::vector<bool> taken(shapes_.size(), false);
    TAIRClsnList boxes;
    for (size_t at = 0; at < defaults.size(); ++at) {
      if (defaults[at].FrameTag > frameIndex) {
        boxes.push_back(defaults[at]);
        continue;
      }
      for (int shape : shown)
        if (shapes_[shape].place == static_cast<int>(at) && !taken[shape]) {
          taken[shape] = true;
          places[shape] = store(boxes, shape);
        }
    }
    for (int shape : shown)
      if (!taken[shape]) places[shape] = store(boxes, shape);
    defaults = std::move(boxes);
  };
  // A hidden kind has no shapes from Show, so writing it would erase its boxes; its lists are left
  // alone.
  if (showClsn1_) {
    commitFrame(TBoxKind::Attack, frame.Clsn1);
    commitDefaults(TBoxKind::DefaultAttack, action.Clsn1Default);
  }
  if (showClsn2_) {
    commitFrame(TBoxKind::Body, frame.Clsn2);
    commitDefaults(TBoxKind::DefaultBody, action.Clsn2Default);
  }
  for (const auto& [shape, box] : stored) {
    // With the new places recorded, a further Commit works without another Show.
    shapes_[shape].from = box;
    shapes_[shape].place = places[shape];
  }
}

bool UsePreviousFrameBoxes(TAIRAction& action, int frameIndex) {
  // The first frame has none before it. The result is true for later frames even when the previous
  // one has no boxes to copy.
  if (frameIndex < 1 || frameIndex >= static_cast<int>(action.Frames.size())) return false;
  const TAIRFrame& previous = action.Frames[frameIndex - 1];
  TAIRFrame& frame = action.Frames[frameIndex];
  // Adds to the boxes the frame already has, so a second call copies them once more. A kind that
  // the previous frame lacks stays as it is.
  const auto append = [frameIndex](std::optional<TAIRClsnList>& to,
                                   const std::optional<TAIRClsnList>& from) {
    if (!from) return;
    if (!to) to.emplace();
    // The copies now stand before this frame, as if read there.
    for (TAIRClsn box : *from) {
      box.FrameTag = frameIndex;
      to->push_back(box);
    }
  };
  append(frame.Clsn1, previous.Clsn1);
  append(frame.Clsn2, previous.Clsn2);
  return true;
}
