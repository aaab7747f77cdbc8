// The sprite, sound and organiser pages built on one small shell, without the window: each
// follows the documents, so what one page changes shows on the others though none of them
// knows the others.
#include <gtest/gtest.h>

#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "app/ui/DesignArea.h"
#include "sounds/ui/SoundPage.h"
#include "sprites/gfx_pcx.h"
#include "sprites/ui/OrganizerPage.h"
#include "sprites/ui/SpritePage.h"
#include "support/FakeShell.h"

namespace {

QByteArray Picture(int width, int height) {
  QImage image(width, height, QImage::Format_Indexed8);
  // One colour for the whole table: the pictures differ in size alone, and the width identifies a
  // sprite in the view.
  image.setColorTable(QVector<QRgb>(256, qRgb(200, 10, 10)));
  image.fill(3);
  return EncodePCX(image);
}

TSFFSprite Sprite(int group, int image, int width) {
  TSFFSprite s;
  s.SetGroup(group);
  s.SetImage(image);
  s.Payload = Picture(width, 2);
  return s;
}

// The shell and the view are declared before the pages because members are destroyed in reverse
// order: the pages hold a pointer to the shell and must go first.
struct PagesOnAShellTest : ::testing::Test {
  mvtest::FakeShell shell;
  TDesignArea view;
  std::unique_ptr<TSpritePage> sprites;
  std::unique_ptr<TSoundPage> sounds;
  std::unique_ptr<TOrganizerPage> organizer;

  void SetUp() override {
    shell.Design = &view;
    shell.Mode = TDesignMode::Sprite;
    TSpriteDocument& doc = shell.Ws().Sprites;
    // The documents are filled before the pages are built, and the two calls at the end then make
    // the pages show them. Widths 4, 6 and 8 belong to groups 1, 2 and 3.
    doc.Sff.Sprites = {Sprite(1, 0, 4), Sprite(2, 0, 6), Sprite(3, 0, 8)};
    shell.Ws().Sounds.Snd.Sounds.resize(2);
    sprites = std::make_unique<TSpritePage>(&shell);
    sounds = std::make_unique<TSoundPage>(&shell);
    organizer = std::make_unique<TOrganizerPage>(&shell);
    sprites->ShowSprite();
    organizer->Activated();
  }
  QString Field(QWidget* page, const char* name) const {
    return page->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
  }
  QTableView* List(const char* name) const {
    return organizer->findChild<QTableView*>(QString::fromLatin1(name));
  }
  QString Cell(const char* list, int row, int column) const {
    const QTableView* view = List(list);
    return view->model()->index(row, column).data().toString();
  }
};

TEST_F(PagesOnAShellTest, ARowChosenInTheOrganiserIsTheSpriteThePageShows) {
  QTableView* list = List("OrgSpr");
  // Setting the current index through the selection model does what a click on the row does,
  // including the change signal the organiser reacts to.
  list->selectionModel()->setCurrentIndex(list->model()->index(2, 0),
                                          QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(shell.Ws().Sprites.Position, 2);
  EXPECT_EQ(Field(sprites.get(), "Grupo"), "3");
  EXPECT_EQ(view.Picture().width(), 8) << "the view shows the chosen sprite";
  EXPECT_EQ(shell.Commits, 1) << "typed fields are stored before the current sprite moves";
}

TEST_F(PagesOnAShellTest, NumbersTypedOnOnePageAreListedByTheOrganiser) {
  QLineEdit* group = sprites->findChild<QLineEdit*>("Grupo");
  group->setText("44");
  // setText clears the modified flag and does not emit editingFinished, so both are supplied by
  // hand to imitate typing.
  group->setModified(true);
  emit group->editingFinished();
  EXPECT_EQ(Cell("OrgSpr", 0, 0), "44");

  QLineEdit* sample = sounds->findChild<QLineEdit*>("SndSom");
  // The sound is selected before the text is set, since the text is stored into whichever sound is
  // current.
  sounds->SelectSound(1);
  sample->setText("9");
  emit sample->editingFinished();
  EXPECT_EQ(Cell("OrgSnd", 1, 1), "9");
  EXPECT_EQ(List("OrgSnd")->selectionModel()->currentIndex().row(), 1)
      << "the organiser follows the current sound";
}

TEST_F(PagesOnAShellTest, MovingRowsShowsTheMovedSpriteOnTheSpritePage) {
  organizer->SelectRows({2});
  // Groups 1, 2, 3 become 3, 1, 2. The current position follows the moved sprite to 0, which the
  // page shows as 1 / 3.
  organizer->MoveToTop();
  EXPECT_EQ(shell.Ws().Sprites.Position, 0);
  EXPECT_EQ(Field(sprites.get(), "Grupo"), "3") << "the sprite page shows the moved sprite";
  EXPECT_EQ(sprites->findChild<QLabel*>("SprPosLabel")->text(), "1 / 3");
  EXPECT_EQ(Cell("OrgSpr", 0, 0), "3");
}

TEST_F(PagesOnAShellTest, TheSoundPageShowsTheSoundTheOrganiserMoved) {
  shell.Ws().Sounds.SetNumbers(1, 7, 8);
  // The sound list has to be the one on show, because SelectRows and MoveToTop act on the
  // organiser's current list.
  organizer->Show(TOrganizerPage::kSounds);
  organizer->SelectRows({1});
  organizer->MoveToTop();
  EXPECT_EQ(shell.Ws().Sounds.Position(), 0);
  EXPECT_EQ(Field(sounds.get(), "SndGrupo"), "7");
  EXPECT_EQ(Field(sounds.get(), "SndSom"), "8");
}

}  // namespace
