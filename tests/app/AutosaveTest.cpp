// Autosave keeps a copy of exactly the documents with unsaved changes, under a key that
// names the document and finds it again, and lets a copy go once its document is saved or
// its changes are undone.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/Autosave.h"
#include "app/Workspace.h"
#include "palettes/act2.h"
#include "support/TestSupport.h"

namespace {

TEST(DocumentKeys, EveryDocumentFindsItsKindAndPageAgain) {
  const std::pair<TDocKind, int> documents[] = {
      {TDocKind::Definition, -1}, {TDocKind::Sprites, -1},  {TDocKind::Animation, -1},
      {TDocKind::Sounds, -1},     {TDocKind::Commands, -1}, {TDocKind::Notepad, -1},
      {TDocKind::Script, 0},      {TDocKind::Script, 12},   {TDocKind::Palette, 3}};
  for (const auto& [kind, page] : documents) {
    const QString key = KeyOfDocument(kind, page);
    EXPECT_FALSE(key.isEmpty());
    EXPECT_EQ(DocumentOfKey(key), std::pair(kind, page)) << key.toStdString();
  }
  for (const char* odd : {"", "palettes", "script/x", "../sprites"})
    EXPECT_EQ(DocumentOfKey(QString::fromLatin1(odd)).first, TDocKind::None) << odd;
}

// The copies in the session's folder, by their records.
int Copies(TAutosave& autosave) {
  autosave.Session().WaitForIdle();
  return static_cast<int>(
      QDir(autosave.Session().Folder()).entryList({QStringLiteral("*.entry")}, QDir::Files).size());
}

TEST(Autosave, CopiesOnlyUnsavedDocumentsAndLetsSavedOnesGo) {
  QTemporaryDir program, recovery;
  Workspace ws(program.path());
  ws.ResetDocuments();
  TAutosave autosave(ws, recovery.path());
  autosave.SaveNow();
  EXPECT_EQ(Copies(autosave), 0) << "nothing unsaved, nothing copied";

  ws.Palettes.SetColors(0, mvtest::RampPalette());
  ws.Commands.Buffer().ReplaceSelection("; typed\r\n");
  autosave.SaveNow();
  EXPECT_EQ(Copies(autosave), 2);
  QByteArray palette;
  for (const QString& name : QDir(autosave.Session().Folder()).entryList({"palette*.data"}))
    palette = mvtest::ReadAll(autosave.Session().Folder() + "/" + name);
  EXPECT_EQ(palette, ReverseEntries(mvtest::RampPalette())) << "the palette as an ACT file";

  // The command file saved: its copy goes at once. The palette's change taken back: its copy
  // goes with the next round.
  ws.Commands.AnnounceSaved();
  EXPECT_EQ(Copies(autosave), 1);
  ws.Palettes.SetColors(0, TPalFiles::Blank());
  autosave.SaveNow();
  EXPECT_EQ(Copies(autosave), 0);

  ws.Notepad.Buffer().ReplaceSelection("note");
  autosave.SaveNow();
  EXPECT_EQ(Copies(autosave), 1);
  const QString folder = autosave.Session().Folder();
  autosave.Finish();
  EXPECT_FALSE(QDir(folder).exists()) << "a clean end leaves nothing to recover";
}

}  // namespace
