#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "animations/ui/AnimationPage.h"
#include "app/ui/DefPage.h"
#include "app/ui/FileDialogs.h"
#include "palettes/ui/PalettePanel.h"
#include "scripts/ui/TextPages.h"
#include "sounds/ui/SoundPage.h"
#include "sprites/ui/SpritePage.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

TEST(FileDialogs, ANameWithoutExtensionGetsTheChosenFiltersFirstOne) {
  const struct {
    const char* chosen;
    const char* filter;
    const char* written;
  } cases[] = {
      {"/work/robo", "Sprites (*.sff)", "/work/robo.sff"},
      {"/work/robo", "ACT (*.act *.ACT)", "/work/robo.act"},
      {"/work/robo", "Pictures (*.png *.bmp)", "/work/robo.png"},
      {"/work/robo", "*.cns", "/work/robo.cns"},
      {"/work/robo", "Archives (*.tar.gz)", "/work/robo.tar.gz"},
      {"/work/my.chars/robo", "Sounds (*.snd)", "/work/my.chars/robo.snd"},
      // A name with any extension of its own is the user's choice.
      {"/work/robo.sff", "Sprites (*.sff)", "/work/robo.sff"},
      {"/work/robo.SFF", "Sprites (*.sff)", "/work/robo.SFF"},
      {"/work/robo.v2", "Sprites (*.sff)", "/work/robo.v2"},
      {"/work/.robo", "Sprites (*.sff)", "/work/.robo"},
      // Filters that name no extension add none.
      {"/work/robo", "All files (*)", "/work/robo"},
      {"/work/robo", "Anything (*.*)", "/work/robo"},
      {"/work/robo", "Numbered (*.0?)", "/work/robo"},
      {"/work/robo", "", "/work/robo"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WithFilterExtension(c.chosen, c.filter), QString::fromLatin1(c.written))
        << c.chosen << " with " << c.filter;
}

// Each page's save-as, answered with the name "robo" and, when given, a filter of the list.
struct TSaveAs {
  const char* what;
  std::function<bool(TMainForm*)> save;
  const char* filter;  // null: the filter the dialog starts with
  const char* extension;
  bool asksPaletteMode;
};

const TSaveAs kPages[] = {
    {"sprites", [](TMainForm* f) { return f->findChild<TSpritePage*>()->SaveAsClick(); }, nullptr,
     "sff", true},
    {"sounds", [](TMainForm* f) { return f->findChild<TSoundPage*>()->SaveAsClick(); }, nullptr,
     "snd", false},
    {"animation", [](TMainForm* f) { return f->findChild<TAnimationPage*>()->SaveAsClick(); },
     nullptr, "air", false},
    {"definition", [](TMainForm* f) { return f->findChild<TDefPage*>()->SaveAsClick(); }, nullptr,
     "def", false},
    {"commands", [](TMainForm* f) { return f->findChild<TCmdPage*>()->SaveAsClick(); }, nullptr,
     "cmd", false},
    {"states",
     [](TMainForm* f) {
       f->findChild<TScriptPage*>()->NewClick();
       return f->findChild<TScriptPage*>()->SaveAsClick();
     },
     "Mugen States (*.st)", "st", false},
    {"notepad", [](TMainForm* f) { return f->findChild<TNotepadPage*>()->SaveAsClick(); }, nullptr,
     "txt", false},
    {"palette",
     [](TMainForm* f) {
       f->findChild<TPalettePanel*>()->NewClick();
       return f->findChild<TPalettePanel*>()->SaveAsClick();
     },
     nullptr, "act", false},
};

struct SaveDialogTest : mvtest::MainWindowTest {
  void SetUp() override { StartWindow(); }

  // Answers the save dialog with `name` in the test folder; `then` answers what follows.
  void AnswerWith(const TSaveAs& page, const QString& name,
                  std::function<void(QWidget*)> then = {}) {
    const QString typed = dir.filePath(name);
    const char* filter = page.filter;
    mvtest::WhenModal([typed, filter, then](QWidget* w) {
      auto* files = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(files, nullptr);
      if (filter) files->selectNameFilter(QString::fromLatin1(filter));
      files->selectFile(typed);
      if (then) mvtest::WhenModal(then, files);
      static_cast<QDialog*>(files)->accept();
    });
  }
};

TEST_F(SaveDialogTest, EverySaveAsAddsTheExtensionAndAsksBeforeReplacing) {
  for (const TSaveAs& page : kPages) {
    SCOPED_TRACE(page.what);
    const QString written = dir.filePath(QStringLiteral("robo.") + page.extension);
    // The sprite archive asks for its palette mode once the name is known.
    auto paletteMode = [](QWidget* w) { w->findChild<QPushButton*>("OKBut")->click(); };
    AnswerWith(page, "robo", page.asksPaletteMode ? paletteMode : std::function<void(QWidget*)>());
    EXPECT_TRUE(page.save(form.get()));
    EXPECT_TRUE(QFileInfo::exists(written));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("robo"))) << "a file the open dialogs hide";

    // "robo" again now names an existing file: the question comes, and No keeps the file.
    mvtest::WriteAll(written, "kept");
    QString asked;
    AnswerWith(page, "robo", [&asked](QWidget* w) {
      if (auto* text = w->findChild<QLabel*>("Texto")) asked = text->text();
      if (auto* no = w->findChild<QPushButton*>("NoBut")) no->click();
    });
    EXPECT_FALSE(page.save(form.get()));
    EXPECT_EQ(asked, form->Msg()["zOverMsg"]);
    EXPECT_EQ(mvtest::ReadAll(written), QByteArray("kept"));
    QFile::remove(written);
  }
}

TEST_F(SaveDialogTest, SaveAllNamesEachUnnamedDocumentByItsType) {
  // A new window holds one of each, all unnamed. Every file dialog is answered "robo"; the sprite
  // archive's palette question keeps its preset answer.
  QStringList asked;
  mvtest::EveryModal answer([&](QWidget* w) {
    if (auto* files = qobject_cast<QFileDialog*>(w)) {
      asked << files->selectedNameFilter();
      files->selectFile(dir.filePath("robo"));
    }
    QMetaObject::invokeMethod(w, "accept");
  });
  form->SaveAll();
  EXPECT_EQ(asked.size(), 5) << asked.join(" | ").toStdString();
  for (const char* name : {"robo.sff", "robo.air", "robo.cmd", "robo.cns", "robo.def"})
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name;
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("robo")));
}

}  // namespace

namespace {

// What a file dialog showed: its title and the folder it opened in.
struct TSeen {
  QString title, folder;
};

// File dialogs open by the document they are about, else where the user last chose a file,
// never in the program's working folder; each says what it asks for.
TEST_F(SaveDialogTest, DialogsOpenByTheirDocumentAndSayWhatTheyAsk) {
  const QString character = dir.filePath("chars/c");
  const QString elsewhere = dir.filePath("elsewhere");
  QDir().mkpath(character);
  QDir().mkpath(elsewhere);
  form->Ws().Sprites.SetFileName(character + "/c.sff");

  auto look = [](const std::function<void()>& open) {
    TSeen seen;
    mvtest::WhenModal([&seen](QWidget* w) {
      auto* files = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(files, nullptr);
      seen.title = files->windowTitle();
      seen.folder = files->directory().absolutePath();
      files->reject();
    });
    open();
    return seen;
  };
  TSeen sprites = look([this] { Page<TSpritePage>()->OpenClick(); });
  EXPECT_EQ(sprites.folder, character);
  EXPECT_EQ(sprites.title, "Open - Sprite file");

  // A file chosen elsewhere makes that folder the start of dialogs without a document.
  mvtest::WriteAll(elsewhere + "/notes.txt", "x");
  mvtest::WhenModal([&elsewhere](QWidget* w) {
    auto* files = qobject_cast<QFileDialog*>(w);
    files->selectFile(elsewhere + "/notes.txt");
    static_cast<QDialog*>(files)->accept();
  });
  Page<TNotepadPage>()->OpenClick();
  ASSERT_EQ(form->Ws().Notepad.FileName(), elsewhere + "/notes.txt");
  form->Ws().Notepad.SetFileName(QString());

  TSeen palette = look([this] { Page<TPalettePanel>()->OpenClick(); });
  EXPECT_EQ(palette.folder, elsewhere);
  EXPECT_EQ(palette.title, "Open - ACT");
  TSeen save = look([this] { Page<TNotepadPage>()->SaveAsClick(); });
  EXPECT_EQ(save.folder, elsewhere);
  EXPECT_EQ(save.title, "Save As - Text File");
  EXPECT_NE(save.folder, QDir::currentPath());
}

}  // namespace
