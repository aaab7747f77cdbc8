// A character opened and saved without change is written back byte for byte.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include "app/ui/DefPage.h"
#include "app/ui/MainForm.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"

namespace {

// Closes any dialog the window opens, noting its title, so a question nobody expected fails
// the test instead of waiting forever.
struct DialogWatch {
  QStringList shown;
  QTimer timer;
  DialogWatch() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        shown << modal->windowTitle();
        modal->close();
      }
    });
    timer.start(10);
  }
};

struct SaveUnchangedTest : mvtest::MainWindowTest {
  // The corpus character in `sub` copied to a folder of its own; empty when the corpus is
  // absent.
  QString CopyCorpus(const QString& sub) {
    if (mvtest::CorpusDir().isEmpty()) return {};
    const QString folder = dir.filePath(sub);
    QDir().mkpath(folder);
    const QDir source(mvtest::CorpusDir() + "/" + sub);
    for (const QString& name : source.entryList(QDir::Files)) {
      EXPECT_TRUE(QFile::copy(source.filePath(name), folder + "/" + name));
      // Dated in the past, so that a file the save really wrote can be told apart.
      QFile copy(folder + "/" + name);
      EXPECT_TRUE(copy.open(QIODevice::ReadWrite) &&
                  copy.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)),
                                   QFileDevice::FileModificationTime));
    }
    return folder;
  }
};

// Save all after opening each corpus character: definitions, archives, animations, commands,
// states and palettes equal the originals.
TEST_F(SaveUnchangedTest, SaveAllWritesTheCorpusCharactersBackByteForByte) {
  StartWindow();
  form->Ws().BackupOnOpen = false;
  const struct {
    const char* sub;
    const char* definition;
  } characters[] = {{"kfm", "kfm.def"}, {"truez", "true_z_license_free_chara.def"}};
  for (const auto& [sub, definition] : characters) {
    SCOPED_TRACE(sub);
    const QString folder = CopyCorpus(sub);
    if (folder.isEmpty()) GTEST_SKIP() << "corpus folder absent";
    DialogWatch dialogs;
    ASSERT_TRUE(form->OpenCharacter(folder + "/" + definition, false));
    ASSERT_FALSE(form->Ws().Sprites.FileName().isEmpty());
    ASSERT_FALSE(form->Ws().Sounds.FileName().isEmpty());
    ASSERT_FALSE(form->Ws().Animation.FileName().isEmpty());
    form->SaveAll();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(", ").toStdString();
    const QDir original(mvtest::CorpusDir() + "/" + sub);
    const QStringList compared = QDir(folder).entryList(
        {"*.def", "*.sff", "*.air", "*.snd", "*.cmd", "*.cns", "*.act"}, QDir::Files);
    EXPECT_GE(compared.size(), 7);
    for (const QString& name : compared)
      EXPECT_EQ(mvtest::ReadAll(folder + "/" + name), mvtest::ReadAll(original.filePath(name)))
          << name.toStdString();
    // Save all really wrote them (palettes are saved from their own panel).
    const Workspace& ws = form->Ws();
    QStringList bound = {ws.Definition.FileName(), ws.Sprites.FileName(), ws.Animation.FileName(),
                         ws.Sounds.FileName(), ws.Commands.FileName()};
    for (const TTxtFiles& page : ws.Scripts.Pages) bound << page.FileName;
    for (const QString& path : bound)
      EXPECT_GT(QFileInfo(path).lastModified().date().year(), 2001)
          << path.toStdString() << " was not written";
  }
}

// One field changed on the DEF page: its line alone changes, and keeps its comment.
TEST_F(SaveUnchangedTest, AChangedDefinitionFieldChangesOnlyItsLine) {
  StartWindow();
  form->Ws().BackupOnOpen = false;
  const QString folder = CopyCorpus("truez");
  if (folder.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  const QString path = folder + "/true_z_license_free_chara.def";
  const QByteArray original = mvtest::ReadAll(path);
  const QByteArray authorLine = "author = \"Balito\"         ;";
  ASSERT_TRUE(original.contains(authorLine));
  DialogWatch dialogs;
  ASSERT_TRUE(form->OpenCharacter(path, false));
  Find<QLineEdit>("AuthorName")->setText("Someone else");
  ASSERT_TRUE(Page<TDefPage>()->SaveClick());
  QByteArray expected = original;
  expected.replace(authorLine, "author = \"Someone else\"   ;");
  EXPECT_EQ(mvtest::ReadAll(path), expected);
  EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join(", ").toStdString();
}

}  // namespace
