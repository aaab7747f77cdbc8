#pragma once
// One tool library found in the program's Tools/ folder, as the menus list it.
#include <QString>
#include <QtGlobal>

struct TToolItem {
  QString FileName;  // "Tintforge.so", without folder
  QString Caption;   // what its GetPluginName answered
  quint8 Kind = 0;   // 0 Tools menu, 1 CMD menu, 2 CNS/ST menu, 3 Notepad menu
  quint8 MenuPos = 0;
  bool Loaded = false;  // false: it could not be asked, and has no menu item
};
