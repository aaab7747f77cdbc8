// The three functions the program looks up in Tools/Huewright.so (Tools menu).
#include "plugins/common/HostClient.h"
#include "plugins/huewright/Huewright.h"

MV_TOOL_EXPORTS(0, "zHuewright", "Huewright", RunHuewright)
