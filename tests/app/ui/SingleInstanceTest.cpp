#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "app/Platform.h"
#include "app/ui/InstanceChannel.h"
#include "support/TestSupport.h"

namespace {

// Real processes of the program, from a copy in a temporary program folder so the runs
// leave nothing in the build.
struct SingleInstanceTest : ::testing::Test {
  QTemporaryDir dir;
  QString exe = dir.filePath("mv32");

  void SetUp() override {
    ASSERT_TRUE(QFile::copy(QStringLiteral(MV_BIN_DIR "/mv32"), exe));
    QDir().mkpath(dir.filePath("Languages"));
    QFile::copy(QStringLiteral(MV_BIN_DIR "/Languages/English-USA.mvl"),
                dir.filePath("Languages/English-USA.mvl"));
  }

  std::unique_ptr<QProcess> Launch(const QStringList& args, const QString& grab = {}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    // The copies meet through this folder only, whatever else runs on the machine.
    env.insert("XDG_RUNTIME_DIR", dir.path());
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    if (!grab.isEmpty()) env.insert("MV32_GRAB", grab);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(exe, args);
    EXPECT_TRUE(p->waitForStarted(10000));
    return p;
  }

  // Runs to the end; the exit code, or -1 when it did not end in time.
  static int Finish(QProcess& p, int ms = 60000) {
    if (!p.waitForFinished(ms)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
};

TEST_F(SingleInstanceTest, ASecondCopyHandsOverAndEndsUnlessToldToAllowIt) {
  // Alone, the program starts and shows its window.
  const QString alone = dir.filePath("alone.png");
  auto solo = Launch({}, alone);
  ASSERT_EQ(Finish(*solo), 0);
  EXPECT_TRUE(QFileInfo(alone).size() > 0) << "the window was shown";

  auto first = Launch({"-anw"});
  // The first copy listens once its window is up.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", dir.path());
  const QString address = TInstanceChannel::AddressFor(env, CurrentUserKey());
  for (QDeadlineTimer up(60000); !QFileInfo::exists(address) && !up.hasExpired();)
    QThread::msleep(50);
  ASSERT_TRUE(QFileInfo::exists(address)) << "the first copy listens at " << address.toStdString();
  mvtest::WriteAll(dir.filePath("kfm.cmd"), "[Command]\r\n");
  const QString refused = dir.filePath("refused.png");
  auto second = Launch({dir.filePath("kfm.cmd")}, refused);
  EXPECT_EQ(Finish(*second, 30000), 0) << "the second copy ends at once with code 0";
  EXPECT_FALSE(QFileInfo::exists(refused)) << "without showing a window";

  const QString allowed = dir.filePath("allowed.png");
  auto third = Launch({"-anw"}, allowed);
  EXPECT_EQ(Finish(*third), 0);
  EXPECT_TRUE(QFileInfo(allowed).size() > 0) << "-anw starts normally beside another copy";

  EXPECT_EQ(first->state(), QProcess::Running);
  first->kill();
  first->waitForFinished(10000);
}

}  // namespace
