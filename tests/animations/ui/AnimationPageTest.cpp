#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

#include "animations/Air.h"
#include "animations/BoxEditor.h"
#include "animations/ui/AnimationPage.h"
#include "app/ui/DesignArea.h"
#include "app/ui/MainForm.h"
#include "sprites/gfx_pcx.h"
#include "sprites/ui/SpritePage.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

struct AnimationPageTest : mvtest::MainWindowTest {
  void SetUp() override { StartWindow(); }
  TAnimationPage* Page() const { return form->AnimationPage(); }
  TDesignArea* View() const { return form->DesignView(); }
  // The corpus character's sprites and animations, copied so that saving is harmless.
  bool OpenKfm() {
    if (mvtest::CorpusDir().isEmpty()) return false;
    for (const char* name : {"kfm.sff", "kfm.air"})
      QFile::copy(mvtest::CorpusDir() + "/kfm/" + name, dir.filePath(name));
    form->SpritePage()->OpenFile(dir.filePath("kfm.sff"), false);
    form->OpenByName(dir.filePath("kfm.air"), TOpenSource::Recent);
    return true;
  }
};

TEST_F(AnimationPageTest, FramesOfTheCorpusCharacterSitOnTheAnimationCross) {
  if (!OpenKfm()) GTEST_SKIP() << "corpus folder absent";
  ASSERT_EQ(form->CurrentPage(), TPageButton::Air);
  EXPECT_EQ(Find<QLabel>("AnimPosLabel")->text(),
            QStringLiteral("1 / %1").arg(form->Ws().Animation.Air.Count()));
  form->SpritePage()->Zoom(+1);
  ASSERT_EQ(View()->Zoom(), 2);

  // The first frame in the file with an offset, so that the offset is seen to count.
  const TAIR& air = form->Ws().Animation.Air;
  int action = -1, frame = -1;
  for (int a = 0; a < air.Count() && action < 0; ++a)
    for (int f = 0; f < static_cast<int>(air.Actions[a].Frames.size()); ++f) {
      const TAIRFrame& fr = air.Actions[a].Frames[f];
      if ((fr.X != 0 || fr.Y != 0) && fr.Flip.isEmpty() &&
          form->Ws().Sprites.Sff.Find(fr.Group, fr.Image) >= 0) {
        action = a;
        frame = f;
        break;
      }
    }
  ASSERT_GE(action, 0);
  Find<QScrollBar>("SelAction")->setValue(action);
  Find<QScrollBar>("SelFrame")->setValue(frame);
  const TAIRFrame& shown = air.Actions[action].Frames[frame];
  EXPECT_EQ(Find<QLineEdit>("AXAxis")->text().toInt(), shown.X);
  const TSFF& sff = form->Ws().Sprites.Sff;
  const TSFFSprite& sprite = sff.Sprites[sff.Find(shown.Group, shown.Image)];
  const QPoint mark = View()->Origin() + QPoint(shown.X, shown.Y) * 2;
  EXPECT_EQ(View()->ImageRect().topLeft(), mark - QPoint(sprite.XAxis(), sprite.YAxis()) * 2);
  EXPECT_EQ(View()->AnimationCrossRect().topLeft(), mark - QPoint(14, 14));
}

TEST_F(AnimationPageTest, ABoxAddedAndDraggedIsSavedWhereItWasPut) {
  if (!OpenKfm()) GTEST_SKIP() << "corpus folder absent";
  form->SpritePage()->Zoom(+1);  // zoom 2
  Find<QToolButton>("AddCLSN1")->click();
  const TAIRFrame* frame = Page()->CurrentFrame();
  ASSERT_TRUE(frame->Clsn1.has_value());
  ASSERT_EQ(frame->Clsn1->size(), 1u);
  const TAIRClsn added = frame->Clsn1->front();

  // Drag the new box (70 x 70 view pixels at (5, 5)) by 10 and 6 view pixels.
  const QRect box = Page()->Boxes().Shapes()[Page()->Boxes().Selected()].rect;
  mvtest::Drag(View(), box.center(), box.center() + QPoint(10, 6));
  ASSERT_EQ(frame->Clsn1->size(), 1u);
  const TAIRClsn moved = frame->Clsn1->front();
  EXPECT_EQ(moved.X1 - added.X1, 5);
  EXPECT_EQ(moved.Y1 - added.Y1, 3);
  EXPECT_EQ(moved.X2 - moved.X1, 35) << "70 view pixels at zoom 2";

  const QString path = dir.filePath("edited.air");
  mvtest::WhenModal([path](QWidget* w) {
    auto* files = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(files, nullptr);
    files->selectFile(path);
    static_cast<QDialog*>(files)->accept();
  });
  ASSERT_TRUE(Page()->SaveAsClick());
  TAIR reread;
  reread.LoadFromFile(path);
  const std::optional<std::vector<TAIRClsn>>& boxes = reread.Actions[0].Frames[0].Clsn1;
  ASSERT_TRUE(boxes.has_value());
  EXPECT_EQ(boxes->front().X1, moved.X1);
  EXPECT_EQ(boxes->front().Y2, moved.Y2);
}

// Opened, looked through action by action and frame by frame (which commits the shown
// fields each time), then saved from the menu: the file is what it was.
TEST_F(AnimationPageTest, AScriptLookedThroughAndSavedIsTheSameFile) {
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  QStringList scripts;
  QDirIterator corpus(mvtest::CorpusDir(), {"*.air", "*.AIR"}, QDir::Files,
                      QDirIterator::Subdirectories);
  while (corpus.hasNext()) scripts << corpus.next();
  // The character's own script with comments on every header and frame line.
  QByteArray commented;
  for (QByteArray line : mvtest::ReadAll(mvtest::CorpusDir() + "/kfm/kfm.air").split('\n')) {
    const bool crlf = line.endsWith('\r');
    if (crlf) line.chop(1);
    if (line.startsWith("[Begin Action") && !line.contains(';')) line += " ; walk";
    if (!line.isEmpty() && line[0] >= '0' && line[0] <= '9' && !line.contains(';'))
      line += " ; frame";
    commented += line + (crlf ? "\r\n" : "\n");
  }
  commented.chop(1);  // the split left an empty last line
  mvtest::WriteAll(dir.filePath("commented.air"), commented);
  scripts << dir.filePath("commented.air");

  for (const QString& script : scripts) {
    SCOPED_TRACE(script.toStdString());
    const QByteArray original = mvtest::ReadAll(script);
    const QString path = dir.filePath("saved.air");
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(script, path));
    form->OpenByName(path, TOpenSource::Recent);
    const TAIR& air = form->Ws().Animation.Air;
    ASSERT_GT(air.Count(), 0);
    for (int save = 0; save < 3; ++save) {
      for (int a = 0; a < air.Count(); ++a) {
        Find<QScrollBar>("SelAction")->setValue(a);
        for (size_t f = 0; f < air.Actions[a].Frames.size(); ++f)
          Find<QScrollBar>("SelFrame")->setValue(static_cast<int>(f));
      }
      Find<QAction>("AirSaveItem")->trigger();
      EXPECT_TRUE(mvtest::ReadAll(path) == original) << "save " << save + 1;
    }
  }
}

TEST_F(AnimationPageTest, PlaybackFollowsTimesLoopStartAndStopsOnMinusOne) {
  form->ShowPage(TPageButton::Air);
  TAIR& air = form->Ws().Animation.Air;
  auto frame = [](qint32 time, bool loop = false) {
    TAIRFrame f;
    f.Group = f.Image = -1;
    f.Time = time;
    f.LoopStart = loop;
    return f;
  };
  air.Actions.resize(2);
  air.Actions[0].Frames = {frame(5), frame(5, true), frame(5)};
  air.Actions[1].Frames = {frame(5), frame(-1)};
  Page()->SelectAction(0);
  std::vector<int> seen;
  Page()->PlayClick();
  seen.push_back(Page()->FrameIndex());
  for (int tick = 0; tick < 5; ++tick) {
    Page()->TimerTick();
    seen.push_back(Page()->FrameIndex());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 1, 2, 1})) << "back to the loop start, not 0";
  EXPECT_TRUE(Page()->Playing());
  EXPECT_TRUE(Find<QToolButton>("PlayAIR")->isChecked());

  Page()->SelectAction(1);
  EXPECT_FALSE(Page()->Playing()) << "choosing an action stops";
  Page()->PlayClick();
  EXPECT_EQ(Page()->FrameIndex(), 0);
  Page()->TimerTick();
  EXPECT_FALSE(Page()->Playing()) << "time -1 stops";
  EXPECT_EQ(Page()->FrameIndex(), 0);
  EXPECT_TRUE(Find<QToolButton>("StopAIR")->isChecked());
  EXPECT_EQ(Find<QScrollBar>("SelFrame")->minimum(), 0);
}

TEST_F(AnimationPageTest, TypedFieldsReachTheFrameAndTheTickLabelFollows) {
  form->ShowPage(TPageButton::Air);
  Find<QToolButton>("AddFrame")->click();
  Find<QToolButton>("AddFrame")->click();
  ASSERT_EQ(Page()->CurrentAction()->Frames.size(), 3u);
  const int times[] = {5, 5, -1};
  for (int i = 0; i < 3; ++i) {
    Find<QScrollBar>("SelFrame")->setValue(i);
    Find<QLineEdit>("Tempo")->setText(QString::number(times[i]));
    Find<QLineEdit>("Cor")->setText("as256d0000000");
    ASSERT_TRUE(Page()->CommitFields());
  }
  EXPECT_EQ(Find<QLabel>("FramePosLabel")->text(), "3 / 3 - 9 ticks");
  EXPECT_EQ(Page()->CurrentFrame()->Time, -1);
  EXPECT_EQ(Page()->CurrentFrame()->Trans, "as256d0000") << "cut to 10 characters";
}

}  // namespace

namespace {

TEST_F(AnimationPageTest, FlippedFramesAreMirroredAroundTheAnimationCross) {
  // A 4 x 2 sprite with its axis at (1, 2) and a marker in its top-left pixel.
  QImage picture(4, 2, QImage::Format_Indexed8);
  QVector<QRgb> table(256, qRgb(0, 0, 0));
  table[5] = qRgb(255, 0, 0);
  picture.setColorTable(table);
  picture.fill(3);
  picture.setPixel(0, 0, 5);
  TSpriteDocument& sprites = form->Ws().Sprites;
  sprites.Sff.Sprites[0].Payload = EncodePCX(picture);
  sprites.Sff.Sprites[0].SetGroup(7);
  sprites.Sff.Sprites[0].SetXAxis(1);
  sprites.Sff.Sprites[0].SetYAxis(2);
  TAIR& air = form->Ws().Animation.Air;
  air.Actions.resize(1);
  air.Actions[0].Frames.clear();
  TAIRFrame frame;
  frame.Group = 7;
  frame.Image = 0;
  frame.X = 10;
  frame.Time = 1;
  for (const char* flip : {"", "H", "V", "HV"}) {
    frame.Flip = flip;
    air.Actions[0].Frames.push_back(frame);
  }
  form->ShowPage(TPageButton::Air);
  form->SpritePage()->Zoom(+1);  // zoom 2
  const QPoint mark = View()->Origin() + QPoint(10, 0) * 2;
  ASSERT_FALSE(sprites.Sff.DisplayImage(0, sprites.CurrentPalette).isNull());
  ASSERT_EQ(sprites.Sff.Find(7, 0), 0);
  ASSERT_EQ(Page()->CurrentAction()->Frames.size(), 4u);
  struct Case {
    int frame;
    QPoint topLeft;  // of the drawn picture, relative to the animation cross mark
    QPoint marker;   // where the top-left pixel of the sprite ends up in the picture
  };
  // Mirroring puts the axis at width - x (height - y): 4 - 1 = 3 and 2 - 2 = 0.
  const Case cases[] = {{0, QPoint(-1, -2) * 2, {0, 0}},
                        {1, QPoint(-3, -2) * 2, {3, 0}},
                        {2, QPoint(-1, 0) * 2, {0, 1}},
                        {3, QPoint(-3, 0) * 2, {3, 1}}};
  for (const Case& c : cases) {
    Find<QScrollBar>("SelFrame")->setValue(c.frame);
    EXPECT_EQ(View()->ImageRect().topLeft(), mark + c.topLeft) << "frame " << c.frame;
    EXPECT_EQ(View()->Picture().pixelIndex(c.marker), 5) << "frame " << c.frame;
  }
  // Stepping with the scroll bar stores what was typed into the frame it was typed for,
  // never into the next one.
  const char* flips[] = {"", "H", "V", "HV"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(air.Actions[0].Frames[i].Flip, flips[i]) << i;
  air.Actions.push_back(air.Actions[0]);
  air.Actions[1].Name = "second";
  Page()->SelectAction(0);
  Find<QScrollBar>("SelAction")->setValue(1);
  EXPECT_EQ(air.Actions[1].Name, "second");
  EXPECT_EQ(Find<QLineEdit>("AnimName")->text(), "second");
}

}  // namespace
