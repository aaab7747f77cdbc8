#pragma once
// The program's side of its tool libraries: finding them in Tools/, listing them in the four
// menus, running one on a click, and taking the commands a running tool posts to the main
// window. A library is loaded only while it is asked for its name or run.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/ToolItem.h"
#include "plugins/common/HostLink.h"

class QAction;
class QMenu;
class QWidget;

class TToolHost : public QObject {
  Q_OBJECT
 public:
  // Runs one protocol command (number, argument) to completion.
  using TCommandSink = std::function<void(int command, qint32 argument)>;
  // Shows a failure: title and text (an error box).
  using TErrorSink = std::function<void(const QString& title, const QString& text)>;

  // `window` receives the tools' commands (null: tools run without a main window);
  // `programDir` holds Tools/ and Temp/; `loadError` is the language's zPluginError text.
  TToolHost(QWidget* window, QString programDir, TCommandSink commands, TErrorSink errors);
  ~TToolHost() override;

  // The tool libraries of `programDir`/Tools, sorted by name (only *.so there; *.dll too on
  // Windows).
  static QStringList ToolFiles(const QString& programDir);

  // Asks one library for its kind and name; the entry says whether it could.
  TToolItem LoadPlugin(const QString& fileName);
  // Asks every library and lists the ones that answered: kind 0 at the top of `tools` (above
  // what it holds already), kinds 1-3 after a separator at the end of the CMD, CNS/ST and
  // Notepad menus.
  const std::vector<TToolItem>& Discover(QMenu* tools, QMenu* commands, QMenu* scripts,
                                         QMenu* notepad);
  const std::vector<TToolItem>& Items() const { return Items_; }
  // Runs Tools/`fileName` modally; false when it could not be loaded or has no PluginExec.
  bool RunPlugin(const QString& fileName);

  void SetLoadErrorText(const QString& text) { LoadError_ = text; }
  void SetFontName(const QString& font) { FontName_ = font.toUtf8(); }

  // The menu item of a tool was clicked: the first entry with that caption (without "&") at
  // that position of its menu runs.
  void ItemClicked(QAction* item);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* Window_;
  QString ProgramDir_;
  TCommandSink Commands_;
  TErrorSink Errors_;
  QString LoadError_;
  QByteArray ExecutablePath_;
  QByteArray FontName_;
  THostApplication Record_{};
  std::vector<TToolItem> Items_;
};

// Runs the kind-0 tool library named as the first argument (a file of that name in the
// program's Tools/ folder) without any window of the program; the exit code, or nothing when
// the arguments name no tool library.
std::optional<int> RunToolFromCommandLine(const QStringList& arguments, const QString& programDir,
                                          const QString& errorText);
