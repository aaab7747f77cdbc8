#pragma once
// The save dialog every command uses. A name typed without an extension comes back from the
// toolkit's dialogs (and the desktop's own) exactly as typed, and a file "robo" is one the
// program's open dialogs then hide; so the chosen file type's extension is added here, and
// the overwrite question is asked only once the name is complete.
#include <QString>
#include <functional>

class QWidget;
class TShell;

// The extension of the first pattern of a name filter ("Sprites (*.sff *.SFF)" gives "sff");
// empty when that pattern names no plain extension ("All files (*)", "*.*").
QString FilterExtension(const QString& nameFilter);

// `path` with "." and the filter's extension added when its file name has no dot at all (the
// toolkit's own rule for a default suffix); any other path comes back unchanged.
QString WithFilterExtension(const QString& path, const QString& nameFilter);

// Asks for a file to write. `filters` are name filters joined by ";;"; `proposed` is the file
// (or folder) the dialog starts at. `selectedFilter`, when given, names the filter to start
// with and receives the one chosen. The name gets the chosen filter's extension when it has
// none; when that file exists, `confirmOverwrite` must say yes. Empty when cancelled.
QString AskSaveFileName(QWidget* parent, const QString& proposed, const QString& filters,
                        QString* selectedFilter, const std::function<bool()>& confirmOverwrite);

// The same, asking the window's yes/no question ("zOverMsg") before an existing file is
// replaced.
QString AskSaveFileName(TShell* shell, QWidget* parent, const QString& proposed,
                        const QString& filters, QString* selectedFilter = nullptr);
