/*
 * Runs the pages that edit text files, each tying an editor to workspace documents as their live
 * text buffer. The CMD and notepad pages hold one document each and share their new, open and save
 * steps; the script page shows many texts through one editor and a tab bar. A script's text lives
 * in the editor while its tab is shown and in its page record otherwise, so the editor is stored
 * into the record before the tab is left, closed or saved, and only then is another loaded. Tab
 * bar, page records and editor texts are matched by index, so adding and removing must keep them
 * in step. State lists come from a scan of the editor's bytes and can lag behind typing, which is
 * why a jump searches the current text again.
 */
#include "scripts/ui/TextPages.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/DefinitionDocument.h"
#include "app/Helpers.h"
#include "app/Lang.h"
#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LangBinding.h"
#include "app/ui/SaveFlow.h"
#include "app/ui/Shell.h"
#include "app/ui/YesNoForm.h"
#include "scripts/StateListModel.h"
#include "scripts/TextFiles.h"
#include "scripts/VariableList.h"
#include "scripts/ui/CommandDialogs.h"
#include "scripts/ui/GeneratorPanel.h"
#include "scripts/ui/MugenLexer.h"
#include "scripts/ui/SnippetList.h"
#include "scripts/ui/TextEditor.h"

namespace {

// The array reference makes any width table that does not have exactly two entries a compile
// error. The view comes back without a parent and gets one from the layout it is put in.
QTableView* StateListView(const char* name, QAbstractItemModel* model, const int (&widths)[2]) {
  auto* view = new QTableView;
  view->setObjectName(QString::fromLatin1(name));
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(20);
  view->horizontalHeader()->setStretchLastSection(true);
  // Widths come after setModel: the header has no columns to size until a model supplies them.
  view->setColumnWidth(0, widths[0]);
  view->setColumnWidth(1, widths[1]);
  view->setAlternatingRowColors(true);
  return view;
}

QPushButton* UpdateButton(const char* name) {
  return Named(new QPushButton(QStringLiteral("Update List")), name, "zUpdateList");
}

// setLexer does not take ownership, so the highlighter is made a child of the page. An editor that
// ~TTextPage deletes is gone before the page's children are, so its highlighter outlives it.
TMugenEditor* NewEditor(const char* name, const TMugenWords& words, QObject* owner) {
  auto* editor = new TMugenEditor;
  editor->setObjectName(QString::fromLatin1(name));
  editor->setLexer(new TSynMugenSyn(words, owner));
  return editor;
}

}  // namespace

// ---------------------------------------------------------------- shared

TTextPage::TTextPage(TShell* shell) : Shell_(shell), Workspace_(&shell->Ws()) {}

// An empty result means no file was chosen, and callers stop there without changing anything.
QString TTextPage::AskSaveName(const QString& proposed, const QString& filters) {
  return AskSaveFileName(Shell_, this, proposed, filters);
}

// Turns a failed write into an error message and false. Callers update the file name, the stamp
// and the saved mark only after true, so a failure leaves the page as unsaved as it was.
bool TTextPage::WriteOrTell(const QString& path, const QByteArray& bytes) {
  try {
    WriteTextFile(path, bytes);
    return true;
  } catch (const std::exception& e) {
    Shell_->ShowError(QString::fromUtf8(e.what()));
    return false;
  }
}

// Makes the editor the text of its document. The attach call is kept because it is needed again,
// with null, when either the editor or the page goes; the base class thus detaches without knowing
// which document it serves.
void TTextPage::Bind(TMugenEditor* editor, std::function<void(TTextBuffer*)> attach) {
  Bound_ = editor;
  Attach_ = std::move(attach);
  Attach_(editor);
  // The main window's workspace goes before its editors do; a test's may stay after them.
  connect(editor, &TMugenEditor::Closing, this, [this] {
    if (Workspace_) Attach_(nullptr);
  });
  // The editor says it beside the caret; the status bar keeps it a while longer.
  connect(editor, &TMugenEditor::Refused, this, [this, editor](const QString& character) {
    // The code page is asked for at the moment of refusal, since a tab switch or SetCodePage may
    // have changed it since binding.
    Shell_->ShowNote(RefusedCharacterText(character, editor->CodePage()), 8000);
  });
}

TTextPage::~TTextPage() {
  if (!Bound_) return;
  // Cut before the delete below: a dying editor emits Closing, and its handler would detach the
  // document a second time.
  disconnect(Bound_, nullptr, this, nullptr);
  if (Workspace_) Attach_(nullptr);
  // Nobody took the editor into a window: it goes with the page.
  if (!Bound_->parent()) delete Bound_.data();
}

// ---------------------------------------------------------------- shared menu

void TTextPage::FillMenu(QMenu* menu, const char* prefix) {
  // The prefix keeps the object names of one page's items apart from those of another page's menu.
  // The joined name is a temporary that lasts only for the MenuItem call.
  auto add = [this, menu, prefix](const char* name, const char* key, const char* caption,
                                  auto slot) {
    return MenuItem(menu, this, (QByteArray(prefix) + name).constData(), key, caption, slot);
  };
  add("NewItem", "zNew", "New", [this] { NewClick(); });
  PageShortcut(add("OpenItem", "zOpen", "Open...", [this] { OpenClick(); }), QKeySequence::Open);
  PageShortcut(add("SaveItem", "zSave", "Save", [this] { SaveClick(); }), QKeySequence::Save);
  add("SaveAsItem", "zSaveAs", "Save As...", [this] { SaveAsClick(); });
  menu->addSeparator();
  // The editor handles its own keys for these; the menu offers them by mouse.
  add("UndoItem", "zUndo", "Undo", [this] { EditingEditor()->undo(); });
  add("RedoItem", "zRedo", "Redo", [this] { EditingEditor()->redo(); });
  add("CutItem", "zCut", "Cut", [this] { EditingEditor()->cut(); });
  // Copy, paste and delete ask Editor(), not EditingEditor(), so the script page's choice by the
  // page in front plays no part in them.
  add("CopyItem", "zCopy", "Copy", [this] { Editor()->copy(); });
  add("PasteItem", "zPaste", "Paste", [this] { Editor()->paste(); });
  add("DeleteItem", "zDelete", "Delete", [this] { Editor()->DeleteSelection(); });
  menu->addSeparator();
  PageShortcut(add("FindItem", "zFind", "Find...", [this] { FindClick(false); }),
               QKeySequence::Find);
  PageShortcut(add("ReplaceItem", "zReplaceTxt", "Replace...", [this] { FindClick(true); }),
               QKeySequence(Qt::CTRL | Qt::Key_H));
  menu->addSeparator();
  add("RtfItem", "zExportRTF", "Export to RTF...", [this] { ExportRtfClick(); });
}

// ---------------------------------------------------------------- single-text pages

TSingleTextPage::TSingleTextPage(TShell* shell, TTextDocument Workspace::*document,
                                 const char* editorName, const TMugenWords& words)
    : TTextPage(shell), Document_(document) {
  Editor_ = NewEditor(editorName, words, this);
  // Captures the document's address and not the page: ~TTextPage calls this when the derived part
  // of the page is already destroyed.
  Bind(Editor_, [doc = &Document()](TTextBuffer* editor) { doc->Attach(editor); });
}

// Document_ is a pointer to a member of the workspace, such as &Workspace::Commands for the CMD
// page, which lets one class serve both documents.
TTextDocument& TSingleTextPage::Document() {
  return (*Workspace_).*Document_;
}

void TSingleTextPage::NewClick() {
  if (!Shell_->ConfirmReplace(Kind())) return;
  {
    // The braces end the batch before Loaded runs, so the new text and the cleared name belong
    // together and Loaded sees both.
    const TDocument::TBatch batch(Document());
    Document().Load({});
    Document().SetFileName(QString());
  }
  // With the name just cleared, the CMD page adds nothing to the history, and false keeps it from
  // switching pages.
  Loaded(false);
}

void TSingleTextPage::OpenClick() {
  if (!Shell_->ConfirmReplace(Kind())) return;
  const QString path = AskOpenFileName(Shell_, this, Document().FileName(), OpenFilter());
  // The text opened is what the user wants to see: its page comes to the front.
  if (!path.isEmpty() && OpenFile(path)) Shell_->ShowPage(Button());
}

// Replaces only the text. The name and the page's own follow-up are left to OpenFile, which adds
// them after success.
bool TSingleTextPage::LoadFile(const QString& path) {
  if (Workspace_->BackupOnOpen) BackupFile(path);
  try {
    // The file is read completely before Load is entered, so an unreadable file leaves the
    // document's present text alone.
    Document().Load(ReadTextFile(path));
  } catch (const std::exception& e) {
    Shell_->ShowError(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

bool TSingleTextPage::OpenFile(const QString& path) {
  if (!LoadFile(path)) return false;
  // The name is set before Loaded because the CMD page's Loaded reads it for the history.
  Document().SetFileName(path);
  Loaded(true);
  return true;
}

TSaveSteps TSingleTextPage::SaveSteps() {
  TSaveSteps steps;
  steps.Filter = SaveFilter();
  // The bytes are taken when the step runs, not when it is built. An exception from the write
  // passes on to whoever runs the step; unlike WriteOrTell, nothing is reported here.
  steps.Write = [this](const QString& path) { WriteTextFile(path, Editor_->Bytes()); };
  // The CMD page enters the name in the history itself, in Loaded.
  steps.AddToHistory = false;
  return steps;
}

bool TSingleTextPage::SaveClick() {
  return SaveDocument(Shell_, this, Document(), SaveSteps());
}

bool TSingleTextPage::SaveAsClick() {
  if (!SaveDocumentAs(Shell_, this, Document(), SaveSteps())) return false;
  Loaded(false);
  return true;
}

// ---------------------------------------------------------------- CMD page

TCmdPage::TCmdPage(TShell* shell)
    : TSingleTextPage(shell, &Workspace::Commands, "CMDEditor", shell->Ws().Words) {
  setObjectName(QStringLiteral("CMD"));
  Model_ = new TCmdStateListModel(&States_, this);
  List_ = StateListView("cStateList", Model_, TCmdStateListModel::kColumnWidths);
  connect(List_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { JumpToState(index.row()); });
  QPushButton* update = UpdateButton("UpdateCMD");
  connect(update, &QPushButton::clicked, this, &TCmdPage::RefreshStates);
  QPushButton* editKey =
      Named(new QPushButton(QStringLiteral("Insert Command")), "EditKey", "zInsertCmd");
  QPushButton* editStates =
      Named(new QPushButton(QStringLiteral("Command States Editor")), "EditCMD", "zCMDEditSt");
  connect(editKey, &QPushButton::clicked, this, &TCmdPage::EditKeyClick);
  connect(editStates, &QPushButton::clicked, this, &TCmdPage::EditStatesClick);
  // Made once: the dialogs keep what the user last chose (check boxes, combo trigger).
  KeyForm_ = new TCmdKeyForm(shell, this);
  // KeyForm_ has to exist first, as the states editor is given it.
  StateForm_ = new TCmdEditForm(shell, KeyForm_, this);
  connect(StateForm_, &TCmdEditForm::Written, this, &TCmdPage::RefreshStates);
  // Another code page reads the labels anew.
  connect(&Document(), &TDocument::Changed, this, [this](const TDocChange& change) {
    if (change.Kind == TChangeKind::Item) RefreshStates();
  });
  // The editor is not part of this layout. It has no parent until a window takes it in, and
  // ~TTextPage deletes it if none did.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(List_, 1);
  layout->addWidget(update);
  layout->addWidget(editKey);
  layout->addWidget(editStates);
}

void TCmdPage::EditKeyClick() {
  KeyForm_->StartNew();
}

void TCmdPage::EditStatesClick() {
  const QModelIndexList rows = List_->selectionModel()->selectedRows();
  // -1 stands for no selected row.
  StateForm_->Open(rows.isEmpty() ? -1 : rows.first().row());
}

QString TCmdPage::OpenFilter() const {
  return Shell_->Msg()[QStringLiteral("zCMDExt")] + QStringLiteral(" (*.cmd *.CMD)");
}

// NewClick and SaveAsClick pass false and OpenFile passes true, so saving under another name
// refreshes the list without bringing the page forward.
void TCmdPage::Loaded(bool opened) {
  // Open and save as name a file the user will want again.
  if (!Document().FileName().isEmpty()) Shell_->AddToHistory(Document().FileName());
  RefreshStates();
  if (opened) Shell_->ShowPage(TPageButton::Cmd);
}

// The scan works on the file's bytes, so the model needs the code page to show names. It is set
// before Refresh has the view read the rows again.
void TCmdPage::RefreshStates() {
  Model_->SetCodePage(Document().CodePage());
  States_.Scan(Editor_->Bytes());
  Model_->Refresh();
}

void TCmdPage::JumpToState(int row) {
  if (row < 0 || row >= States_.Items.size()) return;
  // States are located here by their place in the list, counted from 1: row 0 asks for 1. The
  // script page passes the state's number instead. The current bytes are searched because edits
  // since the last scan may have moved the lines.
  States_.Locate(row + 1, Editor_->Bytes());
  Editor_->ShowLineNearTop(States_.FoundLine);
  Editor_->setFocus();
}

// The dialogs live as long as the page, so a language change has to reach them here as well as the
// list's headers.
void TCmdPage::ApplyLanguage() {
  const TzLang lang(Workspace_->LanguageFile);
  Model_->SetHeaders({QStringLiteral("State"), lang.Text(QStringLiteral("zName"))});
  ApplyLanguageTo(KeyForm_, lang);
  ApplyLanguageTo(StateForm_, lang);
}

// ---------------------------------------------------------------- notepad

TNotepadPage::TNotepadPage(TShell* shell)
    : TSingleTextPage(shell, &Workspace::Notepad, "nEdit", NotepadWords()) {
  setObjectName(QStringLiteral("Notepad"));
  // The notepad keeps the highlighter's own colours whatever the settings say.
  static_cast<TSynMugenSyn*>(Editor_->lexer())->ApplyColors(TConfig(), palette());
}

QString TNotepadPage::OpenFilter() const {
  return QStringLiteral("Text File (*.txt);;Definitions (*.def)");
}

// ---------------------------------------------------------------- script page

TScriptPage::TScriptPage(TShell* shell) : TTextPage(shell) {
  setObjectName(QStringLiteral("CNS"));
  TabText_ = new QTabBar;
  TabText_->setObjectName(QStringLiteral("TabText"));
  TabText_->setExpanding(false);
  TabText_->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* close =
      Named(new QAction(QStringLiteral("Close"), TabText_), "TxtCloseItem", "zCloseActive");
  connect(close, &QAction::triggered, this, &TScriptPage::CloseCurrentTab);
  TabText_->addAction(close);
  connect(TabText_, &QTabBar::currentChanged, this, &TScriptPage::TabChanged);
  // A page renamed elsewhere (a tool opened a file into it) shows its new name.
  connect(&Workspace_->Scripts, &TDocument::Changed, this, [this](const TDocChange& change) {
    // Both counts are checked because a page's record is added before its tab, so a change may
    // name a page that has no tab yet.
    if (change.Kind == TChangeKind::Item && change.Index >= 0 && change.Index < TabText_->count() &&
        change.Index < Workspace_->Scripts.Count())
      TabText_->setTabText(change.Index, TabCaption(change.Index));
  });
  Editor_ = NewEditor("Editor", Workspace_->Words, this);
  // As on the single-text pages, the document's address is captured and not the page, since the
  // base destructor makes the last call.
  Bind(Editor_, [doc = &Workspace_->Scripts](TTextBuffer* editor) { doc->Attach(editor); });
  connect(Editor_, &TMugenEditor::LineDoubleClicked, this, &TScriptPage::EditExpressionAt);

  Model_ = new TStateDefListModel(&States_, this);
  List_ = StateListView("StateList", Model_, TStateDefListModel::kColumnWidths);
  connect(List_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { JumpToState(index.row()); });
  QPushButton* update = UpdateButton("UpdateSt");
  connect(update, &QPushButton::clicked, this, &TScriptPage::RefreshStates);

  // The side of the page shows either the generators ("ADD") or the state list ("ST").
  auto* stAdd = Named(new QPushButton(QStringLiteral("Add")), "stAdd", "zAdd");
  auto* stStat = Named(new QPushButton(QStringLiteral("States")), "stStat", "zStates");
  auto* switchGroup = new QButtonGroup(this);
  for (QPushButton* button : {stAdd, stStat}) {
    button->setCheckable(true);
    switchGroup->addButton(button);
  }
  auto* generators = new TGeneratorPanel;
  connect(generators, &TGeneratorPanel::InsertText, this, &TScriptPage::InsertAtCaret);
  auto* variables = Named(new QPushButton(QStringLiteral("Variable List")), "VarBut", "zVarList");
  connect(variables, &QPushButton::clicked, this, &TScriptPage::VariableListClick);
  auto* snippets = new TSnippetList(shell);
  connect(snippets, &TSnippetList::InsertText, this, &TScriptPage::InsertAtCaret);
  auto* addPage = new QWidget;
  addPage->setObjectName(QStringLiteral("AddPage"));
  auto* add = new QVBoxLayout(addPage);
  add->setContentsMargins(0, 0, 0, 0);
  add->addWidget(generators);
  add->addWidget(variables);
  add->addWidget(snippets, 1);
  auto* statePage = new QWidget;
  statePage->setObjectName(QStringLiteral("ST"));
  auto* states = new QVBoxLayout(statePage);
  states->setContentsMargins(0, 0, 0, 0);
  states->addWidget(List_, 1);
  states->addWidget(update);
  SidePages_ = new QStackedWidget;
  SidePages_->setObjectName(QStringLiteral("SidePages"));
  SidePages_->addWidget(addPage);
  SidePages_->addWidget(statePage);
  // The group is exclusive, so one click toggles both buttons. Only the button going on switches
  // the side; the one going off is ignored.
  connect(stAdd, &QPushButton::toggled, this, [this](bool on) {
    if (on) ShowGenerators(true);
  });
  connect(stStat, &QPushButton::toggled, this, [this](bool on) {
    if (on) ShowGenerators(false);
  });
  auto* switches = new QHBoxLayout;
  switches->addWidget(stAdd);
  switches->addWidget(stStat);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(switches);
  layout->addWidget(SidePages_, 1);
  // Checked last: this already runs ShowGenerators, which needs SidePages_ filled and finds the
  // button by name among the page's children.
  stAdd->setChecked(true);
}

// Can be called by a button or from code, and keeps the two in agreement. ShowGenerators(false)
// from code shows index 1 and checks "stStat"; its toggled signal calls back in here, finds the
// button checked and stops. The indexes follow the order in which the constructor added the side
// pages.
void TScriptPage::ShowGenerators(bool generators) {
  SidePages_->setCurrentIndex(generators ? 0 : 1);
  const char* name = generators ? "stAdd" : "stStat";
  if (auto* button = findChild<QPushButton*>(QString::fromLatin1(name));
      button && !button->isChecked())
    button->setChecked(true);
}

void TScriptPage::InsertAtCaret(const QByteArray& text) {
  // Without this, empty text would go to ReplaceSelection and delete whatever is selected.
  if (text.isEmpty()) return;
  Editor_->ReplaceSelection(text);
  Editor_->setFocus();
}

// Rebuilds the variable list in the shown script from the files the definition names, then writes
// only the differing tail into the editor.
void TScriptPage::VariableListClick() {
  const TDefinitionDocument& definition = Workspace_->Definition;
  const QString folder =
      definition.FileName().isEmpty() ? QString() : QFileInfo(definition.FileName()).absolutePath();
  // A definition without a file name gives no folder to look in, so the list is built from no
  // sources.
  const QList<QByteArray> sources =
      folder.isEmpty() ? QList<QByteArray>() : VariableListSources(definition.Fields(), folder);
  const TVariableListEdit edit = ReplaceVariableList(Editor_->Bytes(), ScanVariables(sources));
  // Only what changed is replaced, as one undo step: the earlier list (if any) and the end.
  // The comparison is of the text as shown, so no character is cut in two.
  const TCodePage page = Editor_->CodePage();
  const QString before = Editor_->Text(), after = DecodeText(edit.Text, page);
  qsizetype same = 0;
  while (same < before.size() && same < after.size() && before[same] == after[same]) ++same;
  // With "abcX" before and "abcYZ" after, same is 3: the X is selected and "YZ" goes in its place.
  // Equal texts give an empty selection at the end and nothing to insert.
  Editor_->SelectText(static_cast<int>(same), static_cast<int>(before.size()));
  // The result is used without a test because `after` was decoded in this same code page, so its
  // characters have bytes to go back to.
  Editor_->ReplaceSelection(*EncodeText(after.mid(same), page));
  // edit.Caret counts bytes while SelectText counts UTF-16 units, so the text before the caret is
  // decoded and measured. Four ASCII letters and three two-byte Shift-JIS kana are 10 bytes but
  // give caret 7.
  const int caret = static_cast<int>(DecodeText(edit.Text.left(edit.Caret), page).size());
  Editor_->SelectText(caret, caret);
  Editor_->setFocus();
}

TMugenEditor* TScriptPage::EditingEditor() const {
  // Undo, redo, cut, find and replace of this menu act on the text page that is shown: the
  // editor that is its document's text.
  TTextBuffer* shown = nullptr;
  if (Shell_->CurrentPage() == TPageButton::Cmd) shown = &Workspace_->Commands.Buffer();
  if (Shell_->CurrentPage() == TPageButton::Not) shown = &Workspace_->Notepad.Buffer();
  // The cast gives null both when another kind of page is in front and when the document's buffer
  // is not an editor; this page's editor answers in either case.
  if (auto* editor = dynamic_cast<TMugenEditor*>(shown)) return editor;
  return Editor_;
}

int TScriptPage::ShownTab() const {
  return Workspace_->Scripts.Shown();
}

// An unnamed page is captioned by its place counted from 1, so index 2 reads "3"; a named one
// shows the file name without its folder. The index must be that of an existing page.
QString TScriptPage::TabCaption(int index) const {
  const QString& name = Workspace_->Scripts.Pages[index].FileName;
  return name.isEmpty() ? QString::number(index + 1) : QFileInfo(name).fileName();
}

void TScriptPage::NewClick() {
  // The record is added before the tab: the first tab in an empty bar becomes current at once, and
  // its signal makes LoadTab read this record.
  const int index = Workspace_->Scripts.Add({});
  TabText_->addTab(QString::number(index + 1));
  RefreshStates();
}

void TScriptPage::OpenClick() {
  const QString all = TzLang(Workspace_->LanguageFile).Text(QStringLiteral("zAllExt"));
  // The dialog starts from the shown script's file, or from the definition's when no script is
  // shown or it has no name.
  const QString shown = Workspace_->Scripts.Shown() >= 0
                            ? Workspace_->Scripts.Pages[Workspace_->Scripts.Shown()].FileName
                            : QString();
  const QString path = AskOpenFileName(
      Shell_, this, shown.isEmpty() ? Workspace_->Definition.FileName() : shown,
      all + QStringLiteral(" (*.cns *.st *.def *.CNS *.ST *.DEF);;Mugen Constants (*.cns);;"
                           "Mugen States (*.st);;Mugen Definitions (*.def)"));
  if (!path.isEmpty()) OpenText(path);
}

void TScriptPage::OpenText(const QString& path) {
  if (!QFileInfo(path).isFile()) return;
  if (Workspace_->BackupOnOpen) BackupFile(path);
  // The record is filled before it is added, so a failed read leaves neither a page nor a tab
  // behind.
  TTxtFiles page;
  page.FileName = path;
  try {
    page.Text = ReadTextFile(path);
    // Kept for SavePage, which has it checked before writing over the file.
    page.Stamp = StampOfMetadata(path);
  } catch (const std::exception& e) {
    Shell_->ShowError(QString::fromUtf8(e.what()));
    return;
  }
  const int index = Workspace_->Scripts.Add(std::move(page));
  TabText_->addTab(TabCaption(index));
  // The first tab is entered by the tab bar itself; later ones wait to be chosen.
  Shell_->ShowPage(TPageButton::Txt);
  RefreshStates();
}

// Copies the editor's text and caret into the shown page's record, which saving, closing and
// unsaved marks work from. Does nothing when no script is shown.
void TScriptPage::StoreEditor() {
  TScriptDocument& scripts = Workspace_->Scripts;
  // The document's shown index is used, not the tab bar's: when TabChanged runs, the bar has
  // already moved on while the editor still holds the former tab's text.
  const int shown = scripts.Shown();
  if (shown < 0 || shown >= scripts.Count()) return;
  TTxtFiles& page = scripts.Pages[shown];
  page.Text = Editor_->Bytes();
  page.CaretLine = Editor_->CaretLine();
  // The record alone tells for a tab not shown: a text the editor holds as not saved stays
  // so, even where its bytes came back to the file's.
  page.MarkedModified = Editor_->Modified() && page.Text == page.SavedText;
}

// Puts a page's text into the editor and makes that page the shown one; an index outside the pages
// gives a blank editor. The former text must have been stored before, as nothing is saved here.
void TScriptPage::LoadTab(int index) {
  TScriptDocument& scripts = Workspace_->Scripts;
  if (index < 0 || index >= scripts.Count()) {
    // A blank text of its own: no tab's text is cleared.
    Editor_->ShowText(TMugenEditor::kScratchText);
    Editor_->SetBytes({});
    // With -1, StoreEditor writes the blank text into no record.
    scripts.SetShown(-1);
  } else {
    // Editor texts are made when a tab is first shown, so this list can be shorter than the pages.
    // New entries are zero, which is kScratchText and here means that no text has been made yet.
    if (TabTexts_.size() < static_cast<size_t>(scripts.Count())) TabTexts_.resize(scripts.Count());
    if (TabTexts_[index] == TMugenEditor::kScratchText) TabTexts_[index] = Editor_->NewText();
    Editor_->ShowText(TabTexts_[index]);
    // The tab's document still holds what was stored from it, with its undo history, unless
    // the text was changed elsewhere since; then it is loaded afresh.
    const TTxtFiles& page = scripts.Pages[index];
    // A text made just now is empty and in Windows-1252, so a page with other contents is filled
    // here. The test matters for the rest: SetBytesIn clears the undo history.
    if (Editor_->CodePage() != page.CodePage || Editor_->Bytes() != page.Text) {
      Editor_->SetBytesIn(page.Text, page.CodePage);
    }
    // Saved while another tab was shown, or changed elsewhere: the record tells.
    if (page.MarkedModified || page.Text != page.SavedText)
      Editor_->MarkModified();
    else if (Editor_->Modified())
      Editor_->MarkSaved();
    // Stored caret lines count from 1, so 0 means there is no line to return to.
    if (scripts.Pages[index].CaretLine > 0)
      Editor_->ShowLineNearTop(scripts.Pages[index].CaretLine);
    // From here on StoreEditor writes the editor's text into this page's record.
    scripts.SetShown(index);
  }
  RefreshStates();
}

void TScriptPage::TabChanged(int index) {
  // CloseCurrentTab and Reload move the tab bar while records and tabs are out of step. Storing
  // then could put the editor's text into another page's record, so they set this flag and call
  // LoadTab themselves.
  if (Workspace_->SuppressTabChange) return;
  StoreEditor();
  LoadTab(index);
}

void TScriptPage::SelectTab(int index) {
  TabText_->setCurrentIndex(index);
}

void TScriptPage::CloseCurrentTab() {
  TScriptDocument& scripts = Workspace_->Scripts;
  const int closing = TabText_->currentIndex();
  if (closing < 0 || closing >= scripts.Count()) return;
  // Stored first, so the question is about the text as it now stands in the editor.
  StoreEditor();
  if (!Shell_->ConfirmReplace(TDocKind::Script, closing)) return;
  // The closed tab's text is dropped; nothing is stored into any record on the way.
  Workspace_->SuppressTabChange = true;
  scripts.Remove(closing);
  // A tab never shown may lie beyond the end of this list. Erasing the entry keeps the later texts
  // lined up with their pages.
  if (static_cast<size_t>(closing) < TabTexts_.size()) {
    Editor_->DropText(TabTexts_[closing]);
    TabTexts_.erase(TabTexts_.begin() + closing);
  }
  TabText_->removeTab(closing);
  // The left neighbour comes next: closing tab 2 shows 1, closing 0 shows the page that moved into
  // its place, and closing the last one left gives -1, a blank editor.
  const int next = scripts.Pages.empty() ? -1 : std::max(closing - 1, 0);
  TabText_->setCurrentIndex(next);
  Workspace_->SuppressTabChange = false;
  LoadTab(next);
}

// Builds tabs and texts anew from the page records. The editor's text is not stored first, as the
// records may no longer be those it came from.
void TScriptPage::Reload() {
  // Other texts: no history of the former ones applies to them.
  for (const quintptr text : TabTexts_) Editor_->DropText(text);
  TabTexts_.clear();
  Workspace_->SuppressTabChange = true;
  while (TabText_->count() > 0) TabText_->removeTab(0);
  for (int i = 0; i < Workspace_->Scripts.Count(); ++i) TabText_->addTab(TabCaption(i));
  TabText_->setCurrentIndex(Workspace_->Scripts.Pages.empty() ? -1 : 0);
  Workspace_->SuppressTabChange = false;
  // A tab bar that is not on screen yet does not report its new size by itself.
  TabText_->updateGeometry();
  // Called directly because the bar's own signal was held back; with no pages the index is -1 and
  // the editor goes blank.
  LoadTab(TabText_->currentIndex());
}

bool TScriptPage::SaveClick() {
  return SavePage(Workspace_->Scripts.Shown());
}

bool TScriptPage::SaveAsClick() {
  TScriptDocument& scripts = Workspace_->Scripts;
  const int shown = scripts.Shown();
  if (shown < 0 || shown >= scripts.Count()) return false;
  const QString path = AskSaveName(
      scripts.Pages[shown].FileName,
      QStringLiteral("Mugen Constants (*.cns);;Mugen States (*.st);;Mugen Definitions (*.def)"));
  if (path.isEmpty()) return false;
  // Stored after the dialog and just before the write, which takes the record's text and not the
  // editor's.
  StoreEditor();
  if (!WriteOrTell(path, scripts.Pages[shown].Text)) return false;
  scripts.Pages[shown].FileName = path;
  scripts.Pages[shown].Stamp = StampOfMetadata(path);
  scripts.MarkPageSaved(shown);
  // The Changed handler from the constructor gives the tab its new name.
  scripts.Announce(TChangeKind::Item, shown);
  return true;
}

// Adds a star to the captions of pages with unsaved changes: an unnamed second page reads "2*". It
// stops at the smaller of the two counts, since tabs and records are not added in one step.
void TScriptPage::MarkUnsavedTabs() {
  const TScriptDocument& scripts = Workspace_->Scripts;
  for (int i = 0; i < TabText_->count() && i < scripts.Count(); ++i) {
    const QString caption =
        TabCaption(i) + (scripts.PageModified(i) ? QStringLiteral("*") : QString());
    // A caption that is already right is left alone, so repeated calls do not make the bar lay
    // itself out again.
    if (TabText_->tabText(i) != caption) TabText_->setTabText(i, caption);
  }
}

// Saves any page, shown or not. False means nothing was marked saved: a bad index, a cancelled
// dialog, a refused overwrite or a failed write.
bool TScriptPage::SavePage(int index) {
  TScriptDocument& scripts = Workspace_->Scripts;
  if (index < 0 || index >= scripts.Count()) return false;
  // Only the shown page can be behind the editor; the others were stored when they were left.
  if (index == scripts.Shown()) StoreEditor();
  QString path = scripts.Pages[index].FileName;
  // A page without a name, or whose file is gone, asks for a place to save. Only an existing file
  // goes through the stamp check below.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    const TMessages& msg = Shell_->Msg();
    path = AskSaveName(path, msg[QStringLiteral("zCNSExt")] + QStringLiteral(" (*.cns);;") +
                                 msg[QStringLiteral("zSTExt")] + QStringLiteral(" (*.st)"));
    if (path.isEmpty()) return false;
  } else if (!MayWriteOver(Shell_, path, scripts.Pages[index].Stamp)) {
    return false;
  }
  if (!WriteOrTell(path, scripts.Pages[index].Text)) return false;
  // Taken anew after the write, so the next save compares with the file as just written.
  scripts.Pages[index].Stamp = StampOfMetadata(path);
  // Compared before the record takes the new path, or the two would always be equal.
  const bool renamed = path != scripts.Pages[index].FileName;
  scripts.Pages[index].FileName = path;
  scripts.MarkPageSaved(index);
  if (renamed) {
    TabText_->setTabText(index, TabCaption(index));
    scripts.Announce(TChangeKind::Item, index);
  }
  return true;
}

void TScriptPage::RefreshStates() {
  States_.Scan(Editor_->Bytes());
  Model_->Refresh();
}

void TScriptPage::JumpToState(int row) {
  if (row < 0 || row >= States_.Items.size()) return;
  // Reset first, so a state deleted since the last scan counts as not found and does not lead to
  // the line of an earlier jump.
  States_.FoundLine = -1;
  States_.Locate(States_.Items[row].Number, Editor_->Bytes());
  if (States_.FoundLine < 0) return;
  Editor_->ShowLineNearTop(States_.FoundLine);
  Editor_->setFocus();
}

void TScriptPage::ApplyLanguage() {
  const TzLang lang(Workspace_->LanguageFile);
  // The lookup refers to the local `lang`, so it must not be kept beyond this call.
  Model_->SetLabels(
      TStateTypeLabels::FromLookup([&lang](const QString& key) { return lang.Text(key); }));
  Model_->SetHeaders({QStringLiteral("StateDef"), lang.Text(QStringLiteral("zType"))});
}
