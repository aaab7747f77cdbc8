/*
 * Builds animated GIFs from AIR actions and SFF sprites and decodes the bytes again with giflib,
 * so that the checks rest on what a separate decoder finds in the file. Sprite and Frame make the
 * input; ReadGif feeds the encoded array to giflib through a TSource cursor and copies the result
 * into plain structs. Placement is checked twice, in the built TGifAnimation and in the decoded
 * file. The corpus test needs the kfm character on disk and is skipped without it.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <memory>
#include <vector>

#include "animations/AirOps.h"
#include "animations/AnimatedGif.h"
#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"

namespace {

// --- Reading a GIF back with giflib ---------------------------------------------------------

struct TReadFrame {
  int left = 0, top = 0, width = 0, height = 0;
  GraphicsControlBlock control{};
  std::vector<GifByteType> pixels;
  std::vector<QRgb> colours;           // the frame's own table
  std::vector<QByteArray> extensions;  // function code byte, then each block's bytes
};

struct TReadGif {
  QByteArray version;
  int width = 0, height = 0;
  bool globalTable = false;
  std::vector<TReadFrame> frames;
};

// Read position in a byte array that the struct does not own: the array has to outlive the
// decoding.
struct TSource {
  const QByteArray* bytes;
  int at = 0;
};

// Input callback for giflib. The length is cut to what is left, so a file that ends too early
// gives a short count, which giflib reports as a read error, and not a read past the array.
int ReadFromArray(GifFileType* gif, GifByteType* data, int length) {
  auto* source = static_cast<TSource*>(gif->UserData);
  const int n = std::min<int>(length, static_cast<int>(source->bytes->size()) - source->at);
  std::memcpy(data, source->bytes->constData() + source->at, n);
  source->at += n;
  return n;
}

// Uses EXPECT because ASSERT can only stand in a function returning void; a file that does not
// open gives an empty TReadGif.
TReadGif ReadGif(const QByteArray& bytes) {
  TReadGif out;
  TSource source{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadFromArray, &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  if (!gif) return out;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  out.version = bytes.left(6);
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  out.globalTable = gif->SColorMap != nullptr;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    TReadFrame frame;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    frame.pixels.assign(image.RasterBits, image.RasterBits + frame.width * frame.height);
    // Fails for a frame with no graphics control block, so this also proves that each frame has
    // one.
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &frame.control), GIF_OK) << "frame " << i;
    if (const ColorMapObject* map = image.ImageDesc.ColorMap)
      for (int k = 0; k < map->ColorCount; ++k)
        frame.colours.push_back(
            qRgb(map->Colors[k].Red, map->Colors[k].Green, map->Colors[k].Blue));
    // giflib files a block and the continuation blocks after it under one function code.
    for (int k = 0; k < image.ExtensionBlockCount; ++k) {
      // A continuation is joined to the entry of its opening block after a '|', so the loop
      // extension reads as its code byte, NETSCAPE2.0, '|' and the three loop bytes.
      const ExtensionBlock& block = image.ExtensionBlocks[k];
      const QByteArray data(reinterpret_cast<const char*>(block.Bytes), block.ByteCount);
      if (block.Function == CONTINUE_EXT_FUNC_CODE)
        frame.extensions.back() += '|' + data;
      else
        frame.extensions.push_back(QByteArray(1, static_cast<char>(block.Function)) + data);
    }
    out.frames.push_back(frame);
  }
  // Frees the saved images, so everything needed is copied by now.
  DGifCloseFile(gif, &error);
  return out;
}

// --- Fixtures --------------------------------------------------------------------------------

constexpr int kInk = 3;

// A w x h sprite filled with colour 3 except its top-left pixel (colour 1); its palette has
// `tint` in entry 3.
TSFFSprite Sprite(int group, int w, int h, QPoint axis, QRgb tint = qRgb(10, 200, 30)) {
  QImage picture(w, h, QImage::Format_Indexed8);
  QList<QRgb> table(256, qRgb(0, 0, 0));
  table[0] = qRgb(255, 0, 255);
  table[1] = qRgb(1, 2, 3);
  table[kInk] = tint;
  picture.setColorTable(table);
  picture.fill(kInk);
  // The one odd pixel makes mirroring visible: a row 1, 3, 3 turns into 3, 3, 1.
  picture.setPixel(0, 0, 1);
  TSFFSprite sprite;
  sprite.SetGroup(group);
  sprite.SetImage(0);
  sprite.SetXAxis(axis.x());
  sprite.SetYAxis(axis.y());
  sprite.Payload = EncodePCX(picture);
  return sprite;
}

// A group below 0 gets image -1 and so names none of the sprites; other groups ask for image 0,
// the number Sprite gives.
TAIRFrame Frame(int group, int x, int y, int time, const QByteArray& flip = {}) {
  TAIRFrame f;
  f.Group = group;
  f.Image = group < 0 ? -1 : 0;
  f.X = static_cast<qint16>(x);
  f.Y = static_cast<qint16>(y);
  f.Time = time;
  f.Flip = flip;
  return f;
}

TEST(AnimatedGif, FramesArePlacedByWhereThePageDrawsThem) {
  // The screen is the box around all drawn frames plus one pixel at the left and top and two at
  // the right and bottom. In the first case the frames cover x 90 to 140 and y 50 to 80, so 50 x
  // 30 becomes 53 x 33, and the sprite at (100, 50) lands at (100 - 90 + 1, 50 - 50 + 1) = (11,
  // 1).
  TSFF sff;
  sff.Sprites = {Sprite(1, 40, 30, {0, 0}), Sprite(2, 50, 20, {0, 0}), Sprite(3, 50, 20, {7, 5})};
  const struct {
    const char* what;
    std::vector<TAIRFrame> frames;
    std::vector<QPoint> placed;
    QSize screen;
  } cases[] = {
      {"two sprites", {Frame(1, 100, 50, 4), Frame(2, 90, 60, 4)}, {{11, 1}, {1, 11}}, {53, 33}},
      // The axis sits on the offset: (97, 65) less (7, 5) is the same corner as above.
      {"an axis", {Frame(1, 100, 50, 4), Frame(3, 97, 65, 4)}, {{11, 1}, {1, 11}}, {53, 33}},
      // Mirrored, the axis is 50 - 7 from the left: the corner moves to (47, 60).
      {"a flipped frame",
       {Frame(1, 100, 50, 4), Frame(3, 90, 65, 4, "H")},
       {{54, 1}, {1, 11}},
       {96, 33}},
      // No sprite: a 2 x 2 picture whose corner is the frame's offset.
      {"no sprite", {Frame(1, 0, 0, 4), Frame(-1, 7, 5, 4)}, {{1, 1}, {8, 6}}, {43, 33}},
      {"far left of the origin",
       {Frame(1, -4000, 0, 4), Frame(2, 0, -30, 4)},
       {{1, 31}, {4001, 1}},
       {4053, 63}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TAIRAction action;
    action.Frames = c.frames;
    const TGifAnimation built = BuildGifAnimation(action, sff, QByteArray(768, '\0'));
    ASSERT_EQ(built.Frames.size(), c.placed.size());
    for (size_t i = 0; i < c.placed.size(); ++i)
      EXPECT_EQ(QPoint(built.Frames[i].Left, built.Frames[i].Top), c.placed[i]) << i;
    EXPECT_EQ(built.Screen, c.screen);

    const TReadGif read = ReadGif(EncodeAnimatedGif(built));
    EXPECT_EQ(QSize(read.width, read.height), c.screen);
    ASSERT_EQ(read.frames.size(), c.placed.size());
    for (size_t i = 0; i < c.placed.size(); ++i)
      EXPECT_EQ(QPoint(read.frames[i].left, read.frames[i].top), c.placed[i]) << i;
  }
}

// Engine ticks are 1/60 s, GIF delays 1/100 s: 4 ticks end at 6.67 (7), 8 at 13.33 (13), 16 at
// 26.67 (27) hundredths, so the delays are 7, 6 and 14 and the action lasts exactly as long.
TEST(AnimatedGif, DelaysAreTheFrameTicksInHundredthsTimesElevenLessTheSpeed) {
  TSFF sff;
  sff.Sprites = {Sprite(1, 4, 4, {0, 0})};
  TAIRAction action;
  // A time of -1 becomes 65535, the longest delay a GIF frame can hold, and 0 stays 0.
  for (int time : {4, 4, 8, -1, 0}) action.Frames.push_back(Frame(1, 0, 0, time));
  // The factor is 11 less the speed and is applied after rounding: speed 1 makes 7 into 70, where
  // rounding 66.67 afterwards would give 67.
  const struct {
    int speed;
    std::vector<int> delays;
  } cases[] = {
      {10, {7, 6, 14, 65535, 0}},
      {8, {21, 18, 42, 65535, 0}},  // a product past the 16 bits stays at the longest delay
      {1, {70, 60, 140, 65535, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    const TReadGif read = ReadGif(BuildAnimatedGif(action, sff, QByteArray(768, '\0'), c.speed));
    std::vector<int> delays;
    for (const TReadFrame& f : read.frames) delays.push_back(f.control.DelayTime);
    EXPECT_EQ(delays, c.delays);
  }
}

TEST(AnimatedGif, FileCarriesLoopCommentTransparencyAndEachFramesPicture) {
  TSFF sff;
  sff.Sprites = {Sprite(1, 3, 2, {0, 0}, qRgb(10, 200, 30)),
                 Sprite(2, 3, 2, {0, 0}, qRgb(9, 9, 99))};
  TAIRAction action;
  action.Frames = {Frame(1, 0, 0, 5), Frame(2, 0, 0, 5, "H"), Frame(-1, 0, 0, 5)};
  QByteArray palette = mvtest::RampPalette();
  const TReadGif read = ReadGif(BuildAnimatedGif(action, sff, palette));

  EXPECT_EQ(read.version, "GIF89a");
  EXPECT_FALSE(read.globalTable) << "every frame has its own colours";
  ASSERT_EQ(read.frames.size(), 3u);
  // The control block's first byte 0x0D is disposal 3 shifted left by two plus the transparency
  // flag: 12 + 1. The delay 08 00 is low byte first, and the loop count 00 00 means forever. Byte
  // strings holding zeros are given their length, as a zero would end them.
  EXPECT_EQ(
      read.frames[0].extensions,
      (std::vector<QByteArray>{"\xFF"
                               "NETSCAPE2.0|" +
                                   QByteArray("\x01\x00\x00", 3),
                               "\xFE"
                               "Made in Morvane\r\n",
                               "\xF9" + QByteArray("\x0D\x08\x00\x00", 4)}));  // 5 ticks: 8/100 s
  for (const TReadFrame& f : read.frames) {
    EXPECT_EQ(f.control.TransparentColor, 0);
    // Restoring what lay below keeps one frame from showing through the transparent pixels of the
    // next.
    EXPECT_EQ(f.control.DisposalMode, DISPOSE_PREVIOUS);
    EXPECT_EQ(f.colours.size(), 256u);
  }
  EXPECT_EQ(read.frames[1].extensions.size(), 1u) << "only frame 0 loops and comments";

  // Each sprite keeps its indices and its own palette; the flipped one is mirrored.
  EXPECT_EQ(read.frames[0].pixels, (std::vector<GifByteType>{1, kInk, kInk, kInk, kInk, kInk}));
  EXPECT_EQ(read.frames[1].pixels, (std::vector<GifByteType>{kInk, kInk, 1, kInk, kInk, kInk}));
  EXPECT_EQ(read.frames[0].colours[kInk], qRgb(10, 200, 30));
  EXPECT_EQ(read.frames[1].colours[kInk], qRgb(9, 9, 99));
  // No sprite: 2 x 2 pixels of colour 0, in the current palette's colours.
  EXPECT_EQ(read.frames[2].width, 2);
  EXPECT_EQ(read.frames[2].pixels, std::vector<GifByteType>(4, 0));
  EXPECT_EQ(read.frames[2].colours[200], qRgb(200, 55, 200 ^ 0x5A));
}

TEST(AnimatedGif, SingleFrameActionGivesNoGif) {
  TSFF sff;
  sff.Sprites = {Sprite(1, 4, 4, {0, 0})};
  TAIRAction action;
  // Neither an action with no frames nor one with a single frame is an animation; the result is an
  // empty array.
  EXPECT_TRUE(BuildAnimatedGif(action, sff, QByteArray(768, '\0')).isEmpty());
  action.Frames = {Frame(1, 0, 0, 5)};
  EXPECT_TRUE(BuildAnimatedGif(action, sff, QByteArray(768, '\0')).isEmpty());
}

TEST(AnimatedGif, CorpusStandingActionHasAFramePerAnimationFrame) {
  const QString dir = mvtest::CorpusDir() + QStringLiteral("/kfm");
  if (mvtest::CorpusDir().isEmpty() || !QFileInfo::exists(dir + "/kfm.sff"))
    GTEST_SKIP() << "the kfm character of the corpus is not here";
  TSFF sff;
  ASSERT_TRUE(sff.LoadFromFile(dir + "/kfm.sff"));
  TAIR air;
  air.LoadFromFile(dir + "/kfm.air");
  const TAIRAction& standing = air.Actions[air.FindAction("0")];
  ASSERT_EQ(standing.Number, 0);
  const TReadGif read = ReadGif(BuildAnimatedGif(standing, sff, sff.OpeningPalette()));
  ASSERT_EQ(read.frames.size(), standing.Frames.size());
  int ticks = 0, hundredths = 0;
  for (size_t i = 0; i < read.frames.size(); ++i) {
    const int time = standing.Frames[i].Time;
    ASSERT_GE(time, 0);
    ticks += time;
    hundredths += read.frames[i].control.DelayTime;
    // One frame may be off by up to a hundredth, as each delay is the difference of two rounded
    // ends.
    EXPECT_NEAR(read.frames[i].control.DelayTime, time * 100.0 / 60.0, 1.0) << i;
    EXPECT_LE(read.frames[i].left + read.frames[i].width, read.width - 2);
    EXPECT_LE(read.frames[i].top + read.frames[i].height, read.height - 2);
  }
  // Adding 30 before dividing by 60 rounds to the nearest hundredth: 7 ticks give 730 / 60 = 12
  // for 11.67.
  EXPECT_EQ(hundredths, (ticks * 100 + 30) / 60) << "the action plays as long as in the engine";
}

}  // namespace
