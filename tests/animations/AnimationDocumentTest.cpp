/*
 * Checks that a document of animation actions announces its edits exactly and leaves the current
 * action and frame where they belong. The fixture records each Changed signal in heard; StartAt
 * restores the script and the position and then empties the record, so that a test sees just the
 * changes of its own edit. Three of the tests run tables with a case per row. Besides single edits
 * they cover edits grouped in a batch, opening a file, and undo and redo through the edit history.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <vector>

#include "animations/AnimationDocument.h"
#include "animations/BoxEditor.h"
#include "app/EditHistory.h"
#include "support/DocumentSupport.h"
#include "support/TestSupport.h"

namespace {

using Changes = std::vector<TDocChange>;
// In a TDocChange the second value is the index of the action concerned: {kItem, 2} tells that
// action 2 was edited, even while action 1 is shown.
constexpr TChangeKind kReset = TChangeKind::Reset, kList = TChangeKind::List,
                      kCurrent = TChangeKind::Current, kItem = TChangeKind::Item;

TAIRFrame Frame(qint32 group, qint32 image) {
  TAIRFrame f;
  f.Group = group;
  f.Image = image;
  f.Time = 5;
  return f;
}

// The frame's group is the action's number and its image the index, so that any frame of the
// script can be told from the others.
TAIRAction Action(qint32 number, int frames) {
  TAIRAction a;
  a.Number = number;
  for (int i = 0; i < frames; ++i) a.Frames.push_back(Frame(number, i));
  return a;
}

// Three actions numbered 30, 10 and 20 with 2, 3 and 1 frames; every change the document
// announces is recorded.
struct AnimationDocumentTest : ::testing::Test {
  TAnimationDocument doc;
  Changes heard;

  void SetUp() override {
    QObject::connect(&doc, &TDocument::Changed,
                     [this](const TDocChange& change) { heard.push_back(change); });
    Fill();
  }
  void Fill() { doc.Air.Actions = {Action(30, 2), Action(10, 3), Action(20, 1)}; }
  // Fill comes before Select, which needs the actions to exist. heard is cleared last so that
  // Select's own announcement does not count.
  void StartAt(int action, int frame) {
    Fill();
    doc.Select(action, frame);
    ASSERT_EQ(doc.Action(), action);
    ASSERT_EQ(doc.Frame(), frame);
    heard.clear();
  }
  int Frames() const {
    return doc.CurrentAction() ? static_cast<int>(doc.CurrentAction()->Frames.size()) : -1;
  }
};

// One row: where the user stands, the edit, and what must be true afterwards. An empty changes
// list demands silence.
struct EditCase {
  const char* name;
  int startAction, startFrame;
  std::function<void(TAnimationDocument&)> edit;
  Changes changes;
  int action, frame;    // the position afterwards
  int actions, frames;  // how many actions, and frames in the current one, afterwards
};

// Where the position goes depends on the edit: adding an action while at 1 puts the new one at 2
// and moves there, deleting action 1 steps back to 0, and sorting ends at the first action, here
// number 10 with its 3 frames.
TEST_F(AnimationDocumentTest, EveryEditAnnouncesOnceWhatItChangedAndWhereItLeftThePosition) {
  TAIRFrame typed = Frame(7, 8);
  typed.X = 12;
  typed.Flip = "H";
  const EditCase cases[] = {
      {"another frame", 1, 1, [](auto& d) { d.SelectFrame(2); }, {{kCurrent, 1}}, 1, 2, 3, 3},
      {"the same position", 1, 1, [](auto& d) { d.Select(1, 1); }, {}, 1, 1, 3, 3},
      {"a frame past the end",
       1,
       1,
       [](auto& d) { d.SelectFrame(9); },
       {{kCurrent, 1}},
       1,
       2,
       3,
       3},
      {"another action", 1, 1, [](auto& d) { d.SelectAction(2); }, {{kCurrent, 2}}, 2, 0, 3, 1},
      {"add action", 1, 1, [](auto& d) { d.AddAction(); }, {{kList}}, 2, 0, 4, 1},
      {"delete action", 1, 1, [](auto& d) { d.DeleteAction(); }, {{kList}}, 0, 0, 2, 2},
      {"delete the only action",
       0,
       0,
       [](auto& d) {
         // Cut down on Air itself, so nothing is heard of it; the last action left cannot be
         // deleted, and the refusal is silent.
         d.Air.Actions.resize(1);
         d.DeleteAction();
       },
       {},
       0,
       0,
       1,
       2},
      {"add frame", 1, 1, [](auto& d) { d.AddFrame(); }, {{kItem, 1}}, 1, 2, 3, 4},
      {"delete frame", 1, 1, [](auto& d) { d.DeleteFrame(); }, {{kItem, 1}}, 1, 0, 3, 2},
      {"delete the only frame", 2, 0, [](auto& d) { d.DeleteFrame(); }, {}, 2, 0, 3, 1},
      {"interleave",
       1,
       2,
       [](auto& d) { d.InterleaveSprite(5, 0, 1, 2, 3); },
       {{kItem, 1}},
       1,
       0,
       3,
       6},
      {"sort", 2, 0, [](auto& d) { d.SortActions(); }, {{kList}}, 0, 0, 3, 3},
      {"edit as text",
       1,
       1,
       [](auto& d) {
         d.ReplaceActionWithText({"[Begin Action 7]", "1,1, 0,0, 5", "1,2, 0,0, 5"});
       },
       {{kList}},
       1,
       0,
       3,
       2},
      {"time to all", 1, 2, [](auto& d) { d.ApplyTimeToAll("4"); }, {{kItem, 1}}, 1, 0, 3, 3},
      {"flip to all", 1, 2, [](auto& d) { d.ApplyFlipToAll("V"); }, {{kItem, 1}}, 1, 0, 3, 3},
      {"transparency to all",
       1,
       2,
       [](auto& d) { d.ApplyTransToAll("A"); },
       {{kItem, 1}},
       1,
       0,
       3,
       3},
      {"time to all of one frame", 2, 0, [](auto& d) { d.ApplyTimeToAll("4"); }, {}, 2, 0, 3, 1},
      {"frames from sprites",
       1,
       0,
       [](auto& d) {
         d.AddFramesFromSprites({{9, 0}, {9, 1}});
       },
       {{kItem, 1}},
       1,
       2,
       3,
       5},
      {"new action from sprites",
       1,
       1,
       [](auto& d) {
         // The new action goes in behind the current one, at index 2 of 4, and has a frame for
         // each of the two sprites.
         d.NewActionFromSprites("new", 99, 3, {{9, 0}, {9, 1}});
       },
       {{kList}},
       2,
       0,
       4,
       2},
      {"action header",
       1,
       1,
       [](auto& d) { d.SetActionHeader(2, "run", 5); },
       {{kItem, 2}},
       1,
       1,
       3,
       3},
      {"frame fields",
       1,
       1,
       [&typed](auto& d) { d.SetFrameFields(1, 0, typed); },
       {{kItem, 1}},
       1,
       1,
       3,
       3},
      {"loop start", 1, 1, [](auto& d) { d.SetLoopStart(1, 2, true); }, {{kItem, 1}}, 1, 1, 3, 3},
      {"boxes",
       1,
       1,
       [](auto& d) {
         // Box edits work on the editor's own shapes; the document learns of them at CommitBoxes,
         // so showing and adding are not announced.
         TBoxEditor boxes;
         boxes.Show(*d.CurrentAction(), d.Frame(), QPoint(), 1, true, true);
         boxes.AddBox(true);
         d.CommitBoxes(boxes);
       },
       {{kItem, 1}},
       1,
       1,
       3,
       3},
      {"previous frame's boxes",
       1,
       1,
       [](auto& d) { d.UsePreviousFrameBoxes(); },
       {{kItem, 1}},
       1,
       1,
       3,
       3},
      {"previous boxes on the first frame",
       1,
       0,
       [](auto& d) { d.UsePreviousFrameBoxes(); },
       {},
       1,
       0,
       3,
       3},
      {"new script", 1, 1, [](auto& d) { d.New(); }, {{kReset}}, 0, 0, 1, 1},
      {"a file name",
       1,
       1,
       [](auto& d) { d.SetFileName("x.air"); },
       {{TChangeKind::FileName}},
       1,
       1,
       3,
       3},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartAt(c.startAction, c.startFrame);
    c.edit(doc);
    // Comparing the whole list catches an extra or repeated announcement as well as a missing one.
    EXPECT_EQ(heard, c.changes);
    EXPECT_EQ(doc.Action(), c.action);
    EXPECT_EQ(doc.Frame(), c.frame);
    EXPECT_EQ(doc.Air.Count(), c.actions);
    EXPECT_EQ(Frames(), c.frames);
  }
}

TEST_F(AnimationDocumentTest, EditsByPositionStoreWhatTheBoxesHeld) {
  TAIRFrame typed = Frame(7, 8);
  typed.X = -3;
  typed.Y = 4;
  typed.Time = -1;
  typed.Trans = "AS256D000000";
  typed.Flip = "HV";
  // Set here to prove that SetFrameFields leaves the stored flag alone; SetLoopStart changes it.
  typed.LoopStart = true;  // not one of the typed fields
  doc.SetActionHeader(1, "walk", 42);
  doc.SetFrameFields(1, 2, typed);
  const TAIRAction& action = doc.Air.Actions[1];
  EXPECT_EQ(action.Name, "walk");
  EXPECT_EQ(action.Number, 42);
  const TAIRFrame& stored = action.Frames[2];
  EXPECT_EQ(stored.Group, 7);
  EXPECT_EQ(stored.Image, 8);
  EXPECT_EQ(stored.X, -3);
  EXPECT_EQ(stored.Y, 4);
  EXPECT_EQ(stored.Time, -1);
  EXPECT_EQ(stored.Trans, "AS256D0000") << "cut to ten characters";
  EXPECT_EQ(stored.Flip, "HV");
  EXPECT_FALSE(stored.LoopStart);
  // Positions outside the script change nothing and announce nothing.
  heard.clear();
  // Each call is just outside: action 3 of 0 to 2, frame 1 of an action with one frame, and action
  // -1.
  doc.SetActionHeader(3, "none", 1);
  doc.SetFrameFields(2, 1, typed);
  doc.SetLoopStart(-1, 0, true);
  EXPECT_TRUE(heard.empty());
}

// A batch joins its changes into one. Equal ones stay as they are, here Item of action 1; an edit
// and a move of the position together widen to List.
TEST_F(AnimationDocumentTest, ABatchOfEditsIsHeardOnce) {
  const struct {
    const char* name;
    std::function<void(TAnimationDocument&)> edits;
    Changes changes;
  } cases[] = {
      {"edits of one action",
       [](auto& d) {
         d.SetActionHeader(1, "walk", 1);
         d.SetFrameFields(1, 1, Frame(2, 2));
         d.AddFrame();
       },
       {{kItem, 1}}},
      {"typed fields stored, then another frame",
       [](auto& d) {
         d.SetFrameFields(1, 1, Frame(2, 2));
         d.SelectFrame(0);
       },
       {{kList}}},
      {"an edit that moves nothing in the end",
       [](auto& d) {
         d.SelectFrame(0);
         d.SelectFrame(1);
       },
       {{kCurrent, 1}}},
      {"nothing", [](auto&) {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartAt(1, 1);
    {
      // The batch ends when this object goes out of scope, so the check for the joined change
      // stands after the brace.
      TDocument::TBatch batch(doc);
      c.edits(doc);
      EXPECT_TRUE(heard.empty()) << "nothing is heard before the batch ends";
    }
    EXPECT_EQ(heard, c.changes);
  }
}

// Opening is one Reset; a file of which nothing reads changes and announces nothing.
TEST_F(AnimationDocumentTest, OpeningIsOneResetAndAnUnreadableFileChangesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.air");
  mvtest::WriteAll(path, "[Begin Action 5]\r\n1,0, 0,0, 4\r\n1,1, 0,0, 4\r\n");
  // Action 1 and frame 2 do not exist in the new file, so the position has to go back to 0, 0.
  StartAt(1, 2);
  doc.Open(path);
  EXPECT_EQ(heard, (Changes{{kReset}}));
  EXPECT_EQ(doc.Air.Count(), 1);
  EXPECT_EQ(doc.Action(), 0);
  EXPECT_EQ(doc.Frame(), 0);

  heard.clear();
  EXPECT_THROW(doc.Open(dir.filePath("missing.air")), EDocumentNotOpened);
  EXPECT_EQ(heard, Changes{});
  EXPECT_EQ(doc.Air.Count(), 1) << "the script read before stays";
}

// Undo and redo show the action and frame the step changed, seen from wherever the user
// stands; a step that changed no frame of the action shown leaves the frame shown alone.
TEST_F(AnimationDocumentTest, UndoAndRedoShowTheFrameTheyChange) {
  using TEdit = std::function<void(TAnimationDocument&)>;
  TAIRAction time = Action(10, 3);
  time.Frames[2].Time = 99;
  const struct {
    const char* what;
    int action, frame;  // where the edit is made
    TEdit edit;
    // Action, then frame, in all three pairs. Undoing and redoing may end differently: a deleted
    // frame 1 is shown again after undo, while redo goes to frame 0, where the delete left the
    // position.
    int from[2];  // where the user stands before undoing and redoing
    int undone[2], redone[2];
  } cases[] = {
      {"a frame time",
       1,
       0,
       [&](auto& d) { d.SetFrameFields(1, 2, time.Frames[2]); },
       {0, 1},
       {1, 2},
       {1, 2}},
      {"a frame deleted", 1, 1, [](auto& d) { d.DeleteFrame(); }, {2, 0}, {1, 1}, {1, 0}},
      {"a frame added", 1, 1, [](auto& d) { d.AddFrame(); }, {0, 0}, {1, 1}, {1, 2}},
      {"a default box",
       1,
       2,
       [](auto& d) {
         // The box is added on frame 2 and made a default from frame 1 on. Undo and redo therefore
         // show frame 1, the first frame it appears on.
         TBoxEditor boxes;
         boxes.Show(*d.CurrentAction(), d.Frame(), QPoint(), 1, true, true);
         boxes.AddBox(false);
         boxes.SetDefault(true, 1);
         d.CommitBoxes(boxes);
       },
       {0, 0},
       {1, 1},
       {1, 1}},
      {"the name, seen from the action",
       1,
       2,
       [](auto& d) { d.SetActionHeader(1, "run", 10); },
       {1, 2},
       {1, 2},
       {1, 2}},
      {"the name, seen from elsewhere",
       1,
       2,
       [](auto& d) { d.SetActionHeader(1, "run", 10); },
       {2, 0},
       {1, 0},
       {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartAt(c.action, c.frame);
    // Made after StartAt, so that setting up the script is no step to undo.
    const auto history = NewAnimationHistory(doc);
    c.edit(doc);
    ASSERT_EQ(history->Stack().count(), 1);
    doc.Select(c.from[0], c.from[1]);
    history->Stack().undo();
    EXPECT_EQ((std::pair{doc.Action(), doc.Frame()}), (std::pair{c.undone[0], c.undone[1]}));
    // Undo has moved the position, so it is put back before redo is tried from the same place.
    doc.Select(c.from[0], c.from[1]);
    history->Stack().redo();
    EXPECT_EQ((std::pair{doc.Action(), doc.Frame()}), (std::pair{c.redone[0], c.redone[1]}));
  }
}

}  // namespace
