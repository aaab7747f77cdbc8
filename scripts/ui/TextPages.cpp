#include "scripts/ui/TextPages.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

#include "app/Helpers.h"
#include "app/Lang.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/LangBinding.h"
#include "app/ui/MainForm.h"
#include "app/ui/YesNoForm.h"
#include "scripts/StateListModel.h"
#include "scripts/TextFiles.h"
#include "scripts/ui/MugenLexer.h"
#include "scripts/ui/TextEditor.h"

namespace {

const QString kTitle = QString::fromLatin1(kProductName);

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
  view->setColumnWidth(0, widths[0]);
  view->setColumnWidth(1, widths[1]);
  view->setAlternatingRowColors(true);
  return view;
}

QPushButton* UpdateButton(const char* name) {
  return Named(new QPushButton(QStringLiteral("Update List")), name, "zUpdateList");
}

// Writes through the toolkit's save; a failure is told and the text stays in the editor.
bool WriteOrTell(QWidget* parent, const QString& path, const QByteArray& bytes) {
  try {
    WriteTextFile(path, bytes);
    return true;
  } catch (const std::exception& e) {
    QMessageBox::critical(parent, kTitle, QString::fromUtf8(e.what()));
    return false;
  }
}

TMugenEditor* NewEditor(const char* name, const TMugenWords& words, QObject* owner) {
  auto* editor = new TMugenEditor;
  editor->setObjectName(QString::fromLatin1(name));
  editor->setLexer(new TSynMugenSyn(words, owner));
  return editor;
}

}  // namespace

// ---------------------------------------------------------------- shared menu

void TTextPage::FillMenu(QMenu* menu, const char* prefix) {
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

TSingleTextPage::TSingleTextPage(TMainForm* main, TTextDocument Workspace::*fileName,
                                 const char* editorName, const TMugenWords& words)
    : TTextPage(main), Document_(fileName) {
  Editor_ = NewEditor(editorName, words, this);
}

TTextDocument& TSingleTextPage::Document() {
  return Main_->Ws().*Document_;
}

void TSingleTextPage::NewClick() {
  Editor_->SetBytes({});
  Document().SetFileName(QString());
  Loaded(false);
}

void TSingleTextPage::OpenClick() {
  QFileDialog dialog(this, QString(), QFileInfo(Document().FileName()).absolutePath(),
                     OpenFilter());
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(DefaultSuffix());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  OpenFile(dialog.selectedFiles().first());
}

bool TSingleTextPage::LoadFile(const QString& path) {
  if (Main_->Ws().BackupOnOpen) BackupFile(path);
  try {
    Editor_->SetBytes(ReadTextFile(path));
  } catch (const std::exception& e) {
    QMessageBox::critical(this, kTitle, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

bool TSingleTextPage::OpenFile(const QString& path) {
  if (!LoadFile(path)) return false;
  Document().SetFileName(path);
  Loaded(true);
  return true;
}

bool TSingleTextPage::SaveClick() {
  if (Document().FileName().isEmpty() || !QFileInfo(Document().FileName()).isFile())
    return SaveAsClick();
  return SaveTo(Document().FileName());
}

bool TSingleTextPage::SaveTo(const QString& path) {
  if (!WriteOrTell(this, path, Editor_->Bytes())) return false;
  Editor_->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
  return true;
}

bool TSingleTextPage::SaveAsClick() {
  const QString path = AskSaveFileName(Main_, this, Document().FileName(), SaveFilter());
  if (path.isEmpty() || !SaveTo(path)) return false;
  Document().SetFileName(path);
  Loaded(false);
  return true;
}

// ---------------------------------------------------------------- CMD page

TCmdPage::TCmdPage(TMainForm* main)
    : TSingleTextPage(main, &Workspace::Commands, "CMDEditor", main->Ws().Words) {
  setObjectName(QStringLiteral("CMD"));
  Model_ = new TCmdStateListModel(&States_, this);
  List_ = StateListView("cStateList", Model_, TCmdStateListModel::kColumnWidths);
  connect(List_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { JumpToState(index.row()); });
  QPushButton* update = UpdateButton("UpdateCMD");
  connect(update, &QPushButton::clicked, this, &TCmdPage::RefreshStates);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(List_, 1);
  layout->addWidget(update);
}

QString TCmdPage::OpenFilter() const {
  return Main_->Msg()[QStringLiteral("zCMDExt")] + QStringLiteral(" (*.cmd *.CMD)");
}

void TCmdPage::Loaded(bool opened) {
  // Open and save as name a file the user will want again.
  if (!Document().FileName().isEmpty()) Main_->AddToHistory(Document().FileName());
  RefreshStates();
  if (opened) Main_->ShowPage(TPageButton::Cmd);
}

void TCmdPage::RefreshStates() {
  States_.Scan(Editor_->Bytes());
  Model_->Refresh();
}

void TCmdPage::JumpToState(int row) {
  if (row < 0 || row >= States_.Items.size()) return;
  States_.Locate(row + 1, Editor_->Bytes());
  Editor_->ShowLineNearTop(States_.FoundLine);
  Editor_->setFocus();
}

void TCmdPage::ApplyLanguage() {
  const TzLang lang(Main_->Ws().LanguageFile);
  Model_->SetHeaders({QStringLiteral("State"), lang.Text(QStringLiteral("zName"))});
}

// ---------------------------------------------------------------- notepad

TNotepadPage::TNotepadPage(TMainForm* main)
    : TSingleTextPage(main, &Workspace::Notepad, "nEdit", NotepadWords()) {
  setObjectName(QStringLiteral("Notepad"));
  // The notepad keeps the highlighter's own colours whatever the settings say.
  static_cast<TSynMugenSyn*>(Editor_->lexer())->ApplyColors(TConfig(), palette());
}

QString TNotepadPage::OpenFilter() const {
  return QStringLiteral("Text File (*.txt);;Definitions (*.def)");
}

// ---------------------------------------------------------------- script page

TScriptPage::TScriptPage(TMainForm* main) : TTextPage(main) {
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
  Editor_ = NewEditor("Editor", main->Ws().Words, this);
  connect(Editor_, &TMugenEditor::LineDoubleClicked, this, &TScriptPage::EditExpressionAt);

  Model_ = new TStateDefListModel(&States_, this);
  List_ = StateListView("StateList", Model_, TStateDefListModel::kColumnWidths);
  connect(List_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { JumpToState(index.row()); });
  QPushButton* update = UpdateButton("UpdateSt");
  connect(update, &QPushButton::clicked, this, &TScriptPage::RefreshStates);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(List_, 1);
  layout->addWidget(update);
}

TMugenEditor* TScriptPage::EditingEditor() const {
  // Undo, redo, cut, find and replace of this menu act on the text page that is shown.
  if (Main_->CurrentPage() == TPageButton::Cmd) return Main_->CmdPage()->Editor();
  if (Main_->CurrentPage() == TPageButton::Not) return Main_->NotepadPage()->Editor();
  return Editor_;
}

QString TScriptPage::TabCaption(int index) const {
  const QString& name = Main_->Ws().Scripts.Pages[index].FileName;
  return name.isEmpty() ? QString::number(index + 1) : QFileInfo(name).fileName();
}

void TScriptPage::NewClick() {
  Main_->Ws().Scripts.Pages.emplace_back();
  const int index = static_cast<int>(Main_->Ws().Scripts.Pages.size()) - 1;
  TabText_->addTab(QString::number(index + 1));
  RefreshStates();
}

void TScriptPage::OpenClick() {
  const QString all = TzLang(Main_->Ws().LanguageFile).Text(QStringLiteral("zAllExt"));
  const QString path = QFileDialog::getOpenFileName(
      this, QString(), QString(),
      all + QStringLiteral(" (*.cns *.st *.def *.CNS *.ST *.DEF);;Mugen Constants (*.cns);;"
                           "Mugen States (*.st);;Mugen Definitions (*.def)"));
  if (!path.isEmpty()) OpenText(path);
}

void TScriptPage::OpenText(const QString& path) {
  if (!QFileInfo(path).isFile()) return;
  if (Main_->Ws().BackupOnOpen) BackupFile(path);
  TTxtFiles page;
  page.FileName = path;
  try {
    page.Text = ReadTextFile(path);
  } catch (const std::exception& e) {
    QMessageBox::critical(this, kTitle, QString::fromUtf8(e.what()));
    return;
  }
  Main_->Ws().Scripts.Pages.push_back(std::move(page));
  const int index = static_cast<int>(Main_->Ws().Scripts.Pages.size()) - 1;
  TabText_->addTab(TabCaption(index));
  // The first tab is entered by the tab bar itself; later ones wait to be chosen.
  Main_->ShowPage(TPageButton::Txt);
  RefreshStates();
}

void TScriptPage::StoreEditor() {
  auto& pages = Main_->Ws().Scripts.Pages;
  if (Shown_ < 0 || Shown_ >= static_cast<int>(pages.size())) return;
  pages[Shown_].Text = Editor_->Bytes();
  pages[Shown_].CaretLine = Editor_->CaretLine();
}

void TScriptPage::LoadTab(int index) {
  auto& pages = Main_->Ws().Scripts.Pages;
  Shown_ = index;
  if (index < 0 || index >= static_cast<int>(pages.size())) {
    Editor_->SetBytes({});
    Shown_ = -1;
  } else {
    Editor_->SetBytes(pages[index].Text);
    if (pages[index].CaretLine > 0) Editor_->ShowLineNearTop(pages[index].CaretLine);
  }
  RefreshStates();
}

void TScriptPage::TabChanged(int index) {
  if (Main_->Ws().SuppressTabChange) return;
  StoreEditor();
  LoadTab(index);
}

void TScriptPage::SelectTab(int index) {
  TabText_->setCurrentIndex(index);
}

void TScriptPage::CloseCurrentTab() {
  auto& pages = Main_->Ws().Scripts.Pages;
  const int closing = TabText_->currentIndex();
  if (closing < 0 || closing >= static_cast<int>(pages.size())) return;
  // The closed tab's text is dropped; nothing is stored into any record on the way.
  Main_->Ws().SuppressTabChange = true;
  pages.erase(pages.begin() + closing);
  TabText_->removeTab(closing);
  const int next = pages.empty() ? -1 : std::max(closing - 1, 0);
  TabText_->setCurrentIndex(next);
  Main_->Ws().SuppressTabChange = false;
  LoadTab(next);
}

void TScriptPage::Reload() {
  Main_->Ws().SuppressTabChange = true;
  while (TabText_->count() > 0) TabText_->removeTab(0);
  for (int i = 0; i < static_cast<int>(Main_->Ws().Scripts.Pages.size()); ++i)
    TabText_->addTab(TabCaption(i));
  TabText_->setCurrentIndex(Main_->Ws().Scripts.Pages.empty() ? -1 : 0);
  Main_->Ws().SuppressTabChange = false;
  // A tab bar that is not on screen yet does not report its new size by itself.
  TabText_->updateGeometry();
  Shown_ = -1;
  LoadTab(TabText_->currentIndex());
}

bool TScriptPage::SaveClick() {
  auto& pages = Main_->Ws().Scripts.Pages;
  if (Shown_ < 0 || Shown_ >= static_cast<int>(pages.size())) return false;
  if (pages[Shown_].FileName.isEmpty() || !QFileInfo(pages[Shown_].FileName).isFile())
    return SaveAsClick();
  StoreEditor();
  if (!WriteOrTell(this, pages[Shown_].FileName, pages[Shown_].Text)) return false;
  Editor_->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
  return true;
}

bool TScriptPage::SaveAsClick() {
  auto& pages = Main_->Ws().Scripts.Pages;
  if (Shown_ < 0 || Shown_ >= static_cast<int>(pages.size())) return false;
  const QString path = AskSaveFileName(
      Main_, this, pages[Shown_].FileName,
      QStringLiteral("Mugen Constants (*.cns);;Mugen States (*.st);;Mugen Definitions (*.def)"));
  if (path.isEmpty()) return false;
  StoreEditor();
  if (!WriteOrTell(this, path, pages[Shown_].Text)) return false;
  pages[Shown_].FileName = path;
  Editor_->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
  return true;
}

void TScriptPage::RefreshStates() {
  States_.Scan(Editor_->Bytes());
  Model_->Refresh();
}

void TScriptPage::JumpToState(int row) {
  if (row < 0 || row >= States_.Items.size()) return;
  States_.FoundLine = -1;
  States_.Locate(States_.Items[row].Number, Editor_->Bytes());
  if (States_.FoundLine < 0) return;
  Editor_->ShowLineNearTop(States_.FoundLine);
  Editor_->setFocus();
}

void TScriptPage::ApplyLanguage() {
  const TzLang lang(Main_->Ws().LanguageFile);
  Model_->SetLabels(
      TStateTypeLabels::FromLookup([&lang](const QString& key) { return lang.Text(key); }));
  Model_->SetHeaders({QStringLiteral("StateDef"), lang.Text(QStringLiteral("zType"))});
}
