/*
 * Checks the dialog that lists the kept copies of a file and hands back the path of the one
 * chosen. The fixture builds a file in a temporary folder, and a test adds copies beside it and in
 * its backup store before it constructs a form, whose list is then read without showing it.
 * Choices are made while exec() runs, by a callback registered beforehand, and are read afterwards
 * from the result and ChosenPath().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/Backups.h"
#include "app/Lang.h"
#include "app/ui/RestoreBackupForm.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

class RestoreBackupFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    mvtest::WriteAll(file, "the sprites now");
  }

  // Three kept copies of known times: two in the store and the first-opened ".bak" between them.
  void KeepThree() {
    // The two store copies are dated by their names: 20230711-224510-250 is expected as
    // 22:45:10.250 UTC on 11 July 2023, although the file itself is written just now.
    const QString store = BackupStoreFolderFor(file);
    mvtest::WriteAll(store + "/kfm.sff.20190305-101500-000.bak", "oldest copy");
    mvtest::WriteAll(store + "/kfm.sff.20230711-224510-250.bak", "newest");
    mvtest::WriteAll(file + ".bak", "as first opened");
    // The ".bak" name holds no time, so its modification time is set to 2021, which places it
    // between the other two. ReadWrite keeps the 15 bytes already written, where WriteOnly alone
    // would truncate them.
    QFile bak(file + ".bak");
    ASSERT_TRUE(bak.open(QIODevice::ReadWrite));
    ASSERT_TRUE(bak.setFileTime(kOpened, QFileDevice::FileModificationTime));
  }

  QString Shown(const QDateTime& time) const {
    return QLocale().toString(time.toLocalTime(), QLocale::ShortFormat);
  }

  // Members are initialised in declaration order, so dir must stay above userData and file, which
  // take their paths from it.
  const QDateTime kOpened{QDate(2021, 1, 20), QTime(8, 30), Qt::UTC};
  QTemporaryDir dir;
  mvtest::UserDataIn userData{dir.filePath("user")};
  const QString file = dir.filePath("chars/kfm/kfm.sff");
  const TzLang lang{QStringLiteral(MV_SOURCE_DIR "/data/Languages/English-USA.mvl")};
};

TEST_F(RestoreBackupFormTest, ListsTheCopiesNewestFirstAndOpensTheChosenOne) {
  KeepThree();
  TRestoreBackupForm form(file, lang);
  EXPECT_EQ(form.objectName(), "RestoreBackupForm");
  EXPECT_EQ(form.windowTitle(), lang.Text("zRestoreBackup"));
  auto* list = form.findChild<QTreeWidget*>("Generations");
  auto* open = form.findChild<QPushButton*>("OpenBackup");
  auto* empty = form.findChild<QLabel*>("NoBackups");
  ASSERT_TRUE(list && open && empty);
  EXPECT_EQ(open->text(), lang.Text("zOpenBut"));
  // The form is not shown yet, so isVisible() would be false in either case; isVisibleTo() tells
  // whether the label would appear along with the form.
  EXPECT_FALSE(empty->isVisibleTo(&form));
  EXPECT_FALSE(open->isEnabled()) << "nothing chosen yet";

  const QString store = BackupStoreFolderFor(file);
  // Expected rows from newest to oldest; the sizes are the byte counts of the texts KeepThree
  // writes, such as 6 for "newest".
  const struct {
    QString path;
    QDateTime time;
    const char* size;
    QString note;
  } rows[] = {
      {store + "/kfm.sff.20230711-224510-250.bak",
       QDateTime(QDate(2023, 7, 11), QTime(22, 45, 10, 250), Qt::UTC),
       "6",
       {}},
      {file + ".bak", kOpened, "15", lang.Text("zFirstOpened")},
      {store + "/kfm.sff.20190305-101500-000.bak",
       QDateTime(QDate(2019, 3, 5), QTime(10, 15), Qt::UTC),
       "11",
       {}},
  };
  ASSERT_EQ(list->topLevelItemCount(), 3);
  // Pins the wording itself, since the note comparison below would accept whatever lang.Text
  // returns.
  EXPECT_EQ(lang.Text("zFirstOpened"), "first opened");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QTreeWidgetItem* row = list->topLevelItem(i);
    EXPECT_EQ(row->text(0), Shown(rows[i].time));
    EXPECT_EQ(row->text(1), rows[i].size);
    EXPECT_EQ(row->text(2), rows[i].note);
  }

  list->setCurrentItem(list->topLevelItem(2));
  EXPECT_TRUE(open->isEnabled());
  // Registered before exec(), which blocks until the dialog closes.
  mvtest::WhenModal([open](QWidget*) { open->click(); });
  EXPECT_EQ(form.exec(), QDialog::Accepted);
  EXPECT_EQ(form.ChosenPath(), rows[2].path);
  EXPECT_EQ(mvtest::ReadAll(form.ChosenPath()), "oldest copy");

  // A double click opens the row it was on.
  TRestoreBackupForm again(file, lang);
  auto* againList = again.findChild<QTreeWidget*>("Generations");
  // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not to the
  // tree widget.
  mvtest::WhenModal([againList](QWidget*) {
    mvtest::DoubleClick(againList->viewport(),
                        againList->visualItemRect(againList->topLevelItem(1)).center());
  });
  EXPECT_EQ(again.exec(), QDialog::Accepted);
  EXPECT_EQ(again.ChosenPath(), rows[1].path);

  // Cancel chooses nothing.
  TRestoreBackupForm cancelled(file, lang);
  auto* cancelledList = cancelled.findChild<QTreeWidget*>("Generations");
  // A row is selected first, so the empty path shows that cancelling drops a selection.
  cancelledList->setCurrentItem(cancelledList->topLevelItem(0));
  mvtest::WhenModal(
      [&cancelled](QWidget*) { cancelled.findChild<QPushButton*>("CancelBut")->click(); });
  EXPECT_EQ(cancelled.exec(), QDialog::Rejected);
  EXPECT_EQ(cancelled.ChosenPath(), QString());
}

TEST_F(RestoreBackupFormTest, WithoutCopiesItSaysSoAndOpensNothing) {
  TRestoreBackupForm form(file, lang);
  auto* list = form.findChild<QTreeWidget*>("Generations");
  auto* open = form.findChild<QPushButton*>("OpenBackup");
  auto* empty = form.findChild<QLabel*>("NoBackups");
  ASSERT_TRUE(list && open && empty);
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_TRUE(empty->isVisibleTo(&form));
  EXPECT_EQ(empty->text(), lang.Text("zNoBackups"));
  EXPECT_FALSE(open->isEnabled());
  // The disabled button cannot close the dialog, so reject() is what lets exec() return.
  mvtest::WhenModal([open](QWidget* w) {
    open->click();  // disabled: nothing happens
    qobject_cast<QDialog*>(w)->reject();
  });
  EXPECT_EQ(form.exec(), QDialog::Rejected);
  EXPECT_EQ(form.ChosenPath(), QString());
}

}  // namespace
