/*
 * Checks the editor for the collision boxes of an animation frame. Show turns the frame's boxes
 * and the action's defaults into shapes, rectangles in view pixels scaled by the zoom about the
 * origin. Selecting, dragging, adding and deleting work on these shapes, and Commit writes them
 * back to the action in sprite pixels, so the checks look at Shapes for the view and at the action
 * for what is stored. The last tests follow the selection through repeated clicks and through a
 * new Show, where a box is known by its TBoxKey.
 */
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "animations/Air.h"
#include "animations/BoxEditor.h"

namespace {

// The tag is a frame index: for a default box the frame from which it shows, for a frame's own box
// the frame Commit stored it on.
TAIRClsn Box(qint32 x1, qint32 y1, qint32 x2, qint32 y2, qint32 tag = 0) {
  return {x1, y1, x2, y2, tag};
}

// The frames have no Clsn1 or Clsn2 at all, which is not the same as an empty list.
TAIRAction ActionOf(int frames) {
  TAIRAction action;
  action.Frames.resize(frames);
  return action;
}

std::vector<TBoxKind> Kinds(const TBoxEditor& editor) {
  std::vector<TBoxKind> kinds;
  for (const TBoxShape& s : editor.Shapes()) kinds.push_back(s.kind);
  return kinds;
}

const QPoint kOrigin(100, 200);

// Both kinds shown, as the page shows them.
void ShowAll(TBoxEditor& editor, const TAIRAction& action, int frame, int zoom = 1) {
  editor.Show(action, frame, kOrigin, zoom, true, true);
}

// Frame boxes first, red before blue, then the defaults, yellow before green; each box
// put in order and scaled about the origin.
TEST(BoxEditor, ShowsFrameBoxesThenDefaultsScaledAboutTheOrigin) {
  TAIRAction action = ActionOf(1);
  action.Frames[0].Clsn1 = TAIRClsnList{Box(10, -60, -5, -50)};
  action.Frames[0].Clsn2 = TAIRClsnList{Box(-13, 0, 16, -79), Box(1, 2, 3, 4)};
  action.Clsn1Default = {Box(0, 0, 1, 1)};
  action.Clsn2Default = {Box(-2, -3, 2, 3)};
  TBoxEditor editor;
  ShowAll(editor, action, 0, 2);

  EXPECT_EQ(Kinds(editor), (std::vector{TBoxKind::Attack, TBoxKind::Body, TBoxKind::Body,
                                        TBoxKind::DefaultAttack, TBoxKind::DefaultBody}));
  // x runs from -5 to 10, doubled -10 to 20: left 90, width 30. y runs from -60 to -50, doubled
  // -120 to -100: top 80, height 20.
  EXPECT_EQ(editor.Shapes()[0].rect, QRect(100 - 10, 200 - 120, 30, 20));
  EXPECT_EQ(editor.Shapes()[1].rect, QRect(100 - 26, 200 - 158, 58, 158));
  EXPECT_EQ(editor.Shapes()[4].rect, QRect(96, 194, 8, 12));
  EXPECT_EQ(editor.Selected(), -1);
  // The yellow and the green box both cover this point; green lies on top, yellow is the
  // smaller one.
  EXPECT_EQ(editor.ShapeAt(QPoint(101, 201)), 3);
  EXPECT_EQ(editor.ShapeAt(QPoint(0, 0)), -1);
}

// A box drawn from right to left is stored as it was drawn until it is moved; then in
// order.
TEST(BoxEditor, BoxDrawnRightToLeftIsCommittedInOrderOnceMoved) {
  TAIRAction action = ActionOf(1);
  action.Frames[0].Clsn1 = TAIRClsnList{Box(20, -10, -10, -40)};
  TBoxEditor editor;
  ShowAll(editor, action, 0, 3);
  EXPECT_EQ(editor.Tooltip(0), "-10, -40, 20, -10");
  editor.Commit(action, 0);
  EXPECT_EQ(action.Frames[0].Clsn1, TAIRClsnList{Box(20, -10, -10, -40)});
  editor.Select(0);
  // One step right at zoom 3 is 3 view pixels and comes back as 1: -10 to 20 turns into -9 to 21.
  editor.Arrow(1, 0, false);
  editor.Commit(action, 0);
  EXPECT_EQ(action.Frames[0].Clsn1, TAIRClsnList{Box(-9, -40, 21, -10)});
}

// Tag 2 means the box shows on frames 2 and 3 and not on 0 and 1.
TEST(BoxEditor, DefaultBoxShowsFromItsFrameOnAndEarlierCommitsLeaveIt) {
  TAIRAction action = ActionOf(4);
  action.Clsn2Default = {Box(-5, -80, 5, 0, 2)};
  for (int frame = 0; frame < 4; ++frame) {
    TBoxEditor editor;
    ShowAll(editor, action, frame);
    EXPECT_EQ(Kinds(editor),
              frame >= 2 ? std::vector{TBoxKind::DefaultBody} : std::vector<TBoxKind>{})
        << "frame " << frame;
  }
  TBoxEditor editor;
  ShowAll(editor, action, 1);
  editor.AddBox(false);
  editor.Commit(action, 1);
  EXPECT_EQ(action.Clsn2Default, TAIRClsnList{Box(-5, -80, 5, 0, 2)});
  ASSERT_TRUE(action.Frames[1].Clsn2);
  EXPECT_EQ(action.Frames[1].Clsn2->size(), 1u);
}

// On frame 5 the tags 0 and 3 are reached and 6 is not. Commit has to put the two shown boxes back
// without losing the hidden one or its place behind them.
TEST(BoxEditor, EveryEarlierDefaultBlockIsShownAndKeepsItsTag) {
  TAIRAction action = ActionOf(7);
  const TAIRClsn first = Box(-10, -70, 10, 0, 0);
  const TAIRClsn second = Box(-20, -50, 20, 0, 3);
  const TAIRClsn later = Box(0, 0, 4, 4, 6);
  action.Clsn1Default = {first, second, later};
  TBoxEditor editor;
  ShowAll(editor, action, 5);
  EXPECT_EQ(Kinds(editor), (std::vector{TBoxKind::DefaultAttack, TBoxKind::DefaultAttack}));
  EXPECT_EQ(editor.Shapes()[1].frameTag, 3);

  editor.Commit(action, 5);
  EXPECT_EQ(action.Clsn1Default, (TAIRClsnList{first, second, later})) << "each in its place";
  EXPECT_FALSE(action.Frames[5].Clsn1);
}

// Selecting a box brings it to the top of the view, not to the front of its list: every
// box keeps its place, and those not moved keep their corners as written.
TEST(BoxEditor, CommitKeepsEachBoxInItsPlace) {
  TAIRAction action = ActionOf(2);
  const TAIRClsn a = Box(10, 10, 0, 0), b = Box(20, 0, 30, 10), c = Box(40, 0, 50, 10);
  const TAIRClsn d = Box(-13, 0, 16, -79, 0), e = Box(5, -79, -7, -93, 0);
  action.Frames[1].Clsn2 = TAIRClsnList{a, b, c};
  action.Clsn2Default = {d, e};
  TBoxEditor editor;
  ShowAll(editor, action, 1);
  // Shapes 0 to 2 are a, b, c and 3 and 4 the defaults. The point is inside b alone, and selecting
  // b moves it from 1 to the end, 4.
  editor.Select(editor.ShapeAt(kOrigin + QPoint(25, 5)));
  EXPECT_EQ(editor.Selected(), 4);
  EXPECT_EQ(editor.Shapes().back().rect.topLeft(), kOrigin + QPoint(20, 0));
  editor.Arrow(0, 1, false);
  editor.Commit(action, 1);
  // Committing on frame 1 stamps tag 1 on the frame's boxes, also on a and c, whose corners stay
  // as written.
  const TAIRClsn moved = Box(20, 1, 30, 11, 1);
  EXPECT_EQ(action.Frames[1].Clsn2,
            (TAIRClsnList{Box(10, 10, 0, 0, 1), moved, Box(40, 0, 50, 10, 1)}));
  EXPECT_EQ(action.Clsn2Default, (TAIRClsnList{d, e}));

  // The next commit finds each box where the last one put it; a new box comes last.
  editor.Select(editor.ShapeAt(kOrigin + QPoint(-6, -85)));
  // The point hits e alone: it spans x -7 to 5 and y -93 to -79. Moved one to the right and put in
  // order it is stored as -6, -93, 6, -79, still behind d.
  editor.Arrow(1, 0, false);
  editor.AddBox(false);
  editor.Commit(action, 1);
  EXPECT_EQ(action.Clsn2Default, (TAIRClsnList{d, Box(-6, -93, 6, -79, 0)}));
  ASSERT_TRUE(action.Frames[1].Clsn2);
  ASSERT_EQ(action.Frames[1].Clsn2->size(), 4u);
  EXPECT_EQ((*action.Frames[1].Clsn2)[1], moved);
}

// Without resize both corners move; with it the top-left corner stays and the bottom-right one
// moves. Zoom 3 shows that a step is 3 view pixels and not 1, which the commit would divide away.
TEST(BoxEditor, ArrowStepIsOneSpritePixelAtAnyZoom) {
  struct Case {
    int dx, dy;
    bool resize;
    TAIRClsn want;
  };
  const TAIRClsn start = Box(1, 2, 5, 8);
  const Case cases[] = {
      {0, -1, false, Box(1, 1, 5, 7)}, {0, 1, false, Box(1, 3, 5, 9)},
      {-1, 0, false, Box(0, 2, 4, 8)}, {1, 0, false, Box(2, 2, 6, 8)},
      {0, -1, true, Box(1, 2, 5, 7)},  {0, 1, true, Box(1, 2, 5, 9)},
      {-1, 0, true, Box(1, 2, 4, 8)},  {1, 0, true, Box(1, 2, 6, 8)},
  };
  for (const Case& c : cases) {
    TAIRAction action = ActionOf(1);
    action.Frames[0].Clsn1 = TAIRClsnList{start};
    TBoxEditor editor;
    ShowAll(editor, action, 0, 3);
    editor.Select(0);
    editor.Arrow(c.dx, c.dy, c.resize);
    editor.Commit(action, 0);
    EXPECT_EQ(action.Frames[0].Clsn1, TAIRClsnList{c.want})
        << c.dx << "," << c.dy << " resize " << c.resize;
  }
}

TEST(BoxEditor, ShrinkingBelowNothingStopsAtNothing) {
  TAIRAction action = ActionOf(1);
  action.Frames[0].Clsn1 = TAIRClsnList{Box(0, 0, 1, 1)};
  TBoxEditor editor;
  ShowAll(editor, action, 0, 2);
  editor.Select(0);
  editor.Arrow(-1, -1, true);
  editor.Arrow(-1, -1, true);
  editor.Commit(action, 0);
  EXPECT_EQ(action.Frames[0].Clsn1, TAIRClsnList{Box(0, 0, 0, 0)});
}

TEST(BoxEditor, PreviousFrameBoxesTakenTwiceGiveEachTwice) {
  TAIRAction action = ActionOf(2);
  const TAIRClsn hit = Box(10, -60, 40, -50), body = Box(-13, 0, 16, -79);
  action.Frames[0].Clsn1 = TAIRClsnList{hit};
  action.Frames[0].Clsn2 = TAIRClsnList{body};
  const TAIRAction before = action;
  // Frame 0 has no frame before it and 2 is past the last one; both are refused without a change.
  EXPECT_FALSE(UsePreviousFrameBoxes(action, 0));
  EXPECT_FALSE(UsePreviousFrameBoxes(action, 2));
  EXPECT_EQ(action, before);

  EXPECT_TRUE(UsePreviousFrameBoxes(action, 1));
  EXPECT_TRUE(UsePreviousFrameBoxes(action, 1));
  // The copies carry the tag of the frame that takes them and keep the corners as written, so
  // body1 still runs from 0 up to -79. The second call adds to the lists instead of replacing
  // them.
  const TAIRClsn hit1 = Box(10, -60, 40, -50, 1), body1 = Box(-13, 0, 16, -79, 1);
  EXPECT_EQ(action.Frames[1].Clsn1, (TAIRClsnList{hit1, hit1}));
  EXPECT_EQ(action.Frames[1].Clsn2, (TAIRClsnList{body1, body1}));
  EXPECT_EQ(action.Frames[0], before.Frames[0]);
}

// The selected box is 40 by 20 at (100, 100): right edge 140, bottom 120.
TEST(BoxEditor, HandlesMoveTheirEdgesAndTopLeftOnesStopAtTheOppositeEdge) {
  struct Case {
    THandle handle;
    // Where the middle of the handle is dragged to, in view pixels. An edge handle uses one of the
    // two values, which is why the other can be 999 or 0.
    QPoint centre;
    QRect want;
  };
  // Right and bottom edges dragged past the opposite side stop at size 0. Left and top edges do
  // not move at all when the target is on or past it: TopLeft to (139, 119) leaves 1 x 1, to (141,
  // 121) the old 40 x 20. Each direction is judged alone, so TopRight to (150, 120) still widens
  // to 50.
  const Case cases[] = {
      {THandle::BottomRight, {150, 130}, {100, 100, 50, 30}},
      {THandle::BottomRight, {90, 95}, {100, 100, 0, 0}},
      {THandle::TopRight, {150, 90}, {100, 90, 50, 30}},
      {THandle::TopRight, {150, 120}, {100, 100, 50, 20}},
      {THandle::BottomLeft, {90, 130}, {90, 100, 50, 30}},
      {THandle::BottomLeft, {140, 130}, {100, 100, 40, 30}},
      {THandle::TopLeft, {90, 90}, {90, 90, 50, 30}},
      {THandle::TopLeft, {139, 119}, {139, 119, 1, 1}},
      {THandle::TopLeft, {141, 121}, {100, 100, 40, 20}},
      {THandle::Top, {999, 95}, {100, 95, 40, 25}},
      {THandle::Top, {0, 120}, {100, 100, 40, 20}},
      {THandle::Bottom, {999, 125}, {100, 100, 40, 25}},
      {THandle::Bottom, {0, 99}, {100, 100, 40, 0}},
      {THandle::Left, {95, 999}, {95, 100, 45, 20}},
      {THandle::Left, {140, 0}, {100, 100, 40, 20}},
      {THandle::Right, {130, 999}, {100, 100, 30, 20}},
      {THandle::Right, {50, 0}, {100, 100, 0, 20}},
  };
  for (const Case& c : cases) {
    TBoxEditor editor;
    editor.Show(ActionOf(1), 0, {}, 1, true, true);
    editor.AddBox(true);
    // A new box has its own size and place, so it is moved and then dragged to the starting
    // rectangle, which the ASSERT confirms before the handle under test is used.
    editor.MoveSelected(QPoint(100, 100) - editor.Shapes()[0].rect.topLeft());
    editor.DragHandle(THandle::BottomRight, {140, 120});
    ASSERT_EQ(editor.Shapes()[0].rect, QRect(100, 100, 40, 20));
    editor.DragHandle(c.handle, c.centre);
    EXPECT_EQ(editor.Shapes()[0].rect, c.want)
        << "handle " << static_cast<int>(c.handle) << " to " << c.centre.x() << "," << c.centre.y();
  }
}

// Handles sit centred on the outline; edge middles halve odd sizes downwards.
TEST(BoxEditor, HandlesSitOnTheOutlineOfTheSelectedShape) {
  TAIRAction action = ActionOf(1);
  action.Frames[0].Clsn1 = TAIRClsnList{Box(0, 0, 41, 21)};
  TBoxEditor editor;
  editor.Show(action, 0, {100, 100}, 1, true, true);
  for (const QRect& r : editor.HandleRects()) EXPECT_TRUE(r.isNull());
  EXPECT_EQ(editor.HandleAt({100, 100}), THandle::None);

  editor.Select(0);
  // The box spans 100 to 141 and 100 to 121; the middles are 100 + 41 / 2 = 120 and 100 + 21 / 2 =
  // 110.
  const std::pair<THandle, QPoint> centres[] = {
      {THandle::BottomRight, {141, 121}}, {THandle::TopRight, {141, 100}},
      {THandle::BottomLeft, {100, 121}},  {THandle::TopLeft, {100, 100}},
      {THandle::Top, {120, 100}},         {THandle::Bottom, {120, 121}},
      {THandle::Left, {100, 110}},        {THandle::Right, {141, 110}},
  };
  const auto rects = editor.HandleRects();
  for (const auto& [handle, centre] : centres) {
    EXPECT_EQ(rects[static_cast<int>(handle)], QRect(centre - QPoint(4, 4), QSize(8, 8)))
        << static_cast<int>(handle);
    EXPECT_EQ(editor.HandleAt(centre), handle);
  }
}

TEST(BoxEditor, AddedBoxIsSeventyScreenPixelsAroundTheAxisAndSelected) {
  TAIRAction action = ActionOf(2);
  TBoxEditor editor;
  editor.Show(action, 1, {50, 100}, 2, true, true);
  editor.AddBox(true);
  editor.AddBox(false);
  EXPECT_EQ(Kinds(editor), (std::vector{TBoxKind::Attack, TBoxKind::Body}));
  EXPECT_EQ(editor.Selected(), 1);
  // 70 view pixels around the axis at (50, 100) start at 50 - 35 = 15 and 100 - 35 = 65; the zoom
  // has no part in the size.
  EXPECT_EQ(editor.Shapes()[1].rect, QRect(15, 65, 70, 70));
  EXPECT_FALSE(editor.SelectedIsDefault());
  // The size is converted by itself, so the far corner is the truncated near one plus 70 / 2: -17
  // + 35 = 18, and not 35 / 2 = 17.
  editor.Commit(action, 1);
  // (15 - 50) / 2 and (65 - 100) / 2 truncate toward zero.
  EXPECT_EQ(action.Frames[1].Clsn1, TAIRClsnList{Box(-17, -17, 18, 18, 1)});
  EXPECT_EQ(action.Frames[1].Clsn2, TAIRClsnList{Box(-17, -17, 18, 18, 1)});
}

// A new box goes on the sprite around its axis, as far as it fits there, and always inside
// the part of the view boxes can be seen in with every handle whole, shrunk when that part
// is too small for it.
TEST(BoxEditor, AddedBoxLiesOnTheSpriteAndInsideTheDrawingArea) {
  const QRect none;
  const struct {
    const char* what;
    // The part of the view boxes are seen in, and the drawn sprite; a null sprite means there is
    // none to place the box on.
    QRect area, sprite;
    // Boxes keep 5 pixels off the area's edges, which leaves room for half a handle. An area 50
    // wide thus gives a 40 x 40 box at 30 + 5 = 35. Feet at 300 and a box of 70 give a top of 230,
    // while a sprite 40 wide is too narrow and the box stays centred at 165.
    QRect want;
  } cases[] = {
      {"centred on the axis", {18, 18, 600, 400}, none, {165, 265, 70, 70}},
      {"up from the feet of a narrow sprite",
       {18, 18, 600, 400},
       {180, 200, 40, 100},
       {165, 230, 70, 70}},
      {"into a sprite whose corner is the axis",
       {18, 18, 600, 400},
       {200, 300, 200, 200},
       {200, 300, 70, 70}},
      {"a sprite out of sight: in sight",
       {0, 0, 800, 600},
       {1000, 1000, 50, 50},
       {725, 525, 70, 70}},
      {"a narrow area", {30, 40, 50, 200}, none, {35, 195, 40, 40}},
      {"a low area", {18, 18, 300, 60}, none, {175, 23, 50, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TBoxEditor editor;
    editor.Show(ActionOf(1), 0, {200, 300}, 1, true, true);
    editor.AddBox(true, c.area, c.sprite);
    ASSERT_EQ(editor.Selected(), 0);
    EXPECT_EQ(editor.Shapes()[0].rect, c.want);
    for (const QRect& handle : editor.HandleRects()) EXPECT_TRUE(c.area.contains(handle));
  }
}

TEST(BoxEditor, DeletingTheLastBoxOfAKindLeavesNoList) {
  TAIRAction action = ActionOf(1);
  action.Frames[0].Clsn1 = TAIRClsnList{Box(0, 0, 5, 5)};
  // A list that is there but empty has no shapes to show, so the commit turns it into no list.
  action.Frames[0].Clsn2 = TAIRClsnList{};
  TBoxEditor editor;
  ShowAll(editor, action, 0);
  editor.DeleteSelected();  // nothing selected
  EXPECT_EQ(editor.Shapes().size(), 1u);
  editor.Select(0);
  editor.DeleteSelected();
  EXPECT_TRUE(editor.Shapes().empty());
  EXPECT_EQ(editor.Selected(), -1);
  editor.Commit(action, 0);
  EXPECT_FALSE(action.Frames[0].Clsn1);
  EXPECT_FALSE(action.Frames[0].Clsn2);
}

TEST(BoxEditor, SwapKindTradesAttackAndBodyKeepingDefaultness) {
  const std::pair<TBoxKind, TBoxKind> swaps[] = {
      {TBoxKind::Attack, TBoxKind::Body},
      {TBoxKind::Body, TBoxKind::Attack},
      {TBoxKind::DefaultAttack, TBoxKind::DefaultBody},
      {TBoxKind::DefaultBody, TBoxKind::DefaultAttack},
  };
  // One box of each kind, so that the index of a shape equals the value of its kind when cast
  // below.
  TAIRAction action = ActionOf(1);
  action.Frames[0].Clsn1 = TAIRClsnList{Box(0, 0, 1, 1)};
  action.Frames[0].Clsn2 = TAIRClsnList{Box(0, 0, 1, 1)};
  action.Clsn1Default = {Box(0, 0, 1, 1)};
  action.Clsn2Default = {Box(0, 0, 1, 1)};
  for (const auto& [from, to] : swaps) {
    TBoxEditor editor;
    ShowAll(editor, action, 0);
    editor.Select(static_cast<int>(from));  // shown in kind order
    editor.SwapKind();
    EXPECT_EQ(editor.Shapes().back().kind, to);
  }
}

TEST(BoxEditor, DefaultFlagTurnsTheSelectedBoxIntoADefaultFromThisFrame) {
  TAIRAction action = ActionOf(4);
  action.Frames[3].Clsn2 = TAIRClsnList{Box(-5, -5, 5, 5, 3)};
  TBoxEditor editor;
  ShowAll(editor, action, 3);
  editor.SetDefault(true, 3);  // nothing selected
  EXPECT_EQ(editor.Shapes()[0].kind, TBoxKind::Body);

  editor.Select(0);
  editor.SetDefault(true, 3);
  EXPECT_TRUE(editor.SelectedIsDefault());
  EXPECT_EQ(editor.Shapes()[0].kind, TBoxKind::DefaultBody);
  editor.Commit(action, 3);
  EXPECT_FALSE(action.Frames[3].Clsn2);
  EXPECT_EQ(action.Clsn2Default, TAIRClsnList{Box(-5, -5, 5, 5, 3)});

  // Reading the box back from the action proves that the default state was stored and is not just
  // left over in the editor.
  ShowAll(editor, action, 3);
  editor.Select(0);
  EXPECT_TRUE(editor.SelectedIsDefault());
  editor.SetDefault(false, 3);
  editor.Commit(action, 3);
  EXPECT_EQ(action.Frames[3].Clsn2, TAIRClsnList{Box(-5, -5, 5, 5, 3)});
  EXPECT_TRUE(action.Clsn2Default.empty());
}

TEST(BoxEditor, KindsNotDisplayedAreNeitherShownNorCommitted) {
  TAIRAction action = ActionOf(1);
  action.Frames[0].Clsn1 = TAIRClsnList{Box(1, 1, 2, 2)};
  action.Frames[0].Clsn2 = TAIRClsnList{Box(3, 3, 4, 4)};
  action.Clsn1Default = {Box(5, 5, 6, 6)};
  action.Clsn2Default = {Box(7, 7, 8, 8)};
  const TAIRAction before = action;

  TBoxEditor editor;
  // The last two arguments switch Clsn1 and Clsn2 on. Commit must write back the shown kinds only:
  // with Clsn1 off its lists have no shapes, and treating that as deleted would wipe them.
  editor.Show(action, 0, kOrigin, 1, false, true);
  EXPECT_EQ(Kinds(editor), (std::vector{TBoxKind::Body, TBoxKind::DefaultBody}));
  editor.AddBox(true);  // a red box with Clsn1 hidden goes nowhere
  editor.Select(0);
  editor.DeleteSelected();
  editor.Commit(action, 0);
  EXPECT_EQ(action.Frames[0].Clsn1, before.Frames[0].Clsn1);
  EXPECT_EQ(action.Clsn1Default, before.Clsn1Default);
  EXPECT_FALSE(action.Frames[0].Clsn2);
  EXPECT_EQ(action.Clsn2Default, before.Clsn2Default);

  editor.Show(action, 0, kOrigin, 1, false, false);
  EXPECT_TRUE(editor.Shapes().empty());
  editor.Commit(action, 0);
  EXPECT_EQ(action.Frames[0].Clsn1, before.Frames[0].Clsn1);
}

// Off the zoom grid a dragged box reads as the commit will store it: divisions truncate
// toward zero on either side of the axis.
TEST(BoxEditor, TooltipReadsTheShapeAsTheCommitStoresIt) {
  TAIRAction action = ActionOf(1);
  action.Frames[0].Clsn1 = TAIRClsnList{Box(2, 2, 6, 4)};
  TBoxEditor editor;
  ShowAll(editor, action, 0, 3);
  EXPECT_EQ(editor.Tooltip(0), "2, 2, 6, 4");
  editor.Select(0);
  editor.MoveSelected({-11, -7});  // left 95 and top 199: 5 and 1 view pixels before the axis
  // -5 / 3 gives -1 and -1 / 3 gives 0. The size 12 x 6 is divided separately into 4 x 2, so the
  // far corner is 3, 2.
  EXPECT_EQ(editor.Tooltip(0), "-1, 0, 3, 2");
  editor.Commit(action, 0);
  EXPECT_EQ(action.Frames[0].Clsn1, TAIRClsnList{Box(-1, 0, 3, 2)});
}

}  // namespace

namespace {

// A key is the kind with the box as stored, so it needs no shape index, which changes when a box
// is selected.
TBoxKey Key(TBoxKind kind, const TAIRClsn& box) {
  return {kind, box};
}

std::string Describe(const std::optional<TBoxKey>& key) {
  if (!key) return "nothing";
  const TAIRClsn& b = key->box;
  return std::to_string(static_cast<int>(key->kind)) + ": " + std::to_string(b.X1) + "," +
         std::to_string(b.Y1) + "," + std::to_string(b.X2) + "," + std::to_string(b.Y2) + " @" +
         std::to_string(b.FrameTag);
}

}  // namespace

// Clicks at one point pick the smallest box under it first, then the next larger, and
// after the largest the smallest again; where a box lies in the stack (defaults above
// frame boxes) does not matter.
TEST(BoxEditor, ClicksAtOnePointGoFromTheSmallestBoxToLargerOnesAndRoundAgain) {
  const TAIRClsn body = Box(-40, -80, 40, 0);         // 80 x 80, frame body box
  const TAIRClsn attack = Box(0, -60, 20, -40);       // 20 x 20, frame attack box
  const TAIRClsn guard = Box(-20, -70, 30, -20, 0);   // 50 x 50, default body box
  const TAIRClsn far = Box(100, 100, 110, 110, 0);    // default attack box elsewhere
  const TAIRClsn twinA = Box(-30, -30, -20, -20);     // 10 x 10 frame attack box...
  const TAIRClsn twinB = Box(-25, -25, -15, -15, 0);  // ...and a default body box alike
  TAIRAction action = ActionOf(1);
  action.Frames[0].Clsn1 = TAIRClsnList{attack, twinA};
  action.Frames[0].Clsn2 = TAIRClsnList{body};
  action.Clsn1Default = {far};
  action.Clsn2Default = {guard, twinB};
  const TBoxKey kBody = Key(TBoxKind::Body, body), kAttack = Key(TBoxKind::Attack, attack),
                kGuard = Key(TBoxKind::DefaultBody, guard), kTwinA = Key(TBoxKind::Attack, twinA),
                kTwinB = Key(TBoxKind::DefaultBody, twinB);
  const struct {
    const char* name;
    QPoint at;  // sprite pixels from the axis
    // The selection expected after each click in turn. The lists run past the largest box to see
    // the cycle start over: the first case makes five clicks on three boxes.
    std::vector<std::optional<TBoxKey>> picks;
  } cases[] = {
      {"a frame attack box inside a default box inside a frame body box",
       {10, -50},
       {kAttack, kGuard, kBody, kAttack, kGuard}},
      {"a default box inside a frame body box", {-10, -30}, {kGuard, kBody, kGuard}},
      {"one box alone", {-35, -5}, {kBody, kBody}},
      {"two boxes of one size: frame box first, whichever lies on top",
       {-22, -22},
       {kTwinA, kTwinB, kBody, kTwinA}},
      {"no box", {-60, -5}, {std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int zoom : {1, 3}) {
      TBoxEditor editor;
      ShowAll(editor, action, 0, zoom);
      const QPoint point = kOrigin + c.at * zoom;
      for (size_t click = 0; click < c.picks.size(); ++click) {
        const int picked = editor.PickAt(point);
        EXPECT_EQ(Describe(editor.SelectedKey()), Describe(c.picks[click]))
            << "click " << click + 1 << " at zoom " << zoom;
        if (!c.picks[click]) {
          EXPECT_EQ(picked, -1);
          continue;
        }
        EXPECT_EQ(picked, editor.Selected());
        // The picked box is now last and on top, yet the next click must go by size and move on to
        // another box if there is one.
        EXPECT_EQ(picked, static_cast<int>(editor.Shapes().size()) - 1) << "brought to the top";
      }
    }
  }
}

TEST(BoxEditor, AClickElsewhereOrAChangedBoxStartsFromTheSmallestAgain) {
  const TAIRClsn body = Box(-40, -80, 40, 0), attack = Box(0, -60, 20, -40);
  TAIRAction action = ActionOf(1);
  action.Frames[0].Clsn1 = TAIRClsnList{attack};
  action.Clsn2Default = {body};
  // Both points lie in both boxes, so a pick that differs between them comes from the memory of
  // the last click and not from the place.
  const QPoint inBoth = kOrigin + QPoint(10, -50), alsoInBoth = kOrigin + QPoint(12, -50);
  const struct {
    const char* name;
    // What happens between the two clicks. Selecting shape 0 picks the default body box, as the
    // first click brought the attack box to the end.
    std::function<void(TBoxEditor&)> between;
    QPoint second;
    TBoxKind want;
  } cases[] = {
      {"the same point", [](TBoxEditor&) {}, inBoth, TBoxKind::DefaultBody},
      {"another point", [](TBoxEditor&) {}, alsoInBoth, TBoxKind::Attack},
      {"the box moved", [](TBoxEditor& e) { e.Arrow(1, 0, false); }, inBoth, TBoxKind::Attack},
      {"another box selected", [](TBoxEditor& e) { e.Select(0); }, inBoth, TBoxKind::Attack},
      {"the frame shown again", [&action](TBoxEditor& e) { ShowAll(e, action, 0); }, inBoth,
       TBoxKind::Attack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBoxEditor editor;
    ShowAll(editor, action, 0);
    editor.PickAt(inBoth);
    ASSERT_EQ(editor.SelectedKey()->kind, TBoxKind::Attack);
    c.between(editor);
    editor.PickAt(c.second);
    ASSERT_TRUE(editor.SelectedKey());
    EXPECT_EQ(editor.SelectedKey()->kind, c.want);
  }
}

// A frame shown again (after an edit, at another zoom) has new shapes; the selected box is
// found among them by what it is.
TEST(BoxEditor, TheSelectedBoxIsFoundAgainAmongNewShapes) {
  TAIRAction action = ActionOf(3);
  // Once in order, the first attack box, the body box and both defaults have the corners 1, 1, 5,
  // 5, so corners alone cannot tell them apart: kind and tag have to count too.
  action.Frames[2].Clsn1 = TAIRClsnList{Box(5, 5, 1, 1, 2), Box(7, 7, 9, 9, 2)};
  action.Frames[2].Clsn2 = TAIRClsnList{Box(1, 1, 5, 5, 2)};
  action.Clsn1Default = {Box(1, 1, 5, 5, 0), Box(1, 1, 5, 5, 1)};
  TBoxEditor editor;
  ShowAll(editor, action, 2);
  ASSERT_EQ(editor.Shapes().size(), 5u);
  for (int shape = 0; shape < 5; ++shape) {
    // Select changes the order of the shapes; showing the frame anew makes the index count in the
    // original order again.
    ShowAll(editor, action, 2);
    const TBoxShape before = editor.Shapes()[shape];
    editor.Select(shape);
    const std::optional<TBoxKey> key = editor.SelectedKey();
    ASSERT_TRUE(key);
    ShowAll(editor, action, 2, 4);
    ASSERT_TRUE(editor.Reselect(*key)) << shape;
    const TBoxShape& after = editor.Shapes()[editor.Selected()];
    EXPECT_EQ(after.kind, before.kind) << shape;
    EXPECT_EQ(after.frameTag, before.frameTag) << shape;
    EXPECT_EQ(after.rect.topLeft() - kOrigin, (before.rect.topLeft() - kOrigin) * 4) << shape;
  }
  // A box no longer there leaves nothing selected.
  editor.Select(0);
  // The selection made just before must be dropped, not kept, when no box matches.
  EXPECT_FALSE(editor.Reselect(Key(TBoxKind::Body, Box(0, 0, 3, 3))));
  EXPECT_EQ(editor.Selected(), -1);
  EXPECT_FALSE(editor.SelectedKey());
}
