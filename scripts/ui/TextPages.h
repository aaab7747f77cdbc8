#pragma once
// The three text pages: the CNS/ST scripts in tabs with their state list, the command file
// with its state-entry list, and the notepad. Each page owns its editor, which is the text
// buffer of its document while the page lives; the main window puts the editors into its
// work area.
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "app/Workspace.h"
#include "app/ui/Shell.h"
#include "app/ui/SidePage.h"
#include "scripts/MugenTokens.h"
#include "scripts/States.h"
#include "scripts/TextDocument.h"

class QMenu;
class QStackedWidget;
class QTabBar;
class QTableView;
class TCmdEditForm;
class TCmdKeyForm;
class TCmdStateListModel;
class TMugenEditor;
class TStateDefListModel;
class TShell;
class TSynMugenSyn;
class Workspace;

// What every text page offers on its menu.
class TTextPage : public TSidePage {
  Q_OBJECT
 public:
  explicit TTextPage(TShell* shell);
  ~TTextPage() override;
  virtual TMugenEditor* Editor() const = 0;

  virtual void NewClick() = 0;
  virtual void OpenClick() = 0;
  virtual bool SaveClick() = 0;
  virtual bool SaveAsClick() = 0;
  // Search, replace (with a confirmation per match where the page asks for one) and the
  // RTF export of the page's text.
  void FindClick(bool replace);
  void ExportRtfClick();
  // Adds the page's commands to its menu, named `prefix` + the command. Undo, redo, cut,
  // find and replace of the script menu act on whichever text page is shown.
  void FillMenu(QMenu* menu, const char* prefix);

 protected:
  virtual bool ConfirmsReplace() const { return true; }
  virtual TMugenEditor* EditingEditor() const { return Editor(); }
  // The save dialog, asking before an existing file is replaced.
  QString AskSaveName(const QString& proposed, const QString& filters);
  // Writes the file; a failure is told and the text stays in the editor.
  bool WriteOrTell(const QString& path, const QByteArray& bytes);
  // Makes `editor` the text of a document for as long as both live; `attach` hands the
  // text to it, and back to the document with nullptr.
  void Bind(TMugenEditor* editor, std::function<void(TTextBuffer*)> attach);

  TShell* Shell_;
  // The workspace outlives the pages of a test, but not those of the main window.
  QPointer<Workspace> Workspace_;

 private:
  QPointer<TMugenEditor> Bound_;
  std::function<void(TTextBuffer*)> Attach_;
};

// The command file page: one editor, the list of its "[State" entries.
class TSingleTextPage : public TTextPage {
  Q_OBJECT
 public:
  TMugenEditor* Editor() const override { return Editor_; }
  void NewClick() override;
  void OpenClick() override;
  // Loads the file and names it as the page's file.
  bool OpenFile(const QString& path);
  // Only loads the text: the page's file stays as it was.
  bool LoadFile(const QString& path);
  bool SaveClick() override;
  bool SaveAsClick() override;
  struct TSaveSteps SaveSteps();

 protected:
  TSingleTextPage(TShell* shell, TTextDocument Workspace::*document, const char* editorName,
                  const TMugenWords& words);
  TTextDocument& Document();
  virtual QString OpenFilter() const = 0;
  virtual QString SaveFilter() const { return OpenFilter(); }
  // The toolbar button of the page, and the kind of document it shows.
  virtual TPageButton Button() const = 0;
  virtual TDocKind Kind() const = 0;
  // After new, open and save as.
  virtual void Loaded(bool) {}

  TMugenEditor* Editor_;
  TTextDocument Workspace::*Document_;
};

class TCmdPage : public TSingleTextPage {
  Q_OBJECT
 public:
  explicit TCmdPage(TShell* shell);
  void RefreshStates();
  void JumpToState(int row);
  TState& States() { return States_; }
  void ApplyLanguage();
  // The command dialog on a new command, and the state dialog on the entry chosen in the
  // list (a new one when none is).
  void EditKeyClick();
  void EditStatesClick();
  TCmdKeyForm* KeyForm() const { return KeyForm_; }
  TCmdEditForm* StateForm() const { return StateForm_; }

 protected:
  QString OpenFilter() const override;
  TPageButton Button() const override { return TPageButton::Cmd; }
  TDocKind Kind() const override { return TDocKind::Commands; }
  void Loaded(bool opened) override;

 private:
  TState States_;
  TCmdStateListModel* Model_;
  QTableView* List_;
  TCmdKeyForm* KeyForm_;
  TCmdEditForm* StateForm_;
};

class TNotepadPage : public TSingleTextPage {
  Q_OBJECT
 public:
  explicit TNotepadPage(TShell* shell);

 protected:
  QString OpenFilter() const override;
  TPageButton Button() const override { return TPageButton::Not; }
  TDocKind Kind() const override { return TDocKind::Notepad; }
  bool ConfirmsReplace() const override { return false; }
};

// The CNS/ST page: several texts in the tabs of TabText, one editor showing the current
// one, and the list of the shown text's states.
class TScriptPage : public TTextPage {
  Q_OBJECT
 public:
  explicit TScriptPage(TShell* shell);
  TMugenEditor* Editor() const override { return Editor_; }
  QTabBar* Tabs() const { return TabText_; }

  void NewClick() override;
  void OpenClick() override;
  void OpenText(const QString& path);
  bool SaveClick() override;
  bool SaveAsClick() override;
  // Writes a tab's text to its file, or to one the user names when it has none; false when
  // nothing was written.
  bool SavePage(int index);
  // Each tab's caption with a star while its text holds unsaved changes.
  void MarkUnsavedTabs();
  void CloseCurrentTab();
  // Stores the editor's text and caret line into the shown tab's record.
  void StoreEditor();
  // The workspace's pages changed (all closed, a character loaded): tabs and editor anew.
  void Reload();
  int ShownTab() const;
  void SelectTab(int index);

  void RefreshStates();
  void JumpToState(int row);
  TStateDef& States() { return States_; }
  // Inserts generated text at the caret of the script editor, replacing the selection, as one
  // step of its undo history.
  void InsertAtCaret(const QByteArray& text);
  // Appends the list of the variables the character's state files set (an earlier list is
  // replaced) and puts the caret on its last line.
  void VariableListClick();
  // Shows the generators (true) or the state list (false) on the side of the page.
  void ShowGenerators(bool generators);
  void ApplyLanguage();
  void EditExpressionAt(int line);

 protected:
  TMugenEditor* EditingEditor() const override;

 private:
  void TabChanged(int index);
  void LoadTab(int index);
  QString TabCaption(int index) const;

  QTabBar* TabText_;
  TMugenEditor* Editor_;
  // The editor's text of each tab, in tab order (0 for a tab not shown yet): each tab keeps
  // its own undo history.
  std::vector<quintptr> TabTexts_;
  TStateDef States_;
  TStateDefListModel* Model_;
  QTableView* List_;
  QStackedWidget* SidePages_;
};
