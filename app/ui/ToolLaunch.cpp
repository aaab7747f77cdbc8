#include "app/ui/ToolLaunch.h"

std::optional<int> RunToolFromCommandLine(const QStringList&, const QString&, const QString&) {
  // Tool libraries are not loaded by this build yet; every command line starts the editor.
  return std::nullopt;
}
