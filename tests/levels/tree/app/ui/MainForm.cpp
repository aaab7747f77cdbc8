// The window may include itself, by either spelling.
#include "MainForm.h"

#include "app/ui/MainForm.h"
