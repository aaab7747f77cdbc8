/*
 * Checks the offset viewer inside a real main window, where an effect frame is laid over a
 * character frame and its distance is read back from the spin boxes. The combo boxes pick the
 * frames, the area reports where both are drawn, and mouse drags or typed values move them.
 * Actions, flips and offset live in OffsetViewerMemory beyond the window's life, so SetUp clears
 * them before the form is built. Tests open the viewer through Open and reach its controls by
 * name.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <memory>

#include "animations/ui/OffsetViewer.h"
#include "app/ui/DesignArea.h"
#include "app/ui/MainForm.h"
#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

const QRgb kMark = qRgb(255, 0, 0);

// A w x h sprite of colour 0 (transparent) with colour 5 at its top-left pixel.
TSFFSprite Sprite(int group, int image, int w, int h, QPoint axis) {
  QImage picture(w, h, QImage::Format_Indexed8);
  QVector<QRgb> table(256, qRgb(0, 0, 0));
  table[5] = kMark;
  picture.setColorTable(table);
  picture.fill(0);
  // One marked corner tells the orientations apart: after flipping both ways it sits at the bottom
  // right.
  picture.setPixel(0, 0, 5);
  TSFFSprite s;
  s.SetGroup(group);
  s.SetImage(image);
  s.SetXAxis(axis.x());
  s.SetYAxis(axis.y());
  s.Payload = EncodePCX(picture);
  return s;
}

struct OffsetViewerTest : ::testing::Test {
  QTemporaryDir dir;
  // Declared after dir so that it is destroyed first: the window is gone before its folder is
  // removed.
  std::unique_ptr<TMainForm> form;

  void SetUp() override {
    OffsetViewerMemory() = {};
    mvtest::AddEnglish(dir.path());
    form = std::make_unique<TMainForm>(dir.path(), QStringList{});
    form->Start();
    form->ShowPage(TPageButton::Air);
    TSFF& sff = form->Ws().Sprites.Sff;
    // The character sprite lies clear of the animation cross, the effect sprite over it.
    sff.Sprites = {Sprite(1, 0, 6, 8, {30, 40}), Sprite(2, 0, 4, 4, {1, 2})};
    // Action 200 shows sprite 1,0 (6 x 8) and then 2,0 (4 x 4), so a rectangle's size tells which
    // frame is selected. Action 0 comes second here, yet the lists are expected in numeric order.
    form->Ws().Animation.Air.LoadFromBytes(
        "[Begin Action 200]\r\n1,0, 0,0, 5\r\n2,0, 0,0, 5\r\n\r\n"
        "[Begin Action 0]\r\n2,0, 0,0, 3\r\n");
  }
  TOffsetViewer* Open() {
    ShowOffsetViewer(form.get());
    return form->findChild<TOffsetViewer*>("OffsetView");
  }
  template <class T>
  static T* Find(TOffsetViewer* viewer, const char* name) {
    T* control = viewer->findChild<T*>(QString::fromLatin1(name));
    mvtest::Require(control, name);
    return control;
  }
  static QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }
};

TEST_F(OffsetViewerTest, ListsComeFromTheOpenAnimation) {
  TOffsetViewer* viewer = Open();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_TRUE(viewer->windowFlags() & Qt::WindowStaysOnTopHint);
  for (const char* name : {"CharAction", "MagicAction"})
    EXPECT_EQ(Items(Find<QComboBox>(viewer, name)), (QStringList{"0", "200"})) << name;
  EXPECT_EQ(Items(Find<QComboBox>(viewer, "CharFrame")), QStringList{"0"});
  Find<QComboBox>(viewer, "CharAction")->setCurrentText("200");
  EXPECT_EQ(Items(Find<QComboBox>(viewer, "CharFrame")), (QStringList{"0", "1"}));
  EXPECT_EQ(Items(Find<QComboBox>(viewer, "MagicFrame")), QStringList{"0"}) << "each its own";
  EXPECT_EQ(viewer->Area()->CharacterRect().size(), QSize(6, 8)) << "sprite 1,0";
  Find<QComboBox>(viewer, "CharFrame")->setCurrentIndex(1);
  EXPECT_EQ(viewer->Area()->CharacterRect().size(), QSize(4, 4)) << "sprite 2,0";
  // Showing the viewer again must reuse the open window, since a second one under the form would
  // make the search by name ambiguous.
  ShowOffsetViewer(form.get());
  EXPECT_EQ(form->findChildren<TOffsetViewer*>().size(), 1);
}

TEST_F(OffsetViewerTest, DraggingTheEffectSetsTheOffsetAndTheCharacterCarriesBoth) {
  TOffsetViewer* viewer = Open();
  ASSERT_NE(viewer, nullptr);
  Find<QComboBox>(viewer, "CharAction")->setCurrentText("200");
  TOffsetArea* area = viewer->Area();
  auto* pX = Find<QSpinBox>(viewer, "pX");
  auto* pY = Find<QSpinBox>(viewer, "pY");
  const QRect character = area->CharacterRect();
  const QRect effect = area->EffectRect();
  // The effect's axis (1, 2) lies inside its 4 x 4 picture, so at offset (0, 0) its rectangle
  // covers the origin.
  ASSERT_TRUE(effect.contains(area->Origin())) << "the effect starts on the character's axis";

  const QPoint move(12, -5);
  mvtest::Drag(area, effect.center(), effect.center() + move);
  EXPECT_EQ(QPoint(pX->value(), pY->value()), move);
  EXPECT_EQ(area->EffectRect(), effect.translated(move));
  EXPECT_EQ(area->CharacterRect(), character) << "the character stays";

  const QPoint carry(-20, 15);
  // The grip has to be on the character and off the effect, since a drag that starts on the effect
  // changes the offset instead of carrying both.
  const QPoint grip = character.bottomLeft();
  ASSERT_FALSE(area->EffectRect().contains(grip));
  mvtest::Drag(area, grip, grip + carry);
  EXPECT_EQ(QPoint(pX->value(), pY->value()), move) << "the offset is measured from the axis";
  EXPECT_EQ(area->CharacterRect(), character.translated(carry));
  // The two moves add up: (12, -5) plus (-20, 15) leaves the effect (-8, 10) from its start, while
  // the spin boxes still show (12, -5).
  EXPECT_EQ(area->EffectRect(), effect.translated(move + carry));

  pX->setValue(0);
  pY->setValue(0);
  EXPECT_EQ(area->EffectRect(), effect.translated(carry)) << "typed offsets place it too";
}

TEST_F(OffsetViewerTest, FlipsTurnOnlyTheEffectFrame) {
  TOffsetViewer* viewer = Open();
  ASSERT_NE(viewer, nullptr);
  TOffsetArea* area = viewer->Area();
  Find<QComboBox>(viewer, "CharAction")->setCurrentText("200");
  Find<QSpinBox>(viewer, "pX")->setValue(30);  // apart from the character and the cross
  const QRect character = area->CharacterRect();
  Find<QCheckBox>(viewer, "Invert")->setChecked(true);
  Find<QCheckBox>(viewer, "InvertV")->setChecked(true);
  // Read after the boxes are ticked, since the axis is not at the picture's centre and a flip
  // about it may move the rectangle.
  const QRect effect = area->EffectRect();
  const QImage shot = area->grab().toImage();
  EXPECT_EQ(shot.pixel(effect.bottomRight()), kMark) << "the top-left pixel, flipped both ways";
  EXPECT_NE(shot.pixel(effect.topLeft()), kMark);
  EXPECT_EQ(shot.pixel(character.topLeft()), kMark) << "the character is not flipped";
  EXPECT_EQ(shot.pixelColor(effect.topLeft()), form->DesignView()->Background())
      << "colour 0 lets the background through";
}

TEST_F(OffsetViewerTest, OffsetActionsAndFlipsAreRememberedFramesStartOver) {
  TOffsetViewer* viewer = Open();
  ASSERT_NE(viewer, nullptr);
  Find<QComboBox>(viewer, "CharAction")->setCurrentText("200");
  // Index 1 differs from the starting 0, so the later check can tell a frame that starts over from
  // one that was kept.
  Find<QComboBox>(viewer, "CharFrame")->setCurrentIndex(1);
  Find<QComboBox>(viewer, "MagicAction")->setCurrentText("200");
  Find<QComboBox>(viewer, "MagicFrame")->setCurrentIndex(1);
  // One flip of the two is ticked, and the offsets below differ in size and sign, so values
  // restored to the wrong control show up.
  Find<QCheckBox>(viewer, "Invert")->setChecked(true);
  Find<QSpinBox>(viewer, "pX")->setValue(7);
  Find<QSpinBox>(viewer, "pY")->setValue(-4);
  Find<QPushButton>(viewer, "CloseBut")->click();
  EXPECT_FALSE(viewer->isVisible());

  // Once reopening the same window, once a new one (as after the main window came back).
  for (bool fresh : {false, true}) {
    SCOPED_TRACE(fresh ? "new window" : "same window");
    // Deleting the viewer also takes it out of the form's children, so Open has to build a new
    // one, whose values must come from OffsetViewerMemory rather than from surviving widgets.
    if (fresh) delete viewer;
    viewer = Open();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(Find<QComboBox>(viewer, "CharAction")->currentText(), "200");
    EXPECT_EQ(Find<QComboBox>(viewer, "MagicAction")->currentText(), "200");
    EXPECT_EQ(Find<QComboBox>(viewer, "CharFrame")->currentIndex(), 0);
    EXPECT_EQ(Find<QComboBox>(viewer, "MagicFrame")->currentIndex(), 0);
    EXPECT_TRUE(Find<QCheckBox>(viewer, "Invert")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(viewer, "InvertV")->isChecked());
    EXPECT_EQ(Find<QSpinBox>(viewer, "pX")->value(), 7);
    EXPECT_EQ(Find<QSpinBox>(viewer, "pY")->value(), -4);
    EXPECT_EQ(viewer->Area()->Offset(), QPoint(7, -4));
    viewer->reject();
  }
}

}  // namespace
