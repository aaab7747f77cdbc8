/*
 * Exercises the sprite page inside the real main window: opening, saving and converting archives,
 * moving the axis, painting, aligning, and the commands that work on whole groups or archives. A
 * typical test writes sprites straight into the document, calls ShowSprite so that the page picks
 * them up, works a named control, and then reads the document, the labels or the file on disk.
 * Dialogs block their caller, so their answers are registered with WhenModal before the command
 * that opens them, nested where one dialog leads to another. The last test needs no window and
 * checks the number boxes on a FakeShell.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QValidator>
#include <functional>
#include <memory>

#include "app/ui/DesignArea.h"
#include "app/ui/MainForm.h"
#include "palettes/ui/ActPalette.h"
#include "palettes/ui/PalettePanel.h"
#include "sprites/Sff.h"
#include "sprites/SffV2.h"
#include "sprites/gfx_pcx.h"
#include "sprites/ui/OrganizerPage.h"
#include "sprites/ui/SpritePage.h"
#include "support/FakeShell.h"
#include "support/MainWindowTest.h"
#include "support/SffV2Builder.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

// The window starts with a new archive that already holds one blank sprite, numbered 0,0. That is
// why many tests write to Sprites[0] without adding anything first.
struct SpritePageTest : mvtest::MainWindowTest {
  void SetUp() override {
    StartWindow();
    form->ShowPage(TPageButton::Spr);
  }
  TSpriteDocument& Doc() { return form->Ws().Sprites; }
};

// What typing into a box does: new text, marked as edited by the user.
void Type(QLineEdit* box, const QString& text) {
  box->setText(text);
  // The order matters: setText resets the modified flag, so marking the box first would have no
  // effect.
  box->setModified(true);
}

// A 4 x 3 picture whose top-left pixel is colour 5 (pure red) and the rest colour 0.
QByteArray Marker() {
  // A single non-transparent pixel makes the results easy to predict: position, orientation, crop
  // and fill can each be read from where colour 5 ends up. The encoded bytes are the same on every
  // call, so tests compare a payload with Marker() to see whether a picture was left untouched.
  QImage image(4, 3, QImage::Format_Indexed8);
  QVector<QRgb> table(256, qRgb(0, 0, 0));
  table[0] = qRgb(0, 255, 0);
  table[5] = qRgb(255, 0, 0);
  image.setColorTable(table);
  image.fill(0);
  image.setPixel(0, 0, 5);
  return EncodePCX(image);
}

TEST_F(SpritePageTest, RecentArchiveOpensAndShowsLinks) {
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  const QString path = dir.filePath("kfm.sff");
  // Works on a copy, because opening writes a backup beside the archive and the corpus must stay
  // as it is.
  QFile::copy(mvtest::CorpusDir() + "/kfm/kfm.sff", path);
  form->AddToHistory(path);
  form->ShowPage(TPageButton::Def);
  // The archive just added to the history is its first entry. Opening it from the start page also
  // has to switch to the sprite page.
  form->OpenRecent(0);
  EXPECT_EQ(form->CurrentPage(), TPageButton::Spr);
  EXPECT_EQ(form->Ws().Sprites.FileName(), path);
  EXPECT_TRUE(QFileInfo::exists(path + ".bak")) << "backup copy on open";
  ASSERT_EQ(Doc().Count(), 274);
  EXPECT_EQ(Find<QLabel>("SprPosLabel")->text(), "1 / 274");

  // Finds the first sprite without a picture of its own; the loop ends as soon as linked is set.
  int linked = -1;
  for (int i = 0; i < Doc().Count() && linked < 0; ++i)
    if (!Doc().Sff.Sprites[i].HasPayload()) linked = i;
  ASSERT_GE(linked, 0);
  Find<QScrollBar>("SelImg")->setValue(linked);
  // ResolveLink leads to the sprite that holds the picture, and the check box caption must name
  // that sprite's numbers.
  const TSFFSprite& target = Doc().Sff.Sprites[Doc().Sff.ResolveLink(linked)];
  EXPECT_TRUE(Find<QCheckBox>("LnkSpr")->isChecked());
  EXPECT_EQ(Find<QCheckBox>("LnkSpr")->text(),
            QStringLiteral("Linked to %1,%2").arg(target.Group()).arg(target.Image()));
  // The scroll bar and the document count from 0, the label from 1.
  EXPECT_EQ(Find<QLabel>("SprPosLabel")->text(), QStringLiteral("%1 / 274").arg(linked + 1));
}

TEST_F(SpritePageTest, TheSpriteLandsWhereItsAxisSaysAtEveryZoom) {
  TSpriteDocument& doc = Doc();
  doc.Sff.Sprites[0].Payload = Marker();
  doc.Sff.Sprites[0].SetXAxis(10);
  doc.Sff.Sprites[0].SetYAxis(20);
  doc.Sff.Sprites[0].SetGroup(1);  // 0,0 would be shown with the current palette
  TSpritePage* page = Page<TSpritePage>();
  page->ShowSprite();
  page->Zoom(+1);
  page->Zoom(+1);
  TDesignArea* view = form->DesignView();
  ASSERT_EQ(view->Zoom(), 3);
  const QPoint cross = view->CrossPosition();
  // CrossPosition is the cross's corner, and its centre lies 7 picture pixels further in. At zoom
  // 3 the picture's corner is therefore 3 x (7 - 10) = -9 across and 3 x (7 - 20) = -39 down from
  // there.
  EXPECT_EQ(view->ImageRect().topLeft(), cross - QPoint(9, 39)) << "cross left - 3 x (10 - 7)";
  const QImage shot = view->grab().toImage();
  const QPoint at = cross - QPoint(9, 39);
  EXPECT_EQ(shot.pixelColor(at + QPoint(1, 1)), QColor(255, 0, 0)) << "the top-left pixel, 3 x 3";
  // At zoom 3 the offset of 4 falls into the second picture pixel, which has colour 0 and lets the
  // view's background through.
  EXPECT_EQ(shot.pixelColor(at + QPoint(4, 1)), view->Background()) << "colour 0 is transparent";
  // From zoom 3 a step of +5 would reach 8, and from 5 a step of -9 would reach -4; both are held
  // at the limits.
  page->Zoom(+5);
  EXPECT_EQ(view->Zoom(), 5) << "zoom stops at 5";
  page->Zoom(-9);
  EXPECT_EQ(view->Zoom(), 1) << "and at 1";
}

TEST_F(SpritePageTest, DraggingMovesTheAxisOnlyWithMoveImage) {
  Doc().Sff.Sprites[0].Payload = Marker();
  Doc().Sff.Sprites[0].SetXAxis(-20);  // the picture lies clear of the cross
  Doc().Sff.Sprites[0].SetYAxis(-20);
  TSpritePage* page = Page<TSpritePage>();
  page->ShowSprite();
  page->Zoom(+1);
  TDesignArea* view = form->DesignView();
  view->SetShowCross(true);
  const QRect image = view->ImageRect();

  // The start point lies within the picture and away from the cross, so the drag takes hold of the
  // picture. The move is 4 right and 6 down in view pixels.
  mvtest::Drag(view, image.topLeft() + QPoint(1, 1), image.topLeft() + QPoint(5, 7));
  EXPECT_EQ(view->ImageRect().topLeft(), image.topLeft() + QPoint(4, 6)) << "the picture moved";
  EXPECT_EQ(Doc().Current().XAxis(), -20) << "but without move image the axis stays";

  // Showing the sprite again puts the picture back where its axis says, so the rectangle measured
  // earlier is valid for the second drag.
  page->ShowSprite();
  Find<QCheckBox>("MoveImg")->setChecked(true);
  mvtest::Drag(view, image.topLeft() + QPoint(1, 1), image.topLeft() + QPoint(5, 7));
  // Zoom 2: four view pixels right is two picture pixels, six down is three.
  EXPECT_EQ(Doc().Current().XAxis(), -22);
  EXPECT_EQ(Doc().Current().YAxis(), -23);
  EXPECT_EQ(Find<QLineEdit>("XAxis")->text(), "-22");

  // Dragging the cross to the picture's bottom-right pixel puts the axis there.
  page->ShowSprite();
  const QRect placed = view->ImageRect();
  // The cross is grabbed at its centre, 7 picture pixels from its corner, doubled for zoom 2.
  // Dropping it on the view point of pixel 3,2 makes that pixel the axis.
  const QPoint centre = view->CrossPosition() + QPoint(7, 7) * 2;
  mvtest::Drag(view, centre, placed.topLeft() + QPoint(3, 2) * 2);
  EXPECT_EQ(Doc().Current().XAxis(), 3);
  EXPECT_EQ(Doc().Current().YAxis(), 2);
}

TEST_F(SpritePageTest, PencilAndFillPaintTheSelectedColourIntoTheSprite) {
  TSpriteDocument& doc = Doc();
  doc.Sff.Sprites[0].Payload = Marker();  // 4 x 3, colour 5 at the top left
  doc.Sff.Sprites[0].SetGroup(1);
  TSFFSprite linked;
  linked.SetGroup(1);
  linked.SetImage(1);
  // Sprite 1 has no payload and refers to sprite 0, so the strokes below have to end up in the
  // payload of sprite 0.
  linked.SetLinkIndex(0);
  doc.Sff.Sprites.push_back(linked);
  doc.SetPosition(1);  // painting a link paints the picture it shows
  TSpritePage* page = Page<TSpritePage>();
  page->ShowSprite();
  page->Zoom(+1);
  TDesignArea* view = form->DesignView();
  // The grid runs opposite to the image's colour numbers: cell 255 - n selects colour n.
  Page<TPalettePanel>()->Grid()->SelectIndex(255 - 9);  // image colour 9

  Find<QToolButton>("pCor")->click();
  const QRect image = view->ImageRect();
  // One move from pixel 1 to pixel 3: the pixel passed over is painted too.
  mvtest::Drag(view, image.topLeft() + QPoint(3, 1), image.topLeft() + QPoint(7, 1));
  QImage stored = DecodePCX(doc.Sff.Sprites[0].Payload);
  for (int x : {1, 2, 3}) EXPECT_EQ(stored.pixelIndex(x, 0), 9) << x;
  EXPECT_EQ(stored.pixelIndex(0, 0), 5) << "untouched";
  EXPECT_FALSE(doc.Sff.Sprites[1].HasPayload()) << "the link stays a link";

  // The second click switches the pencil off before the fill tool is switched on.
  Find<QToolButton>("pCor")->click();
  Find<QToolButton>("LataTinta")->click();
  Page<TPalettePanel>()->Grid()->SelectIndex(255 - 7);
  // Equal start and end points make this a plain click, at 1 / 2 = 0 across and 5 / 2 = 2 down.
  // Painting changed neither size nor axis, so the old rectangle still fits.
  mvtest::Drag(view, image.topLeft() + QPoint(1, 5), image.topLeft() + QPoint(1, 5));  // pixel 0, 2
  stored = DecodePCX(doc.Sff.Sprites[0].Payload);
  // Row 0 now holds 5, 9, 9, 9, so the area of colour 0 connected to the click is rows 1 and 2 in
  // full.
  EXPECT_EQ(stored.pixelIndex(3, 2), 7) << "the colour-0 area is filled";
  EXPECT_EQ(stored.pixelIndex(1, 0), 9) << "other colours bound it";

  form->ShowPage(TPageButton::Def);
  EXPECT_FALSE(Find<QToolButton>("LataTinta")->isChecked()) << "leaving the page releases tools";
}

TEST_F(SpritePageTest, AlignPutsTheAxisAtEdgesOrGuides) {
  Doc().Sff.Sprites[0].Payload = Marker();  // 4 x 3
  Doc().Sff.Sprites[0].SetXAxis(9);
  Doc().Sff.Sprites[0].SetYAxis(9);
  TSpritePage* page = Page<TSpritePage>();
  page->ShowSprite();
  page->Zoom(+2);
  struct Case {
    const char* button;
    bool guides;
    int x, y;
  };
  // Guides 10 and 7 picture pixels from the picture's corner at zoom 3.
  const Case cases[] = {{"l", false, 0, 9}, {"r", false, 4, 9}, {"cv", false, 2, 9},
                        {"t", false, 2, 0}, {"b", false, 2, 3}, {"ch", false, 2, 1},
                        {"r", true, 10, 1}, {"cv", true, 5, 1}, {"b", true, 5, 7},
                        {"ch", true, 5, 3}};
  TDesignArea* view = form->DesignView();
  for (const Case& c : cases) {
    view->SetGuides(c.guides);
    // Measured anew in each round, because the previous alignment moved the picture. The guides
    // are given in view pixels, so 30 and 21 at zoom 3 are the 10 and 7 picture pixels of the
    // table.
    const QRect image = view->ImageRect();
    view->SetGuidePositions(image.left() + 30, image.top() + 21);
    Find<QToolButton>(c.button)->click();
    EXPECT_EQ(Doc().Current().XAxis(), c.x) << c.button << (c.guides ? " with guides" : "");
    EXPECT_EQ(Doc().Current().YAxis(), c.y) << c.button << (c.guides ? " with guides" : "");
  }
}

TEST_F(SpritePageTest, GroupDialogDeletesARangeAndRenumbersTheCurrentGroup) {
  TSpriteDocument& doc = Doc();
  doc.Sff.Sprites.clear();
  // Sprite 1,3 stands apart from the others of group 1, so both commands must go by number and not
  // by a run of neighbours.
  for (auto [g, i] : {std::pair{1, 0}, {1, 1}, {1, 2}, {2, 0}, {1, 3}}) {
    TSFFSprite s;
    s.SetGroup(g);
    s.SetImage(i);
    s.Payload = Marker();
    doc.Sff.Sprites.push_back(s);
  }
  // The current sprite is 2,0, which makes the dialog propose group 2. The handler changes it to
  // 1, so the entered group must win over the current one.
  doc.SetPosition(3);
  Page<TSpritePage>()->ShowSprite();
  mvtest::WhenModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Delete Group");
    EXPECT_EQ(w->findChild<QSpinBox*>("sSpinEdit1")->value(), 2) << "preset: current group";
    w->findChild<QSpinBox*>("sSpinEdit1")->setValue(1);
    // This button limits the deletion to a range of image numbers, here 1 to 2, both ends
    // included. Images 0 and 3 of the group have to survive.
    w->findChild<QRadioButton*>("rb2")->setChecked(true);
    w->findChild<QSpinBox*>("sSpinEdit2")->setValue(1);
    w->findChild<QSpinBox*>("sSpinEdit3")->setValue(2);
    // Then the question naming what goes.
    mvtest::WhenModal(
        [](QWidget* question) {
          auto* text = question->findChild<QLabel*>("Texto");
          ASSERT_NE(text, nullptr);
          EXPECT_EQ(text->text(), "Delete the 2 sprite(s) of group 1?");
          question->findChild<QPushButton*>("YesBut")->click();
        },
        w);
    w->findChild<QPushButton*>("OKBut")->click();
  });
  Find<QToolButton>("ExclGrupo")->click();
  auto numbers = [&doc] {
    QStringList all;
    for (const TSFFSprite& s : doc.Sff.Sprites)
      all << QStringLiteral("%1,%2").arg(s.Group()).arg(s.Image());
    return all;
  };
  EXPECT_EQ(numbers(), (QStringList{"1,0", "2,0", "1,3"}));

  // Renumbering goes by the current sprite's group, so a sprite of group 1 is selected first. Both
  // remaining members change to 7 and keep their image numbers.
  doc.SetPosition(0);
  Page<TSpritePage>()->ShowSprite();
  mvtest::WhenModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), "Renumber Group");
    w->findChild<QSpinBox*>("sSpinEdit1")->setValue(7);
    w->findChild<QPushButton*>("OKBut")->click();
  });
  Find<QToolButton>("RenameSpr")->click();
  EXPECT_EQ(numbers(), (QStringList{"7,0", "2,0", "7,3"}));
}

TEST_F(SpritePageTest, WholeArchiveCommandsAskFirstAndNoKeepsEverything) {
  TSpriteDocument& doc = Doc();
  // Each row is run twice on a newly filled archive, first answered with No and then with Yes. An
  // empty before means that the command goes straight to its question. To cover another command
  // that asks first, add a row with its question and the state it leaves.
  const struct {
    const char* command;
    std::function<void()> run;
    // Answers the dialogs that come before the question.
    std::function<void(QWidget*)> before;
    const char* question;
    // What yes leaves of each sprite: its numbers, and whether it kept its picture.
    QStringList afterYes;
  } cases[] = {
      {"delete group",
       [this] { Find<QToolButton>("ExclGrupo")->click(); },
       [](QWidget* w) { w->findChild<QPushButton*>("OKBut")->click(); },
       "Delete the 3 sprite(s) of group 5?",
       {"2,0 kept"}},
      {"crop all",
       [this] { Find<QAction>("SprCropAllItem")->trigger(); },
       {},
       "Crop all 4 sprite(s)?",
       {"5,0 cropped", "5,1 cropped", "2,0 cropped", "5,2 cropped"}},
  };
  // Any payload that differs from Marker() counts as cropped; the numbers show which sprites
  // remain and in what order.
  auto summary = [&doc] {
    QStringList all;
    for (const TSFFSprite& s : doc.Sff.Sprites)
      all << QStringLiteral("%1,%2 %3")
                 .arg(s.Group())
                 .arg(s.Image())
                 .arg(s.Payload == Marker() ? "kept" : "cropped");
    return all;
  };
  // A fuller snapshot for the No case. It includes the axes and the picture bytes, so a change
  // that leaves the sprite count alone is noticed too.
  auto sprites = [&doc] {
    QList<QPair<QString, QByteArray>> all;
    for (const TSFFSprite& s : doc.Sff.Sprites)
      all.append({QStringLiteral("%1,%2 %3,%4")
                      .arg(s.Group())
                      .arg(s.Image())
                      .arg(s.XAxis())
                      .arg(s.YAxis()),
                  s.Payload});
    return all;
  };
  for (const auto& c : cases) {
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.command) + (yes ? ", yes" : ", no"));
      doc.Sff.Sprites.clear();
      for (auto [g, i] : {std::pair{5, 0}, {5, 1}, {2, 0}, {5, 2}}) {
        TSFFSprite s;
        s.SetGroup(g);
        s.SetImage(i);
        s.Payload = Marker();  // a transparent border for crop to cut
        doc.Sff.Sprites.push_back(s);
      }
      // Sprite 5,0 becomes the current one, so the delete command applies to the three sprites of
      // group 5 and leaves 2,0.
      doc.SetPosition(0);
      Page<TSpritePage>()->ShowSprite();
      const auto before = sprites();
      QString asked;
      // Stores the question's text and presses the button for this round. If no question appears,
      // asked stays empty and the comparison with the expected text fails.
      auto answer = [&asked, yes](QWidget* w) {
        if (auto* text = w->findChild<QLabel*>("Texto")) asked = text->text();
        if (auto* button = w->findChild<QPushButton*>(yes ? "YesBut" : "NoBut")) button->click();
      };
      if (c.before)
        mvtest::WhenModal([&](QWidget* w) {
          // The answer is registered before c.before presses OK, because the question opens while
          // that click is still being handled. The first dialog is passed along so that it is not
          // taken for the question.
          mvtest::WhenModal(answer, w);
          c.before(w);
        });
      else
        mvtest::WhenModal(answer);
      c.run();
      EXPECT_EQ(asked, c.question);
      if (yes) {
        EXPECT_EQ(summary(), c.afterYes);
      } else {
        EXPECT_EQ(sprites(), before);
      }
    }
  }
}

TEST_F(SpritePageTest, AddImagesCountsWhatItAddedAndWarnsAboutGroupZero) {
  const QString folder = dir.filePath("pictures");
  QDir().mkpath(folder);
  for (const char* name : {"b.png", "a.png"}) {
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(folder + "/" + name));
  }
  // The dialog opens in this folder, so the two pictures are listed without browsing.
  form->Ws().ImportFolder = folder;
  Page<TSpritePage>()->ShowSprite();
  QStringList messages;
  auto answer = [&messages](QWidget* w) {
    messages << w->findChild<QLabel*>("Texto")->text();
    w->findChild<QPushButton*>("OKBut")->click();
  };
  mvtest::WhenModal([&](QWidget* w) {
    ASSERT_EQ(w->objectName(), "AddImages");
    w->findChild<QListWidget*>("FileList")->selectAll();
    w->findChild<QRadioButton*>("a5")->setChecked(true);
    // Both messages come from the one question window, shown twice.
    mvtest::WhenModal(
        [&](QWidget* first) {
          // The first message is closed before the handler for the second is registered. Since
          // both use the same window, excluding it by pointer is not possible, and registering
          // earlier could hit the first message again.
          answer(first);
          mvtest::WhenModal(answer);
        },
        w);
    w->findChild<QPushButton*>("OKBut")->click();
  });
  Find<QToolButton>("AddSpr")->click();
  ASSERT_EQ(Doc().Count(), 3);
  // The blank sprite of the new archive is 0,0: the next free numbers follow it.
  EXPECT_TRUE(Doc().Sff.Sprites[1].Is(0, 1));
  // Half of width 3, with the fraction dropped.
  EXPECT_EQ(Doc().Sff.Sprites[1].XAxis(), 1) << "centre of a 3 x 2 picture";
  EXPECT_TRUE(Doc().Sff.Sprites[2].Is(0, 2));
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0], "2 sprite(s) added.");
  // The second message warns because the new sprites went into group 0.
  EXPECT_TRUE(messages[1].contains("group 0")) << messages[1].toStdString();
  EXPECT_EQ(form->Ws().ImportFolder, folder);
}

TEST_F(SpritePageTest, ReferenceSpriteIsDrawnBehindByItsOwnAxis) {
  TSpriteDocument& doc = Doc();
  doc.Sff.Sprites[0].Payload = Marker();
  doc.Sff.Sprites[0].SetGroup(1);
  TSFFSprite second = doc.Sff.Sprites[0];
  second.SetImage(1);
  second.SetXAxis(-20);
  second.SetYAxis(5);
  // Two sprites now share the picture but not the axis, so a reference placed by the current
  // sprite's axis would show up in the wrong spot.
  doc.Sff.Sprites.push_back(second);
  form->Ws().Config.FakeEff = 2;  // darker
  Page<TSpritePage>()->ShowSprite();
  TDesignArea* view = form->DesignView();
  EXPECT_TRUE(view->ReferenceRect().isNull());

  Find<QCheckBox>("UseFake")->setChecked(true);
  // The scroll bar counts from 0, so two sprites give a maximum of 1, and the value 1 is labelled
  // 2 / 2.
  EXPECT_EQ(Find<QScrollBar>("SelFake")->maximum(), 1);
  Find<QScrollBar>("SelFake")->setValue(1);
  EXPECT_EQ(Find<QLabel>("FakePos")->text(), "2 / 2 (-20, 5)");
  const QRect reference = view->ReferenceRect();
  // At zoom 1 the centre of the cross is 7 in from its corner, so the reference starts at 7 + 20 =
  // 27 across and 7 - 5 = 2 down. The current sprite starts at 7,7 and is 4 wide, so the two do
  // not overlap and the colour can be sampled.
  EXPECT_EQ(reference.topLeft(), view->CrossPosition() + QPoint(27, 2));
  const QImage shot = view->grab().toImage();
  EXPECT_EQ(shot.pixelColor(reference.topLeft()), QColor(175, 0, 0)) << "red 255 darkened by 80";
}

// A text naming a picture outside its folder asks first, naming it; "No" builds nothing and
// keeps the sprites, "Yes" builds with it.
TEST_F(SpritePageTest, BuildAsksBeforeTakingPicturesFromOutsideTheTextsFolder) {
  TSpriteDocument& doc = Doc();
  doc.Sff.Sprites[0].Payload = Marker();
  // The picture outside the folder has the same bytes as the current one, so the group number
  // tells the outcomes apart: 77 means untouched, 3 means built from the text.
  doc.Sff.Sprites[0].SetGroup(77);
  ASSERT_TRUE(QDir().mkpath(dir.filePath("text")));
  mvtest::WriteAll(dir.filePath("secret.pcx"), Marker());
  const QString text = dir.filePath("text/hero.mvd");
  mvtest::WriteAll(text, "[SpriteDef]\r\ngroup = 3\r\npcximage = ../secret.pcx\r\n");
  // No runs first because Yes replaces the sprites. After the No round the archive must still be
  // the one set up above.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    QString asked;
    mvtest::WhenModal([&](QWidget* question) {
      asked = question->findChild<QLabel*>("Texto")->text();
      question->findChild<QPushButton*>(yes ? "YesBut" : "NoBut")->click();
    });
    Page<TSpritePage>()->BuildSpritesFrom(text);
    EXPECT_TRUE(asked.contains("../secret.pcx")) << asked.toStdString();
    ASSERT_EQ(Doc().Count(), 1);
    EXPECT_EQ(Doc().Sff.Sprites[0].Group(), yes ? 3 : 77);
    EXPECT_EQ(Doc().Sff.Sprites[0].Payload, Marker());
  }
}

TEST_F(SpritePageTest, EditsSurviveSaveAndReopen) {
  TSpriteDocument& doc = Doc();
  doc.Sff.Sprites[0].Payload = Marker();
  Page<TSpritePage>()->ShowSprite();
  // These edits are left in the boxes without leaving them or pressing Enter, so saving has to
  // store pending input before it writes.
  Type(Find<QLineEdit>("Grupo"), "12");
  Type(Find<QLineEdit>("XAxis"), "-4");
  Type(Find<QLineEdit>("Comentario"), "hero");
  const QString path = dir.filePath("out.sff");
  mvtest::WhenModal([path](QWidget* w) {
    auto* files = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(files, nullptr);
    files->selectFile(path);
    // The format question follows once the file dialog is accepted, so its handler is registered
    // first, with the file dialog excluded.
    mvtest::WhenModal(
        [](QWidget* format) {
          format->findChild<QRadioButton*>("OptGlobal")->setChecked(true);
          format->findChild<QPushButton*>("OKBut")->click();
        },
        files);
    // QFileDialog makes accept protected while it is public in QDialog, hence the cast. The call
    // is virtual and still runs the file dialog's own version.
    static_cast<QDialog*>(files)->accept();
  });
  ASSERT_TRUE(Page<TSpritePage>()->SaveAsClick());
  EXPECT_EQ(form->Ws().Sprites.FileName(), path);

  TSFF saved;
  ASSERT_TRUE(saved.LoadFromFile(path));
  // The global option chosen in the format dialog is stored as palette mode 1.
  EXPECT_EQ(saved.PaletteMode(), 1);
  EXPECT_EQ(saved.Sprites[0].Group(), 12);
  EXPECT_EQ(saved.Sprites[0].XAxis(), -4);
  EXPECT_EQ(saved.Sprites[0].Comment(), "hero");
  EXPECT_EQ(saved.Sprites[0].Payload, Marker());

  // A new archive clears the page first, so the values read afterwards must come from the file and
  // not from boxes left as they were.
  Page<TSpritePage>()->NewClick();
  EXPECT_TRUE(form->Ws().Sprites.FileName().isEmpty());
  ASSERT_TRUE(Page<TSpritePage>()->OpenFile(path, false));
  EXPECT_EQ(Find<QLineEdit>("Grupo")->text(), "12");
  EXPECT_EQ(Find<QLineEdit>("Comentario")->text(), "hero");
}

TEST_F(SpritePageTest, DuplicateFindAndDeleteThroughTheButtons) {
  TSpriteDocument& doc = Doc();
  doc.Sff.Sprites[0].Payload = Marker();
  doc.Sff.Sprites[0].SetGroup(4);
  Page<TSpritePage>()->ShowSprite();
  auto click = [this](const char* name) { Find<QToolButton>(name)->click(); };
  EXPECT_FALSE(Find<QToolButton>("DelSpr")->isEnabled()) << "the last sprite cannot go";

  // OK without changing anything takes the dialog's defaults, which make the copy a link instead
  // of a second picture.
  mvtest::WhenModal([](QWidget* w) { w->findChild<QPushButton*>("OKBut")->click(); });
  click("DuplSpr");
  ASSERT_EQ(doc.Count(), 2);
  EXPECT_EQ(Find<QLabel>("SprPosLabel")->text(), "2 / 2");
  EXPECT_TRUE(Find<QCheckBox>("LnkSpr")->isChecked()) << "linked is the default";
  EXPECT_EQ(Find<QCheckBox>("LnkSpr")->text(), "Linked to 4,0");

  Type(Find<QLineEdit>("Imagem"), "9");
  // Moving to another sprite with an edit pending must store it in the sprite being left. The
  // search for 4,9 below can succeed only if that happened.
  Find<QScrollBar>("SelImg")->setValue(0);
  mvtest::WhenModal([](QWidget* w) {
    w->findChild<QSpinBox*>("FindGroup")->setValue(4);
    w->findChild<QSpinBox*>("FindImage")->setValue(9);
    w->findChild<QPushButton*>("OKBut")->click();
  });
  click("FindSprBut");
  EXPECT_EQ(doc.Position, 1) << "the edit of the image number was kept and found";

  Find<QScrollBar>("SelImg")->setValue(0);
  mvtest::WhenModal([](QWidget* w) { w->findChild<QPushButton*>("YesBut")->click(); });
  click("DelSpr");
  ASSERT_EQ(doc.Count(), 1);
  // Sprite 0 held the picture that the copy merely linked to. Deleting it has to hand the picture
  // on, otherwise the link would point to nothing.
  EXPECT_TRUE(doc.Sff.Sprites[0].HasPayload()) << "the linked copy inherited the picture";
  EXPECT_EQ(doc.Sff.Sprites[0].Image(), 9);
}

TEST_F(SpritePageTest, OrganizerReordersTheSelectedRowsAndFollowsTheCurrentSprite) {
  TSpriteDocument& doc = Doc();
  doc.Sff.Sprites.clear();
  for (int g : {5, 9000, 0, 2}) {
    TSFFSprite s;
    s.SetGroup(g);
    s.Payload = Marker();
    doc.Sff.Sprites.push_back(s);
  }
  Page<TSpritePage>()->ShowSprite();
  form->ShowPage(TPageButton::Org);
  auto* list = Find<QTableView>("OrgSpr");
  ASSERT_EQ(list->model()->rowCount(), 4);
  EXPECT_EQ(list->model()->index(1, 0).data().toInt(), 9000);

  // The selected rows are groups 0 and 2. They move up one place together, so 9000 drops below
  // them and the order becomes 5, 0, 2, 9000.
  form->findChild<TOrganizerPage*>("ORG")->SelectRows({2, 3});
  Find<QToolButton>("MoveUp")->click();
  EXPECT_EQ(doc.Sff.Sprites[1].Group(), 0);
  EXPECT_EQ(doc.Sff.Sprites[2].Group(), 2);
  EXPECT_EQ(doc.Sff.Sprites[3].Group(), 9000);

  Find<QToolButton>("AutoOrg")->click();
  // Sorting puts group 9000 first and the rest in ascending order, so this is not a plain numeric
  // sort.
  const int order[] = {9000, 0, 2, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(doc.Sff.Sprites[i].Group(), order[i]);

  list->setCurrentIndex(list->model()->index(3, 0));
  EXPECT_EQ(doc.Position, 3) << "choosing a row makes it the current sprite";
}

TEST_F(SpritePageTest, ReplacingAndConvertingPictures) {
  TSpriteDocument& doc = Doc();
  doc.Sff.Sprites[0].SetGroup(2);
  doc.Sff.Sprites[0].Payload = Marker();
  doc.Sff.Sprites[0].SetSamePaletteFlag(true);
  // The last 768 bytes of the payload are its palette, 256 colours of three bytes. Cutting them
  // off gives the stored form of a sprite that takes its palette from another.
  doc.Sff.Sprites[0].Payload.chop(768);
  Page<TSpritePage>()->ShowSprite();

  QImage rgb(3, 2, QImage::Format_RGB888);
  rgb.fill(QColor(10, 200, 30));
  rgb.setPixel(2, 1, qRgb(250, 0, 0));
  ASSERT_TRUE(rgb.save(dir.filePath("new.bmp")));
  ASSERT_TRUE(Page<TSpritePage>()->ReplacePicture(dir.filePath("new.bmp")));
  // The reference stays valid because replacing and converting work on the sprite in place and do
  // not resize the list.
  const TSFFSprite& s = doc.Sff.Sprites[0];
  EXPECT_FALSE(s.SamePalette()) << "a replaced picture carries its own palette";
  EXPECT_EQ(s.Comment(), "new.bmp");
  EXPECT_EQ(Find<QLabel>("TamBmp")->text(), "Size: 3 x 2 px.");
  EXPECT_EQ(doc.CurrentImage().format(), QImage::Format_RGB888);

  Page<TSpritePage>()->ConvertTo8BitClick();
  const QImage converted = doc.CurrentImage();
  ASSERT_EQ(converted.format(), QImage::Format_Indexed8);
  // Compared by colour and not by index, since the conversion is free to order the new table. The
  // picture has two colours, so each fits into the table exactly.
  EXPECT_EQ(converted.pixel(2, 1), qRgb(250, 0, 0)) << "colours survive the conversion";
  EXPECT_EQ(converted.pixel(0, 0), qRgb(10, 200, 30));
}

// A damaged archive of which only a part reads is not opened: the message names the file
// and the damage, and the archive open before stays, bound to its own file.
TEST_F(SpritePageTest, DamagedArchiveIsNamedAndTheOpenOneStays) {
  TSFF sff;
  sff.Sprites.resize(3);
  for (TSFFSprite& s : sff.Sprites) s.Payload = Marker();
  sff.Sprites[1].SetGroup(7);
  const QString kept = dir.filePath("kept.sff");
  // Dropping the third sprite here and adding one again below makes the two archives differ in
  // length; the one added later is a default sprite without the marker picture.
  sff.Sprites.resize(2);
  mvtest::WriteAll(kept, sff.SaveToBytes());
  ASSERT_TRUE(Page<TSpritePage>()->OpenFile(kept, false));
  // The document's file name is set here by the test, so that the check at the end can tell
  // whether a failed open replaced it.
  Doc().SetFileName(kept);
  sff.Sprites.resize(3);
  const QString path = dir.filePath("cut.sff");
  // Five bytes are missing at the end, so the damage falls on the last of the three sprites. The
  // message names it by its index, 2.
  mvtest::WriteAll(path, sff.SaveToBytes().chopped(5));
  QString told;
  mvtest::WhenModal([&told](QWidget* w) {
    // Qt gives the text label of a QMessageBox this object name. The told text stays empty if
    // another kind of window appears, and the checks below then fail.
    told = w->findChild<QLabel*>("qt_msgbox_label")
               ? w->findChild<QLabel*>("qt_msgbox_label")->text()
               : QString();
    w->close();
  });
  EXPECT_FALSE(Page<TSpritePage>()->OpenFile(path, false));
  EXPECT_TRUE(told.contains("cut.sff")) << told.toStdString();
  EXPECT_TRUE(told.contains("Sprite 2")) << told.toStdString();
  EXPECT_EQ(Doc().Count(), 2);
  EXPECT_EQ(Doc().FileName(), kept);
  EXPECT_EQ(Doc().Sff.Sprites[1].Group(), 7);
  EXPECT_EQ(Find<QLabel>("SprPosLabel")->text(), "1 / 2");
}

// The status bar tells where the current sprite's colours come from.
TEST_F(SpritePageTest, StatusBarTellsTheCurrentSpritesPalette) {
  TSFF sff;
  sff.SetPaletteMode(1);
  sff.Sprites.resize(3);
  for (TSFFSprite& s : sff.Sprites) s.Payload = Marker();
  // The three sprites stand for the three possible messages, in the order of the expected texts: a
  // special number, a palette of its own, and a palette shared with an earlier sprite.
  sff.Sprites[0].SetGroup(9000);
  sff.Sprites[1].SetGroup(5);
  sff.Sprites[2].SetGroup(5);
  sff.Sprites[2].SetImage(1);
  sff.SetSamePalette(2, true, QByteArray(768, '\0'));
  const QString path = dir.filePath("palettes.sff");
  // Saved and opened again, so that the flags are read from a file as they would be for a user.
  sff.SaveToFile(path);
  ASSERT_TRUE(Page<TSpritePage>()->OpenFile(path, false));
  auto panel = [this] { return Find<QLabel>("StatusPanel1")->text(); };
  const char* expected[] = {"Palette in use (0,0 and 9000,0 show the current palette)",
                            "Palette of its own", "Palette taken from the sprites before it"};
  for (int i = 0; i < 3; ++i) {
    Find<QScrollBar>("SelImg")->setValue(i);
    EXPECT_EQ(panel(), expected[i]) << i;
  }
}

// A file that is no archive (or one this program cannot read) changes nothing: the
// archive open before stays, bound to its own file, on screen.
TEST_F(SpritePageTest, AFileThatIsNoArchiveLeavesTheOpenOneAsItWas) {
  TSFF sff;
  sff.Sprites.resize(2);
  for (TSFFSprite& s : sff.Sprites) s.Payload = Marker();
  sff.Sprites[1].SetGroup(7);
  const QString path = dir.filePath("kept.sff");
  mvtest::WriteAll(path, sff.SaveToBytes());
  ASSERT_TRUE(Page<TSpritePage>()->OpenFile(path, false));
  Doc().SetFileName(path);
  // The second sprite is chosen so that a refused file can also be seen to leave the position
  // alone: a reset would show 1 / 2 and another group.
  Find<QScrollBar>("SelImg")->setValue(1);

  QByteArray version2 = sff.SaveToBytes();
  // Only the version byte changes; the body is still that of version 1. The file thus claims a
  // version its contents do not follow, and opening it must fail as a whole.
  version2[15] = 2;
  const struct {
    const char* name;
    QByteArray bytes;
  } refused[] = {{"words.sff", "[Files]\nsprite = kfm.sff\n"}, {"v2.sff", version2}};
  for (const auto& file : refused) {
    mvtest::WriteAll(dir.filePath(file.name), file.bytes);
    int boxes = 0;
    mvtest::WhenModal([&boxes](QWidget* w) {
      ++boxes;
      w->close();
    });
    EXPECT_FALSE(Page<TSpritePage>()->OpenFile(dir.filePath(file.name), false)) << file.name;
    // A count of 0 would mean that the file was refused without a word to the user.
    EXPECT_EQ(boxes, 1) << "the reason is told: " << file.name;
    EXPECT_EQ(Doc().Count(), 2) << file.name;
    EXPECT_EQ(Doc().FileName(), path) << file.name;
    EXPECT_EQ(Find<QLabel>("SprPosLabel")->text(), "2 / 2") << file.name;
    EXPECT_EQ(Find<QLineEdit>("Grupo")->text(), "7") << file.name;
  }
}

// Runs the event loop until `done` holds (ten seconds at most).
bool WaitUntil(const std::function<bool()>& done) {
  // Needed for work that the page puts off until control returns to the event loop, such as the
  // offer to convert after an open. Each pass handles events for up to 20 ms and then tests the
  // condition again. The condition is evaluated once more at the end, so success at the last
  // moment still counts and a timeout returns false.
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Chooses `path` in the save dialog that comes next (after `notThis`, when given), and
// says yes to writing over it.
void SaveAsNext(const QString& path, QWidget* notThis = nullptr) {
  mvtest::WhenModal(
      [path](QWidget* w) {
        auto* files = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(files, nullptr);
        files->selectFile(path);
        // The question about overwriting appears during accept, so it is prepared before. It is
        // prepared only when the file exists, because an unused handler would wait and catch some
        // later dialog.
        if (QFileInfo::exists(path))
          mvtest::WhenModal([](QWidget* over) { over->findChild<QPushButton*>("YesBut")->click(); },
                            files);
        static_cast<QDialog*>(files)->accept();
      },
      notThis);
}

// Answers the yes/no question that comes next and says what it asked; with `saveAs`, the
// save dialog that follows the answer chooses that file.
void AnswerNext(bool yes, QString* asked, const QString& saveAs = {}) {
  // The string behind asked must live until the dialog has been answered, since the handler writes
  // through the pointer.
  mvtest::WhenModal([yes, asked, saveAs](QWidget* w) {
    for (QLabel* label : w->findChildren<QLabel*>())
      if (label->text().size() > asked->size()) *asked = label->text();
    // Prepared before the button is pressed, as the save dialog opens in answer to that click. The
    // question itself is passed along so that it is not mistaken for the save dialog.
    if (!saveAs.isEmpty()) SaveAsNext(saveAs, w);
    w->findChild<QPushButton*>(yes ? "YesBut" : "NoBut")->click();
  });
}

// Two sprites of a version 2 archive: 0,0 on a 16-colour palette, 5,1 linked to it.
QByteArray SmallVersion2Archive() {
  QByteArray ramp;
  // Greys from 0 to 240 in steps of 16, three equal bytes per colour, 48 bytes in all.
  for (int c = 0; c < 16; ++c) ramp += QByteArray(3, static_cast<char>(c * 16));
  return mvtest::BuildSffV2(
      {{0, 0, 2, 2, 1, 2, 0, kSffV2Raw, 8, QByteArray("\x00\x01\x0f\x03", 4), 0},
       {5, 1, 2, 2, 0, 0, 0, kSffV2Raw, 8, {}, 0}},
      {{1, 1, ramp}});
}

// A version 2 archive is shown, never edited, and its file is only written when the user
// converts it: then as version 1, the version 2 file kept beside it.
TEST_F(SpritePageTest, Version2ArchiveIsShownReadOnlyUntilConvertedToVersion1) {
  const QString path = dir.filePath("modern.sff");
  const QByteArray original = SmallVersion2Archive();
  mvtest::WriteAll(path, original);
  TSpritePage* page = Page<TSpritePage>();

  // Opening offers the conversion once the open is over; No keeps it read-only.
  QString offer;
  // Registered before opening, although the offer arrives only later from the event loop. OpenFile
  // returns first, which leaves time to set the file name below.
  AnswerNext(false, &offer);
  ASSERT_TRUE(page->OpenFile(path, false));
  Doc().SetFileName(path);
  // Without running the event loop the offer would never appear, and it would then come up in the
  // middle of a later step.
  ASSERT_TRUE(WaitUntil([&offer] { return !offer.isEmpty(); }));
  EXPECT_TRUE(offer.contains("modern.sff") && offer.contains("version 2")) << offer.toStdString();
  ASSERT_TRUE(Doc().Version2());
  ASSERT_EQ(Doc().Count(), 2);
  EXPECT_EQ(Doc().Sff.Sprites[1].LinkIndex(), 0);
  EXPECT_FALSE(Doc().CurrentImage().isNull());
  // isVisibleTo asks whether the note would show if the window did, so the check does not depend
  // on the window being on screen.
  EXPECT_TRUE(Find<QLabel>("SpriteArchiveNote")->isVisibleTo(form.get()));
  EXPECT_EQ(Find<QLabel>("SpriteArchiveNote")->text(), "Version 2 archive: read-only");
  for (const char* name : {"DuplSpr", "DelSpr", "AddSpr", "AjustPixelUp", "pCor", "MoveImg"})
    EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
  for (const char* name : {"SprDeleteItem", "SprCropAllItem", "AddSprItem", "MountSffItem"})
    EXPECT_FALSE(Find<QAction>(name)->isEnabled()) << name;
  EXPECT_TRUE(Find<QAction>("SprConvertV1Item")->isEnabled());
  EXPECT_TRUE(Find<QLineEdit>("Grupo")->isReadOnly());

  // Commands reached another way are refused with the reason; nothing changes.
  const std::vector<TSFFSprite> before = Doc().Sff.Sprites;
  QString refused;
  mvtest::WhenModal([&refused](QWidget* w) {
    for (QLabel* label : w->findChildren<QLabel*>())
      if (label->text().contains("read-only")) refused = label->text();
    w->findChild<QPushButton*>("OKBut")->click();
  });
  // Called directly, because the button for it is disabled. The refusal must therefore sit in the
  // command itself and not just in the controls.
  page->Nudge(0);
  EXPECT_FALSE(refused.isEmpty());
  EXPECT_EQ(Doc().Sff.Sprites.size(), before.size());
  EXPECT_EQ(Doc().Sff.Sprites[0].XAxis(), before[0].XAxis());

  // Save all leaves the file alone; Save asks to convert, and No writes nothing.
  {
    // The other documents have no file: their save dialogs are cancelled.
    // What was not saved is told at the end; converting the archive is never asked.
    QStringList asked;
    // Cancels each dialog for as long as this object lives. The enclosing braces end that before
    // the next question, which needs a proper answer.
    mvtest::EveryModal cancel([&asked](QWidget* w) {
      for (QLabel* label : w->findChildren<QLabel*>()) asked << label->text();
      if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
    });
    form->SaveAll();
    EXPECT_FALSE(asked.join(' ').contains("Convert")) << asked.join(' ').toStdString();
  }
  QString question;
  AnswerNext(false, &question);
  // Unlike Save all, saving this one archive does ask. After No the file must match the original
  // byte for byte.
  page->SaveClick();
  EXPECT_TRUE(question.contains("Convert")) << question.toStdString();
  EXPECT_EQ(mvtest::ReadAll(path), original);
}

TEST_F(SpritePageTest, ConvertingWritesVersion1AndTheDefinitionNamesIt) {
  const QString path = dir.filePath("modern.sff");
  const QByteArray original = SmallVersion2Archive();
  mvtest::WriteAll(path, original);
  // A character whose definition names the archive.
  TDefinition fields = form->Ws().Definition.Fields();
  // The definition lies in the same folder and names the archive without a path. Converting under
  // another name has to update this entry, or the character would keep pointing to the version 2
  // file.
  fields.Sprite = "modern.sff";
  form->Ws().Definition.SetFields(fields);
  form->Ws().Definition.SetFileName(dir.filePath("hero.def"));
  TSpritePage* page = Page<TSpritePage>();

  // Yes to the offer: the save dialog follows; a new name leaves the version 2 file as it is.
  QString offer;
  const QString converted = dir.filePath("classic.sff");
  AnswerNext(true, &offer, converted);
  ASSERT_TRUE(page->OpenFile(path, false));
  Doc().SetFileName(path);
  // The offer, the save dialog and the writing all take place within the event loop; the archive
  // no longer being version 2 marks the end of the chain.
  ASSERT_TRUE(WaitUntil([this] { return !Doc().Version2(); }));
  EXPECT_EQ(Doc().FileName(), converted);
  EXPECT_EQ(mvtest::ReadAll(path), original);
  TSFF written;
  ASSERT_TRUE(written.LoadFromFile(converted));
  ASSERT_EQ(written.Count(), 2);
  // Reading the file and writing it again gives the same bytes, so nothing is lost or reordered in
  // the round trip.
  EXPECT_EQ(written.SaveToBytes(), mvtest::ReadAll(converted)) << "our writer's own bytes";
  EXPECT_EQ(form->Ws().Definition.Fields().Sprite, QByteArray("classic.sff"));
  EXPECT_FALSE(Find<QLabel>("SpriteArchiveNote")->isVisibleTo(form.get()));
  EXPECT_TRUE(Find<QWidget>("DuplSpr")->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>("Grupo")->isReadOnly());

  // Written over its own file, the version 2 archive stays as a backup.
  QString offerAgain;
  AnswerNext(false, &offerAgain);
  ASSERT_TRUE(page->OpenFile(path, false));
  Doc().SetFileName(path);
  // The offer has to be out of the way before SaveAsNext is registered, or that handler would meet
  // the question where it expects a file dialog.
  ASSERT_TRUE(WaitUntil([&offerAgain] { return !offerAgain.isEmpty(); }));
  SaveAsNext(path);
  // Removed so that the backup checked below can come only from the conversion.
  QFile::remove(path + ".bak");  // the copy made on opening
  ASSERT_TRUE(page->ConvertToVersion1Click());
  EXPECT_EQ(mvtest::ReadAll(path + ".bak"), original);
  TSFF over;
  EXPECT_TRUE(over.LoadFromFile(path));
  EXPECT_FALSE(IsSffV2(mvtest::ReadAll(path)));
}

// An archive without sprites shows nothing of the one before, and Find stays inside it.
TEST_F(SpritePageTest, AnEmptyArchiveShowsNothingAndFindStaysInside) {
  Doc().Sff.Sprites[0].Payload = Marker();
  Doc().Sff.Sprites[0].SetGroup(4);
  Page<TSpritePage>()->ShowSprite();
  // Makes sure that a picture was on show, otherwise the empty view checked further down would
  // mean nothing.
  ASSERT_FALSE(form->DesignView()->Picture().isNull());

  TSFF empty;
  // Cleared explicitly, to write an archive with no sprites at all.
  empty.Sprites.clear();
  mvtest::WriteAll(dir.filePath("empty.sff"), empty.SaveToBytes());
  ASSERT_TRUE(Page<TSpritePage>()->OpenFile(dir.filePath("empty.sff"), false));
  ASSERT_EQ(Doc().Count(), 0);
  EXPECT_EQ(Find<QLabel>("SprPosLabel")->text(), "0 / 0");
  EXPECT_TRUE(form->DesignView()->Picture().isNull());
  EXPECT_EQ(Find<QLineEdit>("Grupo")->text(), "");
  EXPECT_EQ(Find<QLabel>("TamBmp")->text(), "");

  bool askedNumbers = false;
  mvtest::WhenModal([&askedNumbers](QWidget* w) {
    askedNumbers = w->findChild<QSpinBox*>("FindGroup") != nullptr;
    // Group 4 existed in the archive that was open before, so a search still looking at old data
    // would find it.
    w->findChild<QSpinBox*>("FindGroup")->setValue(4);
    mvtest::WhenModal([](QWidget* note) { note->close(); });  // "not found"
    w->findChild<QPushButton*>("OKBut")->click();
  });
  Find<QToolButton>("FindSprBut")->click();
  EXPECT_TRUE(askedNumbers);
  // With no sprites, position 0 refers to nothing; it must stay there and not move to a stale or
  // negative index.
  EXPECT_EQ(Doc().Position, 0);
  EXPECT_FALSE(Page<TSpritePage>()->ReplacePicture(dir.filePath("empty.sff")));
}

}  // namespace

// Group and image numbers take 0 to 65535, the range of an unsigned 16-bit field, and the axes
// take -32768 to 32767, that of a signed one. An empty box and a lone minus must count as
// acceptable and not just as intermediate: QLineEdit emits editingFinished only for acceptable
// text, so the page would otherwise not hear that the user left the box.
TEST(SpriteFieldRanges, EachNumberBoxTakesOnlyWhatItsFieldCanHold) {
  mvtest::FakeShell shell;
  TDesignArea view;
  shell.Design = &view;
  TSpritePage page(&shell);
  const struct {
    const char* box;
    const char* typed;
    bool accepted;
  } cases[] = {
      {"Grupo", "65535", true},  {"Grupo", "70000", false},  {"Grupo", "-1", false},
      {"Grupo", "", true},       {"Imagem", "65536", false}, {"XAxis", "-32768", true},
      {"XAxis", "32768", false}, {"XAxis", "-", true},       {"YAxis", "-40000", false},
      {"YAxis", "12a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    auto* box = page.findChild<QLineEdit*>(QString::fromLatin1(c.box));
    ASSERT_NE(box, nullptr);
    // validate takes both arguments by reference and may change them, so each case gets its own
    // text and cursor position.
    QString text = QString::fromLatin1(c.typed);
    int at = static_cast<int>(text.size());
    EXPECT_EQ(box->validator()->validate(text, at) == QValidator::Acceptable, c.accepted);
  }
}
