#include <gtest/gtest.h>

#include <QDir>
#include <QTabBar>
#include <QTemporaryDir>
#include <memory>

#include "app/ui/MainForm.h"
#include "palettes/act2.h"
#include "palettes/ui/ActPalette.h"
#include "palettes/ui/PalettePanel.h"
#include "sprites/gfx_pcx.h"
#include "sprites/ui/SpritePage.h"
#include "support/TestSupport.h"

namespace {

// Switching palette tabs shows the sprites in the chosen colours, and a tab written into
// a sprite puts the file's last colour at the picture's colour 0.
TEST(PalettePanel, TabsRecolourTheSpritesAndWriteIntoThem) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("Languages"));
  QFile::copy(QStringLiteral(MV_SOURCE_DIR "/data/Languages/English-USA.mvl"),
              dir.filePath("Languages/English-USA.mvl"));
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
  form.SpritePage()->ShowSprite();

  TPalettePanel* panel = form.PalettePanel();
  ASSERT_TRUE(panel->OpenFile(dir.filePath("one.act")));
  ASSERT_TRUE(panel->OpenFile(dir.filePath("two.act")));
  QTabBar* tabs = panel->Tabs();
  ASSERT_EQ(tabs->count(), 3) << "the blank first tab and the two files";
  EXPECT_EQ(tabs->tabText(2), "two");

  tabs->setCurrentIndex(1);
  EXPECT_EQ(doc.CurrentPalette, ReverseEntries(first));
  EXPECT_EQ(doc.CurrentImage().color(10), qRgb(245, 0, 0)) << "image colour 10 = ACT entry 245";
  tabs->setCurrentIndex(2);
  EXPECT_EQ(doc.CurrentImage().color(10), qRgb(0, 0, 245));
  EXPECT_EQ(panel->Grid()->ColorAt(255), QColor(0, 0, 255)) << "the last cell is image colour 0";

  panel->IntoImageClick();
  ASSERT_FALSE(doc.Sff.Sprites[0].SamePalette());
  TPCX pcx;
  ASSERT_TRUE(pcx.LoadFromBytes(doc.Sff.Sprites[0].Payload));
  EXPECT_EQ(pcx.Palette().left(3), second.right(3)) << "the file's last colour at index 0";
}

}  // namespace
