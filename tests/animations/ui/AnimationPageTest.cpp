/*
 * Drives the animation page inside the running main window and checks that page, view and
 * documents agree. Tests act through widgets and menu actions found by object name, through the
 * page's methods, or directly on the documents, and then read the result back from the other side.
 * One fixture opens the window and can load a corpus character; a second one derived from it puts
 * a small known sprite on the page. Many tests write straight into the document structures, which
 * tells nobody, and then call ShowPage, SelectAction, Reshow or Announce so that the page takes up
 * the new data. Dialogs block, so their callbacks are set before the command that opens them.
 */
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "animations/Air.h"
#include "animations/AnimationDocument.h"
#include "animations/BoxEditor.h"
#include "animations/ui/AnimationPage.h"
#include "app/EditHistory.h"
#include "app/ui/DesignArea.h"
#include "app/ui/MainForm.h"
#include "scripts/MugenTokens.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "sprites/gfx_pcx.h"
#include "sprites/ui/SpritePage.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

// Page() without a type hides the base class's Page<T>() template, which is why the other pages
// are reached as MainWindowTest::Page<T>() throughout.
struct AnimationPageTest : mvtest::MainWindowTest {
  void SetUp() override { StartWindow(); }
  TAnimationPage* Page() const { return MainWindowTest::Page<TAnimationPage>(); }
  TDesignArea* View() const { return form->DesignView(); }
  // The corpus character's sprites and animations, copied so that saving is harmless.
  bool OpenKfm() {
    // False means that there is no corpus folder, and the tests then skip instead of failing.
    if (mvtest::CorpusDir().isEmpty()) return false;
    for (const char* name : {"kfm.sff", "kfm.air"})
      QFile::copy(mvtest::CorpusDir() + "/kfm/" + name, dir.filePath(name));
    // The sprites are opened before the script, so that the frames' sprites can be found as soon
    // as the animation page is shown.
    MainWindowTest::Page<TSpritePage>()->OpenFile(dir.filePath("kfm.sff"), false);
    form->OpenByName(dir.filePath("kfm.air"), TOpenSource::Recent);
    return true;
  }
};

TEST_F(AnimationPageTest, FramesOfTheCorpusCharacterSitOnTheAnimationCross) {
  if (!OpenKfm()) GTEST_SKIP() << "corpus folder absent";
  ASSERT_EQ(form->CurrentPage(), TPageButton::Air);
  EXPECT_EQ(Find<QLabel>("AnimPosLabel")->text(),
            QStringLiteral("1 / %1").arg(form->Ws().Animation.Air.Count()));
  MainWindowTest::Page<TSpritePage>()->Zoom(+1);
  ASSERT_EQ(View()->Zoom(), 2);

  // The first frame in the file with an offset, so that the offset is seen to count.
  const TAIR& air = form->Ws().Animation.Air;
  // Both stay -1 until a frame fits. The break leaves only the inner loop; the test of action in
  // the outer condition then ends the search. Flipped frames are passed over because mirroring
  // moves the axis, and the position expected below uses the axis as stored.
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
  // Offsets and axes are in sprite pixels and count double at zoom 2. A frame offset of 10 puts
  // the mark 20 view pixels right of the origin, and an axis of 30 puts the picture's left edge 60
  // view pixels left of the mark.
  const QPoint mark = View()->Origin() + QPoint(shown.X, shown.Y) * 2;
  EXPECT_EQ(View()->ImageRect().topLeft(), mark - QPoint(sprite.XAxis(), sprite.YAxis()) * 2);
  EXPECT_EQ(View()->AnimationCrossRect().topLeft(), mark - QPoint(14, 14));
}

TEST_F(AnimationPageTest, ABoxAddedAndDraggedIsSavedWhereItWasPut) {
  if (!OpenKfm()) GTEST_SKIP() << "corpus folder absent";
  MainWindowTest::Page<TSpritePage>()->Zoom(+1);  // zoom 2
  Find<QToolButton>("AddCLSN1")->click();
  const TAIRFrame* frame = Page()->CurrentFrame();
  ASSERT_TRUE(frame->Clsn1.has_value());
  ASSERT_EQ(frame->Clsn1->size(), 1u);
  const TAIRClsn added = frame->Clsn1->front();

  // Drag the new box (70 x 70 view pixels) by 10 and 6 view pixels.
  const QRect box = Page()->Boxes().Shapes()[Page()->Boxes().Selected()].rect;
  // The centre is dragged, away from the edges, so the box moves and keeps its size. At zoom 2 the
  // 10 and 6 view pixels are 5 and 3 sprite pixels; even distances keep rounding out of the
  // result.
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
    // QFileDialog::accept is protected while QDialog::accept is public. Calling through the base
    // pointer compiles, and being virtual it still runs the file dialog's own version.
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
    // The carriage return is taken off before a comment is added and put back afterwards, so that
    // the comment ends up before the line break and not between its two characters.
    const bool crlf = line.endsWith('\r');
    if (crlf) line.chop(1);
    if (line.startsWith("[Begin Action") && !line.contains(';')) line += " ; walk";
    if (!line.isEmpty() && line[0] >= '0' && line[0] <= '9' && !line.contains(';'))
      line += " ; frame";
    commented += line + (crlf ? "\r\n" : "\n");
  }
  // The loop ends each piece with a line break, also the last one, which had none after it in the
  // file. Without the chop the copy would be one line break longer than the original.
  commented.chop(1);  // the split left an empty last line
  mvtest::WriteAll(dir.filePath("commented.air"), commented);
  scripts << dir.filePath("commented.air");

  for (const QString& script : scripts) {
    SCOPED_TRACE(script.toStdString());
    const QByteArray original = mvtest::ReadAll(script);
    const QString path = dir.filePath("saved.air");
    // QFile::copy refuses to overwrite, so the file saved for the previous script has to go first.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(script, path));
    form->OpenByName(path, TOpenSource::Recent);
    const TAIR& air = form->Ws().Animation.Air;
    ASSERT_GT(air.Count(), 0);
    // Saving repeatedly shows that a save leaves nothing behind that would alter the next one.
    // From the second round on the walk also starts at the last action, so action 0 is entered by
    // a real move of the scroll bar.
    for (int save = 0; save < 3; ++save) {
      for (int a = 0; a < air.Count(); ++a) {
        Find<QScrollBar>("SelAction")->setValue(a);
        for (size_t f = 0; f < air.Actions[a].Frames.size(); ++f)
          Find<QScrollBar>("SelFrame")->setValue(static_cast<int>(f));
      }
      Find<QAction>("AirSaveItem")->trigger();
      // Compared inside EXPECT_TRUE, so a difference does not print two whole scripts; the trace
      // above names the file.
      EXPECT_TRUE(mvtest::ReadAll(path) == original) << "save " << save + 1;
    }
  }
}

TEST_F(AnimationPageTest, PlaybackFollowsTimesLoopStartAndStopsOnMinusOne) {
  form->ShowPage(TPageButton::Air);
  TAIR& air = form->Ws().Animation.Air;
  // Frames with group and image -1 name no sprite, so playback is tested without any picture.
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
  // The actions were replaced behind the page's back; selecting one makes the page take them up
  // before it plays.
  Page()->SelectAction(0);
  std::vector<int> seen;
  Page()->PlayClick();
  seen.push_back(Page()->FrameIndex());
  // Each tick is one step to the next frame, whatever the frame's time: from 0 to 1 and 2, then
  // from the last frame to the one marked as loop start, which is 1, and on to 2 and 1 again.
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
  // The frame after 0 has time -1. The tick that would go there ends playback, and the page is
  // left showing frame 0.
  Page()->TimerTick();
  EXPECT_FALSE(Page()->Playing()) << "time -1 stops";
  EXPECT_EQ(Page()->FrameIndex(), 0);
  EXPECT_TRUE(Find<QToolButton>("StopAIR")->isChecked());
  EXPECT_EQ(Find<QScrollBar>("SelFrame")->minimum(), 0);
}

TEST_F(AnimationPageTest, TypedFieldsReachTheFrameAndTheTickLabelFollows) {
  form->ShowPage(TPageButton::Air);
  // The action starts with one frame, so two clicks make three.
  Find<QToolButton>("AddFrame")->click();
  Find<QToolButton>("AddFrame")->click();
  ASSERT_EQ(Page()->CurrentAction()->Frames.size(), 3u);
  const int times[] = {5, 5, -1};
  for (int i = 0; i < 3; ++i) {
    Find<QScrollBar>("SelFrame")->setValue(i);
    Find<QLineEdit>("Tempo")->setText(QString::number(times[i]));
    Find<QLineEdit>("Cor")->setText("as256d0000000");
    // setText does not emit editingFinished, so nothing is stored until the test commits. This has
    // to happen before the scroll bar leaves the frame.
    ASSERT_TRUE(Page()->CommitFields());
  }
  // The label adds up the times as they stand, the -1 included: 5 + 5 - 1 = 9.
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
  // The marker is told apart by its index, 5 against the fill's 3, so the palette plays no part in
  // the checks.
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
  MainWindowTest::Page<TSpritePage>()->Zoom(+1);  // zoom 2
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
  // Traced for H: the axis goes from 1 to 3, so the picture starts 3 * 2 = 6 view pixels left of
  // the mark, still 2 * 2 = 4 above it, and the marker moves from column 0 to column 3. The marker
  // is looked up in unscaled pixels, because the view's picture keeps the sprite's size and only
  // its rectangle grows with the zoom.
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
  // QScrollBar limits setValue to its maximum, so the page has to learn of the second action
  // before the bar can be moved to it.
  Page()->SelectAction(0);
  Find<QScrollBar>("SelAction")->setValue(1);
  EXPECT_EQ(air.Actions[1].Name, "second");
  EXPECT_EQ(Find<QLineEdit>("AnimName")->text(), "second");
}

}  // namespace

// The page listens: whoever moves or edits the animation, the sprites or the view's zoom,
// the page shows it without being called.
namespace {

// A 4 x 2 picture that colour index `fill` (3: blue) fills, with a marker (index 5, red) in
// its top-left pixel.
QByteArray SmallPicture(int fill = 3) {
  QImage picture(4, 2, QImage::Format_Indexed8);
  QVector<QRgb> table(256, qRgb(0, 0, 0));
  table[3] = qRgb(0, 0, 255);
  table[5] = qRgb(255, 0, 0);
  picture.setColorTable(table);
  picture.fill(fill);
  picture.setPixel(0, 0, 5);
  return EncodePCX(picture);
}

TSFFSprite Sprite(int group, int image, QPoint axis) {
  TSFFSprite s;
  s.Payload = SmallPicture();
  s.SetGroup(group);
  s.SetImage(image);
  s.SetXAxis(axis.x());
  s.SetYAxis(axis.y());
  return s;
}

// The time comes before the offset, and fields not named here keep the defaults of TAIRFrame.
// Tests that leave out x get a frame on the animation origin.
TAIRFrame Frame(int group, int image, int time, int x = 0) {
  TAIRFrame f;
  f.Group = group;
  f.Image = image;
  f.Time = time;
  f.X = static_cast<qint16>(x);
  return f;
}

// Adds the window's own documents and a known scene to the fixture. Both accessors return
// references to live data: calling a document's methods is heard by the page, while writing to its
// members is not.
struct ListeningPageTest : AnimationPageTest {
  TSpriteDocument& Sprites() const { return form->Ws().Sprites; }
  TAnimationDocument& Anim() const { return form->Ws().Animation; }
  // Sprite 0,0 (shown with the current palette, colour 3 blue) with its axis at (1, 2), and
  // an action whose frames show it at offset (10, 0).
  void ShowOneSprite(std::vector<TAIRFrame> frames = {Frame(0, 0, 5, 10), Frame(0, 0, 5, 10)}) {
    Sprites().Sff.Sprites = {Sprite(0, 0, {1, 2})};
    QByteArray blue(768, '\0');
    // The palette holds three bytes, red, green and blue, for each of 256 colours. Colour 3 starts
    // at byte 9, so its blue is byte 11.
    blue[3 * 3 + 2] = char(255);
    Sprites().CurrentPalette = blue;
    Anim().Air.Actions.resize(1);
    Anim().Air.Actions[0].Frames = std::move(frames);
    form->ShowPage(TPageButton::Air);
    // A fatal failure in a helper leaves only the helper; the calling test goes on with whatever
    // is shown.
    ASSERT_FALSE(View()->Picture().isNull());
  }
  // Counts on the offset (10, 0) that the default frames have. It reads the zoom at each call, so
  // at zoom 3 the mark is 30 view pixels right of the origin; a frame with another offset needs
  // its own calculation.
  QPoint Mark() const { return View()->Origin() + QPoint(10, 0) * View()->Zoom(); }
};

TEST_F(ListeningPageTest, ASpriteEditHeardFromTheSpriteDocumentRedrawsTheShownFrame) {
  ShowOneSprite();
  ASSERT_EQ(View()->ImageRect().topLeft(), Mark() - QPoint(1, 2));
  QByteArray green = mvtest::RampPalette();
  green[3 * 3] = 0;
  green[3 * 3 + 1] = char(255);
  green[3 * 3 + 2] = 0;
  const struct {
    const char* name;
    std::function<void(TSpriteDocument&)> change;
    QPoint axis;  // where the picture sits: the mark minus this
    QRgb colour;  // of the picture's pixel (1, 1); 0 for no picture
  } cases[] = {
      {"the sprite's axis",
       [](TSpriteDocument& s) { s.CommitFields(0, 0, 3, 1); },
       {3, 1},
       qRgb(0, 0, 255)},
      {"the current palette",
       [&green](TSpriteDocument& s) { s.SetCurrentPalette(green); },
       {3, 1},
       qRgb(0, 255, 0)},
      {"another archive", [](TSpriteDocument& s) { s.New(); }, {}, 0},
  };
  // The cases build on each other and depend on their order: the axis (3, 1) set by the first
  // still holds when the palette changes, and the new archive at the end takes the picture away.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(Sprites());
    // Zero can stand for no picture because qRgb sets alpha to 255, so no colour built with it is
    // 0.
    if (!c.colour) {
      EXPECT_TRUE(View()->Picture().isNull());
      continue;
    }
    EXPECT_EQ(View()->ImageRect().topLeft(), Mark() - c.axis);
    EXPECT_EQ(View()->Picture().pixel(1, 1), c.colour);
  }
}

TEST_F(ListeningPageTest, TheAxisCrossLetGoIsAnEditOfTheSprite) {
  ShowOneSprite();
  std::vector<TDocChange> heard;
  QObject::connect(&Sprites(), &TDocument::Changed, View(),
                   [&heard](const TDocChange& change) { heard.push_back(change); });
  // Drag the axis cross 2 pixels right: the sprite stays on screen, so its axis, counted
  // from its left edge, is 2 more.
  const QPoint cross = View()->CrossPosition() + QPoint(3, 3);
  // The drag starts 3 pixels inside the cross's rectangle so that it takes hold of the cross. At
  // zoom 1 a view pixel is a sprite pixel, hence the axis goes from 1 to 3.
  mvtest::Drag(View(), cross, cross + QPoint(2, 0));
  EXPECT_EQ(heard, (std::vector<TDocChange>{{TChangeKind::Item, 0}})) << "once, when let go";
  EXPECT_EQ(Sprites().Sff.Sprites[0].XAxis(), 1 + 2);
  // With the new axis back on the frame's mark, which has not moved, the picture's left edge lies
  // 3 pixels left of it instead of 1.
  EXPECT_EQ(View()->ImageRect().topLeft(), Mark() - QPoint(3, 2));
}

TEST_F(ListeningPageTest, ThePageShowsWhereverTheDocumentMovesAndWhateverItsEditsChange) {
  TAIR& air = Anim().Air;
  air.Actions.resize(2);
  air.Actions[0].Frames = {Frame(0, 0, 5), Frame(0, 0, 5), Frame(0, 0, -1)};
  air.Actions[1].Frames = {Frame(0, 0, 7), Frame(0, 0, 7)};
  air.Actions[1].Name = "second";
  form->ShowPage(TPageButton::Air);
  TAIRFrame typed = Frame(4, 2, 9);
  const struct {
    const char* name;
    std::function<void(TAnimationDocument&)> change;
    const char* actionLabel;
    const char* frameLabel;
    const char* name_;
    const char* time;
  } steps[] = {
      {"frame 3", [](auto& d) { d.SelectFrame(2); }, "1 / 2", "3 / 3 - 9 ticks", "", "-1"},
      {"action 2", [](auto& d) { d.SelectAction(1); }, "2 / 2", "1 / 2 - 7 ticks", "second", "7"},
      {"an added frame", [](auto& d) { d.AddFrame(); }, "2 / 2", "2 / 3 - 7 ticks", "second", "0"},
      {"typed values", [&typed](auto& d) { d.SetFrameFields(1, 1, typed); }, "2 / 2",
       "2 / 3 - 16 ticks", "second", "9"},
      {"a new name", [](auto& d) { d.SetActionHeader(1, "renamed", 4); }, "2 / 2",
       "2 / 3 - 16 ticks", "renamed", "9"},
      {"sorted", [](auto& d) { d.SortActions(); }, "1 / 2", "1 / 3 - 5 ticks", "", "5"},
      {"a new script", [](auto& d) { d.New(); }, "1 / 1", "1 / 1 - 0 ticks", "", "0"},
  };
  // The steps run on one document and each starts where the last ended. The tick count is the sum
  // up to and including the shown frame, not of the whole action: frame 3 gives 5 + 5 - 1 = 9, the
  // first frame of action 2 gives 7, the added frame adds its time 0, and the typed 9 makes 16.
  // Sorting puts the action numbered 4 last and shows the first action from its first frame.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.change(Anim());
    EXPECT_EQ(Find<QScrollBar>("SelAction")->value(), Anim().Action());
    EXPECT_EQ(Find<QScrollBar>("SelFrame")->value(), Anim().Frame());
    EXPECT_EQ(Find<QLabel>("AnimPosLabel")->text(), s.actionLabel);
    EXPECT_EQ(Find<QLabel>("FramePosLabel")->text(), s.frameLabel);
    EXPECT_EQ(Find<QLineEdit>("AnimName")->text(), s.name_);
    EXPECT_EQ(Find<QLineEdit>("Tempo")->text(), s.time);
  }
}

TEST_F(ListeningPageTest, WhatIsTypedAndNotYetStoredSurvivesARedrawForAnotherReason) {
  ShowOneSprite();
  // A second action just like the first: its frames hold the same values.
  Anim().Air.Actions.push_back(Anim().Air.Actions[0]);
  auto* time = Find<QLineEdit>("Tempo");
  auto* name = Find<QLineEdit>("AnimName");
  time->setText("77");
  name->setText("typed");
  // Only the offset differs from what the frame held, so the page must refresh that box and leave
  // alone the time being typed.
  Anim().SetFrameFields(0, 0, Frame(0, 0, 5, 12));  // another offset, from elsewhere
  EXPECT_EQ(Find<QLineEdit>("AXAxis")->text(), "12");
  EXPECT_EQ(time->text(), "77");
  Find<QToolButton>("UsePrevClsn")->click();  // nothing to copy on frame 0
  EXPECT_EQ(time->text(), "77");
  // Moving through the document, unlike the scroll bar, does not commit the boxes. The typed 77 is
  // dropped when frame 0 is loaded again, while the name, which belongs to the action and not to
  // the frame, is kept.
  Anim().SelectFrame(1);
  Anim().SelectFrame(0);
  EXPECT_EQ(time->text(), "5") << "another frame was shown in between";
  EXPECT_EQ(name->text(), "typed") << "the action is the same";
  time->setText("88");
  // Comparing old and new values would find no difference in the time and leave 88 standing; the
  // page has to notice that a different frame is shown.
  Anim().SelectAction(1);
  EXPECT_EQ(time->text(), "5") << "the same values, but another action's frame";
  EXPECT_EQ(name->text(), "");
  // A name stored for the shown action by another caller does replace what the box holds.
  Anim().SetActionHeader(1, "stored", 0);
  EXPECT_EQ(name->text(), "stored");
}

TEST_F(ListeningPageTest, AFailedCommitStoresWhatReadAndKeepsWhatWasTyped) {
  ShowOneSprite();
  const std::pair<const char*, const char*> typed[] = {
      {"AGrupo", "12"}, {"AImagem", "3"}, {"AXAxis", "4-4"}, {"AYAxis", "55"}, {"Tempo", "66"}};
  // setText does not consult a validator, so it can put in a text that single keystrokes might not
  // produce.
  for (const auto& [box, text] : typed) Find<QLineEdit>(box)->setText(text);
  QString error;
  mvtest::WhenModal([&error](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    error = box->text();
    box->accept();
  });
  // The boxes are read in order and the commit stops at the first one that is no number. Group and
  // image come before it and are stored; the offset stays at 10 and the time at 5, although 55 and
  // 66 are valid. The callback above has to be in place first, because the error message blocks
  // until it is closed.
  EXPECT_FALSE(Page()->CommitFields());
  EXPECT_EQ(error, "'4-4' is not a valid integer value.");
  const TAIRFrame& frame = Anim().Air.Actions[0].Frames[0];
  EXPECT_EQ(frame.Group, 12);
  EXPECT_EQ(frame.Image, 3);
  EXPECT_EQ(frame.X, 10) << "the bad number and what follows it are not stored";
  EXPECT_EQ(frame.Time, 5);
  for (const auto& [box, text] : typed) EXPECT_EQ(Find<QLineEdit>(box)->text(), text) << box;
}

TEST_F(ListeningPageTest, TheZoomIsTheViewsAndTheFrameAndItsBoxesFollowIt) {
  TAIRClsn box;
  box.X1 = -2;
  box.Y1 = -4;
  box.X2 = 6;
  box.Y2 = 1;
  TAIRFrame boxed = Frame(0, 0, 5, 10);
  boxed.Clsn1 = TAIRClsnList{box};
  ShowOneSprite({boxed});
  const struct {
    const char* name;
    std::function<void()> zoom;
    int expected;
  } cases[] = {
      {"the page's button", [this] { Find<QToolButton>("AirZoomAdd")->click(); }, 2},
      {"the view itself", [this] { View()->SetZoom(4); }, 4},
      {"the page's other button", [this] { Find<QToolButton>("AirZoomSub")->click(); }, 3},
  };
  // The zoom runs from 1 to 2, then to 4 set on the view, then to 3. Reaching 3 shows that the
  // page's button steps from the view's zoom and keeps no count of its own, which would lead to 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.zoom();
    const int z = c.expected;
    ASSERT_EQ(View()->Zoom(), z);
    EXPECT_EQ(View()->ImageRect().topLeft(), Mark() - QPoint(1, 2) * z);
    ASSERT_EQ(Page()->Boxes().Shapes().size(), 1u);
    // The box is placed from the animation origin and not from the mark, so the frame's offset of
    // 10 does not shift it. Its size is the plain difference of the corners, 6 + 2 = 8 by 1 + 4 =
    // 5; at zoom 2 that is 16 x 10 view pixels.
    EXPECT_EQ(Page()->Boxes().Shapes()[0].rect,
              QRect(View()->Origin() + QPoint(-2, -4) * z, QSize(8, 5) * z));
  }
}

TEST_F(ListeningPageTest, TheThumbnailSelectionIsTheSpriteDocumentsChoice) {
  Sprites().Sff.Sprites = {Sprite(5, 0, {}), Sprite(5, 1, {}), Sprite(5, 2, {}), Sprite(6, 0, {})};
  form->ShowPage(TPageButton::Air);
  auto* groups = Find<QComboBox>("AIRItems");
  auto* list = Find<QListWidget>("AIRList");
  // Four sprites in groups 5 and 6 give two entries, and the list shows the three sprites of group
  // 5.
  ASSERT_EQ(groups->count(), 2);
  ASSERT_EQ(list->count(), 3);
  list->item(0)->setSelected(true);
  list->item(2)->setSelected(true);
  using Chosen = QList<QPair<int, int>>;
  EXPECT_EQ(Sprites().Chosen, (Chosen{{5, 0}, {5, 2}}));
  list->item(0)->setSelected(false);
  EXPECT_EQ(Sprites().Chosen, (Chosen{{5, 2}}));

  // A sprite's picture edited elsewhere: its thumbnail is drawn again, the choice stays.
  const QImage before = list->item(2)->icon().pixmap(68, 68).toImage();
  Sprites().Sff.Sprites[2].Payload = SmallPicture(5);
  // Writing the payload directly is silent, so the change has to be announced for the thumbnail to
  // be drawn again. The index 2 names the sprite that changed.
  Sprites().Announce(TChangeKind::Item, 2);
  EXPECT_NE(list->item(2)->icon().pixmap(68, 68).toImage(), before);
  EXPECT_TRUE(list->item(2)->isSelected());
  EXPECT_EQ(Sprites().Chosen, (Chosen{{5, 2}}));
  // The choice covers only the group being shown, so changing the group empties it.
  groups->setCurrentIndex(1);
  EXPECT_EQ(list->count(), 1);
  EXPECT_TRUE(Sprites().Chosen.isEmpty());

  // A sprite added while the panel is shown: the groups are read again.
  list->item(0)->setSelected(true);
  Sprites().Sff.Sprites.push_back(Sprite(7, 0, {}));
  Sprites().Announce(TChangeKind::List);
  EXPECT_EQ(groups->count(), 3);
  EXPECT_TRUE(Sprites().Chosen.isEmpty());

  // Another archive while another page is shown: nothing is left to choose.
  list->item(0)->setSelected(true);
  form->ShowPage(TPageButton::Spr);
  // Going to another page does not drop the choice; only the new archive below does, even though
  // the panel is not shown then.
  EXPECT_EQ(Sprites().Chosen, (Chosen{{5, 0}}));
  Sprites().New();
  EXPECT_EQ(list->count(), 0);
  EXPECT_TRUE(Sprites().Chosen.isEmpty());
  form->ShowPage(TPageButton::Air);
  EXPECT_EQ(groups->count(), 1) << "filled again from the new archive";
}

}  // namespace

// Collision boxes on the view, and what the page's commands do with the selected one.
namespace {

TAIRClsn Clsn(qint32 x1, qint32 y1, qint32 x2, qint32 y2, qint32 tag = 0) {
  return {x1, y1, x2, y2, tag};
}

// A left-button click (press and release in place) on the view.
void ClickAt(QWidget* view, QPoint at) {
  mvtest::Drag(view, at, at);
}

TEST_F(ListeningPageTest, ABoxCommandFromTheMenuActsOnTheBoxSelectedBeforeAFieldWasTyped) {
  // An attack and a body box side by side, and a default body box below them, well away
  // from the two crosses.
  const TAIRClsn attack = Clsn(-60, -60, -40, -40), body = Clsn(30, -60, 50, -40),
                 guard = Clsn(-60, 30, -40, 50);
  // Takes the list by value, so the stored one keeps its order. Where a swapped box lands among
  // the body boxes is not part of this test; sorting by left edge puts -60 before 30 either way.
  // An absent list stays absent.
  auto sorted = [](std::optional<TAIRClsnList> list) {
    if (list)
      std::sort(list->begin(), list->end(),
                [](const TAIRClsn& a, const TAIRClsn& b) { return a.X1 < b.X1; });
    return list;
  };
  const struct {
    const char* command;
    QPoint at;  // the box clicked, in sprite pixels
    const char* field;
    const char* typed;
    // A lambda without captures converts to this pointer only if its return type is the same. X is
    // a 16-bit field, so its lambda needs the explicit int.
    int (*stored)(const TAIRFrame&);  // the frame's value the field holds
    std::optional<TAIRClsnList> clsn1, clsn2;
    TAIRClsnList defaults;
  } cases[] = {
      {"DelClsnItem",
       {-50, -50},
       "AXAxis",
       "3",
       [](const TAIRFrame& f) -> int { return f.X; },
       std::nullopt,
       TAIRClsnList{body},
       {guard}},
      {"TrocaClsnItem",
       {-50, -50},
       "Tempo",
       "9",
       [](const TAIRFrame& f) { return f.Time; },
       std::nullopt,
       TAIRClsnList{attack, body},
       {guard}},
      {"DelClsnItem",
       {-50, 40},
       "AGrupo",
       "7",
       [](const TAIRFrame& f) { return f.Group; },
       TAIRClsnList{attack},
       TAIRClsnList{body},
       {}},
  };
  // Each round writes the whole frame and the default boxes anew, so no case sees the deletions of
  // the one before. Deleting or swapping the only attack box leaves the frame without an attack
  // list, which is different from an empty one.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " after " + c.field);
    TAIRFrame frame = Frame(0, 0, 5, 10);
    frame.Clsn1 = TAIRClsnList{attack};
    frame.Clsn2 = TAIRClsnList{body};
    ShowOneSprite({frame});
    Anim().Air.Actions[0].Clsn2Default = {guard};
    // The default box was written after ShowOneSprite, so the page has to rebuild its boxes before
    // the click can hit it.
    Page()->Reshow();
    ClickAt(View(), View()->Origin() + c.at * View()->Zoom());
    const std::optional<TBoxKey> selected = Page()->Boxes().SelectedKey();
    ASSERT_TRUE(selected);
    // Opening the menu takes the focus from the box typed in, which stores what it holds.
    auto* field = Find<QLineEdit>(c.field);
    field->setText(c.typed);
    // setText alone does not send this signal, so the test sends it as leaving the box would. The
    // commit that follows must not lose the selection, or the command would have no box to act on.
    emit field->editingFinished();
    EXPECT_EQ(Page()->Boxes().SelectedKey(), selected);
    EXPECT_EQ(Find<QCheckBox>("ClsnDef")->isChecked(), c.defaults.empty())
        << "checked while a default box is selected";
    Find<QAction>(c.command)->trigger();
    const TAIRAction& stored = Anim().Air.Actions[0];
    EXPECT_EQ(c.stored(stored.Frames[0]), QString(c.typed).toInt());
    EXPECT_EQ(stored.Frames[0].Clsn1, c.clsn1);
    EXPECT_EQ(sorted(stored.Frames[0].Clsn2), c.clsn2);
    EXPECT_EQ(stored.Clsn2Default, c.defaults);
  }
}

TEST_F(ListeningPageTest, ClicksAtOnePointOfTheViewReachEveryBoxUnderIt) {
  // A small attack box inside a default body box, which lies above it.
  TAIRFrame frame = Frame(0, 0, 5, 10);
  frame.Clsn1 = TAIRClsnList{Clsn(-50, -50, -40, -40)};
  ShowOneSprite({frame});
  Anim().Air.Actions[0].Clsn2Default = {Clsn(-70, -70, -20, -20)};
  Page()->Reshow();
  ASSERT_EQ(Page()->Boxes().Shapes().size(), 2u);
  const QPoint point = View()->Origin() + QPoint(-45, -45) * View()->Zoom();
  const TBoxKind picks[] = {TBoxKind::Attack, TBoxKind::DefaultBody, TBoxKind::Attack};
  // Repeated clicks go through the boxes under the point: first the small attack box, then the
  // default body box around it, then the attack box again.
  for (size_t click = 0; click < std::size(picks); ++click) {
    ClickAt(View(), point);
    ASSERT_TRUE(Page()->Boxes().SelectedKey()) << click;
    EXPECT_EQ(Page()->Boxes().SelectedKey()->kind, picks[click]) << "click " << click + 1;
    // Each click commits the boxes as they are: none is lost or moved.
    const TAIRAction& action = Anim().Air.Actions[0];
    EXPECT_EQ(action.Frames[0].Clsn1, TAIRClsnList{Clsn(-50, -50, -40, -40)});
    EXPECT_EQ(action.Clsn2Default, TAIRClsnList{Clsn(-70, -70, -20, -20)});
  }
  EXPECT_EQ(Find<QCheckBox>("ClsnDef")->isChecked(), false) << "the attack box is no default";
}

TEST_F(ListeningPageTest, ANewBoxShowsAllEightHandlesInsideTheRulers) {
  ShowOneSprite({Frame(0, 0, 5, 10)});
  const struct {
    bool rulers;
    int zoom;
    const char* command;
  } cases[] = {
      {true, 1, "AddClsn1Item"},
      {true, 3, "AddClsn2Item"},
      {false, 2, "AddClsn1Item"},
  };
  // The boxes pile up on one frame, and each command selects the one it has just added, so
  // Selected() refers to the newest. Its size is checked in view pixels and must be the same at
  // every zoom.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + (c.rulers ? " with rulers" : " without rulers"));
    View()->SetRulers(c.rulers);
    View()->SetZoom(c.zoom);
    Find<QAction>(c.command)->trigger();
    const TBoxEditor& boxes = Page()->Boxes();
    ASSERT_GE(boxes.Selected(), 0);
    const int ruler = c.rulers ? TDesignArea::kRulerSize : 0;
    // The band of the rulers is taken off all four sides, not only off the two where rulers
    // usually lie, so the handles must keep that distance everywhere.
    const QRect area = View()->rect().adjusted(ruler, ruler, -ruler, -ruler);
    for (const QRect& handle : boxes.HandleRects())
      EXPECT_TRUE(area.contains(handle)) << handle.x() << "," << handle.y();
    EXPECT_EQ(boxes.Shapes()[boxes.Selected()].rect.size(), QSize(kNewBoxSize, kNewBoxSize));
  }
}

// A new box is put on the sprite, where it is seen at once, not in a corner of the view.
TEST_F(ListeningPageTest, ANewBoxLiesOnTheSprite) {
  ShowOneSprite({Frame(0, 0, 5, 10)});
  // At zoom 3 the 4 x 2 sprite is only 12 x 6 view pixels and lies 30 right of the origin, so a
  // box placed without regard to the sprite or the zoom could miss it.
  View()->SetZoom(3);
  Find<QAction>("AddClsn2Item")->trigger();
  const TBoxEditor& boxes = Page()->Boxes();
  ASSERT_GE(boxes.Selected(), 0);
  const QRect box = boxes.Shapes()[boxes.Selected()].rect;
  EXPECT_TRUE(box.contains(View()->ImageRect().center()))
      << box.x() << "," << box.y() << " sprite at " << View()->ImageRect().x() << ","
      << View()->ImageRect().y();
}

// Each step of the undo history says what it did, and undoing or redoing it shows the
// frame it changed, wherever the user stands then.
TEST_F(ListeningPageTest, UndoStepsAreNamedAndShowTheFrameTheyChanged) {
  ShowOneSprite({Frame(0, 0, 5), Frame(0, 0, 6), Frame(0, 0, 7)});
  Anim().Announce(TChangeKind::Reset);  // the history starts from these frames
  QUndoStack& stack = form->Ws().AnimationHistory->Stack();
  // Select below moves through the document and would not store the boxes, so the edit is
  // committed here, and this commit makes the undo step.
  const auto type = [this](const char* box, const QString& text) {
    Find<QLineEdit>(box)->setText(text);
    Page()->CommitFields();
  };
  const struct {
    const char* what;
    int frame;  // where the edit is made
    std::function<void()> edit;
    const char* step;
    // These differ where the step changes the number of frames. An added frame comes after frame
    // 1, so redoing shows 2; deleting the last of three frames leaves 1 as the last. A new name
    // belongs to the action, so undoing it does not move off the frame 0 chosen before.
    int undoneAt, redoneAt;
  } cases[] = {
      {"time typed", 2, [&] { type("Tempo", "9"); }, "Frame time", 2, 2},
      {"offset typed", 1, [&] { type("AXAxis", "4"); }, "Frame offset", 1, 1},
      {"sprite typed", 1, [&] { type("AImagem", "7"); }, "Frame sprite", 1, 1},
      {"name typed", 2, [&] { type("AnimName", "Run"); }, "Action name", 0, 0},
      {"frame added", 1, [&] { Find<QAction>("AddFrameItem")->trigger(); }, "Add Frame", 1, 2},
      {"frame deleted", 2, [&] { Find<QAction>("DelFrameItem")->trigger(); }, "Delete Frame", 2, 1},
      {"box added", 2, [&] { Find<QAction>("AddClsn1Item")->trigger(); }, "Add Clsn1 (Attack Box)",
       2, 2},
      {"loop start", 1, [&] { Find<QCheckBox>("LoopStart")->click(); }, "Loop start", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Anim().Select(0, c.frame);
    const int steps = stack.index();
    c.edit();
    ASSERT_EQ(stack.index(), steps + 1) << "one step";
    EXPECT_EQ(stack.undoText().toStdString(), c.step);
    // Standing elsewhere first makes the move visible; from the edited frame an undo that does not
    // move at all would pass.
    Anim().Select(0, 0);
    stack.undo();
    EXPECT_EQ(Page()->FrameIndex(), c.undoneAt);
    Anim().Select(0, 0);
    stack.redo();
    EXPECT_EQ(Page()->FrameIndex(), c.redoneAt);
    EXPECT_EQ(Find<QScrollBar>("SelFrame")->value(), c.redoneAt) << "the page shows it";
    // Leaves the three original frames for the next case, which counts on their indices.
    stack.undo();
  }
}

// A click on the view takes the keyboard from the fields (which store what was typed as
// they lose it), so a key typed next does not edit the action's name; the keys that step
// frames are in the menu and work on the view, and only the shown page's keys do, so the two
// pages' keys never clash there.
TEST_F(ListeningPageTest, TheViewTakesTheKeyboardOnAClickAndItsKeysStepFrames) {
  ShowOneSprite({Frame(0, 0, 5), Frame(0, 0, 5), Frame(0, 0, 5)});
  EXPECT_EQ(View()->focusPolicy(), Qt::ClickFocus);

  QAction* next = Find<QAction>("NextFrameItem");
  QAction* previous = Find<QAction>("PrevFrameItem");
  ASSERT_TRUE(next && previous);
  EXPECT_EQ(next->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_Right)}));
  EXPECT_EQ(previous->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::Key_Left)}));
  EXPECT_TRUE(View()->actions().contains(next));
  // Starting at frame 0, two steps reach the last of three frames, and the third must neither wrap
  // round nor leave the range.
  next->trigger();
  next->trigger();
  next->trigger();
  EXPECT_EQ(Page()->FrameIndex(), 2) << "the last frame stays the last";
  previous->trigger();
  EXPECT_EQ(Page()->FrameIndex(), 1);

  form->ShowPage(TPageButton::Spr);
  // An action's shortcut works on the widgets it was added to, so taking it off the view keeps the
  // arrow keys free for the sprite page's own actions.
  EXPECT_FALSE(View()->actions().contains(next));
  EXPECT_TRUE(View()->actions().contains(Find<QAction>("NextSprItem")));
  EXPECT_EQ(View()->focusPolicy(), Qt::ClickFocus) << "the sprite view too";
  form->ShowPage(TPageButton::Air);
  EXPECT_FALSE(View()->actions().contains(Find<QAction>("NextSprItem")));
  EXPECT_TRUE(View()->actions().contains(next));
}

}  // namespace

// Playback, saving and the action text dialog.
namespace {

TEST_F(ListeningPageTest, AFrameChosenOnTheFrameBarWhilePlayingIsWherePlaybackGoesOn) {
  ShowOneSprite({Frame(0, 0, 5), Frame(0, 0, 5), Frame(0, 0, 5), Frame(0, 0, 5), Frame(0, 0, 5)});
  const struct {
    int chosen;
    int next;
  } cases[] = {{3, 4}, {0, 1}, {4, 0}};
  auto* bar = Find<QScrollBar>("SelFrame");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Each round starts over from frame 0, wherever the last one stopped, so one tick brings it to
    // frame 1. Choosing a frame then keeps playback running, whereas choosing an action stops it.
    // From 4, the last frame, the next tick goes to 0, as no frame is marked as loop start.
    Page()->PlayClick();
    Page()->TimerTick();
    ASSERT_EQ(Page()->FrameIndex(), 1);
    bar->setValue(c.chosen);
    ASSERT_EQ(Page()->FrameIndex(), c.chosen);
    Page()->TimerTick();
    EXPECT_EQ(Page()->FrameIndex(), c.next);
    EXPECT_EQ(bar->value(), c.next);
    EXPECT_TRUE(Page()->Playing());
    Page()->StopClick();
  }
}

TEST_F(AnimationPageTest, SavingStaysOnTheActionAndFrameShown) {
  const QString path = dir.filePath("two.air");
  mvtest::WriteAll(path,
                   "[Begin Action 10]\r\n0,0, 0,0, 5\r\n0,1, 0,0, 5\r\n0,2, 0,0, 5\r\n\r\n"
                   "[Begin Action 20]\r\n1,0, 0,0, 4\r\n1,1, 0,0, 4\r\n1,2, 0,0, 4\r\n");
  form->OpenByName(path, TOpenSource::Recent);
  ASSERT_EQ(form->Ws().Animation.Air.Count(), 2);
  const struct {
    const char* command;
    const char* time;
  } cases[] = {{"AirSaveItem", "7"}, {"SaveAllItem", "8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Find<QScrollBar>("SelAction")->setValue(1);
    Find<QScrollBar>("SelFrame")->setValue(2);
    // Typed but not committed: the save command itself must store the time before it writes the
    // file.
    Find<QLineEdit>("Tempo")->setText(c.time);
    {
      // Save all asks for a name for every untitled document: none is given.
      mvtest::EveryModal cancel([](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      });
      // Runs inside the block because the handler is meant for this command only; it goes out of
      // scope before the checks.
      Find<QAction>(c.command)->trigger();
    }
    EXPECT_EQ(form->Ws().Animation.Action(), 1);
    EXPECT_EQ(form->Ws().Animation.Frame(), 2);
    EXPECT_EQ(Find<QScrollBar>("SelAction")->value(), 1);
    EXPECT_EQ(Find<QScrollBar>("SelFrame")->value(), 2);
    // The two frames before the shown one take 4 ticks each, so a typed 7 gives 8 + 7 = 15.
    EXPECT_EQ(Find<QLabel>("FramePosLabel")->text(),
              QStringLiteral("3 / 3 - %1 ticks").arg(8 + QString(c.time).toInt()));
    EXPECT_EQ(Find<QLineEdit>("Tempo")->text(), c.time);
    TAIR saved;
    saved.LoadFromFile(path);
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved.Actions[1].Frames[2].Time, QString(c.time).toInt());
  }
}

TEST_F(AnimationPageTest, TheActionTextIsHighlightedAsTheScriptPagesAre) {
  form->ShowPage(TPageButton::Air);
  TAIR& air = form->Ws().Animation.Air;
  air.LoadFromBytes(
      "; a comment\r\n;Stand\r\n[Begin Action 200]\r\nClsn2Default: 1\r\n"
      " Clsn2[0] = -13, 0, 16, -79\r\n0,1, 0,0, 5, H ; first\r\n");
  Page()->SelectAction(0);
  // The script page's editor is the reference: both lexers must give each token kind the same
  // colour.
  const TMugenEditor* script = MainWindowTest::Page<TScriptPage>()->Editor();
  QByteArray shown;
  mvtest::WhenModal([&shown, script, this](QWidget* w) {
    auto* editor = w->findChild<QsciScintilla*>("ActionText");
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->lexer(), nullptr);
    EXPECT_STREQ(editor->lexer()->language(), kMugenLanguageName);
    for (int kind = 0; kind < kMugenTokenKindCount; ++kind)
      EXPECT_EQ(editor->lexer()->color(kind), script->lexer()->color(kind)) << kind;
    EXPECT_EQ(editor->lexer()->paper(0), script->lexer()->paper(0));
    // Scintilla styles text lazily, as it comes into view. This styles it from the start to the
    // end, which -1 stands for, so that the styles read below are set.
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    shown = editor->text().toLatin1();
    // Every token of every line carries its kind as its style.
    int lineStart = 0;
    // Without these flags the comparison would also pass on a text that yields no tokens.
    bool sawSection = false, sawComment = false, sawNumber = false;
    for (const QByteArray& line : shown.split('\n')) {
      for (const TMugenToken& token : TokenizeMugenLine(line, form->Ws().Words)) {
        // The token's start counts from its line, while Scintilla wants a position in the whole
        // text. The text is plain ASCII, so the bytes of the Latin-1 copy and the editor's
        // positions agree.
        const long style =
            editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, lineStart + token.Start);
        EXPECT_EQ(style, static_cast<long>(token.Kind))
            << line.toStdString() << " @" << token.Start;
        sawSection |= token.Kind == TMugenTokenKind::Section;
        sawComment |= token.Kind == TMugenTokenKind::Comment;
        sawNumber |= token.Kind == TMugenTokenKind::Number;
      }
      // The split removed the line feed, hence the 1; a carriage return is still part of the line.
      // The first line with its carriage return has 12 bytes, so the second starts at 13.
      lineStart += static_cast<int>(line.size()) + 1;
    }
    EXPECT_TRUE(sawSection && sawComment && sawNumber) << "a header, comments and numbers";
    static_cast<QDialog*>(w)->reject();
  });
  Page()->EditTextClick();
  EXPECT_TRUE(shown.contains("[Begin Action 200]")) << shown.toStdString();
  EXPECT_EQ(air.Count(), 1) << "cancelled: nothing changed";
}

}  // namespace

namespace {

TEST_F(AnimationPageTest, AKeystrokeThatWouldLeaveTheFieldsRangeIsRefused) {
  // The cases sit on both sides of each limit: 65535 for a group, -32768 and 32767 for an offset,
  // the 32-bit range for a time and for BAction. Group and image go down to -1 only, so a 0 after
  // -1 is refused there but makes -10 in the time. A lone minus is let through as the start of a
  // number.
  const struct {
    const char* box;
    const char* before;
    char key;
    const char* after;
  } cases[] = {
      {"AGrupo", "6553", '5', "65535"},
      {"AGrupo", "6553", '6', "6553"},
      {"AGrupo", "-", '1', "-1"},
      {"AImagem", "-1", '0', "-1"},
      {"AImagem", "", '-', "-"},
      {"AXAxis", "3276", '7', "32767"},
      {"AXAxis", "3276", '8', "3276"},
      {"AYAxis", "-3276", '8', "-32768"},
      {"AYAxis", "-3276", '9', "-3276"},
      {"AXAxis", "12", 'a', "12"},
      {"Tempo", "214748364", '7', "2147483647"},
      {"Tempo", "214748364", '8', "214748364"},
      {"Tempo", "-1", '0', "-10"},
      {"BAction", "-214748364", '8', "-2147483648"},
      {"BAction", "-214748364", '9', "-214748364"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.before + " + " + c.key);
    auto* box = Find<QLineEdit>(c.box);
    ASSERT_NE(box, nullptr);
    box->setText(QString::fromLatin1(c.before));
    // The key code is 0 because the line edit inserts the event's text. setText left the cursor at
    // the end, so the character is appended, and sendEvent delivers at once without the box
    // needing the focus.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QLatin1Char(c.key)));
    QApplication::sendEvent(box, &press);
    EXPECT_EQ(box->text(), QString::fromLatin1(c.after));
  }
}

}  // namespace
