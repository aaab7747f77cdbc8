/*
 * Builds the dialog once and fills it from the backup store, then hands back one path. The
 * constructor creates the widgets, lays them out, translates them and calls Fill, which adds a row
 * per generation and keeps the copy's path inside the row. A click on Open or a double click goes
 * through OpenClick, which reads that path from the selected row into Chosen_ and accepts.
 * Cancelling never touches Chosen_, so it stays empty.
 */
#include "app/ui/RestoreBackupForm.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Backups.h"
#include "app/Lang.h"
#include "app/ui/LangBinding.h"

namespace {
// The path travels with the row under this role, in the form Fill received it; the tooltips show
// it with native separators and are not read back.
constexpr int kPathRole = Qt::UserRole;
}

TRestoreBackupForm::TRestoreBackupForm(const QString& path, const TzLang& lang, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("RestoreBackupForm"));
  setWindowTitle(QStringLiteral("Restore backup"));
  BindText(this, "zRestoreBackup");

  auto* file = new QLabel(QDir::toNativeSeparators(path));
  file->setObjectName(QStringLiteral("BackedUpFile"));
  file->setTextInteractionFlags(Qt::TextSelectableByMouse);
  file->setWordWrap(true);
  List_ = new QTreeWidget;
  List_->setObjectName(QStringLiteral("Generations"));
  List_->setRootIsDecorated(false);
  List_->setColumnCount(3);
  List_->setHeaderLabels({QStringLiteral("Made"), QStringLiteral("Size (bytes)"), QString()});
  BindColumns(List_, {QStringLiteral("zBackupMade"), QStringLiteral("zBackupBytes"),
                      QStringLiteral("zBackupNote")});
  List_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  List_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  List_->setMinimumSize(420, 200);
  Empty_ = Named(new QLabel(QStringLiteral("No backups of this file were kept.")), "NoBackups",
                 "zNoBackups");
  Empty_->setWordWrap(true);

  auto* buttons = new QDialogButtonBox;
  Open_ = AddButton(buttons, "OpenBackup", "zOpenBut", QDialogButtonBox::AcceptRole);
  Open_->setDefault(true);
  connect(Open_, &QPushButton::clicked, this, &TRestoreBackupForm::OpenClick);
  connect(AddButton(buttons, "CancelBut", "zCancel", QDialogButtonBox::RejectRole),
          &QPushButton::clicked, this, &QDialog::reject);
  // Open follows the selection, so with no row selected it cannot be clicked.
  connect(List_, &QTreeWidget::itemSelectionChanged, this,
          [this] { Open_->setEnabled(!List_->selectedItems().isEmpty()); });
  connect(List_, &QTreeWidget::itemDoubleClicked, this, &TRestoreBackupForm::OpenClick);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(file);
  layout->addWidget(List_, 1);
  layout->addWidget(Empty_);
  layout->addWidget(buttons);

  ApplyLanguageTo(this, lang);
  // The rows get their note text directly from the language here, not through a binding like the
  // fixed labels.
  Fill(path, lang.Text(QStringLiteral("zFirstOpened")));
}

void TRestoreBackupForm::Fill(const QString& path, const QString& firstOpened) {
  const QLocale locale;
  for (const TBackupGeneration& g : BackupGenerations(path)) {
    auto* item = new QTreeWidgetItem(List_);
    item->setText(0, locale.toString(g.Time.toLocalTime(), QLocale::ShortFormat));
    item->setText(1, locale.toString(g.Size));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    if (g.FirstOpened) item->setText(2, firstOpened);
    // The short format leaves out seconds; the copy's own name tells them.
    for (int column = 0; column < 3; ++column)
      item->setToolTip(column, QDir::toNativeSeparators(g.Path));
    item->setData(0, kPathRole, g.Path);
  }
  // An empty list shows the note instead of leaving a blank box. Open starts disabled because no
  // row is selected yet, and the selection handler only runs on a change.
  Empty_->setVisible(List_->topLevelItemCount() == 0);
  Open_->setEnabled(false);
}

void TRestoreBackupForm::OpenClick() {
  const QList<QTreeWidgetItem*> chosen = List_->selectedItems();
  // front() needs at least one element, so a call without a selection leaves the dialog open.
  if (chosen.isEmpty()) return;
  Chosen_ = chosen.front()->data(0, kPathRole).toString();
  accept();
}
