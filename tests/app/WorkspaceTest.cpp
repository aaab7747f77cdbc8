/*
 * Exercises the state behind the main window: the list of recent files, language texts, file
 * kinds, the low-memory warning, and the Workspace that ties settings, history, templates and open
 * documents together. The plain tests drive one class or function directly. The fixture tests
 * first lay out a program folder in a temporary directory, then build a Workspace on it, because
 * the settings, history and templates they check are read from that folder at construction. What a
 * Workspace writes is compared byte for byte with the files on disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/Backups.h"
#include "app/Helpers.h"
#include "app/History.h"
#include "app/Lang.h"
#include "app/Workspace.h"
#include "support/TestSupport.h"

namespace {

// Follows the list at its limit. Adding c21 to c20 ... c1 drops c1, the oldest. Adding c5 again
// moves it to the front without dropping anything, and C5.DEF then counts as new and pushes out
// c2.
TEST(History, TwentyEntriesNewestFirstExactComparison) {
  THistory h;
  for (int i = 1; i <= 20; ++i) h.AddToHistory(QStringLiteral("/chars/c%1.def").arg(i));
  ASSERT_EQ(h.Entries().size(), 20);
  EXPECT_EQ(h.Entries().front(), "/chars/c20.def");
  h.AddToHistory("/chars/c21.def");
  EXPECT_EQ(h.Entries().size(), 20);
  EXPECT_EQ(h.Entries().front(), "/chars/c21.def");
  EXPECT_FALSE(h.Entries().contains("/chars/c1.def")) << "the oldest entry made room";

  h.AddToHistory("/chars/c5.def");
  EXPECT_EQ(h.Entries().size(), 20) << "a listed path only moves";
  EXPECT_EQ(h.Entries().front(), "/chars/c5.def");
  EXPECT_EQ(h.Entries().count("/chars/c5.def"), 1);

  h.AddToHistory("/chars/C5.DEF");
  EXPECT_EQ(h.Entries().front(), "/chars/C5.DEF");
  EXPECT_EQ(h.Entries().count("/chars/c5.def"), 1) << "letter case makes another entry";
}

TEST(History, RelativePathsAreStoredAbsoluteAndTheFileKeepsTwenty) {
  THistory h;
  h.AddToHistory("chars/kfm/kfm.def");
  // A relative path is resolved against the current directory when it is added, so the entry still
  // points to the same file if that directory changes later.
  EXPECT_EQ(h.Entries().front(), QDir::current().absoluteFilePath("chars/kfm/kfm.def"));
  h.AddToHistory(QString());
  EXPECT_EQ(h.Entries().size(), 1) << "nothing to list";

  QTemporaryDir dir;
  QByteArray lines;
  // The file lists the newest entry first, so reading 25 lines keeps the first 20 and ends with
  // /c/20.def. Loading also replaces the earlier entry: had it stayed in front, the last one would
  // be /c/19.def.
  for (int i = 1; i <= 25; ++i) lines += QStringLiteral("/c/%1.def\r\n").arg(i).toUtf8();
  mvtest::WriteAll(dir.filePath("History.mvc"), lines);
  h.Load(dir.filePath("History.mvc"));
  ASSERT_EQ(h.Entries().size(), THistory::kMaxEntries);
  EXPECT_EQ(h.Entries().back(), "/c/20.def");
}

// Recent entries are told apart by as much of their path as it takes.
TEST(History, CaptionsShowEnoughOfThePathToTellEntriesApart) {
  const QStringList paths = {"/home/a/chars/kfm/kfm.def",
                             "/home/a/old/kfm/kfm.def",
                             "/home/a/chars/ryu/ryu.def",
                             "/x/kfm/kfm.def",
                             "/top.def",
                             "/home/b/chars/kfm/kfm.def"};
  // A caption starts as folder and file name and grows leftwards while another entry shares it.
  // Two paths agree on chars/kfm/kfm.def, so they need a/ and b/ in front; ryu/ryu.def is unique
  // at once, and /top.def has no folder to show.
  EXPECT_EQ(RecentFileCaptions(paths),
            (QStringList{"a/chars/kfm/kfm.def", "old/kfm/kfm.def", "ryu/ryu.def", "x/kfm/kfm.def",
                         "top.def", "b/chars/kfm/kfm.def"}));
  EXPECT_EQ(RecentFileCaptions({"/c/kfm/kfm.def"}), QStringList{"kfm/kfm.def"});
}

// Loading a file that does not exist leaves the list empty, as on a first start. The saved form is
// UTF-8, newest first, with CRLF after each entry, the last one included.
TEST(History, FileRoundTripAndMissingFile) {
  QTemporaryDir dir;
  THistory h;
  h.Load(dir.filePath("History.mvc"));
  EXPECT_TRUE(h.Entries().isEmpty());
  h.AddToHistory("/a/kfm.def");
  h.AddToHistory(QString::fromUtf8("/b/Ryû.sff"));
  h.Save(dir.filePath("History.mvc"));
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("History.mvc")),
            QString::fromUtf8("/b/Ryû.sff\r\n/a/kfm.def\r\n").toUtf8());
  THistory back;
  back.Load(dir.filePath("History.mvc"));
  EXPECT_EQ(back.Entries(), h.Entries());
  back.Remove(0);
  back.Remove(7);  // out of range: nothing happens
  EXPECT_EQ(back.Entries(), QStringList{"/a/kfm.def"});
}

// Only the first backslash counts, so further folders stay out of the caption. A line without a
// backslash has an empty caption, not the file name.
TEST(Templates, CaptionIsTheTextBeforeTheFirstBackslash) {
  EXPECT_EQ(TemplateCaption("Kung Fu Man\\kfm.def"), "Kung Fu Man");
  EXPECT_EQ(TemplateCaption("Basic\\chars\\x.def"), "Basic");
  EXPECT_EQ(TemplateCaption("plain.def"), "");
}

TEST(Lang, TextsInfoSuffixesAndFallback) {
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("Languages"));
  // The file holds the awkward cases on purpose: a key in capitals, the same key twice in
  // different case, a quoted value with outer spaces, and a second [Strings] section.
  mvtest::WriteAll(
      dir.filePath("Languages/Test.mvl"),
      "[Info]\r\nLang=Test\r\n[Strings]\r\nzSprites=Sprites\r\nzConstants=Constants\r\n"
      "zExitMsg=Leave now?\r\nzSound=Sound\r\nzFrequency=Rate\r\nzDuration=Length\r\n"
      "zUntitled=Untitled\r\nZCASE=Upper\r\nzTwice=first\r\nztwice=second\r\n"
      "zQuoted=\"  spaced  \"\r\n[Strings]\r\nzLater=not read\r\n");
  const TzLang lang(dir.filePath("Languages/Test.mvl"));
  EXPECT_EQ(lang.Info("Lang"), "Test");
  // Keys in any case; the first of two alike; quotes taken off; only the first section.
  EXPECT_EQ(lang.Text("zCase"), "Upper");
  EXPECT_EQ(lang.Text("ZTWICE"), "first");
  EXPECT_EQ(lang.Text("zQuoted"), "  spaced  ");
  EXPECT_EQ(lang.Text("zLater"), "");
  EXPECT_EQ(lang.Info("Author"), "");
  EXPECT_EQ(lang.Text("zMissing"), "") << "a missing key is an empty text";
  TMessages msg;
  // Fill copies the texts and adds fixed endings to some of them, such as the colon after
  // zSprites, while others like zExitMsg stay as they are. Code that shows these messages must not
  // add the endings again.
  msg.Fill(lang);
  EXPECT_EQ(msg["zSprites"], "Sprites:");
  EXPECT_EQ(msg["zConstants"], "Constants (CNS/ST):");
  EXPECT_EQ(msg["zDef"], ":") << "suffix even on a missing text";
  EXPECT_EQ(msg["zExitMsg"], "Leave now?");
  EXPECT_EQ(msg["zUntitled"], "Untitled");
  // The four arguments fill channels, rate, bits and length in that order. The words come from
  // zSound, which is used twice, zFrequency and zDuration.
  EXPECT_EQ(msg.SoundInfoFormat().arg("Mono").arg(22050).arg(16).arg(2),
            "Sound Mono.\n\r\n\rRate: 22050 hz.\n\r\n\rSound: 16 bit(s).\n\r\n\rLength: 2 sec.");

  EXPECT_EQ(LanguageFileFor(dir.path(), "Test"), dir.filePath("Languages/Test.mvl"));
  // An unknown or empty language name gives the path of English-USA.mvl. That file is not in this
  // folder, so the fallback path is returned without regard to whether it exists.
  EXPECT_EQ(LanguageFileFor(dir.path(), "Klingon"), dir.filePath("Languages/English-USA.mvl"));
  EXPECT_EQ(LanguageFileFor(dir.path(), ""), dir.filePath("Languages/English-USA.mvl"));
}

TEST(Lang, LegacyWindowsTextIsRead) {
  QTemporaryDir dir;
  // These bytes are not valid UTF-8. In Windows-1252, 0x96 is an en dash, whereas Latin-1 has a
  // control character there, so reading the file as Latin-1 would not pass either. The space after
  // \x96 also ends the escape.
  mvtest::WriteAll(dir.filePath("Old.mvl"), "[Strings]\r\nzExit=Sa\xEDr \x96 agora\r\n");
  EXPECT_EQ(TzLang(dir.filePath("Old.mvl")).Text("zExit"), QString::fromUtf8("Saír – agora"));
}

// Only the extension decides, whatever its case or the folder before it. Both cns and st are
// scripts; an unknown or absent extension gives None.
TEST(Workspace, FileKindsByExtensionInAnyCase) {
  const std::pair<const char*, TDocKind> table[] = {
      {"a/kfm.sff", TDocKind::Sprites},  {"KFM.SND", TDocKind::Sounds},
      {"x.Air", TDocKind::Animation},    {"p/kfm6.act", TDocKind::Palette},
      {"kfm.def", TDocKind::Definition}, {"C:/old/KFM.CMD", TDocKind::Commands},
      {"kfm.cns", TDocKind::Script},     {"common1.ST", TDocKind::Script},
      {"readme.txt", TDocKind::None},    {"noextension", TDocKind::None}};
  for (const auto& [path, kind] : table) EXPECT_EQ(DocKindOfPath(path), kind) << path;
}

// The order of calls matters, because the watch remembers that it has warned. The limit itself,
// 2'048'576, already warns and one more does not. The two refusals before it must not use up the
// single warning.
TEST(Workspace, LowMemoryWarnsOnceAtOrBelowTheThreshold) {
  TLowMemoryWatch watch;
  EXPECT_FALSE(watch.ShouldWarn(-1)) << "unknown memory never warns";
  EXPECT_FALSE(watch.ShouldWarn(2'048'577));
  EXPECT_TRUE(watch.ShouldWarn(2'048'576));
  EXPECT_FALSE(watch.ShouldWarn(1000)) << "never twice in one run";
  EXPECT_FALSE(watch.Pending());
}

struct WorkspaceFixture : ::testing::Test {
  QTemporaryDir dir;
  // Writes a file below the test's folder and returns its full path, so a call can be passed
  // straight to SetFileName or FileName. The default content is for tests where only the file's
  // presence matters.
  QString File(const QString& name, const QByteArray& bytes = "data") {
    const QString path = dir.filePath(name);
    mvtest::WriteAll(path, bytes);
    return path;
  }
};

// The program folder is writable here, so it serves as the user folder as well, and SaveHistory
// writes back to the History.mvc that was read.
TEST_F(WorkspaceFixture, ReadsSettingsHistoryAndTemplatesFromTheProgramFolder) {
  File("Config.mvc", "[Main]\r\nBackup=0\r\n");
  File("History.mvc", "/x/a.def\r\n/x/b.sff\r\n");
  File("Templates/Templates.mvt", "Basic\\basic.def\r\nKung Fu\\kfm\\kfm.def\r\n");
  Workspace ws(dir.path());
  EXPECT_FALSE(ws.BackupOnOpen);
  EXPECT_EQ(ws.History.Entries(), (QStringList{"/x/a.def", "/x/b.sff"}));
  EXPECT_EQ(ws.Templates.size(), 2);
  ws.History.AddToHistory("/x/c.air");
  ws.SaveHistory();
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("History.mvc")),
            QByteArray("/x/c.air\r\n/x/a.def\r\n/x/b.sff\r\n"));
}

TEST_F(WorkspaceFixture, ResetCloseAllAndBackupAll) {
  const mvtest::UserDataIn userData(dir.filePath("user"));
  Workspace ws(dir.path());
  // Leaves one unnamed script page and one all-zero palette page, which the lines below rely on
  // when they index Pages[0].
  ws.ResetDocuments();
  ASSERT_EQ(ws.Scripts.Pages.size(), 1u);
  ASSERT_EQ(ws.Palettes.Pages.size(), 1u);
  EXPECT_TRUE(ws.Scripts.Pages[0].FileName.isEmpty());
  EXPECT_EQ(ws.Palettes.Pages[0].Colors, QByteArray(768, '\0'));

  ws.Definition.SetFileName(File("kfm.def", "[Info]"));
  ws.Sprites.SetFileName(dir.filePath("gone.sff"));  // bound but deleted since
  ws.Scripts.Pages[0].FileName = File("kfm.cns", "[Statedef 0]");
  ws.Palettes.Pages[0].FileName = File("kfm.act", QByteArray(768, 'x'));
  // Counts the files backed up: kfm.def, kfm.cns and kfm.act. The sprite file is bound but no
  // longer on disk, so it is neither counted nor given a .bak.
  EXPECT_EQ(ws.BackupAll(), 3);
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("kfm.def.bak")), QByteArray("[Info]"));
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("kfm.act.bak")), QByteArray(768, 'x'));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("gone.sff.bak")));

  // Backing up again after an edit keeps the ".bak" of the first time and adds a copy.
  File("kfm.def", "[Info] edited");
  // Still three, although only kfm.def was edited: unchanged files are counted too.
  EXPECT_EQ(ws.BackupAll(), 3);
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("kfm.def.bak")), QByteArray("[Info]"));
  const std::vector<TBackupGeneration> kept = BackupGenerations(dir.filePath("kfm.def"));
  ASSERT_EQ(kept.size(), 3u);
  // Generations come newest first, so index 0 holds the edited text while the .bak keeps the first
  // one.
  EXPECT_EQ(mvtest::ReadAll(kept[0].Path), QByteArray("[Info] edited"));

  // A page a definition named outside the character's folder is never backed up beside itself.
  ws.Definition.SetFileName(File("char/kfm.def", "[Info]"));
  const QString outside = File("common1.cns", "[Statedef 5000]");
  ws.Scripts.Pages[0].FileName = outside;
  // Makes sure that a .bak found further down could only come from the BackupAll call that
  // follows.
  QFile::remove(outside + ".bak");
  EXPECT_EQ(ws.BackupAll(), 3);
  EXPECT_FALSE(QFileInfo::exists(outside + ".bak"));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("char/kfm.def.bak")));
  const std::vector<TBackupGeneration> outsideKept = BackupGenerations(outside);
  // The outside page is still backed up, just not next to the original: its copy is found through
  // BackupGenerations.
  ASSERT_FALSE(outsideKept.empty());
  EXPECT_FALSE(outsideKept[0].FirstOpened);
  EXPECT_EQ(mvtest::ReadAll(outsideKept[0].Path), QByteArray("[Statedef 5000]"));

  // Set by hand so that the check at the end shows CloseAll clearing it. Unlike ResetDocuments,
  // CloseAll leaves no page at all, so Pages[0] must not be used afterwards.
  ws.FromTemplate = true;
  ws.CloseAll();
  EXPECT_TRUE(ws.Definition.FileName().isEmpty() && ws.Sprites.FileName().isEmpty());
  EXPECT_TRUE(ws.Scripts.Pages.empty());
  EXPECT_TRUE(ws.Palettes.Pages.empty());
  EXPECT_FALSE(ws.FromTemplate);
}

TEST_F(WorkspaceFixture, TestRunFoldersAreFoundWhateverTheirLetterCase) {
  File("engine/mugen.exe");
  File("engine/Chars/MVCharTest/x.def");
  File("dos/mugen.exe");  // no chars folder at all
  Workspace ws(dir.path());
  ws.Config.MugenExe = dir.filePath("engine/mugen.exe");
  ws.Config.MugenExeDOS = dir.filePath("dos/mugen.exe");
  // Only the engine with an existing test folder contributes an entry, spelled as it is on disk.
  // The DOS engine has no chars folder and is left out without an empty string in its place.
  EXPECT_EQ(ws.TestRunFolders(), QStringList{dir.filePath("engine/Chars/MVCharTest")});
  EXPECT_EQ(ResolvePathIgnoringCase(dir.filePath("engine"), "CHARS"), dir.filePath("engine/Chars"));
  // Each part of the path is matched on its own regardless of case, and both slashes and
  // backslashes separate parts. A part that is not found makes the whole result empty, as the
  // stages line shows.
  EXPECT_EQ(ResolvePathIgnoringCase(dir.filePath("engine"), "chars\\mvchartest/X.DEF"),
            dir.filePath("engine/Chars/MVCharTest/x.def"));
  EXPECT_EQ(ResolvePathIgnoringCase(dir.filePath("engine"), "stages"), "");
}

TEST_F(WorkspaceFixture, ExitCleanupRemovesALinkedTestFolderAsALink) {
  File("engine/mugen.exe");
  File("precious/notes.txt");
  // The parent folder has to exist first, because creating a link does not create the folders
  // above it.
  QDir().mkpath(dir.filePath("engine/chars"));
  ASSERT_TRUE(QFile::link(dir.filePath("precious"), dir.filePath("engine/chars/mvchartest")));
  Workspace ws(dir.path());
  ws.Config.MugenExe = dir.filePath("engine/mugen.exe");
  // As the window does when it closes.
  for (const QString& folder : ws.TestRunFolders()) ShellDelete(folder);
  // Asks about the link itself, since an existence check would follow it to its target. The file
  // in the target folder must survive: deleting through the link would take the user's own files
  // with it.
  EXPECT_FALSE(QFileInfo(dir.filePath("engine/chars/mvchartest")).isSymLink());
  EXPECT_TRUE(QFile::exists(dir.filePath("precious/notes.txt")));
}

}  // namespace
