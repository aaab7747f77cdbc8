/*
 * Checks the channel through which a second start of the program passes its files to the copy
 * already running. Address tests feed made-up environments to AddressFor and compare the resulting
 * paths. Channel tests put a listener and senders on one address in a temporary folder, with the
 * sender on another thread because the listener needs this thread's event loop. The last test
 * covers the receiving end, where the main window opens what it was handed.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <future>

#include "app/ui/InstanceChannel.h"
#include "app/ui/MainForm.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"

namespace {

// Starts from an empty environment, so the variables of the machine running the test play no part.
// An empty runtime leaves XDG_RUNTIME_DIR unset.
QProcessEnvironment Env(const QString& display, const QString& runtime = {}) {
  QProcessEnvironment env;
  env.insert("DISPLAY", display);
  if (!runtime.isEmpty()) env.insert("XDG_RUNTIME_DIR", runtime);
  return env;
}

// Each user on each display has a channel of their own; nothing in the environment can
// steer the socket out of its folder.
TEST(InstanceChannel, EachUserAndDisplayHasItsOwnAddress) {
  QTemporaryDir runtime;
  const QString here = TInstanceChannel::AddressFor(Env(":0", runtime.path()), "1000");
  EXPECT_EQ(QFileInfo(here).absolutePath(), runtime.path()) << "in the user's runtime folder";
  EXPECT_NE(here, TInstanceChannel::AddressFor(Env(":1", runtime.path()), "1000"));
  // With no runtime folder the address falls back to the shared temp folder, so the user id must
  // tell users apart.
  const QString noRuntime = TInstanceChannel::AddressFor(Env(":0"), "1000");
  EXPECT_NE(noRuntime, TInstanceChannel::AddressFor(Env(":0"), "1001"));
  EXPECT_NE(noRuntime, TInstanceChannel::AddressFor(Env(":1"), "1000"));
  const QString odd = TInstanceChannel::AddressFor(Env("../../etc/x:0", runtime.path()), "../7");
  EXPECT_EQ(QFileInfo(odd).absolutePath(), runtime.path()) << odd.toStdString();
  EXPECT_EQ(QFileInfo(TInstanceChannel::AddressFor(Env("../x"), "../7")).absolutePath(),
            QDir::tempPath());
}

// Runs `send` on another thread while this one answers, until it is done.
bool WhileAnswering(const std::function<bool()>& send) {
  auto done = std::async(std::launch::async, send);
  const QDeadlineTimer deadline(10000);
  // The short wait both tests for the result and paces the loop; events are handled between waits
  // so the listener can answer.
  while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
         !deadline.hasExpired())
    QCoreApplication::processEvents();
  // One more round delivers a message that was still queued when the sender finished.
  QCoreApplication::processEvents();
  return done.get();
}

TEST(InstanceChannel, ASecondStartHandsItsFilesToTheCopyListening) {
  QTemporaryDir runtime;
  const QString address = runtime.filePath("mv32-test");
  TInstanceChannel first(address);
  EXPECT_FALSE(TInstanceChannel(address).HandOver({"/x"}, 200)) << "nobody listens yet";
  ASSERT_TRUE(first.Listen());
  EXPECT_FALSE(TInstanceChannel(address).Listen()) << "one listener per address";

  QList<QStringList> arrived;
  QObject::connect(&first, &TInstanceChannel::FilesArrived,
                   [&arrived](const QStringList& files) { arrived << files; });
  // A non-ASCII letter and a space show that paths arrive unchanged.
  const QStringList files{QString::fromUtf8("/chars/Ryû/ryu.def"), "/chars/b c/b.sff"};
  EXPECT_TRUE(WhileAnswering([&] { return TInstanceChannel(address).HandOver(files); }));
  EXPECT_TRUE(WhileAnswering([&] { return TInstanceChannel(address).HandOver({}); }));
  ASSERT_EQ(arrived.size(), 2);
  EXPECT_EQ(arrived[0], files);
  EXPECT_EQ(arrived[1], QStringList()) << "a start without files only calls the window";
}

// A socket left by a copy that ended is taken over by the next one.
TEST(InstanceChannel, ALeftOverSocketIsTakenOver) {
  QTemporaryDir runtime;
  const QString address = runtime.filePath("mv32-test");
  // A plain empty file occupies the address with nobody answering behind it.
  mvtest::WriteAll(address, "");
  TInstanceChannel next(address);
  EXPECT_TRUE(next.Listen());
}

struct HandedFilesTest : mvtest::MainWindowTest {};

TEST_F(HandedFilesTest, TheWindowOpensTheFirstFileAndComesBack) {
  StartWindow();
  const QString cmd = dir.filePath("kfm.cmd");
  mvtest::WriteAll(cmd, "[Command]\r\n");
  form->showMinimized();
  form->OpenHandedFiles({cmd});
  EXPECT_FALSE(form->isMinimized());
  EXPECT_EQ(form->CurrentPage(), TPageButton::Cmd);
  EXPECT_EQ(form->Ws().Commands.Buffer().Bytes(), "[Command]\r\n");
  // Changed in memory but not on disk, so reading the file again would bring back the old text and
  // be noticed.
  form->Ws().Commands.Buffer().SetBytes("edited");
  form->hide();  // in the tray
  form->OpenHandedFiles({});
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Ws().Commands.Buffer().Bytes(), "edited") << "nothing opened again";
}

}  // namespace
