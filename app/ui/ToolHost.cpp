/*
 * Loads tool libraries for as long as a call into them lasts and unloads them afterwards. Discover
 * asks each library for its kind and name and places a menu action for it; a click finds the
 * matching entry in Items_ and runs it through RunPlugin. A running tool gets a THostApplication
 * record and sends its commands back as events to the main window, where eventFilter passes them
 * to the command sink. RunToolFromCommandLine takes the same path with no window and no TToolHost.
 */
#include "app/ui/ToolHost.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>

#include "app/Platform.h"
#include "app/Product.h"
#include "plugins/common/ToolCommands.h"

namespace {

void PumpEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A name such as "../other/a.so" becomes Tools/a.so under the program's folder.
QString LibraryPath(const QString& programDir, const QString& fileName) {
  // Only the plain name counts: nothing outside Tools/ is ever loaded.
  return QDir(programDir + QStringLiteral("/Tools")).filePath(QFileInfo(fileName).fileName());
}

// The tools compute the same folder from the program's path (HostClient's TempFolder).
QString TempFolderOf(const QString& programDir) {
  return UserDirFor(programDir, QProcessEnvironment::systemEnvironment()) + QStringLiteral("/Temp");
}

// What a library that failed says: the language's text, the file, and the system's reason.
QString FailureText(const QString& text, const QString& path, const QString& reason) {
  return text + QStringLiteral("\n\n") + QDir::toNativeSeparators(path) + QStringLiteral("\n") +
         reason;
}

// Looks up an export; the first one missing is named in `reason`. (A failed lookup leaves
// the library's own error text at "Unknown error", which says nothing.)
template <class TFunction>
TFunction Export(QLibrary& library, const char* name, QString& reason) {
  const auto function = reinterpret_cast<TFunction>(library.resolve(name));
  if (!function && reason.isEmpty())
    reason = QStringLiteral("The library does not export %1.").arg(QLatin1String(name));
  return function;
}

// The record keeps bare pointers into `exe` and `font`, so both arrays must stay alive and
// unchanged until the tool has returned.
THostApplication MakeRecord(QWidget* window, const QByteArray& exe, const QByteArray& font) {
  THostApplication record{};
  record.Size = sizeof(THostApplication);
  record.Version = kHostLinkVersion;
  record.MainWindow = window;
  record.ExecutablePath = exe.constData();
  record.ProcessMessages = &PumpEvents;
  record.FontName = font.constData();
  record.Owner = window;
  return record;
}

}  // namespace

// The parameter has been moved from by the time ExecutablePath_ is built, so that reads
// ProgramDir_, which must stay declared before it.
TToolHost::TToolHost(QWidget* window, QString programDir, TCommandSink commands, TErrorSink errors)
    : QObject(window),
      Window_(window),
      ProgramDir_(std::move(programDir)),
      Commands_(std::move(commands)),
      Errors_(std::move(errors)),
      LoadError_(QStringLiteral("Occurred an error when loading Tool.")),
      // The tools find Languages/ beside the program they run in, and Temp/ and Config.mvc in
      // the user folder that goes with it.
      ExecutablePath_((ProgramDir_ + QStringLiteral("/mv32")).toUtf8()) {
  if (Window_) Window_->installEventFilter(this);
}

TToolHost::~TToolHost() {
  if (Window_) Window_->removeEventFilter(this);
}

QStringList TToolHost::ToolFiles(const QString& programDir) {
  QStringList patterns{QStringLiteral("*.so")};
#ifdef Q_OS_WIN
  patterns << QStringLiteral("*.dll");
#endif
  return QDir(programDir + QStringLiteral("/Tools"))
      .entryList(patterns, QDir::Files | QDir::Readable, QDir::Name);
}

TToolItem TToolHost::LoadPlugin(const QString& fileName) {
  TToolItem item;
  item.FileName = fileName;
  const QString path = LibraryPath(ProgramDir_, fileName);
  QLibrary library(path);
  if (!library.load()) {
    Errors_(ProductName(), FailureText(LoadError_, path, library.errorString()));
    return item;
  }
  QString missing;
  const auto type = Export<TGetPluginType>(library, "GetPluginType", missing);
  const auto name = Export<TGetPluginName>(library, "GetPluginName", missing);
  if (!type || !name) {
    Errors_(ProductName(), FailureText(LoadError_, path, missing));
    library.unload();
    return item;
  }
  item.Kind = type();
  const char* caption = name();
  // The caption is copied into a QString before the unload, since the pointer may lead into the
  // library's own memory.
  item.Caption = caption ? QString::fromUtf8(caption) : QString();
  item.Loaded = true;
  // QLibrary's destructor does not unload, so each way out after a successful load has to do it.
  library.unload();
  return item;
}

const std::vector<TToolItem>& TToolHost::Discover(QMenu* tools, QMenu* commands, QMenu* scripts,
                                                  QMenu* notepad) {
  std::vector<TToolItem> items;
  for (const QString& file : ToolFiles(ProgramDir_)) items.push_back(LoadPlugin(file));
  int toolsPlaced = 0;
  // The order matters: a tool's kind is the index into this array and into `separated`. A null
  // menu leaves its tools out.
  QMenu* const menus[] = {tools, commands, scripts, notepad};
  // The Tools menu counts as separated from the start, because its tools go in at the top without
  // a separator.
  bool separated[4] = {true, false, false, false};
  for (TToolItem& item : items) {
    if (!item.Loaded || item.Kind > 3 || !menus[item.Kind]) continue;
    QMenu* menu = menus[item.Kind];
    auto* action = new QAction(item.Caption, menu);
    action->setObjectName(QStringLiteral("Tool_") + QFileInfo(item.FileName).completeBaseName());
    if (item.Kind == 0) {
      // Kind 0 first, in file-name order, above what the Tools menu holds already.
      const QList<QAction*> present = menu->actions();
      // With X and Y in the menu, tool A goes before X at position 0; the menu is then A, X, Y, so
      // tool B goes before index 1, again X, and gets position 1. In an empty menu the null
      // default appends.
      menu->insertAction(present.value(toolsPlaced, nullptr), action);
      item.MenuPos = static_cast<quint8>(toolsPlaced++);
    } else {
      if (!separated[item.Kind]) {
        menu->addSeparator();
        separated[item.Kind] = true;
      }
      // The size before adding is the index the action will have, separators included. A menu of
      // five actions gets its separator at 5, so its first tool is at 6 and the next at 7.
      item.MenuPos = static_cast<quint8>(menu->actions().size());
      menu->addAction(action);
    }
    // The click looks the entry up again by caption and position, as the list may say.
    connect(action, &QAction::triggered, this, [this, action] { ItemClicked(action); });
  }
  // Copied only after the loop, when the menu positions ItemClicked compares have been filled in.
  Items_ = items;
  return Items_;
}

bool TToolHost::RunPlugin(const QString& fileName) {
  const QString path = LibraryPath(ProgramDir_, fileName);
  QLibrary library(path);
  if (!library.load()) {
    Errors_(QStringLiteral("Erro!"), FailureText(LoadError_, path, library.errorString()));
    return false;
  }
  QString missing;
  const auto exec = Export<TPluginExec>(library, "PluginExec", missing);
  if (!exec) {
    Errors_(ProductName(), FailureText(LoadError_, path, missing));
    library.unload();
    return false;
  }
  // Record_ points into ExecutablePath_ and FontName_, members that outlive the call. It is made
  // afresh for each run, so a font set since the last one is picked up.
  Record_ = MakeRecord(Window_, ExecutablePath_, FontName_);
  // The folder is created before the tool starts, so the tool can expect to find it.
  QDir().mkpath(TempFolderOf(ProgramDir_));
  exec(&Record_);
  // Commands posted without waiting (text insertion) run before the library goes.
  QCoreApplication::sendPostedEvents(Window_, ToolCommandEventType());
  library.unload();
  return true;
}

// The position tells apart two tools with the same caption in one menu. It is the index Discover
// recorded, so the lookup relies on the menu keeping its order since then. A click that matches no
// entry does nothing.
void TToolHost::ItemClicked(QAction* item) {
  QMenu* menu = qobject_cast<QMenu*>(item->parent());
  if (!menu) return;
  QString caption = item->text();
  caption.remove(u'&');
  const auto position = menu->actions().indexOf(item);
  for (const TToolItem& entry : Items_)
    if (entry.Loaded && entry.Caption == caption && entry.MenuPos == position) {
      RunPlugin(entry.FileName);
      return;
    }
}

bool TToolHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Window_ && event->type() == ToolCommandEventType()) {
    const auto* command = static_cast<const TToolCommandEvent*>(event);
    if (Commands_) Commands_(command->Command, command->Argument);
    // The event is consumed even when no sink was given, so the window itself does not see tool
    // commands.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// An empty result means the arguments were not meant for a tool: no first argument, another
// ending, or no such file in Tools. Once the file exists the answer is 0, even when the library
// fails to load or is of another kind and is not run.
std::optional<int> RunToolFromCommandLine(const QStringList& arguments, const QString& programDir,
                                          const QString& errorText) {
  const QString first = arguments.value(0);
  if (!first.endsWith(QLatin1String(".so"))) return std::nullopt;
  const QString path = LibraryPath(programDir, first);
  if (!QFileInfo(path).isFile()) return std::nullopt;
  QLibrary library(path);
  if (!library.load()) {
    QMessageBox::critical(nullptr, ProductName(),
                          FailureText(errorText, path, library.errorString()));
    return 0;
  }
  QString missing;
  const auto type = Export<TGetPluginType>(library, "GetPluginType", missing);
  if (type && type() == 0) {
    const auto exec = Export<TPluginExec>(library, "PluginExec", missing);
    if (!exec) {
      QMessageBox::critical(nullptr, ProductName(), FailureText(errorText, path, missing));
    } else {
      const QByteArray exe = (programDir + QStringLiteral("/mv32")).toUtf8();
      const QByteArray font;
      // Both arrays are named locals so that the pointers in the record stay valid until exec
      // returns. The font is empty and the window null, as no main window exists here.
      THostApplication record = MakeRecord(nullptr, exe, font);
      QDir().mkpath(TempFolderOf(programDir));
      exec(&record);
    }
  }
  library.unload();
  return 0;
}
