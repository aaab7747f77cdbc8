// A tool finds the settings and the exchange folder where the program it runs in keeps them:
// beside it while that folder is writable, in the user's data folder when it is not.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "plugins/common/HostClient.h"
#include "support/TestSupport.h"

TEST(HostFolders, SettingsAndTempFollowTheProgramsUserFolder) {
  const struct {
    bool readOnly;
    const char* language;  // the one whose file the tool should read
  } cases[] = {{false, "Portugues-Brasil"}, {true, "English-USA"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readOnly ? "read-only" : "writable");
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    mvtest::XdgFoldersIn xdg(root.path());
    const QString program = root.filePath("program");
    const QString user = root.filePath("data/Morvane");
    for (const char* language : {"English-USA", "Portugues-Brasil"})
      mvtest::WriteAll(program + "/Languages/" + language + ".mvl", "[Strings]\r\n");
    // Each folder names a different language, so the file read tells which settings counted.
    mvtest::WriteAll(program + "/Config.mvc", "[Main]\r\nLanguage=Portugues-Brasil\r\n");
    mvtest::WriteAll(user + "/Config.mvc", "[Main]\r\nLanguage=English-USA\r\n");
    const QFile::Permissions old = QFile::permissions(program);
    if (c.readOnly)
      QFile::setPermissions(program,
                            QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);

    const QByteArray exe = (program + "/mv32").toUtf8();
    THostApplication host{};
    host.Size = sizeof host;
    host.ExecutablePath = exe.constData();
    {
      THostLinkScope scope(&host);
      EXPECT_EQ(HostFolder(), program);
      EXPECT_EQ(TempFolder(), (c.readOnly ? user : program) + "/Temp/");
      EXPECT_EQ(ToolLanguageFile(), program + "/Languages/" + c.language + ".mvl");
    }
    QFile::setPermissions(program, old);
  }
}
