#pragma once
// The entry the library's exports call; the window lives with the widgets (ui/).
#include "plugins/common/HostLink.h"

// Shows Grapplet's window modally over the host's owner widget. True when the user inserted
// the throw into the script editor.
bool RunGrapplet(THostApplication* host);
