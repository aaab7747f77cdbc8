// The three functions the program looks up in Tools/Tintforge.so (Tools menu).
#include "plugins/common/HostClient.h"
#include "plugins/tintforge/Tintforge.h"

MV_TOOL_EXPORTS(0, "zTintforge", "Tintforge", RunTintforge)
