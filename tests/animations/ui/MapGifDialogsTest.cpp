/*
 * Opens the collision box dialog and the GIF preview for real, works them by control name and
 * compares what they return, change or write. A callback for WhenModal has to be queued before the
 * call that opens the dialog, because that call returns after the dialog has closed. The sprite
 * archive and the two-frame action built at the top feed the box and GIF tests. The remembered map
 * settings outlive a dialog, so the tests of the map form reset them first.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include "animations/ui/MapForm.h"
#include "animations/ui/PrevGif.h"
#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

const QString kEnglish = QStringLiteral(MV_SOURCE_DIR "/data/Languages/English-USA.mvl");

template <class T>
T* Child(QWidget* w, const char* name) {
  // findChild matches both the type and the object name, at any depth. A renamed control or one of
  // another class gives null, so Require sees the pointer before a caller dereferences it.
  T* child = w->findChild<T*>(QString::fromLatin1(name));
  mvtest::Require(child, name);
  return child;
}

void Click(QWidget* w, const char* button) {
  Child<QPushButton>(w, button)->click();
}

// A 10 x 8 sprite with a 4 x 3 block of colour 2 at (3, 2), axis (5, 8).
TSFF BlockArchive() {
  QImage picture(10, 8, QImage::Format_Indexed8);
  QList<QRgb> table(256, qRgb(0, 0, 0));
  table[0] = qRgb(0, 128, 128);
  table[2] = qRgb(230, 230, 20);
  picture.setColorTable(table);
  picture.fill(0);
  for (int y = 2; y < 5; ++y)
    for (int x = 3; x < 7; ++x) picture.setPixel(x, y, 2);
  TSFF sff;
  sff.Sprites.resize(1);
  // The group has to match frame.Group in TwoFrames, or the frames would find no sprite to show.
  sff.Sprites[0].SetGroup(4);
  sff.Sprites[0].SetXAxis(5);
  sff.Sprites[0].SetYAxis(8);
  sff.Sprites[0].Payload = EncodePCX(picture);
  return sff;
}

TAIR TwoFrames() {
  TAIRFrame frame;
  frame.Group = 4;
  frame.Time = 6;
  TAIR air;
  air.Actions.resize(1);
  air.Actions[0].Frames = {frame, frame};
  air.Actions[0].Frames[1].X = 12;
  return air;
}

TEST(MapForm, StartsFromTheRememberedSettingsAndRemembersEvenOnCancel) {
  RememberedMapSettings() = TMapSettings{};
  mvtest::WhenModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Automatic Collision Boxes");
    EXPECT_EQ(Child<QSpinBox>(w, "Cel")->value(), 15);
    EXPECT_EQ(Child<QSpinBox>(w, "Per")->value(), 65);
    for (const char* name : {"Exact", "VBox", "DelCel", "AllFrames", "DefClsn"})
      EXPECT_FALSE(Child<QCheckBox>(w, name)->isChecked()) << name;
    EXPECT_TRUE(Child<QCheckBox>(w, "Clsn2")->isChecked());
    EXPECT_EQ(Child<QLabel>(w, "CelLabel")->text(), "Cell size");
    Child<QSpinBox>(w, "Cel")->setValue(4);
    Child<QSpinBox>(w, "Per")->setValue(10);
    Child<QCheckBox>(w, "VBox")->setChecked(true);
    Child<QCheckBox>(w, "DelCel")->setChecked(true);
    Child<QCheckBox>(w, "Clsn2")->setChecked(false);
    Click(w, "OKBut");
  });
  const auto options = AskMapOptions(nullptr, kEnglish);
  ASSERT_TRUE(options);
  // The fields stand for Cel, Per, Exact and VBox in that order. DelCel and Clsn2 come back
  // outside Settings and start afresh in the second dialog.
  EXPECT_EQ(options->Settings, (TMapSettings{4, 10, false, true}));
  EXPECT_TRUE(options->DeleteExisting);
  EXPECT_FALSE(options->Body);
  EXPECT_FALSE(options->AllFrames);

  mvtest::WhenModal([](QWidget* w) {
    EXPECT_EQ(Child<QSpinBox>(w, "Cel")->value(), 4) << "remembered";
    EXPECT_FALSE(Child<QCheckBox>(w, "DelCel")->isChecked()) << "off each time";
    EXPECT_TRUE(Child<QCheckBox>(w, "Clsn2")->isChecked()) << "on each time";
    Child<QCheckBox>(w, "Exact")->setChecked(true);
    Click(w, "CancelBut");
  });
  // Cancel yields no options, yet the Exact tick made just before it is stored: the third field
  // turns from false to true.
  EXPECT_FALSE(AskMapOptions(nullptr, kEnglish));
  EXPECT_EQ(RememberedMapSettings(), (TMapSettings{4, 10, true, true}));
}

TEST(MapForm, AutomaticBoxesPreviewTheCellsAndFileTheBoxes) {
  RememberedMapSettings() = TMapSettings{};
  const TSFF sff = BlockArchive();
  TAIR air = TwoFrames();
  std::vector<QImage> previews;
  mvtest::WhenModal([](QWidget* w) {
    Child<QSpinBox>(w, "Cel")->setValue(1);
    Child<QSpinBox>(w, "Per")->setValue(0);
    EXPECT_FALSE(Child<QLabel>(w, "MapPreview")->pixmap().isNull());
    // The run is started on frame 1; this tick is what carries the boxes to frame 0 as well.
    Child<QCheckBox>(w, "AllFrames")->setChecked(true);
    Child<QCheckBox>(w, "Clsn2")->setChecked(false);
    Click(w, "OKBut");
  });
  EXPECT_TRUE(RunAutomaticBoxes(nullptr, kEnglish, air, 0, 1, sff, QByteArray(768, '\0'), true,
                                true, [&](const QImage& p) { previews.push_back(p); }));
  // The block runs from pixel (3, 2) to (6, 4), the axis (5, 8) sits on the offset.
  for (int i = 0; i < 2; ++i) {
    const TAIRFrame& frame = air.Actions[0].Frames[i];
    ASSERT_TRUE(frame.Clsn1) << i;
    // Corners are pixel minus axis plus the frame's X. Frame 0 gets (-2, -6) to (1, -4), and frame
    // 1 with X = 12 gets (10, -6) to (13, -4). The last value equals the frame index here.
    EXPECT_EQ(*frame.Clsn1, (TAIRClsnList{{3 - 5 + frame.X, 2 - 8, 6 - 5 + frame.X, 4 - 8, i}}));
    EXPECT_FALSE(frame.Clsn2);
  }
  // The last preview shows the 1-pixel cells: the block less its right column and bottom
  // row (their squares reach the background), inverted.
  ASSERT_FALSE(previews.empty());
  const QImage& last = previews.back();
  EXPECT_EQ(last.size(), QSize(10, 8));
  // Inverting takes each channel from 255: 255 - 230 = 25 twice and 255 - 20 = 235. Column 6 keeps
  // the plain block colour.
  EXPECT_EQ(last.pixel(3, 2), qRgb(25, 25, 235));
  EXPECT_EQ(last.pixel(6, 2), qRgb(230, 230, 20));
  EXPECT_EQ(last.pixel(0, 0), qRgb(0, 128, 128));

  const TAIR before = air;
  mvtest::WhenModal([](QWidget* w) { Click(w, "CancelBut"); });
  EXPECT_FALSE(RunAutomaticBoxes(nullptr, kEnglish, air, 0, 0, sff, QByteArray(768, '\0')));
  EXPECT_EQ(air.Actions, before.Actions);
  // No callback is queued for this call, so a dialog that did open would have nothing to close it.
  EXPECT_FALSE(RunAutomaticBoxes(nullptr, kEnglish, air, 3, 0, sff, QByteArray(768, '\0')))
      << "no such action: no dialog";
}

TEST(PrevGif, PlaysTheSpeedChosenAndSavesWhatItPlays) {
  const TSFF sff = BlockArchive();
  const TAIR air = TwoFrames();
  const QByteArray palette(768, '\0');
  QTemporaryDir dir;
  const QString path = dir.filePath("walk.gif");
  mvtest::WhenModal([&](QWidget* w) {
    auto* preview = qobject_cast<TPrevGIF*>(w);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(w->windowTitle(), "Export Animated GIF");
    EXPECT_EQ(Child<QLabel>(w, "VelLabel")->text(), "Speed:");
    QSlider* speed = Child<QSlider>(w, "tVel");
    EXPECT_EQ(speed->minimum(), 1);
    EXPECT_EQ(speed->maximum(), 10);
    EXPECT_EQ(speed->value(), 10);
    EXPECT_EQ(preview->Playing(), BuildAnimatedGif(air.Actions[0], sff, palette, 10));
    EXPECT_EQ(preview->Movie()->frameCount(), 2);
    EXPECT_EQ(Child<QLabel>(w, "GIFAnim")->movie(), preview->Movie());
    // Moving the slider has to replace the bytes being played and leave the new movie running. The
    // saved file must later match speed 7, not the initial 10.
    speed->setValue(7);
    EXPECT_EQ(preview->Playing(), BuildAnimatedGif(air.Actions[0], sff, palette, 7));
    EXPECT_EQ(preview->Movie()->state(), QMovie::Running);
    // Queued before the click on SaveBut, because the file dialog opens inside that click and
    // holds it until accepted.
    mvtest::WhenModal(
        [&](QWidget* files) {
          auto* dialog = qobject_cast<QFileDialog*>(files);
          ASSERT_NE(dialog, nullptr);
          EXPECT_EQ(dialog->nameFilters(), QStringList{"Graphics Interchange Format (*.gif)"});
          dialog->selectFile(path);
          static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
        },
        w);
    Click(w, "SaveBut");
  });
  EXPECT_TRUE(ShowGifPreview(nullptr, kEnglish, air.Actions[0], sff, palette, dir.path()));
  EXPECT_EQ(mvtest::ReadAll(path), BuildAnimatedGif(air.Actions[0], sff, palette, 7));
}

TEST(PrevGif, CancelWritesNothingAndOneFrameOpensNothing) {
  const TSFF sff = BlockArchive();
  TAIR air = TwoFrames();
  QTemporaryDir dir;
  mvtest::WhenModal([](QWidget* w) { Click(w, "CancelBut"); });
  // The result says that a preview was shown, not that a file was written: cancelling still gives
  // true, while an action of one frame gives false without a dialog.
  EXPECT_TRUE(
      ShowGifPreview(nullptr, kEnglish, air.Actions[0], sff, QByteArray(768, '\0'), dir.path()));
  EXPECT_TRUE(QDir(dir.path()).isEmpty());

  air.Actions[0].Frames.resize(1);
  EXPECT_FALSE(ShowGifPreview(nullptr, kEnglish, air.Actions[0], sff, QByteArray(768, '\0')));
}

}  // namespace
