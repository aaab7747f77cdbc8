// The main window's file routing, workspace-wide commands, tray and shutdown.
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>

#include "animations/ui/AnimationPage.h"
#include "app/Autosave.h"
#include "app/FileWrite.h"
#include "app/Helpers.h"
#include "app/ui/AboutForm.h"
#include "app/ui/ConfigForm.h"
#include "app/ui/DefPage.h"
#include "app/ui/ErrorBox.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/HtmlForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/RecoveryForm.h"
#include "app/ui/RestoreBackupForm.h"
#include "app/ui/SidePage.h"
#include "app/ui/YesNoForm.h"
#include "palettes/PaletteDocument.h"
#include "palettes/act2.h"
#include "palettes/ui/PalettePanel.h"
#include "scripts/CodePage.h"
#include "scripts/TextFiles.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "sounds/ui/SoundPage.h"
#include "sprites/ui/SpritePage.h"

// ---------------------------------------------------------------- files

void TMainForm::OpenByName(const QString& path, TOpenSource source) {
  // The path's kind decides where it goes: None returns without a word to the user, and a kind
  // with no entry in Openers is ignored just as quietly.
  const TDocKind kind = DocKindOfPath(path);
  if (kind == TDocKind::None) return;
  // A definition named on the command line goes into the history here, before its opener runs. The
  // other sources get no history entry from this method.
  if (source == TOpenSource::CommandLine && kind == TDocKind::Definition) AddToHistory(path);
  // Each document page handles its own kind; the pages arrive one by one.
  if (auto opener = Openers.find(kind); opener != Openers.end()) opener->second(path, source);
}

// Starts a new character from a template: closes the workspace, opens the template's definition
// through the registered opener, blanks the file names in it and sets FromTemplate, which makes
// SaveAll fill them in from the files it has saved.
void TMainForm::OpenTemplate(int index) {
  // value() gives an empty string for an index outside the list, so a stale index ends at the next
  // line.
  QString line = Ws_->Templates.value(index);
  if (line.isEmpty()) return;
  line.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Looked up before CloseAll, so that nothing is closed when there is no opener for the template.
  const auto opener = Openers.find(TDocKind::Definition);
  if (opener == Openers.end()) return;
  // Cancelled over unsaved work: nothing of the template comes in. Saved or discarded, the
  // documents are closed now, so opening asks nothing more.
  if (!CloseAll()) return;
  // A broken template must not disturb the session: whatever fails is left as it is.
  try {
    opener->second(Ws_->TemplatesDir() + QLatin1Char('/') + line, TOpenSource::Template);
    // The files are the new character's to name: Save all fills these in.
    TDefinition def = DefPage_->Definition();
    for (QByteArray* field : {&def.Sprite, &def.Anim, &def.Sound, &def.Cmd, &def.Cns, &def.St})
      field->clear();
    // The fields were cleared in a copy; the page knows nothing of it until the copy is handed
    // back.
    DefPage_->SetDefinition(def);
    // Set last, so that an exception on the way here does not set it.
    Ws_->FromTemplate = true;
  } catch (const std::exception&) {
  }
}

void TMainForm::OpenRecent(int index) {
  // A copy, not a reference: Remove below changes the list the path came from.
  const QString path = Ws_->History.Entries().value(index);
  if (path.isEmpty()) return;
  if (!QFileInfo(path).isFile()) {
    Ask(ProductName(), Msg_[QStringLiteral("zNotFindFile")], TYesNoForm::kOK);
    Ws_->History.Remove(index);
    // The menu's actions carry their index, so a removal makes them stale: with entry 1 of 0, 1, 2
    // gone, the old third action would still ask for index 2, now past the end.
    RebuildHistoryMenu();
    return;
  }
  OpenByName(path, TOpenSource::Recent);
}

void TMainForm::AddToHistory(const QString& path) {
  Ws_->History.AddToHistory(path);
  RebuildHistoryMenu();
}

void TMainForm::RebuildHistoryMenu() {
  // Everything before the closing separator and the clear entry is rebuilt.
  const QList<QAction*> actions = HistoryMenu_->actions();
  for (QAction* a : actions) {
    if (a->isSeparator()) break;
    HistoryMenu_->removeAction(a);
    // Deleted later because OpenRecent can get here from the triggered signal of one of these very
    // actions; deleting it at once would destroy the sender while it is still emitting.
    a->deleteLater();
  }
  // The first action left is the separator, and new entries go in front of it. With nothing left
  // this is null, and insertAction then appends.
  QAction* before = actions.isEmpty() ? nullptr : HistoryMenu_->actions().value(0);
  const QStringList& entries = Ws_->History.Entries();
  if (entries.isEmpty()) {
    // An empty history shows one disabled line in place of the entries.
    auto* none = new QAction(QStringLiteral(" ---------- "), HistoryMenu_);
    none->setEnabled(false);
    HistoryMenu_->insertAction(before, none);
    return;
  }
  const QStringList captions = RecentFileCaptions(entries);
  for (int i = 0; i < entries.size(); ++i) {
    // "&" in a file name is shown, not taken as the entry's shortcut letter.
    QString caption = captions[i];
    auto* a = new QAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")), HistoryMenu_);
    a->setObjectName(QStringLiteral("History%1").arg(i));
    a->setToolTip(entries[i]);
    // The index is captured by value and stays right as long as the menu is rebuilt after a change
    // to the history, as AddToHistory and OpenRecent do.
    connect(a, &QAction::triggered, this, [this, i] { OpenRecent(i); });
    HistoryMenu_->insertAction(before, a);
  }
}

void TMainForm::OpenInNotepad(const QString& path) {
  if (NotPage_->OpenFile(path)) ShowPage(TPageButton::Not);
}

// ---------------------------------------------------------------- workspace commands

QString TMainForm::UnsavedName(const TUnsavedDocument& doc) const {
  if (!doc.FileName.isEmpty()) return QFileInfo(doc.FileName).fileName();
  // An untitled document is known by its page.
  QString page = PageNameOfKind(doc.Kind);
  // Page counts from 0 and is -1 for a document without pages: Page 1 is shown as 2.
  if (doc.Page >= 0) page += QStringLiteral(" %1").arg(doc.Page + 1);
  // The two-argument arg() fills both places in one pass, so a percent sign in the translated word
  // or the page name is not taken for a placeholder.
  return QStringLiteral("%1 (%2)").arg(Msg_[QStringLiteral("zUntitled")], page);
}

// True means the caller may go on: there was nothing unsaved, the user chose to discard, or each
// document was saved. The first save that fails or is cancelled ends the loop with false; those
// saved before it stay saved.
bool TMainForm::ConfirmUnsaved(const std::vector<TUnsavedDocument>& documents) {
  if (documents.empty()) return true;
  QStringList names;
  for (const TUnsavedDocument& doc : documents) names << UnsavedName(doc);
  const TYesNoForm::TChoice choice = YesNo_->AskSaveDiscardCancel(
      ProductName(),
      Msg_[QStringLiteral("zUnsavedAsk")] + QStringLiteral("\n\n") + names.join(QLatin1Char('\n')));
  if (choice == TYesNoForm::TChoice::Cancel) return false;
  if (choice == TYesNoForm::TChoice::Discard) return true;
  for (const TUnsavedDocument& doc : documents)
    if (!SaveUnsaved(doc)) return false;
  return true;
}

// Scripts and palettes have several pages, so doc.Page picks the one to save; the other kinds
// exist once. None has nothing to save and counts as saved, so it cannot hold up ConfirmUnsaved.
bool TMainForm::SaveUnsaved(const TUnsavedDocument& doc) {
  switch (doc.Kind) {
    case TDocKind::Definition:
      return DefPage_->SaveClick();
    case TDocKind::Sprites:
      return SpritePage_->SaveClick();
    case TDocKind::Animation:
      return AirPage_->SaveClick();
    case TDocKind::Sounds:
      return SndPage_->SaveClick();
    case TDocKind::Commands:
      return CmdPage_->SaveClick();
    case TDocKind::Notepad:
      return NotPage_->SaveClick();
    case TDocKind::Script:
      return TxtPage_->SavePage(doc.Page);
    case TDocKind::Palette:
      return PalPanel_->SavePage(doc.Page, false);
    case TDocKind::None:
      break;
  }
  return true;
}

// False means DiscardAll has not run, and a caller about to load something new must stop, as
// OpenTemplate does.
bool TMainForm::CloseAll() {
  // Closing throws edits away: asked once, and only when there are some.
  if (!ConfirmReplaceAll()) return false;
  DiscardAll();
  return true;
}

// Throws the documents away without asking, so the question must be settled first, as CloseAll
// does. The command and notepad editors are emptied here by hand, and the autosave is told last,
// once the documents are closed.
void TMainForm::DiscardAll() {
  Ws_->CloseAll();
  CmdPage_->Editor()->SetBytes({});
  CmdPage_->RefreshStates();
  NotPage_->Editor()->SetBytes({});
  Autosave_->ForgetUnmodified();
}

// Saves in a fixed order: sprites, sounds, animation, commands, script pages, and the definition
// last, because for a new character it has to name the files the others were just saved to.
void TMainForm::SaveAll() {
  // Colours still in the grid go into the palette page before anything is written.
  PalPanel_->StoreGrid();
  // Four documents, the script pages and the definition: three script pages give 3 + 5 = 8 steps,
  // with one advance() for each.
  const int steps = static_cast<int>(Ws_->Scripts.Pages.size()) + 5;
  Progress_->setRange(0, steps);
  Progress_->setValue(0);
  Progress_->show();
  auto advance = [this] {
    Progress_->setValue(Progress_->value() + 1);
    // Lets the bar repaint between saves while mouse and key events wait, so the user cannot edit
    // or start another save from here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  // A document left unsaved (a dialog cancelled, a write refused) does not stop the others;
  // the user hears at the end which were not saved.
  QStringList notSaved;
  const std::pair<std::function<bool()>, TDocKind> steps4[] = {
      {Savers.Sprites, TDocKind::Sprites},
      {Savers.Sounds, TDocKind::Sounds},
      {Savers.Animation, TDocKind::Animation},
      {Savers.Commands, TDocKind::Commands}};
  // Supplies the file name for the list of failures. It is asked after the step has run, so it
  // gives the name the document has by then.
  auto documentOf = [this](TDocKind kind) -> const TDocument& {
    switch (kind) {
      case TDocKind::Sprites:
        return Ws_->Sprites;
      case TDocKind::Sounds:
        return Ws_->Sounds;
      case TDocKind::Animation:
        return Ws_->Animation;
      case TDocKind::Commands:
        return Ws_->Commands;
      default:
        return Ws_->Definition;
    }
  };
  for (const auto& [step, kind] : steps4) {
    // A saver that is not set is skipped and does not count as a failure.
    if (step && !step()) notSaved << UnsavedName({kind, -1, documentOf(kind).FileName()});
    advance();
  }
  for (int page = 0; page < Ws_->Scripts.Count(); ++page) {
    if (!TxtPage_->SavePage(page))
      notSaved << UnsavedName({TDocKind::Script, page, Ws_->Scripts.Pages[page].FileName});
    advance();
  }
  if (Ws_->FromTemplate) {
    // A character started from a template: the definition names the files just saved.
    TDefinition def = DefPage_->Definition();
    // The palette list is left empty here; SaveNewCharacterDefinition builds it once the
    // definition's folder is known.
    def.Palettes.clear();
    // Fills a field that is still empty, and only from a document that has a file:
    // /chars/hero/hero.sff gives hero.sff, while a name entered since the template was opened is
    // kept.
    auto fill = [](QByteArray& field, const QString& path) {
      if (field.isEmpty() && !path.isEmpty()) field = QFileInfo(path).fileName().toLatin1();
    };
    fill(def.Sprite, Ws_->Sprites.FileName());
    fill(def.Sound, Ws_->Sounds.FileName());
    fill(def.Anim, Ws_->Animation.FileName());
    fill(def.Cmd, Ws_->Commands.FileName());
    // The two fields filled from this share the first script page's file name. Without pages, or
    // with that page untitled, it is empty and fill leaves them alone.
    const QString firstText =
        Ws_->Scripts.Pages.empty() ? QString() : Ws_->Scripts.Pages[0].FileName;
    fill(def.Cns, firstText);
    fill(def.St, firstText);
    DefPage_->SetDefinition(def);
  }
  // A new character also needs its palettes listed, so it takes its own route. On the usual route
  // a saver that is not set counts as saved.
  const bool definitionSaved =
      Ws_->FromTemplate ? SaveNewCharacterDefinition() : !Savers.Definition || Savers.Definition();
  if (!definitionSaved)
    notSaved << UnsavedName({TDocKind::Definition, -1, Ws_->Definition.FileName()});
  advance();
  Progress_->hide();
  RefreshPageTabs();
  if (!notSaved.isEmpty())
    Ask(ProductName(),
        Msg_[QStringLiteral("zNotSavedList")] + QStringLiteral("\n\n") +
            notSaved.join(QLatin1Char('\n')),
        TYesNoForm::kOK);
}

// Saves through SaveWith, whose callback receives the definition's path. The folder is not known
// before that, so the palettes are placed and listed inside the callback, and the definition is
// updated there too.
bool TMainForm::SaveNewCharacterDefinition() {
  QStringList written;
  const bool saved = DefPage_->SaveWith([this, &written](const QString& path) {
    // The palettes go beside the definition, and it lists them (pal1 ... pal12).
    const QString folder = QFileInfo(path).absolutePath();
    // ListPalettesBeside can change the pages' file names, so the old ones are kept for
    // comparison. With a.act and an untitled page before, and a.act and b.act after, just b.act is
    // reported as written.
    QStringList before;
    for (const TPalFiles& page : Ws_->Palettes.Pages) before << page.FileName;
    const QStringList listed = ListPalettesBeside(folder, Ws_->Palettes);
    for (int page = 0; page < Ws_->Palettes.Count(); ++page)
      if (Ws_->Palettes.Pages[page].FileName != before.value(page))
        written << QFileInfo(Ws_->Palettes.Pages[page].FileName).fileName();
    TDefinition def = DefPage_->Definition();
    def.Palettes.clear();
    // Names are encoded in the definition's own code page; where that gives no result, the Latin-1
    // form is used.
    for (const QString& line : listed)
      def.Palettes << EncodeText(line, Ws_->Definition.CodePage()).value_or(line.toLatin1());
    DefPage_->SetDefinition(def, Ws_->Definition.CodePage());
  });
  PalPanel_->RefreshTabs();
  if (saved && !written.isEmpty())
    ShowNote(
        FormatText(Msg_[QStringLiteral("zPalettesWritten")], {written.join(QStringLiteral(", "))}),
        10000);
  return saved;
}

// Loads an earlier copy of the current page's document as unsaved work under the original file
// name; nothing is written to that file here. Pages without a case in the switch give None, and no
// dialog is run for them.
void TMainForm::RestoreBackup() {
  struct TShown {
    TDocKind Kind;
    QString File;
  };
  const TShown shown = [this]() -> TShown {
    switch (Current_) {
      case TPageButton::Def:
        return {TDocKind::Definition, Ws_->Definition.FileName()};
      // These two pages share the sprite document, so both offer the same backups.
      case TPageButton::Spr:
      case TPageButton::Org:
        return {TDocKind::Sprites, Ws_->Sprites.FileName()};
      case TPageButton::Air:
        return {TDocKind::Animation, Ws_->Animation.FileName()};
      case TPageButton::Snd:
        return {TDocKind::Sounds, Ws_->Sounds.FileName()};
      case TPageButton::Cmd:
        return {TDocKind::Commands, Ws_->Commands.FileName()};
      case TPageButton::Not:
        return {TDocKind::Notepad, Ws_->Notepad.FileName()};
      default:
        return {TDocKind::None, QString()};
    }
  }();
  TRestoreBackupForm form(shown.File, Ws_->Lang(), this);
  if (shown.Kind == TDocKind::None || form.exec() != QDialog::Accepted) return;
  const QString chosen = form.ChosenPath();
  if (chosen.isEmpty() || !ConfirmReplace(shown.Kind)) return;
  // Saving it then is a choice made knowing the file: no question about the file's changes.
  OpenAsUnsaved(shown.Kind, chosen, shown.File, StampOfMetadata(shown.File));
}

// Loads source, but binds the document to file and stamp and marks it modified, so a later save
// goes to file and not to the copy. RestoreBackup and OfferRecovery both depend on this. False
// means the load failed and nothing was bound.
bool TMainForm::OpenAsUnsaved(TDocKind kind, const QString& source, const QString& file,
                              const TFileStamp& stamp) {
  // The copy is read, not opened: no backup is made of it.
  const bool backups = std::exchange(Ws_->BackupOnOpen, false);
  // Runs on each way out, an exception from a page included, so the user's backup setting cannot
  // stay switched off.
  const auto restoreSetting = qScopeGuard([this, backups] { Ws_->BackupOnOpen = backups; });
  auto bind = [&](TDocument& doc) {
    doc.SetFileName(file);
    doc.SetStamp(stamp);
  };
  const std::pair<TDocKind, TEditHistory*> histories[] = {
      {TDocKind::Definition, Ws_->DefinitionHistory.get()},
      {TDocKind::Sprites, Ws_->SpriteHistory.get()},
      {TDocKind::Animation, Ws_->AnimationHistory.get()},
      {TDocKind::Sounds, Ws_->SoundHistory.get()}};
  switch (kind) {
    case TDocKind::Definition:
    case TDocKind::Sprites:
    case TDocKind::Animation:
    case TDocKind::Sounds: {
      const bool loaded = kind == TDocKind::Definition  ? DefPage_->OpenFile(source)
                          : kind == TDocKind::Sprites   ? SpritePage_->OpenFile(source, false)
                          : kind == TDocKind::Animation ? AirPage_->OpenFile(source)
                                                        : SndPage_->OpenFile(source);
      if (!loaded) return false;
      for (const auto& [which, history] : histories)
        if (which == kind) {
          bind(history->Document());
          // Drops the undo stack's clean state, so the document counts as modified although
          // nothing was edited since loading. Without it the restored content could be closed
          // without a question.
          history->Stack().resetClean();
        }
      return true;
    }
    case TDocKind::Commands:
    case TDocKind::Notepad: {
      TSingleTextPage* page =
          kind == TDocKind::Commands ? static_cast<TSingleTextPage*>(CmdPage_) : NotPage_;
      TTextDocument& doc = kind == TDocKind::Commands ? Ws_->Commands : Ws_->Notepad;
      if (!page->LoadFile(source)) return false;
      // Bound after the load, so that name and stamp are the target file's and not the copy's.
      bind(doc);
      doc.Buffer().MarkModified();
      if (kind == TDocKind::Commands) CmdPage_->RefreshStates();
      return true;
    }
    case TDocKind::Script: {
      // The blank page a start leaves gives way, as it does to the first palette opened.
      TScriptDocument& scripts = Ws_->Scripts;
      if (scripts.Count() == 1 && scripts.Pages[0].FileName.isEmpty() &&
          scripts.Buffer().Bytes().isEmpty() && !scripts.PageModified(0)) {
        scripts.Clear();
        TxtPage_->Reload();
      }
      // OpenText's result is not looked at; a page count that did not grow is what shows the
      // failure.
      const int before = Ws_->Scripts.Count();
      TxtPage_->OpenText(source);
      if (Ws_->Scripts.Count() == before) return false;
      TTxtFiles& page = Ws_->Scripts.Pages.back();
      page.FileName = file;
      page.Stamp = stamp;
      page.MarkedModified = true;
      // Announced once name, stamp and mark are set, so that listeners see the page complete.
      Ws_->Scripts.Announce(TChangeKind::Item, Ws_->Scripts.Count() - 1);
      TxtPage_->SelectTab(Ws_->Scripts.Count() - 1);
      return true;
    }
    case TDocKind::Palette: {
      if (!PalPanel_->OpenFile(source)) return false;
      // The opened page is found by the copy's path, which it carries until it is renamed here.
      for (int i = 0; i < Ws_->Palettes.Count(); ++i)
        if (Ws_->Palettes.Pages[i].FileName == source) {
          Ws_->Palettes.Pages[i].FileName = file;
          Ws_->Palettes.Pages[i].Stamp = stamp;
          Ws_->Palettes.MarkPageModified(i);
        }
      return true;
    }
    case TDocKind::None:
      break;
  }
  return false;
}

// Later leaves the copies where they are. Discard drops the ticked ones; Restore opens the ticked
// ones as unsaved work and drops a copy only after it has opened. Copies left unticked are not
// touched.
void TMainForm::OfferRecovery() {
  std::vector<TRecoverable> copies = FindRecoverable();
  if (copies.empty()) return;
  TRecoveryForm form(copies, Ws_->Lang(), this);
  form.exec();
  if (form.Choice() == TRecoveryForm::TChoice::Later) return;
  for (const TRecoverable& copy : form.Ticked()) {
    if (form.Choice() == TRecoveryForm::TChoice::Restore) {
      const TDocKind kind = DocumentOfKey(copy.Item.Key).first;
      // Listing checked every copy against its hash; one that is damaged, or that does not
      // open, stays where it is.
      if (copy.Damaged) continue;
      // Scripts and palettes open as further pages. The other kinds take the place of the open
      // document, so the user is asked first, and a refusal keeps the copy.
      if (kind != TDocKind::Script && kind != TDocKind::Palette && !ConfirmReplace(kind)) continue;
      if (!OpenAsUnsaved(kind, copy.DataPath, copy.Item.FileName, copy.Item.Read)) continue;
    }
    DiscardRecovered(copy);
  }
  // The restored documents are unsaved and their old copies are gone, so the autosave runs now
  // instead of at its next turn.
  Autosave_->SaveNow();
  RefreshPageTabs();
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Not inside the activation itself: the question is a window of its own.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && Started_)
    QTimer::singleShot(0, this, &TMainForm::CheckFilesOnDisk);
}

// Lists the documents that have a file, with stamp, modified state and a closure that reads the
// file again. The closures hold page indexes and pointers into the workspace, so the list must be
// used before pages are added or removed; callers build it anew each time.
std::vector<TMainForm::TFileDocument> TMainForm::FileDocuments() {
  std::vector<TFileDocument> files;
  // The whole documents, each read again through its page, and bound to its file again.
  const struct {
    TDocument* Doc;
    std::function<bool(const QString&)> Read;
  } documents[] = {
      {&Ws_->Sprites, [this](const QString& f) { return SpritePage_->OpenFile(f, false); }},
      {&Ws_->Animation, [this](const QString& f) { return AirPage_->OpenFile(f); }},
      {&Ws_->Sounds, [this](const QString& f) { return SndPage_->OpenFile(f); }},
      {&Ws_->Commands,
       [this](const QString& f) {
         const bool read = CmdPage_->LoadFile(f);
         CmdPage_->RefreshStates();
         return read;
       }},
      {&Ws_->Notepad, [this](const QString& f) { return NotPage_->LoadFile(f); }},
  };
  for (const auto& [doc, read] : documents) {
    // A version 2 archive is only shown: never read again over a conversion.
    if (doc->FileName().isEmpty() || (doc == &Ws_->Sprites && Ws_->Sprites.Version2())) continue;
    // The reader is copied into the closure because the documents array is local to this method.
    // The file name is kept as well and bound again after a successful read.
    files.push_back({doc->FileName(), doc->Stamp(), doc->Modified(),
                     [doc, read = read, file = doc->FileName()] {
                       if (read(file)) doc->SetFileName(file);
                     }});
  }
  for (int i = 0; i < Ws_->Scripts.Count(); ++i) {
    const TTxtFiles& page = Ws_->Scripts.Pages[i];
    if (page.FileName.isEmpty()) continue;
    files.push_back(
        {page.FileName, page.Stamp, Ws_->Scripts.PageModified(i), [this, i, file = page.FileName] {
           TTxtFiles& reread = Ws_->Scripts.Pages[i];
           try {
             // The file is read before either text is assigned, so if reading throws, the page
             // keeps its text, stamp and modified mark.
             reread.Text = reread.SavedText = ReadTextFile(file);
           } catch (const std::exception& e) {
             ShowError(QString::fromUtf8(e.what()));
             return;
           }
           reread.Stamp = StampOfMetadata(file);
           reread.MarkedModified = false;
           TxtPage_->Reload();
         }});
  }
  for (int i = 0; i < Ws_->Palettes.Count(); ++i) {
    const TPalFiles& page = Ws_->Palettes.Pages[i];
    if (page.FileName.isEmpty()) continue;
    files.push_back(
        {page.FileName, page.Stamp, Ws_->Palettes.PageModified(i), [this, i, file = page.FileName] {
           try {
             // The file's entries are reversed for the page. If reading throws, the colours, stamp
             // and modified mark stay as they were.
             Ws_->Palettes.SetColors(i, ReverseEntries(ReadACT(file)));
           } catch (const std::exception& e) {
             ShowError(QString::fromUtf8(e.what()));
             return;
           }
           Ws_->Palettes.Pages[i].Stamp = StampOfMetadata(file);
           Ws_->Palettes.MarkPageSaved(i);
         }});
  }
  return files;
}

// Gathers the files changed outside the program and asks about them in one question. Documents
// with unsaved edits are left out, as are files whose present version the user has already
// declined.
void TMainForm::CheckFilesOnDisk() {
  // Closing the question changes the window's activation, which brings changeEvent back here. The
  // flag and the modal check keep a second question from opening over the first.
  if (CheckingFiles_ || QApplication::activeModalWidget()) return;
  CheckingFiles_ = true;
  const auto done = qScopeGuard([this] { CheckingFiles_ = false; });
  // Text and colours still in the editors must count as unsaved edits, so they are stored before
  // FileDocuments reads the modified state.
  TxtPage_->StoreEditor();
  PalPanel_->StoreGrid();
  QStringList changed;
  std::vector<std::function<void()>> reloads;
  for (const TFileDocument& doc : FileDocuments()) {
    // Unsaved changes are never thrown away here; saving them asks about the file.
    if (doc.Modified || !ChangedOnDisk(doc.Stamp, doc.File)) continue;
    const auto kept = KeptDespiteChange_.find(doc.File);
    // A refusal keeps the stamp of the version refused. Loaded at A, changed to B and declined:
    // the file still differs from A but not from B, so it is skipped. A change to C differs from
    // both and is asked about again.
    if (kept != KeptDespiteChange_.end() && !ChangedOnDisk(kept->second, doc.File)) continue;
    changed << doc.File;
    reloads.push_back(doc.Reload);
  }
  if (changed.isEmpty()) return;
  QStringList names;
  for (const QString& file : changed) names << QDir::toNativeSeparators(file);
  if (!Ask(ProductName(),
           Msg_[QStringLiteral("zReloadChanged")] + QStringLiteral("\n\n") +
               names.join(QLatin1Char('\n')),
           TYesNoForm::kYesNo)) {
    for (const QString& file : changed) KeptDespiteChange_[file] = StampOfMetadata(file);
    return;
  }
  for (const auto& reload : reloads) reload();
  for (const QString& file : changed) KeptDespiteChange_.erase(file);
}

// Reuses the three-way question with other captions: its Save answer means overwriting the file on
// disk, its Discard answer means reading the file again.
TShell::TDiskChoice TMainForm::AskAboutChangedFile(const QString& path) {
  const TzLang& lang = Ws_->Lang();
  switch (YesNo_->AskSaveDiscardCancel(
      ProductName(), FormatText(lang.Text(QStringLiteral("zChangedOnDisk")), {path}),
      lang.Text(QStringLiteral("zOverwriteBut")), lang.Text(QStringLiteral("zReloadBut")))) {
    case TYesNoForm::TChoice::Save:
      return TDiskChoice::Overwrite;
    case TYesNoForm::TChoice::Discard:
      return TDiskChoice::Reload;
    case TYesNoForm::TChoice::Cancel:
      break;
  }
  return TDiskChoice::Cancel;
}

// Asks nothing and does not look at the modified state, so the caller must already have the user's
// consent to lose edits. Each listed document with this path is read again.
void TMainForm::ReloadFile(const QString& path) {
  TxtPage_->StoreEditor();
  for (const TFileDocument& doc : FileDocuments())
    if (doc.File == path) doc.Reload();
}

void TMainForm::BackupAll() {
  for (TSidePage* page : SidePages_) page->CommitPendingEdits();
  const int copied = Ws_->BackupAll();
  statusBar()->showMessage(
      FormatText(Ws_->Lang().Text(QStringLiteral("zBackupCount")), {QString::number(copied)}),
      4000);
}

bool TMainForm::Ask(const QString& title, const QString& text, int kind) {
  return YesNo_->Ask(title, text, kind);
}

void TMainForm::ShowError(const QString& text) {
  ShowErrorBox(this, text);
}

void TMainForm::RedrawDesignView() {
  // Current_ serves as the index, so SidePages_ must keep the order of TPageButton's values.
  SidePages_[static_cast<int>(Current_)]->Redraw();
}

void TMainForm::ShowNote(const QString& text, int milliseconds) {
  statusBar()->showMessage(text, milliseconds);
}

bool TMainForm::CommitPendingEdits() {
  // The grid's colours are the palette page's as soon as they are there.
  PalPanel_->StoreGrid();
  bool all = true;
  // The call stands before && so that a page is asked even after an earlier one refused; the other
  // way round, the first false would skip the rest.
  for (TSidePage* page : SidePages_) all = page->CommitPendingEdits() && all;
  return all;
}

// True means the program was started. An empty path gives false without a message, a failed start
// gives false after an error box.
bool TMainForm::StartExternal(const QString& path) {
  if (path.isEmpty()) return false;
  if (StartProgram(path, QString())) return true;
  ShowError(FormatText(Ws_->Lang().Text(QStringLiteral("zNotStarted")), {path}));
  return false;
}

void TMainForm::StartUpdater() {
  // The window closes only once the updater has started, and it does so through closeEvent, so the
  // user is still asked and can stay.
  if (StartExternal(Ws_->ProgramDir() + QStringLiteral("/Patchrunner"))) close();
}

void TMainForm::ExportHtml() {
  // An edit that a page refuses stops the export before the form opens.
  if (!CommitPendingEdits()) return;
  THTMLForm form(this, this);
  form.Execute();
}

void TMainForm::ShowAbout() {
  TAboutForm about(Ws_->LanguageFile, this);
  about.exec();
}

// ---------------------------------------------------------------- tray and shutdown

void TMainForm::ToTray() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    // Without a tray the window would be unreachable once hidden.
    showMinimized();
    return;
  }
  // Made once and reused; a new icon on each call would pile up icons, each with its own
  // connection.
  if (!Tray_) {
    Tray_ = new QSystemTrayIcon(windowIcon(), this);
    Tray_->setObjectName(QStringLiteral("TrayIcon"));
    connect(Tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
      if (r != QSystemTrayIcon::DoubleClick && r != QSystemTrayIcon::Trigger) return;
      Tray_->hide();
      show();
      activateWindow();
    });
  }
  // Taken anew each time, as the title can change after the icon was made.
  Tray_->setToolTip(windowTitle());
  Tray_->show();
  hide();
}

// Once a close has been accepted, a further close event passes without a question. Until then a
// refusal, a cancelled question or a failed save makes the window ignore the event and stay open.
void TMainForm::closeEvent(QCloseEvent* event) {
  if (!ClosingAccepted_) {
    // With work not saved the user chooses what becomes of it; otherwise leaving is asked.
    CommitPendingEdits();
    const std::vector<TUnsavedDocument> unsaved = Ws_->UnsavedDocuments();
    const bool leave =
        unsaved.empty() ? Ask(ProductName(), Msg_[QStringLiteral("zExitMsg")], TYesNoForm::kYesNo)
                        : ConfirmUnsaved(unsaved);
    if (!leave) {
      event->ignore();
      return;
    }
  }
  ClosingAccepted_ = true;
  IdleTimer_->stop();
  ShutDown();
  event->accept();
}

void TMainForm::StoreSettings() {
  TConfig& c = Ws_->Config;
  c.DefaultPanel = PanelAction_->isChecked();
  c.PalPanel = PalPanelAction_->isChecked();
  c.WindowState = isMaximized();
  // The bounds outside the maximized state, so that the size to return to is not lost; geometry()
  // serves when there is no valid normal geometry.
  const QRect bounds = normalGeometry().isValid() ? normalGeometry() : geometry();
  c.Left = bounds.x();
  c.Top = bounds.y();
  c.Width = bounds.width();
  c.Height = bounds.height();
  c.CruzSFF = ConfigForm_->CrossChoice();
  c.RunParameters = ConfigForm_->RunParameters();
  c.Ruler = RulersAction_->isChecked();
  c.Mini = MiniAction_->isChecked();
  c.Backup = Ws_->BackupOnOpen;
}

void TMainForm::ShutDown() {
  // A clean exit: nothing is left to recover.
  Autosave_->Finish();
  // Has to come before WriteOnClose, which is given the config filled in here.
  StoreSettings();
  try {
    WriteOnClose(Ws_->Ini(), Ws_->Config);
  } catch (const std::exception& e) {
    // Report it, but never keep the user from leaving.
    ShowErrorBox(this, QString::fromUtf8(e.what()));
  }
  // Reached even when writing the settings fails, since the exception ends in the error box above.
  ClearFolder(Ws_->TempDir());
  for (const QString& folder : Ws_->TestRunFolders()) ShellDelete(folder);
}
