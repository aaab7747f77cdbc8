/*
 * Shows the language files in a modal dialog and switches the program to the chosen one. Execute
 * refills the list from disk on every run; selecting a row leads to SelectionChanged, which keeps
 * the file's path in Selected_ and shows its author and contact. Apply, a double click and Edit
 * work from Selected_ alone, so without a selection they have no file to act on. Apply stores the
 * file's base name in the settings but hands the full path to the main window.
 */
#include "app/ui/LangForm.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Config.h"
#include "app/Helpers.h"
#include "app/Lang.h"
#include "app/Product.h"
#include "app/ui/ErrorBox.h"
#include "app/ui/LangBinding.h"
#include "app/ui/MainForm.h"
#include "app/ui/YesNoForm.h"

namespace {
const QString kNone = QStringLiteral(" ----- ");
QString OrNone(const QString& s) {
  return s.isEmpty() ? kNone : s;
}
}  // namespace

TLangForm::TLangForm(TMainForm* main) : QDialog(main), Main_(main) {
  setObjectName(QStringLiteral("LangForm"));
  setWindowTitle(QStringLiteral("Languages"));
  BindText(this, "zLangs");

  List_ = new QTreeWidget;
  List_->setObjectName(QStringLiteral("LangList"));
  List_->setRootIsDecorated(false);
  List_->setColumnCount(2);
  List_->setHeaderLabels({QStringLiteral("Language"), QStringLiteral("File")});
  BindColumns(List_, {QStringLiteral("zDisName"), QStringLiteral("zFile")});
  List_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  List_->setMinimumSize(380, 180);
  connect(List_, &QTreeWidget::itemSelectionChanged, this, &TLangForm::SelectionChanged);
  connect(List_, &QTreeWidget::itemDoubleClicked, this, &TLangForm::ApplyClick);

  auto* info = new QGroupBox(QStringLiteral("Information"));
  BindText(info, "zLangInfo");
  auto* form = new QFormLayout(info);
  Author_ = new QLabel(kNone);
  Author_->setObjectName(QStringLiteral("Author"));
  Contact_ = new QLabel(kNone);
  Contact_->setObjectName(QStringLiteral("Contact"));
  Contact_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* authorLabel = new QLabel(QStringLiteral("Author"));
  BindText(authorLabel, "zAuthor");
  auto* contactLabel = new QLabel(QStringLiteral("Contact"));
  BindText(contactLabel, "zContact");
  form->addRow(authorLabel, Author_);
  form->addRow(contactLabel, Contact_);

  auto* buttons = new QDialogButtonBox;
  QPushButton* apply = AddButton(buttons, "ApplyBut", "zApply", QDialogButtonBox::AcceptRole);
  apply->setDefault(true);
  QPushButton* edit = AddButton(buttons, "EditBut", "zEdit", QDialogButtonBox::ActionRole);
  QPushButton* cancel = AddButton(buttons, "CancelBut", "zCancel", QDialogButtonBox::RejectRole);
  connect(apply, &QPushButton::clicked, this, &TLangForm::ApplyClick);
  connect(edit, &QPushButton::clicked, this, &TLangForm::EditClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(List_, 1);
  layout->addWidget(info);
  layout->addWidget(buttons);
}

// The dialog object lives on between runs, so what the last run left is cleared first. When no
// file matches the setting, Selected_ stays empty: Apply then just closes the dialog and Edit does
// nothing.
void TLangForm::FillList() {
  List_->clear();
  Selected_.clear();
  Author_->setText(kNone);
  Contact_->setText(kNone);
  const QString dir = Main_->Ws().LanguagesDir();
  QString configured = Main_->Ws().Config.Language;
  // An empty setting counts as "Default", so Default.mvl, if present, is the row selected below.
  if (configured.isEmpty()) configured = QStringLiteral("Default");
  for (const QString& name : ListFiles(dir, QStringLiteral("*.mvl"))) {
    const TzLang lang(dir + QLatin1Char('/') + name);
    auto* item = new QTreeWidgetItem(List_, {OrNone(lang.Info(QStringLiteral("Lang"))), name});
    // The path has to be in the row before setCurrentItem: that call selects the row, and
    // SelectionChanged reads the path from it at once.
    item->setData(0, Qt::UserRole, dir + QLatin1Char('/') + name);
    if (QFileInfo(name).completeBaseName() == configured) List_->setCurrentItem(item);
  }
}

void TLangForm::Execute() {
  FillList();
  exec();
}

void TLangForm::SelectionChanged() {
  const QTreeWidgetItem* item = List_->currentItem();
  if (!item) return;
  Selected_ = item->data(0, Qt::UserRole).toString();
  const TzLang lang(Selected_);
  Author_->setText(OrNone(lang.Info(QStringLiteral("Author"))));
  Contact_->setText(OrNone(lang.Info(QStringLiteral("Contact"))));
}

void TLangForm::ApplyClick() {
  if (!Selected_.isEmpty()) {
    Workspace& ws = Main_->Ws();
    ws.Config.Language = QFileInfo(Selected_).completeBaseName();
    // A failed write to the settings file is reported, but the switch below still goes ahead with
    // the language held in Config.
    try {
      WriteLanguage(ws.Ini(), ws.Config.Language);
    } catch (const std::exception& e) {
      ShowErrorBox(this, QString::fromUtf8(e.what()));
    }
    Main_->ApplyLanguage(Selected_);
    // Looked up after ApplyLanguage has refilled Msg, so the notice is read in the new language.
    const QString notice = Main_->Msg()[QStringLiteral("zLangAviso")];
    if (!notice.isEmpty()) Main_->Ask(ProductName(), notice, TYesNoForm::kOK);
  }
  accept();
}

void TLangForm::EditClick() {
  if (Selected_.isEmpty() || !QFileInfo(Selected_).isFile()) return;
  Main_->OpenInNotepad(Selected_);
  accept();
}
