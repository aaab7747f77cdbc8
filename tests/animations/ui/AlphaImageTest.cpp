/*
 * Checks the transparency dialog in two ways: its preview is compared with blends computed in the
 * test, and the modal form is closed by its buttons to see which text and scope it returns. Both
 * use one 2 x 1 sprite, whose left pixel must stay see-through while the right one is blended. For
 * the modal form the callback is set before the call that blocks.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "animations/ui/AlphaImage.h"
#include "support/UiSupport.h"

namespace {

const QString kEnglish = QStringLiteral(MV_SOURCE_DIR "/data/Languages/English-USA.mvl");

// A 2 x 1 sprite: colour 0 (transparent) and colour 1 (mid grey-red).
QImage Sprite() {
  QImage sprite(2, 1, QImage::Format_Indexed8);
  sprite.setColorTable({qRgb(0, 255, 0), qRgb(100, 50, 20)});
  sprite.setPixel(0, 0, 0);
  sprite.setPixel(1, 0, 1);
  return sprite;
}

TEST(AlphaImage, ThePreviewBlendsTheSpriteByTheChosenMode) {
  TAlphaImage dialog(nullptr, kEnglish, Sprite());
  const QImage background = PreviewBackground(BuiltInBackground());
  // Top-left corner of the sprite when centred at scale 1: colour 0 lies at this point and colour
  // 1 one pixel to the right.
  const QPoint at = CentredTopLeft(background.size(), QSize(2, 1), 1);
  struct Case {
    const char* button;
    TBlendMode mode;
  };
  for (const Case& c : {Case{"A", TBlendMode::Add}, Case{"A1", TBlendMode::Add50},
                        Case{"S", TBlendMode::Subtract}, Case{"D", TBlendMode::AddAlpha}}) {
    dialog.findChild<QRadioButton*>(c.button)->setChecked(true);
    const QImage& preview = dialog.Preview();
    EXPECT_EQ(preview.pixel(at + QPoint(1, 0)),
              BlendPixel(c.mode, qRgb(100, 50, 20), background.pixel(at + QPoint(1, 0))))
        << c.button;
    EXPECT_EQ(preview.pixel(at), background.pixel(at)) << "colour 0 leaves the background";
  }
  dialog.ClearBackground();
  EXPECT_EQ(dialog.Preview().pixel(0, 0), qRgb(128, 128, 128)) << "no background: grey";
}

TEST(AlphaImage, TheInsertButtonsGiveTheTextAndWhere) {
  // Mode D writes both spin box values into the text, 128 after AS and 64 after D, while S below
  // yields the letter alone.
  mvtest::WhenModal([](QWidget* w) {
    w->findChild<QRadioButton*>("D")->setChecked(true);
    w->findChild<QSpinBox*>("Edit1")->setValue(128);
    w->findChild<QSpinBox*>("Edit2")->setValue(64);
    w->findChild<QPushButton*>("InsertAllFrames")->click();
  });
  const auto all = AskTransparency(nullptr, kEnglish, Sprite());
  ASSERT_TRUE(all);
  EXPECT_EQ(all->text, "AS128D64");
  EXPECT_TRUE(all->allFrames);

  mvtest::WhenModal([](QWidget* w) {
    w->findChild<QRadioButton*>("S")->setChecked(true);
    w->findChild<QPushButton*>("InsertFrame")->click();
  });
  const auto one = AskTransparency(nullptr, kEnglish, Sprite());
  ASSERT_TRUE(one);
  EXPECT_EQ(one->text, "S");
  EXPECT_FALSE(one->allFrames);

  mvtest::WhenModal([](QWidget* w) { w->findChild<QPushButton*>("CancelBut")->click(); });
  EXPECT_FALSE(AskTransparency(nullptr, kEnglish, Sprite()));
}

}  // namespace
