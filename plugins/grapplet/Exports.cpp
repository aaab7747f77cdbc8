// The three functions the program looks up in Tools/Grapplet.so.
#include <cstdint>

#include "plugins/common/HostClient.h"
#include "plugins/common/HostLink.h"
#include "plugins/grapplet/Grapplet.h"

// Listed in the CNS/ST menu.
MV_TOOL_EXPORT std::uint8_t GetPluginType() {
  return 2;
}

MV_TOOL_EXPORT const char* GetPluginName() {
  return ToolDisplayName("zGrapplet", "Grapplet");
}

MV_TOOL_EXPORT std::uint8_t PluginExec(THostApplication* host) {
  // Nothing may unwind into the program's own frames across the library boundary.
  try {
    return RunGrapplet(host) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
