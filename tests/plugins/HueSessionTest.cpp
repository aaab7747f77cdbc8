/*
 * Drives a session that holds two pictures, each with its own palette, and checks that palettes
 * and shown pictures stay in step. The left one comes in through Start or SetCharPicture, the
 * right one through SetImagePicture, and the session calls that edit a palette also redraw. On
 * both sides the picture as kept is separate from the picture as shown, so redrawing does not wear
 * down the original colours. SavedColors is the reference that switching the hue off returns to.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <vector>

#include "palettes/act2.h"
#include "plugins/HueFixtures.h"
#include "plugins/huewright/HueSession.h"
#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"

namespace {

using huefixtures::Sprite;

void Select(THuePalette& palette, const std::vector<int>& picks) {
  palette.Selected.reset();
  for (int k : picks) palette.Selected.set(static_cast<std::size_t>(k));
}

// After Start three copies must agree: Colors, BaseColors for the sliders to compute from, and
// SavedColors to go back to. Picture index i shows slot 255 - i, so the sprite's entry 1 lands in
// slot 254.
TEST(HueSession, TheSpritesPaletteBecomesTheCharacterPaletteAndReference) {
  THueSession session;
  session.Start(QImage());
  EXPECT_TRUE(session.CharShown().isNull()) << "no sprite: nothing shown";
  EXPECT_EQ(session.Char.Colors[0], qRgb(0, 0, 0));

  const QImage sprite = Sprite();
  session.Start(sprite);
  EXPECT_EQ(session.Char.Colors[255], qRgb(0, 255, 0)) << "index 0 is slot 255";
  EXPECT_EQ(session.Char.Colors[254], qRgb(1, 254, 2));
  EXPECT_EQ(session.Char.Colors[0], qRgb(255, 0, 254));
  EXPECT_EQ(session.Char.BaseColors, session.Char.Colors);
  EXPECT_EQ(session.SavedColors, session.Char.Colors);
  // Shown with the same indices through the palette.
  ASSERT_EQ(session.CharShown().format(), QImage::Format_Indexed8);
  EXPECT_EQ(session.CharShown().pixelIndex(3, 1), 3);
  EXPECT_EQ(session.CharShown().colorTable(), session.Char.ColorTable());

  // A change of the palette shows in the picture, the indices stay.
  Select(session.Char, {254});
  session.DefineColor(qRgb(9, 8, 7));
  EXPECT_EQ(session.CharShown().pixel(1, 0), qRgb(9, 8, 7));
  EXPECT_EQ(session.CharShown().pixelIndex(1, 0), 1);
  EXPECT_EQ(session.SavedColors[254], qRgb(9, 8, 7)) << "defining a colour sets the reference";
}

TEST(HueSession, ATrueColourPictureGetsAPaletteOfItsColours) {
  QImage picture(3, 1, QImage::Format_RGB888);
  picture.setPixel(0, 0, qRgb(200, 10, 10));
  picture.setPixel(1, 0, qRgb(10, 200, 10));
  picture.setPixel(2, 0, qRgb(10, 10, 200));
  THueSession session;
  session.SetCharPicture(picture);
  const QImage& shown = session.CharShown();
  ASSERT_EQ(shown.format(), QImage::Format_Indexed8);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(shown.pixel(x, 0), picture.pixel(x, 0)) << x;
  EXPECT_EQ(session.CharBitmap().format(), QImage::Format_RGB888) << "kept in true colour";
  // Redrawn by nearest colours when the palette changes.
  const int slot = 255 - shown.pixelIndex(1, 0);
  Select(session.Char, {slot});
  // The new colour is only 2 away in red from the pixel's (10, 200, 10), so the nearest-colour
  // search still picks the edited slot. A distant colour could send the pixel to another slot.
  session.DefineColor(qRgb(12, 200, 10));
  EXPECT_EQ(session.CharShown().pixel(1, 0), qRgb(12, 200, 10)) << "the nearest colour";
  EXPECT_EQ(session.CharShown().pixel(0, 0), qRgb(200, 10, 10));
}

TEST(HueSession, SwitchingTheHueOffGivesBackTheSavedColours) {
  THueSession session;
  session.Start(Sprite());
  const THuePalette::TColors start = session.Char.Colors;
  // These two colours go into Colors and BaseColors but not into SavedColors. That lets the end of
  // the test tell a return to SavedColors from a return to BaseColors: both slots must be back at
  // the sprite's colours.
  session.Char.Colors[200] = session.Char.BaseColors[200] = qRgb(128, 128, 128);
  session.Char.Colors[201] = session.Char.BaseColors[201] = qRgb(255, 0, 0);
  Select(session.Char, {200, 201});
  session.MoveHue(120);
  EXPECT_EQ(session.Char.Colors[201], qRgb(255, 0, 0)) << "the track alone does nothing while off";

  // Enabling applies the angle that MoveHue stored while the hue was off: red turns green at 120
  // without another move.
  session.SetHueEnabled(true);
  EXPECT_EQ(session.Char.Colors[200], qRgb(0, 0, 0)) << "grey turns black";
  EXPECT_EQ(session.Char.Colors[201], qRgb(0, 255, 0));
  session.MoveHue(240);
  EXPECT_EQ(session.Char.Colors[201], qRgb(0, 0, 255));
  // Offsets are added to the hue's result, not to the bare reference: 240 made (0, 0, 255) out of
  // red, and 100 more red gives (100, 0, 255).
  session.SetOffsets(100, 0, 0);
  EXPECT_EQ(session.Char.Colors[201], qRgb(100, 0, 255));
  session.SetOffsets(0, 0, 0);
  EXPECT_EQ(session.Char.Colors[201], qRgb(0, 0, 255)) << "moving back restores exactly";

  session.SetHueEnabled(false);
  EXPECT_EQ(session.Char.Colors, start) << "the colours of the last reference";
  EXPECT_EQ(session.Char.BaseColors, start);
  EXPECT_EQ(session.CharShown().colorTable(), session.Char.ColorTable());
}

TEST(HueSession, ALoadedPaletteIsWhatTheSlidersStartFrom) {
  QTemporaryDir dir;
  const QString act = dir.filePath("p.act");
  mvtest::WriteAll(act, mvtest::RampPalette());
  THueSession session;
  session.Start(Sprite());
  Select(session.Char, {0, 1});
  ASSERT_EQ(session.LoadAct(act), QString());
  const THuePalette::TColors loaded = session.Char.Colors;
  EXPECT_EQ(session.CharShown().colorTable(), session.Char.ColorTable());
  // Offsets recompute the selected slots from the reference. Had LoadAct left the old reference in
  // place, this call would put the sprite's colours back into slots 0 and 1.
  session.SetOffsets(0, 0, 0);
  EXPECT_EQ(session.Char.Colors, loaded) << "not the palette from before the load";

  // One byte short of the 768 a palette needs; the colours loaded before must survive the refusal.
  mvtest::WriteAll(dir.filePath("short.act"), QByteArray(767, '\1'));
  EXPECT_FALSE(session.LoadAct(dir.filePath("short.act")).isEmpty());
  EXPECT_EQ(session.Char.Colors, loaded);
}

TEST(HueSession, ColoursGivenToTheImagePaletteRedrawTheRightPicture) {
  QImage right(2, 1, QImage::Format_RGB888);
  right.setPixel(0, 0, qRgb(250, 0, 0));
  right.setPixel(1, 0, qRgb(0, 0, 250));
  THueSession session;
  session.Start(Sprite());
  session.GiveColorsToImage();
  EXPECT_TRUE(session.ImageShown().isNull()) << "no picture to redraw";

  session.SetImagePicture(right);
  EXPECT_EQ(session.ImageShown(), right) << "shown as opened";
  session.Char.Colors[0] = qRgb(240, 0, 0);
  Select(session.Char, {0});
  Select(session.Image, {7});
  // Image slot 7 takes (240, 0, 0) from character slot 0, and the right picture is redrawn by
  // nearest colours, so its (250, 0, 0) pixel becomes index 255 - 7 = 248.
  session.GiveColorsToImage();
  EXPECT_EQ(session.Image.Colors[7], qRgb(240, 0, 0));
  ASSERT_EQ(session.ImageShown().format(), QImage::Format_Indexed8);
  EXPECT_EQ(session.ImageShown().pixel(0, 0), qRgb(240, 0, 0));
  EXPECT_EQ(session.ImageShown().pixelIndex(0, 0), 255 - 7);
  EXPECT_EQ(session.Image.ColorTable(), session.ImageShown().colorTable());
  EXPECT_EQ(session.ImageBitmap().pixel(0, 0), qRgb(250, 0, 0)) << "the kept picture stays";

  // And back: the image's selected colour into the character palette, as the new reference.
  session.Image.Colors[7] = qRgb(1, 2, 3);
  Select(session.Char, {5});
  session.TakeColorsFromImage();
  EXPECT_EQ(session.Char.Colors[5], qRgb(1, 2, 3));
  EXPECT_EQ(session.SavedColors[5], qRgb(1, 2, 3));
}

// An indexed picture on the right hands over its palette but is itself kept as RGB888, so pixel
// (2, 0) is stored as the colour (2, 253, 4) and not as an index.
TEST(HueSession, AnEightBitRightPictureGivesItsPalette) {
  THueSession session;
  session.SetImagePicture(Sprite());
  EXPECT_EQ(session.Image.Colors[255], qRgb(0, 255, 0));
  EXPECT_EQ(session.ImageBitmap().format(), QImage::Format_RGB888);
  EXPECT_EQ(session.ImageBitmap().pixel(2, 0), qRgb(2, 253, 4));
}

// Both calls replace the right picture's palette together with its shown version, hence the
// comparison of the two colour tables after each one.
TEST(HueSession, OptimiseAndGreyRenderTheRightPictureAnew) {
  THueSession session;
  session.Optimise();
  session.Grey();
  EXPECT_TRUE(session.ImageShown().isNull()) << "nothing without a picture";

  QImage right(3, 1, QImage::Format_RGB888);
  right.setPixel(0, 0, qRgb(255, 0, 255));  // the background colour stays
  right.setPixel(1, 0, qRgb(30, 60, 90));   // grey 60
  right.setPixel(2, 0, qRgb(255, 0, 255));
  session.SetImagePicture(right);

  session.Optimise();
  ASSERT_EQ(session.ImageShown().format(), QImage::Format_Indexed8);
  EXPECT_EQ(session.ImageShown().pixel(1, 0), qRgb(30, 60, 90));
  EXPECT_EQ(session.Image.ColorTable(), session.ImageShown().colorTable());

  session.Grey();
  const QImage& grey = session.ImageShown();
  ASSERT_EQ(grey.format(), QImage::Format_Indexed8);
  EXPECT_EQ(grey.pixel(0, 0), qRgb(255, 0, 255));
  EXPECT_EQ(grey.pixel(2, 0), qRgb(255, 0, 255));
  // Equal channels prove a grey, so testing red alone against 60 is enough; the tolerance of 16
  // accepts 44 to 76.
  EXPECT_EQ(qRed(grey.pixel(1, 0)), qGreen(grey.pixel(1, 0)));
  EXPECT_EQ(qGreen(grey.pixel(1, 0)), qBlue(grey.pixel(1, 0)));
  EXPECT_NEAR(qRed(grey.pixel(1, 0)), 60, 16) << "three colour bits: a coarse grey";
  EXPECT_EQ(session.Image.ColorTable(), grey.colorTable());
  EXPECT_EQ(session.ImageBitmap(), right) << "the kept picture does not change";
}

// The pointer position is divided by the zoom to find the pixel, and its index i belongs to slot
// 255 - i: (5, 3) at zoom 2 is pixel (2, 1), index 2, slot 253. The cases share one session and
// depend on their order, since the third clears the slot that the first selected.
TEST(HueSession, PickingSelectsTheSlotOfThePixelUnderThePointer) {
  THueSession session;
  session.Start(Sprite());
  struct TCase {
    QPoint at;
    int zoom;
    bool select;
    bool hit;
    int slot;
  };
  const std::vector<TCase> cases = {
      {{5, 3}, 2, true, true, 253},   // pixel (2, 1): index 2
      {{3, 0}, 1, true, true, 252},   // pixel (3, 0): index 3
      {{5, 3}, 2, false, true, 253},  // right button deselects
      {{8, 0}, 2, true, false, -1},   // past the right edge at zoom 2
      {{-1, 0}, 1, true, false, -1},
  };
  for (const TCase& c : cases) {
    // A miss must leave the complete selection alone; the slot of -1 in those cases is not looked
    // up.
    const auto before = session.Char.Selected;
    EXPECT_EQ(session.PickOnChar(c.at, c.zoom, c.select), c.hit) << c.at.x() << "," << c.at.y();
    if (c.hit)
      EXPECT_EQ(session.Char.Selected.test(static_cast<std::size_t>(c.slot)), c.select);
    else
      EXPECT_EQ(session.Char.Selected, before);
  }
  EXPECT_FALSE(session.PickOnImage({0, 0}, 1, true)) << "no right picture";
}

TEST(HueSession, TheMaskPaintsSelectedColoursInTheViewOnly) {
  THueSession session;
  session.Start(Sprite());
  Select(session.Char, {254});  // index 1
  const THuePalette::TColors colours = session.Char.Colors;
  // MaskedChar hands back a painted picture and leaves the palette and CharShown as they were, so
  // dropping the mask needs no undo.
  const QImage masked = session.MaskedChar(qRgb(255, 0, 255));
  EXPECT_EQ(masked.pixel(1, 0), qRgb(255, 0, 255));
  EXPECT_EQ(masked.pixel(2, 0), session.CharShown().pixel(2, 0));
  EXPECT_EQ(session.Char.Colors, colours);
  EXPECT_EQ(session.CharShown().pixel(1, 0), qRgb(1, 254, 2));
}

TEST(HuePictures, DamagedOrWrongFilesAreRefusedWithTheirName) {
  QTemporaryDir dir;
  mvtest::WriteAll(dir.filePath("bad.pcx"), QByteArray("\x0a\x05\x01\x08", 4));
  mvtest::WriteAll(dir.filePath("bad.bmp"), "BM not really");
  for (const char* name : {"bad.pcx", "bad.bmp", "missing.pcx"}) {
    // Caught by hand instead of with EXPECT_THROW because the message has to contain the file
    // name; a normal return is reported as a failure.
    try {
      ReadHuePicture(dir.filePath(name));
      ADD_FAILURE() << name << " was read";
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(QString::fromStdString(e.what()).contains(name)) << e.what();
    }
  }
  // Palette pictures stay 8-bit, others come in 24 bits.
  const QImage sprite = Sprite();
  mvtest::WriteAll(dir.filePath("s.pcx"), EncodePCX(sprite));
  ASSERT_TRUE(sprite.save(dir.filePath("s.BMP"), "BMP"));
  // A one-bit bitmap is indexed too, yet it comes back as RGB888: being indexed is not enough to
  // stay 8-bit. The upper-case .BMP above checks that the suffix is recognised in capitals.
  QImage mono(3, 3, QImage::Format_Mono);
  mono.fill(1);
  ASSERT_TRUE(mono.save(dir.filePath("m.bmp"), "BMP"));
  EXPECT_EQ(ReadHuePicture(dir.filePath("s.pcx")).format(), QImage::Format_Indexed8);
  EXPECT_EQ(ReadHuePicture(dir.filePath("s.BMP")).format(), QImage::Format_Indexed8);
  EXPECT_EQ(ReadHuePicture(dir.filePath("m.bmp")).format(), QImage::Format_RGB888);
}

}  // namespace
