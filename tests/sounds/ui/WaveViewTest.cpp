/*
 * Drives the wave view through its own widgets and checks which frames it shows. A shared fixture
 * loads a known sound; the tests then click the zoom buttons, move the scroll bar or send wheel
 * events to the canvas, and read back the zoom and the first and last frame. The last test has no
 * fixture and covers input that gives no frames.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

#include "sounds/ui/WaveView.h"
#include "support/WaveFixture.h"

namespace {

using mvtest::Wave;

// Two seconds of 16-bit mono at 8000 Hz, in a view 400 pixels wide.
struct WaveViewTest : ::testing::Test {
  static constexpr qint64 kFrames = 16000;
  TWaveView view;
  void SetUp() override {
    view.resize(400, 240);
    view.show();
    // The last argument counts bytes: 16-bit mono takes two bytes a frame, so 32000 bytes make
    // 16000 frames. If the assertion below fails, the test body does not run.
    view.SetSound(Wave(1, 8000, 16, kFrames * 2));
    ASSERT_EQ(view.Frames(), kFrames);
  }
  QScrollBar* Scroll() const { return view.findChild<QScrollBar*>("WaveScroll"); }
  QToolButton* Button(const char* name) const { return view.findChild<QToolButton*>(name); }
  double Shown() const { return view.EndFrame() - view.FirstFrame(); }
  void Wheel(int x, int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(x, 50);
    // The event goes straight to the canvas, so x is in canvas pixels; sendEvent returns after
    // handling, and the result can be read at once.
    QWheelEvent event(at, view.Canvas()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.Canvas(), &event);
  }
};

TEST_F(WaveViewTest, ASoundFitsTheWidthUntilZoomedIn) {
  EXPECT_DOUBLE_EQ(view.FirstFrame(), 0);
  EXPECT_DOUBLE_EQ(view.EndFrame(), kFrames);
  EXPECT_EQ(Scroll()->maximum(), 0) << "nothing to scroll to";
  EXPECT_FALSE(Button("WaveZoomSub")->isEnabled());

  Button("WaveZoomAdd")->click();
  EXPECT_DOUBLE_EQ(view.Zoom(), 2);
  EXPECT_DOUBLE_EQ(Shown(), kFrames / 2.0);
  // Half of 16000 frames stays visible around the middle, frame 8000, so the view starts at 4000.
  EXPECT_DOUBLE_EQ(view.FirstFrame(), kFrames / 4.0) << "zoomed about the middle";
  ASSERT_GT(Scroll()->maximum(), 0);
  Scroll()->setValue(Scroll()->maximum());
  EXPECT_DOUBLE_EQ(view.EndFrame(), kFrames) << "scrolled to the sound's end";
  Scroll()->setValue(0);
  EXPECT_DOUBLE_EQ(view.FirstFrame(), 0);

  Button("WaveZoomFit")->click();
  EXPECT_DOUBLE_EQ(view.FirstFrame(), 0);
  EXPECT_DOUBLE_EQ(view.EndFrame(), kFrames);
  EXPECT_EQ(Scroll()->maximum(), 0);

  // Another sound starts fitted again.
  view.ZoomIn();
  view.SetSound(Wave(1, 8000, 16, 4000));
  EXPECT_DOUBLE_EQ(view.Zoom(), 1);
  EXPECT_DOUBLE_EQ(view.EndFrame(), 2000);
}

TEST_F(WaveViewTest, TheWheelZoomsWithCtrlAboutThePointerAndScrollsWithout) {
  const int x = 100;
  const double under = view.FirstFrame() + x * view.FramesPerPixel();
  Wheel(x, 120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view.Zoom(), 2);
  EXPECT_NEAR(view.FirstFrame() + x * view.FramesPerPixel(), under, 1e-6)
      << "the moment under the pointer stays under it";
  // A notch is 120 and doubles the zoom; 240 is two notches, taking 2 to 8.
  Wheel(x, 240, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view.Zoom(), 8);
  EXPECT_DOUBLE_EQ(Shown(), kFrames / 8.0);

  // Without Ctrl the wheel moves along the sound: down goes later, up earlier.
  const double first = view.FirstFrame();
  Wheel(x, -120, Qt::NoModifier);
  EXPECT_GT(view.FirstFrame(), first);
  // The bar counts pixels at the current zoom, not frames, hence the division and rounding.
  EXPECT_EQ(Scroll()->value(),
            static_cast<int>(std::lround(view.FirstFrame() / view.FramesPerPixel())));
  Wheel(x, 120, Qt::NoModifier);
  EXPECT_DOUBLE_EQ(view.FirstFrame(), first);

  // Three notches would undo a zoom of 8; twenty check that it stops at 1.
  Wheel(x, -120 * 20, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view.Zoom(), 1) << "never less than the whole sound";
  EXPECT_DOUBLE_EQ(view.FirstFrame(), 0);
}

TEST(WaveViewEmpty, NoSoundShowsAnEmptyAxisWithoutZoom) {
  TWaveView view;
  view.resize(400, 240);
  view.show();
  for (const QByteArray& wav : {QByteArray(), QByteArray("not a wave")}) {
    view.SetSound(wav);
    EXPECT_EQ(view.Frames(), 0);
    view.ZoomIn();
    EXPECT_DOUBLE_EQ(view.Zoom(), 1);
    for (const char* name : {"WaveZoomAdd", "WaveZoomSub", "WaveZoomFit"})
      EXPECT_FALSE(view.findChild<QToolButton*>(name)->isEnabled()) << name;
  }
}

}  // namespace
