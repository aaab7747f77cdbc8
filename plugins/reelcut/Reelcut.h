#pragma once
// The entry the library's exports call; the window lives with the widgets (ui/).
#include "plugins/common/HostLink.h"

// Shows Reelcut's dialog modally over the host's owner widget. No control ends it with OK, so
// the answer is always false.
bool RunReelcut(THostApplication* host);
