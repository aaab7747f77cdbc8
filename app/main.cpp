// Program entry of the editor: language for the early error text, a tool run without
// the window, the single-instance rule, the splash window, then the main window.
#include <QApplication>
#include <QFileInfo>
#include <QSplashScreen>
#include <QTimer>
#include <QtPlugin>

#include "app/IniFile.h"
#include "app/Lang.h"
#include "app/Platform.h"
#include "app/Product.h"
#include "app/ui/Artwork.h"
#include "app/ui/InstanceChannel.h"
#include "app/ui/MainForm.h"
#include "app/ui/ToolHost.h"

Q_IMPORT_PLUGIN(TPcxImagePlugin)

namespace {

QString PluginErrorText(const QString& programDir, const QString& userDir) {
  const QString fallback = QStringLiteral("Occurred an error when loading Tool.");
  const TIniFile config(userDir + QStringLiteral("/Config.mvc"));
  const QString language =
      config.ReadString(QStringLiteral("Main"), QStringLiteral("Language"), {});
  const QString file =
      programDir + QStringLiteral("/Languages/") + language + QStringLiteral(".mvl");
  if (language.isEmpty() || !QFileInfo(file).isFile()) return fallback;
  return TzLang(file).Value(QStringLiteral("Strings"), QStringLiteral("zPluginError"), fallback);
}

// For screenshots and start-up checks: MV32_GRAB=<file.png> saves the window once it is up
// and ends the program without the close question.
void GrabWhenAskedTo(TMainForm& form) {
  const QString target = qEnvironmentVariable("MV32_GRAB");
  if (target.isEmpty()) return;
  QTimer::singleShot(1200, &form, [&form, target] {
    form.grab().save(target);
    QCoreApplication::exit(0);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString programDir = ProgramDir();
  QStringList arguments = app.arguments();
  arguments.removeFirst();

  // Settings live in the program folder while it is writable, else in the user's own folder.
  const QString userDir = UserDir();
  PrepareUserDir(programDir, userDir);
  const QString pluginError = PluginErrorText(programDir, userDir);
  QApplication::setApplicationName(ProductName());
  QApplication::setWindowIcon(AppIcon());

  if (const auto code = RunToolFromCommandLine(arguments, programDir, pluginError)) return *code;

  // A second start hands its files to the window this user already has on this display;
  // "-anw" asks for a window of its own.
  TInstanceChannel channel(
      TInstanceChannel::AddressFor(QProcessEnvironment::systemEnvironment(), CurrentUserKey()));
  if (arguments.value(0) != QLatin1String("-anw")) {
    QStringList files;
    for (const QString& argument : arguments)
      if (QFileInfo(argument).isFile()) files << QFileInfo(argument).absoluteFilePath();
    if (channel.HandOver(files)) return 0;
  }

  QSplashScreen splash(SplashPixmap());
  splash.setObjectName(QStringLiteral("SplashForm"));
  splash.show();
  app.processEvents();

  TMainForm form(programDir, arguments);
  form.Start();
  if (channel.Listen())
    QObject::connect(&channel, &TInstanceChannel::FilesArrived, &form, &TMainForm::OpenHandedFiles);
  splash.finish(&form);
  GrabWhenAskedTo(form);
  return app.exec();
}
