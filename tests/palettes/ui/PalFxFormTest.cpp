/*
 * Works the palette effects form through its child widgets, found by object name, and checks the
 * recoloured preview, the generated text and the round trip of a named preset. Each test builds
 * its own form in a temporary folder, over a picture of two pixels.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include "palettes/ui/PalFxForm.h"

namespace {

const QString kEnglish = QStringLiteral(MV_SOURCE_DIR "/data/Languages/English-USA.mvl");

// Pixel 1 uses (200, 100, 0), whose average (200 + 100 + 0) / 3 = 100 gives the grey expected when
// Color is 0.
QImage Picture() {
  QImage picture(2, 1, QImage::Format_Indexed8);
  picture.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 0)});
  picture.setPixel(0, 0, 0);
  picture.setPixel(1, 0, 1);
  return picture;
}

TEST(PalFxForm, DefaultsLeaveThePictureAndColourZeroGreys) {
  QTemporaryDir dir;
  TPalFxForm form(nullptr, kEnglish, Picture(), dir.path());
  form.Tick();
  EXPECT_EQ(form.Preview().color(1), Picture().color(1)) << "defaults change nothing";
  // Effects change the colour table; the pixel keeps its index.
  EXPECT_EQ(form.Preview().pixelIndex(1, 0), 1);
  form.findChild<QSpinBox*>("Color")->setValue(0);
  form.Tick();
  EXPECT_EQ(form.Preview().color(1), qRgb(100, 100, 100));
  EXPECT_EQ(form.Preview().color(0), qRgb(1, 2, 3)) << "colour 0 stays";
  EXPECT_TRUE(form.Text().contains("color = 0"));
  form.findChild<QPushButton*>("Default")->click();
  EXPECT_EQ(form.Parameters(), TPalFX());

  TPalFxForm blank(nullptr, kEnglish, QImage(), dir.path());
  EXPECT_EQ(blank.Preview().size(), QSize(100, 100)) << "nothing shown: the blank picture";
}

TEST(PalFxForm, PresetsAreSavedListedLoadedAndSent) {
  QTemporaryDir dir;
  TPalFxForm form(nullptr, kEnglish, Picture(), dir.path());
  form.findChild<QSpinBox*>("AddR")->setValue(40);
  form.findChild<QCheckBox*>("Invert")->setChecked(true);
  form.findChild<QLineEdit*>("CfgName")->setText("hot");
  form.findChild<QToolButton*>("AddPalFX")->click();
  auto* list = form.findChild<QListWidget*>("ListBox1");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "hot");

  // Clears the parameters first, so the values checked below must come from the preset.
  form.SetParameters(TPalFX());
  form.LoadPreset("hot");
  EXPECT_EQ(form.Parameters().AddR, 40);
  EXPECT_TRUE(form.Parameters().Invert);

  QStringList lines;
  int sent = 0;
  QObject::connect(&form, &TPalFxForm::SendText, [&](const QStringList& text) {
    lines = text;
    ++sent;
  });
  // The slot runs inside click(), so the count and the lines can be checked straight away.
  form.findChild<QPushButton*>("SendEdit")->click();
  ASSERT_EQ(sent, 1);
  EXPECT_TRUE(lines.contains("add = 40,0,0"));
  EXPECT_TRUE(lines.contains("invertall = 1"));
}

}  // namespace
