/*
 * Checks that undo and redo bring documents back exactly, for sprites, animations, sounds,
 * definitions and palettes. Each test makes a document, attaches a history to it and then edits;
 * the history turns the changes the document announces into steps on an undo stack, so it has to
 * be attached before the edits it should record. Edits go through document methods that announce
 * by themselves, or alter the data directly and call Announce afterwards. Where real character
 * files are used, the saved bytes are the measure, and those tests are skipped when the corpus
 * folder is absent.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "animations/AirOps.h"
#include "animations/AnimationDocument.h"
#include "app/DefinitionDocument.h"
#include "app/EditHistory.h"
#include "palettes/PaletteDocument.h"
#include "sounds/SoundDocument.h"
#include "sounds/SoundOps.h"
#include "sprites/SpriteDocument.h"
#include "sprites/SpriteOps.h"
#include "support/TestSupport.h"

namespace {

// One edit that must give exactly one undo step. It runs on the state the previous edits left,
// because CheckEdits ends each round with the edit redone.
struct TEdit {
  const char* name;
  std::function<void()> apply;
};

// Each edit, done, undone and redone: the saved bytes go back to before and forward to
// after, exactly, and the stack holds one step per edit.
void CheckEdits(TEditHistory& history, const std::function<QByteArray()>& bytes,
                const std::vector<TEdit>& edits) {
  for (const TEdit& edit : edits) {
    SCOPED_TRACE(edit.name);
    const QByteArray before = bytes();
    const int steps = history.Stack().count();
    edit.apply();
    const QByteArray after = bytes();
    // Stops here if the edit had no effect, since comparing identical bytes after undo and redo
    // would then prove nothing. The same goes for the step count below.
    ASSERT_NE(before, after) << "the edit changed nothing";
    ASSERT_EQ(history.Stack().count(), steps + 1);
    history.Stack().undo();
    EXPECT_EQ(bytes(), before);
    history.Stack().redo();
    EXPECT_EQ(bytes(), after);
  }
}

// Gives an empty path when there is no corpus folder, which callers take as the sign to skip.
QString CorpusFile(const char* name) {
  const QString corpus = mvtest::CorpusDir();
  return corpus.isEmpty() ? QString() : corpus + "/kfm/" + name;
}

TEST(EditHistoryTest, SpriteEditsUndoToTheSameBytes) {
  const QString file = CorpusFile("kfm.sff");
  if (file.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  TSpriteDocument doc;
  const auto history = NewSpriteHistory(doc);
  doc.Open(file, false);
  EXPECT_EQ(history->Stack().count(), 0) << "opening is not an edit";
  const auto bytes = [&doc] { return doc.Sff.SaveToBytes(); };
  CheckEdits(*history, bytes,
             {
                 {"axis",
                  [&] {
                    // Moving to sprite 3 must not add a step of its own, or the count would rise
                    // by two. The present group and image are passed back unchanged, so the axis
                    // is what this edit alters.
                    doc.SetPosition(3);
                    doc.CommitFields(doc.Current().Group(), doc.Current().Image(), 77, -5);
                  }},
                 {"delete", [&] { ASSERT_TRUE(DeleteSprite(doc)); }},
                 {"duplicate", [&] { ASSERT_TRUE(DuplicateSprite(doc, TDuplicate::Copy)); }},
                 {"nudge", [&] { NudgeAxis(doc, TNudge::Right, false); }},
                 {"delete group", [&] { DeleteGroup(doc, {5000}); }},
                 // Many sprites in one command: one step.
                 {"renumber group", [&] { RenumberGroup(doc, {0}, 7); }},
             });
  // Undone to the start, the archive is the file again.
  while (history->Stack().canUndo()) history->Stack().undo();
  EXPECT_EQ(bytes(), mvtest::ReadAll(file));
  EXPECT_TRUE(history->Stack().isClean());
}

// Deleting a sprite others link to moves their links; undo puts every link back.
TEST(EditHistoryTest, UndoingADeleteRestoresEveryLink) {
  std::vector<TSFFSprite> sprites(8);
  for (int i = 0; i < 8; ++i) {
    sprites[i].SetGroup(1);
    sprites[i].SetImage(i);
    sprites[i].Payload = "PCX" + QByteArray::number(i);
  }
  for (int linked : {5, 7}) {
    sprites[linked].Payload.clear();
    sprites[linked].SetLinkIndex(3);
  }
  TSpriteDocument doc(sprites);
  const auto history = NewSpriteHistory(doc);
  const auto links = [&doc] {
    // Two numbers per sprite, its link index and whether it has its own payload, so a link that
    // moved and a payload that changed owner both show in the comparison.
    QList<int> result;
    for (const TSFFSprite& s : doc.Sff.Sprites) result << s.LinkIndex() << int(s.HasPayload());
    return result;
  };
  const QList<int> before = links();
  doc.SetPosition(3);
  ASSERT_TRUE(DeleteSprite(doc));
  ASSERT_NE(links(), before);
  EXPECT_EQ(history->Stack().undoText(), "Delete sprite");
  history->Stack().undo();
  EXPECT_EQ(links(), before);
  EXPECT_EQ(doc.Count(), 8);
  EXPECT_EQ(doc.Position, 3) << "the restored list is shown from where it changed";
}

TEST(EditHistoryTest, AnimationEditsUndoToTheSameBytes) {
  const QString file = CorpusFile("kfm.air");
  if (file.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  TAnimationDocument doc;
  const auto history = NewAnimationHistory(doc);
  doc.Open(file);
  const auto bytes = [&doc] { return doc.Air.SaveToBytes(); };
  CheckEdits(*history, bytes,
             {
                 {"frame time",
                  [&] {
                    TAIRFrame frame = doc.Air.Actions[2].Frames[1];
                    frame.Time = 99;
                    doc.SetFrameFields(2, 1, frame);
                  }},
                 {"delete action",
                  [&] {
                    doc.SelectAction(4);
                    ASSERT_TRUE(doc.DeleteAction());
                  }},
                 {"add frame", [&] { doc.AddFrame(); }},
                 {"header", [&] { doc.SetActionHeader(0, "Standing still", 0); }},
             });
  while (history->Stack().canUndo()) history->Stack().undo();
  EXPECT_EQ(bytes(), mvtest::ReadAll(file));
}

TEST(EditHistoryTest, SoundEditsUndoToTheSameBytes) {
  const QString file = CorpusFile("kfm.snd");
  if (file.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  TSoundDocument doc;
  const auto history = NewSoundHistory(doc);
  doc.Open(file);
  const auto bytes = [&doc] { return doc.Snd.SaveToBytes(); };
  CheckEdits(*history, bytes,
             {
                 {"renumber", [&] { doc.SetNumbers(2, 40, 41); }},
                 {"delete",
                  [&] {
                    // DeleteSound gets the sound archive and not the document, so the test has to
                    // announce the list change itself; without that the history would record no
                    // step. The duplicate edit below does the same.
                    ASSERT_TRUE(DeleteSound(doc.Snd, 0));
                    doc.Announce(TChangeKind::List);
                  }},
                 {"duplicate",
                  [&] {
                    ASSERT_TRUE(DuplicateSound(doc.Snd, 3));
                    doc.Announce(TChangeKind::List);
                  }},
             });
  // CheckEdits leaves its last edit redone, so the duplicate is on top of the stack, and it goes
  // by the text for an added sound.
  EXPECT_EQ(history->Stack().undoText(), "Add sound");
  // Undone to the start, the archive is the file again.
  while (history->Stack().canUndo()) history->Stack().undo();
  EXPECT_EQ(bytes(), mvtest::ReadAll(file));
  EXPECT_TRUE(history->Stack().isClean());
}

TEST(EditHistoryTest, DefinitionTypingInOneFieldIsOneStep) {
  TDefinitionDocument doc;
  const auto history = NewDefinitionHistory(doc);
  TDefinition fields = doc.Fields();
  const TDefinition start = fields;
  for (const char* typed : {"K", "Kf", "Kfm"}) {
    fields.Name = typed;
    doc.EditFields(fields);
  }
  fields.Author = "Me";
  doc.EditFields(fields);
  // Four edits, two steps: the three values typed into Name merge into one, and Author starts
  // another. The first undo therefore takes back the author and leaves the name at "Kfm".
  ASSERT_EQ(history->Stack().count(), 2);
  history->Stack().undo();
  EXPECT_EQ(doc.Fields().Name, "Kfm");
  EXPECT_EQ(doc.Fields().Author, start.Author);
  history->Stack().undo();
  EXPECT_EQ(doc.Fields(), start);
  history->Stack().redo();
  history->Stack().redo();
  EXPECT_EQ(doc.Fields(), fields);

  // Typing into a field and taking it back in the field leaves no step behind.
  TDefinition again = fields;
  again.Author = "Me!";
  doc.EditFields(again);
  doc.EditFields(fields);
  EXPECT_EQ(history->Stack().count(), 2);
}

TEST(EditHistoryTest, PaletteColoursUndoAndPagesStartAfresh) {
  TPaletteDocument doc;
  const auto history = NewPaletteHistory(doc);
  TPalFiles page;
  page.FileName = "a.act";
  page.Colors = mvtest::RampPalette();
  doc.Pages.push_back(page);
  // A list change in this document empties the history instead of adding a step. The same happens
  // when the pages are cleared below, so no step outlives the page it belongs to.
  doc.Announce(TChangeKind::List);
  EXPECT_EQ(history->Stack().count(), 0) << "a page opened is not an edit";
  QByteArray red = mvtest::RampPalette();
  red[0] = char(255);
  doc.SetColors(0, red);
  ASSERT_EQ(history->Stack().count(), 1);
  history->Stack().undo();
  EXPECT_EQ(doc.Pages[0].Colors, mvtest::RampPalette());
  history->Stack().redo();
  EXPECT_EQ(doc.Pages[0].Colors, red);
  doc.Pages.clear();
  doc.Announce(TChangeKind::List);
  EXPECT_EQ(history->Stack().count(), 0);
}

TEST(EditHistoryTest, CleanStateFollowsSaving) {
  TSoundDocument doc;
  const auto history = NewSoundHistory(doc);
  doc.Snd.Sounds.resize(3);
  doc.Announce(TChangeKind::List);
  EXPECT_FALSE(history->Stack().isClean());
  // Marks the present point of the stack as the saved one. Renumbering moves away from that mark
  // and undo returns to it, so the document counts as clean again without another save.
  doc.AnnounceSaved();
  EXPECT_TRUE(history->Stack().isClean());
  doc.SetNumbers(1, 5, 5);
  EXPECT_FALSE(history->Stack().isClean());
  history->Stack().undo();
  EXPECT_TRUE(history->Stack().isClean());
}

// A step whose items are gone (the list changed behind the history's back) does nothing.
TEST(EditHistoryTest, AStepWhoseTargetIsGoneIsDropped) {
  TSoundDocument doc;
  const auto history = NewSoundHistory(doc);
  doc.Snd.Sounds.resize(4);
  doc.Announce(TChangeKind::List);
  doc.SetNumbers(3, 9, 9);
  doc.Snd.Sounds.resize(2);  // not announced
  // The stack holds two steps, the list growing to four and the renumbering of sound 3. That sound
  // no longer exists, so undo changes nothing and removes its step, leaving one.
  history->Stack().undo();
  EXPECT_EQ(doc.Count(), 2);
  EXPECT_EQ(history->Stack().count(), 1) << "the renumbering step was dropped";
}

TEST(EditHistoryTest, NamedStepsKeepTheirName) {
  TSoundDocument doc;
  const auto history = NewSoundHistory(doc);
  doc.Snd.Sounds.resize(2);
  // The name has to be given before the change is announced. It serves one step; the next edit
  // goes by its usual text again.
  history->NameNextStep("Normalize");
  doc.Announce(TChangeKind::List);
  EXPECT_EQ(history->Stack().undoText(), "Normalize");
  doc.SetNumbers(0, 3, 3);
  EXPECT_EQ(history->Stack().undoText(), "Edit sound");
}

}  // namespace
