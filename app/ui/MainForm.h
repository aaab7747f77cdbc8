#pragma once
// The main window: menus, toolbar, status bar, the side panel and the work area. It owns
// the workspace and one page object per side page; the documents' own editing lives in
// those pages, not here.
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/Lang.h"
#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/Shell.h"
#include "scripts/SearchSettings.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QStackedWidget;
class QSystemTrayIcon;
class QTabBar;
class QTimer;
class QUndoStack;
class TAutosave;
class TConfigForm;
class TUndoControls;
class TToolHost;
class TDesignArea;
class TLangForm;
class TSidePage;
class TPalettePanel;
class TSpritePage;
class TAnimationPage;
class TSoundPage;
class TDefPage;
class TScriptPage;
class TCmdPage;
class TNotepadPage;
class TOrganizerPage;
class TYesNoForm;

class TMainForm : public QMainWindow, public TShell {
  Q_OBJECT
 public:
  TMainForm(const QString& programDir, const QStringList& arguments, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The shell the pages see.
  Workspace& Ws() override { return *Ws_; }
  const TMessages& Msg() const override { return Msg_; }
  QWidget* Window() override { return this; }
  bool Ask(const QString& title, const QString& text, int kind) override;
  void ShowError(const QString& text) override;
  void SetStatus(int panel, const QString& text) override;
  void ShowNote(const QString& text, int milliseconds) override;
  void ShowPage(TPageButton button) override;
  TPageButton CurrentPage() const override { return Current_; }
  bool CommitPendingEdits() override;
  void AddToHistory(const QString& path) override;
  void OpenInNotepad(const QString& path) override;
  TSearchSettings& Search() override { return Search_; }
  TScriptEditor NewScriptEditor(QWidget* parent) override;
  TDesignArea* DesignView() const override { return Design_; }
  TDesignMode DesignMode() const override { return DesignMode_; }
  void RedrawDesignView() override;
  bool ShowAnimationCross() const override;
  bool ShowClsn1() const override;
  bool ShowClsn2() const override;

  // The first show: language, empty documents, saved settings, menus, the file named on
  // the command line, the idle timer, then the window itself and the first-run dialogs.
  void Start();

  QString PanelTitle() const;

  void UpdateCaption(const QString& fileName);
  // The file of the document the shown page edits ("" while it has none).
  QString ShownFileName() const;
  // Save all's last step for a character started from a template: the definition, with the
  // palettes written beside it and listed.
  bool SaveNewCharacterDefinition();
  // Sets the window's place: `wanted` brought onto the screens there are, at least as large
  // as the window can be.
  void PlaceOnScreen(const QRect& wanted);
  void IdleRefresh();
  void ApplyLanguage(const QString& languageFile);

  void OpenByName(const QString& path, TOpenSource source);
  // A file named from outside (command line, a second start): opened by its kind; answers
  // the page that shows it (the definition page when nothing was opened).
  TPageButton OpenFromOutside(const QString& path);
  // The tool libraries and the commands they post to this window.
  TToolHost* Tools() const { return Tools_; }
  // Runs one command a tool posted (number and argument of the protocol).
  void HandleToolCommand(int command, qint32 argument);
  // Files a second start handed over: the window comes to the front and shows the first.
  void OpenHandedFiles(const QStringList& files);
  // Opens line `index` of the templates list as a new, untitled character.
  void OpenTemplate(int index);
  void OpenRecent(int index);
  void RebuildHistoryMenu();

  // Resets the workspace and opens everything the definition names (a stage or storyboard:
  // its text and sprites). From a template every document stays untitled.
  bool OpenCharacter(const QString& path, bool fromTemplate);
  // Writes the open character into the engine's test folder and starts the engine on it.
  void TestRun(bool dosBuild);
  bool CopyCharacterTo(const QString& folder);

  // Asks about unsaved documents, then forgets every document; false when cancelled.
  bool CloseAll();
  // Forgets every document without a question.
  void DiscardAll();
  void SaveAll();
  void BackupAll();
  // Lists the backups kept of the shown page's file and opens the chosen one in its place,
  // as a modified document bound to that file: nothing is written until the user saves.
  void RestoreBackup();
  // Opens `source` (a backup, a recovered copy) as the document of `kind` bound to `file`,
  // with unsaved changes: nothing is written until the user saves. Script and palette copies
  // come in as pages of their own. False when it could not be read.
  bool OpenAsUnsaved(TDocKind kind, const QString& source, const QString& file,
                     const TFileStamp& stamp);
  // Offers what an earlier run left in the recovery folder (after a crash or a kill).
  void OfferRecovery();
  // Documents without unsaved changes whose files another window or program changed: the
  // user is offered to read them again (asked once per change). Run when the window comes
  // to the front.
  void CheckFilesOnDisk();
  TDiskChoice AskAboutChangedFile(const QString& path) override;
  void ReloadFile(const QString& path) override;
  TAutosave* Autosave() const { return Autosave_.get(); }

  TConfigForm* ConfigForm() const { return ConfigForm_; }
  TLangForm* LangForm() const { return LangForm_; }
  TYesNoForm* YesNoForm() const { return YesNo_; }

  // Puts the configured cross picture into the design view.
  void ApplyCrossPicture();
  // Repaints everything that uses the editor and design-view colours.
  void ApplyColors();
  // Shows or hides the side panel and the palette panel.
  void SetPanelsVisible(bool sidePanel, bool palettePanel);

  // Each document page registers how it opens its kind of file by name...
  std::map<TDocKind, std::function<void(const QString&, TOpenSource)>> Openers;
  // ...and how Save all saves it (a missing step is skipped).
  // ...and how Save all saves it (a missing step is skipped); false when it was not saved.
  struct TSavers {
    std::function<bool()> Sprites, Sounds, Animation, Commands, Definition;
  } Savers;

  // The names of the documents changed since they were opened or saved.
  QStringList UnsavedDocuments() const;
  QString UnsavedName(const TUnsavedDocument& doc) const;
  // Asks about the documents with Save, Discard and Cancel; Save saves each in turn and
  // stops at the first that is not saved.
  bool ConfirmUnsaved(const std::vector<TUnsavedDocument>& documents) override;
  // Saves one document or page as its page's Save would; false when it was not saved.
  bool SaveUnsaved(const TUnsavedDocument& doc);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildPages();
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar();
  void BuildEncodingMenu(class QMenu* view);
  // The code page of the shown page's text (nothing on pages without one), and another one
  // for it: the same bytes shown anew.
  std::optional<TCodePage> ShownCodePage() const;
  void SetShownCodePage(TCodePage page);
  void BuildTemplatesMenu();
  void RegisterDocuments();
  void ApplySettings();
  void StoreSettings();
  void ShutDown();
  void LowMemoryCheck();
  void ToTray();
  void ShowAbout();
  void ExportHtml();
  QUndoStack* UndoStackOf(TPageButton page) const;
  // Whether the shown page's document (the shown tab's text) holds unsaved changes.
  bool CurrentPageModified() const;
  // Lets Ctrl+Z and Ctrl+Y through to the document when the focused box has nothing of its
  // own to undo or redo.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void StartUpdater();
  // Starts a program without parameters; false (after telling the user) when it failed.
  bool StartExternal(const QString& path);
  void RefreshPageTabs();
  void RefreshCross();
  QAction* PageAction(TPageButton b) const { return PageActions_[static_cast<int>(b)]; }

  std::unique_ptr<Workspace> Ws_;
  std::unique_ptr<TAutosave> Autosave_;
  QStringList Arguments_;
  TMessages Msg_;
  TPageButton Current_ = TPageButton::Def;
  TDesignMode DesignMode_ = TDesignMode::None;
  TSearchSettings Search_;
  bool Started_ = false;
  bool ClosingAccepted_ = false;
  bool CheckingFiles_ = false;
  // Files whose change on disk the user chose not to read, as they were then.
  std::map<QString, TFileStamp> KeptDespiteChange_;
  // Every document and page bound to a file, with how to read it again.
  struct TFileDocument {
    QString File;
    TFileStamp Stamp;
    bool Modified = false;
    std::function<void()> Reload;
  };
  std::vector<TFileDocument> FileDocuments();

  QWidget* SidePanel_ = nullptr;
  QLabel* PanelTitle_ = nullptr;
  QStackedWidget* Items_ = nullptr;
  QStackedWidget* Base_ = nullptr;
  TPalettePanel* PalPanel_ = nullptr;
  TDesignArea* Design_ = nullptr;
  std::array<TSidePage*, kPageButtonCount> SidePages_{};
  TSpritePage* SpritePage_ = nullptr;
  TAnimationPage* AirPage_ = nullptr;
  TSoundPage* SndPage_ = nullptr;
  TOrganizerPage* OrgPage_ = nullptr;
  TScriptPage* TxtPage_ = nullptr;
  TDefPage* DefPage_ = nullptr;
  TCmdPage* CmdPage_ = nullptr;
  TNotepadPage* NotPage_ = nullptr;
  std::array<QAction*, kPageButtonCount> PageActions_{};

  QMenu* HistoryMenu_ = nullptr;
  QAction* ClearHistoryAction_ = nullptr;
  QMenu* TemplatesMenu_ = nullptr;
  QMenu* ToolsMenu_ = nullptr;
  // The CMD, CNS/ST and Notepad menus, where tools of kinds 1-3 are listed.
  QMenu* TextMenus_[3] = {nullptr, nullptr, nullptr};
  TToolHost* Tools_ = nullptr;
  QAction* ThrowAction_ = nullptr;
  QAction* PanelAction_ = nullptr;
  QAction* PalPanelAction_ = nullptr;
  QAction* SffCrossAction_ = nullptr;
  QAction* AirCrossAction_ = nullptr;
  QAction* Clsn1Action_ = nullptr;
  QAction* Clsn2Action_ = nullptr;
  QAction* RulersAction_ = nullptr;
  QAction* MiniAction_ = nullptr;
  QAction* ExtApp1Action_ = nullptr;
  QAction* ExtApp2Action_ = nullptr;
  QAction* UpdateAction_ = nullptr;

  std::array<QLabel*, 3> StatusPanels_{};
  QProgressBar* Progress_ = nullptr;
  QLabel* SpriteNote_ = nullptr;
  QTimer* IdleTimer_ = nullptr;
  QSystemTrayIcon* Tray_ = nullptr;

  TYesNoForm* YesNo_ = nullptr;
  TUndoControls* Undo_ = nullptr;
  TConfigForm* ConfigForm_ = nullptr;
  TLangForm* LangForm_ = nullptr;
};
