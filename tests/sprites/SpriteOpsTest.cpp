/*
 * Tests the operations on a sprite list: deleting, duplicating, moving, sorting, cropping,
 * renumbering and nudging, plus the reference picture's colour effects. Each sprite either carries
 * a PCX payload or links by list position to one that does, so a change of order has to adjust
 * links or hand a picture over. Small tagged pictures show which one a sprite ends up with. The
 * last test compares what sprites display before and after such changes, including sprites that
 * take their palette from those before them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "sprites/SprImage.h"
#include "sprites/SpriteOps.h"
#include "sprites/gfx_pcx.h"

namespace {

// A distinct 2 x 2 picture per `tag` (its colour 1 is (tag, tag, tag)).
QByteArray Picture(int tag) {
  QImage image(2, 2, QImage::Format_Indexed8);
  QVector<QRgb> table(256, qRgb(0, 0, 0));
  table[1] = qRgb(tag, tag, tag);
  image.setColorTable(table);
  image.fill(1);
  return EncodePCX(image);
}

// With no tag the sprite has no payload and is a link to position `link`.
TSFFSprite Sprite(int group, int image, int tag = -1, int link = 0) {
  TSFFSprite s;
  s.SetGroup(group);
  s.SetImage(image);
  if (tag >= 0) s.Payload = Picture(tag);
  s.SetLinkIndex(link);
  return s;
}

TSpriteDocument Doc(std::vector<TSFFSprite> sprites) {
  return TSpriteDocument(std::move(sprites));
}

// Sprites 5 and 7 show the picture of sprite 3. When 3 goes, 5 moves to position 4 and takes the
// picture over, and 7 must then point to 4. Sprite 8 pointed to 6, which is now 5. The last
// remaining sprite cannot be deleted.
TEST(SpriteOps, DeletingAPictureHandsItToTheFirstSpriteThatShowedIt) {
  TSpriteDocument doc =
      Doc({Sprite(0, 0, 1), Sprite(0, 1, 2), Sprite(0, 2, 3), Sprite(1, 0, 4), Sprite(1, 1, 5),
           Sprite(1, 2, -1, 3), Sprite(1, 3, 6), Sprite(1, 4, -1, 3), Sprite(1, 5, -1, 6)});
  doc.Position = 3;
  ASSERT_TRUE(DeleteSprite(doc));
  ASSERT_EQ(doc.Count(), 8);
  EXPECT_TRUE(doc.Sff.Sprites[4].Is(1, 2));
  EXPECT_EQ(doc.Sff.Sprites[4].Payload, Picture(4)) << "the former 5 receives the picture";
  EXPECT_EQ(doc.Sff.Sprites[6].LinkIndex(), 4) << "the former 7 links to it";
  EXPECT_EQ(doc.Sff.Sprites[7].LinkIndex(), 5) << "the former 8 follows its own target";
  EXPECT_EQ(doc.Position, 3);

  TSpriteDocument single = Doc({Sprite(0, 0, 1)});
  EXPECT_FALSE(DeleteSprite(single));
  EXPECT_EQ(single.Count(), 1);
}

// The duplicate goes in right after the current sprite and becomes current itself. That is why the
// second call, still on the new link, is refused until the position is set back to 0.
TEST(SpriteOps, DuplicateAsLinkOrCopy) {
  TSpriteDocument doc = Doc({Sprite(0, 0, 1), Sprite(2, 5, 2), Sprite(3, 0, -1, 1)});
  doc.Position = 1;
  ASSERT_TRUE(DuplicateSprite(doc, TDuplicate::Link));
  EXPECT_EQ(doc.Position, 2);
  EXPECT_TRUE(doc.Sff.Sprites[2].Is(2, 5));
  EXPECT_FALSE(doc.Sff.Sprites[2].HasPayload());
  EXPECT_EQ(doc.Sff.Sprites[2].LinkIndex(), 1);
  EXPECT_EQ(doc.Sff.Sprites[3].LinkIndex(), 1) << "links before the insert point stay";

  ASSERT_TRUE(DuplicateSprite(doc, TDuplicate::Copy) == false) << "a link has no picture to copy";
  doc.Position = 0;
  ASSERT_TRUE(DuplicateSprite(doc, TDuplicate::Copy));
  EXPECT_EQ(doc.Sff.Sprites[1].Payload, Picture(1));
  // The copy at position 1 pushes the former sprite 1 to 2, so the links that pointed to 1 must
  // now say 2.
  EXPECT_EQ(doc.Sff.Sprites[3].LinkIndex(), 2) << "links past the insert point move";
  EXPECT_EQ(doc.Sff.ResolveLink(4), 2);
}

TEST(SpriteOps, MovingRowsKeepsThemInsideTheList) {
  struct Case {
    const char* name;
    QList<int> rows;
    int by;
    QList<int> expected;
  };
  // A move that would leave the list is dropped whole rather than shortened: row 4 up by 10 stays
  // at 4 and does not go to 0.
  const Case cases[] = {
      {"top row up by 10 stays", {0}, -10, {0}}, {"row 4 up by 10 stays", {4}, -10, {4}},
      {"row 4 up by 1", {4}, -1, {3}},           {"two rows down by 1", {2, 5}, 1, {3, 6}},
      {"last row down stays", {7}, 1, {7}},
  };
  for (const Case& c : cases) {
    TSFF sff;
    for (int i = 0; i < 8; ++i) sff.Sprites.push_back(Sprite(i, 0, i));
    const QList<int> moved = MoveRows(sff, c.rows, c.by, {});
    EXPECT_EQ(moved, c.expected) << c.name;
    // Each sprite's group equals its original row, which shows that the right sprite arrived and
    // not just that the right row was reported.
    for (int k = 0; k < c.rows.size(); ++k)
      EXPECT_EQ(sff.Sprites[moved[k]].Group(), c.rows[k]) << c.name;
  }
  TSFF sff;
  for (int i = 0; i < 6; ++i) sff.Sprites.push_back(Sprite(i, 0, i));
  // Selected rows move together and keep their gap: 2 and 4 both go up by two, to 0 and 2. The
  // next move then takes group 2, now in row 0, to the bottom.
  EXPECT_EQ(MoveRowsToTop(sff, {2, 4}, {}), (QList<int>{0, 2}));
  EXPECT_EQ(sff.Sprites[0].Group(), 2);
  EXPECT_EQ(MoveRowsToBottom(sff, {0}, {}), (QList<int>{5}));
  EXPECT_EQ(sff.Sprites[5].Group(), 2);
}

// Group 9000 comes first, then the others by rising group, with images rising inside each group.
TEST(SpriteOps, AutomaticOrderAndLinksThroughIt) {
  TSFF sff;
  sff.Sprites = {Sprite(10, 0, 1),    Sprite(0, 1, 2), Sprite(9000, 1, 3),
                 Sprite(5, 0, -1, 0), Sprite(0, 0, 4), Sprite(9000, 0, 5)};
  AutoOrder(sff, {});
  const std::pair<int, int> expected[] = {{9000, 0}, {9000, 1}, {0, 0}, {0, 1}, {5, 0}, {10, 0}};
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(sff.Sprites[i].Is(expected[i].first, expected[i].second)) << i;
  // 5,0 showed 10,0's picture; 10,0 now comes after it, so 5,0 gets a copy.
  EXPECT_EQ(sff.Sprites[4].Payload, Picture(1));
}

// The two pixels span columns 3 to 5 and rows 2 to 4, so three columns and two rows are cut at the
// left and top. Taking that off the axis, 20 - 3 = 17 and 30 - 2 = 28, keeps the picture in place
// on screen. Sprites linked to it need the same shift.
TEST(SpriteOps, CropMovesTheAxisByTheCutBorder) {
  QImage image(8, 6, QImage::Format_Indexed8);
  QVector<QRgb> table(256, qRgb(0, 0, 0));
  // Entry 0 is green, so the crop has to go by the palette and cannot simply treat black as
  // transparent.
  table[0] = qRgb(0, 255, 0);
  table[9] = qRgb(200, 10, 10);
  image.setColorTable(table);
  image.fill(0);
  image.setPixel(3, 2, 9);
  image.setPixel(5, 4, 9);
  TSpriteDocument doc = Doc({Sprite(0, 0, 1), Sprite(1, 0), Sprite(1, 1, -1, 1)});
  doc.Sff.Sprites[1].Payload = EncodePCX(image);
  doc.Sff.Sprites[1].SetXAxis(20);
  doc.Sff.Sprites[1].SetYAxis(30);
  doc.Sff.Sprites[2].SetXAxis(20);
  doc.Sff.Sprites[2].SetYAxis(30);
  ASSERT_TRUE(CropSprite(doc, 1));
  EXPECT_EQ(doc.Sff.Sprites[1].XAxis(), 17);
  EXPECT_EQ(doc.Sff.Sprites[1].YAxis(), 28);
  EXPECT_EQ(doc.Sff.Sprites[2].XAxis(), 17) << "a sprite showing the picture follows";
  EXPECT_EQ(doc.Sff.Sprites[2].YAxis(), 28);
  const QImage cropped = DecodePCX(doc.Sff.Sprites[1].Payload);
  EXPECT_EQ(cropped.size(), QSize(3, 3));
  EXPECT_EQ(cropped.pixelIndex(0, 0), 9);

  QImage empty(4, 4, QImage::Format_Indexed8);
  empty.setColorTable(table);
  empty.fill(0);
  doc.Sff.Sprites[1].Payload = EncodePCX(empty);
  EXPECT_FALSE(CropSprite(doc, 1)) << "an entirely transparent picture stays";
  EXPECT_EQ(doc.Sff.Sprites[1].XAxis(), 17);
}

TEST(SpriteOps, GroupsAndNudges) {
  TSpriteDocument doc = Doc({Sprite(0, 0, 1), Sprite(3, 0, 2), Sprite(3, 1, 3), Sprite(3, 2, -1, 1),
                             Sprite(4, 0, -1, 2)});
  // Limits the change to images 1 to 2 of group 3, so 3,0 keeps its group.
  RenumberGroup(doc, {3, true, 1, 2}, 7);
  EXPECT_EQ(doc.Sff.Sprites[1].Group(), 3);
  EXPECT_EQ(doc.Sff.Sprites[2].Group(), 7);
  EXPECT_EQ(doc.Sff.Sprites[3].Group(), 7);

  // Without the limit the image range is ignored and the whole group goes. Only 3,0 is left in it,
  // and 7,2 still links to that picture.
  DeleteGroup(doc, {3, false, 0, 0});
  ASSERT_EQ(doc.Count(), 4);
  EXPECT_TRUE(doc.Sff.Sprites[1].Is(7, 1));
  EXPECT_EQ(doc.Sff.Sprites[2].Payload, Picture(2)) << "7,2 showed 3,0's picture: now a copy";
  EXPECT_EQ(doc.Sff.Sprites[3].LinkIndex(), 1) << "4,0 still shows 7,1";

  TSpriteDocument one = Doc({Sprite(3, 0, 1), Sprite(3, 1, 2)});
  DeleteGroup(one, {3, false, 0, 0});
  ASSERT_EQ(one.Count(), 1) << "a blank sprite is left";
  EXPECT_FALSE(one.Sff.Sprites[0].HasPayload());

  struct Nudge {
    TNudge direction;
    bool moveImage;
    int dx, dy;
  };
  // The picture is drawn relative to its axis, so moving the picture up raises the y axis by 1,
  // while moving the axis itself up lowers it by 1.
  const Nudge nudges[] = {{TNudge::Up, true, 0, 1},
                          {TNudge::Up, false, 0, -1},
                          {TNudge::Left, true, 1, 0},
                          {TNudge::Right, true, -1, 0},
                          {TNudge::Down, false, 0, 1}};
  for (const Nudge& n : nudges) {
    TSpriteDocument d = Doc({Sprite(0, 0, 1)});
    NudgeAxis(d, n.direction, n.moveImage);
    EXPECT_EQ(d.Current().XAxis(), n.dx);
    EXPECT_EQ(d.Current().YAxis(), n.dy);
  }
}

}  // namespace

TEST(ReferencePicture, EffectsChangeEveryEntryButTheTransparentOne) {
  TSFF sff;
  QImage image(1, 1, QImage::Format_Indexed8);
  QVector<QRgb> table(256, qRgb(30, 200, 100));
  table[0] = qRgb(10, 20, 30);
  image.setColorTable(table);
  image.fill(1);
  TSFFSprite s;
  s.SetGroup(1);
  s.Payload = EncodePCX(image);
  sff.Sprites = {s};
  struct Case {
    int effect;
    QRgb entry1;
  };
  // Entry 1 starts as (30, 200, 100). Effect 1 adds 80 and stops at 255, effect 2 subtracts 80 and
  // stops at 0, and effect 3 gives the average, 330 / 3 = 110, in all three channels.
  for (const Case& c : {Case{0, qRgb(30, 200, 100)}, Case{1, qRgb(110, 255, 180)},
                        Case{2, qRgb(0, 120, 20)}, Case{3, qRgb(110, 110, 110)}}) {
    const QImage shown = ReferencePicture(sff, 0, QByteArray(768, '\0'), c.effect);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.color(1), c.entry1) << "effect " << c.effect;
    EXPECT_EQ(shown.color(0), qRgb(10, 20, 30)) << "effect " << c.effect;
  }
  // A position outside the list gives a null picture instead of an error.
  EXPECT_TRUE(ReferencePicture(sff, 5, QByteArray(768, '\0'), 1).isNull());
}

namespace {

// A sprite whose palette is that of the sprites before it (its payload without one).
TSFFSprite Following(int group, int image, int tag) {
  // Needs a tag of 0 or more, since the 768 palette bytes are cut from the end of a payload that
  // must exist.
  TSFFSprite s = Sprite(group, image, tag);
  s.SetSamePaletteFlag(true);
  s.Payload.chop(768);
  return s;
}

}  // namespace

// Inserting, deleting and moving sprites never changes how a sprite that stays looks: one
// that took its palette from the sprites before it keeps the colours it had, whatever now
// comes before it.
TEST(SpriteOps, ListChangesKeepTheColoursOfSpritesUsingThePreviousPalette) {
  const std::vector<TSFFSprite> sprites = {
      Sprite(9000, 0, 1),  Following(9000, 1, 2),  // shown with the current palette
      Sprite(5, 2, 3),     Following(5, 0, 3),     // shown with 5,2's palette
      Sprite(6, 0, -1, 3),                         // a link to 5,0
      Sprite(5, 1, 4)};
  const QByteArray current(768, '\x09');
  struct Case {
    const char* name;
    std::function<void(TSpriteDocument&)> change;
  };
  const Case cases[] = {
      {"insert after the current sprite",
       [&](TSpriteDocument& doc) { InsertSprite(doc.Sff, Sprite(7, 0, 8), 0, false, current); }},
      {"delete the sprite before",
       [](TSpriteDocument& doc) {
         doc.Position = 2;
         // A fatal check here leaves only the lambda; the loop below still goes on to compare.
         ASSERT_TRUE(DeleteSprite(doc));
       }},
      {"delete the group",
       [](TSpriteDocument& doc) {
         DeleteGroup(doc, {5, false, 0, 0});
       }},
      {"move to the top", [&](TSpriteDocument& doc) { MoveRowsToTop(doc.Sff, {3}, current); }},
      {"move another before it",
       [&](TSpriteDocument& doc) { MoveRows(doc.Sff, {5}, -2, current); }},
      {"automatic order", [&](TSpriteDocument& doc) { AutoOrder(doc.Sff, current); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSpriteDocument doc = Doc(sprites);
    // DeleteSprite and DeleteGroup are not passed a palette, so the document has to hold it.
    doc.CurrentPalette = current;
    std::vector<QImage> before;
    for (int i = 0; i < doc.Count(); ++i) before.push_back(doc.Sff.DisplayImage(i, current));
    c.change(doc);
    int compared = 0;
    for (int i = 0; i < static_cast<int>(sprites.size()); ++i) {
      // Positions change, so sprites are found again by group and image number, which are unique
      // in this list.
      const int now = doc.Sff.Find(sprites[i].Group(), sprites[i].Image());
      if (now < 0) continue;  // deleted
      ++compared;
      EXPECT_EQ(doc.Sff.DisplayImage(now, current), before[i])
          << sprites[i].Group() << ',' << sprites[i].Image();
    }
    // Guards against passing with nothing compared. Deleting group 5 removes three of the six
    // sprites, which leaves the smallest count, 3.
    EXPECT_GE(compared, 3);
  }
}
