// The three functions the program looks up in Tools/Grapplet.so (CNS/ST menu).
#include "plugins/common/HostClient.h"
#include "plugins/grapplet/Grapplet.h"

MV_TOOL_EXPORTS(2, "zGrapplet", "Grapplet", RunGrapplet)
