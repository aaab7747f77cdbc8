/*
 * Drives the dialog that picks picture files and turns them into numbered sprites, through its
 * named controls as a user would. Some tests build the form directly and read its state; others
 * call AskAddImages, which blocks until the dialog closes, so the handler that operates the dialog
 * is registered with WhenModal beforehand. The fixture writes a fresh temporary folder of small
 * pictures for each test, and their differing widths show which file became which sprite. One test
 * goes on to feed the returned choice to AddImageFiles and checks the resulting archive.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeView>
#include <optional>

#include "sprites/Sff.h"
#include "sprites/SprImage.h"
#include "sprites/gfx_pcx.h"
#include "sprites/ui/AddImagesDialog.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

const QString kLanguage = QStringLiteral(MV_SOURCE_DIR "/data/Languages/English-USA.mvl");

// A picture of the given size whose left half is colour 1 (red) and right half colour 2
// (blue); colour 0 is the transparent green.
QImage TwoHalves(int w, int h) {
  // The split uses integer division, so an odd width gives the extra column to blue: width 3 has
  // one red and two blue columns. Colour 0 is in the table but on no pixel, which keeps
  // transparency out of the previews made from these pictures.
  QImage image(w, h, QImage::Format_Indexed8);
  QList<QRgb> table(256, qRgb(0, 0, 0));
  table[0] = qRgb(0, 255, 0);
  table[1] = qRgb(255, 0, 0);
  table[2] = qRgb(0, 0, 255);
  image.setColorTable(table);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.scanLine(y)[x] = x < w / 2 ? 1 : 2;
  return image;
}

template <class T>
T* Child(QWidget* root, const char* name) {
  // The lookup matches both object name and type, base classes included. ADD_FAILURE is used
  // because ASSERT macros cannot appear in a function that returns a value; it marks the test as
  // failed and carries on.
  T* child = root->findChild<T*>(QString::fromLatin1(name));
  if (!child) ADD_FAILURE() << "no control " << name;
  return child;
}

QStringList Shown(QWidget* form) {
  QStringList names;
  auto* list = Child<QListWidget>(form, "FileList");
  for (int row = 0; row < list->count(); ++row) names << list->item(row)->text();
  return names;
}

// Selects the named entries one after another, in the order given (a user clicking them
// with Ctrl held).
void Pick(QWidget* form, const QStringList& names) {
  auto* list = Child<QListWidget>(form, "FileList");
  // Start from nothing, because each step below adds to the selection and entries left from an
  // earlier call would stay chosen.
  list->clearSelection();
  for (const QString& name : names) {
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    // The Select flag adds the entry and keeps those chosen before; the default behaviour would
    // leave only the last name selected. The entry also becomes the current one.
    list->setCurrentItem(found[0], QItemSelectionModel::Select);
  }
}

void Click(QWidget* form, const char* name) {
  // QAbstractButton covers push buttons, check boxes and radio buttons alike. On a check box a
  // click toggles, so calling this twice would undo the choice.
  Child<QAbstractButton>(form, name)->click();
}

// Each test gets its own instance and therefore its own folder, which QTemporaryDir deletes again
// when the fixture goes. A test that needs more files must write them before it builds the form or
// moves the folder tree to them.
struct AddImagesDialogTest : ::testing::Test {
  QTemporaryDir dir;
  // Written out of name order: the list shows them sorted, whatever the folder's order.
  // The widths tell the files apart once they are sprites.
  const std::pair<const char*, int> pngs[3] = {{"b.png", 3}, {"c.png", 5}, {"a.png", 2}};

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    for (const auto& [name, width] : pngs) ASSERT_TRUE(TwoHalves(width, 2).save(Path(name)));
    // A file of a foreign type, which must not turn up under any of the filters.
    mvtest::WriteAll(Path("notes.txt"), "not a picture");
    // The upper-case name serves two checks: the extension filter ignores case, and so does the
    // sorting, since D.PCX comes after c.png although capital D sorts before small letters by
    // character code.
    mvtest::WriteAll(Path("D.PCX"), EncodePCX(TwoHalves(4, 3)));
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(AddImagesDialogTest, FileTypeFiltersByExtensionInAnyCase) {
  TAddImagesForm form(nullptr, kLanguage, dir.path(), {}, false);
  const QStringList allImages = {"a.png", "b.png", "c.png", "D.PCX"};
  EXPECT_EQ(Shown(&form), allImages) << "every image kind is offered first";
  struct Case {
    const char* type;
    QStringList shown;
  };
  const Case cases[] = {
      {"PCX (*.pcx)", {"D.PCX"}},
      {"BMP (*.bmp)", {}},
      {"PNG (*.png)", {"a.png", "b.png", "c.png"}},
      {"PCX, BMP, PNG (*.pcx;*.bmp;*.png)", allImages},
  };
  auto* types = Child<QComboBox>(&form, "FileType");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const int index = types->findText(QString::fromLatin1(c.type));
    // Stops here when the caption is missing; an index of -1 would merely deselect the box and
    // make the next comparison misleading.
    ASSERT_GE(index, 0);
    types->setCurrentIndex(index);
    EXPECT_EQ(Shown(&form), c.shown);
  }
}

TEST_F(AddImagesDialogTest, OkGivesTheSelectedFilesInListOrderWithTheOptions) {
  // Registered before AskAddImages, since that call does not return until this handler has closed
  // the dialog. The values given to the call, axis 3, -4, are read back first to show that they
  // reach the boxes.
  mvtest::WhenModal([](QWidget* form) {
    EXPECT_EQ(form->objectName(), "AddImages");
    EXPECT_EQ(form->windowTitle(), "Add Images");
    EXPECT_EQ(Child<QSpinBox>(form, "X")->value(), 3);
    EXPECT_EQ(Child<QSpinBox>(form, "Y")->value(), -4);
    // Picked out of list order on purpose: the result must come back as a, c, D and not in the
    // order of the clicks.
    Pick(form, {"c.png", "D.PCX", "a.png"});
    Child<QSpinBox>(form, "se1")->setValue(7);
    Child<QSpinBox>(form, "StartVal")->setValue(5);
    Click(form, "rb2");
    // Longer than a comment holds, and not plain ASCII.
    Child<QLineEdit>(form, "ImgName")->setText(QString::fromUtf8("Ação de teste longa"));
    Click(form, "Shared");
    Click(form, "Crop");
    Click(form, "a4");
    Click(form, "OKBut");
  });
  const std::optional<TAddImagesChoice> choice =
      AskAddImages(nullptr, kLanguage, dir.path(), {3, -4}, true);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->files, QStringList({Path("a.png"), Path("c.png"), Path("D.PCX")}));
  EXPECT_EQ(choice->folder, dir.path());
  const TAddOptions& o = choice->options;
  EXPECT_EQ(o.group, 7);
  EXPECT_EQ(o.startImage, 5);
  EXPECT_EQ(o.step, 10);
  // The 19 typed characters are cut to 12 and stored one byte each in Latin-1, where \xe7 and \xe3
  // are the two accented letters. Cutting UTF-8 bytes instead could split a letter in half.
  EXPECT_EQ(o.comment, QByteArray("A\xe7\xe3o de test"));
  EXPECT_TRUE(o.shared);
  EXPECT_TRUE(o.crop);
  EXPECT_EQ(o.axis, TAxisChoice::RightBase);
  // The true passed as the last argument of AskAddImages comes back as this option.
  EXPECT_TRUE(o.addEnd);
}

// With the archive the sprites go to, the image box proposes the chosen group's next free
// number, and OK asks before numbers in use are taken: No keeps the dialog open.
TEST_F(AddImagesDialogTest, ProposesFreeNumbersAndAsksBeforeTakingOnesInUse) {
  TSFF sff;
  // Group 20 gets images 0 to 3, so its next free number is 4, while group 21 has no sprites and
  // starts at 0.
  for (int image = 0; image < 4; ++image) sff.Sprites.push_back(ImportSpriteFile({}, 20, image));
  // The form receives a pointer to the archive, so the archive is declared first and outlives it.
  TAddImagesForm form(nullptr, kLanguage, dir.path(), {}, false, &sff);
  auto* group = Child<QSpinBox>(&form, "se1");
  auto* start = Child<QSpinBox>(&form, "StartVal");
  group->setValue(20);
  EXPECT_EQ(start->value(), 4);
  group->setValue(21);
  EXPECT_EQ(start->value(), 0);
  group->setValue(20);
  Pick(&form, {"a.png", "b.png"});
  // Set after the group, because a change of group writes its own proposal into this box. Two
  // files from 2 with step 1 take 2 and 3, both already in use.
  start->setValue(2);
  form.show();
  // No has to come first: it leaves the form open for the second round, whereas Yes accepts and
  // closes it.
  for (const char* answer : {"NoBut", "YesBut"}) {
    SCOPED_TRACE(answer);
    QString asked;
    mvtest::WhenModal([&asked, answer](QWidget* question) {
      asked = Child<QLabel>(question, "Texto")->text();
      Click(question, answer);
    });
    Click(&form, "OKBut");
    EXPECT_TRUE(asked.contains("Group 20") && asked.contains("2, 3")) << asked.toStdString();
    // Wrapping the name in std::string compares the characters; two plain literals would be
    // compared by address.
    EXPECT_EQ(form.result() == QDialog::Accepted, answer == std::string("YesBut"));
  }
}

// The transparent colour of a true-colour picture is its corners' colour, or the colour the
// author clicks in the preview; what turns transparent is shown, and colour of it inside
// the figure is warned about.
TEST_F(AddImagesDialogTest, PicksTheTransparentColourOfPicturesWithoutPalette) {
  QImage figure(20, 20, QImage::Format_RGB32);
  figure.fill(qRgb(255, 0, 255));
  for (int y = 5; y < 15; ++y)
    for (int x = 5; x < 15; ++x) figure.setPixel(x, y, qRgb(0, 0, 0));
  // One magenta pixel enclosed by the black square. It has the background's colour but no
  // connection to the border, which is exactly what the warning counts.
  figure.setPixel(10, 10, qRgb(255, 0, 255));
  ASSERT_TRUE(figure.save(Path("figure.png")));
  TAddImagesForm form(nullptr, kLanguage, dir.path(), {}, false);
  Pick(&form, {"figure.png"});
  auto* inside = Child<QLabel>(&form, "BackInside");
  EXPECT_TRUE(inside->text().startsWith("1 pixels")) << inside->text().toStdString();
  EXPECT_FALSE(form.Options().background.has_value()) << "the corners decide";
  // The preview draws the background as a chequerboard: no magenta is left in it.
  const QImage shown = Child<QLabel>(&form, "Preview")->pixmap().toImage();
  EXPECT_FALSE(shown.isNull());
  // The mask drops the alpha byte so that only red, green and blue are compared. ASSERT ends the
  // test at the first magenta pixel instead of reporting hundreds.
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      ASSERT_NE(shown.pixel(x, y) & 0xFFFFFF, 0xFF00FFu) << x << ',' << y;
  // A click on the black square picks black.
  auto* preview = Child<QLabel>(&form, "Preview");
  // A 20 x 20 picture is shown unscaled, so the label's centre falls near the picture's middle.
  // The offset of 2 avoids the single magenta pixel there and still lands well within the black
  // square.
  const QPoint centre = preview->contentsRect().center();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(centre + QPoint(2, 2)),
                    QPointF(preview->mapToGlobal(centre + QPoint(2, 2))), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(preview, &press);
  EXPECT_TRUE(Child<QRadioButton>(&form, "BackPicked")->isChecked());
  ASSERT_TRUE(form.Options().background.has_value());
  EXPECT_EQ(*form.Options().background & 0xFFFFFF, 0u);
  // The square has 10 x 10 pixels, one of which is magenta, so 99 black ones remain.
  EXPECT_TRUE(inside->text().startsWith("99 pixels")) << "the square touches no border";
}

TEST_F(AddImagesDialogTest, StepCaptionsFollowTheStartValue) {
  TAddImagesForm form(nullptr, kLanguage, dir.path(), {}, false);
  auto* start = Child<QSpinBox>(&form, "StartVal");
  auto* step1 = Child<QRadioButton>(&form, "rb1");
  auto* step10 = Child<QRadioButton>(&form, "rb2");
  EXPECT_TRUE(step1->isChecked());
  EXPECT_EQ(form.Options().step, 1);
  struct Case {
    int start;
    const char* step1;
    const char* step10;
  };
  // The captions are built from the start value: 95 with step 10 gives 95, 105, 115, 125.
  for (const Case& c : {Case{0, "0,1,2,3, ...", "0,10,20,30, ..."},
                        Case{95, "95,96,97,98, ...", "95,105,115,125, ..."}}) {
    SCOPED_TRACE(c.start);
    start->setValue(c.start);
    EXPECT_EQ(step1->text(), c.step1);
    EXPECT_EQ(step10->text(), c.step10);
    EXPECT_EQ(form.Options().startImage, c.start);
  }
  step10->click();
  EXPECT_EQ(form.Options().step, 10);
  step1->click();
  EXPECT_EQ(form.Options().step, 1);
}

TEST_F(AddImagesDialogTest, AxisButtonsGiveTheirChoice) {
  // With no button clicked yet, the form starts on the custom axis and holds the point it was
  // given.
  TAddImagesForm form(nullptr, kLanguage, dir.path(), {-12, 345}, false);
  EXPECT_EQ(form.Options().axis, TAxisChoice::Custom);
  EXPECT_EQ(form.Options().customAxis, QPoint(-12, 345));
  struct Case {
    const char* name;
    TAxisChoice choice;
    const char* caption;
  };
  const Case cases[] = {
      {"a1", TAxisChoice::LeftTop, "Left, Top"},
      {"a2", TAxisChoice::LeftBase, "Left, Bottom"},
      {"a3", TAxisChoice::RightTop, "Right, Top"},
      {"a4", TAxisChoice::RightBase, "Right, Bottom"},
      {"a5", TAxisChoice::Center, "Center"},
      {"a6", TAxisChoice::CenterBase, "Center, Bottom"},
      {"ap", TAxisChoice::Custom, "Custom"},
  };
  auto* x = Child<QSpinBox>(&form, "X");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* button = Child<QRadioButton>(&form, c.name);
    button->click();
    EXPECT_EQ(button->text(), c.caption);
    EXPECT_EQ(form.Options().axis, c.choice);
    EXPECT_EQ(x->isEnabled(), c.choice == TAxisChoice::Custom) << "X only for the custom axis";
  }
  // The table ends with the custom button, so that choice is still active when the boxes are
  // changed here.
  x->setValue(-40);
  Child<QSpinBox>(&form, "Y")->setValue(7);
  EXPECT_EQ(form.Options().customAxis, QPoint(-40, 7));
}

TEST_F(AddImagesDialogTest, OkWithoutAnImageKeepsTheDialogOpen) {
  TAddImagesForm form(nullptr, kLanguage, dir.path(), {}, false);
  form.show();
  Click(&form, "OKBut");
  // A dialog's result is Rejected until it is accepted, so the result check alone could not tell a
  // refused OK from a closed dialog; visibility does.
  EXPECT_TRUE(form.isVisible());
  EXPECT_NE(form.result(), QDialog::Accepted);
  Pick(&form, {"b.png"});
  Click(&form, "OKBut");
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(AddImagesDialogTest, CancelGivesNothing) {
  mvtest::WhenModal([](QWidget* form) {
    // A file is selected first, so the empty answer can come only from Cancel and not from an
    // empty selection.
    Pick(form, {"a.png"});
    Click(form, "CancelBut");
  });
  EXPECT_FALSE(AskAddImages(nullptr, kLanguage, dir.path(), {}, false));
}

TEST_F(AddImagesDialogTest, DoubleClickAddsThatFile) {
  mvtest::WhenModal([](QWidget* form) {
    Pick(form, {"a.png", "b.png"});
    auto* list = Child<QListWidget>(form, "FileList");
    // Row 2 is c.png, which is not among the two selected files. The double click must replace
    // that selection, not add to it, and accept the dialog by itself. Its position is taken from
    // the item's rectangle, in viewport coordinates.
    mvtest::DoubleClick(list->viewport(), list->visualRect(list->model()->index(2, 0)).center());
  });
  const std::optional<TAddImagesChoice> choice =
      AskAddImages(nullptr, kLanguage, dir.path(), {}, false);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->files, QStringList{Path("c.png")});
}

TEST_F(AddImagesDialogTest, BrowsingAnotherFolderRefillsTheList) {
  const QString sub = Path("more");
  ASSERT_TRUE(QDir().mkpath(sub));
  ASSERT_TRUE(TwoHalves(2, 2).save(sub + "/E.Bmp"));
  TAddImagesForm form(nullptr, kLanguage, dir.path(), {}, false);
  auto* tree = Child<QTreeView>(&form, "Folders");
  auto* model = qobject_cast<QFileSystemModel*>(tree->model());
  ASSERT_TRUE(model);
  EXPECT_EQ(model->filePath(tree->currentIndex()), dir.path()) << "the start folder is chosen";
  // Asking the model for the index of a path works without expanding the tree by hand. Changing
  // the current index is what refills the file list.
  tree->setCurrentIndex(model->index(sub));
  EXPECT_EQ(Shown(&form), QStringList{"E.Bmp"});
  EXPECT_EQ(form.Folder(), sub);
  Pick(&form, {"E.Bmp"});
  EXPECT_EQ(form.SelectedFiles(), QStringList{sub + "/E.Bmp"});
}

TEST_F(AddImagesDialogTest, PreviewShrinksLargePicturesAndShowsSmallOnesAsTheyAre) {
  const QString big = Path("big");
  ASSERT_TRUE(QDir().mkpath(big));
  ASSERT_TRUE(TwoHalves(600, 300).save(big + "/wide.png"));
  TAddImagesForm form(nullptr, kLanguage, big, {}, false);
  auto* preview = Child<QLabel>(&form, "Preview");
  const QSize box = preview->contentsRect().size();
  // If the label ever became 600 pixels wide, nothing would be shrunk and the checks below would
  // prove nothing.
  ASSERT_LT(box.width(), 600) << "the picture must be larger than the preview";
  Pick(&form, {"wide.png"});
  QImage shown = preview->pixmap().toImage();
  EXPECT_EQ(shown.width(), box.width());
  EXPECT_EQ(shown.height(), box.width() / 2) << "aspect kept";
  QSet<QRgb> colours;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) colours.insert(shown.pixel(x, y) & 0xFFFFFF);
  // Smooth scaling would mix red and blue along the seam; exactly two colours means that pixels
  // were picked and not averaged.
  EXPECT_EQ(colours, QSet<QRgb>({0xFF0000, 0x0000FF})) << "no blended pixels";

  auto* tree = Child<QTreeView>(&form, "Folders");
  // Back to the fixture's folder, where the 4 x 3 picture is smaller than the label and must keep
  // its size.
  tree->setCurrentIndex(qobject_cast<QFileSystemModel*>(tree->model())->index(dir.path()));
  Pick(&form, {"D.PCX"});
  shown = preview->pixmap().toImage();
  EXPECT_EQ(shown.size(), QSize(4, 3));
  EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shown.pixel(3, 2) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(AddImagesDialogTest, ChoiceAddsNumberedSpritesAfterTheCurrentOne) {
  mvtest::WhenModal([](QWidget* form) {
    auto* types = Child<QComboBox>(form, "FileType");
    // The filter hides D.PCX, so selecting the whole list yields the three PNG files.
    types->setCurrentIndex(types->findText("PNG (*.png)"));
    Child<QListWidget>(form, "FileList")->selectAll();
    Child<QSpinBox>(form, "se1")->setValue(2);
    Child<QSpinBox>(form, "StartVal")->setValue(5);
    Click(form, "rb2");
    Click(form, "OKBut");
  });
  const std::optional<TAddImagesChoice> choice =
      AskAddImages(nullptr, kLanguage, dir.path(), {}, false);
  ASSERT_TRUE(choice);

  TSFF sff;
  for (int image = 0; image < 3; ++image) sff.Sprites.push_back(ImportSpriteFile({}, 1, image));
  QByteArray palette;
  // With sprite 0 as the current one and addEnd off, the new sprites go to positions 1 to 3. The
  // order becomes 1,0 then 2,5 2,15 2,25 then 1,1 1,2, which explains the indices checked below.
  AddImageFiles(sff, palette, choice->files, choice->options, 0);

  ASSERT_EQ(sff.Count(), 6);
  EXPECT_TRUE(sff.Sprites[0].Is(1, 0));
  EXPECT_TRUE(sff.Sprites[4].Is(1, 1));
  EXPECT_TRUE(sff.Sprites[5].Is(1, 2));
  // a.png, b.png, c.png in list order, whatever order they were written in.
  const int widths[] = {2, 3, 5};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    const TSFFSprite& added = sff.Sprites[1 + n];
    EXPECT_TRUE(added.Is(2, 5 + 10 * n));
    EXPECT_EQ(DecodePCX(added.Payload).width(), widths[n]);
  }
}

}  // namespace

// Numbers within names compare by value: plain text order would place frame10 and frame11 before
// frame2. The files hold a single letter, as listing goes by name and needs no readable picture,
// and the controls are found by object name, so no language file is required.
TEST(AddImagesDialogOrder, NumberedFramesAreListedInTheOrderTheyWereDrawn) {
  QTemporaryDir frames;
  for (const char* name : {"frame10.pcx", "frame2.pcx", "Frame1.pcx", "frame11.pcx"})
    mvtest::WriteAll(frames.filePath(name), "x");
  TAddImagesForm form(nullptr, QString(), frames.path(), {}, false);
  QStringList names;
  auto* list = form.findChild<QListWidget*>(QStringLiteral("FileList"));
  ASSERT_NE(list, nullptr);
  for (int row = 0; row < list->count(); ++row) names << list->item(row)->text();
  EXPECT_EQ(names, (QStringList{"Frame1.pcx", "frame2.pcx", "frame10.pcx", "frame11.pcx"}));
}
