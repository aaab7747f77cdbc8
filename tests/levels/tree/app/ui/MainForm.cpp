// The window may include itself, by either spelling.
#include "MainForm.h"

#include "app/ui/MainForm.h"

// The window builds the pages: it may include their headers.
#include "sprites/ui/SpritePage.h"
