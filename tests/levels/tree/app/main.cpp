// The program entry builds the window: above every level.
#include <QApplication>

#include "app/ui/MainForm.h"
