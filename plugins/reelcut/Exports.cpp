// The three functions the program looks up in Tools/Reelcut.so (Tools menu).
#include "plugins/common/HostClient.h"
#include "plugins/reelcut/Reelcut.h"

MV_TOOL_EXPORTS(0, "zReelcut", "Reelcut", RunReelcut)
