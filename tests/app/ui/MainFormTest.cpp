/*
 * Drives a real main window in a temporary program folder and checks what the user would see:
 * pages, titles, status bar, menus, dialogs and the settings files left on disk. A typical test
 * writes its files, calls Start, acts through widgets found by object name, then compares the
 * workspace, the widgets or the files. Modal dialogs block their caller, so the answer is queued
 * with WhenModal before the call that opens them. Tests call IdleRefresh by hand where a caption
 * or a count has to catch up with a change. The question box is also tested alone, without a
 * window.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUndoView>
#include <memory>

#include "app/EditHistory.h"
#include "app/IniFile.h"
#include "app/Lang.h"
#include "app/ui/ConfigForm.h"
#include "app/ui/DesignArea.h"
#include "app/ui/ErrorBox.h"
#include "app/ui/LangForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/YesNoForm.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "sprites/Sff.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

// Taken from the source tree and copied for each test, so a test may add or change language files
// freely.
const QString kLanguages = QStringLiteral(MV_SOURCE_DIR "/data/Languages");

// Clicks the visible button whose text is `caption` in the modal dialog.
void Click(QWidget* dialog, const QString& objectName) {
  // The search goes by object name, not by caption, so it works in whichever language is shown and
  // also finds hidden buttons.
  auto* button = dialog->findChild<QAbstractButton*>(objectName);
  // A fatal failure leaves just this helper: nothing is clicked and the caller goes on.
  ASSERT_NE(button, nullptr) << objectName.toStdString();
  button->click();
}

// Gives each test a program folder of its own. The window is not made until Start, so a test can
// first write settings, templates or languages there. The folder is declared before the form and
// so outlives it, which matters because the window may still write files while it is destroyed.
struct MainFormTest : ::testing::Test {
  QTemporaryDir dir;
  std::unique_ptr<TMainForm> form;

  void SetUp() override {
    QDir().mkpath(dir.filePath("Languages"));
    QDir().mkpath(dir.filePath("Temp"));
    for (const QString& f : QDir(kLanguages).entryList({"*.mvl"}))
      QFile::copy(kLanguages + '/' + f, dir.filePath("Languages/" + f));
  }
  // Builds the window and starts it in one go. A test that must replace an opener before the
  // command line is handled does the two steps itself.
  void Start(const QStringList& args = {}) {
    form = std::make_unique<TMainForm>(dir.path(), args);
    form->Start();
  }
  // Gives null when no child has both this name and this type.
  template <class T>
  T* Find(const QString& name) const {
    return form->findChild<T*>(name);
  }
  // The stack must exist and hold a page, since neither pointer is checked.
  QString StackPage(const char* stack) const {
    return Find<QStackedWidget>(stack)->currentWidget()->objectName();
  }
  // For tests where closing brings up the yes/no question; the answer is queued first because
  // close waits for it.
  void CloseAnswering(bool yes) {
    mvtest::WhenModal([yes](QWidget* w) { Click(w, yes ? "YesBut" : "NoBut"); });
    form->close();
  }
};

// No Config.mvc exists in the folder here, so these values come from the program's defaults.
TEST_F(MainFormTest, FreshInstallationStartsWithTheDefaults) {
  Start();
  EXPECT_TRUE(form->isMaximized());
  EXPECT_TRUE(Find<QWidget>("SidePanel")->isVisible());
  EXPECT_TRUE(Find<QWidget>("PalPanel")->isVisible());
  EXPECT_TRUE(Find<QAction>("RulersItem")->isChecked());
  EXPECT_TRUE(Find<QAction>("MiniPanelItem")->isChecked());
  EXPECT_TRUE(form->Ws().BackupOnOpen);
  EXPECT_EQ(form->ConfigForm()->RunParameters(), "%1 %1");
  EXPECT_EQ(form->ConfigForm()->CrossChoice(), 1);
  EXPECT_EQ(Find<TDesignArea>("DesignView")->Background(), QColor(128, 128, 128));
  EXPECT_EQ(form->CurrentPage(), TPageButton::Def);
  EXPECT_EQ(form->PanelTitle(), "Definition:");
  EXPECT_EQ(form->windowTitle(), "Morvane - Untitled (DEF)");
  EXPECT_EQ(form->Ws().Scripts.Pages.size(), 1u);
  EXPECT_EQ(form->Ws().Palettes.Pages.size(), 1u);
  EXPECT_TRUE(form->Ws().StartupDone);
  // Languages and templates menus exist; without a templates list the menu stays hidden.
  EXPECT_FALSE(Find<QMenu>("TemplatesMenu")->menuAction()->isVisible());
}

TEST_F(MainFormTest, ToolbarButtonsSwitchPagePairsTitlesAndCaption) {
  Start();
  // The names are set without loading files, as the captions need nothing more. KFM.CMD is in
  // capitals to show that the caption drops the extension but keeps the case of the name.
  form->Ws().Sprites.SetFileName("/chars/kfm/kfm.sff");
  form->Ws().Commands.SetFileName("/chars/kfm/KFM.CMD");
  ASSERT_FALSE(form->Ws().Scripts.Pages.empty());
  form->Ws().Scripts.Pages[0].FileName = "/chars/kfm/kfm.cns";
  struct Case {
    const char* button;
    TPageButton page;
    // Object name of the page expected in the Base stack.
    const char* work;
    // Object name of the page expected in the Items stack.
    const char* side;
    const char* title;
    const char* caption;
    TDesignMode mode;
  };
  const Case cases[] = {
      {"SprBut", TPageButton::Spr, "Design", "SFF", "Sprites:", "Morvane - kfm (SFF)",
       TDesignMode::Sprite},
      {"AirBut", TPageButton::Air, "Design", "AIR", "Animation:", "Morvane - Untitled (AIR)",
       TDesignMode::Animation},
      {"SndBut", TPageButton::Snd, "Design", "SND", "Sounds:", "Morvane - Untitled (SND)",
       TDesignMode::None},
      {"DefBut", TPageButton::Def, "Design", "DEF", "Definition:", "Morvane - Untitled (DEF)",
       TDesignMode::None},
      // Each page names its own document; the organiser arranges the sprite archive.
      {"OrgBut", TPageButton::Org, "Design", "ORG", "Organizer:", "Morvane - kfm (ORG)",
       TDesignMode::None},
      {"TxtBut", TPageButton::Txt, "Text", "CNS", "Constants (CNS/ST):", "Morvane - kfm (CNS)",
       TDesignMode::None},
      {"CmdBut", TPageButton::Cmd, "CMD", "CMD", "Commands:", "Morvane - KFM (CMD)",
       TDesignMode::None},
      {"NotBut", TPageButton::Not, "Notepad", "Notepad", "Notepad:", "Morvane - Untitled (Notepad)",
       TDesignMode::None},
  };
  for (const Case& c : cases) {
    Find<QAction>(c.button)->trigger();
    // Brings the window caption up to date before it is compared.
    form->IdleRefresh();
    EXPECT_EQ(form->CurrentPage(), c.page) << c.button;
    EXPECT_EQ(StackPage("Base"), c.work) << c.button;
    EXPECT_EQ(StackPage("Items"), c.side) << c.button;
    EXPECT_EQ(form->PanelTitle(), c.title) << c.button;
    EXPECT_EQ(form->windowTitle(), c.caption) << c.button;
    EXPECT_EQ(form->DesignMode(), c.mode) << c.button;
    EXPECT_TRUE(Find<QAction>(c.button)->isChecked()) << c.button;
  }
  // Opening a document menu shows its page.
  emit Find<QMenu>("AIRMenu")->aboutToShow();
  // The loop ended on the notepad page, so the change to the animation page comes from the menu.
  EXPECT_EQ(form->CurrentPage(), TPageButton::Air);
  EXPECT_TRUE(Find<QAction>("AirBut")->isChecked());
}

// The status bar speaks of the shown page: a page's notes go when another page shows, and
// the text pages count their characters.
TEST_F(MainFormTest, TheStatusBarBelongsToTheShownPage) {
  Start();
  auto panel = [this](int i) {
    return Find<QLabel>(QStringLiteral("StatusPanel%1").arg(i))->text();
  };
  // Starts on the sprite page because it leaves a note in panel 1 that the following pages must
  // replace or clear.
  form->ShowPage(TPageButton::Spr);
  EXPECT_EQ(panel(1), "Palette stored in each sprite");
  // The definition page names its code page; the others show none of the sprite page's notes.
  const std::pair<TPageButton, QString> others[] = {
      {TPageButton::Snd, ""}, {TPageButton::Def, "Windows-1252"}, {TPageButton::Air, ""}};
  for (const auto& [other, codePage] : others) {
    form->ShowPage(other);
    EXPECT_EQ(panel(1), codePage) << static_cast<int>(other);
    EXPECT_EQ(panel(2), "") << static_cast<int>(other);
  }
  form->Ws().Commands.Buffer().SetBytes("[Command]\n");
  form->ShowPage(TPageButton::Cmd);
  form->IdleRefresh();
  // Nine characters for [Command] and one for the line feed.
  EXPECT_EQ(panel(2), "10 characters");
  form->ShowPage(TPageButton::Txt);
  // This time the text changes while its page is already shown, so the count must follow the edit
  // and not just the page switch.
  form->Ws().Scripts.Buffer().SetBytes("[Data]");
  form->IdleRefresh();
  EXPECT_EQ(panel(2), "6 characters");
  form->ShowPage(TPageButton::Spr);
  EXPECT_FALSE(panel(1).isEmpty()) << "the sprite page says it again";
}

// View > Encoding reads the definition in another code page: the fields show the same bytes
// anew and the status bar names it; on other pages the choices wait.
TEST_F(MainFormTest, TheEncodingMenuChoosesTheDefinitionsCodePage) {
  Start();
  TDefinition fields = form->Ws().Definition.Fields();
  fields.Name = "\x83\x4A\x83\x93";  // "カン" in Shift-JIS
  // The code page is forced to Windows-1252, so the four bytes first read as Western characters
  // and the menu has something to change.
  form->Ws().Definition.SetFields(fields, TCodePage::Windows1252);
  form->ShowPage(TPageButton::Def);
  auto* menu = Find<QMenu>("EncodingMenu");
  // Emitting the signal updates the check marks and enabled states as opening the menu would,
  // without a popup to close.
  emit menu->aboutToShow();
  EXPECT_TRUE(Find<QAction>("EncodingWindows1252")->isChecked());
  Find<QAction>("EncodingShiftJis")->trigger();
  EXPECT_EQ(form->Ws().Definition.CodePage(), TCodePage::ShiftJis);
  // Each pair of bytes now reads as one character, 83 4A and 83 93, which gives two characters.
  EXPECT_EQ(Find<QLineEdit>("CharName")->text(), QString::fromUtf8("カン"));
  EXPECT_EQ(Find<QLabel>("StatusPanel1")->text(), "Shift-JIS");
  EXPECT_EQ(form->Ws().Definition.Fields().Name, QByteArray("\x83\x4A\x83\x93"));
  form->ShowPage(TPageButton::Spr);
  emit menu->aboutToShow();
  for (QAction* a : menu->actions()) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

// The command file, a script tab and the animation names each follow their own code page:
// detected when the text comes in, changed from the menu without a byte changing.
TEST_F(MainFormTest, TheEncodingMenuReadsEachPagesTextInItsOwnCodePage) {
  Start();
  auto* menu = Find<QMenu>("EncodingMenu");
  // Names the first checked entry, or gives an empty string when none is checked. The signal comes
  // first so the marks belong to the page shown now.
  auto checked = [menu] {
    emit menu->aboutToShow();
    for (QAction* a : menu->actions())
      if (a->isChecked()) return a->objectName();
    return QString();
  };
  // "; これは" in Shift-JIS.
  const QByteArray japanese = "; \x82\xb1\x82\xea\x82\xcd\r\n[Statedef 0]\r\n";
  form->Ws().Commands.Load(japanese);
  form->ShowPage(TPageButton::Cmd);
  EXPECT_EQ(checked(), "EncodingShiftJis") << "detected";
  auto* cmd = Find<TMugenEditor>("CMDEditor");
  EXPECT_TRUE(cmd->Text().startsWith(QStringLiteral(u"; これは")));
  form->IdleRefresh();
  EXPECT_EQ(Find<QLabel>("StatusPanel1")->text(), "Shift-JIS");
  Find<QAction>("EncodingLatin1")->trigger();
  EXPECT_EQ(form->Ws().Commands.CodePage(), TCodePage::Latin1);
  EXPECT_EQ(Find<QLabel>("StatusPanel1")->text(), "Latin-1");
  // Latin-1 turns every byte into one character, so the three Japanese characters now show as six.
  EXPECT_EQ(cmd->Text(), QString::fromLatin1(japanese));
  EXPECT_EQ(cmd->Bytes(), japanese) << "no byte changed";

  // Two script tabs, each in its own code page, and each keeps it when the other is shown.
  const QString western = dir.filePath("western.cns"), eastern = dir.filePath("eastern.cns");
  // The byte E9 is é in Windows-1252. In Shift-JIS it would begin a two-byte character, which a
  // carriage return cannot complete.
  mvtest::WriteAll(western, "; caf\xe9\r\n");
  mvtest::WriteAll(eastern, japanese);
  auto* scripts = form->findChild<TScriptPage*>();
  // Counted before opening, so the two new tabs are at first and first + 1 whatever tabs the
  // window started with.
  const int first = form->Ws().Scripts.Count();
  scripts->OpenText(western);
  scripts->OpenText(eastern);
  auto* editor = Find<TMugenEditor>("Editor");
  scripts->SelectTab(first + 1);
  EXPECT_EQ(checked(), "EncodingShiftJis");
  EXPECT_TRUE(editor->Text().startsWith(QStringLiteral(u"; これは")));
  scripts->SelectTab(first);
  EXPECT_EQ(checked(), "EncodingWindows1252");
  EXPECT_EQ(editor->Text(), QStringLiteral(u"; café\r\n"));
  Find<QAction>("EncodingShiftJis")->trigger();
  // Goes to the other tab and back, so the editor has to take the code page from the tab again.
  scripts->SelectTab(first + 1);
  scripts->SelectTab(first);
  EXPECT_EQ(checked(), "EncodingShiftJis") << "the tab kept the choice";
  // The bytes survive even though they do not form valid Shift-JIS text.
  EXPECT_EQ(editor->Bytes(), "; caf\xe9\r\n");

  // An action named in Shift-JIS ("ジャブ").
  TAnimationDocument& animation = form->Ws().Animation;
  animation.New();
  animation.SetActionHeader(0, "\x83\x57\x83\x83\x83\x75", 0);
  form->ShowPage(TPageButton::Air);
  QUndoStack& history = form->Ws().AnimationHistory->Stack();
  // Counted after the action was named, so the comparison below sees just what the change of code
  // page adds.
  const int steps = history.count();
  Find<QAction>("EncodingShiftJis")->trigger();
  EXPECT_EQ(Find<QLineEdit>("AnimName")->text(), QStringLiteral(u"ジャブ"));
  EXPECT_EQ(history.count(), steps) << "another reading is no edit";
  EXPECT_EQ(animation.Air.Actions[0].Name, "\x83\x57\x83\x83\x83\x75");
}

TEST_F(MainFormTest, ALanguageSwitchChangesCaptionsAtOnce) {
  Start();
  form->ShowPage(TPageButton::Snd);
  EXPECT_EQ(Find<QMenu>("FileMenu")->title(), "&File");
  form->ApplyLanguage(dir.filePath("Languages/Portugues-Brasil.mvl"));
  EXPECT_EQ(Find<QMenu>("FileMenu")->title(), "&Arquivo");
  EXPECT_EQ(form->PanelTitle(), "Sons:");
  EXPECT_EQ(form->Msg()["zNotepad"], "Bloco de notas:");
  // The question box and the options dialog were not opened in this test, yet their buttons must
  // already be translated.
  EXPECT_EQ(form->YesNoForm()->findChild<QPushButton*>("NoBut")->text(), QString::fromUtf8("Não"));
  EXPECT_EQ(form->ConfigForm()->findChild<QPushButton*>("CancelBut")->text(), "Cancelar");
  // The panel title changed at once, while the caption is compared after an idle refresh.
  form->IdleRefresh();
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Morvane - Sem título (SND)"));
}

// After a switch no menu title and no column of the organiser keeps the old language, and the
// organiser's number columns are wide enough for their titles.
TEST_F(MainFormTest, ALanguageSwitchLeavesNoMenuOrOrganiserColumnBehind) {
  Start();
  const auto menuTitles = [this] {
    // The ampersand marks the shortcut letter, which may move between languages, so titles are
    // compared without it.
    QStringList titles;
    for (QAction* top : form->menuBar()->actions()) titles << top->text().remove('&');
    return titles;
  };
  auto* sprites = Find<QTableView>("OrgSpr");
  const auto headers = [sprites] {
    QStringList titles;
    for (int c = 0; c < sprites->model()->columnCount(); ++c)
      titles << sprites->model()->headerData(c, Qt::Horizontal).toString();
    return titles;
  };
  // One sprite has its own palette and the other shares the previous one, so the palette column
  // shows both of its texts.
  TSFFSprite own, previous;
  previous.SetSamePaletteFlag(true);
  form->Ws().Sprites.Sff.Sprites = {own, previous};
  // The sprites were replaced directly in the archive, so the change must be announced for the
  // table to show the new rows.
  form->Ws().Sprites.Announce(TChangeKind::Reset);
  form->ShowPage(TPageButton::Org);
  const QStringList english = menuTitles();
  const QStringList englishHeaders = headers();
  const QString englishOwn = sprites->model()->index(0, 3).data().toString();

  form->ApplyLanguage(dir.filePath("Languages/Portugues-Brasil.mvl"));
  const QStringList portuguese = menuTitles();
  ASSERT_EQ(portuguese.size(), english.size());
  // Each title is a Portuguese text ("Sprites" is one too) and none kept an English one.
  const TzLang lang(dir.filePath("Languages/Portugues-Brasil.mvl"));
  // Both language files are read separately from the window, so the expected texts do not depend
  // on what the window did.
  const TzLang englishLang(dir.filePath("Languages/English-USA.mvl"));
  for (int m = 0; m < english.size(); ++m) {
    if (portuguese[m] != english[m]) continue;
    // A title that did not change is accepted only if it is the zSprites text in both languages;
    // other unchanged titles count as left behind.
    const bool sameInBoth =
        lang.Text("zSprites") == portuguese[m] && englishLang.Text("zSprites") == english[m];
    EXPECT_TRUE(sameInBoth) << "menu " << english[m].toStdString() << " kept its English title";
  }
  EXPECT_EQ(headers()[1], lang.Text("zImageNo"));
  EXPECT_EQ(headers()[3], lang.Text("zPalM"));
  EXPECT_NE(headers(), englishHeaders);
  EXPECT_EQ(sprites->model()->index(0, 3).data().toString(), lang.Text("zPropria"));
  EXPECT_NE(sprites->model()->index(0, 3).data().toString(), englishOwn);
  EXPECT_EQ(sprites->model()->index(1, 3).data().toString(), lang.Text("zPrev"));
  // The bound c + 1 leaves out the last column; the ones before it must be at least as wide as
  // their translated titles ask for.
  for (int c = 0; c + 1 < sprites->model()->columnCount(); ++c)
    EXPECT_GE(sprites->columnWidth(c), sprites->horizontalHeader()->sectionSizeHint(c))
        << headers()[c].toStdString();
  // The palette panel's small tools show their whole words.
  form->layout()->activate();
  // The layout was activated just before, so the widths belong to the new words and not to the
  // English ones.
  for (const char* name : {"PegaCor", "TrocaCor", "UpdatePal", "PalFXBut"}) {
    auto* tool = Find<QToolButton>(name);
    EXPECT_GE(tool->width(), tool->sizeHint().width()) << name << " " << tool->text().toStdString();
  }
}

// Texts written in code, the hints that list choices and the toolkit's own dialogs follow
// the chosen language too.
TEST_F(MainFormTest, NoticesHintsAndToolkitTextsFollowTheLanguage) {
  Start();
  // Looks for a plain QWidget, so one helper serves widgets of different types; the name must
  // exist.
  auto hint = [this](const char* name) { return form->findChild<QWidget*>(name)->toolTip(); };
  EXPECT_EQ(Find<QToolButton>("PegaCor")->text(), "Pick");
  EXPECT_TRUE(hint("Efeitos").contains("H: flip horizontally")) << hint("Efeitos").toStdString();
  EXPECT_TRUE(hint("Cor").contains("A: additive transparency"));
  EXPECT_TRUE(hint("ACTPalette").contains("Shift+click")) << hint("ACTPalette").toStdString();
  // In English the message comes back unchanged.
  EXPECT_EQ(LocalizedError("Cannot write \"a.sff\": No space left on device"),
            "Cannot write \"a.sff\": No space left on device");

  form->ApplyLanguage(dir.filePath("Languages/Portugues-Brasil.mvl"));
  EXPECT_EQ(Find<QToolButton>("PegaCor")->text(), "Pegar");
  EXPECT_EQ(Find<QToolButton>("UpdatePal")->text(), "Recarregar");
  EXPECT_TRUE(hint("Efeitos").contains("H: inverter")) << hint("Efeitos").toStdString();
  // Only the known opening words are translated; the file name and the system's reason stay as
  // they were.
  EXPECT_EQ(LocalizedError("Cannot write \"a.sff\": No space left on device"),
            QString::fromUtf8("Não foi possível gravar \"a.sff\": No space left on device"));
  EXPECT_EQ(LocalizedError("Cannot writer"), "Cannot writer") << "whole words only";
  Find<QAction>("BackupBut")->trigger();
  // No document has a file yet, so the count in the message is zero.
  EXPECT_EQ(form->statusBar()->currentMessage(),
            QString::fromUtf8("0 cópias de segurança criadas (.bak)."));
  const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
  // Qt's own translations are installed apart from the program. Without that file the Portuguese
  // text is not checked and the log says so.
  if (QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_pt_BR.qm"))
    EXPECT_EQ(cancel, "Cancelar");
  else
    GTEST_LOG_(INFO) << "Qt's Portuguese translations are not installed";

  form->ApplyLanguage(dir.filePath("Languages/English-USA.mvl"));
  // Going back to English must also drop Qt's Portuguese texts, or this would still give the
  // translated word.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  EXPECT_EQ(LocalizedError("Cannot read \"x\""), "Cannot read \"x\"");
}

TEST_F(MainFormTest, TheLanguageDialogListsFilesAndApplies) {
  // Adds a third file without a display name or author. It sorts before English-USA and
  // Portugues-Brasil, so the list indices below are 0, 1 and 2.
  mvtest::WriteAll(dir.filePath("Languages/Default.mvl"), "[Strings]\r\nzFile=Fichier\r\n");
  Start();
  TLangForm* dialog = form->LangForm();
  mvtest::WhenModal([](QWidget* w) {
    auto* list = w->findChild<QTreeWidget*>("LangList");
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Sorted by file name; a file without a display name shows dashes; "Default" is chosen
    // while the settings name no language.
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Default.mvl");
    EXPECT_EQ(list->topLevelItem(0)->text(0), " ----- ");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_EQ(w->findChild<QLabel*>("Author")->text(), " ----- ");
    list->setCurrentItem(list->topLevelItem(2));
    EXPECT_EQ(list->topLevelItem(2)->text(1), "Portugues-Brasil.mvl");
    // Applying brings up a notice over the dialog, so its answer is queued before the click that
    // causes it.
    mvtest::WhenModal([](QWidget* notice) { Click(notice, "OKBut"); }, w);
    Click(w, "ApplyBut");
  });
  dialog->Execute();
  EXPECT_EQ(Find<QMenu>("FileMenu")->title(), "&Arquivo");
  // The settings keep the file name without its extension.
  EXPECT_EQ(TIniFile(dir.filePath("Config.mvc")).ReadString("Main", "Language", {}),
            "Portugues-Brasil");
}

TEST_F(MainFormTest, EditInTheLanguageDialogOpensTheFileInTheNotepad) {
  Start();
  mvtest::WhenModal([](QWidget* w) {
    auto* list = w->findChild<QTreeWidget*>("LangList");
    // There is no Default.mvl in this test, so the first entry is English-USA.
    list->setCurrentItem(list->topLevelItem(0));
    Click(w, "EditBut");
  });
  form->LangForm()->Execute();
  EXPECT_EQ(form->CurrentPage(), TPageButton::Not);
  EXPECT_EQ(form->Ws().Notepad.FileName(), dir.filePath("Languages/English-USA.mvl"));
  EXPECT_EQ(Find<TMugenEditor>("nEdit")->Bytes(),
            mvtest::ReadAll(dir.filePath("Languages/English-USA.mvl")));
}

TEST_F(MainFormTest, SavedSettingsAreRestored) {
  // Written before Start, which reads it. The values differ from the defaults of a fresh
  // installation, except PalPanel, so a setting that was ignored would show.
  mvtest::WriteAll(
      dir.filePath("Config.mvc"),
      "[Main]\r\nWindowState=0\r\nLeft=40\r\nTop=30\r\nWidth=700\r\nHeight=500\r\n"
      "DefaultPanel=0\r\nPalPanel=1\r\nRuler=0\r\nCruzSFF=3\r\nRunParameters=%1 kfm\r\n"
      "ExtApp1=/usr/bin/true\r\n");
  Start();
  EXPECT_FALSE(form->isMaximized());
  EXPECT_EQ(form->geometry().topLeft(), QPoint(40, 30)) << "on the test screen, so kept";
  EXPECT_EQ(form->width(), 700);
  EXPECT_FALSE(Find<QWidget>("SidePanel")->isVisible());
  EXPECT_TRUE(Find<QWidget>("PalPanel")->isVisible());
  EXPECT_FALSE(Find<QAction>("RulersItem")->isChecked());
  EXPECT_EQ(form->ConfigForm()->CrossChoice(), 3);
  EXPECT_EQ(form->ConfigForm()->RunParameters(), "%1 kfm");
  form->IdleRefresh();
  EXPECT_TRUE(Find<QAction>("ExtApp1But")->isVisible());
  // Only ExtApp1 was given a program, so the second button stays hidden.
  EXPECT_FALSE(Find<QAction>("ExtApp2But")->isVisible());
}

// A place saved where no screen is now (Left=-5000) comes back onto the screen.
TEST_F(MainFormTest, ASavedPlaceOffEveryScreenComesBackOntoOne) {
  mvtest::WriteAll(
      dir.filePath("Config.mvc"),
      "[Main]\r\nWindowState=0\r\nLeft=-5000\r\nTop=30\r\nWidth=900\r\nHeight=600\r\n");
  Start();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The whole window must fit the usable part of the screen, not just its corner.
  EXPECT_TRUE(screen.contains(form->geometry())) << "window at " << form->x() << "," << form->y();
}

TEST_F(MainFormTest, CloseAsksAndShutsDownInOrder) {
  // Prepares one case for each step of shutdown: a temp file to delete, a subfolder to keep, a
  // test character to remove from the engine, and a settings file with a comment that must
  // survive.
  QDir().mkpath(dir.filePath("Temp/keep"));
  mvtest::WriteAll(dir.filePath("Temp/MV.txt"), "x");
  mvtest::WriteAll(dir.filePath("engine/mugen.exe"), "");
  mvtest::WriteAll(dir.filePath("engine/chars/mvchartest/mvchartest.def"), "");
  mvtest::WriteAll(
      dir.filePath("Config.mvc"),
      "; my settings\r\n[Main]\r\nMugenExe=" + dir.filePath("engine/mugen.exe").toUtf8() + "\r\n");
  Start();
  form->AddToHistory("/chars/kfm/kfm.def");

  CloseAnswering(false);
  EXPECT_TRUE(form->isVisible()) << "No keeps the window open";
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("Temp/MV.txt")));

  // Changes a setting between the two attempts, so the saved file can be told from the defaults.
  Find<QAction>("MainPanelItem")->setChecked(false);
  CloseAnswering(true);
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("Temp/MV.txt"))) << "Temp files deleted";
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("Temp/keep"))) << "subfolders stay";
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("engine/chars/mvchartest"))) << "test run removed";
  const TIniFile ini(dir.filePath("Config.mvc"));
  // The fallback is the opposite of the expected value, so a key that was not written fails the
  // check.
  EXPECT_FALSE(ini.ReadBool("Main", "DefaultPanel", true));
  EXPECT_EQ(ini.ReadString("Main", "RunParameters", {}), "%1 %1");
  EXPECT_EQ(ini.ReadString("Colors", "Background", {}), "clGray");
  // Saving updates the file in place: the comment and the existing MugenExe line still come first.
  EXPECT_TRUE(mvtest::ReadAll(dir.filePath("Config.mvc"))
                  .startsWith("; my settings\r\n[Main]\r\nMugenExe="));

  // The history file is compared after the window is destroyed, so it has been written by then at
  // the latest.
  form.reset();
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("History.mvc")), QByteArray("/chars/kfm/kfm.def\r\n"));
}

TEST_F(MainFormTest, RecentFilesMenuFollowsTheList) {
  Start();
  QMenu* menu = Find<QMenu>("HistoryMenu");
  // An empty list shows one disabled line of dashes plus two fixed items. With two files the count
  // becomes 2 + 2 = 4, and with one left it is 3 again.
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[0]->text(), " ---------- ");
  EXPECT_FALSE(menu->actions()[0]->isEnabled());

  const QString present = dir.filePath("kfm.CMD");
  mvtest::WriteAll(present, "[Command]");
  // The newest entry goes to the top, so the missing file, added first, ends up as History1 and
  // the present one as History0.
  form->AddToHistory(dir.filePath("missing.sff"));
  form->AddToHistory(present);
  ASSERT_EQ(menu->actions().size(), 4);
  // Entries show the last folder and the file name, here the temporary folder's own name.
  const QString folder = QFileInfo(dir.path()).fileName();
  EXPECT_EQ(menu->actions()[0]->text(), folder + "/kfm.CMD");
  EXPECT_EQ(menu->actions()[1]->text(), folder + "/missing.sff");

  // A recent entry whose file is gone: message, then it leaves the list.
  QString told;
  mvtest::WhenModal([&told](QWidget* w) {
    told = w->findChild<QLabel*>("Texto")->text();
    Click(w, "OKBut");
  });
  Find<QAction>("History1")->trigger();
  EXPECT_EQ(told, form->Msg()["zNotFindFile"]);
  EXPECT_EQ(form->Ws().History.Entries(), QStringList{present});
  EXPECT_EQ(menu->actions().size(), 3);

  // The entry with an upper-case extension is routed as a command file.
  QString routed;
  // Replaces the real opener with one that records the path, so the test sees the routing without
  // loading a file. It ignores calls that do not come from the recent files.
  form->Openers[TDocKind::Commands] = [&routed](const QString& path, TOpenSource source) {
    if (source == TOpenSource::Recent) routed = path;
  };
  EXPECT_TRUE(menu->toolTipsVisible());
  EXPECT_EQ(Find<QAction>("History0")->toolTip(), present)
      << "the full path tells alike names apart";
  Find<QAction>("History0")->trigger();
  EXPECT_EQ(routed, present);

  Find<QAction>("ClearHistoryItem")->trigger();
  EXPECT_TRUE(form->Ws().History.Entries().isEmpty());
  EXPECT_EQ(menu->actions()[0]->text(), " ---------- ");
}

TEST_F(MainFormTest, CommandLineFileIsRoutedByExtensionAndDefGoesToHistory) {
  const QString def = dir.filePath("kfm.def");
  mvtest::WriteAll(def, "[Info]");
  // Begins with a value other than the expected one, so an opener that was not called fails the
  // test.
  TOpenSource seen = TOpenSource::Recent;
  // Does not use the fixture's Start, because the opener must be replaced after the window is
  // built and before the command line is handled.
  form = std::make_unique<TMainForm>(dir.path(), QStringList{def});
  form->Openers[TDocKind::Definition] = [&seen](const QString&, TOpenSource s) { seen = s; };
  form->Start();
  EXPECT_EQ(seen, TOpenSource::CommandLine);
  // The replaced opener adds nothing to the history, so the entry comes from the window itself.
  EXPECT_EQ(form->Ws().History.Entries(), QStringList{def});
}

TEST_F(MainFormTest, OptionsCancelKeepsAChosenSwatchColourAndOKWritesOptions) {
  Start();
  TConfigForm* options = form->ConfigForm();
  mvtest::WhenModal([options](QWidget* w) {
    ASSERT_EQ(w, options);
    // The colour dialog opens on top of the options dialog, so its answer is queued from inside
    // this handler before the swatch is clicked.
    mvtest::WhenModal(
        [](QWidget* colors) {
          auto* dialog = qobject_cast<QColorDialog*>(colors);
          ASSERT_NE(dialog, nullptr);
          dialog->setCurrentColor(QColor(10, 20, 30));
          dialog->accept();
        },
        w);
    w->findChild<QToolButton*>("Swatch_clComment")->click();
    // Typed and then cancelled; unlike the colour, this path must not reach the settings.
    w->findChild<QLineEdit*>("MugenExe")->setText("/never/saved.exe");
    Click(w, "CancelBut");
  });
  options->Execute();
  EXPECT_EQ(form->Ws().Config.EditorColors[ecComment], RGBToColor(10, 20, 30));
  EXPECT_TRUE(form->Ws().Config.MugenExe.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("Config.mvc"))) << "Cancel writes nothing";

  mvtest::WhenModal([](QWidget* w) {
    w->findChild<QLineEdit*>("MugenExe")->setText("/games/mugen/mugen.exe");
    w->findChild<QRadioButton*>("Cross4")->setChecked(true);
    // The box starts ticked by default, so one click turns backups off.
    w->findChild<QAbstractButton*>("Backup")->click();
    Click(w, "OKBut");
  });
  options->Execute();
  const TIniFile ini(dir.filePath("Config.mvc"));
  EXPECT_EQ(ini.ReadString("Main", "MugenExe", {}), "/games/mugen/mugen.exe");
  EXPECT_FALSE(ini.ValueExists("Main", "CruzSFF")) << "the cross is saved at close";
  EXPECT_FALSE(form->Ws().BackupOnOpen);

  CloseAnswering(true);
  const TIniFile closed(dir.filePath("Config.mvc"));
  // The value is written with blue first: 30, 20, 10 in hex are 1E, 14, 0A, so red 10 ends up
  // last.
  EXPECT_EQ(closed.ReadString("Colors", "clComment", {}), "$001E140A");
  EXPECT_EQ(closed.ReadInteger("Main", "CruzSFF", 0), 4);
  EXPECT_FALSE(closed.ReadBool("Main", "Backup", true));
}

TEST_F(MainFormTest, TemplatesMenuOpensTemplatesAsNewCharacters) {
  // Each line is a path below the Templates folder, written with backslashes. Its first folder
  // becomes the menu text, so the second line shows as Kung Fu Man.
  mvtest::WriteAll(dir.filePath("Templates/Templates.mvt"),
                   "Basic\\basic.def\r\nKung Fu Man\\kfm\\kfm.def\r\n");
  Start();
  QMenu* menu = Find<QMenu>("TemplatesMenu");
  EXPECT_TRUE(menu->menuAction()->isVisible());
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[1]->text(), "Kung Fu Man");

  QString opened;
  form->Openers[TDocKind::Definition] = [&opened](const QString& path, TOpenSource source) {
    if (source == TOpenSource::Template) opened = path;
  };
  menu->actions()[1]->trigger();
  // The backslashes of the list have become forward slashes in the path handed on.
  EXPECT_EQ(opened, dir.filePath("Templates/Kung Fu Man/kfm/kfm.def"));
  EXPECT_TRUE(form->Ws().FromTemplate);

  // Cleared by hand, so the check after the failing template does not see the value left by the
  // one that worked.
  form->Ws().FromTemplate = false;
  // An opener that throws must neither escape through the menu action nor leave the template flag
  // set.
  form->Openers[TDocKind::Definition] = [](const QString&, TOpenSource) {
    throw std::runtime_error("broken template");
  };
  menu->actions()[0]->trigger();  // swallowed
  EXPECT_FALSE(form->Ws().FromTemplate);
}

TEST_F(MainFormTest, FirstRunShowsTheLanguageAndThenTheOptionsDialog) {
  QStringList seen;
  mvtest::WhenModal([&seen](QWidget* first) {
    seen << first->objectName();
    // The second dialog opens once the first is closed, so its answer has to be queued before the
    // first one is cancelled.
    mvtest::WhenModal(
        [&seen](QWidget* second) {
          seen << second->objectName();
          Click(second, "CancelBut");
        },
        first);
    Click(first, "CancelBut");
  });
  // Both dialogs run inside Start, so the list of names is complete when it returns.
  Start({"/I"});
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(seen, (QStringList{"LangForm", "ConfigForm"}));
}

TEST(YesNoForm, KindsShowTheirButtonsAndAnswer) {
  TYesNoForm form;
  struct Case {
    int kind;
    const char* press;
    bool answer;
    // The buttons that must be visible for this kind; other visible buttons make the test fail.
    std::vector<const char*> visible;
  };
  // Kind 0 offers OK, kind 1 Yes and No, kind 2 OK and Cancel. OK and Yes answer true, No and
  // Cancel answer false.
  const Case cases[] = {{0, "OKBut", true, {"OKBut"}},
                        {1, "YesBut", true, {"YesBut", "NoBut"}},
                        {1, "NoBut", false, {"YesBut", "NoBut"}},
                        {2, "CancelBut", false, {"OKBut", "CancelBut"}},
                        {2, "OKBut", true, {"OKBut", "CancelBut"}}};
  for (const Case& c : cases) {
    std::vector<QString> shown;
    mvtest::WhenModal([&shown, &c](QWidget* w) {
      // Visibility has to be read while the dialog is open, and before the click that closes it.
      for (auto* b : w->findChildren<QPushButton*>())
        if (b->isVisible()) shown.push_back(b->objectName());
      EXPECT_EQ(w->windowTitle(), "Morvane");
      Click(w, c.press);
    });
    EXPECT_EQ(form.Ask("Morvane", "Question?", c.kind), c.answer) << c.kind << c.press;
    std::vector<QString> expected(c.visible.begin(), c.visible.end());
    // Both lists are sorted because the order in which the buttons are found is of no interest.
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected) << c.kind;
  }
}

// A long text shows whole, every line of it; a notice shows no question mark.
TEST(YesNoForm, LongTextsShowWholeAndNoticesAreNoQuestions) {
  TYesNoForm form;
  // The sentence is 50 characters long, so twelve of them make 600.
  const QString longText =
      QString("The test copy of the character could not be made. ").repeated(12);
  // Icons are compared as images, since pixmaps have no comparison of their own.
  auto icon = [&form](QStyle::StandardPixmap which) {
    return form.style()->standardIcon(which).pixmap(32, 32).toImage();
  };
  // The window's one question box is asked again and again: a short text first.
  mvtest::WhenModal([](QWidget* w) { Click(w, "OKBut"); });
  // The short text fits the box to a small size first, so the long texts that follow must make it
  // grow again.
  form.Ask("Morvane", "Short.", TYesNoForm::kOK);
  for (int kind : {TYesNoForm::kOK, TYesNoForm::kYesNo}) {
    bool whole = false;
    QImage shownIcon;
    mvtest::WhenModal([&](QWidget* w) {
      auto* text = w->findChild<QLabel*>("Texto");
      // The label must be as high as its text needs at the present width. The second condition
      // makes sure the text really wraps to more than four lines, or the first would prove little.
      whole = text->height() >= text->heightForWidth(text->width()) &&
              text->heightForWidth(text->width()) > 4 * text->fontMetrics().height();
      shownIcon = w->findChild<QLabel*>("Icone")->pixmap().toImage();
      Click(w, kind == TYesNoForm::kOK ? "OKBut" : "YesBut");
    });
    form.Ask("Morvane", longText, kind);
    EXPECT_TRUE(whole) << "kind " << kind;
    EXPECT_EQ(shownIcon, icon(kind == TYesNoForm::kOK ? QStyle::SP_MessageBoxInformation
                                                      : QStyle::SP_MessageBoxQuestion))
        << "kind " << kind;
  }
}

}  // namespace

struct RecentCharacterTest : mvtest::MainWindowTest {};

TEST_F(RecentCharacterTest, ACharacterReopenedFromTheRecentFilesMovesToTheirTop) {
  StartWindow();
  const QString older = dir.filePath("older.def"), newer = dir.filePath("newer.def");
  for (const QString& path : {older, newer})
    mvtest::WriteAll(path, "[Info]\r\nname = x\r\n[Files]\r\n");
  form->AddToHistory(older);
  form->AddToHistory(newer);
  ASSERT_EQ(form->Ws().History.Entries().front(), newer);
  // Index 0 is the newer file, so 1 opens the older one, which must then move to the front.
  form->OpenRecent(1);
  EXPECT_EQ(form->Ws().Definition.FileName(), older);
  EXPECT_EQ(form->Ws().History.Entries().front(), older);
}

// Undo follows the shown page: the definition's edits on the DEF page, the shown text's on a
// text page; the caption and the list of unsaved documents name what is unsaved.
TEST_F(MainFormTest, UndoFollowsThePageAndUnsavedDocumentsAreNamed) {
  Start();
  // The same two actions serve every page checked here; their state and text change with the page
  // shown.
  QAction* undo = Find<QAction>("UndoItem");
  QAction* redo = Find<QAction>("RedoItem");
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(redo, nullptr);
  EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
  EXPECT_TRUE(redo->shortcuts().contains(QKeySequence("Ctrl+Y")));
  EXPECT_FALSE(undo->isEnabled());

  auto* name = Find<QLineEdit>("CharName");
  // Setting the text from code counts as an edit, just as typing would, and gives one undo step.
  name->setText("Kung Fu Man");
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->text(), "Undo Edit definition");
  form->IdleRefresh();
  EXPECT_EQ(form->windowTitle(), "Morvane - Untitled* (DEF)");
  EXPECT_EQ(form->UnsavedDocuments(), QStringList{"Untitled (DEF)"});

  // The definition still has a step to undo, but the action now speaks for the empty history of
  // the script text.
  form->ShowPage(TPageButton::Txt);
  EXPECT_FALSE(undo->isEnabled()) << "the script page's own text has no step yet";
  form->ShowPage(TPageButton::Def);
  undo->trigger();
  EXPECT_EQ(name->text(), "");
  EXPECT_EQ(redo->text(), "Redo Edit definition");
  form->IdleRefresh();
  EXPECT_EQ(form->windowTitle(), "Morvane - Untitled (DEF)");
  // Undoing the only edit returns to the opened state, so the document no longer counts as
  // unsaved.
  EXPECT_TRUE(form->UnsavedDocuments().isEmpty());
  redo->trigger();
  EXPECT_EQ(name->text(), "Kung Fu Man");
  // The history view lists the step.
  Find<QAction>("UndoHistoryItem")->trigger();
  // Looked up after the action is triggered, so it does not matter whether the view exists before.
  auto* view = Find<QUndoView>("UndoView");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_EQ(view->model()->rowCount(), 2);  // the opened state and the edit
}
