#include <gtest/gtest.h>

#include <QList>
#include <QRect>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "animations/AirOps.h"
#include "animations/ClsnMapper.h"
#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"

// Readable failure messages: "x1, y1, x2, y2 @tag".
static void PrintTo(const TAIRClsn& b, std::ostream* os) {
  *os << b.X1 << ", " << b.Y1 << ", " << b.X2 << ", " << b.Y2 << " @" << b.FrameTag;
}

namespace {

const QRgb kBackground = qRgb(200, 10, 250);
constexpr int kBack = 0, kBackTwin = 9, kInk = 7;

QImage Blank(int w, int h) {
  QImage picture(w, h, QImage::Format_Indexed8);
  QList<QRgb> table(256, qRgb(40, 40, 40));
  table[kBack] = kBackground;
  table[kInk] = qRgb(250, 120, 0);
  // Another entry of the background's colour is background too: colours count, not indices.
  table[kBackTwin] = kBackground;
  picture.setColorTable(table);
  picture.fill(kBack);
  return picture;
}

void Paint(QImage& picture, const QRect& r, int index = kInk) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) picture.setPixel(x, y, index);
}

// With cell size 1 and tolerance 0 a cell is solid exactly when its 2 x 2 pixel square is
// all ink, so painting that square for every "X" gives a picture whose solid cells are
// the pattern's. A margin of background keeps the cells right of and below it empty.
// The background alternates between two entries of the same colour.
QImage ForCells(const std::vector<const char*>& rows) {
  QImage picture = Blank(static_cast<int>(strlen(rows[0])) + 2, static_cast<int>(rows.size()) + 2);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((x + y) % 2) picture.setPixel(x, y, kBackTwin);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    for (int j = 0; rows[i][j]; ++j)
      if (rows[i][j] == 'X') Paint(picture, QRect(j, i, 2, 2));
  return picture;
}

TAIRClsn Box(int x1, int y1, int x2, int y2) {
  return {x1, y1, x2, y2, 0};
}

TAIRClsnList MapAtOrigin(const QImage& picture, const TMapSettings& settings) {
  TCLSNMapper mapper;
  mapper.SetSource(picture);
  mapper.SetSettings(settings);
  return mapper.Map();
}

TEST(ClsnMapper, GreedyCoverOfCellShapes) {
  const std::vector<const char*> twoBlocks = {"XXX.....", "XXX..XX.", "XXX..XX.", ".....XX."};
  const std::vector<const char*> stairs = {"XX..", "XX..", "XXXX", "XXXX"};
  const struct {
    const char* what;
    std::vector<const char*> cells;
    bool exact, vertical;
    TAIRClsnList boxes;
  } cases[] = {
      // Each block's box runs from its first to its last pixel.
      {"two blocks", twoBlocks, true, false, {Box(0, 0, 3, 3), Box(5, 1, 7, 4)}},
      // Rows 1 and 2 are closed across the gap; the first box stops where the shape widens.
      {"two blocks, rows closed", twoBlocks, false, false, {Box(0, 0, 3, 1), Box(0, 1, 7, 4)}},
      {"stairs", stairs, true, false, {Box(0, 0, 2, 2), Box(0, 2, 4, 4)}},
      {"stairs, vertical boxes", stairs, true, true, {Box(0, 0, 2, 4), Box(2, 2, 4, 4)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MapAtOrigin(ForCells(c.cells), {1, 0, c.exact, c.vertical}), c.boxes);
  }
}

TEST(ClsnMapper, CellsCountBackgroundInTheirOverlappingSquares) {
  QImage solid = Blank(16, 16);
  Paint(solid, solid.rect());
  QImage wide = Blank(20, 16);
  Paint(wide, wide.rect());
  // Three background pixels inside the top-left 8 x 8 cell of an otherwise solid sprite.
  QImage speckled = Blank(17, 17);
  Paint(speckled, speckled.rect());
  for (int k : {2, 4, 6}) speckled.setPixel(k, k, kBack);

  const struct {
    const char* what;
    QImage picture;
    int tolerance;
    TAIRClsnList boxes;
  } cases[] = {
      {"all background", Blank(16, 16), 99, {}},
      // The bottom-right cell sees only its 8 x 8 pixels inside the picture: not too many.
      {"all background, tolerance 100", Blank(16, 16), 100, {Box(8, 8, 16, 16)}},
      {"all ink", solid, 0, {Box(0, 0, 16, 16)}},
      {"the last 4 columns are no whole cell", wide, 0, {Box(0, 0, 16, 16)}},
      {"no background allowed", speckled, 0, {Box(8, 0, 16, 16), Box(0, 8, 8, 16)}},
      {"3 of 64 allowed", speckled, 5, {Box(0, 0, 16, 16)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MapAtOrigin(c.picture, {8, c.tolerance, true, false}), c.boxes);
  }
  EXPECT_TRUE(MapAtOrigin(QImage(), {8, 0, true, false}).empty());
}

TEST(ClsnMapper, CellMapMarksSolidCellsAndPreviewInvertsThem) {
  const std::vector<const char*> ring = {"XXXXXX", "XXXXXX", "XX..XX",
                                         "XX..XX", "XXXXXX", "XXXXXX"};
  const QImage picture = ForCells(ring);
  TCLSNMapper mapper;
  mapper.SetSource(picture);
  const QRgb marking = qRgb(200 + 63 - 256, 10 + 63, 250 + 63 - 256);
  EXPECT_EQ(mapper.Marking(), marking);

  for (bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "precise" : "rows closed");
    mapper.SetSettings({1, 0, exact, false});
    const QImage map = mapper.CellMap();
    ASSERT_EQ(map.size(), picture.size());
    EXPECT_EQ(map.pixel(0, 0), marking);
    EXPECT_EQ(map.pixel(6, 0), kBackground) << "the margin";
    EXPECT_EQ(map.pixel(3, 3), exact ? kBackground : marking) << "the hole";

    const QImage preview = mapper.Preview();
    const auto inverted = [](QRgb c) {
      return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c));
    };
    EXPECT_EQ(preview.depth(), 24);
    for (const QPoint p : {QPoint(0, 0), QPoint(6, 0), QPoint(3, 3), QPoint(2, 2)}) {
      const bool solid = map.pixel(p) == marking;
      const QRgb source = picture.pixel(p);
      EXPECT_EQ(preview.pixel(p), solid ? inverted(source) : source) << p.x() << "," << p.y();
    }
  }
}

// A 12 x 10 sprite with one ink block off its centre, axis (3, 8).
TSFFSprite BlockSprite() {
  QImage picture = Blank(12, 10);
  Paint(picture, QRect(1, 2, 4, 5));
  TSFFSprite sprite;
  sprite.SetGroup(10);
  sprite.SetImage(2);
  sprite.SetXAxis(3);
  sprite.SetYAxis(8);
  sprite.Payload = EncodePCX(picture);
  return sprite;
}

TAIRFrame BlockFrame(const QByteArray& flip, int x, int y) {
  TAIRFrame frame;
  frame.Group = 10;
  frame.Image = 2;
  frame.X = static_cast<qint16>(x);
  frame.Y = static_cast<qint16>(y);
  frame.Time = 5;
  frame.Flip = flip;
  return frame;
}

// The ink's first and last pixel in the picture as the page draws the frame, relative to
// the animation origin.
TAIRClsn InkAsDrawn(const TSFF& sff, const TAIRAction& action, int index) {
  TAIR air;
  air.Actions = {action};
  const TFrameFlip flip = ParseFlip(action.Frames[index].Flip);
  const TFramePicture shown = FramePicture(air, sff, QByteArray(768, '\0'), action.Number, index,
                                           flip.Horizontal, flip.Vertical);
  QRect ink;
  for (int y = 0; y < shown.image.height(); ++y)
    for (int x = 0; x < shown.image.width(); ++x)
      if (shown.image.pixelIndex(x, y) == kInk) ink |= QRect(x, y, 1, 1);
  const QRect drawn = ink.translated(-shown.point);
  return {drawn.left(), drawn.top(), drawn.right(), drawn.bottom(), index};
}

TEST(ClsnMapper, BoxesLieOnTheFrameAsDrawnWhateverItsFlip) {
  TSFF sff;
  sff.Sprites = {BlockSprite()};
  TAIRAction action;
  action.Frames = {BlockFrame("", 20, -4), BlockFrame("H", 20, -4), BlockFrame("V", -7, 3),
                   BlockFrame("VH", 5, 5), BlockFrame("HV", 0, 0)};
  TMapOptions options;
  options.Settings = {1, 0, true, false};
  options.AllFrames = true;
  ASSERT_TRUE(ApplyAutomaticBoxes(action, 0, sff, QByteArray(768, '\0'), options));
  for (int i = 0; i < static_cast<int>(action.Frames.size()); ++i) {
    SCOPED_TRACE(action.Frames[i].Flip.toStdString());
    ASSERT_TRUE(action.Frames[i].Clsn2);
    EXPECT_EQ(*action.Frames[i].Clsn2, TAIRClsnList{InkAsDrawn(sff, action, i)});
  }
}

TEST(ClsnMapper, BoxesAreFiledAsTheOptionsSay) {
  TSFF sff;
  sff.Sprites = {BlockSprite()};
  const QByteArray palette(768, '\0');
  TAIRAction start;
  start.Frames = {BlockFrame("", 0, 0), BlockFrame("", 0, 0), BlockFrame("", 0, 0)};
  const TAIRClsn old{-1, -1, 1, 1, 1};
  start.Frames[1].Clsn1 = TAIRClsnList{old};
  start.Frames[1].Clsn2 = TAIRClsnList{old};
  start.Clsn2Default = {old};
  // The sprite's ink (first and last pixel) relative to the axis (3, 8).
  const TAIRClsn ink{1 - 3, 2 - 8, 4 - 3, 6 - 8, 0};
  TAIRClsn inkDefault = ink;
  inkDefault.FrameTag = 1;

  using Boxes = std::optional<TAIRClsnList>;
  const struct {
    const char* what;
    bool body, defaults, deleteExisting;
    Boxes clsn1, clsn2;
    TAIRClsnList clsn1Default, clsn2Default;
  } cases[] = {
      {"frame body boxes", true, false, false, {{old}}, {{old, ink}}, {}, {old}},
      {"frame attack boxes", false, false, false, {{old, ink}}, {{old}}, {}, {old}},
      {"default body boxes", true, true, false, {{old}}, {{old}}, {}, {old, inkDefault}},
      {"default attack boxes", false, true, false, {{old}}, {{old}}, {inkDefault}, {old}},
      // Deleting always empties the frame's body boxes, whatever the target.
      {"attack boxes, body deleted", false, false, true, {{old, ink}}, TAIRClsnList{}, {}, {old}},
      {"body boxes, old ones deleted", true, false, true, {{old}}, {{ink}}, {}, {old}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TAIRAction action = start;
    TMapOptions options;
    options.Settings = {1, 0, true, false};
    options.Body = c.body;
    options.DefaultBoxes = c.defaults;
    options.DeleteExisting = c.deleteExisting;
    // With both kinds hidden nothing goes through the box view: the lists are as filed.
    EXPECT_TRUE(ApplyAutomaticBoxes(action, 1, sff, palette, options, false, false));
    EXPECT_EQ(action.Frames[1].Clsn1, c.clsn1);
    EXPECT_EQ(action.Frames[1].Clsn2, c.clsn2);
    EXPECT_EQ(action.Clsn1Default, c.clsn1Default);
    EXPECT_EQ(action.Clsn2Default, c.clsn2Default);
    EXPECT_EQ(action.Frames[0], start.Frames[0]) << "only the current frame";
    EXPECT_EQ(action.Frames[2], start.Frames[2]);
  }

  // Shown and committed like any edit: the frame's lists keep their order, each box tagged
  // with its frame.
  TAIRAction shown = start;
  TMapOptions options;
  options.Settings = {1, 0, true, false};
  ASSERT_TRUE(ApplyAutomaticBoxes(shown, 1, sff, palette, options));
  TAIRClsn inkCommitted = ink;
  inkCommitted.FrameTag = 1;
  EXPECT_EQ(shown.Frames[1].Clsn2, Boxes({old, inkCommitted}));

  // A frame without a sprite gets no box.
  TAIRAction empty = start;
  empty.Frames[1].Group = -1;
  EXPECT_FALSE(ApplyAutomaticBoxes(empty, 1, sff, palette, options, false, false));
}

}  // namespace
