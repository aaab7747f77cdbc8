#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>

#include "app/ui/DesignArea.h"
#include "app/ui/MainForm.h"
#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"
#include "sprites/ui/OrganizerPage.h"
#include "sprites/ui/SpritePage.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

const QString kLanguages = QStringLiteral(MV_SOURCE_DIR "/data/Languages");

struct SpritePageTest : ::testing::Test {
  QTemporaryDir dir;
  std::unique_ptr<TMainForm> form;

  void SetUp() override {
    QDir().mkpath(dir.filePath("Languages"));
    QFile::copy(kLanguages + "/English-USA.mvl", dir.filePath("Languages/English-USA.mvl"));
    form = std::make_unique<TMainForm>(dir.path(), QStringList{});
    form->Start();
    form->ShowPage(TPageButton::Spr);
  }
  template <class T>
  T* Find(const char* name) const {
    return form->findChild<T*>(QString::fromLatin1(name));
  }
  TSpriteDocument& Doc() { return form->Ws().Sprites; }
};

// What typing into a box does: new text, marked as edited by the user.
void Type(QLineEdit* box, const QString& text) {
  box->setText(text);
  box->setModified(true);
}

// A 4 x 3 picture whose top-left pixel is colour 5 (pure red) and the rest colour 0.
QByteArray Marker() {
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
  QFile::copy(mvtest::CorpusDir() + "/kfm/kfm.sff", path);
  form->AddToHistory(path);
  form->ShowPage(TPageButton::Def);
  form->OpenRecent(0);
  EXPECT_EQ(form->CurrentPage(), TPageButton::Spr);
  EXPECT_EQ(form->Ws().SffFileName, path);
  EXPECT_TRUE(QFileInfo::exists(path + ".bak")) << "backup copy on open";
  ASSERT_EQ(Doc().Count(), 274);
  EXPECT_EQ(Find<QLabel>("SprPosLabel")->text(), "1 / 274");

  int linked = -1;
  for (int i = 0; i < Doc().Count() && linked < 0; ++i)
    if (!Doc().Sff.Sprites[i].HasPayload()) linked = i;
  ASSERT_GE(linked, 0);
  Find<QScrollBar>("SelImg")->setValue(linked);
  const TSFFSprite& target = Doc().Sff.Sprites[Doc().Sff.ResolveLink(linked)];
  EXPECT_TRUE(Find<QCheckBox>("LnkSpr")->isChecked());
  EXPECT_EQ(Find<QCheckBox>("LnkSpr")->text(),
            QStringLiteral("Linked to %1,%2").arg(target.Group()).arg(target.Image()));
  EXPECT_EQ(Find<QLabel>("SprPosLabel")->text(), QStringLiteral("%1 / 274").arg(linked + 1));
}

TEST_F(SpritePageTest, TheSpriteLandsWhereItsAxisSaysAtEveryZoom) {
  TSpriteDocument& doc = Doc();
  doc.Sff.Sprites[0].Payload = Marker();
  doc.Sff.Sprites[0].SetXAxis(10);
  doc.Sff.Sprites[0].SetYAxis(20);
  doc.Sff.Sprites[0].SetGroup(1);  // 0,0 would be shown with the current palette
  TSpritePage* page = form->SpritePage();
  page->ShowSprite();
  page->Zoom(+1);
  page->Zoom(+1);
  TDesignArea* view = form->DesignView();
  ASSERT_EQ(view->Zoom(), 3);
  const QPoint cross = view->CrossPosition();
  EXPECT_EQ(view->ImageRect().topLeft(), cross - QPoint(9, 39)) << "cross left - 3 x (10 - 7)";
  const QImage shot = view->grab().toImage();
  const QPoint at = cross - QPoint(9, 39);
  EXPECT_EQ(shot.pixelColor(at + QPoint(1, 1)), QColor(255, 0, 0)) << "the top-left pixel, 3 x 3";
  EXPECT_EQ(shot.pixelColor(at + QPoint(4, 1)), view->Background()) << "colour 0 is transparent";
  page->Zoom(+5);
  EXPECT_EQ(view->Zoom(), 5) << "zoom stops at 5";
  page->Zoom(-9);
  EXPECT_EQ(view->Zoom(), 1) << "and at 1";
}

TEST_F(SpritePageTest, EditsSurviveSaveAndReopen) {
  TSpriteDocument& doc = Doc();
  doc.Sff.Sprites[0].Payload = Marker();
  form->SpritePage()->ShowSprite();
  Type(Find<QLineEdit>("Grupo"), "12");
  Type(Find<QLineEdit>("XAxis"), "-4");
  Type(Find<QLineEdit>("Comentario"), "hero");
  const QString path = dir.filePath("out.sff");
  mvtest::WhenModal([path](QWidget* w) {
    auto* files = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(files, nullptr);
    files->selectFile(path);
    mvtest::WhenModal(
        [](QWidget* format) {
          format->findChild<QRadioButton*>("OptGlobal")->setChecked(true);
          format->findChild<QPushButton*>("OKBut")->click();
        },
        files);
    static_cast<QDialog*>(files)->accept();
  });
  ASSERT_TRUE(form->SpritePage()->SaveAsClick());
  EXPECT_EQ(form->Ws().SffFileName, path);

  TSFF saved;
  ASSERT_TRUE(saved.LoadFromFile(path));
  EXPECT_EQ(saved.PaletteMode(), 1);
  EXPECT_EQ(saved.Sprites[0].Group(), 12);
  EXPECT_EQ(saved.Sprites[0].XAxis(), -4);
  EXPECT_EQ(saved.Sprites[0].Comment(), "hero");
  EXPECT_EQ(saved.Sprites[0].Payload, Marker());

  form->SpritePage()->NewClick();
  EXPECT_TRUE(form->Ws().SffFileName.isEmpty());
  ASSERT_TRUE(form->SpritePage()->OpenFile(path, false));
  EXPECT_EQ(Find<QLineEdit>("Grupo")->text(), "12");
  EXPECT_EQ(Find<QLineEdit>("Comentario")->text(), "hero");
}

TEST_F(SpritePageTest, DuplicateFindAndDeleteThroughTheButtons) {
  TSpriteDocument& doc = Doc();
  doc.Sff.Sprites[0].Payload = Marker();
  doc.Sff.Sprites[0].SetGroup(4);
  form->SpritePage()->ShowSprite();
  auto click = [this](const char* name) { Find<QToolButton>(name)->click(); };
  EXPECT_FALSE(Find<QToolButton>("DelSpr")->isEnabled()) << "the last sprite cannot go";

  mvtest::WhenModal([](QWidget* w) { w->findChild<QPushButton*>("OKBut")->click(); });
  click("DuplSpr");
  ASSERT_EQ(doc.Count(), 2);
  EXPECT_EQ(Find<QLabel>("SprPosLabel")->text(), "2 / 2");
  EXPECT_TRUE(Find<QCheckBox>("LnkSpr")->isChecked()) << "linked is the default";
  EXPECT_EQ(Find<QCheckBox>("LnkSpr")->text(), "Linked to 4,0");

  Type(Find<QLineEdit>("Imagem"), "9");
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
  form->SpritePage()->ShowSprite();
  form->ShowPage(TPageButton::Org);
  auto* list = Find<QTableView>("OrgSpr");
  ASSERT_EQ(list->model()->rowCount(), 4);
  EXPECT_EQ(list->model()->index(1, 0).data().toInt(), 9000);

  form->findChild<TOrganizerPage*>("ORG")->SelectRows({2, 3});
  Find<QToolButton>("MoveUp")->click();
  EXPECT_EQ(doc.Sff.Sprites[1].Group(), 0);
  EXPECT_EQ(doc.Sff.Sprites[2].Group(), 2);
  EXPECT_EQ(doc.Sff.Sprites[3].Group(), 9000);

  Find<QToolButton>("AutoOrg")->click();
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
  doc.Sff.Sprites[0].Payload.chop(768);
  form->SpritePage()->ShowSprite();

  QImage rgb(3, 2, QImage::Format_RGB888);
  rgb.fill(QColor(10, 200, 30));
  rgb.setPixel(2, 1, qRgb(250, 0, 0));
  ASSERT_TRUE(rgb.save(dir.filePath("new.bmp")));
  ASSERT_TRUE(form->SpritePage()->ReplacePicture(dir.filePath("new.bmp")));
  const TSFFSprite& s = doc.Sff.Sprites[0];
  EXPECT_FALSE(s.SamePalette()) << "a replaced picture carries its own palette";
  EXPECT_EQ(s.Comment(), "new.bmp");
  EXPECT_EQ(Find<QLabel>("TamBmp")->text(), "Size: 3 x 2 px.");
  EXPECT_EQ(doc.CurrentImage().format(), QImage::Format_RGB888);

  form->SpritePage()->ConvertTo8BitClick();
  const QImage converted = doc.CurrentImage();
  ASSERT_EQ(converted.format(), QImage::Format_Indexed8);
  EXPECT_EQ(converted.pixel(2, 1), qRgb(250, 0, 0)) << "colours survive the conversion";
  EXPECT_EQ(converted.pixel(0, 0), qRgb(10, 200, 30));
}

TEST_F(SpritePageTest, DamagedArchiveKeepsWhatWasReadAndSaysWhy) {
  TSFF sff;
  sff.Sprites.resize(3);
  for (TSFFSprite& s : sff.Sprites) s.Payload = Marker();
  const QString path = dir.filePath("cut.sff");
  mvtest::WriteAll(path, sff.SaveToBytes().chopped(5));
  QString told;
  mvtest::WhenModal([&told](QWidget* w) {
    told = w->findChild<QLabel*>("qt_msgbox_label")
               ? w->findChild<QLabel*>("qt_msgbox_label")->text()
               : QString();
    w->close();
  });
  EXPECT_FALSE(form->SpritePage()->OpenFile(path, false));
  EXPECT_TRUE(told.contains("Sprite 2")) << told.toStdString();
  EXPECT_EQ(Doc().Count(), 2);
  EXPECT_EQ(Find<QLabel>("SprPosLabel")->text(), "1 / 2");
}

}  // namespace
