/*
 * Shows the recoverable copies as rows with tick boxes and reports which were ticked and which
 * button was pressed. The constructor takes over the list and adds one row per copy in the same
 * order, and Ticked later relies on that order to get from a row back to its copy. Finish notes
 * the choice and ends the dialog; acting on it is left to the caller.
 */
#include "app/ui/RecoveryForm.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Lang.h"
#include "app/ui/LangBinding.h"

TRecoveryForm::TRecoveryForm(std::vector<TRecoverable> copies, const TzLang& lang, QWidget* parent)
    : QDialog(parent), Copies_(std::move(copies)) {
  setObjectName(QStringLiteral("RecoveryForm"));
  setWindowTitle(QStringLiteral("Recover unsaved work"));
  BindText(this, "zRecoverTitle");
  auto* intro = Named(
      new QLabel(QStringLiteral("The program did not end cleanly last time. These documents had "
                                "changes that were not saved. Tick the ones to open again.")),
      "RecoverIntro", "zRecoverIntro");
  intro->setWordWrap(true);
  List_ = new QTreeWidget;
  List_->setObjectName(QStringLiteral("Recoverable"));
  List_->setRootIsDecorated(false);
  List_->setHeaderLabels(
      {QStringLiteral("File"), QStringLiteral("Page"), QStringLiteral("Copied"), QString()});
  BindColumns(List_, {QStringLiteral("zRecoverFile"), QStringLiteral("zRecoverPage"),
                      QStringLiteral("zRecoverTime"), QStringLiteral("zBackupNote")});
  List_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  List_->setMinimumSize(560, 180);
  const QLocale locale;
  for (const TRecoverable& copy : Copies_) {
    auto* row = new QTreeWidgetItem(List_);
    row->setText(0, copy.Item.FileName.isEmpty() ? lang.Text(QStringLiteral("zUntitled"))
                                                 : QDir::toNativeSeparators(copy.Item.FileName));
    row->setText(1, copy.Item.Page);
    // The copy's time is turned into local time and written in the short format of the default
    // locale.
    row->setText(2, locale.toString(copy.Time.toLocalTime(), QLocale::ShortFormat));
    // Never restored without the user seeing what is odd about a copy.
    QStringList notes;
    if (copy.Damaged) notes << lang.Text(QStringLiteral("zRecoverDamaged"));
    if (copy.ChangedOnDisk) notes << lang.Text(QStringLiteral("zRecoverChanged"));
    row->setText(3, notes.join(QStringLiteral("; ")));
    // Sound copies start ticked, so pressing Enter on the default button restores them.
    row->setCheckState(0, copy.Damaged ? Qt::Unchecked : Qt::Checked);
    // A damaged copy starts unticked and loses its tick box's use, so it can never be among the
    // ticked ones.
    if (copy.Damaged) row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
  }

  auto* buttons = new QDialogButtonBox;
  QPushButton* restore =
      AddButton(buttons, "RestoreBut", "zRecoverRestore", QDialogButtonBox::AcceptRole);
  restore->setDefault(true);
  connect(restore, &QPushButton::clicked, this, [this] { Finish(TChoice::Restore); });
  connect(AddButton(buttons, "DiscardBut", "zDiscard", QDialogButtonBox::DestructiveRole),
          &QPushButton::clicked, this, [this] { Finish(TChoice::Discard); });
  connect(AddButton(buttons, "LaterBut", "zRecoverLater", QDialogButtonBox::RejectRole),
          &QPushButton::clicked, this, [this] { Finish(TChoice::Later); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(List_, 1);
  layout->addWidget(buttons);
  // Comes last, when the widgets and their text bindings exist, and replaces the English texts set
  // above.
  ApplyLanguageTo(this, lang);
}

// Row i stands for Copies_[i], so the list must not be sorted or have rows removed.
std::vector<TRecoverable> TRecoveryForm::Ticked() const {
  std::vector<TRecoverable> ticked;
  for (int i = 0; i < List_->topLevelItemCount(); ++i)
    if (List_->topLevelItem(i)->checkState(0) == Qt::Checked) ticked.push_back(Copies_[i]);
  return ticked;
}

// The choice is stored before the dialog ends, because exec() returns accepted for both Restore
// and Discard and the caller has to tell them apart.
void TRecoveryForm::Finish(TChoice choice) {
  Choice_ = choice;
  if (choice == TChoice::Later)
    reject();
  else
    accept();
}
