/*
 * Builds the main window and connects the document pages, the palette panel, the tools and the
 * menus to one shared workspace. The constructor creates the parts in dependency order; Start then
 * applies the language and settings, opens a file from the command line and shows the window.
 * ShowPage is the one place that changes Current_ and DesignMode_, and handlers throughout the
 * code consult these two to decide whom a signal concerns. Files opened by name go through the
 * Openers set in RegisterDocuments. A timer calls IdleRefresh to bring the caption, status panels
 * and button states in line with the workspace.
 */
#include "app/ui/MainForm.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include "animations/ui/AnimationPage.h"
#include "animations/ui/ThumbnailPanel.h"
#include "app/Autosave.h"
#include "app/Helpers.h"
#include "app/Platform.h"
#include "app/ToolCommands.h"
#include "app/WindowPlacement.h"
#include "app/ui/AboutForm.h"
#include "app/ui/Artwork.h"
#include "app/ui/AssociationsForm.h"
#include "app/ui/ConfigForm.h"
#include "app/ui/DefPage.h"
#include "app/ui/DesignArea.h"
#include "app/ui/ErrorBox.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LangBinding.h"
#include "app/ui/LangForm.h"
#include "app/ui/QtTranslations.h"
#include "app/ui/SidePage.h"
#include "app/ui/ToolHost.h"
#include "app/ui/UndoControls.h"
#include "app/ui/YesNoForm.h"
#include "palettes/ui/ActPalette.h"
#include "palettes/ui/PalettePanel.h"
#include "scripts/CodePage.h"
#include "scripts/ui/MugenLexer.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "sounds/ui/SoundPage.h"
#include "sprites/ui/OrganizerPage.h"
#include "sprites/ui/SpritePage.h"

namespace {

// The values are used as indices into Base_, so they must keep the order in which BuildPages adds
// the work pages: design, text, CMD, notepad. ShowPage passes them straight to setCurrentIndex.
enum TWorkPage { kDesignPage, kTextPage, kCmdPage, kNotepadPage };

// Ties a toolbar button to its side page, its work page and the way the design view behaves there.
// Several buttons share one work page: the first five rows of the table all use kDesignPage.
struct TPageInfo {
  const char* button;    // toolbar button name
  const char* sidePage;  // side page name, also shown in the caption
  TWorkPage work;
  const char* titleKey;  // panel title (stored with its suffix)
  TDesignMode mode;
  QColor tint;
};

// Info() and the arrays SidePages_ and PageActions_ are indexed by TPageButton, so the rows must
// stay in the order of that enum. The row number also gives the shortcut: row 0 (DEF) is Ctrl+1
// and row 7 (Notepad) is Ctrl+8. Each sidePage name must also occur in kSideOrder, or its entry in
// SidePages_ is not filled.
const TPageInfo kPages[kPageButtonCount] = {
    {"DefBut", "DEF", kDesignPage, "zDef", TDesignMode::None, QColor(90, 90, 110)},
    {"SprBut", "SFF", kDesignPage, "zSprites", TDesignMode::Sprite, QColor(40, 110, 170)},
    {"AirBut", "AIR", kDesignPage, "zAnim", TDesignMode::Animation, QColor(170, 70, 40)},
    {"SndBut", "SND", kDesignPage, "zSounds", TDesignMode::None, QColor(40, 140, 80)},
    {"OrgBut", "ORG", kDesignPage, "zOrgSpr", TDesignMode::None, QColor(120, 80, 150)},
    {"TxtBut", "CNS", kTextPage, "zConstants", TDesignMode::None, QColor(150, 120, 30)},
    {"CmdBut", "CMD", kCmdPage, "zCommands", TDesignMode::None, QColor(30, 120, 130)},
    {"NotBut", "Notepad", kNotepadPage, "zNotepad", TDesignMode::None, QColor(110, 110, 110)},
};

// Side pages in the order of the side panel.
const char* const kSideOrder[kPageButtonCount] = {"SFF", "SND", "AIR", "DEF",
                                                  "CMD", "ORG", "CNS", "Notepad"};

const TPageInfo& Info(TPageButton b) {
  return kPages[static_cast<int>(b)];
}

// A null content gives a page with an empty layout, which the caller fills itself; the text page
// does so because its tabs go above the editor. Given content takes all the spare height through
// its stretch of 1.
QWidget* MakeWorkPage(const char* name, QWidget* content) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (content) layout->addWidget(content, 1);
  return page;
}

}  // namespace

// Only builds and connects: no text is translated, no file opened and the idle timer not started
// until Start runs. The workspace is created in the initialiser list because the pages, the
// histories and the tool host below all draw on it.
TMainForm::TMainForm(const QString& programDir, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), Ws_(std::make_unique<Workspace>(programDir)), Arguments_(arguments) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(ProductName());
  setWindowIcon(AppIcon());
  // Only the path is remembered here; Start passes it to ApplyLanguage once every control that has
  // a bound text exists.
  Ws_->LanguageFile = LanguageFileFor(programDir, Ws_->Config.Language);

  YesNo_ = new TYesNoForm(this);
  ConfigForm_ = new TConfigForm(this);
  LangForm_ = new TLangForm(this);

  // The order of the Build calls matters. The menus connect to the side panel, the palette panel,
  // the design view and the pages made here, and both the menus and the toolbar take actions from
  // Undo_, so these have to exist first.
  BuildPages();
  Undo_ = new TUndoControls(this);
  for (TEditHistory* history : Ws_->FileHistories()) Undo_->AddStack(history->Stack());
  Undo_->AddStack(Ws_->PaletteHistory->Stack());
  // The palette panel sits beside every page: a colour just edited is what Undo takes back,
  // until another page is shown.
  connect(&Ws_->PaletteHistory->Stack(), &QUndoStack::indexChanged, this, [this] {
    // Clearing a stack also moves its index, so an emptied palette history ends up here too. The
    // count check keeps it from taking Undo away from the document that is shown.
    QUndoStack& palettes = Ws_->PaletteHistory->Stack();
    if (palettes.count() > 0) Undo_->SetActiveStack(&palettes);
  });
  BuildMenus();
  BuildToolBar();
  BuildStatusBar();
  Tools_ = new TToolHost(
      this, Ws_->ProgramDir(),
      [this](int command, qint32 argument) { HandleToolCommand(command, argument); },
      [this](const QString& title, const QString& text) {
        QMessageBox::critical(this, title, text);
      });

  IdleTimer_ = new QTimer(this);
  IdleTimer_->setObjectName(QStringLiteral("IdleTimer"));
  // Ten refreshes a second: IdleRefresh and what it calls should stay cheap. Start sets the timer
  // going once the documents and pages are ready.
  IdleTimer_->setInterval(100);
  connect(IdleTimer_, &QTimer::timeout, this, &TMainForm::IdleRefresh);
  connect(Ws_.get(), &Workspace::Changed, this, &TMainForm::RefreshPageTabs);
  connect(Design_, &TDesignArea::ZoomChanged, this, [this](int zoom) { Ws_->Zoom = zoom; });
  connect(Design_, &TDesignArea::PointerMoved, this, [this](int x, int y) {
    // Pages without a design mode have no picture to measure, so the pointer leaves their status
    // text alone.
    if (DesignMode_ != TDesignMode::None)
      SetStatus(0, QStringLiteral("XAxis: %1, YAxis: %2").arg(x).arg(y));
  });
  connect(Design_, &TDesignArea::PickReleased, PalPanel_, &TPalettePanel::PickPixel);
  connect(Design_, &TDesignArea::PaintedAt, SpritePage_, &TSpritePage::PaintAt);
  connect(Design_, &TDesignArea::PaintReleased, SpritePage_, &TSpritePage::PaintRelease);
  // Both drags end in the same handler, which picks the page by the mode. The animation page gets
  // false for each step of a drag; the release handler below passes true, so the page can tell a
  // passing position from the final one.
  for (auto signal : {&TDesignArea::PictureDragged, &TDesignArea::CrossDragged})
    connect(Design_, signal, this, [this] {
      if (DesignMode_ == TDesignMode::Sprite) SpritePage_->DraggedInView();
      if (DesignMode_ == TDesignMode::Animation) AirPage_->AxisCrossDragged(false);
    });
  connect(Design_, &TDesignArea::CrossReleased, this, [this] {
    if (DesignMode_ == TDesignMode::Animation) AirPage_->AxisCrossDragged(true);
  });
  connect(Design_, &TDesignArea::ScenePanned, AirPage_, &TAnimationPage::ShowBoxes);
  connect(Design_, &TDesignArea::AnimationCrossDragged, AirPage_,
          [this](const QPoint& offset) { AirPage_->AnimationCrossMoved(offset); });
  connect(Design_, &TDesignArea::AnimationCrossReleased, AirPage_,
          [this] { AirPage_->AnimationCrossDragged(true); });
  connect(Design_, &TDesignArea::BoxSelected, AirPage_, &TAnimationPage::BoxSelected);
  connect(Design_, &TDesignArea::BoxesEdited, AirPage_, &TAnimationPage::CommitBoxes);
  // Needs the finished pages: it reads their editors and stores functions that call into them.
  RegisterDocuments();

  // Unsaved work is copied aside every so often, so that a crash or a kill loses little.
  Autosave_ = std::make_unique<TAutosave>(*Ws_);
  Autosave_->SetInterval(Ws_->Config.AutosaveSeconds);
  Autosave_->BeforeRound = [this] { PalPanel_->StoreGrid(); };
  connect(Autosave_.get(), &TAutosave::WriteFailed, this, [this](const QString& reason) {
    statusBar()->showMessage(Msg_[QStringLiteral("zRecoveryFailed")] + QLatin1Char(' ') + reason,
                             30000);
  });
}

// Fills the two tables through which documents are reached without knowing their pages: Openers,
// indexed by kind and taking a path and its source, and Savers, whose functions return whether the
// document may count as saved. It also keeps the undo controls on the right stack when a text page
// swaps texts.
void TMainForm::RegisterDocuments() {
  // A text page's Undo is its shown text's, which changes with the tab.
  for (const auto& [editor, page] : {std::pair{TxtPage_->Editor(), TPageButton::Txt},
                                     std::pair{CmdPage_->Editor(), TPageButton::Cmd},
                                     std::pair{NotPage_->Editor(), TPageButton::Not}})
    connect(editor, &TMugenEditor::UndoStackChanged, this, [this, page] {
      // An editor can change its stack while another page is up, for instance when a script is
      // loaded in the background of the sprite page. Only the shown page may redirect Undo;
      // ShowPage picks the stack for the others when they come up.
      if (Current_ == page) Undo_->SetActiveStack(UndoStackOf(page));
    });
  connect(&Ws_->Scripts, &TDocument::Changed, this, [this] {
    if (Current_ == TPageButton::Txt) Undo_->SetActiveStack(UndoStackOf(TPageButton::Txt));
  });
  // Installed on the application, the filter sees the events of every widget, dialogs included,
  // and not just those of this window. The destructor takes it out again before anything is torn
  // down.
  qApp->installEventFilter(this);

  // Archives and animations opened by name (the recent files, the command line, a second
  // start) are the document's file, named, listed and shown as when opened from the page.
  // What they replace is asked about first.
  auto archive = [this](std::function<bool(const QString&)> open, TDocument& doc, TPageButton page,
                        TDocKind kind) {
    // The returned function outlives this call, so open, page and kind are copied into it. The
    // document is held by reference, which is fine as long as it belongs to the workspace, as all
    // three callers' documents do.
    return [this, open, &doc, page, kind](const QString& path, TOpenSource) {
      // A refusal ends here: the document, its name, the history and the shown page all stay as
      // they were.
      if (!ConfirmReplace(kind)) return;
      const bool opened = open(path);
      // A file that fails to open must not lend its name to the document or enter the history. The
      // page is shown either way.
      if (opened) {
        doc.SetFileName(path);
        AddToHistory(path);
      }
      ShowPage(page);
    };
  };
  Openers[TDocKind::Sprites] =
      archive([this](const QString& path) { return SpritePage_->OpenFile(path, true); },
              Ws_->Sprites, TPageButton::Spr, TDocKind::Sprites);
  // A version 2 archive cannot have been edited: Save all leaves its file alone.
  Savers.Sprites = [this] { return Ws_->Sprites.Version2() || SpritePage_->SaveClick(); };
  Openers[TDocKind::Animation] =
      archive([this](const QString& path) { return AirPage_->OpenFile(path); }, Ws_->Animation,
              TPageButton::Air, TDocKind::Animation);
  Savers.Animation = [this] { return AirPage_->SaveClick(); };
  Openers[TDocKind::Definition] = [this](const QString& path, TOpenSource source) {
    // A character reopened from the recent files moves to the top of them.
    if (OpenCharacter(path, source == TOpenSource::Template) && source == TOpenSource::Recent)
      AddToHistory(path);
  };
  Savers.Definition = [this] { return DefPage_->SaveClick(); };
  // Unlike the archives, a command file is not added to the history here and its page is not
  // brought up by this function.
  Openers[TDocKind::Commands] = [this](const QString& path, TOpenSource) {
    if (ConfirmReplace(TDocKind::Commands)) CmdPage_->OpenFile(path);
  };
  Savers.Commands = [this] { return CmdPage_->SaveClick(); };
  // No question is asked first, in contrast to the command file above, and only a script reopened
  // from the recent files is put into the history again.
  Openers[TDocKind::Script] = [this](const QString& path, TOpenSource source) {
    TxtPage_->OpenText(path);
    if (source == TOpenSource::Recent) AddToHistory(path);
  };
  Openers[TDocKind::Sounds] =
      archive([this](const QString& path) { return SndPage_->OpenFile(path); }, Ws_->Sounds,
              TPageButton::Snd, TDocKind::Sounds);
  // Save all writes the sounds only when there is a sound worth writing.
  Savers.Sounds = [this] { return !SndPage_->HasSoundWithData() || SndPage_->SaveClick(); };
  Openers[TDocKind::Palette] = [this](const QString& path, TOpenSource source) {
    if (PalPanel_->OpenFile(path) && source == TOpenSource::Recent) AddToHistory(path);
  };
}

void TMainForm::SetStatus(int panel, const QString& text) {
  // Pages may report while the window is still being built, before the status bar is.
  if (panel >= 0 && panel < static_cast<int>(StatusPanels_.size()) && StatusPanels_[panel])
    StatusPanels_[panel]->setText(text);
}

// Decides who gets Undo and Redo when a text box has the focus. Qt first sends the key as a
// ShortcutOverride; a box that accepts it receives the key press itself, and the window's shortcut
// stays silent. For a box with nothing to take back, the filter answers in its place with an
// ignored event, so the document's Undo or Redo action runs instead. Other event types go on to
// the base class.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return QMainWindow::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const QKeyCombination keys = key->keyCombination();
  const bool undo = key->matches(QKeySequence::Undo);
  // Both Ctrl+Shift+Z and Ctrl+Y count as Redo on every platform, whichever of them the platform's
  // own standard key is.
  const bool redo = key->matches(QKeySequence::Redo) ||
                    keys == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z) ||
                    keys == QKeyCombination(Qt::CTRL, Qt::Key_Y);
  if (!undo && !redo) return false;
  // A box commits what was typed when it loses the focus, so its edit is a document step
  // by then; a box with nothing of its own to take back leaves the keys to the document.
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (!box) {
    // A spin box does its typing in a line edit of its own, and the undo state is kept there.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched)) box = spin->findChild<QLineEdit*>();
  }
  // Example: after typing into a box, Ctrl+Z finds isUndoAvailable true and the box takes back its
  // own text. Once that is used up, the next Ctrl+Z falls through to the two lines below and
  // undoes a document step. Widgets that are not boxes, such as the text editors, get the event
  // untouched.
  if (!box || (undo ? box->isUndoAvailable() : box->isRedoAvailable())) return false;
  // Returning true alone would only hide the event from the box; the ignored state is what tells
  // Qt that nobody claimed the key and that the shortcut may fire.
  event->ignore();
  return true;
}

// The order is the point of this destructor. Members such as the workspace are destroyed after the
// body, but before the QWidget base would delete the child widgets. The children are therefore
// deleted by hand in the last step, while the workspace they read still exists.
TMainForm::~TMainForm() {
  qApp->removeEventFilter(this);
  // Taken apart in order, not crashed: no copy of this window's work is left to recover.
  Autosave_->Finish();
  // The workspace goes before the pages do. A box of ours that still has the keyboard focus
  // would lose it while its page is being taken apart, and its handler would store the text
  // into a page, and a workspace, already gone. So the focus leaves now, and nobody hears it.
  if (QWidget* focus = QApplication::focusWidget()) {
    QList<QPair<QWidget*, bool>> chain;  // the box and its parents below the window
    QWidget* w = focus;
    // Climbs from the focused widget to this window, noting for each widget whether its signals
    // were already blocked. If the focus lies in some unrelated window, the climb ends at null and
    // that window keeps its focus.
    for (; w && w != this; w = w->parentWidget()) chain.append({w, w->signalsBlocked()});
    if (w == this) {
      // The parents are muted along with the box because a composite control, such as a spin box,
      // sends its own signal when its inner line edit loses the focus.
      for (const auto& [widget, blocked] : chain) widget->blockSignals(true);
      focus->clearFocus();
      // Puts back the noted state and not simply false, so a widget that was muted before stays
      // muted.
      for (const auto& [widget, blocked] : chain) widget->blockSignals(blocked);
    }
  }
  // An exception that left a destructor would end the program, so a history that cannot be written
  // is dropped here.
  try {
    Ws_->SaveHistory();
  } catch (const std::exception&) {
    // The window is already gone; there is nobody left to tell.
  }
  // The views go before the documents they show: a list still laying itself out asks its
  // model for rows, and the model reads the workspace.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
}

// ---------------------------------------------------------------- construction

void TMainForm::BuildPages() {
  // Side panel: title bar over the stacked document pages.
  SidePanel_ = new QWidget;
  SidePanel_->setObjectName(QStringLiteral("SidePanel"));
  SidePanel_->setMinimumWidth(220);
  PanelTitle_ = new QLabel;
  PanelTitle_->setObjectName(QStringLiteral("PanelTitle"));
  PanelTitle_->setStyleSheet(QStringLiteral(
      "QLabel { font-weight: bold; padding: 4px 6px; color: palette(highlighted-text);"
      " background: palette(highlight); }"));
  Items_ = new QStackedWidget;
  Items_->setObjectName(QStringLiteral("Items"));
  // The work area first: the pages that draw into it listen to it from the start.
  Design_ = new TDesignArea;
  SpritePage_ = new TSpritePage(this);
  AirPage_ = new TAnimationPage(this);
  SndPage_ = new TSoundPage(this);
  OrgPage_ = new TOrganizerPage(this);
  TxtPage_ = new TScriptPage(this);
  DefPage_ = new TDefPage(this);
  CmdPage_ = new TCmdPage(this);
  NotPage_ = new TNotepadPage(this);
  // Creates no new page for a known name, but picks the one made above; a name that matches none
  // gets a plain TSidePage, so the stack still has a widget for it.
  for (const char* name : kSideOrder) {
    TSidePage* page = qstrcmp(name, "SFF") == 0       ? SpritePage_
                      : qstrcmp(name, "ORG") == 0     ? static_cast<TSidePage*>(OrgPage_)
                      : qstrcmp(name, "AIR") == 0     ? static_cast<TSidePage*>(AirPage_)
                      : qstrcmp(name, "SND") == 0     ? static_cast<TSidePage*>(SndPage_)
                      : qstrcmp(name, "CNS") == 0     ? static_cast<TSidePage*>(TxtPage_)
                      : qstrcmp(name, "DEF") == 0     ? static_cast<TSidePage*>(DefPage_)
                      : qstrcmp(name, "CMD") == 0     ? static_cast<TSidePage*>(CmdPage_)
                      : qstrcmp(name, "Notepad") == 0 ? static_cast<TSidePage*>(NotPage_)
                                                      : new TSidePage;
    page->setObjectName(QString::fromLatin1(name));
    Items_->addWidget(page);
    // The side panel's order differs from the button order, so the page is filed under its button
    // by name. "SND", for example, is second in Items_ but row 3 of kPages, and so becomes
    // SidePages_[3].
    for (int b = 0; b < kPageButtonCount; ++b)
      if (qstrcmp(kPages[b].sidePage, name) == 0) SidePages_[b] = page;
  }
  auto* sideLayout = new QVBoxLayout(SidePanel_);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->setSpacing(0);
  sideLayout->addWidget(PanelTitle_);
  sideLayout->addWidget(Items_, 1);

  // Work area.
  Base_ = new QStackedWidget;
  Base_->setObjectName(QStringLiteral("Base"));
  // One work page holds the design view, the thumbnails and the sound wave in a single column.
  // Nothing is swapped when the document changes: ShowPage shows and hides these three, which is
  // why the thumbnails and the wave start hidden.
  QWidget* designPage = MakeWorkPage("DesignPage", Design_);
  designPage->layout()->addWidget(AirPage_->Thumbnails());
  AirPage_->Thumbnails()->hide();
  // The sound page shows its wave in place of the design view, on a time axis of its own.
  static_cast<QVBoxLayout*>(designPage->layout())->addWidget(SndPage_->WaveView(), 1);
  SndPage_->WaveView()->hide();
  // The first page added gets index 0, which is kDesignPage; the three added further down follow
  // in the order of TWorkPage.
  Base_->addWidget(designPage);
  Design_->setObjectName(QStringLiteral("Design"));
  Base_->widget(kDesignPage)->setObjectName(QStringLiteral("Design"));
  Design_->setObjectName(QStringLiteral("DesignView"));

  auto* textPage = MakeWorkPage("Text", nullptr);
  textPage->layout()->addWidget(TxtPage_->Tabs());
  static_cast<QVBoxLayout*>(textPage->layout())->addWidget(TxtPage_->Editor(), 1);
  Base_->addWidget(textPage);
  Base_->addWidget(MakeWorkPage("CMD", CmdPage_->Editor()));
  Base_->addWidget(MakeWorkPage("Notepad", NotPage_->Editor()));

  // Palette panel.
  PalPanel_ = new TPalettePanel(this);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->setObjectName(QStringLiteral("MainSplitter"));
  splitter->addWidget(SidePanel_);
  splitter->addWidget(Base_);
  splitter->addWidget(PalPanel_);
  // When the window is resized, only the work area in the middle takes up the difference; both
  // side panels keep their width.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setStretchFactor(2, 0);
  splitter->setSizes({300, 760, 230});
  // Dragging a handle cannot squeeze a panel away to nothing. Hiding one is left to the View menu,
  // so its check mark agrees with what is seen.
  splitter->setChildrenCollapsible(false);
  setCentralWidget(splitter);
}

// Fills the menu bar and keeps those actions and menus as members that other methods need later.
// The captions given here are placeholders: BindText ties each to its key, and ApplyLanguage
// replaces them.
void TMainForm::BuildMenus() {
  QMenuBar* bar = menuBar();

  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  BindText(file, "zFile");
  QAction* openChar =
      MenuItem(file, "OpenCharItem", "zOpenChar", QStringLiteral("Open character..."));
  openChar->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+O")));
  connect(openChar, &QAction::triggered, this, [this] {
    const QString path =
        AskOpenFileName(this, this, Ws_->Definition.FileName(),
                        Msg_[QStringLiteral("zDEFExt")] + QStringLiteral(" (*.def *.DEF)"));
    // A cancelled dialog gives an empty path and leaves everything as it is. Only a character that
    // did open is put into the history and brings up its page.
    if (path.isEmpty() || !OpenCharacter(path, false)) return;
    AddToHistory(path);
    ShowPage(TPageButton::Def);
  });
  HistoryMenu_ = file->addMenu(QStringLiteral("Reopen"));
  // Two characters may share a file name; the item's tool tip tells them apart.
  HistoryMenu_->setToolTipsVisible(true);
  HistoryMenu_->setObjectName(QStringLiteral("HistoryMenu"));
  BindText(HistoryMenu_, "zReOpen");
  HistoryMenu_->addSeparator();
  ClearHistoryAction_ =
      MenuItem(HistoryMenu_, "ClearHistoryItem", "zClearHistory", QStringLiteral("Clear history"));
  connect(ClearHistoryAction_, &QAction::triggered, this, [this] {
    Ws_->History.Clear();
    RebuildHistoryMenu();
  });
  file->addSeparator();
  QAction* closeAll = MenuItem(file, "CloseAllItem", "zCloseAll", QStringLiteral("Close all"));
  connect(closeAll, &QAction::triggered, this, &TMainForm::CloseAll);
  QAction* restore =
      MenuItem(file, "RestoreBackupItem", "zRestoreBackup", QStringLiteral("Restore backup..."));
  connect(restore, &QAction::triggered, this, &TMainForm::RestoreBackup);
  QAction* saveAll = MenuItem(file, "SaveAllItem", "zSaveAll", QStringLiteral("Save all"));
  saveAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  connect(saveAll, &QAction::triggered, this, &TMainForm::SaveAll);
  file->addSeparator();
  QAction* assoc =
      MenuItem(file, "AssocItem", "zAssociations", QStringLiteral("File associations..."));
  connect(assoc, &QAction::triggered, this, [this] {
    TAssociationsForm(this).Execute(QCoreApplication::applicationFilePath(), Ws_->Lang());
  });
  QAction* langs = MenuItem(file, "LangItem", "zLangs", QStringLiteral("Languages..."));
  connect(langs, &QAction::triggered, this, [this] { LangForm_->Execute(); });
  QAction* options = MenuItem(file, "OptionsItem", "zOptions", QStringLiteral("Options..."));
  options->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
  connect(options, &QAction::triggered, this, [this] { ConfigForm_->Execute(); });
  file->addSeparator();
  QAction* tray = MenuItem(file, "TrayItem", "zTrayIcon", QStringLiteral("Minimize to tray"));
  connect(tray, &QAction::triggered, this, &TMainForm::ToTray);
  QAction* exit = MenuItem(file, "ExitItem", "zExit", QStringLiteral("Exit"));
  exit->setShortcut(QKeySequence::Quit);
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("EditMenu"));
  BindText(edit, "zEdit");
  edit->addAction(Undo_->UndoAction());
  edit->addAction(Undo_->RedoAction());

  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("ViewMenu"));
  BindText(view, "zShow");
  // Sets the check mark before the caller connects anything, so the starting state does not run
  // the handler. Whatever has to match that state from the beginning must be told separately, as
  // the rulers are below.
  auto toggle = [view](const char* name, const char* key, const QString& caption, bool on) {
    QAction* a = MenuItem(view, name, key, caption);
    a->setCheckable(true);
    a->setChecked(on);
    return a;
  };
  PanelAction_ = toggle("MainPanelItem", "zPainelPrinc", QStringLiteral("Main panel"), true);
  connect(PanelAction_, &QAction::toggled, SidePanel_, &QWidget::setVisible);
  PalPanelAction_ = toggle("PalPanelItem", "zPainelPalOrg", QStringLiteral("Palette panel"), true);
  connect(PalPanelAction_, &QAction::toggled, PalPanel_, &QWidget::setVisible);
  view->addSeparator();
  // The sprite axis action drives the cross on both kinds of design page. The animation axis
  // action is in addition part of the loop below, because the animation page has to draw its own
  // cross anew.
  SffCrossAction_ = toggle("CrossSFFItem", "zCrossSFF", QStringLiteral("Sprite axis"), true);
  AirCrossAction_ = toggle("CrossAIRItem", "zCrossAIR", QStringLiteral("Animation axis"), true);
  connect(SffCrossAction_, &QAction::toggled, this, &TMainForm::RefreshCross);
  connect(AirCrossAction_, &QAction::toggled, this, &TMainForm::RefreshCross);
  Clsn1Action_ = toggle("Clsn1Item", "zClsn1Attack", QStringLiteral("Clsn1 (attack)"), true);
  Clsn2Action_ = toggle("Clsn2Item", "zClsn2Colision", QStringLiteral("Clsn2 (body)"), true);
  for (QAction* a : {AirCrossAction_, Clsn1Action_, Clsn2Action_})
    connect(a, &QAction::toggled, this, [this] {
      // On any other page the new state just waits in the check mark, which the animation page
      // reads through ShowAnimationCross, ShowClsn1 and ShowClsn2.
      if (DesignMode_ == TDesignMode::Animation) AirPage_->Reshow();
    });
  view->addAction(Undo_->HistoryAction());
  BuildEncodingMenu(view);
  view->addSeparator();
  QAction* back =
      MenuItem(view, "BackColorItem", "zBackColor", QStringLiteral("Background colour..."));
  connect(back, &QAction::triggered, this, [this] {
    const QColor chosen = QColorDialog::getColor(Design_->Background(), this);
    // An invalid colour means that the dialog was cancelled.
    if (!chosen.isValid()) return;
    // The colour goes into the settings first, since ApplyColors reads it from there and not from
    // the dialog.
    Ws_->Config.Background = FromQColor(chosen);
    ApplyColors();
  });
  QAction* center = MenuItem(view, "CenterImgItem", "zCenterImg", QStringLiteral("Centre image"));
  connect(center, &QAction::triggered, Design_, &TDesignArea::CenterImage);
  QAction* guides = toggle("GuideLinesItem", "zGuideLines", QStringLiteral("Guide lines"), false);
  connect(guides, &QAction::toggled, Design_, &TDesignArea::SetGuides);
  RulersAction_ = toggle("RulersItem", "zRulers", QStringLiteral("Rulers"), true);
  connect(RulersAction_, &QAction::toggled, Design_, &TDesignArea::SetRulers);
  // The handler was connected after the action had been checked, so the view has to be given the
  // starting state once by hand.
  Design_->SetRulers(RulersAction_->isChecked());
  MiniAction_ = toggle("MiniPanelItem", "zMiniPanel", QStringLiteral("Thumbnail panel"), true);
  // The check mark can change on any page, but the thumbnails share the design page with other
  // documents. They come up only when the animation page is the shown one; ShowPage applies the
  // same two conditions on a page change.
  connect(MiniAction_, &QAction::toggled, this, [this](bool on) {
    AirPage_->Thumbnails()->setVisible(on && Current_ == TPageButton::Air);
  });

  // Document menus: opening one shows its page.
  const std::pair<const char*, TPageButton> docMenus[] = {{"zDef", TPageButton::Def},
                                                          {"zSprites", TPageButton::Spr},
                                                          {"zAnim", TPageButton::Air},
                                                          {"zSounds", TPageButton::Snd}};
  for (const auto& [key, button] : docMenus) {
    QMenu* menu = bar->addMenu(QString::fromLatin1(key));
    menu->setObjectName(QString::fromLatin1(Info(button).sidePage) + QStringLiteral("Menu"));
    BindText(menu, key);
    if (button == TPageButton::Def)
      DefPage_->FillMenu(menu);
    else if (button == TPageButton::Spr)
      SpritePage_->FillMenu(menu);
    else if (button == TPageButton::Air)
      AirPage_->FillMenu(menu);
    else
      SndPage_->FillMenu(menu);
    const TPageButton b = button;
    // Comparing first keeps a menu opened on its own page from running the whole page change
    // again, with its commit, cleared status bar and renewed activation.
    connect(menu, &QMenu::aboutToShow, this, [this, b] {
      if (Current_ != b) ShowPage(b);
    });
  }

  // The text pages' menus; opening one does not switch pages, so the script menu's editing
  // commands can act on whichever text page is shown.
  const struct {
    const char* name;
    const char* key;
    TTextPage* page;
    const char* prefix;
  } textMenus[] = {{"CnsSt", "zConstants", TxtPage_, "Txt"},
                   {"CMDMenu", "zCommands", CmdPage_, "Cmd"},
                   {"NotepadMenu", "zNotepad", NotPage_, "Not"}};
  // The bar shows CNS, CMD, Notepad, while the tool host wants CMD first. The index below swaps
  // the first two: i = 0 (CNS) goes to slot 1, i = 1 (CMD) to slot 0, and i = 2 (Notepad) stays at
  // slot 2. Start passes the slots to Discover in that order.
  for (int i = 0; i < 3; ++i) {
    const auto& m = textMenus[i];
    QMenu* menu = bar->addMenu(QString::fromLatin1(m.key));
    menu->setObjectName(QString::fromLatin1(m.name));
    BindText(menu, m.key);
    m.page->FillMenu(menu, m.prefix);
    // Listed in the order the tools' kinds count them: CMD, CNS/ST, Notepad.
    TextMenus_[i == 0 ? 1 : i == 1 ? 0 : 2] = menu;
  }

  QMenu* palette = bar->addMenu(QStringLiteral("Palette"));
  palette->setObjectName(QStringLiteral("PalMenu"));
  BindText(palette, "zPalM");
  PalPanel_->FillMenu(palette);

  // Left empty here; BuildTemplatesMenu fills it at the start, from the workspace's list.
  TemplatesMenu_ = bar->addMenu(QStringLiteral("Templates"));
  TemplatesMenu_->setObjectName(QStringLiteral("TemplatesMenu"));
  BindText(TemplatesMenu_, "zTemplates");

  // Tools of kind 0 are listed above the separator when the program starts.
  ToolsMenu_ = bar->addMenu(QStringLiteral("Tools"));
  ToolsMenu_->setObjectName(QStringLiteral("ToolsMenu"));
  BindText(ToolsMenu_, "zTools");
  ToolsMenu_->addSeparator();
  QAction* html = MenuItem(ToolsMenu_, "HTMLItem", "zExportHTML", QStringLiteral("Export to HTML"));
  connect(html, &QAction::triggered, this, &TMainForm::ExportHtml);

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  BindText(help, "zHelp");
  // Kept as a member because IdleRefresh enables it only while the updater's file is found in the
  // program folder.
  UpdateAction_ = MenuItem(help, "UpdateItem", "zUpdates", QStringLiteral("Check for updates..."));
  connect(UpdateAction_, &QAction::triggered, this, &TMainForm::StartUpdater);
  help->addSeparator();
  QAction* about = MenuItem(help, "AboutItem", "zAbout", QStringLiteral("About..."));
  connect(about, &QAction::triggered, this, &TMainForm::ShowAbout);
}

// Adds one checkable button for each page, then the command buttons. The page buttons must exist
// before the first ShowPage, which checks the button of the page it shows.
void TMainForm::BuildToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Main"));
  bar->setObjectName(QStringLiteral("ToolBar"));
  bar->setMovable(false);
  bar->setIconSize(QSize(40, 24));
  auto* group = new QActionGroup(this);
  // Exclusive, so checking the new page's button in ShowPage unchecks the old one without further
  // code.
  group->setExclusive(true);
  for (int i = 0; i < kPageButtonCount; ++i) {
    const TPageInfo& page = kPages[i];
    // Only the button's face differs for the notepad: it reads TXT, while the side page, the
    // caption and the object name keep their own names.
    const QString shortName = i == static_cast<int>(TPageButton::Not)
                                  ? QStringLiteral("TXT")
                                  : QString::fromLatin1(page.sidePage);
    QAction* a = bar->addAction(PageIcon(shortName, page.tint), shortName);
    a->setObjectName(QString::fromLatin1(page.button));
    a->setCheckable(true);
    // The key codes of the digits follow one another, so Key_1 + i runs from Ctrl+1 for i = 0 to
    // Ctrl+8 for i = 7. Beyond nine pages this sum would leave the digits.
    a->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)));
    BindHint(a, {QString::fromLatin1(page.titleKey)});
    group->addAction(a);
    PageActions_[i] = a;
    const auto button = static_cast<TPageButton>(i);
    // Connected to triggered and not to toggled: ShowPage itself calls setChecked on the button,
    // which sends toggled but never triggered, so the call does not come back here.
    connect(a, &QAction::triggered, this, [this, button] { ShowPage(button); });
  }
  bar->addSeparator();
  auto tool = [this, bar](const char* name, QStyle::StandardPixmap icon, const char* hintKey) {
    QAction* a = bar->addAction(style()->standardIcon(icon), QString::fromLatin1(name));
    a->setObjectName(QString::fromLatin1(name));
    BindHint(a, {QString::fromLatin1(hintKey)});
    return a;
  };
  // The same two action objects are in the Edit menu, so both places share one enabled state, and
  // the icons set here belong to the action and not to the button.
  bar->addAction(Undo_->UndoAction());
  bar->addAction(Undo_->RedoAction());
  Undo_->UndoAction()->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  Undo_->RedoAction()->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  bar->addSeparator();
  connect(tool("CloseAllBut", QStyle::SP_DialogCloseButton, "zCloseAll"), &QAction::triggered, this,
          &TMainForm::CloseAll);
  connect(tool("SaveAllBut", QStyle::SP_DialogSaveButton, "zSaveAll"), &QAction::triggered, this,
          &TMainForm::SaveAll);
  connect(tool("BackupBut", QStyle::SP_DriveHDIcon, "zAutoBackup"), &QAction::triggered, this,
          &TMainForm::BackupAll);
  connect(tool("OptionsBut", QStyle::SP_FileDialogDetailedView, "zOptions"), &QAction::triggered,
          this, [this] { ConfigForm_->Execute(); });
  bar->addSeparator();
  // The test runs: the open character, as edited, in the engine.
  connect(tool("WinExecBut", QStyle::SP_MediaPlay, "zWinExec"), &QAction::triggered, this,
          [this] { TestRun(false); });
  connect(tool("DosExecBut", QStyle::SP_MediaSeekForward, "zDosExec"), &QAction::triggered, this,
          [this] { TestRun(true); });
  bar->addSeparator();
  // The palette editor and the throw builder are tools, run whether or not they were listed;
  // throws are built into the script shown, so that button works on the CNS page only.
  connect(tool("PalEditBut", QStyle::SP_DesktopIcon, "zHuewright"), &QAction::triggered, this,
          [this] { Tools_->RunPlugin(QStringLiteral("Huewright.so")); });
  // The action stays clickable on every page; the test for the shown page is made at the click.
  ThrowAction_ = tool("ThrowBut", QStyle::SP_ArrowForward, "zGrapplet");
  connect(ThrowAction_, &QAction::triggered, this, [this] {
    if (Current_ == TPageButton::Txt) Tools_->RunPlugin(QStringLiteral("Grapplet.so"));
  });
  connect(tool("HTMLBut", QStyle::SP_FileDialogContentsView, "zExportHTML"), &QAction::triggered,
          this, &TMainForm::ExportHtml);
  bar->addSeparator();
  ExtApp1Action_ = tool("ExtApp1But", QStyle::SP_ComputerIcon, "zExtApp");
  // Replaces the hint bound by the helper: both buttons use the same key, and the number after it
  // tells them apart. IdleRefresh hides either button while its program is not set.
  BindHint(ExtApp1Action_, {QStringLiteral("zExtApp")}, QStringLiteral(" 1"));
  connect(ExtApp1Action_, &QAction::triggered, this,
          [this] { StartExternal(Ws_->Config.ExtApp1); });
  ExtApp2Action_ = tool("ExtApp2But", QStyle::SP_ComputerIcon, "zExtApp");
  BindHint(ExtApp2Action_, {QStringLiteral("zExtApp")}, QStringLiteral(" 2"));
  connect(ExtApp2Action_, &QAction::triggered, this,
          [this] { StartExternal(Ws_->Config.ExtApp2); });
}

// The menu holds no lasting state of its own. Each time it opens, it asks ShownCodePage and marks
// the entry that fits, so page changes and newly opened files need not update it.
void TMainForm::BuildEncodingMenu(QMenu* view) {
  // The code page the shown document's text is read in: another one shows the same bytes
  // differently and changes none of them. The definition follows it so far.
  QMenu* encoding = view->addMenu(QStringLiteral("Encoding"));
  encoding->setObjectName(QStringLiteral("EncodingMenu"));
  BindText(encoding, "zEncoding");
  auto* group = new QActionGroup(encoding);
  const std::pair<const char*, TCodePage> pages[] = {
      {"EncodingWindows1252", TCodePage::Windows1252},
      {"EncodingShiftJis", TCodePage::ShiftJis},
      {"EncodingLatin1", TCodePage::Latin1}};
  for (const auto& [name, page] : pages) {
    QAction* a = encoding->addAction(CodePageName(page));
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    // Kept as a number in the action, so the marking below can compare it with the shown
    // document's code page without a second table.
    a->setData(static_cast<int>(page));
    group->addAction(a);
    connect(a, &QAction::triggered, this, [this, page] { SetShownCodePage(page); });
  }
  connect(encoding, &QMenu::aboutToShow, this, [this, encoding] {
    const std::optional<TCodePage> shown = ShownCodePage();
    for (QAction* a : encoding->actions()) {
      // A page without a code page, such as the sprites, or the CNS page with no script shown,
      // gives nullopt: all entries are then greyed and unmarked.
      a->setEnabled(shown.has_value());
      a->setChecked(shown && a->data().toInt() == static_cast<int>(*shown));
    }
  });
}

// Must know the same pages as SetShownCodePage: a page answered here but missing there would offer
// entries that do nothing. Pages that hold no text in a code page give nullopt.
std::optional<TCodePage> TMainForm::ShownCodePage() const {
  switch (Current_) {
    case TPageButton::Def:
      return Ws_->Definition.CodePage();
    case TPageButton::Air:
      return Ws_->Animation.CodePage();
    case TPageButton::Cmd:
      return Ws_->Commands.CodePage();
    case TPageButton::Not:
      return Ws_->Notepad.CodePage();
    case TPageButton::Txt:
      if (Ws_->Scripts.Shown() >= 0) return Ws_->Scripts.CodePage();
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

void TMainForm::SetShownCodePage(TCodePage page) {
  switch (Current_) {
    case TPageButton::Def:
      Ws_->Definition.SetCodePage(page);
      break;
    case TPageButton::Air:
      Ws_->Animation.SetCodePage(page);
      break;
    case TPageButton::Cmd:
      Ws_->Commands.SetCodePage(page);
      break;
    case TPageButton::Not:
      Ws_->Notepad.SetCodePage(page);
      break;
    case TPageButton::Txt:
      Ws_->Scripts.SetCodePage(page);
      break;
    default:
      return;
  }
  // Brings the code page's name in the status bar up to date at once, without waiting for the
  // timer. Pages without a code page have returned before this point.
  IdleRefresh();
}

// The three panels have fixed uses on some pages: 0 shows the pointer's position over a picture,
// while 1 and 2 take the code page and the character count of a text page. Any page may write to
// them through SetStatus.
void TMainForm::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  const int widths[3] = {200, 220, 0};
  for (int i = 0; i < 3; ++i) {
    StatusPanels_[i] = new QLabel;
    StatusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    StatusPanels_[i]->setMinimumWidth(widths[i]);
    StatusPanels_[i]->setFrameShape(QFrame::StyledPanel);
    // Only the last panel stretches, so the first two keep their place whatever the length of the
    // text in the third.
    bar->addWidget(StatusPanels_[i], i == 2 ? 1 : 0);
  }
  Progress_ = new QProgressBar;
  Progress_->setObjectName(QStringLiteral("ProgressBar"));
  Progress_->setMaximumWidth(240);
  Progress_->hide();
  bar->addPermanentWidget(Progress_);
  // A version 2 sprite archive is shown, not edited: said on every page while it is open.
  SpriteNote_ = Named(new QLabel(QStringLiteral("Version 2 archive: read-only")),
                      "SpriteArchiveNote", "zSffV2Note");
  SpriteNote_->setStyleSheet(
      QStringLiteral("QLabel { background: palette(highlight); color: palette(highlighted-text);"
                     " padding: 1px 8px; border-radius: 3px; }"));
  SpriteNote_->hide();
  bar->addPermanentWidget(SpriteNote_);
  // Both signals are needed to catch a change of version: one comes with a changed document, the
  // other with a saved one. The function looks the state up afresh each time, so the order of the
  // two does not matter.
  const auto refresh = [this] { SpriteNote_->setVisible(Ws_->Sprites.Version2()); };
  connect(&Ws_->Sprites, &TDocument::Changed, SpriteNote_, refresh);
  connect(&Ws_->Sprites, &TDocument::Saved, SpriteNote_, refresh);
}

// Each action remembers its position in the workspace's list and not the template itself. After a
// change to that list the menu has to be built again, or an action would open whatever has moved
// to its index. An empty list hides the menu's title.
void TMainForm::BuildTemplatesMenu() {
  TemplatesMenu_->clear();
  for (int i = 0; i < Ws_->Templates.size(); ++i) {
    QAction* a = TemplatesMenu_->addAction(TemplateCaption(Ws_->Templates[i]));
    a->setObjectName(QStringLiteral("Template%1").arg(i));
    connect(a, &QAction::triggered, this, [this, i] { OpenTemplate(i); });
  }
  TemplatesMenu_->menuAction()->setVisible(!Ws_->Templates.isEmpty());
}

// ---------------------------------------------------------------- start and pages

void TMainForm::Start() {
  // The language comes first because later steps read texts from Msg_, among them the tool host's
  // error text and the panel title that ShowPage sets.
  ApplyLanguage(Ws_->LanguageFile);
  RebuildHistoryMenu();
  // The documents are reset before the file from the command line is opened below; the other way
  // round, the reset would throw that file away.
  Ws_->ResetDocuments();
  NotPage_->Editor()->SetBytes({});
  ApplySettings();
  BuildTemplatesMenu();
  Tools_->SetLoadErrorText(Msg_[QStringLiteral("zPluginError")]);
  Tools_->SetFontName(font().family());
  Ws_->ToolItems = Tools_->Discover(ToolsMenu_, TextMenus_[0], TextMenus_[1], TextMenus_[2]);

  // "-anw" only allows a second copy; the file, if any, follows it.
  QStringList files = Arguments_;
  files.removeAll(QStringLiteral("-anw"));
  const QString first = files.value(0);
  // The file is opened first, and only then is its page shown, so the page comes up with the
  // document already in place.
  ShowPage(OpenFromOutside(first));
  Design_->CenterImage();
  IdleTimer_->start();
  if (Ws_->Config.WindowState) {
    // Without a window manager "maximized" means nothing; fill the screen ourselves.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      setGeometry(screen->availableGeometry());
    showMaximized();
  } else {
    // Placed again with the pages filled: they may need more room than the empty window did.
    PlaceOnScreen(geometry());
    show();
    // Shown, the menu bar and the pages settle their sizes; what they add is placed too.
    QTimer::singleShot(0, this, [this] { PlaceOnScreen(geometry()); });
  }
  Started_ = true;
  IdleRefresh();
  OfferRecovery();

  // "/i" is not the path of a file, so the window has come up on the definition page. The language
  // dialog is modal: the options follow when it is closed, in the language chosen there.
  if (first.toLower() == QLatin1String("/i")) {
    LangForm_->Execute();
    ConfigForm_->Execute();
  }
  WriteInstallPath(Ws_->ProgramDir());
  // Set last because LowMemoryCheck does nothing until then; the refreshes that run during the
  // start cannot put a warning in front of the user.
  Ws_->StartupDone = true;
}

namespace {

// What the tool commands need of the window: its pages, its view and the palette question.
class TToolWindow : public TToolCommandWindow {
 public:
  // A thin adapter made for one command and dropped after it. It holds the window by reference, so
  // it must not outlive the call in HandleToolCommand.
  explicit TToolWindow(TMainForm& form) : Form_(form) {}
  void ShowPage(int page) override {
    // This is the page numbering the tools use, and it differs from the order of the toolbar: a
    // tool's 3 means CMD and its 4 CNS, while the toolbar has CNS at 5 and CMD at 6. The organiser
    // has no number, and numbers outside 0 to 6 are ignored.
    static constexpr TPageButton kPages[] = {TPageButton::Def, TPageButton::Spr, TPageButton::Air,
                                             TPageButton::Cmd, TPageButton::Txt, TPageButton::Snd,
                                             TPageButton::Not};
    if (page >= 0 && page < static_cast<int>(std::size(kPages))) Form_.ShowPage(kPages[page]);
  }
  void CenterView() override { Form_.DesignView()->CenterImage(); }
  void StopPlayback() override { Form_.findChild<TAnimationPage*>()->StopPlayback(); }
  QString AskPaletteFile(const QString& archive) override {
    return AskOpenFileName(&Form_, &Form_, archive, QStringLiteral("ACT (*.act *.ACT)"));
  }

 private:
  TMainForm& Form_;
};

}  // namespace

void TMainForm::HandleToolCommand(int command, qint32 argument) {
  // What the user typed into a page belongs to the documents the tool asks about.
  CommitPendingEdits();
  TToolWindow window(*this);
  // The handler is built anew for each command and works on the workspace directly. The temporary
  // folder is passed with its closing slash, so file names can be appended to it as they are.
  TToolCommandHandler(*Ws_, Ws_->TempDir() + QStringLiteral("/"), &window)
      .Handle(command, argument);
}

// Opens the file and returns the page to show, leaving the page change to the caller. An empty
// path or one that is not an existing file opens nothing and gives the definition page.
TPageButton TMainForm::OpenFromOutside(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) return TPageButton::Def;
  OpenByName(path, TOpenSource::CommandLine);
  // The page of what was opened comes up, so the user sees it at once.
  static const std::pair<TDocKind, TPageButton> kPageOfKind[] = {
      {TDocKind::Sprites, TPageButton::Spr},
      {TDocKind::Animation, TPageButton::Air},
      {TDocKind::Sounds, TPageButton::Snd},
      {TDocKind::Commands, TPageButton::Cmd},
      {TDocKind::Script, TPageButton::Txt}};
  // The page follows from the kind of the path, not from the result of opening: a file that was
  // refused or could not be read still leads to its own page. Kinds missing from the table, such
  // as definitions and palettes, give the definition page.
  for (const auto& [kind, button] : kPageOfKind)
    if (DocKindOfPath(path) == kind) return button;
  return TPageButton::Def;
}

void TMainForm::OpenHandedFiles(const QStringList& files) {
  // The user started the program again: the window they already have answers.
  if (isHidden()) show();
  // Takes away just the minimised bit, so a window that was maximised before comes back maximised.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
  // Of several files only the first is opened. With none, the window merely comes to the front and
  // keeps its page.
  if (!files.isEmpty()) ShowPage(OpenFromOutside(files.first()));
}

// Collects the usable area of each screen, without task bars and the like, and lets PlaceOnScreens
// work out the final rectangle. It is called more than once during the start, because the least
// size grows as the pages are filled and laid out.
void TMainForm::PlaceOnScreen(const QRect& wanted) {
  // The primary screen first: a place on no screen at all goes there.
  QList<QRect> screens;
  if (const QScreen* primary = QGuiApplication::primaryScreen())
    screens << primary->availableGeometry();
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != QGuiApplication::primaryScreen()) screens << screen->availableGeometry();
  // The least size the pages now ask for, so the window is placed as large as it will be.
  if (layout()) layout()->activate();
  // expandedTo takes the larger value in each direction: a hint of 900 x 500 with a set minimum of
  // 800 x 600 gives 900 x 600.
  setGeometry(PlaceOnScreens(wanted, screens, minimumSizeHint().expandedTo(minimumSize())));
}

// Carries the loaded settings over to the controls. It needs the menus and pages built, and runs
// in Start before the window is shown.
void TMainForm::ApplySettings() {
  const TConfig& c = Ws_->Config;
  SetPanelsVisible(c.DefaultPanel, c.PalPanel);
  // A maximised start skips the stored rectangle; Start then sizes the window to the screen
  // itself.
  if (!c.WindowState) PlaceOnScreen(QRect(c.Left, c.Top, c.Width, c.Height));
  ConfigForm_->LoadFrom(c);
  Design_->SetCrossPicture(c.CruzSFF);
  // Where this changes the check mark, the connected handler passes the new state on to the view;
  // the thumbnails below work the same way.
  RulersAction_->setChecked(c.Ruler);
  MiniAction_->setChecked(c.Mini);
  ApplyColors();
  if (!Ws_->BadColorKeys.isEmpty())
    statusBar()->showMessage(
        QStringLiteral("Unreadable colours in %1 (%2): defaults used.")
            .arg(QLatin1String(kConfigFileName), Ws_->BadColorKeys.join(QStringLiteral(", "))),
        10000);
}

// Setting a check mark reaches the panel only if the mark really changes. The explicit setVisible
// calls cover the other case, in which the mark was already right but the panel was not.
void TMainForm::SetPanelsVisible(bool sidePanel, bool palettePanel) {
  PanelAction_->setChecked(sidePanel);
  PalPanelAction_->setChecked(palettePanel);
  SidePanel_->setVisible(sidePanel);
  PalPanel_->setVisible(palettePanel);
}

// Reads the colours from the settings, so callers store a new colour there first. The background
// is resolved against the window's current palette, and the highlighters receive the same palette.
void TMainForm::ApplyColors() {
  const TConfig& c = Ws_->Config;
  Design_->SetBackground(ToQColor(c.Background, palette()));
  // The notepad keeps its highlighter's own colours.
  for (TMugenEditor* editor : {TxtPage_->Editor(), CmdPage_->Editor()})
    static_cast<TSynMugenSyn*>(editor->lexer())->ApplyColors(c, palette());
}

// Gives editors outside the text pages the same word lists, colours and palette as the workspace
// has at the time of the call.
TShell::TScriptEditor TMainForm::NewScriptEditor(QWidget* parent) {
  return NewHighlightedEditor(parent, Ws_->Words, Ws_->Config, palette());
}

void TMainForm::ApplyCrossPicture() {
  Design_->SetCrossPicture(Ws_->Config.CruzSFF);
}

QString TMainForm::PanelTitle() const {
  return PanelTitle_->text();
}

// The order here matters. The page being left has to store its half-typed input while Current_
// still names it, and the new page is activated last, when the scene, the crosses, the undo stack
// and the status bar are ready for it. It also runs when the button is already the current one,
// which then acts as a full refresh.
void TMainForm::ShowPage(TPageButton button) {
  // Text still sitting in a box becomes a document step now, on the old page's undo stack, before
  // the undo controls move on to the new one.
  SidePages_[static_cast<int>(Current_)]->CommitPendingEdits();
  SidePages_[static_cast<int>(Current_)]->Leaving();
  const TPageInfo& page = Info(button);
  Current_ = button;
  DesignMode_ = page.mode;
  Base_->setCurrentIndex(page.work);
  Items_->setCurrentWidget(SidePages_[static_cast<int>(button)]);
  // This also ends a spell in which a palette edit had taken over the undo controls.
  Undo_->SetActiveStack(UndoStackOf(button));
  PanelTitle_->setText(Msg_[QString::fromLatin1(page.titleKey)]);
  // Sends toggled but not triggered, so the button's own handler does not call ShowPage again.
  PageAction(button)->setChecked(true);
  const bool animation = DesignMode_ == TDesignMode::Animation;
  if (animation) {
    // The animation page shows both crosses, both box kinds and the thumbnails.
    for (QAction* a : {SffCrossAction_, AirCrossAction_, Clsn1Action_, Clsn2Action_, MiniAction_}) {
      // Without the blocker each changed mark would make the animation page draw itself again
      // before it has been activated. RefreshCross below and Activated at the end catch up on what
      // the muted handlers would have done.
      const QSignalBlocker quiet(a);
      a->setChecked(true);
    }
  }
  // Every page other than the animation gets the sprite scene, even those that show no picture;
  // for them the picture is cleared a few lines down.
  Design_->SetScene(animation ? TDesignArea::TScene::Animation : TDesignArea::TScene::Sprite);
  AirPage_->Thumbnails()->setVisible(animation && MiniAction_->isChecked());
  // The wave and the design view share one place in the layout, so exactly one of the two is
  // visible.
  Design_->setVisible(button != TPageButton::Snd);
  SndPage_->WaveView()->setVisible(button == TPageButton::Snd);
  if (!animation) Design_->SetAnimationCross(false, {});
  RefreshCross();
  if (DesignMode_ == TDesignMode::None) Design_->ClearPicture();
  if (DesignMode_ != TDesignMode::Sprite) Design_->ClearReference();
  // All pages are switched off before the new one is switched on. Two pages may use the same key,
  // and Qt runs neither of two active shortcuts that clash.
  for (TSidePage* side : SidePages_) side->SetPageShortcutsActive(false);
  SidePages_[static_cast<int>(button)]->SetPageShortcutsActive(true);
  // The status bar speaks of the shown page only: the page says again what it has to say.
  for (QLabel* panel : StatusPanels_) panel->clear();
  // Comes last because the page writes its status texts here, and the line above has just cleared
  // the panels.
  SidePages_[static_cast<int>(button)]->Activated();
}

bool TMainForm::ShowAnimationCross() const {
  return AirCrossAction_->isChecked();
}

bool TMainForm::ShowClsn1() const {
  return Clsn1Action_->isChecked();
}

bool TMainForm::ShowClsn2() const {
  return Clsn2Action_->isChecked();
}

QStringList TMainForm::UnsavedDocuments() const {
  QStringList names;
  for (const TUnsavedDocument& doc : Ws_->UnsavedDocuments()) names << UnsavedName(doc);
  return names;
}

// The sprite page and the organiser share one stack, as both edit the same archive. The text pages
// give their editor's stack, so the CNS answer changes with the shown tab. Null means that there
// is nothing to undo: it is returned for the CNS page while no script is open.
QUndoStack* TMainForm::UndoStackOf(TPageButton page) const {
  switch (page) {
    case TPageButton::Def:
      return &Ws_->DefinitionHistory->Stack();
    case TPageButton::Spr:
    case TPageButton::Org:
      return &Ws_->SpriteHistory->Stack();
    case TPageButton::Air:
      return &Ws_->AnimationHistory->Stack();
    case TPageButton::Snd:
      return &Ws_->SoundHistory->Stack();
    case TPageButton::Txt:
      return Ws_->Scripts.Count() > 0 ? TxtPage_->Editor()->UndoStack() : nullptr;
    case TPageButton::Cmd:
      return CmdPage_->Editor()->UndoStack();
    case TPageButton::Not:
      return NotPage_->Editor()->UndoStack();
  }
  return nullptr;
}

// Feeds the star in the caption. The organiser answers for the sprite archive, and the CNS page
// only for the tab that is shown, not for unsaved scripts behind it.
bool TMainForm::CurrentPageModified() const {
  switch (Current_) {
    case TPageButton::Def:
      return Ws_->Definition.Modified();
    case TPageButton::Spr:
    case TPageButton::Org:
      return Ws_->Sprites.Modified();
    case TPageButton::Air:
      return Ws_->Animation.Modified();
    case TPageButton::Snd:
      return Ws_->Sounds.Modified();
    case TPageButton::Txt:
      return Ws_->Scripts.PageModified(Ws_->Scripts.Shown());
    case TPageButton::Cmd:
      return Ws_->Commands.Modified();
    case TPageButton::Not:
      return Ws_->Notepad.Modified();
  }
  return false;
}

void TMainForm::RefreshCross() {
  // The axis cross marks the origin on both pages; the animation cross is the page's own.
  Design_->SetShowCross(DesignMode_ != TDesignMode::None && SffCrossAction_->isChecked());
}

void TMainForm::UpdateCaption(const QString& fileName) {
  const QString page = QString::fromLatin1(Info(Current_).sidePage);
  // A page whose document differs from its file says so with a star.
  const QString unsaved = CurrentPageModified() ? QStringLiteral("*") : QString();
  // The four values go into a single arg call, which replaces all the places at once. With chained
  // calls, a file name containing "%2" would be taken for a place to fill. A changed definition
  // reads, for example, "Name - file* (DEF)".
  setWindowTitle(
      QStringLiteral("%1 - %2%3 (%4)").arg(ProductName(), NameWithoutExt(fileName), unsaved, page));
}

// An empty result stands for a document without a file yet, or for a CNS page without a tab;
// IdleRefresh puts the "untitled" text in its place.
QString TMainForm::ShownFileName() const {
  switch (Current_) {
    case TPageButton::Spr:
    case TPageButton::Org:  // the organiser arranges the sprite archive
      return Ws_->Sprites.FileName();
    case TPageButton::Snd:
      return Ws_->Sounds.FileName();
    case TPageButton::Air:
      return Ws_->Animation.FileName();
    case TPageButton::Def:
      return Ws_->Definition.FileName();
    case TPageButton::Cmd:
      return Ws_->Commands.FileName();
    case TPageButton::Txt: {
      const int shown = Ws_->Scripts.Shown();
      // Shown() may be negative or lie past the end while tabs are being opened and closed, so
      // both limits are checked before the page is read.
      const bool hasTab = shown >= 0 && shown < static_cast<int>(Ws_->Scripts.Pages.size());
      return hasTab ? Ws_->Scripts.Pages[shown].FileName : QString();
    }
    case TPageButton::Not:
      return Ws_->Notepad.FileName();
  }
  return QString();
}

// Polls the state instead of waiting for a signal from each source, so a change is seen at the
// latest with the next tick. Other methods call it directly when the result should be visible at
// once. It runs ten times a second, also while the user types, and must not change a document.
void TMainForm::IdleRefresh() {
  const QString shown = ShownFileName();
  UpdateCaption(shown.isEmpty() ? Msg_[QStringLiteral("zUntitled")] : shown);
  TxtPage_->MarkUnsavedTabs();
  PalPanel_->MarkUnsavedTabs();
  // With no script open there is no text for the editor to belong to, so it is hidden instead of
  // taking input; the palette grid follows the same rule.
  TxtPage_->Editor()->setVisible(!Ws_->Scripts.Pages.empty());
  PalPanel_->Grid()->setVisible(!Ws_->Palettes.Pages.empty());
  // The text pages count their characters.
  const TMugenEditor* text = Current_ == TPageButton::Not   ? NotPage_->Editor()
                             : Current_ == TPageButton::Cmd ? CmdPage_->Editor()
                             : Current_ == TPageButton::Txt && !Ws_->Scripts.Pages.empty()
                                 ? TxtPage_->Editor()
                                 : nullptr;
  // On pages without text, and on the CNS page without a script, the two panels are left to
  // whatever the page has written there.
  if (text) {
    const int characters = text->IndexFromPosition(text->length());
    StatusPanels_[2]->setText(
        QStringLiteral("%1 %2").arg(characters).arg(Msg_[QStringLiteral("zCharLet")]));
    // and name the code page their text is shown in.
    if (const std::optional<TCodePage> page = ShownCodePage())
      StatusPanels_[1]->setText(CodePageName(*page));
  }
  // Read from the settings at each tick, so a program entered in the options brings up its button
  // without a further call.
  ExtApp1Action_->setVisible(!Ws_->Config.ExtApp1.isEmpty());
  ExtApp2Action_->setVisible(!Ws_->Config.ExtApp2.isEmpty());
  // The file is looked for each time, so the command follows when the updater is added or removed
  // while the program runs.
  UpdateAction_->setEnabled(QFileInfo::exists(Ws_->ProgramDir() + QStringLiteral("/Patchrunner")));
  LowMemoryCheck();
}

void TMainForm::LowMemoryCheck() {
  // The cheap tests come first: memory is only measured after the start is over and while a
  // warning is still pending, not at every tick of the timer.
  if (!Ws_->StartupDone || !Ws_->MemoryWatch.Pending()) return;
  if (!Ws_->MemoryWatch.ShouldWarn(AvailablePhysicalMemory())) return;
  QMessageBox::warning(
      this, QStringLiteral("Urgente!"),
      QStringLiteral("Insufficient space in memory to carry through future operations.\n"
                     "It is extremely recommendable that saves its work now and restarts the "
                     "Morvane.\nIf the problem to persist, restarts the computer."));
}

// Runs whenever the workspace reports a change, and rebuilds the two views that have one tab per
// open file. The other pages are not touched from here.
void TMainForm::RefreshPageTabs() {
  TxtPage_->Reload();
  PalPanel_->RefreshTabs();
}

// ---------------------------------------------------------------- language

void TMainForm::ApplyLanguage(const QString& languageFile) {
  // Switches every text in place, without a restart, and may be called at any time after
  // construction. The stored file name changes first and ForgetLanguage follows, so a later
  // Ws_->Lang() cannot go on with what was held for the old file.
  Ws_->LanguageFile = languageFile;
  Ws_->ForgetLanguage();
  const TzLang lang(languageFile);
  FollowLanguageInToolkit(lang.Info(QStringLiteral("Locale")));
  SetErrorBoxLanguage(lang);
  // Msg_ has to be filled before the steps below, since the panel title and the pages' own texts
  // are looked up in it.
  Msg_.Fill(lang);
  ApplyLanguageTo(this, lang);
  Undo_->SetCaptions(lang.Text(QStringLiteral("zUndo")), lang.Text(QStringLiteral("zRedo")),
                     lang.Text(QStringLiteral("zUndoHistory")));
  // These pages have texts that are not tied to a control by a key, so the walk over the bound
  // texts cannot reach them and they refresh those themselves.
  TxtPage_->ApplyLanguage();
  CmdPage_->ApplyLanguage();
  OrgPage_->ApplyLanguage();
  for (QWidget* dialog : {static_cast<QWidget*>(YesNo_), static_cast<QWidget*>(ConfigForm_),
                          static_cast<QWidget*>(LangForm_)})
    ApplyLanguageTo(dialog, lang);
  // The title is set from Msg_ by ShowPage and is not bound to a key, because its key changes with
  // the page; it has to be fetched again here.
  PanelTitle_->setText(Msg_[QString::fromLatin1(Info(Current_).titleKey)]);
  // Language files carry no accelerators; the menu bar gets Alt+first letter.
  for (QAction* top : menuBar()->actions())
    if (!top->text().contains(QLatin1Char('&'))) top->setText(QLatin1Char('&') + top->text());
  RebuildHistoryMenu();
}
