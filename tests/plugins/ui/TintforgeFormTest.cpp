// Tintforge's window, driven by its controls.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "TintforgeFixtures.h"
#include "plugins/tintforge/ui/TintforgeForm.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

using tintforge::DistinctColors;
using tintforge::ExpectedAct;
using tintforge::kMagenta;
using tintforge::kTeal;
using tintforge::PaletteOf;
using tintforge::WritePcx;

// GoogleTest builds a new fixture for each test, so the folder starts empty and the window starts
// without pictures. The folder is declared before the window and therefore outlives it.
struct TintforgeForm : ::testing::Test {
  QTemporaryDir dir;
  TMainFormTool form;

  template <class T>
  T* Find(const char* name) {
    // A child must match both the name and the type T. Callers use the result at once without
    // testing it, so the check for null has to happen here.
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    mvtest::Require(found, name);
    return found;
  }
  QStringList Rows() {
    // Joins both columns of each row, so that a single comparison covers the number of rows, their
    // order and their texts.
    QStringList rows;
    auto* list = Find<QTreeWidget>("ImageList");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      rows << list->topLevelItem(i)->text(0) + " | " + list->topLevelItem(i)->text(1);
    return rows;
  }
  // Every .act file in the test folder.
  QStringList Acts() { return QDir(dir.path()).entryList({"*.act"}, QDir::Files); }
  // Answers the next dialog as a save dialog for palettes, typing `name` in the test folder.
  void SaveAs(const QString& name) {
    const QString typed = dir.filePath(name);
    // The path is captured by value because the lambda runs after SaveAs has returned. Call SaveAs
    // before the click that opens the dialog: the click does not return until the dialog has been
    // answered.
    mvtest::WhenModal([typed](QWidget* w) {
      auto* files = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(files, nullptr);
      EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
      EXPECT_EQ(files->nameFilters(), QStringList{"Mugen Palette (*.act)"});
      files->selectFile(typed);
      // QFileDialog declares accept() protected, while it is public in QDialog. The call is
      // virtual, so the file dialog's own version still runs.
      static_cast<QDialog*>(files)->accept();
    });
  }
};

TEST_F(TintforgeForm, AddListsEveryChosenPictureAndDeleteRemovesTheSelectedRows) {
  QStringList names = {"a.pcx", "b.pcx", "c.pcx"};
  // The pictures must exist on disk, because a dialog in ExistingFiles mode does not accept names
  // it cannot find.
  for (const QString& name : names) WritePcx(dir.filePath(name), PaletteOf(kMagenta, {kTeal}));
  mvtest::WhenModal([this](QWidget* w) {
    auto* files = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(files->nameFilters(), QStringList{"ZSoft PaintBrush (*.pcx)"});
    // The folder comes first, since the names typed next have no path and are looked up in the
    // dialog's current folder.
    files->setDirectory(dir.path());
    // Quoted names separated by blanks are how QFileDialog's name box holds a choice of several
    // files.
    files->selectFile(R"("a.pcx" "b.pcx" "c.pcx")");
    static_cast<QDialog*>(files)->accept();
  });
  Find<QPushButton>("AddBut")->click();
  const QString folder = QDir::toNativeSeparators(dir.path());
  // This has to be an ASSERT: with fewer than three rows topLevelItem(2) would return null below.
  ASSERT_EQ(Rows(), QStringList({"a.pcx | " + folder, "b.pcx | " + folder, "c.pcx | " + folder}));

  auto* list = Find<QTreeWidget>("ImageList");
  // The two rows are not neighbours. Removing row 0 moves the third picture to index 1, so a
  // deletion that went by the old indexes would leave the wrong row behind.
  list->topLevelItem(0)->setSelected(true);
  list->topLevelItem(2)->setSelected(true);
  Find<QPushButton>("DelBut")->click();
  EXPECT_EQ(Rows(), QStringList{"b.pcx | " + folder});
  // The form's own list of paths must shrink together with the visible rows.
  EXPECT_EQ(form.Files(), QStringList{dir.filePath("b.pcx")});
}

TEST_F(TintforgeForm, GenerateWritesThePaletteOfTheListedPictures) {
  // Ten colours, then ten more of which five are new: fifteen, each once.
  form.AddFiles({WritePcx(dir.filePath("one.pcx"), PaletteOf(kMagenta, DistinctColors(0, 10))),
                 WritePcx(dir.filePath("two.pcx"), PaletteOf(kTeal, DistinctColors(5, 10)))});
  // The name is typed without an extension, yet the result is read from robo.act, so the extension
  // has to be added on the way. Colours 0 to 9 and 5 to 14 merge into 0 to 14, and the expected
  // file carries teal, which belongs to the picture listed last.
  SaveAs("robo");
  Find<QPushButton>("GenerateBut")->click();
  EXPECT_EQ(Find<QLabel>("ColorsLabel")->text(), "15 colors");
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("robo.act")), ExpectedAct(DistinctColors(0, 15), kTeal));
  auto* bar = Find<QProgressBar>("ProgressBar");
  // QProgressBar::reset() leaves the value below the minimum, so comparing with the minimum itself
  // would fail.
  EXPECT_LT(bar->value(), bar->minimum()) << "the bar is empty again";

  // A second run starts from the listed files alone: the same file again.
  QFile::remove(dir.filePath("robo.act"));
  // With the first file removed, the read below can only see what this run wrote. This time the
  // typed name already has its extension and must still end up as robo.act.
  SaveAs("robo.act");
  Find<QPushButton>("GenerateBut")->click();
  EXPECT_EQ(Find<QLabel>("ColorsLabel")->text(), "15 colors");
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("robo.act")), ExpectedAct(DistinctColors(0, 15), kTeal));
}

TEST_F(TintforgeForm, ManyColoursAreBuiltOnlyWithTheOptimisingOption) {
  const QList<QRgb> all = DistinctColors(0, 300);
  // The first picture holds colours 0 to 254 and the second 200 to 299. They share 55, so the
  // total is 255 + 100 - 55 = 300, above the limit of 256.
  form.AddFiles({WritePcx(dir.filePath("one.pcx"), PaletteOf(kMagenta, all.mid(0, 255))),
                 WritePcx(dir.filePath("two.pcx"), PaletteOf(kTeal, all.mid(200, 100)))});
  EXPECT_TRUE(Find<QRadioButton>("OptMin256")->isChecked()) << "the first option is the default";

  // The first option shows the count, asks for no file and says why.
  QStringList asked;
  {
    // Records and rejects each dialog while it is in scope. It has to be gone before SaveAs below
    // sets up its own answer, hence the inner block.
    mvtest::EveryModal any([&asked](QWidget* w) {
      const auto* box = qobject_cast<QMessageBox*>(w);
      // A dialog that is not a message box is noted by its class name, so an unexpected save
      // dialog would appear in the list and break the count of one.
      asked << (box ? w->objectName() + ": " + box->text() : w->metaObject()->className());
      QMetaObject::invokeMethod(w, "reject");
    });
    Find<QPushButton>("GenerateBut")->click();
  }
  ASSERT_EQ(asked.size(), 1) << asked.join(" | ").toStdString();
  EXPECT_TRUE(asked[0].startsWith("TooManyColorsBox: ")) << asked[0].toStdString();
  EXPECT_TRUE(asked[0].contains("256") && asked[0].contains("optimized palette"))
      << asked[0].toStdString();
  EXPECT_EQ(Find<QLabel>("ColorsLabel")->text(), "300 colors");
  EXPECT_EQ(Acts(), QStringList());

  // The second builds a palette of them.
  Find<QRadioButton>("OptOtm256")->click();
  SaveAs("many");
  Find<QPushButton>("GenerateBut")->click();
  EXPECT_EQ(Find<QLabel>("ColorsLabel")->text(), "300 colors");
  const QByteArray act = mvtest::ReadAll(dir.filePath("many.act"));
  // 256 entries of three bytes each make 768. The last entry must be the teal of the second
  // picture; the reduced colours before it are not compared.
  ASSERT_EQ(act.size(), 768);
  EXPECT_EQ(act.right(3), tintforge::Bytes({kTeal}));
}

TEST_F(TintforgeForm, AFileWithoutAWholePaletteShowsErrorAndWritesNothing) {
  struct {
    const char* what;
    QByteArray bytes;  // null: the file is gone
  } const cases[] = {
      {"a short file", QByteArray(767, '\x01')},
      {"a file gone since it was listed", QByteArray()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir here;
    const QString bad = here.filePath("bad.pcx");
    // A null array differs from an empty one: for the null case no file is created, and the path
    // given to the form leads nowhere. The other case has 767 bytes, one short of a 768-byte
    // palette.
    if (!c.bytes.isNull()) mvtest::WriteAll(bad, c.bytes);
    TMainFormTool tool;
    // The readable picture comes first, so the failure happens when one colour could already have
    // been counted.
    tool.AddFiles({WritePcx(here.filePath("good.pcx"), PaletteOf(kMagenta, {kTeal})), bad});
    QStringList asked;
    {
      mvtest::EveryModal any([&asked](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        asked << (box ? box->text() : QString::fromLatin1(w->metaObject()->className()));
        QMetaObject::invokeMethod(w, "reject");
      });
      tool.findChild<QPushButton*>("GenerateBut")->click();
    }
    // One entry means one message and no save dialog. The label stays blank too, so no partial
    // count is shown.
    EXPECT_EQ(asked, QStringList{"Error!"});
    EXPECT_EQ(QDir(here.path()).entryList({"*.act"}, QDir::Files), QStringList());
    EXPECT_EQ(tool.findChild<QLabel*>("ColorsLabel")->text(), QString());
  }
}

TEST_F(TintforgeForm, CancellingTheSaveDialogWritesNothing) {
  form.AddFiles({WritePcx(dir.filePath("one.pcx"), PaletteOf(kMagenta, {kTeal}))});
  mvtest::WhenModal([](QWidget* w) { QMetaObject::invokeMethod(w, "reject"); });
  Find<QPushButton>("GenerateBut")->click();
  // The count is shown even though the dialog was cancelled, and the plural word is used for one
  // colour as well.
  EXPECT_EQ(Find<QLabel>("ColorsLabel")->text(), "1 colors");
  EXPECT_EQ(Acts(), QStringList());
}

TEST_F(TintforgeForm, CloseIsTheWayOutThatCountsAsDone) {
  struct {
    const char* what;
    std::function<void(TMainFormTool&)> leave;
    int result;
  } const cases[] = {
      {"Close", [](TMainFormTool& f) { f.findChild<QPushButton*>("CloseBut")->click(); },
       QDialog::Accepted},
      {"the title bar", [](TMainFormTool& f) { f.close(); }, QDialog::Rejected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMainFormTool tool;
    // Set up before exec(), which blocks until the window is left. Capturing by reference works
    // because exec() returns within the same pass of the loop.
    mvtest::WhenModal([&c, &tool](QWidget* w) {
      EXPECT_EQ(w, &tool);
      c.leave(tool);
    });
    // exec() returns the code the dialog finished with; closing a visible QDialog by its title bar
    // counts as a rejection.
    EXPECT_EQ(tool.exec(), c.result);
  }
}

TEST_F(TintforgeForm, TextsComeFromTheLanguageFile) {
  const QString portuguese = QStringLiteral(MV_SOURCE_DIR "/data/Languages/Portugues-Brasil.mvl");
  struct {
    const char* what;
    QString file;
    QStringList texts;  // caption, list label, the four buttons, option box, the two options
    QString colors;
  } const cases[] = {
      {"no language file",
       QString(),
       {"Tintforge", "Image", "Add", "Delete", "Generate", "Close",
        "Options:", "Generate only when the images have 256 colors or fewer",
        "Generate an optimized palette when there are more than 256 colors"},
       "1 colors"},
      {"Portuguese",
       portuguese,
       {"Tintforge (gerador de paletas)", "Imagem", "Adicionar", "Excluir", "Gerar", "Fechar",
        "Opções:", "Gerar só quando as imagens tiverem até 256 cores",
        "Gerar uma paleta otimizada quando houver mais de 256 cores"},
       "1 cores"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMainFormTool tool;
    tool.ApplyLanguage(c.file, QString());
    // Buttons, labels and group boxes share no text accessor, so the class decides which one is
    // read; radio buttons count as buttons. A missing widget yields "(no name)", which fails the
    // comparison readably instead of crashing.
    auto text = [&tool](const char* name) {
      QWidget* w = tool.findChild<QWidget*>(QString::fromLatin1(name));
      if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
      if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
      if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
      return QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
    };
    EXPECT_EQ(QStringList({tool.windowTitle(), text("ImageLabel"), text("AddBut"), text("DelBut"),
                           text("GenerateBut"), text("CloseBut"), text("OptionsBox"),
                           text("OptMin256"), text("OptOtm256")}),
              c.texts);
    // The word for colours only shows after a count, so one picture is counted and the save dialog
    // is then rejected.
    QTemporaryDir here;
    tool.AddFiles({WritePcx(here.filePath("one.pcx"), PaletteOf(kMagenta, {kTeal}))});
    mvtest::WhenModal([](QWidget* w) { QMetaObject::invokeMethod(w, "reject"); });
    tool.findChild<QPushButton*>("GenerateBut")->click();
    EXPECT_EQ(tool.findChild<QLabel*>("ColorsLabel")->text(), c.colors);
  }
}

TEST_F(TintforgeForm, TheHostsFontWinsOverTheLanguageFiles) {
  const QString withFont = dir.filePath("WithFont.mvl");
  mvtest::WriteAll(withFont, "[Info]\r\nFont=Liberation Serif\r\n[Strings]\r\nzAdd=Add\r\n");
  const QString withoutFont = dir.filePath("WithoutFont.mvl");
  mvtest::WriteAll(withoutFont, "[Info]\r\nLang=Plain\r\n[Strings]\r\nzAdd=Add\r\n");
  // Taken from a window that was never given a language, because the default font depends on the
  // machine.
  const QString appFont = TMainFormTool().font().family();
  struct {
    const char* what;
    QString file, host, family;
  } const cases[] = {
      {"nothing names one", QString(), QString(), appFont},
      {"the language file's", withFont, QString(), "Liberation Serif"},
      {"the language file's default", withoutFont, QString(), "MS Sans Serif"},
      {"the host's over the file's", withFont, "DejaVu Serif", "DejaVu Serif"},
      {"the host's without a file", QString(), "DejaVu Serif", "DejaVu Serif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMainFormTool tool;
    tool.ApplyLanguage(c.file, c.host);
    // families() can be empty, in which case family() is used. QFont reports the family that was
    // asked for, not the one matched, so these fonts need not be installed.
    EXPECT_EQ(tool.font().families().value(0, tool.font().family()), c.family);
  }
}

}  // namespace
