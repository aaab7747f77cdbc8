/*
 * Checks the dialog that writes a character's move list as an HTML page. The first fixture gives
 * the form a fake shell holding two commands and a character name, then fills it; its tests read
 * the filled widgets or save a page and compare the text and images written. The last test goes
 * through the real main window instead, to see that the menu entry and the tool bar button both
 * open the dialog.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/ui/HtmlForm.h"
#include "support/FakeShell.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

// The shipped layouts in the program folder.
void CopyLayouts(const QString& programDir) {
  const QDir source(QStringLiteral(MV_SOURCE_DIR "/data/Layouts"));
  // The list file lies beside the layout folders, so the loop below, which visits folders, would
  // miss it.
  mvtest::WriteAll(programDir + "/Layouts/Layouts.mvt",
                   mvtest::ReadAll(source.filePath("Layouts.mvt")));
  for (const QString& layout : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    for (const QString& file : QDir(source.filePath(layout)).entryList(QDir::Files))
      mvtest::WriteAll(programDir + "/Layouts/" + layout + "/" + file,
                       mvtest::ReadAll(source.filePath(layout + "/" + file)));
}

class HtmlFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // QCF_x has a State -1 that triggers on it and FF has none, so the two rows show both ways a
    // move gets its name. The state's name holds & and < to test escaping.
    shell.Ws().Commands.Load(
        "[Command]\r\nname = \"QCF_x\"\r\ncommand = ~D, DF, F, x\r\n"
        "[Command]\r\nname = \"FF\"\r\ncommand = F, F\r\n"
        "[Statedef -1]\r\n[State -1, Fire & <Ball>]\r\ntrigger1 = command = \"QCF_x\"\r\n");
    TDefinition def = shell.Ws().Definition.Fields();
    def.DisplayName = "Kung Fu Man";
    shell.Ws().Definition.SetFields(def);
    // Fill comes last because the commands and the name must already be in the shell.
    form.Fill();
  }
  template <class T>
  T* Child(const char* name) {
    return form.findChild<T*>(QString::fromLatin1(name));
  }

  mvtest::FakeShell shell{CopyLayouts};
  // Declared after the shell, so the form is destroyed before the shell it points to.
  THTMLForm form{&shell, &shell.Parent};
  QTemporaryDir out;
};

}  // namespace

TEST_F(HtmlFormTest, FillsLayoutsAndMovesAllTicked) {
  auto* layouts = Child<QComboBox>("LCombo");
  ASSERT_EQ(layouts->count(), 2);
  EXPECT_EQ(layouts->itemText(0), "Classic");
  EXPECT_EQ(layouts->itemText(1), "Midnight");
  EXPECT_EQ(layouts->currentIndex(), 0);
  auto* list = Child<QTreeWidget>("ListView");
  ASSERT_EQ(list->topLevelItemCount(), 2);
  // The first row takes the name of the state triggered by QCF_x; FF keeps its command name.
  EXPECT_EQ(list->topLevelItem(0)->text(0), "Fire & <Ball>");
  EXPECT_EQ(list->topLevelItem(0)->text(1), "~D, DF, F, x");
  EXPECT_EQ(list->topLevelItem(1)->text(0), "FF");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(list->topLevelItem(i)->checkState(0), Qt::Checked);
}

TEST_F(HtmlFormTest, SavesTheTicksTheBoxesAndTheTextsItShows) {
  Child<QComboBox>("LCombo")->setCurrentIndex(1);
  Child<QTreeWidget>("ListView")->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  // Bold also matters to the check on FF below: without it no move would stand in strong tags and
  // that check would prove nothing.
  Child<QCheckBox>("BoldName")->setChecked(true);
  Child<QLineEdit>("EMail")->setText("me@example.org");
  Child<QLineEdit>("tTexto")->setText("Thanks");
  Child<QPlainTextEdit>("cTexto")->setPlainText("one\ntwo");

  const QString pageFile = out.filePath("page.html");
  const THtmlExportResult result = form.SaveTo(pageFile);
  EXPECT_TRUE(result.Written);
  const QString page = QString::fromUtf8(mvtest::ReadAll(pageFile));
  EXPECT_TRUE(page.contains("panel moves"));  // the second layout's page
  EXPECT_TRUE(page.contains("<strong>Fire &amp; &lt;Ball&gt;</strong><br>"));
  EXPECT_FALSE(page.contains("<strong>FF</strong>"));
  EXPECT_TRUE(page.contains(">me@example.org</a>"));
  EXPECT_TRUE(page.contains("<h2>Thanks</h2>"));
  // The line feed becomes a br, and the last line gets one too.
  EXPECT_TRUE(page.contains("one<br>two<br>"));
  EXPECT_TRUE(page.contains("<title>Kung Fu Man</title>"));
  // The buttons of the chosen layout are beside the page.
  EXPECT_EQ(mvtest::ReadAll(out.filePath("images/x.gif")),
            mvtest::ReadAll(MV_SOURCE_DIR "/data/Layouts/Midnight/ButX.gif"));
}

TEST_F(HtmlFormTest, NoLayoutListLeavesTheChoiceEmptyAndSavesNothing) {
  // SetUp has already filled the form with two layouts, so the second Fill must also clear the old
  // entries.
  QDir(shell.Ws().ProgramDir() + "/Layouts").removeRecursively();
  form.Fill();
  EXPECT_EQ(Child<QComboBox>("LCombo")->count(), 0);
  const THtmlExportResult result = form.SaveTo(out.filePath("page.html"));
  EXPECT_FALSE(result.Written);
  EXPECT_TRUE(QDir(out.path()).isEmpty());
}

// The Tools menu lists the export below its own separator; the tool bar's button opens it too.
struct HtmlExportWindowTest : mvtest::MainWindowTest {};

TEST_F(HtmlExportWindowTest, OpensFromTheToolsMenuAndTheToolBar) {
  StartWindow();
  const QList<QAction*> tools = Find<QMenu>("ToolsMenu")->actions();
  ASSERT_EQ(tools.size(), 2);
  EXPECT_TRUE(tools[0]->isSeparator());
  EXPECT_EQ(tools[1]->objectName(), "HTMLItem");
  for (QAction* opener : {tools[1], Find<QAction>("HTMLBut")}) {
    ASSERT_NE(opener, nullptr);
    QString opened;
    // Queued before the trigger, which does not return until the dialog is closed.
    mvtest::WhenModal([&opened](QWidget* w) {
      opened = w->objectName();
      w->close();
    });
    opener->trigger();
    EXPECT_EQ(opened, "HTMLForm");
  }
}
