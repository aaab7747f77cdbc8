/*
 * Exercises the tools window of the sprite page through its real controls: rotating, aligning and
 * resizing sprites. A test puts sprites in the document with Open, sets spin boxes and check boxes
 * found by object name, and then compares the picture in the design area with the sprites stored
 * in the archive. That split is the main point, since changing a value may alter only the shown
 * picture, while an apply button changes the archive. Open has to run before the controls are
 * looked up, because it sets the window pointer they are found through.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

#include "app/Lang.h"
#include "app/ui/DesignArea.h"
#include "app/ui/MainForm.h"
#include "sprites/gfx_pcx.h"
#include "sprites/ui/SpritePage.h"
#include "sprites/ui/ToolsForm.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

// A w x h picture of colour 0 with one pixel of colour 5 at `marked`.
QImage Marked(int w, int h, QPoint marked) {
  // The pixels are palette indexes, so setPixel takes 5 as an index and not as a colour. All
  // entries but 5 are black, which is why the tests compare indexes.
  QImage image(w, h, QImage::Format_Indexed8);
  QVector<QRgb> table(256, qRgb(0, 0, 0));
  table[5] = qRgb(255, 0, 0);
  image.setColorTable(table);
  // A new QImage has uninitialised pixels, so without this fill the count of marked pixels would
  // be unpredictable.
  image.fill(0);
  image.setPixel(marked, 5);
  return image;
}

// Builds an archive entry. A null picture leaves Payload empty, which the tests use for linked
// sprites; the caller then sets the link index itself.
TSFFSprite Sprite(int group, int image, QPoint axis, const QImage& picture) {
  TSFFSprite s;
  s.SetGroup(group);
  s.SetImage(image);
  s.SetXAxis(axis.x());
  s.SetYAxis(axis.y());
  if (!picture.isNull()) s.Payload = EncodePCX(picture);
  return s;
}

// The colour indexes of a picture, row by row, for comparing what was shown with what was
// stored.
QList<int> Indexes(const QImage& image) {
  // Going through pixelIndex leaves out the padding bytes Qt may put at the end of a scan line.
  // Width and height are not part of the list, so sizes need a check of their own.
  QList<int> all;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) all << image.pixelIndex(x, y);
  return all;
}

struct ToolsFormTest : ::testing::Test {
  // Declared before form so that it is destroyed after it: the directory outlives the window that
  // was given its path.
  QTemporaryDir dir;
  std::unique_ptr<TMainForm> form;
  // Not owned here: it is found among the children of form, and stays null until Open has run.
  TToolsForm* tools = nullptr;

  void SetUp() override {
    // The language goes into the directory first, because the form is built on that path and
    // started right after.
    mvtest::AddEnglish(dir.path());
    form = std::make_unique<TMainForm>(dir.path(), QStringList{});
    form->Start();
    form->ShowPage(TPageButton::Spr);
  }
  TSpriteDocument& Doc() { return form->Ws().Sprites; }
  // Replaces the archive and opens the tools window on sprite `position`.
  void Open(std::vector<TSFFSprite> sprites, int position) {
    // The archive is replaced before the position is set, since the position refers to the new
    // list. The page is then refreshed before the tools window is shown.
    Doc().Sff.Sprites = std::move(sprites);
    Doc().SetPosition(position);
    form->findChild<TSpritePage*>()->ShowSprite();
    ShowToolsWindow(form.get());
    tools = form->findChild<TToolsForm*>("ImgEdit");
    ASSERT_NE(tools, nullptr);
  }
  template <class T>
  T* Find(const char* name) const {
    // Needs a preceding Open, as the search starts at tools. Require stands in for ASSERT_NE,
    // which cannot be used in a function that returns a value.
    T* control = tools->findChild<T*>(QString::fromLatin1(name));
    mvtest::Require(control, name);
    return control;
  }
  void Click(const char* name) { Find<QPushButton>(name)->click(); }
  // Clicks a button that ends with a notice, and returns the notice's text.
  QString ClickAndRead(const char* name) {
    QString text;
    // The handler must be registered before the click, because the notice is modal and is answered
    // while the click is still being processed. It writes to the local text by reference, and its
    // OK click closes the box so that Click can return.
    mvtest::WhenModal([&text](QWidget* box) {
      text = box->findChild<QLabel*>("Texto")->text();
      box->findChild<QPushButton*>("OKBut")->click();
    });
    Click(name);
    return text;
  }
};

TEST_F(ToolsFormTest, OpensOnceWithItsPagesAndTheCentreOfTheSquare) {
  Open({Sprite(1, 0, {2, 3}, Marked(6, 10, {0, 0}))}, 0);
  // A second call while the window is open must reuse it, hence the count of one below.
  ShowToolsWindow(form.get());
  EXPECT_EQ(form->findChildren<TToolsForm*>().size(), 1);
  EXPECT_TRUE(tools->isVisible());
  EXPECT_FALSE(tools->isModal());
  const TzLang lang(form->Ws().LanguageFile);
  EXPECT_EQ(tools->windowTitle(), lang.Text("zTools"));
  const QStringList pages{lang.Text("zRotate"), lang.Text("zAlign"), lang.Text("zResize")};
  auto* tabs = Find<QTabWidget>("Pages");
  for (int i = 0; i < pages.size(); ++i) EXPECT_EQ(tabs->tabText(i), pages[i]);
  // The picture is 6 x 10, so the square has side 10 and its centre is at 10 / 2 = 5 on both axes.
  EXPECT_EQ(Find<QSpinBox>("SpinEditI")->value(), 5) << "S = 10, the larger side";
  EXPECT_EQ(Find<QSpinBox>("SpinEditJ")->value(), 5);
}

struct RotateCase {
  bool newImage, autoCrop;
};
struct RotateApplyTest : ToolsFormTest, ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotateApplyTest, PreviewStoresNothingAndApplyStoresWhatWasShown) {
  const RotateCase c = GetParam();
  Open({Sprite(1, 0, {2, 3}, Marked(4, 3, {0, 0})), Sprite(2, 0, {0, 0}, Marked(2, 2, {1, 1}))}, 0);
  const QByteArray before = Doc().Sff.Sprites[0].Payload;
  // Changing the value is enough to trigger the preview; no button is pressed before the picture
  // is read.
  Find<QSpinBox>("ThetaDegrees")->setValue(90);
  const QImage shown = form->DesignView()->Picture();
  // The 4 x 3 picture is shown in a square of its larger side, 4.
  ASSERT_EQ(shown.size(), QSize(4, 4)) << "an S x S square";
  EXPECT_EQ(shown.pixelIndex(0, 0), 0) << "the marked corner turned away";
  EXPECT_EQ(Indexes(shown).count(5), 1) << "and was not lost";
  EXPECT_EQ(Doc().Sff.Sprites[0].Payload, before) << "previewing stores nothing";

  Find<QCheckBox>("NewImg")->setChecked(c.newImage);
  Find<QCheckBox>("AutoCrop")->setChecked(c.autoCrop);
  Click("RotApply");
  // The new sprite is expected right after the current one, at index 1, with the same group, image
  // number and axis; the old one keeps its payload. In the case with both boxes checked, the added
  // picture still equals the full uncropped preview.
  if (c.newImage) {
    ASSERT_EQ(Doc().Count(), 3);
    EXPECT_EQ(Doc().Sff.Sprites[0].Payload, before);
    const TSFFSprite& added = Doc().Sff.Sprites[1];
    EXPECT_EQ(QPoint(added.Group(), added.Image()), QPoint(1, 0));
    EXPECT_EQ(QPoint(added.XAxis(), added.YAxis()), QPoint(2, 3));
    EXPECT_EQ(Indexes(Doc().Sff.DisplayImage(1, Doc().CurrentPalette)), Indexes(shown));
  } else if (c.autoCrop) {
    ASSERT_EQ(Doc().Count(), 2);
    EXPECT_EQ(Doc().CurrentImage().size(), QSize(1, 1)) << "only the marked pixel is left";
  } else {
    ASSERT_EQ(Doc().Count(), 2);
    EXPECT_EQ(Indexes(Doc().CurrentImage()), Indexes(shown));
  }
}

INSTANTIATE_TEST_SUITE_P(NewReplaceCrop, RotateApplyTest,
                         ::testing::Values(RotateCase{false, false}, RotateCase{false, true},
                                           RotateCase{true, true}));

TEST_F(ToolsFormTest, ALinkedSpriteIsNotRotated) {
  TSFFSprite linked = Sprite(1, 1, {0, 0}, QImage());
  linked.SetLinkIndex(0);
  // The link is the current sprite, at position 1, and has no picture of its own.
  Open({Sprite(1, 0, {0, 0}, Marked(4, 3, {0, 0})), linked}, 1);
  const std::vector<TSFFSprite> before = Doc().Sff.Sprites;
  Find<QSpinBox>("ThetaDegrees")->setValue(45);
  Find<QCheckBox>("NewImg")->setChecked(true);
  const QString text = ClickAndRead("RotApply");
  EXPECT_EQ(text, TzLang(form->Ws().LanguageFile).Text("zRotateRefused"));
  // Guards the comparison above, which would also pass if both the notice and the language entry
  // were empty.
  EXPECT_FALSE(text.isEmpty());
  EXPECT_EQ(Doc().Count(), 2);
  EXPECT_EQ(Doc().Sff.Sprites[0].Payload, before[0].Payload);
  EXPECT_TRUE(Doc().Sff.Sprites[1].Payload.isEmpty());
}

TEST_F(ToolsFormTest, AlignMovesTheCurrentEveryOrTheCheckedSprites) {
  struct Case {
    const char* button;
    bool add;
    QList<int> selected;  // rows checked, for the checked-sprites button
    QList<bool> moved;
  };
  const QList<Case> cases = {
      {"FixAlImg", true, {}, {false, true, false}},
      {"FixAlImg", false, {}, {false, true, false}},
      {"FixAlAllImg", true, {}, {true, true, true}},
      {"FixAllSpr", true, {0, 2}, {true, false, true}},
      {"FixAllSpr", false, {2}, {false, false, true}},
  };
  const QList<QPoint> axes = {{0, 0}, {10, 20}, {-7, 4}};
  const QPoint offset(5, -3);
  const QString done = form->Msg()["zOperation"];
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.button << " add " << c.add);
    std::vector<TSFFSprite> sprites;
    for (int i = 0; i < axes.size(); ++i)
      sprites.push_back(Sprite(1, i, axes[i], Marked(2, 2, {0, 0})));
    // Row 1 is current, so the single-sprite button must move only that row. The vector is passed
    // by copy.
    Open(sprites, 1);
    Find<QSpinBox>("AlX")->setValue(offset.x());
    Find<QSpinBox>("AlY")->setValue(offset.y());
    Find<QCheckBox>("AlAdd")->setChecked(c.add);
    auto* list = Find<QTreeWidget>("SprList");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(1), "2") << "image number column";
    // Unchecking everything first makes the outcome depend on the chosen rows alone. CheckSel then
    // turns the selected rows into checked ones.
    if (!c.selected.isEmpty()) {
      Click("UncheckAll");
      for (int row : c.selected) list->topLevelItem(row)->setSelected(true);
      Click("CheckSel");
    }
    EXPECT_EQ(ClickAndRead(c.button), done);
    for (int i = 0; i < axes.size(); ++i) {
      const TSFFSprite& s = Doc().Sff.Sprites[i];
      // With the offset (5, -3), row 1 at (10, 20) becomes (15, 17) when adding and (5, -3) when
      // not; a row that is not moved keeps its axis.
      const QPoint expected = !c.moved[i] ? axes[i] : c.add ? axes[i] + offset : offset;
      EXPECT_EQ(QPoint(s.XAxis(), s.YAxis()), expected) << "sprite " << i;
    }
    EXPECT_EQ(form->findChild<TSpritePage*>()->findChild<QLineEdit*>("XAxis")->text().toInt(),
              Doc().Current().XAxis())
        << "the axis boxes show the new axis";
    // Closes the window so that the next case opens it again on a fresh archive.
    tools->reject();
  }
}

TEST_F(ToolsFormTest, CustomResizePreviewsAndPercentResizeStoresWithTheAxis) {
  TSFFSprite linked = Sprite(1, 2, {0, 0}, QImage());
  linked.SetLinkIndex(0);
  Open({Sprite(1, 0, {3, 4}, Marked(10, 10, {9, 9})), Sprite(1, 1, {0, 0}, Marked(5, 4, {0, 0})),
        linked},
       0);
  const QByteArray before = Doc().Current().Payload;
  Find<QSpinBox>("Xv")->setValue(2);
  Find<QSpinBox>("Yv")->setValue(3);
  // Custom sizes are differences in pixels: 10 + 2 by 10 + 3 here, and 10 - 2 by 10 - 3 once Sub
  // is checked.
  EXPECT_EQ(form->DesignView()->Picture().size(), QSize(12, 13));
  Find<QRadioButton>("Sub")->setChecked(true);
  EXPECT_EQ(form->DesignView()->Picture().size(), QSize(8, 7));
  EXPECT_EQ(Doc().Current().Payload, before) << "previewing stores nothing";

  Find<QRadioButton>("Percent")->setChecked(true);
  Find<QSpinBox>("sePer")->setValue(200);
  Click("ResizeApply");
  EXPECT_EQ(Doc().CurrentImage().size(), QSize(20, 20));
  // The axis moves by the ten pixels gained, 3 + 10 and 4 + 10; it is not doubled to (6, 8).
  EXPECT_EQ(QPoint(Doc().Current().XAxis(), Doc().Current().YAxis()), QPoint(13, 14));
  EXPECT_EQ(Doc().CurrentImage().pixelIndex(19, 19), 5) << "the corner pixel, stretched";
  EXPECT_EQ(Doc().Sff.DisplayImage(1, Doc().CurrentPalette).size(), QSize(5, 4))
      << "without apply-to-all only the current sprite";

  Find<QCheckBox>("AllImgs")->setChecked(true);
  // Half of the size stored by the previous step, so the current sprite goes from 20 back to 10.
  Find<QSpinBox>("sePer")->setValue(50);
  Click("ResizeApply");
  EXPECT_EQ(Doc().CurrentImage().size(), QSize(10, 10));
  // 5 x 50 / 100 = 2.5 and 4 x 50 / 100 = 2: halves go to the even neighbour.
  EXPECT_EQ(Doc().Sff.DisplayImage(1, Doc().CurrentPalette).size(), QSize(2, 2));
  EXPECT_TRUE(Doc().Sff.Sprites[2].Payload.isEmpty()) << "a link stays a link";
}

TEST_F(ToolsFormTest, ClosingShowsTheStoredSpriteAgain) {
  Open({Sprite(1, 0, {0, 0}, Marked(4, 3, {0, 0}))}, 0);
  Find<QSpinBox>("ThetaDegrees")->setValue(30);
  // Confirms that the square preview is on screen, so that the return to 4 x 3 after closing
  // proves something.
  ASSERT_EQ(form->DesignView()->Picture().size(), QSize(4, 4));
  Click("CloseBut");
  EXPECT_FALSE(tools->isVisible());
  EXPECT_EQ(form->DesignView()->Picture().size(), QSize(4, 3));
}

}  // namespace
