// The built Tools/Tintforge.so, loaded the way the program loads its tools.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include "ToolLibrarySupport.h"
#include "app/IniFile.h"
#include "app/Lang.h"
#include "plugins/common/HostLink.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

struct TintforgeLibrary : ::testing::Test {
  mvtest::TToolLibrary tool{"Tintforge.so"};
  TGetPluginType getType = nullptr;
  TGetPluginName getName = nullptr;
  TPluginExec exec = nullptr;

  void SetUp() override {
    ASSERT_TRUE(tool.Load());
    getType = tool.Type;
    getName = tool.Name;
    exec = tool.Exec;
  }
};

// The name the library should give inside this test program: the library reads the settings
// beside the running executable (here the test program, in the program folder), so it is the
// default unless someone ran the program there and chose a language.
QString NameBesideThisProgram() {
  const QString folder = QCoreApplication::applicationDirPath();
  const QString language = TIniFile(folder + "/Config.mvc").ReadString("Main", "Language", {});
  const QString file = folder + "/Languages/" + language + ".mvl";
  if (language.isEmpty() || !QFileInfo(file).isFile()) return QStringLiteral("Tintforge");
  return TzLang(file).Value("Strings", "zTintforge", "Tintforge");
}

TEST_F(TintforgeLibrary, IsAToolsMenuToolNamedFromTheProgramsLanguage) {
  EXPECT_EQ(getType(), 0);
  const char* name = getName();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(QString::fromUtf8(name), NameBesideThisProgram());
}

TEST_F(TintforgeLibrary, RunsItsWindowInTheHostsLanguageAndSaysHowItWasClosed) {
  // A host program folder with the Portuguese texts chosen.
  QTemporaryDir folder;
  QDir(folder.path()).mkpath("Languages");
  ASSERT_TRUE(QFile::copy(MV_SOURCE_DIR "/data/Languages/Portugues-Brasil.mvl",
                          folder.filePath("Languages/Portugues-Brasil.mvl")));
  mvtest::WriteAll(folder.filePath("Config.mvc"), "[Main]\r\nLanguage=Portugues-Brasil\r\n");
  const QByteArray executable = folder.filePath("mv32").toUtf8();
  QWidget owner;
  THostApplication host{};
  host.Size = sizeof(THostApplication);
  host.Version = kHostLinkVersion;
  host.ExecutablePath = executable.constData();
  host.FontName = "DejaVu Serif";
  host.Owner = &owner;

  struct {
    const char* what;
    std::function<void(QWidget*)> leave;
    std::uint8_t result;
  } const cases[] = {
      {"Close", [](QWidget* w) { w->findChild<QPushButton*>("CloseBut")->click(); }, 1},
      {"the title bar", [](QWidget* w) { w->close(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString title, family;
    QWidget* parent = nullptr;
    mvtest::WhenModal([&](QWidget* w) {
      title = w->windowTitle();
      family = w->font().families().value(0);
      parent = w->parentWidget();
      c.leave(w);
    });
    EXPECT_EQ(exec(&host), c.result);
    EXPECT_EQ(title, "Tintforge (gerador de paletas)");
    EXPECT_EQ(family, "DejaVu Serif");
    EXPECT_EQ(parent, &owner);
  }
  // The host's record is not kept past the call: the name comes from this program's folder.
  EXPECT_EQ(QString::fromUtf8(getName()), NameBesideThisProgram());
}

}  // namespace
