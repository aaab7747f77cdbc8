/*
 * Shows the snippets of the program and user folders in a list and lets the user insert, add, edit
 * and delete them. A double click reads a snippet and emits its text through InsertText; inserting
 * it is left to the receiver. New and Edit both fill a TTextForm and pass it to EditInDialog,
 * which writes to the user folder once the form is accepted. After a change the list is read again
 * from the folders, so it holds no snippet data beyond the names.
 */
#include "scripts/ui/SnippetList.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Workspace.h"
#include "app/ui/LangBinding.h"
#include "app/ui/Shell.h"
#include "scripts/Snippets.h"
#include "scripts/TextDocument.h"

TTextForm::TTextForm(TShell* shell, QWidget* parent) : QDialog(parent), Shell_(shell) {
  Named(this, "TextForm", "zEditTxt");
  setWindowTitle(QStringLiteral("Edit Text"));
  NameEdit_ = new QLineEdit(this);
  NameEdit_->setObjectName(QStringLiteral("NameEdit"));
  const TShell::TScriptEditor editor = shell->NewScriptEditor(this);
  editor.Widget->setObjectName(QStringLiteral("TextMemo"));
  Text_ = editor.Text;
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  BindText(buttons->button(QDialogButtonBox::Ok), "zOK");
  BindText(buttons->button(QDialogButtonBox::Cancel), "zCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &TTextForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TTextForm::reject);
  auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
  BindText(nameLabel, "zName");
  auto* textLabel = new QLabel(QStringLiteral("Text"), this);
  BindText(textLabel, "zText");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(nameLabel);
  layout->addWidget(NameEdit_);
  layout->addWidget(textLabel);
  layout->addWidget(editor.Widget, 1);
  layout->addWidget(buttons);
  resize(520, 380);
  // Comes last, when the labels and buttons above exist and are bound to their language keys.
  ApplyLanguageTo(this, TzLang(Shell_->Ws().LanguageFile));
}

QString TTextForm::Name() const {
  return NameEdit_->text();
}

void TTextForm::SetName(const QString& name, bool editable) {
  NameEdit_->setText(name);
  // A new snippet gets an editable name. For an existing one the name is locked, so that saving
  // goes to the same name.
  NameEdit_->setReadOnly(!editable);
}

QByteArray TTextForm::Text() const {
  return Text_->Bytes();
}

void TTextForm::SetText(const QByteArray& text) {
  Text_->SetBytes(text);
}

void TTextForm::accept() {
  // Returning without calling QDialog::accept keeps the form open with what was typed. An empty
  // name does so silently, an unacceptable one with an error message. EditInDialog therefore sees
  // just names that passed both tests.
  if (Name().isEmpty()) return;
  if (const QString why = SnippetNameError(Name()); !why.isEmpty()) {
    Shell_->ShowError(why);
    return;
  }
  QDialog::accept();
}

TSnippetList::TSnippetList(TShell* shell, QWidget* parent) : QWidget(parent), Shell_(shell) {
  setObjectName(QStringLiteral("Snippets"));
  SCtrls_ = new QListWidget(this);
  SCtrls_->setObjectName(QStringLiteral("SCtrls"));
  auto* newButton = Named(new QPushButton(QStringLiteral("New"), this), "NewSctrl", "zNew");
  auto* edit = Named(new QPushButton(QStringLiteral("Edit"), this), "EditSctrl", "zEdit");
  auto* remove = Named(new QPushButton(QStringLiteral("Delete"), this), "DelSctrl", "zDelete");
  auto* title =
      Named(new QLabel(QStringLiteral("Controllers"), this), "SnippetsLabel", "zSnippets");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(newButton);
  buttons->addWidget(edit);
  buttons->addWidget(remove);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(title);
  layout->addWidget(SCtrls_, 1);
  layout->addLayout(buttons);
  connect(newButton, &QPushButton::clicked, this, &TSnippetList::NewClick);
  connect(edit, &QPushButton::clicked, this, &TSnippetList::EditClick);
  connect(remove, &QPushButton::clicked, this, &TSnippetList::DeleteClick);
  connect(SCtrls_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { InsertSnippet(item->text()); });
  // Fills the list for the first time; nothing is selected yet, so there is no selection to
  // restore.
  Refresh();
}

void TSnippetList::Refresh() {
  // The name is taken before clear() deletes the items, and the selection is restored by name
  // because the new items are different objects. If the name is gone, Select finds nothing and
  // makes no choice.
  const QString keep = Selected();
  SCtrls_->clear();
  SCtrls_->addItems(SnippetNames(Shell_->Ws().ProgramDir(), Shell_->Ws().UserDir()));
  Select(keep);
}

QStringList TSnippetList::Names() const {
  QStringList names;
  for (int i = 0; i < SCtrls_->count(); ++i) names << SCtrls_->item(i)->text();
  return names;
}

void TSnippetList::Select(const QString& name) {
  const QList<QListWidgetItem*> found = SCtrls_->findItems(name, Qt::MatchExactly);
  // An unknown name leaves the current selection alone.
  if (!found.isEmpty()) SCtrls_->setCurrentItem(found.first());
}

QString TSnippetList::Selected() const {
  const QListWidgetItem* item = SCtrls_->currentItem();
  // With no current item the result is an empty string, which EditClick and DeleteClick take as
  // nothing to do.
  return item ? item->text() : QString();
}

void TSnippetList::InsertSnippet(const QString& name) {
  const QByteArray text =
      SnippetInsertText(ReadSnippet(Shell_->Ws().ProgramDir(), Shell_->Ws().UserDir(), name));
  // An empty text is not emitted, so receivers are not called when there is nothing to insert.
  if (!text.isEmpty()) emit InsertText(text);
}

bool TSnippetList::EditInDialog(TTextForm& form) {
  if (form.exec() != QDialog::Accepted) return false;
  // Writing goes to the user folder even if the snippet was read with both folders in view. A
  // failed write is reported and leaves the list as it was.
  if (const QString error = WriteSnippet(Shell_->Ws().UserDir(), form.Name(), form.Text());
      !error.isEmpty()) {
    Shell_->ShowError(error);
    return false;
  }
  Refresh();
  // A new name was not in the list before Refresh, so it can be selected only now.
  Select(form.Name());
  return true;
}

void TSnippetList::NewClick() {
  TTextForm form(Shell_, Shell_->Window());
  form.SetName(QString(), true);
  EditInDialog(form);
}

void TSnippetList::EditClick() {
  const QString name = Selected();
  if (name.isEmpty()) return;
  const QString folder = Shell_->Ws().ProgramDir();
  const QString userFolder = Shell_->Ws().UserDir();
  // The list may be older than the folders, so the name is looked up again before the form opens;
  // a snippet that has gone meanwhile is not edited.
  if (!SnippetNames(folder, userFolder).contains(name)) return;
  TTextForm form(Shell_, Shell_->Window());
  form.SetName(name, false);
  form.SetText(ReadSnippet(folder, userFolder, name));
  EditInDialog(form);
}

void TSnippetList::DeleteClick() {
  const QString name = Selected();
  if (name.isEmpty()) return;
  const QString folder = Shell_->Ws().ProgramDir();
  const QString userFolder = Shell_->Ws().UserDir();
  // The same fresh lookup as in EditClick, made before the user is asked to confirm.
  if (!SnippetNames(folder, userFolder).contains(name)) return;
  if (!Shell_->Ask(Shell_->Msg()["zDelQuest"], Shell_->Msg()["zDelMsg"], 1)) return;
  if (const QString error = DeleteSnippet(folder, userFolder, name); !error.isEmpty())
    Shell_->ShowError(error);
  // Runs after a failed delete too, so the list shows what the folders hold either way.
  Refresh();
}
