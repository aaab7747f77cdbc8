#pragma once
#include <QMainWindow>

#include "app/ui/Shell.h"
