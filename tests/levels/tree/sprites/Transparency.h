#pragma once
#include <Qsci/qsciscintilla.h>
#include <qpushbutton.h>

#include <QDialog>
#include <QtWidgets/QLabel>

#include "sprites/ui/SpritePage.h"
