/*
 * Exercises what can be done with animation actions in memory: playing them, editing, sorting and
 * replacing them, and turning sprites into frames or pictures. Frame() and Action() build the
 * input, while Numbers() and Groups() reduce a result to a list of integers, so one comparison
 * shows both what is there and in which order. The editing functions change the object passed in,
 * and the player remembers its position between calls, so the steps within a test build on one
 * another and cannot be reordered. Sprites for the picture tests are encoded on the spot, so no
 * sprite file is needed.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <tuple>
#include <vector>

#include "animations/AirOps.h"
#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"

namespace {

TAIRFrame Frame(qint32 group, qint32 image, qint32 time, bool loopStart = false) {
  TAIRFrame f;
  f.Group = group;
  f.Image = image;
  f.Time = time;
  f.LoopStart = loopStart;
  return f;
}

// Without a frames argument the action gets one frame of one tick, so tests that look just at
// numbers or names still work on an action that is not empty.
TAIRAction Action(qint32 number, std::vector<TAIRFrame> frames = {Frame(0, 0, 1)},
                  const QByteArray& name = {}) {
  TAIRAction a;
  a.Number = number;
  a.Name = name;
  a.Frames = std::move(frames);
  return a;
}

std::vector<qint32> Numbers(const TAIR& air) {
  std::vector<qint32> numbers;
  for (const TAIRAction& a : air.Actions) numbers.push_back(a.Number);
  return numbers;
}

// Tests give each starting frame its own group number, so this list tells which frames survived
// and where new ones went.
std::vector<qint32> Groups(const TAIRAction& action) {
  std::vector<qint32> groups;
  for (const TAIRFrame& f : action.Frames) groups.push_back(f.Group);
  return groups;
}

// --- Playback ------------------------------------------------------------------------------

struct Step {
  int frame;
  int interval;  // milliseconds; -1: the timer never fires
  bool playing;
};

// The name becomes part of the test's name, so it must be unique in the list and hold nothing but
// letters, digits and underscores.
struct PlayCase {
  const char* name;
  std::vector<TAIRFrame> frames;
  std::vector<Step> steps;  // Play, then one Tick per further entry
};

class PlayerTest : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlayerTest, ShowsFramesForTheirTimes) {
  const PlayCase& c = GetParam();
  const TAIRAction action = Action(0, c.frames);
  TAIRPlayer player;
  // The same player runs through the whole list: entry 0 checks Play, entry 1 the first Tick after
  // it, and so on, so a case with five steps makes four ticks.
  for (size_t i = 0; i < c.steps.size(); ++i) {
    SCOPED_TRACE(i);
    const TPlayerStep step = i == 0 ? player.Play(action) : player.Tick(action);
    EXPECT_EQ(step.Frame, c.steps[i].frame);
    // An empty Interval is folded into -1, the value the table uses for a timer that is not
    // started again.
    EXPECT_EQ(step.Interval.value_or(-1), c.steps[i].interval);
    EXPECT_EQ(player.Playing(), c.steps[i].playing);
    EXPECT_EQ(player.Current(), step.Frame);
  }
}

// The intervals are the frame's time multiplied by 16: times 2, 3 and 4 give 32, 48 and 64 ms. A
// time of -1 ends playback, whereas 0 and -2 give no interval but leave Playing() true, so an
// empty interval alone does not mean that the player has stopped. An action without frames reports
// frame 0 and stops, which keeps the returned index at 0 although there is nothing to show.
INSTANTIATE_TEST_SUITE_P(
    Air, PlayerTest,
    ::testing::Values(
        PlayCase{"WrapsToFrameZero",
                 {Frame(0, 0, 2), Frame(0, 1, 3), Frame(0, 2, 4)},
                 {{0, 32, true}, {1, 48, true}, {2, 64, true}, {0, 32, true}, {1, 48, true}}},
        // Once frame 2's loop start has been shown, the wrap goes there, not to frame 1.
        PlayCase{"WrapsToTheLatestLoopStart",
                 {Frame(0, 0, 1), Frame(0, 1, 1, true), Frame(0, 2, 1, true), Frame(0, 3, 1)},
                 {{0, 16, true},
                  {1, 16, true},
                  {2, 16, true},
                  {3, 16, true},
                  {2, 16, true},
                  {3, 16, true}}},
        PlayCase{
            "FirstFrameForeverStopsAtOnce", {Frame(0, 0, -1), Frame(0, 1, 5)}, {{0, -1, false}}},
        // Reaching the -1 frame stops, and stopping shows frame 0 again.
        PlayCase{"FrameForeverStopsOnFrameZero",
                 {Frame(0, 0, 5), Frame(0, 1, -1)},
                 {{0, 80, true}, {0, -1, false}}},
        PlayCase{"TimeZeroStaysPlaying", {Frame(0, 0, 0), Frame(0, 1, 5)}, {{0, -1, true}}},
        PlayCase{
            "OtherNegativeTimeStaysPlaying", {Frame(0, 0, -2), Frame(0, 1, 5)}, {{0, -1, true}}},
        PlayCase{"NoFramesStops", {}, {{0, -1, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The minimum follows the last loop start shown: it is 0 on frame 0 and becomes 1 once the first
// tick reaches frame 1.
TEST(Air, PlayerKeepsTheScrollBarMinimumAtTheLoopStartUntilStopped) {
  const TAIRAction action = Action(0, {Frame(0, 0, 1), Frame(0, 1, 1, true), Frame(0, 2, 1)});
  TAIRPlayer player;
  player.Play(action);
  EXPECT_EQ(player.LoopMinimum(), 0);
  player.Tick(action);
  EXPECT_EQ(player.LoopMinimum(), 1);
  player.Tick(action);
  // The player stands on frame 2 with a loop minimum of 1 at this point, so the zeros checked
  // below can come only from the reset that Stop does.
  player.Stop();
  EXPECT_FALSE(player.Playing());
  EXPECT_EQ(player.LoopMinimum(), 0);
  EXPECT_EQ(player.Current(), 0);
  EXPECT_FALSE(player.Tick(action).Interval) << "a stopped player does not go on";
}

// --- Labels and texts ----------------------------------------------------------------------

TEST(Air, FramePositionAddsTheTimesUpToTheFrame) {
  // The total includes the shown frame itself, and a time of -1 is added like any other number: 5
  // + 5 - 1 = 9. The position counts from 1, and an empty action still reads as "1 / 1".
  const struct {
    std::vector<TAIRFrame> frames;
    int frame;
    const char* text;
  } cases[] = {
      {{Frame(0, 0, 5), Frame(0, 1, 5), Frame(0, 2, -1)}, 2, "3 / 3 - 9 ticks"},
      {{Frame(0, 0, 5), Frame(0, 1, 5), Frame(0, 2, -1)}, 0, "1 / 3 - 5 ticks"},
      {{Frame(0, 0, -1)}, 0, "1 / 1 - -1 ticks"},
      {{}, 0, "1 / 1 - 0 ticks"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FramePositionText(Action(0, c.frames), c.frame), QString::fromLatin1(c.text));
  }
}

// --- Frames and actions --------------------------------------------------------------------

TEST(Air, FramesGoInAfterTheCurrentOneAndLeaveTheOneBeforeSelected) {
  // The starting groups are 1 and 2, so the -1 that NewFrame() brings stands out in the lists
  // below.
  TAIRAction action = Action(0, {Frame(1, 0, 1), Frame(2, 0, 1)});
  EXPECT_EQ(AddFrame(action, 0), 1);
  EXPECT_EQ(action.Frames[1], NewFrame());
  EXPECT_EQ(Groups(action), (std::vector<qint32>{1, -1, 2}));
  // The groups are now 1, -1, 2, -1, and the returned 3 is the index of the appended frame.
  EXPECT_EQ(AddFrame(action, -1), 3) << "no current frame: appended";

  // Removing index 2 takes out group 2 and selects index 1, the frame before it. Removing index 0
  // has no frame before it, so the selection stays at 0.
  EXPECT_EQ(DeleteFrame(action, 2), 1);
  EXPECT_EQ(DeleteFrame(action, 0), 0);
  EXPECT_EQ(Groups(action), (std::vector<qint32>{-1, -1}));
  // This goes from two frames to one. The call after it must leave that frame in place and still
  // return a usable index.
  DeleteFrame(action, 0);
  EXPECT_EQ(DeleteFrame(action, 0), 0);
  EXPECT_EQ(action.Frames.size(), 1u) << "the last frame stays";
}

TEST(Air, ActionsGoInAfterTheCurrentOneAndTheLastOneStays) {
  TAIR air;
  air.Actions = {Action(5), Action(6)};
  // The new action has number 0 and goes in behind index 0, between 5 and 6.
  EXPECT_EQ(AddAction(air, 0), 1);
  EXPECT_EQ(Numbers(air), (std::vector<qint32>{5, 0, 6}));
  EXPECT_EQ(air.Actions[1].Frames, std::vector<TAIRFrame>{NewFrame()});
  // Index 7 lies past the three actions, so the new one is appended and its index 3 is returned.
  EXPECT_EQ(AddAction(air, 7), 3);

  // The list is 5, 0, 6, 0 here. Index 2 takes out the 6, and the two calls for index 0 then leave
  // a single action for the last one to refuse.
  EXPECT_EQ(DeleteAction(air, 2), 1);
  EXPECT_EQ(DeleteAction(air, 0), 0);
  DeleteAction(air, 0);
  EXPECT_EQ(DeleteAction(air, 0), 0);
  EXPECT_EQ(air.Count(), 1);
}

TEST(Air, InterleaveFollowsEveryFrame) {
  TAIRAction one = Action(0, {Frame(1, 0, 4)});
  InterleaveSprite(one, 9, 8, -3, 4, 6);
  ASSERT_EQ(one.Frames.size(), 2u);
  // Starting from NewFrame() and replacing five fields also checks that the added frame has
  // default values everywhere else, not copies from the frame it follows.
  TAIRFrame added = NewFrame();
  added.Group = 9;
  added.Image = 8;
  added.X = -3;
  added.Y = 4;
  added.Time = 6;
  EXPECT_EQ(one.Frames[1], added);

  // Three frames must become exactly six: a loop that also visited the frames it has just inserted
  // would add too many or fail to end.
  TAIRAction three = Action(0, {Frame(1, 0, 4), Frame(2, 0, 4), Frame(3, 0, 4)});
  InterleaveSprite(three, 9, 0, 0, 0, 0);
  EXPECT_EQ(Groups(three), (std::vector<qint32>{1, 9, 2, 9, 3, 9}));
}

// With a single frame the three functions return false and change nothing, so a caller can tell
// from the result whether the action was touched.
TEST(Air, ApplyToAllNeedsTwoFrames) {
  TAIRAction single = Action(0, {Frame(1, 0, 4)});
  const TAIRAction before = single;
  EXPECT_FALSE(ApplyTimeToAll(single, "7"));
  EXPECT_FALSE(ApplyFlipToAll(single, "H"));
  EXPECT_FALSE(ApplyTransToAll(single, "A"));
  EXPECT_EQ(single, before);

  TAIRAction pair = Action(0, {Frame(1, 0, 4), Frame(2, 0, 5)});
  // Text that does not read as a number, the empty one included, sets the time to 1, while -1 is
  // accepted as it stands.
  const struct {
    const char* text;
    qint32 time;
  } times[] = {{"12", 12}, {"-1", -1}, {"x", 1}, {"", 1}};
  for (const auto& t : times) {
    EXPECT_TRUE(ApplyTimeToAll(pair, QString::fromLatin1(t.text)));
    for (const TAIRFrame& f : pair.Frames) EXPECT_EQ(f.Time, t.time) << t.text;
  }
  EXPECT_TRUE(ApplyFlipToAll(pair, "HV"));
  // The text has 11 characters and 10 are kept, so the second x is cut off.
  EXPECT_TRUE(ApplyTransToAll(pair, "AS256D256xx"));
  for (const TAIRFrame& f : pair.Frames) {
    EXPECT_EQ(f.Flip, "HV");
    EXPECT_EQ(f.Trans, "AS256D256x");
  }
}

TEST(Air, EditedTextReplacesTheAction) {
  TAIR air;
  air.Actions = {Action(10), Action(20), Action(30)};
  const QList<QByteArray> two = {";first",  "[Begin Action 21]", "1,0, 0,0, 5", "",
                                 ";second", "[Begin Action 22]", "2,0, 0,0, 5"};
  // Both actions of the text go in at index 1 in place of 20. Each is inserted at that same
  // position, so the later 22 pushes 21 down to index 2.
  EXPECT_EQ(ReplaceActionWithText(air, 1, two), 1);
  EXPECT_EQ(Numbers(air), (std::vector<qint32>{10, 22, 21, 30}));
  EXPECT_EQ(air.Actions[2].Name, "first");

  // A text without actions takes the action away, unless it is the only one.
  EXPECT_EQ(ReplaceActionWithText(air, 3, {";nothing"}), 3);
  EXPECT_EQ(Numbers(air), (std::vector<qint32>{10, 22, 21}));
  TAIR single;
  single.Actions = {Action(4)};
  ReplaceActionWithText(single, 0, {});
  EXPECT_EQ(Numbers(single), std::vector<qint32>{4});
}

TEST(Air, SortGoesByTheZeroPaddedText) {
  TAIR air;
  for (qint32 n : {30, -5, 123456789, 7, -10, 0, 99999999}) air.Actions.push_back(Action(n));
  // The sign counts as a character and sorts before the digits: -10 has it in sixth place and -5
  // in seventh, so -10 comes first. A number of nine digits gets no padding and is compared from
  // its first digit.
  SortActions(air);
  // "00000-10" < "000000-5" < "00000000" ... and "123456789" < "99999999".
  EXPECT_EQ(Numbers(air), (std::vector<qint32>{-10, -5, 0, 7, 30, 123456789, 99999999}));
}

TEST(Air, SortKeepsEqualNumbersInOrderAndStaysSorted) {
  TAIR air;
  // The two actions numbered 7 differ just in name, which makes a swap of equal numbers visible.
  air.Actions = {Action(7, {Frame(0, 0, 1)}, "a"), Action(7, {Frame(0, 0, 1)}, "b"), Action(3)};
  SortActions(air);
  EXPECT_EQ(Numbers(air), (std::vector<qint32>{3, 7, 7}));
  EXPECT_EQ(air.Actions[1].Name, "a");
  EXPECT_EQ(air.Actions[2].Name, "b");

  // Repeated numbers among others still give an ascending list.
  TAIR mixed;
  for (qint32 n : {30, -5, 7, 123456789, -10, 7, 0, 99999999}) mixed.Actions.push_back(Action(n));
  SortActions(mixed);
  EXPECT_EQ(Numbers(mixed), (std::vector<qint32>{-10, -5, 0, 7, 7, 30, 123456789, 99999999}));
}

TEST(Air, SpritesBecomeFrames) {
  TAIRAction action = Action(0, {Frame(1, 0, 4), Frame(2, 0, 4)});
  // Passed by reference: the call inserts behind frame 0 and moves this to the last inserted
  // frame, 0 + 2 = 2.
  int current = 0;
  AddFramesFromSprites(action, current, {{7, 0}, {7, 1}});
  EXPECT_EQ(current, 2);
  EXPECT_EQ(Groups(action), (std::vector<qint32>{1, 7, 7, 2}));
  EXPECT_EQ(action.Frames[2].Image, 1);
  EXPECT_EQ(action.Frames[2].Time, 10);

  TAIR air;
  air.Actions = {Action(5), Action(6)};
  EXPECT_EQ(NewActionFromSprites(air, 0, "Walk", 20, 3, {{20, 0}, {20, 1}, {21, 0}}), 1);
  // Refers into the list, so it must not be used after another call inserts an action, as the one
  // at the end of this test does.
  const TAIRAction& walk = air.Actions[1];
  EXPECT_EQ(walk.Name, "Walk");
  EXPECT_EQ(walk.Number, 20);
  ASSERT_EQ(walk.Frames.size(), 3u);
  for (const auto& [i, group, image] : {std::tuple{0, 20, 0}, {1, 20, 1}, {2, 21, 0}}) {
    TAIRFrame expected = NewFrame();
    expected.Group = group;
    expected.Image = image;
    expected.Time = 3;
    EXPECT_EQ(walk.Frames[i], expected) << i;
  }
  // An empty sprite list still produces an action holding one NewFrame(), and index 9 past the end
  // means that it is appended.
  EXPECT_EQ(NewActionFromSprites(air, 9, "Empty", 1, 3, {}), 3);
  EXPECT_EQ(air.Actions[3].Frames, std::vector<TAIRFrame>{NewFrame()});
}

// --- Pictures ------------------------------------------------------------------------------

const QRgb kRed = qRgb(255, 0, 0);

// A 4 x 3 picture: colour 5 (red) at the top-left pixel, colour 1 (grey) elsewhere.
TSFFSprite MarkerSprite(int group, int image, int xAxis, int yAxis) {
  QImage picture(4, 3, QImage::Format_Indexed8);
  QVector<QRgb> table(256, qRgb(0, 0, 0));
  table[1] = qRgb(90, 90, 90);
  table[5] = kRed;
  picture.setColorTable(table);
  picture.fill(1);
  // A single odd pixel in a corner moves to a different corner for each combination of flips. The
  // unequal sides 4 and 3 would also expose a mix-up of width and height.
  picture.setPixel(0, 0, 5);
  TSFFSprite sprite;
  sprite.SetGroup(group);
  sprite.SetImage(image);
  sprite.SetXAxis(xAxis);
  sprite.SetYAxis(yAxis);
  sprite.Payload = EncodePCX(picture);
  return sprite;
}

TEST(Air, FramePictureIsMirroredAroundTheAxis) {
  TSFF sff;
  // The wanted sprite is second and the wanted action below is second too, so both must be found
  // by their numbers and not by taking the first entry.
  sff.Sprites = {MarkerSprite(1, 1, 0, 0), MarkerSprite(5, 0, 1, 2)};
  TAIRFrame shown = Frame(5, 0, 1);
  shown.X = 10;
  shown.Y = 20;
  TAIR air;
  air.Actions = {Action(3), Action(100, {shown, Frame(9, 9, 1), Frame(-1, -1, 1)})};
  // All entries are black, so the red expected below has to come from the colours stored with the
  // sprite's own picture.
  const QByteArray palette(768, '\0');

  // Flipping turns the axis into the size less the axis, 4 - 1 = 3 across and 3 - 2 = 1 down. A
  // pixel moves to the size less 1 less its position, so the marker goes from 0 to 3 across and
  // from 0 to 2 down.
  const struct {
    bool h, v;
    QPoint point;   // axis (mirrored within the 4 x 3 picture) less the frame's offset
    QPoint marker;  // where the top-left pixel went
  } cases[] = {
      {false, false, {1 - 10, 2 - 20}, {0, 0}},
      {true, false, {3 - 10, 2 - 20}, {3, 0}},
      {false, true, {1 - 10, 1 - 20}, {0, 2}},
      {true, true, {3 - 10, 1 - 20}, {3, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << c.v);
    const TFramePicture picture = FramePicture(air, sff, palette, 100, 0, c.h, c.v);
    ASSERT_EQ(picture.image.size(), QSize(4, 3));
    EXPECT_EQ(picture.image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(picture.point, c.point);
    EXPECT_EQ(picture.image.pixel(c.marker), kRed);
    // The colour alone would also match after a conversion that renumbers the palette, so the
    // index is checked as well.
    EXPECT_EQ(picture.image.pixelIndex(c.marker), 5);
  }
  // Frame 1 names a sprite that is not in the file, frame 2 has group and image -1, and 3 and -1
  // lie outside the action. Each gives a null image at the origin, even with both flips on.
  for (int frame : {1, 2, 3, -1}) {
    const TFramePicture none = FramePicture(air, sff, palette, 100, frame, true, true);
    EXPECT_TRUE(none.image.isNull()) << frame;
    EXPECT_EQ(none.point, QPoint(0, 0)) << frame;
  }
}

// The rectangle of a thumbnail that the sprite covered.
QRect Covered(const QImage& thumbnail) {
  // Starts as a null rectangle, which has no effect on a union, so the result stays null when
  // every pixel is transparent.
  QRect covered;
  for (int y = 0; y < thumbnail.height(); ++y)
    for (int x = 0; x < thumbnail.width(); ++x)
      if (qAlpha(thumbnail.pixel(x, y)) != 0) covered |= QRect(x, y, 1, 1);
  return covered;
}

// The margin is half of what is left of 68, with the fraction dropped: for 21 x 9 that is 47 / 2 =
// 23 and 59 / 2 = 29, and for a scaled height of 17 it is 51 / 2 = 25.
TEST(Air, ThumbnailsFitTheSpriteAndCentreIt) {
  const struct {
    QSize sprite;
    QRect placed;
  } cases[] = {
      {{20, 10}, {24, 29, 20, 10}},                                // fits: unscaled
      {{21, 9}, {23, 29, 21, 9}},                                  // odd margins round toward zero
      {{68, 68}, {0, 0, 68, 68}},   {{136, 34}, {0, 25, 68, 17}},  // wider than tall: width 68
      {{69, 3}, {0, 33, 68, 2}},                                   // 3 * 68 / 69 = 2.96 -> 2
      {{50, 100}, {17, 0, 34, 68}},                                // taller: height 68
      {{100, 100}, {0, 0, 68, 68}},                                // square counts as taller
  };
  for (const auto& c : cases) {
    // This format has no transparency, so every pixel the sprite covers counts in Covered() and
    // the background does not.
    QImage sprite(c.sprite, QImage::Format_RGB32);
    sprite.fill(Qt::blue);
    const QImage thumbnail = Thumbnail(sprite);
    EXPECT_EQ(thumbnail.size(), QSize(68, 68));
    EXPECT_EQ(Covered(thumbnail), c.placed) << c.sprite.width() << "x" << c.sprite.height();
  }
  EXPECT_TRUE(Covered(Thumbnail(QImage())).isNull());
}

TEST(Air, GroupNumbersAreDistinctAndAscending) {
  TSFF sff;
  // As plain text "11" would sort before "5" and "9000" after "200" by chance, so the 5 and 11
  // pair is what proves the numeric order.
  for (int group : {200, 5, 0, 5, 9000, 11}) sff.Sprites.push_back(MarkerSprite(group, 0, 0, 0));
  EXPECT_EQ(GroupNumbers(sff), (QStringList{"0", "5", "11", "200", "9000"}));
}

}  // namespace
