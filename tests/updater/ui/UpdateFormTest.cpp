// The updater's window against a real HTTP server on 127.0.0.1: the check, the ticks and
// the answer after installing.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/IniFile.h"
#include "support/HttpTestServer.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"
#include "updater/ui/UpdateForm.h"

namespace {

using mvtest::Sha256Hex;

void WriteFile(const QString& path, const QByteArray& bytes) {
  mvtest::WriteAll(path, bytes);
}

// The temporary folder is itself the program folder here, and its `Config.mvc` is what leads the
// window to the test server. The tests work through the window's own widgets and then look at the
// files on disk.
class UpdateFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir_.isValid());
    ASSERT_TRUE(Server_.Listening());
    // Without the final slash: the window adds it.
    QString base = Server_.BaseUrl();
    base.chop(1);
    WriteFile(Dir_.filePath(QStringLiteral("Config.mvc")), "[Update]\nUrl=" + base.toUtf8() + "\n");
  }
  // Finds the button by its object name and gives null when there is none. The callers use the
  // result at once, so a renamed button must be renamed here too.
  QPushButton* Button(TUpdateForm& form, const char* name) {
    return form.findChild<QPushButton*>(QString::fromLatin1(name));
  }
  // Clicks Button1 and answers the message it ends with; gives back the message's text.
  QString ClickAndRead(TUpdateForm& form) {
    QString text;
    // The answer has to be waiting before the click: `click()` returns only after the message has
    // been closed, and by then `text` is filled in.
    mvtest::WhenModal([&text](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      text = box->text();
      box->accept();
    });
    Button(form, "Button1")->click();
    return text;
  }

  QTemporaryDir Dir_;
  mvtest::THttpTestServer Server_;
};

// The pass without a language file comes first, because the file that `AddEnglish` puts into the
// shared folder stays there for later passes.
TEST_F(UpdateFormTest, NothingNewerSaysSoInTheLanguageOrItsDefault) {
  Server_.Put(QStringLiteral("mv.ini"), "[Main]\nFileCount=0\n");
  const struct {
    bool english;
    QString message;
  } cases[] = {{false, "No update available!"}, {true, "No updates are available."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english ? "English" : "no language file");
    if (c.english) mvtest::AddEnglish(Dir_.path());
    // Built anew in each pass, after the language file is in place.
    TUpdateForm form(Dir_.path());
    form.show();
    EXPECT_EQ(ClickAndRead(form), c.message);
    EXPECT_EQ(form.findChild<QTreeWidget*>()->topLevelItemCount(), 0);
  }
}

enum class Outcome { Installed, MainProgramRuns, Tampered };

// The successful install must stay last. It leaves `Data/two.txt` and version 4 in the shared
// folder, while the other two outcomes expect neither, and the second row would no longer be
// offered after it.
TEST_F(UpdateFormTest, InstallsOnlyTheTickedRow) {
  const QByteArray first = "first\n";
  const QByteArray second = "second\n";
  Server_.Put(QStringLiteral("mv/one.txt"), first);
  const struct {
    Outcome outcome;
    QString message;  // the start of the message the install ends with
  } cases[] = {
      {Outcome::MainProgramRuns, "You need to close the Morvane to install the updates."},
      {Outcome::Tampered, "These files were not installed:\nData/two.txt"},
      {Outcome::Installed, "All selected updates are being installed sucessful!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    const bool tampered = c.outcome == Outcome::Tampered;
    // The published hash is that of `second` in all cases, so the changed bytes are downloaded and
    // then refused for their hash.
    Server_.Put(QStringLiteral("mv/Data/two.txt"), tampered ? QByteArray("changed\n") : second);
    Server_.Put(QStringLiteral("mv.ini"),
                "[Main]\nFileCount=2\n"
                "[File0]\nName=First\nFileName=one.txt\nVersion=3\nSha256=" +
                    Sha256Hex(first) +
                    "\n"
                    "[File1]\nName=Second\nFileName=Data/two.txt\nVersion=4\nSha256=" +
                    Sha256Hex(second) + "\n");
    TUpdateForm form(Dir_.path());
    // Only `Install` asks this check, so the list can still be fetched and shown while the main
    // program counts as running.
    form.Updater().SetRunningCheck([&c] { return c.outcome == Outcome::MainProgramRuns; });
    form.show();
    auto* list = form.findChild<QTreeWidget*>();
    Button(form, "Button1")->click();  // newer files are listed, nothing is asked
    // Must hold before the items are used: `topLevelItem` gives null for an index out of range.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("First"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Data/two.txt"));
    EXPECT_EQ(Button(form, "Button1")->text(), QStringLiteral("Install updates"));
    // The first row is left as the window made it; that `one.txt` does not arrive shows that rows
    // start unticked.
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);

    // The second click on the same button: it now installs, and this time a message follows.
    EXPECT_TRUE(ClickAndRead(form).startsWith(c.message));
    const bool installed = c.outcome == Outcome::Installed;
    EXPECT_EQ(QFileInfo::exists(Dir_.filePath(QStringLiteral("Data/two.txt"))), installed);
    EXPECT_FALSE(QFileInfo::exists(Dir_.filePath(QStringLiteral("one.txt"))));
    const TIniFile local(Dir_.filePath(QStringLiteral("update.ini")));
    // The row that was not ticked gets no version, whatever became of the other one.
    EXPECT_EQ(local.ReadString(QStringLiteral("File0"), QStringLiteral("Version"), {}), QString());
    EXPECT_EQ(local.ReadString(QStringLiteral("File1"), QStringLiteral("Version"), {}),
              installed ? QStringLiteral("4") : QString());
    // Refused by the running program the list stays for another try; otherwise back to checking.
    EXPECT_EQ(list->topLevelItemCount(), c.outcome == Outcome::MainProgramRuns ? 2 : 0);
    EXPECT_EQ(Button(form, "Button1")->text(), c.outcome == Outcome::MainProgramRuns
                                                   ? QStringLiteral("Install updates")
                                                   : QStringLiteral("Check updates"));
  }
}

}  // namespace

TEST_F(UpdateFormTest, AProgramFolderThatCannotBeWrittenIsNeverUpdated) {
  Server_.Put(QStringLiteral("mv.ini"), "[Main]\nFileCount=0\n");
  // Settings of a read-only copy live in the user's folder; they name a server here too.
  QTemporaryDir userData;
  ASSERT_TRUE(userData.isValid());
  // Stays alive to the end of the test, so both windows are built with these folders in force.
  mvtest::XdgFoldersIn xdg(userData.path());
  QString base = Server_.BaseUrl();
  WriteFile(userData.filePath("data/Morvane/Config.mvc"), "[Update]\nUrl=" + base.toUtf8() + "\n");
  const struct {
    bool readOnly;
    bool checkEnabled;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readOnly ? "read-only" : "writable");
    // Kept for restoring later: without write permission on the folder, its contents could not be
    // removed when the test ends.
    const QFile::Permissions old = QFile::permissions(Dir_.path());
    if (c.readOnly)
      QFile::setPermissions(Dir_.path(),
                            QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
    {
      // The inner block destroys the window while the folder is still read-only.
      TUpdateForm form(Dir_.path());
      form.show();
      QPushButton* check = Button(form, "Button1");
      EXPECT_EQ(check->isEnabled(), c.checkEnabled);
      const QString status = form.findChild<QLabel*>(QStringLiteral("Status"))->text();
      EXPECT_EQ(status.contains(QStringLiteral("cannot be written")), c.readOnly)
          << status.toStdString();
      if (c.readOnly) {
        // Even a click that reaches it asks no server and writes nothing.
        check->click();
        // The list covers the writable pass as well, so building and showing a window there sent
        // no request either.
        EXPECT_TRUE(Server_.Requests().isEmpty());
      }
    }
    QFile::setPermissions(Dir_.path(), old);
    // `Check` creates the Temp folder when it starts, so its absence shows that no check got under
    // way in either pass.
    EXPECT_FALSE(QFileInfo::exists(Dir_.filePath("Temp")));
  }
}
