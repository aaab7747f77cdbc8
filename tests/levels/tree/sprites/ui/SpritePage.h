#pragma once
#include <Qsci/qscilexer.h>

#include <QWidget>

#include "SpriteDialogs.h"
#include "app/ui/MainForm.h"
#include "app/ui/Shell.h"
#include "palettes/ui/PaletteGrid.h"
#include "sprites/Sff.h"
