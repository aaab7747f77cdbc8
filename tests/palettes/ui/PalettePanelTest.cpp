#include <gtest/gtest.h>

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

#include "app/ui/DesignArea.h"
#include "app/ui/MainForm.h"
#include "palettes/act2.h"
#include "palettes/ui/ActPalette.h"
#include "palettes/ui/PalettePanel.h"
#include "sprites/gfx_pcx.h"
#include "sprites/ui/SpritePage.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

// Switching palette tabs shows the sprites in the chosen colours, and a tab written into
// a sprite puts the file's last colour at the picture's colour 0.
TEST(PalettePanel, TabsRecolourTheSpritesAndWriteIntoThem) {
  QTemporaryDir dir;
  mvtest::AddEnglish(dir.path());
  QByteArray first(768, '\0'), second(768, '\0');
  for (int i = 0; i < 256; ++i) {
    first[i * 3] = static_cast<char>(i);       // ACT entry i: red i
    second[i * 3 + 2] = static_cast<char>(i);  // blue i
  }
  mvtest::WriteAll(dir.filePath("one.act"), first);
  mvtest::WriteAll(dir.filePath("two.act"), QByteArray("junk") + second);

  TMainForm form(dir.path(), {});
  form.Start();
  form.ShowPage(TPageButton::Spr);
  TSpriteDocument& doc = form.Ws().Sprites;
  QImage image(2, 1, QImage::Format_Indexed8);
  image.setColorTable(QVector<QRgb>(256, qRgb(9, 9, 9)));
  image.setPixel(0, 0, 0);
  image.setPixel(1, 0, 10);
  doc.Sff.Sprites[0].Payload = EncodePCX(image);
  doc.Sff.Sprites[0].SetGroup(3);  // not 0,0, so it shows its own palette
  doc.Sff.Sprites[0].SetSamePaletteFlag(true);
  doc.Sff.Sprites[0].Payload.chop(768);
  form.findChild<TSpritePage*>()->ShowSprite();

  TPalettePanel* panel = form.findChild<TPalettePanel*>();
  ASSERT_TRUE(panel->OpenFile(dir.filePath("one.act")));
  ASSERT_TRUE(panel->OpenFile(dir.filePath("two.act")));
  QTabBar* tabs = panel->Tabs();
  ASSERT_EQ(tabs->count(), 2) << "the two files, in place of the untouched blank page";
  EXPECT_EQ(tabs->tabText(1), "two");

  tabs->setCurrentIndex(1);
  tabs->setCurrentIndex(0);
  EXPECT_EQ(doc.CurrentPalette, ReverseEntries(first));
  EXPECT_EQ(doc.CurrentImage().color(10), qRgb(245, 0, 0)) << "image colour 10 = ACT entry 245";
  tabs->setCurrentIndex(1);
  EXPECT_EQ(doc.CurrentImage().color(10), qRgb(0, 0, 245));
  EXPECT_EQ(panel->Grid()->ColorAt(255), QColor(0, 0, 255)) << "the last cell is image colour 0";

  panel->IntoImageClick();
  ASSERT_FALSE(doc.Sff.Sprites[0].SamePalette());
  TPCX pcx;
  ASSERT_TRUE(pcx.LoadFromBytes(doc.Sff.Sprites[0].Payload));
  EXPECT_EQ(pcx.Palette().left(3), second.right(3)) << "the file's last colour at index 0";
}

}  // namespace

namespace {

// The picker selects the cell of the clicked pixel's colour (ACT order, so colour 0 is
// the last cell) and disarms itself; a Shift range asks two colours for a gradient.
TEST(PalettePanel, PickerAndGradientThroughTheColourDialog) {
  QTemporaryDir dir;
  mvtest::AddEnglish(dir.path());
  TMainForm form(dir.path(), {});
  form.Start();
  form.ShowPage(TPageButton::Spr);
  QImage image(2, 1, QImage::Format_Indexed8);
  QVector<QRgb> table;
  for (int i = 0; i < 256; ++i) table.append(qRgb(i, 255 - i, i / 2));
  image.setColorTable(table);
  image.setPixel(0, 0, 0);
  image.setPixel(1, 0, 40);
  form.Ws().Sprites.Sff.Sprites[0].Payload = EncodePCX(image);
  form.Ws().Sprites.Sff.Sprites[0].SetGroup(1);
  form.findChild<TSpritePage*>()->ShowSprite();
  TPalettePanel* panel = form.findChild<TPalettePanel*>();
  TACTPalette* grid = panel->Grid();

  for (auto [x, cell] : {std::pair{1, 255 - 40}, {0, 255}}) {
    panel->findChild<QToolButton*>("PegaCor")->click();
    ASSERT_EQ(form.DesignView()->Tool(), TDesignArea::TTool::Picker);
    panel->PickPixel(QPoint(x, 0));
    EXPECT_EQ(grid->SelectedCell(), cell) << "pixel " << x;
    EXPECT_EQ(form.DesignView()->Tool(), TDesignArea::TTool::None) << "one pick per arming";
    EXPECT_FALSE(form.findChild<QAction*>("SelCorImgItem")->isChecked()) << "menu agrees";
  }

  grid->CellReleased(10, Qt::NoModifier);
  grid->CellReleased(12, Qt::ShiftModifier);
  const QColor colours[] = {QColor(0, 0, 0), QColor(200, 100, 50)};
  int asked = 0;
  std::function<void(QWidget*)> answer = [&](QWidget* w) {
    auto* dialog = qobject_cast<QColorDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(colours[asked++]);
    if (asked < 2) mvtest::WhenModal(answer);
    dialog->accept();
  };
  mvtest::WhenModal(answer);
  panel->DefineSelectedColor();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(grid->ColorAt(10), QColor(0, 0, 0));
  EXPECT_EQ(grid->ColorAt(11), QColor(100, 50, 25));
  EXPECT_EQ(grid->ColorAt(12), QColor(200, 100, 50));
}

}  // namespace

namespace {

// A colour effect from the menu changes every grid colour but the transparent one, and
// undo brings the palette back.
TEST(PalettePanel, ColourEffectsFromTheMenuAreUndone) {
  QTemporaryDir dir;
  mvtest::AddEnglish(dir.path());
  TMainForm form(dir.path(), {});
  form.Start();
  TACTPalette* grid = form.findChild<TPalettePanel*>()->Grid();
  QByteArray colors(768, '\0');
  for (int i = 0; i < 768; i += 3) colors[i] = static_cast<char>(200);  // red everywhere
  grid->SetColors(colors);
  form.findChild<QAction*>("ColorEffect1")->trigger();  // red and blue exchanged
  EXPECT_EQ(grid->ColorAt(0), QColor(0, 0, 200));
  EXPECT_EQ(grid->ColorAt(255), QColor(200, 0, 0)) << "image colour 0 stays";
  form.findChild<QAction*>("PalUndoItem")->trigger();
  EXPECT_EQ(grid->Colors(), colors);
}

}  // namespace

namespace {

QByteArray Filled(int red) {
  QByteArray colors(768, '\0');
  for (int i = 0; i < 768; i += 3) colors[i] = static_cast<char>(red);
  return colors;
}

struct PaletteTabsAtStart : mvtest::MainWindowTest {
  void StartWith(const QString& file) {
    mvtest::AddEnglish(dir.path());
    form = std::make_unique<TMainForm>(dir.path(), QStringList{file});
    form->Start();
  }
  TPalettePanel* Panel() const { return Page<TPalettePanel>(); }
  // Laid out at the height the tabs need, once the window has settled.
  bool TabsShown() const {
    QCoreApplication::sendPostedEvents();
    QTabBar* tabs = Panel()->Tabs();
    return tabs->isVisible() && tabs->height() >= tabs->sizeHint().height();
  }
  QStringList Captions() const {
    QStringList captions;
    for (int i = 0; i < Panel()->Tabs()->count(); ++i) captions << Panel()->Tabs()->tabText(i);
    return captions;
  }
};

// A character's palettes are the tabs from the first moment: shown, named, the first one in
// the grid, no blank page beside them.
TEST_F(PaletteTabsAtStart, ACharacterFromTheCommandLineShowsItsPalettes) {
  mvtest::WriteAll(dir.filePath("c/one.act"), Filled(10));
  mvtest::WriteAll(dir.filePath("c/two.act"), Filled(20));
  mvtest::WriteAll(dir.filePath("c/c.def"),
                   "[Info]\nname = \"c\"\n[Files]\npal1 = one.act\npal2 = two.act\n");
  StartWith(dir.filePath("c/c.def"));
  EXPECT_EQ(Captions(), QStringList({"one", "two"}));
  EXPECT_TRUE(TabsShown());
  EXPECT_EQ(Panel()->Tabs()->currentIndex(), 0);
  EXPECT_EQ(Panel()->Grid()->ColorAt(0), QColor(10, 0, 0));
  EXPECT_EQ(form->Ws().Palettes.Shown(), 0);
}

// An ACT opened on an untouched blank page takes its place: one tab, its colours in the
// grid and on the sprites. A blank page the user has painted on stays beside it.
TEST_F(PaletteTabsAtStart, AnActReplacesTheUntouchedBlankPage) {
  mvtest::WriteAll(dir.filePath("one.act"), Filled(10));
  StartWith(dir.filePath("one.act"));
  EXPECT_EQ(Captions(), QStringList({"one"}));
  EXPECT_TRUE(TabsShown());
  EXPECT_EQ(Panel()->Grid()->ColorAt(0), QColor(10, 0, 0));
  EXPECT_EQ(form->Ws().Sprites.CurrentPalette, ReverseEntries(Filled(10)));

  Panel()->NewClick();
  Panel()->Grid()->SetColor(3, QColor(1, 2, 3));
  mvtest::WriteAll(dir.filePath("two.act"), Filled(20));
  ASSERT_TRUE(Panel()->OpenFile(dir.filePath("two.act")));
  EXPECT_EQ(Captions(), QStringList({"one", "2", "two"})) << "a painted page is kept";
  EXPECT_EQ(form->Ws().Palettes.Pages[1].Colors.mid(3 * 252, 3), QByteArray("\1\2\3", 3));
}

}  // namespace
