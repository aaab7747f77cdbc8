#include <gtest/gtest.h>

#include <QString>

#include "animations/Air.h"
#include "animations/BoxEditor.h"

namespace {

TAIRClsn Box(qint32 x1, qint32 y1, qint32 x2, qint32 y2, qint32 tag = 0) {
  return {x1, y1, x2, y2, tag};
}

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
  EXPECT_EQ(editor.Shapes()[0].rect, QRect(100 - 10, 200 - 120, 30, 20));
  EXPECT_EQ(editor.Shapes()[1].rect, QRect(100 - 26, 200 - 158, 58, 158));
  EXPECT_EQ(editor.Shapes()[4].rect, QRect(96, 194, 8, 12));
  EXPECT_EQ(editor.Selected(), -1);
  // The yellow and the green box both cover this point; green lies on top.
  EXPECT_EQ(editor.ShapeAt(QPoint(101, 201)), 4);
  EXPECT_EQ(editor.ShapeAt(QPoint(0, 0)), -1);
}

TEST(BoxEditor, BoxDrawnRightToLeftIsCommittedInOrder) {
  TAIRAction action = ActionOf(1);
  action.Frames[0].Clsn1 = TAIRClsnList{Box(20, -10, -10, -40)};
  TBoxEditor editor;
  ShowAll(editor, action, 0, 3);
  EXPECT_EQ(editor.Tooltip(0), "-10, -40, 20, -10");
  editor.Commit(action, 0);
  EXPECT_EQ(action.Frames[0].Clsn1, TAIRClsnList{Box(-10, -40, 20, -10)});
}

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
  // Re-added topmost first, after the block that applies later.
  EXPECT_EQ(action.Clsn1Default, (TAIRClsnList{later, second, first}));
  EXPECT_FALSE(action.Frames[5].Clsn1);
}

TEST(BoxEditor, SelectedBoxComesFirstAfterCommit) {
  TAIRAction action = ActionOf(1);
  const TAIRClsn a = Box(0, 0, 10, 10), b = Box(20, 0, 30, 10), c = Box(40, 0, 50, 10);
  action.Frames[0].Clsn2 = TAIRClsnList{a, b, c};
  TBoxEditor editor;
  ShowAll(editor, action, 0);
  editor.Commit(action, 0);
  EXPECT_EQ(action.Frames[0].Clsn2, (TAIRClsnList{c, b, a}));  // reverse of the stacking

  ShowAll(editor, action, 0);
  editor.Select(editor.ShapeAt(kOrigin + QPoint(25, 5)));
  EXPECT_EQ(editor.Selected(), 2);
  EXPECT_EQ(editor.Shapes().back().rect.topLeft(), kOrigin + QPoint(20, 0));
  editor.Commit(action, 0);
  EXPECT_EQ(action.Frames[0].Clsn2, (TAIRClsnList{b, a, c}));
}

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
  EXPECT_FALSE(UsePreviousFrameBoxes(action, 0));
  EXPECT_FALSE(UsePreviousFrameBoxes(action, 2));
  EXPECT_EQ(action, before);

  EXPECT_TRUE(UsePreviousFrameBoxes(action, 1));
  EXPECT_TRUE(UsePreviousFrameBoxes(action, 1));
  const TAIRClsn hit1 = Box(10, -60, 40, -50, 1), body1 = Box(-13, 0, 16, -79, 1);
  EXPECT_EQ(action.Frames[1].Clsn1, (TAIRClsnList{hit1, hit1}));
  EXPECT_EQ(action.Frames[1].Clsn2, (TAIRClsnList{body1, body1}));
  EXPECT_EQ(action.Frames[0], before.Frames[0]);
}

// The selected box is 40 by 20 at (100, 100): right edge 140, bottom 120.
TEST(BoxEditor, HandlesMoveTheirEdgesAndTopLeftOnesStopAtTheOppositeEdge) {
  struct Case {
    THandle handle;
    QPoint centre;
    QRect want;
  };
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
    editor.MoveSelected({95, 95});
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

TEST(BoxEditor, AddedBoxIsSeventyScreenPixelsAtFiveFiveAndSelected) {
  TAIRAction action = ActionOf(2);
  TBoxEditor editor;
  editor.Show(action, 1, {50, 100}, 2, true, true);
  editor.AddBox(true);
  editor.AddBox(false);
  EXPECT_EQ(Kinds(editor), (std::vector{TBoxKind::Attack, TBoxKind::Body}));
  EXPECT_EQ(editor.Selected(), 1);
  EXPECT_EQ(editor.Shapes()[1].rect, QRect(5, 5, 70, 70));
  EXPECT_FALSE(editor.SelectedIsDefault());
  editor.Commit(action, 1);
  // (5 - 50) / 2 and (5 - 100) / 2 truncate toward zero.
  EXPECT_EQ(action.Frames[1].Clsn1, TAIRClsnList{Box(-22, -47, 13, -12, 1)});
  EXPECT_EQ(action.Frames[1].Clsn2, TAIRClsnList{Box(-22, -47, 13, -12, 1)});
}

TEST(BoxEditor, DeletingTheLastBoxOfAKindLeavesNoList) {
  TAIRAction action = ActionOf(1);
  action.Frames[0].Clsn1 = TAIRClsnList{Box(0, 0, 5, 5)};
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
  EXPECT_EQ(editor.Tooltip(0), "-1, 0, 3, 2");
  editor.Commit(action, 0);
  EXPECT_EQ(action.Frames[0].Clsn1, TAIRClsnList{Box(-1, 0, 3, 2)});
}

}  // namespace
