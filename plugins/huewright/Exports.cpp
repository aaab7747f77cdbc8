// The three functions the program looks up in Tools/Huewright.so.
#include <cstdint>

#include "plugins/common/HostClient.h"
#include "plugins/common/HostLink.h"
#include "plugins/huewright/Huewright.h"

// Tools menu.
MV_TOOL_EXPORT std::uint8_t GetPluginType() {
  return 0;
}

MV_TOOL_EXPORT const char* GetPluginName() {
  return ToolDisplayName("zHuewright", "Huewright");
}

MV_TOOL_EXPORT std::uint8_t PluginExec(THostApplication* host) {
  // Nothing may unwind into the program's own frames across the library boundary.
  try {
    return RunHuewright(host) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
