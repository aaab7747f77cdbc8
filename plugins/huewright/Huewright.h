#pragma once
// The entry the library's exports call; the window lives with the widgets (ui/).
#include "plugins/common/HostLink.h"

// Shows Huewright's window modally on the sprite the program has selected, owned by the host's
// owner widget when it gives one, in the language the host's settings name. The window has no
// OK button: it always answers that it was not closed with OK.
bool RunHuewright(THostApplication* host);
