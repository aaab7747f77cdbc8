// Whole characters: opening everything a definition names, and the test run in the engine.
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include "animations/Air.h"
#include "animations/ui/AnimationPage.h"
#include "app/Helpers.h"
#include "app/IniStream.h"
#include "app/TestRun.h"
#include "app/ui/DefPage.h"
#include "app/ui/DesignArea.h"
#include "app/ui/ErrorBox.h"
#include "app/ui/MainForm.h"
#include "app/ui/YesNoForm.h"
#include "palettes/ui/PalettePanel.h"
#include "scripts/CodePage.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "sounds/ui/SoundPage.h"
#include "sprites/ui/SpritePage.h"

bool TMainForm::OpenCharacter(const QString& path, bool fromTemplate) {
  // Cancelled, nothing changes: no document, no backup, no binding.
  if (!CloseAll()) return false;
  Design_->CenterImage();
  Design_->SetZoom(1);
  TINIStream ini;
  if (!ini.Load(path)) {
    ShowErrorBox(this, ini.LoadError());
    return false;
  }
  const QString folder = QFileInfo(path).absolutePath();
  // The pages back up what they open beside the file; a definition may name files anywhere,
  // so here the backups are made by this opener, and only files in the character's folder
  // get theirs beside them. A template is only read: no backup copies appear in its folder.
  const bool backups = Ws_->BackupOnOpen && !fromTemplate;
  const bool backupSetting = Ws_->BackupOnOpen;
  Ws_->BackupOnOpen = false;
  const auto restoreBackups =
      qScopeGuard([this, backupSetting] { Ws_->BackupOnOpen = backupSetting; });
  auto backup = [backups, &folder](const QString& file) {
    if (backups && !file.isEmpty()) BackupFileFor(file, folder);
  };
  backup(path);
  const TDefinitionKind kind = DefinitionKindOf(ini);
  if (kind != TDefinitionKind::Character) {
    // Stages and storyboards: their text in the notepad, their sprites on the sprite page.
    OpenInNotepad(path);
    Ws_->Definition.SetFileName(QString());
    const QByteArray spr =
        kind == TDefinitionKind::Stage ? StageSpriteField(ini) : StoryboardSpriteField(ini);
    const QString sprites = ResolveDefinitionField(folder, spr);
    backup(sprites);
    if (!sprites.isEmpty() && SpritePage_->OpenFile(sprites, false))
      Ws_->Sprites.SetFileName(sprites);
    PalPanel_->NewClick();
    ShowPage(TPageButton::Not);
    return true;
  }

  const TDefinition def = ReadDefinition(ini);
  // The page shows what the file says, so Save all adds no date or palette order it did
  // not have; a template starts a new character, which gets them.
  DefPage_->SetDefinition(fromTemplate ? def : ReadDefinitionAsWritten(ini),
                          DetectCodePage(ini.Lines().join('\n')));
  ShowPage(TPageButton::Def);
  const TCharacterFiles files = CharacterFiles(def, folder);
  // A document that did not load is not bound to its file, so no save writes what little
  // was read over a file this program cannot read.
  const QString& sprites = files.Sprites;
  backup(sprites);
  const bool spritesLoaded = !sprites.isEmpty() && SpritePage_->OpenFile(sprites, false);
  const QString& anim = files.Animation;
  backup(anim);
  const bool animLoaded = !anim.isEmpty() && AirPage_->OpenFile(anim);
  const QString& sound = files.Sounds;
  backup(sound);
  const bool soundLoaded = !sound.isEmpty() && SndPage_->OpenFile(sound);
  const QString& cmd = files.Commands;
  backup(cmd);
  const bool cmdLoaded = !cmd.isEmpty() && CmdPage_->LoadFile(cmd);
  for (const QString& text : files.Scripts) {
    backup(text);
    TxtPage_->OpenText(text);
  }
  for (const QString& palette : files.Palettes) {
    backup(palette);
    PalPanel_->OpenFile(palette);
  }

  if (fromTemplate) {
    // Nothing of the template is ever written back: every document stays untitled.
    for (TTxtFiles& page : Ws_->Scripts.Pages) page.FileName.clear();
    for (TPalFiles& page : Ws_->Palettes.Pages) {
      // The template's colours go beside the new character under the same name when it is
      // first saved.
      page.TemplateName = QFileInfo(page.FileName).fileName();
      page.FileName.clear();
    }
    Ws_->Definition.SetFileName(QString());
    Ws_->Sprites.SetFileName(QString());
    Ws_->Animation.SetFileName(QString());
    Ws_->Sounds.SetFileName(QString());
    Ws_->Commands.SetFileName(QString());
  } else {
    Ws_->Definition.SetFileName(path);
    Ws_->Sprites.SetFileName(spritesLoaded ? sprites : QString());
    Ws_->Animation.SetFileName(animLoaded ? anim : QString());
    Ws_->Sounds.SetFileName(soundLoaded ? sound : QString());
    Ws_->Commands.SetFileName(cmdLoaded ? cmd : QString());
  }
  if (Ws_->Palettes.Pages.empty()) PalPanel_->NewClick();
  PalPanel_->RefreshTabs();
  CmdPage_->RefreshStates();
  TxtPage_->SelectTab(0);
  AirPage_->SelectAction(0);
  Ws_->FromTemplate = false;
  ShowPage(TPageButton::Def);
  return true;
}

void TMainForm::TestRun(bool dosBuild) {
  const QString engine = dosBuild ? Ws_->Config.MugenExeDOS : Ws_->Config.MugenExe;
  const QString folder = TestFolderFor(engine);
  if (folder.isEmpty()) {
    ShowError(Ws_->Lang().Text(QStringLiteral("zTestNoEngine")));
    return;
  }
  if (Ws_->Definition.FileName().isEmpty()) {
    // The test copy is laid out like the definition's folder: there must be one.
    Ask(ProductName(), Ws_->Lang().Text(QStringLiteral("zTestSaveDef")), TYesNoForm::kOK);
    return;
  }
  try {
    ClearTestFolder(folder);
  } catch (const ECopyError& e) {
    ShowError(QString::fromUtf8(e.what()));
    return;
  }
  if (!CopyCharacterTo(folder)) return;
  const TLaunch launch =
      EngineLaunch(engine, TestRunArguments(Ws_->Config.RunParameters), dosBuild,
                   [](const QString& name) { return QStandardPaths::findExecutable(name); });
  if (!launch.Refusal.isEmpty()) {
    ShowError(launch.Refusal);
    return;
  }
  if (!QProcess::startDetached(launch.Program, launch.Arguments, launch.WorkingFolder))
    ShowError(FormatText(Ws_->Lang().Text(QStringLiteral("zNotStarted")), {launch.Program}));
}

bool TMainForm::CopyCharacterTo(const QString& folder) {
  if (Ws_->Definition.FileName().isEmpty()) return false;
  // Whatever the shown page holds in its boxes goes along.
  for (TSidePage* page : SidePages_) page->CommitPendingEdits();
  TxtPage_->StoreEditor();
  PalPanel_->StoreGrid();
  TCharacterCopy copy;
  copy.Definition = DefPage_->Definition();
  copy.DefinitionFolder = QFileInfo(Ws_->Definition.FileName()).absolutePath();
  copy.CommandText = CmdPage_->Editor()->Bytes();
  if (QFile saved(Ws_->Definition.FileName()); saved.open(QIODevice::ReadOnly))
    copy.DefinitionText = saved.readAll();
  QStringList left;
  try {
    left = ::CopyCharacterTo(folder, copy, *Ws_, Msg_[QStringLiteral("zNotRun")]);
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
    return false;
  }
  // The engine reads these where they are, as last saved: the author is told which.
  if (!left.isEmpty())
    ShowNote(FormatText(Ws_->Lang().Text(QStringLiteral("zTestLeftOutside")),
                        {left.join(QStringLiteral(", "))}),
             15000);
  return true;
}
