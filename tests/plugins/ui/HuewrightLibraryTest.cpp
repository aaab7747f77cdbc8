// The built Tools/Huewright.so, run by the program on the corpus character.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>

#include "ToolLibrarySupport.h"
#include "app/ui/ToolHost.h"
#include "palettes/PaletteDocument.h"
#include "palettes/act2.h"
#include "palettes/ui/PalettePanel.h"
#include "plugins/common/HostLink.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

struct HuewrightLibrary : mvtest::MainWindowTest {
  // The corpus character and the built tool in the program folder; false without the corpus.
  bool Prepare() {
    if (mvtest::CorpusDir().isEmpty()) return false;
    QDir().mkpath(dir.filePath("Tools"));
    QDir().mkpath(dir.filePath("kfm"));
    EXPECT_TRUE(QFile::copy(MV_BIN_DIR "/Tools/Huewright.so", dir.filePath("Tools/Huewright.so")));
    const QDir source(mvtest::CorpusDir() + "/kfm");
    for (const QString& name : source.entryList(QDir::Files))
      QFile::copy(source.filePath(name), dir.filePath("kfm/" + name));
    return true;
  }
};

TEST(HuewrightExports, IsAToolsMenuToolThatNeverReportsOk) {
  mvtest::TToolLibrary tool("Huewright.so");
  ASSERT_TRUE(tool.Load());
  EXPECT_EQ(tool.Type(), 0);
  EXPECT_FALSE(QString::fromUtf8(tool.Name()).isEmpty());
  // Alone, with no program: an empty window that answers "not OK" however it is left.
  QString title;
  mvtest::WhenModal([&](QWidget* w) {
    title = w->windowTitle();
    w->close();
  });
  EXPECT_EQ(tool.Exec(nullptr), 0);
  EXPECT_TRUE(title.startsWith("Huewright")) << title.toStdString();
}

// The toolbar button runs the tool on the selected sprite; its palette saved as ACT and opened
// in the palette panel gives the same colours.
TEST_F(HuewrightLibrary, ShowsTheSelectedSpritesPaletteAndSavesItForThePalettePanel) {
  if (!Prepare()) GTEST_SKIP() << "corpus folder absent";
  StartWindow();
  ASSERT_TRUE(form->OpenCharacter(dir.filePath("kfm/kfm.def"), false));
  TSpriteDocument& sprites = form->Ws().Sprites;
  sprites.SetPosition(0);
  // The sprite as the program shows it: its palette, or the palette panel's when applied.
  const QImage current = sprites.CurrentImage();
  ASSERT_EQ(current.format(), QImage::Format_Indexed8);
  const QByteArray imageOrder = ColorTableToPalette(current.colorTable());
  const QString saved = dir.filePath("out.act");

  QByteArray shown, edited;
  mvtest::WhenModal([&](QWidget* w) {
    auto* grid = w->findChild<QWidget*>("CharPal");
    shown = grid->property("act").toByteArray();
    // Slot 250 (index 5) made pure green through the colour dialog.
    const QPoint cell(10 * 14 + 7, 15 * 14 + 7);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, QPointF(cell), grid->mapToGlobal(QPointF(cell)), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(grid, &event);
    }
    mvtest::WhenModal([](QWidget* d) {
      auto* colors = qobject_cast<QColorDialog*>(d);
      ASSERT_NE(colors, nullptr);
      colors->setCurrentColor(QColor(0, 255, 0));
      colors->accept();
    });
    w->findChild<QToolButton*>("DefCor")->click();
    edited = grid->property("act").toByteArray();
    mvtest::WhenModal([&](QWidget* d) {
      auto* files = qobject_cast<QFileDialog*>(d);
      ASSERT_NE(files, nullptr);
      files->selectFile(saved);
      static_cast<QDialog*>(files)->accept();
    });
    w->findChild<QToolButton*>("Salvar")->click();
    w->close();
  });
  Find<QAction>("PalEditBut")->trigger();
  EXPECT_EQ(shown, ReverseEntries(imageOrder)) << "slot k is index 255 - k";
  ASSERT_EQ(edited.size(), 768);
  EXPECT_EQ(edited.mid(3 * 250, 3), QByteArray("\x00\xff\x00", 3));
  ASSERT_EQ(mvtest::ReadAll(saved), edited);

  // Opened in the palette panel and chosen, it recolours the sprite.
  ASSERT_TRUE(Page<TPalettePanel>()->OpenFile(saved));
  const TPaletteDocument& palettes = form->Ws().Palettes;
  EXPECT_EQ(palettes.Pages.back().FileName, saved);
  EXPECT_EQ(palettes.Pages.back().Colors, ReverseEntries(edited));
  Page<TPalettePanel>()->findChild<QTabBar*>()->setCurrentIndex(palettes.Count() - 1);
  const QImage recoloured = sprites.CurrentImage();
  EXPECT_EQ(recoloured.color(5), qRgb(0, 255, 0));
  EXPECT_EQ(ColorTableToPalette(recoloured.colorTable()), ReverseEntries(edited));
}

}  // namespace
