#pragma once
// Model code reaching up into the window: both the model and the window rule.
#include <QString>

#include "app/ui/MainForm.h"
