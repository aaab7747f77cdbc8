/*
 * Runs the updater's window, where one button does two jobs: with an empty list it checks for
 * updates, with a filled one it installs the ticked rows. The list's item count is therefore the
 * state that steers each click, and Rows_ and the button's caption have to change along with it.
 * TUpdater does the downloading and installing and hands back a result, which is turned into
 * message boxes here. Its callbacks move the bar and the status line while a run is under way.
 */
#include "updater/ui/UpdateForm.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostAddress>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkInformation>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <climits>

#include "app/IniFile.h"
#include "app/Lang.h"
#include "app/Platform.h"

namespace {

struct TTextDefault {
  const char* key;
  const char* text;
};

// Only the keys in this table are loaded into Texts_, so a text used through Text() needs an entry
// here even when the language file has it.
const TTextDefault kTexts[] = {
    {"zInstUpd", "Installing updates: "},
    {"zCheckUpd", "Check updates"},
    {"zInstSuss", "All selected updates are being installed sucessful!"},
    {"zCloseMV", "You need to close the Morvane to install the updates."},
    {"zCheckingUpd", "Checking updates ..."},
    {"zInstallUpd", "Install updates"},
    {"zNoUpd", "No update available!"},
    {"zName", "Name"},
    {"zFile", "File"},
    {"zExit", "Exit"},
};

const QString kCaption = QStringLiteral("Morvane Patchrunner");

// Roles of the row data the list keeps out of sight.
constexpr int kRowRole = Qt::UserRole;

}  // namespace

TUpdateForm::TUpdateForm(const QString& programDir, QWidget* parent)
    : QWidget(parent), Dir_(programDir), BaseUrl_(UpdateBaseUrl(programDir)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kCaption);

  const TIniFile config(UserDirFor(Dir_, QProcessEnvironment::systemEnvironment()) +
                        QStringLiteral("/Config.mvc"));
  const TzLang lang(LanguageFileFor(
      Dir_, config.ReadString(QStringLiteral("Main"), QStringLiteral("Language"), {})));
  const QString strings = QStringLiteral("Strings");
  // Has to run before the widgets are built: the header and button captions below are read from
  // Texts_ through Text().
  for (const TTextDefault& t : kTexts) {
    const QString key = QString::fromLatin1(t.key);
    Texts_.insert(key, lang.Value(strings, key, QString::fromLatin1(t.text)));
  }
  setFont(QFont(
      lang.Value(QStringLiteral("Main"), QStringLiteral("Font"), QStringLiteral("MS Sans Serif"))));

  Updater_ = std::make_unique<TUpdater>(Dir_, BaseUrl_);

  Status_ = new QLabel(this);
  Status_->setObjectName(QStringLiteral("Status"));
  Progress_ = new QProgressBar(this);
  Progress_->setObjectName(QStringLiteral("ProgressBar1"));
  Progress_->setTextVisible(false);
  Progress_->setValue(0);
  List_ = new QTreeWidget(this);
  List_->setObjectName(QStringLiteral("ListView1"));
  List_->setRootIsDecorated(false);
  List_->setColumnCount(2);
  List_->setHeaderLabels({Text(QStringLiteral("zName")), Text(QStringLiteral("zFile"))});
  List_->header()->setSectionResizeMode(QHeaderView::Stretch);
  Button1_ = new QPushButton(Text(QStringLiteral("zCheckUpd")), this);
  Button1_->setObjectName(QStringLiteral("Button1"));
  Button2_ = new QPushButton(Text(QStringLiteral("zExit")), this);
  Button2_->setObjectName(QStringLiteral("Button2"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1_);
  buttons->addWidget(Button2_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Status_);
  layout->addWidget(Progress_);
  layout->addWidget(List_, 1);
  layout->addLayout(buttons);
  resize(460, 340);

  connect(Button1_, &QPushButton::clicked, this, &TUpdateForm::CheckOrInstall);
  connect(Button2_, &QPushButton::clicked, this, &QWidget::close);

  // A total of 0 or less sets the maximum to 0, which QProgressBar shows as a busy bar. The bar
  // counts in int, so larger byte counts are capped: 3,000,000,000 of 4,000,000,000 bytes becomes
  // 2,147,483,647 for both and the bar looks full.
  Updater_->SetProgress([this](qint64 done, qint64 total) {
    Progress_->setMaximum(total > 0 ? int(qMin<qint64>(total, INT_MAX)) : 0);
    Progress_->setValue(int(qMin<qint64>(done, INT_MAX)));
    Progress_->repaint();
  });

  // Without a server nothing is contacted; the window says so from the start. A program
  // folder this user cannot write (an installed copy) is updated by the system's packages.
  if (!FolderWritable(Dir_)) {
    Status_->setText(QStringLiteral("The program folder \"%1\" cannot be written, so updates "
                                    "cannot be installed here; update with the system's "
                                    "package manager.")
                         .arg(QDir::toNativeSeparators(Dir_)));
    Status_->setWordWrap(true);
    Button1_->setEnabled(false);
  } else if (BaseUrl_.isEmpty()) {
    Status_->setText(
        QStringLiteral("No update server is set (Url in section Update of Config.mvc)."));
    Button1_->setEnabled(false);
  }
}

TUpdateForm::~TUpdateForm() = default;

// A key that is not in kTexts gives an empty string.
QString TUpdateForm::Text(const QString& key) const {
  return Texts_.value(key);
}

bool TUpdateForm::ReportedOffline() const {
  // A server on this machine is reachable whatever the system says about the Internet.
  const QHostAddress host(QUrl(BaseUrl_).host());
  if (!host.isNull() && host.isLoopback()) return false;
  if (!QNetworkInformation::instance() &&
      !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
    return false;  // no way to ask: the download itself reports a missing connection
  const QNetworkInformation* info = QNetworkInformation::instance();
  // Only a definite Disconnected counts as offline; an unknown or merely local reachability lets
  // the attempt go ahead.
  return info && info->supports(QNetworkInformation::Feature::Reachability) &&
         info->reachability() == QNetworkInformation::Reachability::Disconnected;
}

void TUpdateForm::CheckOrInstall() {
  // The constructor's conditions are tested again on each click, since the folder's permissions
  // can change while the window is open.
  if (BaseUrl_.isEmpty() || !FolderWritable(Dir_)) return;
  if (ReportedOffline()) {
    QMessageBox::information(this, kCaption, QStringLiteral("No Internet connection!"));
    return;
  }
  Button1_->setEnabled(false);
  Button2_->setEnabled(false);
  // A check that fails or finds nothing leaves the list empty, so the next click checks again.
  if (List_->topLevelItemCount() == 0)
    RunCheck();
  else
    RunInstall();
  Button1_->setEnabled(true);
  Button2_->setEnabled(true);
}

void TUpdateForm::RunCheck() {
  Status_->setText(Text(QStringLiteral("zCheckingUpd")));
  // setText() only schedules a paint; repaint() draws the text before Check() starts.
  Status_->repaint();
  const TUpdater::TCheck check = Updater_->Check();
  Status_->clear();
  // The progress callback may have left a byte count or the busy state behind; this puts the bar
  // back to idle.
  Progress_->setMaximum(100);
  Progress_->setValue(0);
  if (!check.Error.isEmpty()) {
    QMessageBox::critical(this, kCaption, check.Error);
    return;
  }
  if (check.Rows.isEmpty()) {
    QMessageBox::information(this, kCaption, Text(QStringLiteral("zNoUpd")));
    return;
  }
  for (int i = 0; i < check.Rows.size(); ++i) {
    const TUpdateRow& row = check.Rows[i];
    auto* item = new QTreeWidgetItem(List_, {row.Name, row.FileName});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    // Stores the position in check.Rows, not the row's Index: the second update found stores 1
    // even if its Index is 7. RunInstall() looks it up in Rows_, which must keep the same order.
    item->setData(0, kRowRole, i);
  }
  Rows_ = check.Rows;
  Button1_->setText(Text(QStringLiteral("zInstallUpd")));
}

void TUpdateForm::RunInstall() {
  QList<TUpdateRow> ticked;
  for (int i = 0; i < List_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = List_->topLevelItem(i);
    if (item->checkState(0) == Qt::Checked) ticked << Rows_.value(item->data(0, kRowRole).toInt());
  }
  QString prefix = Text(QStringLiteral("zInstUpd"));
  // A text ending in "updates:" gets a space before the name; the default already ends in one and
  // stays as it is.
  if (!prefix.isEmpty() && !prefix.back().isSpace()) prefix += QLatin1Char(' ');
  // The callback holds `prefix` by reference, so it must not be called after this method returns.
  const TUpdater::TInstall result = Updater_->Install(ticked, [&](const QString& name) {
    Status_->setText(prefix + name);
    Status_->repaint();
  });
  // Nothing was installed, so the list and its ticks stay and the next click tries the same rows
  // again.
  if (result.Blocked) {
    QMessageBox::warning(this, kCaption, Text(QStringLiteral("zCloseMV")));
    return;
  }
  // Comes before the outcome is reported, because a run that ended in an error may already have
  // installed some rows; the next click then checks afresh.
  ResetToChecking();
  if (!result.Error.isEmpty()) {
    QMessageBox::critical(this, kCaption, result.Error);
    return;
  }
  if (!result.Refused.isEmpty()) {
    QMessageBox::warning(this, kCaption,
                         QStringLiteral("These files were not installed:\n") +
                             result.Refused.join(QLatin1Char('\n')));
    return;
  }
  QMessageBox::information(this, kCaption, Text(QStringLiteral("zInstSuss")));
}

// Emptying the list is what makes the next click check instead of install.
void TUpdateForm::ResetToChecking() {
  List_->clear();
  Rows_.clear();
  Progress_->setMaximum(100);
  Progress_->setValue(0);
  Button1_->setText(Text(QStringLiteral("zCheckUpd")));
  Status_->clear();
}
