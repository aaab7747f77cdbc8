// Every document announces its changes through one signal; a batch announces once.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <vector>

#include "app/Workspace.h"
#include "sprites/SpriteOps.h"
#include "sprites/gfx_pcx.h"
#include "support/DocumentSupport.h"
#include "support/TestSupport.h"

namespace {

using Changes = std::vector<TDocChange>;
// A change pairs one of these kinds with an index; -1 stands where no single index applies, as
// when several items or the whole document changed.
constexpr TChangeKind kReset = TChangeKind::Reset, kList = TChangeKind::List,
                      kCurrent = TChangeKind::Current, kItem = TChangeKind::Item,
                      kFileName = TChangeKind::FileName;

// Each row feeds its changes into a batch and expects their merger. Items 3 and 4 cannot share one
// index, so they widen to a list change with -1, while item 3 announced twice keeps its index. An
// item edit together with a new file name widens further, to a reset.
TEST(Document, ABatchAnnouncesOnceTheWidestOfItsChanges) {
  struct TCase {
    const char* what;
    Changes made;
    Changes heard;
  };
  const TCase cases[] = {
      {"nothing changed, nothing heard", {}, {}},
      {"one change is heard as it was", {{kItem, 3}}, {{kItem, 3}}},
      {"the same change twice is heard once", {{kItem, 3}, {kItem, 3}}, {{kItem, 3}}},
      {"two items make a list change", {{kItem, 3}, {kItem, 4}}, {{kList, -1}}},
      {"a position and an item make a list change", {{kCurrent, 1}, {kItem, 1}}, {{kList, -1}}},
      {"a reset beats everything", {{kItem, 1}, {kReset, -1}, {kList, -1}}, {{kReset, -1}}},
      {"a new name beside an edit is a reset", {{kItem, 2}, {kFileName, -1}}, {{kReset, -1}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TDocument doc;
    mvtest::Heard heard(doc);
    {
      const TDocument::TBatch outer(doc);
      const TDocument::TBatch inner(doc);  // batches nest; only the outer one announces
      for (const TDocChange& change : c.made) doc.Announce(change);
      // Both batches are still open here. They end at the brace below, inner first, so the
      // announcement is due after it and Take must come outside the block.
      EXPECT_TRUE(heard.Changes.empty());
    }
    EXPECT_EQ(heard.Take(), c.heard);
  }
}

TEST(Document, FileNameIsAnnouncedOnlyWhenItChanges) {
  TDocument doc;
  mvtest::Heard heard(doc);
  doc.SetFileName("/a.sff");
  doc.SetFileName("/a.sff");
  doc.SetFileName(QString());
  // Three calls give two changes: the repeated name is silent, while clearing the name counts.
  // Take also empties the record, so later tests can compare step by step.
  EXPECT_EQ(heard.Take(), (Changes{{kFileName, -1}, {kFileName, -1}}));
  EXPECT_TRUE(doc.FileName().isEmpty());
}

TSFFSprite Sprite(int group, int image, bool picture) {
  TSFFSprite s;
  s.SetGroup(group);
  s.SetImage(image);
  if (picture) {
    QImage image(2, 2, QImage::Format_Indexed8);
    image.setColorTable(QVector<QRgb>(256, qRgb(1, 2, 3)));
    image.fill(1);
    s.Payload = EncodePCX(image);
  }
  return s;
}

TEST(Document, SpriteOperationsAnnounceWhatTheyChanged) {
  TSpriteDocument doc({Sprite(0, 0, true), Sprite(1, 0, true), Sprite(1, 1, true)});
  mvtest::Heard heard(doc);
  doc.SetPosition(2);
  doc.SetPosition(2);   // no move, nothing heard
  doc.SetPosition(99);  // clamped to where it is
  EXPECT_EQ(heard.Take(), (Changes{{kCurrent, 2}}));

  // These edits act on the sprite at the current position, so each reports item 2. The X axis
  // committed as 10 becomes 9 after one nudge to the left.
  doc.CommitFields(1, 5, 10, 20);
  doc.CommitComment("hi");
  NudgeAxis(doc, TNudge::Left, false);
  EXPECT_EQ(heard.Take(), (Changes{{kItem, 2}, {kItem, 2}, {kItem, 2}}));
  EXPECT_EQ(doc.Current().XAxis(), 9);

  doc.SetCurrentPalette(QByteArray(768, '\x01'));
  EXPECT_EQ(heard.Take(), (Changes{{kItem, -1}})) << "every picture";

  // The copy is reported at index 3, right after the current sprite 2. Deleting one sprite brings
  // four back to three, and removing group 1 takes two more, leaving one.
  ASSERT_TRUE(DuplicateSprite(doc, TDuplicate::Copy));
  EXPECT_EQ(heard.Take(), (Changes{{kList, 3}}));
  ASSERT_TRUE(DeleteSprite(doc));
  EXPECT_EQ(heard.Take(), (Changes{{kList, -1}})) << "the list and the position, as one";
  DeleteGroup(doc, TGroupRange{1, false, 0, 0});
  EXPECT_EQ(heard.Take(), (Changes{{kList, -1}}));
  EXPECT_EQ(doc.Count(), 1);

  doc.New();
  EXPECT_EQ(heard.Take(), (Changes{{kReset, -1}}));
}

// A file that is not opened changes nothing, so nothing is announced: one of which
// nothing could be read, and a damaged archive of which only a part reads.
TEST(Document, OpeningSpritesIsOneResetOrNothingWhenNothingReads) {
  TSpriteDocument doc;
  // A new document already holds one sprite. Group 5 marks it, so a failed open that replaced the
  // contents with fresh ones would show.
  doc.Sff.Sprites[0].SetGroup(5);
  mvtest::Heard heard(doc);
  EXPECT_THROW(doc.Open(QStringLiteral(MV_TEST_DATA "/no-such-file.sff"), false),
               EDocumentNotOpened);
  EXPECT_EQ(heard.Take(), Changes{});
  EXPECT_EQ(doc.Sff.Sprites[0].Group(), 5);

  QTemporaryDir dir;
  TSFF sff;
  sff.Sprites.resize(3);
  // Dropping the last five bytes leaves an archive that starts properly and ends too early.
  // Keeping its readable part would lose the sprite marked with group 5.
  mvtest::WriteAll(dir.filePath("cut.sff"), sff.SaveToBytes().chopped(5));
  EXPECT_THROW(doc.Open(dir.filePath("cut.sff"), false), EDocumentNotOpened);
  EXPECT_EQ(heard.Take(), Changes{});
  EXPECT_EQ(doc.Count(), 1);
  EXPECT_EQ(doc.Sff.Sprites[0].Group(), 5);
}

TEST(Document, SoundPositionAndNumbersAreAnnounced) {
  TSoundDocument doc;
  doc.Snd.Sounds.resize(3);
  mvtest::Heard heard(doc);
  doc.SetPosition(2);
  doc.SetPosition(7);  // clamped: still 2
  doc.SetNumbers(1, 4, 5);
  doc.SetNumbers(1, 4, 5);  // the same numbers
  doc.SetNumbers(9, 1, 1);  // no such sound
  EXPECT_EQ(heard.Take(), (Changes{{kCurrent, 2}, {kItem, 1}}));
  EXPECT_TRUE(doc.Snd.Sounds[1].Is(4, 5));
  doc.New();
  EXPECT_EQ(heard.Take(), (Changes{{kReset, -1}}));
  EXPECT_EQ(doc.Count(), 1);
  EXPECT_EQ(doc.Position(), 0);
}

TEST(Document, PalettePagesAnnounceColoursShownPageAndSelectedCell) {
  TPaletteDocument doc;
  doc.Pages.resize(2);
  mvtest::Heard heard(doc);
  doc.SetShown(1);
  // The cell is reported as a current change carrying the page index 1, not the cell number 17; a
  // listener has to ask the document for the cell.
  doc.SetSelectedCell(17);
  doc.SetColors(1, QByteArray(768, '\x05'));
  doc.SetColors(1, QByteArray(768, '\x05'));  // the same colours
  doc.SetColors(5, QByteArray(768, '\x05'));  // no such page
  EXPECT_EQ(heard.Take(), (Changes{{kCurrent, 1}, {kCurrent, 1}, {kItem, 1}}));
  EXPECT_EQ(doc.SelectedCell(), 17);
  doc.Clear();
  EXPECT_EQ(heard.Take(), (Changes{{kReset, -1}}));
  EXPECT_EQ(doc.Shown(), -1);
}

TEST(Document, DefinitionFieldsAreTheDocumentsAndEditsAreAnnounced) {
  TDefinitionDocument doc;
  mvtest::Heard heard(doc);
  TDefinition def = doc.Fields();
  def.Name = "Kung Fu Man";
  doc.EditFields(def);
  doc.EditFields(def);  // unchanged: nothing heard
  EXPECT_EQ(doc.Fields().Name, "Kung Fu Man");
  // EditFields reports an item change, whereas SetFields replaces the definition as a whole and
  // reports a reset.
  doc.SetFields(TDefinition());
  EXPECT_EQ(heard.Take(), (Changes{{kItem, -1}, {kReset, -1}}));
}

TEST(Document, ClosingAllResetsEveryDocumentOfTheWorkspace) {
  QTemporaryDir dir;
  Workspace ws(dir.path());
  ws.ResetDocuments();
  ws.Sprites.SetFileName("/x/a.sff");
  ws.Animation.SetFileName("/x/a.air");
  mvtest::Heard sprites(ws.Sprites), animation(ws.Animation), sounds(ws.Sounds),
      definition(ws.Definition), palettes(ws.Palettes), scripts(ws.Scripts);
  ws.CloseAll();
  EXPECT_EQ(sprites.Take(), (Changes{{kFileName, -1}, {kReset, -1}}));
  EXPECT_EQ(animation.Take(), (Changes{{kFileName, -1}, {kReset, -1}}));
  // These four were given no file name here, so closing them announces the reset alone; the two
  // named documents above announce the lost name first, then the reset.
  for (mvtest::Heard* heard : {&sounds, &definition, &palettes, &scripts})
    EXPECT_EQ(heard->Take(), (Changes{{kReset, -1}}));
  EXPECT_TRUE(ws.Sprites.FileName().isEmpty());
}

}  // namespace
