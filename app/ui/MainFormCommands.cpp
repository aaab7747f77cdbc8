// The main window's file routing, workspace-wide commands, tray and shutdown.
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>

#include "animations/ui/AnimationPage.h"
#include "app/FileWrite.h"
#include "app/Helpers.h"
#include "app/ui/AboutForm.h"
#include "app/ui/ConfigForm.h"
#include "app/ui/DefPage.h"
#include "app/ui/ErrorBox.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/HtmlForm.h"
#include "app/ui/MainForm.h"
#include "app/ui/SidePage.h"
#include "app/ui/YesNoForm.h"
#include "palettes/ui/PalettePanel.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "sounds/ui/SoundPage.h"
#include "sprites/ui/SpritePage.h"

// ---------------------------------------------------------------- files

void TMainForm::OpenByName(const QString& path, TOpenSource source) {
  const TDocKind kind = DocKindOfPath(path);
  if (kind == TDocKind::None) return;
  if (source == TOpenSource::CommandLine && kind == TDocKind::Definition) AddToHistory(path);
  // Each document page handles its own kind; the pages arrive one by one.
  if (auto opener = Openers.find(kind); opener != Openers.end()) opener->second(path, source);
}

void TMainForm::OpenTemplate(int index) {
  QString line = Ws_->Templates.value(index);
  if (line.isEmpty()) return;
  line.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A broken template must not disturb the session: whatever fails is left as it is.
  try {
    // Cancelled over unsaved work: nothing of the template comes in.
    if (!OpenCharacter(Ws_->TemplatesDir() + QLatin1Char('/') + line, true)) return;
    // The files are the new character's to name: Save all fills these in.
    TDefinition def = DefPage_->Definition();
    for (QByteArray* field : {&def.Sprite, &def.Anim, &def.Sound, &def.Cmd, &def.Cns, &def.St})
      field->clear();
    DefPage_->SetDefinition(def);
    Ws_->FromTemplate = true;
  } catch (const std::exception&) {
  }
}

void TMainForm::OpenRecent(int index) {
  const QString path = Ws_->History.Entries().value(index);
  if (path.isEmpty()) return;
  if (!QFileInfo(path).isFile()) {
    Ask(ProductName(), Msg_[QStringLiteral("zNotFindFile")], TYesNoForm::kOK);
    Ws_->History.Remove(index);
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
    a->deleteLater();
  }
  QAction* before = actions.isEmpty() ? nullptr : HistoryMenu_->actions().value(0);
  const QStringList& entries = Ws_->History.Entries();
  if (entries.isEmpty()) {
    auto* none = new QAction(QStringLiteral(" ---------- "), HistoryMenu_);
    none->setEnabled(false);
    HistoryMenu_->insertAction(before, none);
    return;
  }
  for (int i = 0; i < entries.size(); ++i) {
    auto* a = new QAction(QFileInfo(entries[i]).fileName(), HistoryMenu_);
    a->setObjectName(QStringLiteral("History%1").arg(i));
    a->setToolTip(entries[i]);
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
  static const std::pair<TDocKind, const char*> kPageNames[] = {
      {TDocKind::Definition, "DEF"}, {TDocKind::Sprites, "SFF"}, {TDocKind::Animation, "AIR"},
      {TDocKind::Sounds, "SND"},     {TDocKind::Commands, "CMD"}, {TDocKind::Script, "CNS/ST"},
      {TDocKind::Palette, "ACT"},    {TDocKind::Notepad, "Notepad"}};
  QString page;
  for (const auto& [kind, name] : kPageNames)
    if (kind == doc.Kind) page = QString::fromLatin1(name);
  if (doc.Page >= 0) page += QStringLiteral(" %1").arg(doc.Page + 1);
  return QStringLiteral("%1 (%2)").arg(Msg_[QStringLiteral("zUntitled")], page);
}

bool TMainForm::ConfirmUnsaved(const std::vector<TUnsavedDocument>& documents) {
  if (documents.empty()) return true;
  QStringList names;
  for (const TUnsavedDocument& doc : documents) names << UnsavedName(doc);
  const TYesNoForm::TChoice choice = YesNo_->AskSaveDiscardCancel(
      ProductName(), Msg_[QStringLiteral("zUnsavedAsk")] + QStringLiteral("\n\n") +
                         names.join(QLatin1Char('\n')));
  if (choice == TYesNoForm::TChoice::Cancel) return false;
  if (choice == TYesNoForm::TChoice::Discard) return true;
  for (const TUnsavedDocument& doc : documents)
    if (!SaveUnsaved(doc)) return false;
  return true;
}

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

bool TMainForm::CloseAll() {
  // Closing throws edits away: asked once, and only when there are some.
  if (!ConfirmReplaceAll()) return false;
  DiscardAll();
  return true;
}

void TMainForm::DiscardAll() {
  Ws_->CloseAll();
  CmdPage_->Editor()->SetBytes({});
  CmdPage_->RefreshStates();
  NotPage_->Editor()->SetBytes({});
}

void TMainForm::SaveAll() {
  PalPanel_->StoreGrid();
  const int steps = static_cast<int>(Ws_->Scripts.Pages.size()) + 5;
  Progress_->setRange(0, steps);
  Progress_->setValue(0);
  Progress_->show();
  auto advance = [this] {
    Progress_->setValue(Progress_->value() + 1);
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
    def.Palettes.clear();
    auto fill = [](QByteArray& field, const QString& path) {
      if (field.isEmpty() && !path.isEmpty()) field = QFileInfo(path).fileName().toLatin1();
    };
    fill(def.Sprite, Ws_->Sprites.FileName());
    fill(def.Sound, Ws_->Sounds.FileName());
    fill(def.Anim, Ws_->Animation.FileName());
    fill(def.Cmd, Ws_->Commands.FileName());
    const QString firstText =
        Ws_->Scripts.Pages.empty() ? QString() : Ws_->Scripts.Pages[0].FileName;
    fill(def.Cns, firstText);
    fill(def.St, firstText);
    DefPage_->SetDefinition(def);
  }
  if (Savers.Definition && !Savers.Definition())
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
  SidePages_[static_cast<int>(Current_)]->Redraw();
}

void TMainForm::ShowNote(const QString& text, int milliseconds) {
  statusBar()->showMessage(text, milliseconds);
}

bool TMainForm::CommitPendingEdits() {
  // The grid's colours are the palette page's as soon as they are there.
  PalPanel_->StoreGrid();
  bool all = true;
  for (TSidePage* page : SidePages_) all = page->CommitPendingEdits() && all;
  return all;
}

bool TMainForm::StartExternal(const QString& path) {
  if (path.isEmpty()) return false;
  if (StartProgram(path, QString())) return true;
  ShowError(FormatText(Ws_->Lang().Text(QStringLiteral("zNotStarted")), {path}));
  return false;
}

void TMainForm::StartUpdater() {
  if (StartExternal(Ws_->ProgramDir() + QStringLiteral("/Patchrunner"))) close();
}

void TMainForm::ExportHtml() {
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
  Tray_->setToolTip(windowTitle());
  Tray_->show();
  hide();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!ClosingAccepted_) {
    // With work not saved the user chooses what becomes of it; otherwise leaving is asked.
    CommitPendingEdits();
    const std::vector<TUnsavedDocument> unsaved = Ws_->UnsavedDocuments();
    const bool leave = unsaved.empty()
                           ? Ask(ProductName(), Msg_[QStringLiteral("zExitMsg")], TYesNoForm::kYesNo)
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
  StoreSettings();
  try {
    WriteOnClose(Ws_->Ini(), Ws_->Config);
  } catch (const std::exception& e) {
    // Report it, but never keep the user from leaving.
    ShowErrorBox(this, QString::fromUtf8(e.what()));
  }
  ClearFolder(Ws_->TempDir());
  for (const QString& folder : Ws_->TestRunFolders()) ShellDelete(folder);
}
