#include "app/ui/Shell.h"
#include "plugins/common/ui/Picker.h"
