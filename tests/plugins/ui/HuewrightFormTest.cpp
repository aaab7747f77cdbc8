// Huewright's window, driven by its controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <vector>

#include "plugins/HueFixtures.h"
#include "plugins/huewright/ui/ColorSelectionView.h"
#include "plugins/huewright/ui/HuewrightForm.h"
#include "plugins/huewright/ui/PaletteGrid.h"
#include "plugins/huewright/ui/ZoomedPicture.h"
#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

using huefixtures::Sprite;

// Drives the palette editor through its widgets and checks the session behind them, the picture
// shown and the files written. Mouse input is sent as synthetic events, so its effect is there
// when the call returns. A palette slot is 255 minus the colour index: index 1 is slot 254, and
// index 3 is slot 252. Clicks on the grid or the picture change the selection in the session, and
// the colour tools then work on that selection. Handlers for modal dialogs must be set before the
// click or call that opens them.
void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, modifiers);
  QApplication::sendEvent(target, &event);
}

// A click on a grid cell: press and release with the modifiers held.
void ClickCell(TPaleta* grid, int slot, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The cell's centre keeps the click clear of borders, and asking the grid for the rectangle
  // keeps the tests free of its layout.
  const QPoint at = TPaleta::CellRect(slot).center();
  Send(grid, QEvent::MouseButtonPress, at, button, button, modifiers);
  Send(grid, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
}

std::vector<int> SelectedSlots(const THuePalette& palette) {
  std::vector<int> picked;
  // Goes up through the slots, so the result is in rising order whatever order they were picked
  // in; expected lists must be written that way.
  for (int k = 0; k < kHueSlots; ++k)
    if (palette.Selected.test(static_cast<std::size_t>(k))) picked.push_back(k);
  return picked;
}

// Each test gets its own form and folder. The form is declared last and so destroyed first, while
// the folder still exists.
struct HuewrightForm : ::testing::Test {
  QTemporaryDir dir;
  THuewrightForm form;

  template <class T>
  T* Find(const char* name) {
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    mvtest::Require(found, name);
    return found;
  }
  // A reference to the form's live session, so a test can read it after each step and also change
  // it.
  THueSession& Session() { return form.Session(); }
  QImage CharPicture() { return Find<TZoomedPicture>("CharImage")->Picture(); }
};

TEST_F(HuewrightForm, TextsComeFromTheLanguageFileOrTheFormsOwn) {
  struct TCase {
    const char* what;
    QString file;
    QString title, charLabel, zoomHint, lastEffect, hueBox, font;
  };
  const std::vector<TCase> cases = {
      {"no language file", "", "Huewright", "Character:", "Zoom In", "Stone", "Hue Effect", ""},
      {"Portuguese", MV_SOURCE_DIR "/data/Languages/Portugues-Brasil.mvl",
       "Huewright (editor de paletas)", "Personagem:", "Aumentar zoom", "Pedra", "Efeito de matiz",
       "DejaVu Serif"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh form, so the first case shows the built-in texts and the second cannot inherit from
    // it.
    THuewrightForm fresh;
    fresh.ApplyLanguage(c.file, c.font);
    EXPECT_EQ(fresh.windowTitle(), c.title);
    EXPECT_EQ(fresh.findChild<QLabel*>("CharLabel")->text(), c.charLabel);
    EXPECT_EQ(fresh.findChild<QToolButton*>("cZoomAdd")->toolTip(), c.zoomHint);
    EXPECT_EQ(fresh.findChild<QToolButton*>("iZoomAdd")->toolTip(), c.zoomHint);
    EXPECT_EQ(fresh.findChild<QComboBox*>("EfeitoList")->itemText(8), c.lastEffect);
    EXPECT_EQ(fresh.findChild<QGroupBox*>("HueBox")->title(), c.hueBox);
    // The case without a font leaves the family unchecked, as the default depends on the machine.
    if (!c.font.isEmpty()) {
      EXPECT_EQ(fresh.font().families().value(0), c.font);
    }
  }
}

TEST_F(HuewrightForm, GridClicksSelectOnReleaseAndCellsTellTheirColour) {
  form.Start(Sprite());
  auto* grid = Find<TPaleta>("CharPal");
  int range = 0, clicks = 0;
  QObject::connect(grid, &TPaleta::OnMultiColorClick, [&range] { ++range; });
  QObject::connect(grid, &TPaleta::OnColorClick, [&clicks] { ++clicks; });
  ClickCell(grid, 20);
  // The range runs backwards from the anchor at 20 to 10, and both ends count: 11 slots.
  ClickCell(grid, 10, Qt::LeftButton, Qt::ShiftModifier);
  std::vector<int> expected;
  for (int k = 10; k <= 20; ++k) expected.push_back(k);
  EXPECT_EQ(SelectedSlots(Session().Char), expected);
  EXPECT_EQ(range, 1);
  // The plain click and the shifted one both send OnColorClick, while the range signal comes for
  // the shifted one alone.
  EXPECT_EQ(clicks, 2);
  // The right button takes a single slot out of the selection.
  ClickCell(grid, 15, Qt::RightButton);
  EXPECT_FALSE(Session().Char.Selected.test(15));

  form.show();
  QHelpEvent help(QEvent::ToolTip, TPaleta::CellRect(254).center(),
                  grid->mapToGlobal(TPaleta::CellRect(254).center()));
  QApplication::sendEvent(grid, &help);
  EXPECT_EQ(QToolTip::text(), "1, 254, 2") << "slot 254 is index 1";
  // The tooltip belongs to the whole application, so it is put away before another test can read
  // it.
  QToolTip::hideText();
}

TEST_F(HuewrightForm, UnreadableFilesAreToldAndBothPalettesStay) {
  form.Start(Sprite());
  // The length is given to match the 4 header bytes and the 7 letters. The escape \x08 ends there
  // because g is not a hex digit; a letter from a to f in its place would be taken into the
  // escape.
  mvtest::WriteAll(dir.filePath("bad.pcx"), QByteArray("\x0a\x05\x01\x08garbage", 11));
  mvtest::WriteAll(dir.filePath("bad.bmp"), "BM not a bitmap");
  // 700 bytes is short of the 768 that 256 colours of 3 bytes take.
  mvtest::WriteAll(dir.filePath("short.act"), QByteArray(700, '\7'));
  // Marks the right palette with a colour of its own, so a failed open that resets it would be
  // noticed.
  Session().Image.Colors[3] = qRgb(1, 2, 3);
  const THuePalette::TColors charColors = Session().Char.Colors;
  const THuePalette::TColors imageColors = Session().Image.Colors;
  const QImage shown = CharPicture();
  struct TCase {
    const char* file;
    std::function<void(const QString&)> open;
  };
  const std::vector<TCase> cases = {
      {"bad.pcx", [this](const QString& f) { form.OpenCharImage(f); }},
      {"bad.bmp", [this](const QString& f) { form.OpenCharImage(f); }},
      {"bad.pcx", [this](const QString& f) { form.OpenImage(f); }},
      {"bad.bmp", [this](const QString& f) { form.OpenImage(f); }},
      {"short.act", [this](const QString& f) { form.OpenAct(f); }},
  };
  // The cases run one after another on the same form, so each also shows that the failure before
  // it left nothing behind.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.file);
    QString told;
    mvtest::WhenModal([&](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) told = box->text();
      w->close();
    });
    c.open(dir.filePath(c.file));
    // The picture messages name the file; the palette's may give the size it needs instead.
    EXPECT_TRUE(told.contains(c.file) || told.contains("768")) << told.toStdString();
    EXPECT_EQ(Session().Char.Colors, charColors);
    EXPECT_EQ(Session().Image.Colors, imageColors);
    EXPECT_EQ(CharPicture(), shown);
    EXPECT_TRUE(Session().ImageBitmap().isNull());
  }
}

TEST_F(HuewrightForm, GradientAsksForBothColoursAndStepsOverTheSelection) {
  form.Start(Sprite());
  auto* grid = Find<TPaleta>("CharPal");
  ClickCell(grid, 250);
  // Selects slots 250 to 253, with the anchor at 250 from the plain click.
  ClickCell(grid, 253, Qt::LeftButton, Qt::ShiftModifier);
  const THuePalette::TColors before = Session().Char.Colors;

  // The second question cancelled: nothing changes.
  QList<QRgb> asked;
  // Makes a handler for one colour dialog: it notes the colour offered, sets its own and then
  // accepts or cancels. The colour and the choice are captured by value, because the handler runs
  // after this call has returned.
  auto answer = [&](QRgb color, bool accept) {
    return [&asked, color, accept](QWidget* w) {
      auto* dialog = qobject_cast<QColorDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      asked << dialog->currentColor().rgb();
      dialog->setCurrentColor(QColor::fromRgb(color));
      accept ? dialog->accept() : dialog->reject();
    };
  };
  mvtest::WhenModal([&](QWidget* w) {
    // The first dialog is gone by the time the second opens (maybe at the same address).
    mvtest::WhenModal(answer(qRgb(9, 9, 9), false));
    // The first dialog is answered last: accepting it lets the tool go on to the second, whose
    // handler must be waiting by then.
    answer(qRgb(0, 0, 0), true)(w);
  });
  Find<QToolButton>("GardColor")->click();
  // The black accepted in the first dialog must not have been applied either.
  EXPECT_EQ(Session().Char.Colors, before);
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[0], before[250]) << "starts with the anchor's colour";

  mvtest::WhenModal([&](QWidget* w) {
    mvtest::WhenModal(answer(qRgb(255, 255, 255), true));
    answer(qRgb(0, 0, 0), true)(w);
  });
  Find<QToolButton>("GardColor")->click();
  EXPECT_EQ(Session().Char.Colors[250], qRgb(0, 0, 0));
  // The step is a quarter of the way for four slots, rounded down: 255 * 1 / 4 = 63, 255 * 2 / 4 =
  // 127, 255 * 3 / 4 = 191. The second colour itself is not reached.
  EXPECT_EQ(Session().Char.Colors[251], qRgb(63, 63, 63));
  EXPECT_EQ(Session().Char.Colors[252], qRgb(127, 127, 127));
  EXPECT_EQ(Session().Char.Colors[253], qRgb(191, 191, 191));
  EXPECT_EQ(CharPicture().pixel(3, 0), qRgb(127, 127, 127)) << "index 3 is slot 252";
}

TEST_F(HuewrightForm, HueAndChannelSlidersRecolourThePictureAndComeBack) {
  form.Start(Sprite());
  auto* grid = Find<TPaleta>("CharPal");
  // The sliders work on the selection, so this one slot is what may change.
  ClickCell(grid, 254);  // index 1: (1, 254, 2)
  const QImage start = CharPicture();
  auto* hue = Find<QCheckBox>("HueEff");
  auto* track = Find<QSlider>("TrackBarHue");
  auto* red = Find<QSlider>("tRed");

  track->setValue(240);
  EXPECT_EQ(CharPicture(), start) << "the track alone does nothing while the effect is off";
  hue->setChecked(true);
  EXPECT_EQ(CharPicture().pixel(1, 0), Session().Char.Colors[254]);
  EXPECT_NE(CharPicture().pixel(1, 0), start.pixel(1, 0));
  // The largest channel of (1, 254, 2) is the value 254, and at hue 240 that channel is blue.
  EXPECT_EQ(qBlue(CharPicture().pixel(1, 0)), 254) << "hue 240 is blue at the same value";
  EXPECT_EQ(CharPicture().pixel(0, 0), start.pixel(0, 0)) << "unselected colours stay";

  const QRgb hued = CharPicture().pixel(1, 0);
  red->setValue(100);
  EXPECT_EQ(Find<QLabel>("tRedLabel")->text(), "R : 100");
  // The slider's number is added to the hued colour, so the two effects stack.
  EXPECT_EQ(qRed(CharPicture().pixel(1, 0)), qRed(hued) + 100);
  red->setValue(0);
  // Back at 0 the hued colour returns exactly, so moves of the slider must not pile up on one
  // another.
  EXPECT_EQ(CharPicture().pixel(1, 0), hued);

  hue->setChecked(false);
  EXPECT_EQ(CharPicture(), start);
}

TEST_F(HuewrightForm, PickingOnThePictureSelectsAndDraggingNeedsPickMode) {
  form.Start(Sprite());
  auto* picture = Find<TZoomedPicture>("CharImage");
  Find<QToolButton>("cZoomAdd")->click();
  Find<QToolButton>("cZoomAdd")->click();
  Find<QToolButton>("cZoomAdd")->click();
  EXPECT_EQ(picture->Zoom(), 3);
  // Zoom 3 is the top for this picture, where the button switches itself off.
  EXPECT_FALSE(Find<QToolButton>("cZoomAdd")->isEnabled());
  // 12 by 6 at zoom 3 means a picture of 4 by 2 pixels. Dividing a mouse position by 3 gives the
  // pixel: (7, 1) is pixel (2, 0).
  EXPECT_EQ(picture->size(), QSize(12, 6));

  Send(picture, QEvent::MouseButtonPress, {4, 4}, Qt::LeftButton, Qt::LeftButton);  // pixel 1,1
  Send(picture, QEvent::MouseMove, {7, 1}, Qt::NoButton, Qt::LeftButton);           // pixel 2,0
  Send(picture, QEvent::MouseButtonRelease, {7, 1}, Qt::LeftButton, Qt::NoButton);
  // The press picked index 1, slot 254. The move over index 2 would have added slot 253, but
  // outside pick mode it is ignored.
  EXPECT_EQ(SelectedSlots(Session().Char), std::vector<int>{254});

  Find<QToolButton>("PegaCor")->click();
  Send(picture, QEvent::MouseButtonPress, {1, 1}, Qt::LeftButton, Qt::LeftButton);  // index 0
  Send(picture, QEvent::MouseMove, {10, 1}, Qt::NoButton, Qt::LeftButton);          // index 3
  Send(picture, QEvent::MouseButtonRelease, {10, 1}, Qt::LeftButton, Qt::NoButton);
  // Index 0 adds slot 255 and index 3 adds slot 252, while 254 stays from before. Slot 253 is
  // absent because a drag picks at the points where events arrive and does not fill in the pixels
  // between.
  EXPECT_EQ(SelectedSlots(Session().Char), (std::vector<int>{252, 254, 255}));
  Send(picture, QEvent::MouseButtonPress, {4, 1}, Qt::RightButton, Qt::RightButton);  // index 1
  // The right button deselects on the press alone, as no release has been sent.
  EXPECT_EQ(SelectedSlots(Session().Char), (std::vector<int>{252, 255}));
}

TEST_F(HuewrightForm, TheSelectionViewMasksSelectedColoursWithoutTouchingThePalette) {
  form.Start(Sprite());
  const THuePalette::TColors colours = Session().Char.Colors;
  // Tells whether the handler ran to its end: a failed ASSERT inside it leaves just the handler,
  // not the test.
  bool checked = false;
  mvtest::WhenModal([&](QWidget* w) {
    auto* view = qobject_cast<TViewForm*>(w);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), Find<QToolButton>("SelColors")->toolTip());
    EXPECT_GE(view->findChild<QWidget*>("TopPanel")->width(), TViewForm::kMinTopWidth);
    auto* picture = view->findChild<TZoomedPicture*>("ViewImage");
    // Nine is above the limit and is cut down to it, not refused.
    view->SetZoom(9);
    EXPECT_EQ(view->Zoom(), TViewForm::kMaxZoom);
    view->findChild<QCheckBox*>("Mask")->setChecked(true);
    // Pixel (1, 0) at zoom 6 holds index 1: slot 254.
    Send(picture, QEvent::MouseButtonPress, {7, 2}, Qt::LeftButton, Qt::LeftButton);
    Send(picture, QEvent::MouseButtonRelease, {7, 2}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(Session().Char.Selected.test(254));
    EXPECT_EQ(picture->Picture().pixel(1, 0), qRgb(255, 0, 255)) << "masked at once";
    EXPECT_EQ(picture->Picture().pixel(0, 0), Sprite().pixel(0, 0));
    view->findChild<QCheckBox*>("Mask")->setChecked(false);
    // Unticking the mask gives the real colour back although the slot is still selected, so the
    // mask is a matter of display.
    EXPECT_EQ(picture->Picture().pixel(1, 0), Sprite().pixel(1, 0));
    checked = true;
    view->close();
  });
  // Returns once the view is closed, so the checks below see the session as the view left it.
  Find<QToolButton>("SelColors")->click();
  EXPECT_TRUE(checked);
  EXPECT_EQ(Session().Char.Colors, colours);
}

TEST_F(HuewrightForm, InsertingWritesEveryReadablePictureAndTellsTheRest) {
  form.Start(Sprite());
  QImage picture(2, 2, QImage::Format_RGB888);
  picture.fill(qRgb(3, 250, 6));  // nearest to index 3: (3, 252, 6)
  mvtest::WriteAll(dir.filePath("a.pcx"), EncodePCX(picture));
  mvtest::WriteAll(dir.filePath("broken.pcx"), "no picture");
  ASSERT_TRUE(picture.save(dir.filePath("b.bmp"), "BMP"));
  form.AddInsertFiles({dir.filePath("a.pcx"), dir.filePath("broken.pcx"), dir.filePath("b.bmp")});
  // The unreadable file is taken into the list as well; it is found out when the files are
  // written.
  EXPECT_EQ(form.InsertFiles().size(), 3);
  QDir().mkpath(dir.filePath("out"));

  QString told;
  mvtest::WhenModal([&](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) told = box->text();
    w->close();
  });
  form.InsertInto(dir.filePath("out/x.pcx"));
  EXPECT_TRUE(told.contains("broken.pcx")) << told.toStdString();
  // The number in a name is the picture's place in the list, so the broken one at place 1 leaves a
  // gap and b.bmp becomes x2.
  EXPECT_EQ(QDir(dir.filePath("out")).entryList(QDir::Files), (QStringList{"x0.pcx", "x2.pcx"}));
  TPCXFile written;
  // Checks the one that came from a BMP, which must have been turned into a PCX and not just
  // copied.
  written.LoadFromFile(dir.filePath("out/x2.pcx"));
  EXPECT_EQ(written.Kind(), TPCXFile::k8Bit);
  EXPECT_EQ(written.Bitmap().pixelIndex(0, 0), 3);
  // The file carries the character's whole palette, so its pixel indices mean the same as in the
  // character's own sprites.
  EXPECT_EQ(written.Bitmap().colorTable(), Session().Char.ColorTable());
  EXPECT_EQ(Find<QProgressBar>("Progress")->value(), 0) << "the bar empties at the end";
}

TEST_F(HuewrightForm, TheRightPictureIsSavedAsAnEightBitPcx) {
  QImage picture(3, 1, QImage::Format_RGB888);
  picture.setPixel(0, 0, qRgb(200, 0, 0));
  picture.setPixel(1, 0, qRgb(0, 200, 0));
  picture.setPixel(2, 0, qRgb(0, 0, 200));
  ASSERT_TRUE(picture.save(dir.filePath("right.bmp"), "BMP"));
  // Checked before the open, so the enabled state afterwards is known to come from the picture.
  EXPECT_FALSE(Find<QToolButton>("SaveImage")->isEnabled()) << "nothing to save yet";
  form.OpenImage(dir.filePath("right.bmp"));
  EXPECT_TRUE(Find<QToolButton>("SaveImage")->isEnabled());
  form.SaveImage(dir.filePath("right.pcx"));
  TPCXFile saved;
  saved.LoadFromFile(dir.filePath("right.pcx"));
  EXPECT_EQ(saved.Kind(), TPCXFile::k8Bit);
  // Compares colours and not indices, since the order of the palette made for the picture is left
  // open. Three colours fit in 256 entries, so they must come back exactly.
  for (int x = 0; x < 3; ++x) EXPECT_EQ(saved.Bitmap().pixel(x, 0), picture.pixel(x, 0)) << x;
}

}  // namespace
