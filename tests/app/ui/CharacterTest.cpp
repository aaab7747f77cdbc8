/*
 * Drives the application's main window through opening, editing, saving and test-running whole
 * characters, and judges the result largely by reading files back byte for byte. Tests lay out
 * their files under the fixture's `dir`, open them through `form`, and look at the workspace that
 * Ws() returns, which the window's pages work on too. Dialogs block the call that raises them, so
 * a test that may meet one creates a DialogAnswerer first and keeps it alive meanwhile. Snapshots
 * taken with Tree before and after an action show what else on disk changed. Tests built on corpus
 * files skip themselves when those are absent.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "animations/Air.h"
#include "animations/ui/AnimationPage.h"
#include "app/Backups.h"
#include "app/Definition.h"
#include "app/IniStream.h"
#include "app/ui/DefPage.h"
#include "app/ui/DesignArea.h"
#include "app/ui/MainForm.h"
#include "palettes/ui/PalettePanel.h"
#include "scripts/CodePage.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "sounds/Snd.h"
#include "sounds/ui/SoundPage.h"
#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"
#include "sprites/ui/SpritePage.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

// Answers the window's dialogs while it lives (and not a moment longer, so no later test
// gets its answers): a file dialog takes the next name of `choose`, else the one `nameFor`
// gives its extension, else it is cancelled; every other dialog is acknowledged. `asked`
// notes each file dialog's extension, `told` each message box's text.
struct DialogAnswerer {
  // Each name is used once, in order. An empty string in the list is used up too and cancels its
  // dialog; it does not fall back to `nameFor`.
  QStringList choose;
  std::function<QString(const QString& ext)> nameFor;
  // The entry is added before an answer is picked, so a cancelled dialog is recorded as well.
  QStringList asked;
  // Only a QMessageBox is noted; other dialogs are accepted without leaving a trace here.
  QStringList told;
  // The timer is a member, so destroying the struct stops the answers. The handler captures
  // `this`, so the object has to stay where it was built.
  QTimer timer;
  DialogAnswerer() {
    // A modal dialog runs its own event loop, in which this timer still fires; that is how a call
    // blocked on a dialog gets answered. Each tick deals with the one active modal widget, so a
    // dialog opened from another dialog is answered first.
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        // The extension is the three characters after the first "*." of the chosen filter:
        // "Sprites (*.sff)" gives "sff". A filter has to contain "*." and a three-letter extension
        // for the note to mean anything.
        const QString filter = files->selectedNameFilter();
        const QString ext = filter.mid(filter.indexOf("*.") + 2, 3).toLower();
        asked << ext;
        const QString name = !choose.isEmpty() ? choose.takeFirst()
                             : nameFor         ? nameFor(ext)
                                               : QString();
        if (name.isEmpty()) {
          files->reject();
          return;
        }
        files->selectFile(name);
        // QFileDialog::accept is protected, so it is reached by name through the meta-object
        // system.
        QMetaObject::invokeMethod(files, "accept");
        return;
      }
      if (auto* box = qobject_cast<QMessageBox*>(modal)) told << box->text();
      // `modal` is known here only as a QWidget, so the slot is called by name. A widget without
      // such a slot stays open and is tried again on the next tick.
      QMetaObject::invokeMethod(modal, "accept");
    });
    timer.start(10);
  }
};

// Every file under `folder` with its bytes, leaving out the names `skip` starts.
QMap<QString, QByteArray> Tree(const QString& folder, const QStringList& skip = {}) {
  QMap<QString, QByteArray> files;
  // Hidden and system entries count too, so a stray dot file shows up in a comparison. Linked
  // folders are not entered, as FollowSymlinks is not given.
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString name = QDir(folder).relativeFilePath(it.next());
    // The match is on the start of the relative path, so a folder is left out by its name with a
    // closing slash: "chars/hostile/" drops what lies in that folder but keeps "chars/hostile2/x".
    if (std::none_of(skip.begin(), skip.end(),
                     [&](const QString& s) { return name.startsWith(s); }))
      files[name] = mvtest::ReadAll(folder + "/" + name);
  }
  // Two such maps are equal only when the same names hold the same bytes. Empty folders have no
  // entry, so one that appears or vanishes goes unnoticed.
  return files;
}

// A small character, "c.def" and the files it names, all of them readable.
const QByteArray kDefinition =
    "[Info]\r\nname = \"C\"\r\n[Files]\r\nsprite = c.sff\r\nanim = c.air\r\n"
    "sound = c.snd\r\ncmd = c.cmd\r\ncns = c.cns\r\nst = c.cns\r\nstcommon = common1.cns\r\n";
// The second payload is filler and not a picture, which is enough for tests that load and save the
// archive without drawing it.
QByteArray SpriteBytes() {
  TSFF sff;
  sff.Reset();
  sff.Sprites.resize(2);
  sff.Sprites[1].Payload = QByteArray(200, 'p');
  return sff.SaveToBytes();
}
// Entry 0 is filled without a resize, so this relies on Reset leaving at least one sound in the
// list.
QByteArray SoundBytes() {
  TSND snd;
  snd.Reset();
  snd.Sounds[0].Data = "RIFF....WAVE";
  return snd.SaveToBytes();
}
// The same six files are written whatever `definition` says, so a test with its own definition can
// still name them. The common1.cns that kDefinition lists is deliberately absent from disk: tests
// that count message boxes thereby also require that a missing common state file raises none.
// WriteAll has to create missing folders, since callers pass paths that do not exist yet.
void MakeCharacter(const QString& folder, const QByteArray& definition = kDefinition) {
  mvtest::WriteAll(folder + "/c.def", definition);
  mvtest::WriteAll(folder + "/c.sff", SpriteBytes());
  mvtest::WriteAll(folder + "/c.air", "[Begin Action 0]\r\n0,0, 0,0, 5\r\n");
  mvtest::WriteAll(folder + "/c.snd", SoundBytes());
  mvtest::WriteAll(folder + "/c.cmd", "[Command]\r\nname = \"x\"\r\ncommand = a\r\n");
  mvtest::WriteAll(folder + "/c.cns", "[Statedef 0]\r\n");
}

// `form` and `dir` come from the base fixture. A test calls Start, or builds `form` itself, before
// it uses Ws(); the reference Ws() returns belongs to the current form and must not be kept once
// `form` is replaced.
struct CharacterTest : mvtest::MainWindowTest {
  void Start() { StartWindow(); }
  // The corpus character copied to `folder`; false when the corpus is absent.
  bool CopyKfm(const QString& folder) {
    if (mvtest::CorpusDir().isEmpty()) return false;
    QDir().mkpath(folder);
    // Only the top level is copied, without subfolders. QFile::copy refuses to overwrite, so a
    // file already in `folder` would stay as it is.
    const QDir source(mvtest::CorpusDir() + "/kfm");
    for (const QString& name : source.entryList(QDir::Files))
      QFile::copy(source.filePath(name), folder + "/" + name);
    return true;
  }
  Workspace& Ws() { return form->Ws(); }
};

// Sprite and animation counts are compared with archives loaded straight from the same files, so
// they follow the corpus; the sound count and the palette order are fixed numbers and names that a
// change of corpus would break.
TEST_F(CharacterTest, OpensEveryFileOfTheCorpusCharacter) {
  Start();
  const QString folder = dir.filePath("kfm");
  if (!CopyKfm(folder)) GTEST_SKIP() << "corpus folder absent";
  ASSERT_TRUE(form->OpenCharacter(folder + "/kfm.def", false));
  EXPECT_EQ(form->CurrentPage(), TPageButton::Def);
  TSFF sff;
  sff.LoadFromFile(folder + "/kfm.sff");
  EXPECT_EQ(Ws().Sprites.Sff.Count(), sff.Count());
  TAIR air;
  air.LoadFromFile(folder + "/kfm.air");
  EXPECT_EQ(Ws().Animation.Air.Count(), air.Count());
  EXPECT_EQ(Ws().Sounds.Snd.Count(), 12);
  EXPECT_EQ(Page<TCmdPage>()->Editor()->Bytes(), mvtest::ReadAll(folder + "/kfm.cmd"));
  ASSERT_EQ(Ws().Scripts.Pages.size(), 1u) << "st names the same file as cns";
  EXPECT_EQ(Page<TScriptPage>()->Editor()->Bytes(), mvtest::ReadAll(folder + "/kfm.cns"));
  // The pages follow the order of the definition and not that of the names: kfm6.act comes first.
  // The template test relies on the same order when it looks at page 0.
  const QStringList palettes{"kfm6.act", "kfm4.act", "kfm2.act", "kfm5.act", "kfm3.act", "kfm.act"};
  // An ASSERT, because the loop below indexes six pages.
  ASSERT_EQ(Ws().Palettes.Pages.size(), 6u);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(QFileInfo(Ws().Palettes.Pages[i].FileName).fileName(), palettes[i]);
  EXPECT_EQ(Ws().Definition.FileName(), folder + "/kfm.def");
  EXPECT_EQ(Ws().Sprites.FileName(), folder + "/kfm.sff");
  EXPECT_EQ(form->findChild<QLineEdit*>("CharName")->text(), "Kung Fu Man");

  // The same character with its files renamed in other letter cases, as on Windows.
  const QString loose = dir.filePath("loose");
  CopyKfm(loose);
  // The definition keeps its lower-case names while kfm2.act becomes KFM2.ACT on disk, so on a
  // case-sensitive file system only a lookup that ignores case finds it. The other five palettes
  // keep their names, so both kinds have to resolve within one list.
  for (const char* name : {"kfm.sff", "kfm.air", "kfm.cns", "kfm2.act"})
    QFile::rename(loose + "/" + name, loose + "/" + QString::fromLatin1(name).toUpper());
  ASSERT_TRUE(form->OpenCharacter(loose + "/kfm.def", false));
  EXPECT_EQ(Ws().Sprites.Sff.Count(), sff.Count());
  EXPECT_EQ(Ws().Animation.Air.Count(), air.Count());
  EXPECT_EQ(Ws().Scripts.Pages.size(), 1u);
  EXPECT_EQ(Ws().Palettes.Pages.size(), 6u);
}

// A definition that is not a character's goes to the notepad as raw text, while its sprites still
// load. The definition document stays without a file name, so the definition page is not tied to a
// stage or storyboard.
TEST_F(CharacterTest, StagesAndStoryboardsOpenTheirTextAndSprites) {
  Start();
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  // Copies: opening makes backup copies beside the files.
  for (const char* def : {"stages/kfm.def", "kfm/intro.def"}) {
    const QString source = mvtest::CorpusDir() + "/" + def;
    // The slash becomes a dash, so "stages/kfm.def" is copied as "stages-kfm.def" and both
    // definitions lie flat in `dir`.
    const QString path = dir.filePath(QString::fromLatin1(def).replace('/', '-'));
    QFile::copy(source, path);
    // The sprite file keeps its own name when copied, because the definition's text refers to it
    // by that name.
    const QString sprites = QFileInfo(source).dir().filePath(
        QString::fromLatin1(def).contains("stage") ? "kfm.sff" : "intro.sff");
    QFile::copy(sprites, dir.filePath(QFileInfo(sprites).fileName()));
    ASSERT_TRUE(form->OpenCharacter(path, false));
    EXPECT_EQ(form->CurrentPage(), TPageButton::Not) << def;
    EXPECT_EQ(Page<TNotepadPage>()->Editor()->Bytes(), mvtest::ReadAll(path)) << def;
    EXPECT_GT(Ws().Sprites.Sff.Count(), 1) << def;
    EXPECT_TRUE(Ws().Definition.FileName().isEmpty());
  }
}

// Start is not used here: the language and template files must be in place before the window is
// built, so the test constructs the form itself after writing them.
TEST_F(CharacterTest, TemplateOpensUntitledAndSaveAllAsksForEveryPath) {
  mvtest::AddEnglish(dir.path());
  const QString templ = dir.filePath("Templates/Kfm");
  if (!CopyKfm(templ)) GTEST_SKIP() << "corpus folder absent";
  // The list entry uses a backslash and is relative to the Templates folder, so opening it also
  // covers turning such a path into one the platform accepts.
  mvtest::WriteAll(dir.filePath("Templates/Templates.mvt"), "Kfm\\kfm.def\r\n");
  QMap<QString, QByteArray> before;
  for (const QString& name : QDir(templ).entryList(QDir::Files))
    before[name] = mvtest::ReadAll(templ + "/" + name);
  form = std::make_unique<TMainForm>(dir.path(), QStringList{});
  form->Start();
  form->OpenTemplate(0);
  EXPECT_TRUE(Ws().FromTemplate);
  EXPECT_TRUE(Ws().Sprites.FileName().isEmpty());
  EXPECT_TRUE(form->findChild<QLineEdit*>("SFFFile")->text().isEmpty());
  EXPECT_EQ(Ws().Scripts.Pages.size(), 1u);

  // Save all: every document asks; each answer names a file in a new folder. (The sprite
  // archive's palette question: its preset answer will do.)
  const QString target = dir.filePath("new");
  QDir().mkpath(target);
  DialogAnswerer answers;
  // One name per extension, so the sprite dialog gets target + "/mine.sff" and the definition
  // dialog target + "/mine.def". `target` is captured by reference and is declared before
  // `answers`, so it outlives the handler.
  answers.nameFor = [&target](const QString& ext) { return target + "/mine." + ext; };
  form->SaveAll();
  // The order is part of the check. The definition comes last because it records the names the
  // other documents have just been given. No "act" appears: the palettes are copied without a
  // question.
  EXPECT_EQ(answers.asked, (QStringList{"sff", "snd", "air", "cmd", "cns", "def"}));
  for (const char* name : {"mine.sff", "mine.snd", "mine.air", "mine.cmd", "mine.cns", "mine.def"})
    EXPECT_TRUE(QFile::exists(target + "/" + name)) << name;
  // Lists are compared in order: the map sorts by key and entryList by name, so this counts on
  // both orders agreeing for the template's file names.
  EXPECT_EQ(QDir(templ).entryList(QDir::Files), before.keys()) << "nothing added either";
  for (auto it = before.begin(); it != before.end(); ++it)
    EXPECT_EQ(mvtest::ReadAll(templ + "/" + it.key()), it.value()) << it.key().toStdString();
  // The template's palettes are copied beside the new character, byte for byte, and its
  // definition lists them in the template's order.
  TINIStream templateIni, savedIni;
  ASSERT_TRUE(templateIni.Load(templ + "/kfm.def"));
  ASSERT_TRUE(savedIni.Load(target + "/mine.def"));
  // The names are compared as the definition spells them, so a saved definition that pointed back
  // into the template folder would fail here even though its palettes could be opened.
  const QList<QByteArray> palettes = ReadDefinitionAsWritten(templateIni).Palettes;
  ASSERT_EQ(palettes.size(), 6);
  EXPECT_EQ(ReadDefinitionAsWritten(savedIni).Palettes, palettes);
  for (const QByteArray& act : palettes)
    EXPECT_EQ(mvtest::ReadAll(target + "/" + act), before.value(QString::fromLatin1(act)))
        << act.data();
  EXPECT_EQ(Ws().Palettes.Pages[0].FileName, target + "/kfm6.act")
      << "the pages are those files now";
  EXPECT_FALSE(Ws().Palettes.Modified());
  // The definition names the files just saved, and reopening gives the same character, with
  // its colours.
  const int sprites = Ws().Sprites.Sff.Count();
  const QByteArray colours = Ws().Sprites.CurrentPalette;
  ASSERT_TRUE(form->OpenCharacter(target + "/mine.def", false));
  EXPECT_EQ(Ws().Sprites.Sff.Count(), sprites);
  EXPECT_EQ(Ws().Sounds.Snd.Count(), 12);
  EXPECT_EQ(Ws().Scripts.Pages.size(), 1u);
  EXPECT_EQ(Ws().Palettes.Count(), 6);
  EXPECT_EQ(Ws().Sprites.CurrentPalette, colours);
}

// A palette the author saved joins the character's definition from the palette panel: the next
// slot, one undoable edit of the definition, never twice.
TEST_F(CharacterTest, AddToCharacterListsASavedPaletteInTheDefinition) {
  // The second half of this test repeats the click and then reopens the character, so both the
  // guard against duplicates and the path written to the file are exercised.
  Start();
  const QString folder = dir.filePath("kfm");
  if (!CopyKfm(folder)) GTEST_SKIP() << "corpus folder absent";
  ASSERT_TRUE(form->OpenCharacter(folder + "/kfm.def", false));
  auto* panel = form->findChild<TPalettePanel*>();
  // The palette lies in a subfolder so that the entry has to be a path relative to the definition,
  // "extra/blue.act", and not a bare file name or an absolute path.
  const QString mine = folder + "/extra/blue.act";
  QDir().mkpath(folder + "/extra");
  QFile::copy(folder + "/kfm2.act", mine);
  ASSERT_TRUE(panel->OpenFile(mine));
  // The file just opened is the last tab. It is selected explicitly because the click below acts
  // on the current palette.
  panel->Tabs()->setCurrentIndex(Ws().Palettes.Count() - 1);
  // The list is copied before the click, so the expected value is the old list with one entry at
  // its end.
  const QList<QByteArray> listed = Ws().Definition.Fields().Palettes;
  panel->AddToCharacterClick();
  EXPECT_EQ(Ws().Definition.Fields().Palettes, listed + QList<QByteArray>{"extra/blue.act"});
  EXPECT_TRUE(Ws().Definition.Modified());
  EXPECT_EQ(mvtest::ReadAll(folder + "/kfm.def"),
            mvtest::ReadAll(mvtest::CorpusDir() + "/kfm/kfm.def"))
      << "nothing written until the definition is saved";
  panel->AddToCharacterClick();
  EXPECT_EQ(Ws().Definition.Fields().Palettes.size(), listed.size() + 1) << "listed once";
  // Saved, the definition names it, and a reopened character has its tab.
  ASSERT_TRUE(form->findChild<TDefPage*>()->SaveClick());
  ASSERT_TRUE(form->OpenCharacter(folder + "/kfm.def", false));
  EXPECT_EQ(Ws().Palettes.Count(), listed.size() + 1);
  // Canonical paths are compared because the reopened name is built from the definition's folder
  // and its relative entry, and may be spelled differently from `mine` while meaning the same
  // file.
  EXPECT_EQ(QFileInfo(Ws().Palettes.Pages.back().FileName).canonicalFilePath(),
            QFileInfo(mine).canonicalFilePath());
}

// Runs the whole path of a test run: the old test folder is cleared, the character is copied in
// under the test name, and the engine is started with its own folder as working directory.
TEST_F(CharacterTest, TestRunStartsTheEngineOnACopyInItsFolder) {
  Start();
  const QString folder = dir.filePath("kfm");
  if (!CopyKfm(folder)) GTEST_SKIP() << "corpus folder absent";
  // A stand-in engine that writes down where and with what it was started.
  const QString engine = dir.filePath("engine/run-engine");
  QDir().mkpath(dir.filePath("engine"));
  // The script writes to a relative path, so started.txt lands in the engine's folder only if that
  // is its working directory. The record holds that directory, a bar, and the arguments joined by
  // spaces.
  mvtest::WriteAll(engine, "#!/bin/sh\necho \"$PWD|$*\" > started.txt\n");
  // WriteAll makes a plain file; without the execute bit the script could not be started.
  QFile::setPermissions(engine, QFile::permissions(engine) | QFileDevice::ExeOwner);
  Ws().Config.MugenExe = engine;
  ASSERT_TRUE(form->OpenCharacter(folder + "/kfm.def", false));
  // Something left from an earlier run, which must be gone afterwards and not merged with the new
  // copy.
  QDir().mkpath(dir.filePath("engine/chars/mvchartest/stale"));
  form->TestRun(false);
  const QString test = dir.filePath("engine/chars/mvchartest");
  EXPECT_FALSE(QFile::exists(test + "/stale")) << "the previous test folder is removed";
  // Only the definition is renamed, to match its folder; the files it lists keep their names, so
  // its entries still fit.
  for (const char* name :
       {"mvchartest.def", "kfm.sff", "kfm.air", "kfm.cmd", "kfm.cns", "kfm.snd", "kfm6.act"})
    EXPECT_TRUE(QFile::exists(test + "/" + name)) << name;
  EXPECT_EQ(mvtest::ReadAll(test + "/kfm.cmd"), mvtest::ReadAll(folder + "/kfm.cmd"));
  const QString record = dir.filePath("engine/started.txt");
  QElapsedTimer clock;
  // The engine is a separate process that TestRun does not wait for, so its record is polled every
  // 20 ms for at most 10 seconds. No events need handling meanwhile, so sleeping is enough.
  clock.start();
  while (!QFile::exists(record) && clock.elapsed() < 10000) QThread::msleep(20);
  // The shell may report its directory with links resolved, as happens where the temporary folder
  // is itself behind a link, hence canonicalPath. The test character's name is passed twice, and
  // trimmed() takes off the newline that echo adds.
  EXPECT_EQ(mvtest::ReadAll(record).trimmed(),
            QDir(dir.filePath("engine")).canonicalPath().toUtf8() + "|mvchartest mvchartest");
}

// A character whose sprites are a version 2 archive opens with them shown read-only: every
// save (and the conversion, until a name is chosen) leaves the archive as it was.
TEST_F(CharacterTest, AVersion2ArchiveIsShownAndNeverWrittenAsItIs) {
  const QByteArray real = mvtest::ReadAll(mvtest::CorpusDir() + "/../corpus-v2/kfm.sff");
  // Both conditions are needed: with no corpus folder the path above would start at the file
  // system's root.
  if (mvtest::CorpusDir().isEmpty() || real.isEmpty()) GTEST_SKIP() << "corpus absent";
  Start();
  DialogAnswerer answers;  // yes to every question; every file dialog cancelled
  const QString folder = dir.filePath("chars/kfm");
  ASSERT_TRUE(CopyKfm(folder));
  const QString path = folder + "/kfm.sff";
  // QFile::copy carries the permissions over, so a read-only corpus file would give a copy that
  // refuses the write below; removing it first avoids that.
  QFile::remove(path);
  mvtest::WriteAll(path, real);
  ASSERT_TRUE(form->OpenCharacter(folder + "/kfm.def", false));
  EXPECT_EQ(Ws().Sprites.FileName(), path);
  EXPECT_TRUE(Ws().Sprites.Version2());
  EXPECT_EQ(Ws().Sprites.Count(), 281);
  // The offer to convert comes once the character is open; its save dialog is cancelled.
  QElapsedTimer clock;
  clock.start();
  // The offer arrives through the event loop after OpenCharacter has returned, and the answerer's
  // timer needs that loop too. A plain sleep would let neither run, so events are processed until
  // the dialog has been seen or 10 seconds have passed.
  while (!answers.asked.contains("sff") && clock.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(answers.asked.contains("sff"));
  EXPECT_TRUE(Ws().Sprites.Version2());
  // Save all and the sprite page's own Save are separate ways to the file, so both are tried
  // before the bytes are compared.
  form->SaveAll();
  Page<TSpritePage>()->SaveClick();
  EXPECT_EQ(mvtest::ReadAll(path), real);
  // `told` is never cleared in this test, so it covers opening, the offer and the saves: none of
  // them may raise a QMessageBox.
  EXPECT_TRUE(answers.told.isEmpty()) << answers.told.join('\n').toStdString();
}

// One window goes through five kinds of damage in turn. Each time the damaged document must end up
// without a file name, even though the round before may have bound it, and the files that did load
// must be bound as usual.
TEST_F(CharacterTest, AFileThatDidNotLoadIsNeverWrittenOver) {
  Start();
  DialogAnswerer answers;
  // A version 2 archive whose five sprite nodes lie past its end.
  QByteArray version2(1024, '\0');
  // The length is given because the text contains zero bytes, at which a plain C string would end.
  version2.replace(0, 16, QByteArray("ElecbyteSpr\0\0\1\0\2", 16));
  // Two little-endian numbers: D0 07 00 00 is 2000, an offset beyond the 1024 bytes there are, and
  // 05 00 00 00 is the count of five.
  version2.replace(36, 8, QByteArray("\xd0\x07\0\0\5\0\0\0", 8));
  const QByteArray sprites = SpriteBytes();
  const QByteArray sounds = SoundBytes();
  struct Case {
    QString name;
    QString file;
    QByteArray bytes;
    // Picks the document a case is about. It takes the workspace as an argument, so it is
    // evaluated afresh at each use.
    TDocument& (*binding)(Workspace&);
  };
  // The unary plus turns a lambda without captures into the plain function pointer that `binding`
  // holds.
  QList<Case> cases = {
      {"damaged version 2 archive", "c.sff", version2,
       +[](Workspace& w) -> TDocument& { return w.Sprites; }},
      {"truncated archive", "c.sff", sprites.left(sprites.size() - 50),
       +[](Workspace& w) -> TDocument& { return w.Sprites; }},
      {"no archive at all", "c.sff", QByteArray(900, 'z'),
       +[](Workspace& w) -> TDocument& { return w.Sprites; }},
      {"truncated sounds", "c.snd", sounds.left(520),
       +[](Workspace& w) -> TDocument& { return w.Sounds; }},
      {"no sound archive", "c.snd", "RIFF, not an archive",
       +[](Workspace& w) -> TDocument& { return w.Sounds; }},
  };
  for (int i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name.toStdString());
    // Each case has a folder of its own, so an intact file from an earlier round cannot stand in
    // for the damaged one.
    const QString folder = dir.filePath(QStringLiteral("chars/%1").arg(i));
    // The complete character is written first and then one file is spoiled, so exactly one message
    // box is expected.
    MakeCharacter(folder);
    const QString path = folder + "/" + c.file;
    mvtest::WriteAll(path, c.bytes);
    answers.told.clear();
    ASSERT_TRUE(form->OpenCharacter(folder + "/c.def", false));
    EXPECT_EQ(answers.told.size(), 1) << "the failure is shown";
    EXPECT_TRUE(c.binding(Ws()).FileName().isEmpty()) << c.binding(Ws()).FileName().toStdString();
    EXPECT_EQ(Ws().Animation.FileName(), folder + "/c.air") << "what did load stays bound";
    // Save all, and the page's own Save: the file is never written over.
    form->SaveAll();
    // A document without a file name has to ask for one, and the answerer, given no names, cancels
    // that dialog. A save that fell back on the path that failed to load would change the bytes
    // checked below.
    Page<TSpritePage>()->SaveClick();
    Page<TSoundPage>()->SaveClick();
    EXPECT_EQ(mvtest::ReadAll(path), c.bytes);
  }
}

// An animation saved as UTF-16 text reads as no action at all; it is refused, not bound, and
// Save all leaves it as it was.
TEST_F(CharacterTest, AnAnimationThatCannotBeReadIsNeverWrittenOver) {
  // The spoiled file still contains text, unlike the archives above; what makes it unusable is
  // that no action header can be recognised in it.
  Start();
  DialogAnswerer answers;
  const QString folder = dir.filePath("chars/c");
  MakeCharacter(folder);
  // FF FE is the little-endian byte order mark. The loop then puts a zero after each byte, so "[B"
  // becomes 5B 00 42 00 and the header "[Begin Action 0]" no longer appears as consecutive bytes.
  QByteArray utf16("\xFF\xFE");
  for (const char c : mvtest::ReadAll(folder + "/c.air")) utf16 += QByteArray(1, c) + '\0';
  mvtest::WriteAll(folder + "/c.air", utf16);
  // One refused file does not make the whole open fail: the call still returns true and only the
  // animation stays unbound.
  ASSERT_TRUE(form->OpenCharacter(folder + "/c.def", false));
  EXPECT_TRUE(Ws().Animation.FileName().isEmpty());
  form->SaveAll();
  EXPECT_EQ(mvtest::ReadAll(folder + "/c.air"), utf16);
}

// Contrast with opening a character, where a file that fails leaves its document unbound: here a
// single file is opened over a good one, and the good one must stay.
TEST_F(CharacterTest, ARecentFileThatDoesNotLoadLeavesTheOpenDocumentBound) {
  Start();
  DialogAnswerer answers;
  const QString folder = dir.filePath("chars/c");
  MakeCharacter(folder);
  mvtest::WriteAll(folder + "/bad.sff", "not an archive");
  mvtest::WriteAll(folder + "/bad.snd", "not an archive");
  QDir().mkpath(folder + "/bad.air");  // a folder: nothing to read
  // `save` is a std::function because its lambdas capture `this`, which a plain function pointer
  // such as `binding` cannot hold.
  const struct {
    const char* ext;
    TDocument& (*binding)(Workspace&);
    std::function<void()> save;
  } cases[] = {
      {"sff", +[](Workspace& w) -> TDocument& { return w.Sprites; },
       [this] { Page<TSpritePage>()->SaveClick(); }},
      {"snd", +[](Workspace& w) -> TDocument& { return w.Sounds; },
       [this] { Page<TSoundPage>()->SaveClick(); }},
      {"air", +[](Workspace& w) -> TDocument& { return w.Animation; },
       [this] { Page<TAnimationPage>()->SaveClick(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    const QString good = folder + "/c." + c.ext;
    const QByteArray before = mvtest::ReadAll(good);
    // The good file is opened first, so there is a bound document that the failed open could
    // disturb.
    form->OpenByName(good, TOpenSource::Recent);
    ASSERT_EQ(c.binding(Ws()).FileName(), good);
    form->OpenByName(folder + "/bad." + c.ext, TOpenSource::Recent);
    // Nothing of the bad file could be read: the document stays as it was, bound to its
    // own file, and Save writes that file back unchanged.
    EXPECT_EQ(c.binding(Ws()).FileName(), good);
    // Cleared just before the save, so a dialog recorded later can only come from it.
    answers.asked.clear();
    c.save();
    EXPECT_EQ(answers.asked, QStringList()) << "no name is asked for";
    // Save rewrites the file from what was loaded, so equal bytes also show that loading and
    // saving lose nothing.
    EXPECT_EQ(mvtest::ReadAll(good), before);
    // bad.air is a folder, for which ReadAll gives nothing; the other two must still hold the text
    // written above.
    EXPECT_EQ(mvtest::ReadAll(folder + "/bad." + c.ext),
              c.ext == QStringLiteral("air") ? QByteArray() : QByteArray("not an archive"));
  }
}

TEST_F(CharacterTest, OpeningACharacterWritesNoBackupOutsideItsFolder) {
  Start();
  DialogAnswerer answers;
  // While it lives, the application's user data goes under dir/user. That lies outside `root`, so
  // the backups kept there do not appear in the trees compared below.
  const mvtest::UserDataIn userData(dir.filePath("user"));
  const QString root = dir.filePath("root");
  const QString character = root + "/chars/hostile";
  MakeCharacter(character);
  MakeCharacter(root + "/victim");
  // Two files with the same name in different folders: their backups must not share a place, or
  // one would count as a second generation of the other.
  mvtest::WriteAll(root + "/victim/a.cns", "first a.cns");
  mvtest::WriteAll(root + "/victim2/a.cns", "second a.cns");
  mvtest::WriteAll(root + "/victim/b.act", mvtest::RampPalette());
  mvtest::WriteAll(character + "/sub/inner.cns", "[Statedef 1]\r\n");
  mvtest::WriteAll(character + "/c.act", mvtest::RampPalette());
  // An absolute path, to go into the definition beside the relative ones.
  const QByteArray victim = (root + "/victim/").toLatin1();
  // Replaces the c.def that MakeCharacter wrote. The entries leave the folder in three ways, by
  // "../", by "..\" and by an absolute path, while stcommon and pal2 stay inside, so both kinds of
  // backup happen in a single open.
  mvtest::WriteAll(character + "/c.def",
                   "[Info]\r\nname = \"Hostile\"\r\n[Files]\r\nsprite = ../../victim/c.sff\r\n"
                   "anim = " +
                       victim +
                       "c.air\r\nsound = ..\\..\\victim\\c.snd\r\n"
                       "cmd = ../../victim/c.cmd\r\ncns = ../../victim/a.cns\r\n"
                       "st = ../../victim2/a.cns\r\nstcommon = sub/inner.cns\r\n"
                       "pal1 = " +
                       victim + "b.act\r\npal2 = c.act\r\n");
  Ws().BackupOnOpen = true;
  // Taken after the last file is written and before the open. The character's own folder is left
  // out, since its .bak files are expected.
  const QMap<QString, QByteArray> outside = Tree(root, {"chars/hostile/"});
  ASSERT_TRUE(form->OpenCharacter(character + "/c.def", false));
  EXPECT_TRUE(answers.told.isEmpty()) << answers.told.join('\n').toStdString();
  // The three scripts are victim/a.cns, victim2/a.cns and sub/inner.cns; sharing a file name does
  // not make the first two one page.
  EXPECT_EQ(Ws().Scripts.Pages.size(), 3u);
  EXPECT_EQ(Ws().Palettes.Pages.size(), 2u);

  EXPECT_EQ(Tree(root, {"chars/hostile/"}), outside) << "nothing written outside the character";
  for (const char* name : {"c.def", "sub/inner.cns", "c.act"})
    EXPECT_EQ(mvtest::ReadAll(character + "/" + name + ".bak"),
              mvtest::ReadAll(character + "/" + name))
        << name;
  // A file outside the character is backed up under the user folder along its full path: with
  // `root` at /t/root, victim/c.sff gets the folder Backups/t/root/victim/c.sff, holding its
  // generations. The cleaned path begins with a slash, so none is added here.
  const QString backups = dir.filePath("user/Morvane/Backups") + QDir::cleanPath(root);
  for (const char* name : {"victim/c.sff", "victim/c.air", "victim/c.snd", "victim/c.cmd",
                           "victim/a.cns", "victim2/a.cns", "victim/b.act"}) {
    const std::vector<TBackupGeneration> kept = BackupGenerations(root + "/" + name);
    // An ASSERT, because kept[0] is read next. Opening once must leave one generation and no more.
    ASSERT_EQ(kept.size(), 1u) << name;
    EXPECT_EQ(QFileInfo(kept[0].Path).absolutePath(), backups + "/" + name);
    EXPECT_EQ(mvtest::ReadAll(kept[0].Path), mvtest::ReadAll(root + "/" + name)) << name;
  }
}

// The definition page shows the character's portrait, and nothing once it is closed.
TEST_F(CharacterTest, ThePortraitGoesWithTheCharacter) {
  // The generic sprites of MakeCharacter are replaced by an archive with a real picture, since
  // those payloads cannot be drawn.
  Start();
  const QString folder = dir.filePath("chars/c");
  MakeCharacter(folder);
  TSFF sff;
  sff.Sprites.resize(1);
  // An odd small size, so that the size alone tells that this very picture is shown.
  QImage face(3, 2, QImage::Format_Indexed8);
  face.setColorTable(QVector<QRgb>(256, qRgb(1, 2, 3)));
  face.fill(1);
  sff.Sprites[0].Payload = EncodePCX(face);
  // The group number is what marks the sprite as the portrait.
  sff.Sprites[0].SetGroup(9000);
  mvtest::WriteAll(folder + "/c.sff", sff.SaveToBytes());
  ASSERT_TRUE(form->OpenCharacter(folder + "/c.def", false));
  ASSERT_EQ(form->CurrentPage(), TPageButton::Def);
  EXPECT_EQ(form->DesignView()->Picture().size(), QSize(3, 2));
  // Triggered through the menu action, so the closing takes the route a user's click would.
  Find<QAction>("CloseAllItem")->trigger();
  EXPECT_TRUE(form->DesignView()->Picture().isNull());
}

// A character stays open while the definition page's own Open is pointed at other files: a stage
// must not take the page over, while a sparse character definition must replace every field shown.
TEST_F(CharacterTest, DefPageOpenShowsWhatTheFileHoldsAndSendsStagesToTheNotepad) {
  Start();
  DialogAnswerer answers;
  const QString folder = dir.filePath("chars/c");
  MakeCharacter(folder);
  ASSERT_TRUE(form->OpenCharacter(folder + "/c.def", false));
  auto field = [this](const char* name) { return Find<QLineEdit>(name)->text(); };
  ASSERT_EQ(field("CharName"), "C");
  const QByteArray character = mvtest::ReadAll(folder + "/c.def");

  // One stage and one storyboard, told apart from a character by their sections.
  const QByteArray stages[] = {
      "[StageInfo]\r\nname = \"Dojo\"\r\n[BGdef]\r\nspr = stages/dojo.sff\r\n",
      "[SceneDef]\r\nspr = intro.sff\r\n[Scene 0]\r\nend.time = 10\r\n",
  };
  for (const QByteArray& stage : stages) {
    SCOPED_TRACE(stage.toStdString());
    const QString path = folder + "/stage.def";
    mvtest::WriteAll(path, stage);
    // The answerer removes a name as it uses it, so each round supplies its own.
    answers.choose = {path};
    Page<TDefPage>()->OpenClick();
    EXPECT_EQ(form->CurrentPage(), TPageButton::Not);
    EXPECT_EQ(Page<TNotepadPage>()->Editor()->Bytes(), stage);
    EXPECT_EQ(Ws().Definition.FileName(), folder + "/c.def") << "the page keeps its own file";
    EXPECT_EQ(field("CharName"), "C");
    // The page is still bound to c.def, so this save goes there and must leave the stage file
    // alone.
    Page<TDefPage>()->SaveClick();
    EXPECT_EQ(mvtest::ReadAll(path), stage) << "no character sections in a stage";
  }
  // The spaces around the equals signs are still there too, so saving without an edit does not
  // reformat the file.
  EXPECT_EQ(mvtest::ReadAll(folder + "/c.def"), character) << "saved without change";

  // A definition lacking most fields shows them empty, and its Save adds nothing.
  const QString sparse = folder + "/sparse.def";
  const QByteArray sparseText = "[Info]\r\nname = \"Sparse\"\r\n[Files]\r\nsprite = s.sff\r\n";
  mvtest::WriteAll(sparse, sparseText);
  answers.choose = {sparse};
  Page<TDefPage>()->OpenClick();
  EXPECT_EQ(Ws().Definition.FileName(), sparse);
  EXPECT_EQ(form->CurrentPage(), TPageButton::Def);
  EXPECT_EQ(field("CharName"), "Sparse");
  EXPECT_EQ(field("SFFFile"), "s.sff");
  // Several of these held values from c.def a moment ago, SNDFile "c.snd" for one, so an empty
  // text shows that the old character's fields were cleared and not merely left unset.
  for (const char* name : {"DisplayName", "CharDate", "AuthorName", "PalOrd", "SNDFile", "AIRFile",
                           "CMDFile", "CNS1", "CNS2", "CNS3", "IntroDef", "EndDef"})
    EXPECT_EQ(field(name), "") << name;
  EXPECT_EQ(Find<QComboBox>("MugVer")->currentText(), "");
  EXPECT_EQ(Find<QPlainTextEdit>("PalList")->toPlainText(), "");
  EXPECT_EQ(Find<QPlainTextEdit>("STList")->toPlainText(), "");
  Page<TDefPage>()->SaveClick();
  EXPECT_EQ(mvtest::ReadAll(sparse), sparseText);
}

// Follows text in both directions: bytes to fields on opening, then typed and pasted characters
// back to bytes on saving, with those that have no byte refused at the keyboard or clipboard and
// named in the status bar.
TEST_F(CharacterTest, DefFieldsStoreWindows1252AndRefuseWhatItCannotHold) {
  Start();
  DialogAnswerer answers;
  const QString folder = dir.filePath("chars/c");
  // Written as the page writes it, so a save without change gives the same bytes; every
  // byte 80-9F, the five undefined ones among them, and a Latin-1 letter.
  const QByteArray definition =
      "[Info]\r\nname=\"N\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\"\r\n"
      "displayname=\"\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F\xE9\"\r\n"
      "versiondate=01,01,2001\r\nmugenversion=04,14,2001\r\nauthor=\"A\"\r\npal.defaults=1\r\n"
      "[Files]\r\nsprite=c.sff\r\nsound=c.snd\r\nanim=c.air\r\ncmd=c.cmd\r\ncns=c.cns\r\n"
      "st=c.cns\r\nstcommon=common1.cns\r\npal1=x\x80.act\r\n[Arcade]\r\nintro.storyboard=\r\n"
      "ending.storyboard=\r\n";
  MakeCharacter(folder, definition);
  Ws().BackupOnOpen = false;
  ASSERT_TRUE(form->OpenCharacter(folder + "/c.def", false));
  auto* name = Find<QLineEdit>("CharName");
  // Byte 80 is the euro sign (E2 82 AC in UTF-8), 81 is undefined and appears as the control
  // character U+0081 (C2 81), and 82 is the low quote U+201A (E2 80 9A). Keeping the undefined
  // byte as a character of its own is what lets it be written back.
  EXPECT_TRUE(name->text().startsWith(QString::fromUtf8("N\xE2\x82\xAC\xC2\x81\xE2\x80\x9A")))
      << "shown as Windows-1252";
  ASSERT_TRUE(Page<TDefPage>()->SaveClick());
  EXPECT_EQ(mvtest::ReadAll(folder + "/c.def"), definition) << "every byte comes back";

  // Typed: the euro sign and a typographic quote have bytes, a Greek letter has none.
  auto type = [](QWidget* widget, const QString& text) {
    widget->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
  };
  auto* author = Find<QLineEdit>("AuthorName");
  // setText leaves the cursor at the end, so the characters typed next are appended.
  author->setText("Caf\u00E9 ");
  type(author, QString::fromUtf8("\xE2\x82\xAC"));
  type(author, QString::fromUtf8("\xCE\xA9"));
  type(author, QString::fromUtf8("\xE2\x80\x9D"));
  EXPECT_EQ(author->text(), QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC\xE2\x80\x9D"));
  // The accepted quote typed after the Greek letter must not wipe the message about the refusal.
  EXPECT_TRUE(form->statusBar()->currentMessage().contains(QString::fromUtf8("\xCE\xA9")))
      << form->statusBar()->currentMessage().toStdString();
  // Pasted into a list: refused whole when a character has no byte.
  auto* palettes = Find<QPlainTextEdit>("PalList");
  // Cleared so that the check after the paste cannot be met by the earlier message.
  form->statusBar()->clearMessage();
  palettes->moveCursor(QTextCursor::End);
  // The leading newline would start a new entry after pal1. Refusing the paste whole means the
  // newline and ".act" stay out as well, not just the one character.
  QApplication::clipboard()->setText(QString::fromUtf8("\n\xE6\x97\xA5.act"));
  palettes->paste();
  EXPECT_FALSE(palettes->toPlainText().contains(QString::fromUtf8("\xE6\x97\xA5")));
  EXPECT_TRUE(form->statusBar()->currentMessage().contains(QString::fromUtf8("\xE6\x97\xA5")));
  QApplication::clipboard()->setText(QString::fromUtf8("\n\xE2\x80\x9Cy\xE2\x80\x9D.act"));
  palettes->paste();
  type(palettes, QString::fromUtf8("\xCE\xA9"));
  ASSERT_TRUE(Page<TDefPage>()->SaveClick());
  TINIStream saved;
  ASSERT_TRUE(saved.Load(folder + "/c.def"));
  // One byte per character: E9 is the accented e, 80 the euro sign and 94 the closing quote.
  EXPECT_EQ(saved.ReadString("Info", "author", {}), "Caf\xE9 \x80\x94");
  EXPECT_EQ(saved.ReadString("Files", "pal1", {}), "x\x80.act");
  // The accepted paste became the second entry, with its quotes as 93 and 94. Had the refused
  // paste left a line behind, it would have taken this slot and pushed this name to pal3.
  EXPECT_EQ(saved.ReadString("Files", "pal2", {}), "\x93y\x94.act");
  EXPECT_FALSE(saved.KeyExists("Files", "pal3"));
}

// A definition written in Shift-JIS shows its names in Japanese, takes Japanese typed and
// refuses what Shift-JIS cannot hold; chosen as Windows-1252 instead, the same bytes show as
// Western letters and nothing changes in the file.
TEST_F(CharacterTest, DefFieldsFollowTheDefinitionsCodePage) {
  // Nothing in the file names its code page, so the page has to be worked out from the bytes. The
  // test then goes through showing, saving, typing and switching the code page.
  Start();
  DialogAnswerer answers;
  const QString folder = dir.filePath("chars/j");
  // "カンフー" as the name.
  const QByteArray definition =
      "[Info]\r\nname=\"\x83\x4A\x83\x93\x83\x74\x81\x5B\"\r\ndisplayname=\"KFM\"\r\n"
      "versiondate=01,01,2001\r\nmugenversion=04,14,2001\r\nauthor=\"A\"\r\npal.defaults=1\r\n"
      "[Files]\r\nsprite=c.sff\r\nsound=c.snd\r\nanim=c.air\r\ncmd=c.cmd\r\ncns=c.cns\r\n"
      "st=c.cns\r\nstcommon=common1.cns\r\n[Arcade]\r\nintro.storyboard=\r\nending.storyboard=\r\n";
  MakeCharacter(folder, definition);
  Ws().BackupOnOpen = false;
  ASSERT_TRUE(form->OpenCharacter(folder + "/c.def", false));
  EXPECT_EQ(Ws().Definition.CodePage(), TCodePage::ShiftJis);
  EXPECT_EQ(Find<QLineEdit>("CharName")->text(), QString::fromUtf8("カンフー"));
  EXPECT_EQ(Find<QLabel>("StatusPanel1")->text(), "Shift-JIS");
  ASSERT_TRUE(Page<TDefPage>()->SaveClick());
  EXPECT_EQ(mvtest::ReadAll(folder + "/c.def"), definition) << "every byte comes back";

  auto* display = Find<QLineEdit>("DisplayName");
  display->setFocus();
  // Two events: the first brings two characters at once and is accepted, the second brings one
  // that is refused without disturbing what was already typed.
  for (const char* typed : {"日本", "é"}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(typed));
    QApplication::sendEvent(display, &press);
  }
  EXPECT_EQ(display->text(), QString::fromUtf8("KFM日本")) << "é has no Shift-JIS bytes";
  EXPECT_TRUE(form->statusBar()->currentMessage().contains("Shift-JIS"))
      << form->statusBar()->currentMessage().toStdString();
  ASSERT_TRUE(Page<TDefPage>()->SaveClick());
  TINIStream saved;
  ASSERT_TRUE(saved.Load(folder + "/c.def"));
  // The first character is stored as 93 FA and the second as 96 7B.
  EXPECT_EQ(saved.ReadString("Info", "displayname", {}), "KFM\x93\xFA\x96\x7B");

  // Plain names, Japanese comments: the file's code page is the page's.
  const QString other = dir.filePath("chars/k");
  MakeCharacter(other, "[Info]\r\nname=\"K\" ;\x83\x4A\x83\x93\r\n[Files]\r\nsprite=c.sff\r\n");
  ASSERT_TRUE(form->OpenCharacter(other + "/c.def", false));
  EXPECT_EQ(Ws().Definition.CodePage(), TCodePage::ShiftJis);
  // Back to the Japanese character, whose name gives the switch below something to show
  // differently.
  ASSERT_TRUE(form->OpenCharacter(folder + "/c.def", false));

  const int steps = Ws().DefinitionHistory->Stack().count();
  Ws().Definition.SetCodePage(TCodePage::Windows1252);
  // The same eight bytes, read one at a time: 83 4A gives a florin sign and "J", 83 93 a florin
  // sign and an opening quote, 83 74 a florin sign and "t", and 81 5B the undefined U+0081 and
  // "[".
  EXPECT_EQ(Find<QLineEdit>("CharName")->text(),
            QString::fromUtf8("ƒJƒ“ƒt") + QChar(0x81) + QLatin1Char('['));
  EXPECT_EQ(Find<QLabel>("StatusPanel1")->text(), "Windows-1252");
  EXPECT_EQ(Ws().DefinitionHistory->Stack().count(), steps) << "a view, not an edit";
  const QByteArray before = mvtest::ReadAll(folder + "/c.def");
  // The save must write the stored bytes and not the Western letters now on show, or the Japanese
  // name would be lost.
  ASSERT_TRUE(Page<TDefPage>()->SaveClick());
  EXPECT_EQ(mvtest::ReadAll(folder + "/c.def"), before);
}

// The character sits in the engine's own chars folder and uses the engine's common states, so the
// test copy has to reach the same file from another folder without copying or altering it.
TEST_F(CharacterTest, TestRunKeepsTheDefinitionsKeysAndLeavesCommonStatesWhereTheyAre) {
  Start();
  DialogAnswerer answers;
  const mvtest::UserDataIn userData(dir.filePath("user"));
  const QString engine = dir.filePath("engine/run-engine");
  mvtest::WriteAll(engine, "#!/bin/sh\necho \"$*\" > started.txt\n");
  QFile::setPermissions(engine, QFile::permissions(engine) | QFileDevice::ExeOwner);
  mvtest::WriteAll(dir.filePath("engine/data/common1.cns"), "; common states\r\n");
  Ws().Config.MugenExe = engine;
  const QString folder = dir.filePath("engine/chars/c");
  // localcoord and ai must come through to the copy untouched. c.ai does not exist on disk, so its
  // entry has to survive without a file behind it.
  MakeCharacter(folder,
                "[Info]\r\nname = \"C\"\r\nlocalcoord = 640,480\r\n[Files]\r\nsprite = c.sff\r\n"
                "anim = c.air\r\nsound = c.snd\r\ncmd = c.cmd\r\ncns = c.cns\r\nst = c.cns\r\n"
                "stcommon = ../../data/common1.cns\r\nai = c.ai\r\n");
  ASSERT_TRUE(form->OpenCharacter(folder + "/c.def", false));
  // c.cns serves both cns and st and counts once; common1.cns is the second page.
  ASSERT_EQ(Ws().Scripts.Pages.size(), 2u) << "the common states are open too";
  // Covers the whole temporary folder, user data included. It is taken after the open, so anything
  // written by opening is already part of it.
  const QMap<QString, QByteArray> before = Tree(dir.path(), {"engine/chars/mvchartest/"});
  form->TestRun(false);
  EXPECT_TRUE(answers.told.isEmpty()) << answers.told.join('\n').toStdString();
  const QString test = dir.filePath("engine/chars/mvchartest");
  TINIStream def;
  ASSERT_TRUE(def.Load(test + "/mvchartest.def"));
  EXPECT_EQ(def.ReadString("Info", "localcoord", {}), "640,480");
  EXPECT_EQ(def.ReadString("Files", "ai", {}), "c.ai");
  const QByteArray common = def.ReadString("Files", "stcommon", {});
  // The resolved file is compared and not the text, since the entry may be spelled differently as
  // long as it leads from the test folder to the same file.
  EXPECT_EQ(QFileInfo(ResolveDefinitionField(test, common)).canonicalFilePath(),
            QFileInfo(dir.filePath("engine/data/common1.cns")).canonicalFilePath())
      << common.toStdString();
  const QString record = dir.filePath("engine/started.txt");
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(record) && clock.elapsed() < 10000) QThread::msleep(20);
  EXPECT_TRUE(QFile::exists(record)) << "the engine was started";
  // started.txt is left out because the engine script writes it; the comparison comes after the
  // wait so that it covers the run as a whole.
  EXPECT_EQ(Tree(dir.path(), {"engine/chars/mvchartest/", "engine/started.txt"}), before)
      << "nothing written outside the test folder";
}

// A sprite archive outside the character's folder is not copied: the test run says so,
// naming it, and still starts the engine.
TEST_F(CharacterTest, TestRunTellsWhichFilesItLeftWhereTheyAre) {
  Start();
  DialogAnswerer answers;
  const QString engine = dir.filePath("engine/run-engine");
  mvtest::WriteAll(engine, "#!/bin/sh\necho \"$*\" > started.txt\n");
  QFile::setPermissions(engine, QFile::permissions(engine) | QFileDevice::ExeOwner);
  Ws().Config.MugenExe = engine;
  const QString folder = dir.filePath("chars/c");
  // A copy is edited because QByteArray::replace works in place and kDefinition is const.
  MakeCharacter(folder, QByteArray(kDefinition).replace("sprite = c.sff", "sprite = ../c.sff"));
  QFile::rename(folder + "/c.sff", dir.filePath("chars/c.sff"));
  ASSERT_TRUE(form->OpenCharacter(folder + "/c.def", false));
  form->TestRun(false);
  // The notice belongs in the status bar: a message box would have to be dismissed before the
  // engine starts.
  EXPECT_TRUE(answers.told.isEmpty()) << answers.told.join('\n').toStdString();
  EXPECT_TRUE(form->statusBar()->currentMessage().contains("../c.sff"))
      << form->statusBar()->currentMessage().toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("engine/chars/mvchartest/c.sff")));
  const QString record = dir.filePath("engine/started.txt");
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(record) && clock.elapsed() < 10000) QThread::msleep(20);
  EXPECT_TRUE(QFile::exists(record)) << "the engine was started";
}

// A definition written in UTF-8 opens the files its UTF-8 names name.
TEST_F(CharacterTest, OpensFilesNamedInUtf8) {
  Start();
  const QString folder = dir.filePath("chars/c");
  MakeCharacter(folder,
                QByteArray(kDefinition).replace("sound = c.snd", "sound = caf\xC3\xA9.snd"));
  const QString sound = folder + QString::fromUtf8("/café.snd");
  QFile::rename(folder + "/c.snd", sound);
  ASSERT_TRUE(form->OpenCharacter(folder + "/c.def", false));
  EXPECT_EQ(Ws().Sounds.FileName(), sound);
  EXPECT_GT(Ws().Sounds.Snd.Count(), 0);
}

// Clearing the old test folder must remove the link itself. Following it would empty the linked
// folder, and copying through it would leave the character's files there; the tree comparison
// catches both.
TEST_F(CharacterTest, TestRunReplacesALinkedTestFolderWithoutTouchingWhatItLinksTo) {
  Start();
  DialogAnswerer answers;
  const QString engine = dir.filePath("engine/run-engine");
  mvtest::WriteAll(engine, "#!/bin/sh\nexit 0\n");
  QFile::setPermissions(engine, QFile::permissions(engine) | QFileDevice::ExeOwner);
  Ws().Config.MugenExe = engine;
  mvtest::WriteAll(dir.filePath("precious/notes.txt"), "keep me");
  mvtest::WriteAll(dir.filePath("precious/sub/more.txt"), "and me");
  const QMap<QString, QByteArray> precious = Tree(dir.filePath("precious"));
  const QString test = dir.filePath("engine/chars/mvchartest");
  // Only the parent is created: the link has to take the test folder's own name, which must still
  // be free.
  QDir().mkpath(dir.filePath("engine/chars"));
  ASSERT_TRUE(QFile::link(dir.filePath("precious"), test));
  const QString folder = dir.filePath("chars/c");
  MakeCharacter(folder);
  ASSERT_TRUE(form->OpenCharacter(folder + "/c.def", false));
  form->TestRun(false);
  EXPECT_EQ(Tree(dir.filePath("precious")), precious);
  // An ordinary folder now stands where the link was, and the copies below lie in it.
  EXPECT_FALSE(QFileInfo(test).isSymLink());
  EXPECT_TRUE(QFile::exists(test + "/mvchartest.def"));
  EXPECT_EQ(mvtest::ReadAll(test + "/c.cmd"), mvtest::ReadAll(folder + "/c.cmd"));
}

}  // namespace
