#pragma once
// The entry the library's exports call. The window itself lives with the widgets
// (ui/TintforgeForm.cpp); the exports only need to start it.
#include "plugins/common/HostLink.h"

// Shows Tintforge's window modally, owned by the host's owner widget when it gives one, in
// the language the host's settings name. True when the window was closed with Close.
bool RunTintforge(THostApplication* host);
