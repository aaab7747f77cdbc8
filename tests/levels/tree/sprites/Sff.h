#pragma once
// Qt Core and Gui are fine in model code, and so are the old Widgets names of the
// headers Qt 6 moved to Gui.
#include <qundostack.h>

#include <QAction>
#include <QImage>
#include <QString>
#include <QUndoStack>
// #include <QWidget> is only a comment here.
#include "Transparency.h"
#include "app/Workspace.h"
