// Reelcut's dialog and player on videos written by the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "ToolLibrarySupport.h"
#include "plugins/VideoFixtures.h"
#include "plugins/common/HostLink.h"
#include "plugins/reelcut/ui/AviPlayer.h"
#include "plugins/reelcut/ui/ReelcutForm.h"
#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

// Frame k: a 6 x 4 picture of colour (40k + 20, 200 - 50k, 7) with a white bottom-left pixel
// and a blue top-right one.
QList<QImage> Frames(int count) {
  QList<QImage> frames;
  for (int k = 0; k < count; ++k) {
    QImage frame(6, 4, QImage::Format_RGB888);
    // Frame 0 is (20, 200, 7) and frame 2 is (100, 100, 7), so a picture tells which frame it came
    // from. Green reaches 0 at k = 4, so `count` should not go above 5.
    frame.fill(qRgb(40 * k + 20, 200 - 50 * k, 7));
    // The two marked corners differ, so a picture that is flipped or mirrored cannot pass for the
    // right one.
    frame.setPixel(0, 3, qRgb(255, 255, 255));
    frame.setPixel(5, 0, qRgb(0, 0, 255));
    frames << frame;
  }
  return frames;
}

// Each test gets its own folder, form and three-frame video. `dir` is declared before `form` and
// so is destroyed after it: the folder outlives the form that may have a video from it open.
struct ReelcutForm : ::testing::Test {
  QTemporaryDir dir;
  TReelcutForm form;
  QString walk;

  void SetUp() override {
    walk = dir.filePath("walk.avi");
    ASSERT_TRUE(videofixtures::WriteTestVideo(walk, Frames(3)));
  }
  QListWidget* List() { return form.findChild<QListWidget*>("ListView1"); }
  QStringList Rows() {
    QStringList rows;
    for (int k = 0; k < List()->count(); ++k) rows << List()->item(k)->text();
    return rows;
  }
  // Takes row numbers, which are also frame numbers because the list starts at frame 0.
  void Check(std::initializer_list<int> rows) {
    for (int row : rows) List()->item(row)->setCheckState(Qt::Checked);
  }
  // The text of every message box shown while `act` runs.
  QStringList Told(const std::function<void()>& act) {
    QStringList told;
    // Must exist before `act` runs, since a modal box would otherwise block it for good. Other
    // modal windows are closed too but not recorded, so the size of the result counts message
    // boxes alone.
    mvtest::EveryModal boxes([&told](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) told << box->text();
      w->close();
    });
    act();
    return told;
  }
};

TEST_F(ReelcutForm, FramesAreListedAndTheCheckedOnesSavedByNumber) {
  ASSERT_TRUE(form.OpenVideo(walk));
  EXPECT_EQ(Rows(), (QStringList{"Frame 0", "Frame 1", "Frame 2"}));
  EXPECT_TRUE(form.Player()->Active()) << "the video plays once opened";
  // These are successive states, not separate cases: the video is already playing, so the first
  // click must give false and the second true.
  for (const bool playing : {false, true}) {
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.Player(), &click);
    EXPECT_EQ(form.Player()->Active(), playing) << "a click pauses and resumes";
  }
  Check({0, 2});
  EXPECT_EQ(form.CheckedFrames(), (QList<int>{0, 2}));

  QDir().mkpath(dir.filePath("out"));
  // The frame number goes between the name and its extension, so walk.pcx becomes walk0.pcx and
  // walk2.pcx. The flag chooses PCX when true and BMP when false.
  form.SaveFrames(dir.filePath("out/walk.pcx"), true);
  // Listed before the BMP files are written to the same folder, or they would show up here too.
  EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files),
            (QStringList{"walk0.pcx", "walk2.pcx"}));
  const QList<QImage> frames = Frames(3);
  for (int k : {0, 2}) {
    TPCXFile pcx;
    pcx.LoadFromFile(dir.filePath(QStringLiteral("out/walk%1.pcx").arg(k)));
    EXPECT_EQ(pcx.Kind(), TPCXFile::k24Bit);
    // Both sides are brought to the same format, because images of different formats do not
    // compare equal.
    EXPECT_EQ(pcx.Bitmap().convertToFormat(QImage::Format_RGB888), frames[k]) << k;
  }

  // A path without an extension gets .bmp added after the number.
  form.SaveFrames(dir.filePath("out/walk"), false);
  QImage bmp;
  ASSERT_TRUE(bmp.load(dir.filePath("out/walk2.bmp"), "BMP"));
  EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB888), frames[2]);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("out/walk0.bmp")));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/walk1.bmp")));
}

TEST_F(ReelcutForm, AllTwiceGivesBackTheChecksAndSelectedChecksTheSelection) {
  ASSERT_TRUE(form.OpenVideo(walk));
  Check({1});
  // Each row is inverted rather than set: with only 1 checked the first click gives 0 and 2, and
  // the second brings back 1.
  form.AllClick();
  EXPECT_EQ(form.CheckedFrames(), (QList<int>{0, 2}));
  form.AllClick();
  EXPECT_EQ(form.CheckedFrames(), QList<int>{1});
  List()->item(0)->setSelected(true);
  List()->item(2)->setSelected(true);
  // The selection replaces the checks instead of adding to them, so row 1 loses its mark.
  form.SelectedClick();
  EXPECT_EQ(form.CheckedFrames(), (QList<int>{0, 2}));
}

TEST_F(ReelcutForm, AFileThatIsNoVideoIsToldAndListsNothing) {
  mvtest::WriteAll(dir.filePath("junk.avi"), "RIFF\x10\0\0\0AVI junk that goes nowhere");
  // OpenVideo reports the failure in a message box as well as by its answer, so it has to run
  // inside Told.
  QStringList told = Told([&] { EXPECT_FALSE(form.OpenVideo(dir.filePath("junk.avi"))); });
  EXPECT_EQ(told.size(), 1);
  // value(0) gives an empty string when no box came, so this fails cleanly instead of reading past
  // the end of the list.
  EXPECT_FALSE(told.value(0).isEmpty());
  EXPECT_EQ(List()->count(), 0);
  EXPECT_FALSE(form.Player()->IsOpen());

  // After a video, a bad file closes it and empties the list: no row may name another's frame.
  ASSERT_TRUE(form.OpenVideo(walk));
  told = Told([&] { form.OpenVideo(dir.filePath("missing.avi")); });
  EXPECT_EQ(told.size(), 1);
  EXPECT_EQ(List()->count(), 0);
}

TEST_F(ReelcutForm, AWriteErrorStopsTheLoopAndKeepsWhatWasWritten) {
  ASSERT_TRUE(form.OpenVideo(walk));
  Check({0, 1, 2});
  // A folder of that name makes the write of frame 1 fail, whatever rights the test runs with.
  // Frame 0 comes before it and is kept, frame 2 comes after it and is not tried; a single box
  // shows that the loop ended at the first error.
  QDir().mkpath(dir.filePath("out/walk1.pcx"));  // a folder where frame 1 should go
  const QStringList told = Told([&] { form.SaveFrames(dir.filePath("out/walk.pcx"), true); });
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains("walk1.pcx")) << told[0].toStdString();
  EXPECT_TRUE(QFileInfo(dir.filePath("out/walk0.pcx")).isFile());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out/walk2.pcx")));
}

// A video larger than the window shows whole, shrunk into the panel: its corners are seen.
TEST_F(ReelcutForm, AVideoLargerThanTheWindowIsShownWhole) {
  QImage big(640, 480, QImage::Format_RGB888);
  big.fill(qRgb(90, 120, 60));
  // Blocks rather than single pixels, because shrinking blends neighbouring colours. Even at a
  // quarter of the size a block is 6 pixels wide, which leaves some of the pure colour for the
  // exact match below.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      big.setPixel(640 - 24 + x, y, qRgb(0, 0, 255));      // top right
      big.setPixel(x, 480 - 24 + y, qRgb(255, 255, 255));  // bottom left
    }
  const QString path = dir.filePath("big.avi");
  ASSERT_TRUE(videofixtures::WriteTestVideo(path, {big, big}));
  ASSERT_TRUE(form.OpenVideo(path));
  form.Player()->SetActive(false);
  form.show();
  // Lets the pending show and layout events run, so that the panel has its real size when it is
  // grabbed.
  QApplication::processEvents();
  const QImage shown = form.findChild<QWidget*>("DisplayPanel")->grab().toImage();
  auto seen = [&shown](QRgb color) {
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (shown.pixel(x, y) == color) return true;
    return false;
  };
  EXPECT_TRUE(seen(qRgb(0, 0, 255))) << "the top right corner";
  EXPECT_TRUE(seen(qRgb(255, 255, 255))) << "the bottom left corner";
}

// Saving shows a progress window whose Cancel stops between two frames; what was written
// stays.
TEST_F(ReelcutForm, SavingFramesCanBeCancelled) {
  ASSERT_TRUE(form.OpenVideo(walk));
  Check({0, 1, 2});
  QString cancelCaption;
  QTimer press;
  press.setSingleShot(true);
  // SaveFrames does not return until it is done, so the click is set up beforehand. The zero timer
  // fires when events are next handled, which is during the save, once the progress window can be
  // found.
  QObject::connect(&press, &QTimer::timeout, [&] {
    auto* progress = form.findChild<QProgressDialog*>();
    if (!progress) return;
    for (auto* button : progress->findChildren<QPushButton*>()) {
      cancelCaption = button->text();
      button->click();
    }
  });
  press.start(0);
  QDir().mkpath(dir.filePath("out"));
  form.SaveFrames(dir.filePath("out/walk.pcx"), true);
  EXPECT_EQ(cancelCaption, "Cancel");
  // The cancel takes effect after frame 0 has been written, so that file stays whole and frames 1
  // and 2 are not begun.
  EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files), QStringList{"walk0.pcx"});
}

TEST_F(ReelcutForm, ThePlayerPlaysItsRangeForTheGivenPasses) {
  TDCAVIPlay player;
  EXPECT_EQ(player.size(), QSize(100, 50));
  // With no file the range is empty: its start lies after its stop.
  EXPECT_EQ(player.StartFrame(), 1);
  EXPECT_EQ(player.StopFrame(), 0);
  int starts = 0, stops = 0;
  QObject::connect(&player, &TDCAVIPlay::OnStart, [&starts] { ++starts; });
  QObject::connect(&player, &TDCAVIPlay::OnStop, [&stops] { ++stops; });
  player.SetPlaySound(false);
  player.SetFileName(walk);
  ASSERT_TRUE(player.IsOpen());
  EXPECT_EQ(player.size(), QSize(6, 4)) << "takes the video's size";
  EXPECT_EQ(player.StartFrame(), 0);
  EXPECT_EQ(player.StopFrame(), 2);
  // Values outside the video are clamped to it: 99 becomes the last frame, 2, and -4 becomes 0.
  player.SetStopFrame(99);
  player.SetStartFrame(-4);
  EXPECT_EQ(player.StopFrame(), 2);
  EXPECT_EQ(player.StartFrame(), 0);

  player.SetRepetitions(2);
  player.SetActive(true);
  EXPECT_EQ(starts, 1);
  // The frame shown on starting is noted before the first tick, so the list is one longer than the
  // number of ticks.
  QList<int> shown{player.CurrentFrame()};
  // The limit of 20 ends the loop if the player never stops by itself.
  while (player.Active() && shown.size() < 20) {
    player.Tick();
    shown << player.CurrentFrame();
  }
  // Two passes over frames 0-2 take five ticks after the start. The sixth finds no pass left, so
  // it stops the player and leaves frame 2 showing, hence the second 2 at the end.
  EXPECT_EQ(shown, (QList<int>{0, 1, 2, 0, 1, 2, 2}));
  EXPECT_EQ(stops, 1);
  // Pixel (1, 1) lies outside the marked corners, so it has the frame's own colour, (100, 100, 7)
  // for frame 2.
  EXPECT_EQ(player.CurrentPicture().pixel(1, 1), Frames(3)[2].pixel(1, 1));
}

TEST_F(ReelcutForm, ATransparentPlayerKeysOutTheBottomLeftColour) {
  QWidget parent;
  parent.setAutoFillBackground(true);
  QPalette red = parent.palette();
  red.setColor(QPalette::Window, Qt::red);
  parent.setPalette(red);
  // The same size as the video, so a pixel of the grabbed parent is the same pixel of the frame.
  parent.resize(6, 4);
  // Owned by `parent`, which deletes it at the end of the test.
  auto* player = new TDCAVIPlay(&parent);
  player->SetPlaySound(false);
  player->SetFileName(walk);
  ASSERT_TRUE(player->Transparent());
  const QImage seen = parent.grab().toImage();
  // The key colour is read from the bottom-left pixel, white in these frames, and the parent's red
  // shows through there. The blue corner and the plain middle stay as they were.
  EXPECT_EQ(seen.pixel(0, 3), qRgb(255, 0, 0)) << "white was keyed out";
  EXPECT_EQ(seen.pixel(5, 0), qRgb(0, 0, 255));
  EXPECT_EQ(seen.pixel(2, 2), Frames(1)[0].pixel(2, 2));
  player->SetTransparent(false);
  EXPECT_EQ(parent.grab().toImage().pixel(0, 3), qRgb(255, 255, 255));
}

// An empty file name leaves the form's own captions. Only Button3 tells the two cases apart,
// because the English file gives Button1 the caption it already has. The font is applied in both.
TEST(ReelcutTexts, CaptionsComeFromTheLanguageFileOrTheFormsOwn) {
  struct TCase {
    QString file, open, all;
  };
  const TCase cases[] = {
      {"", "Open Video...", "All"},
      {MV_SOURCE_DIR "/data/Languages/English-USA.mvl", "Open Video...", "Toggle All"},
  };
  for (const TCase& c : cases) {
    TReelcutForm form;
    form.ApplyLanguage(c.file, "DejaVu Serif");
    EXPECT_EQ(form.findChild<QPushButton*>("Button1")->text(), c.open);
    EXPECT_EQ(form.findChild<QPushButton*>("Button3")->text(), c.all);
    EXPECT_EQ(form.font().families().value(0), "DejaVu Serif");
  }
}

TEST(ReelcutExports, IsAToolsMenuToolThatNeverReportsOk) {
  mvtest::TToolLibrary tool("Reelcut.so");
  ASSERT_TRUE(tool.Load());
  EXPECT_EQ(tool.Type(), 0);
  EXPECT_FALSE(QString::fromUtf8(tool.Name()).isEmpty());
  QSize size;
  // Registered before Exec, which blocks until its window closes. The size is read first, while
  // the window is still open.
  mvtest::WhenModal([&](QWidget* w) {
    size = w->size();
    w->close();
  });
  EXPECT_EQ(tool.Exec(nullptr), 0);
  EXPECT_EQ(size, QSize(513, 329));
}

}  // namespace
