#pragma once
// The save dialog every command uses. A name typed without an extension comes back from the
// toolkit's dialogs (and the desktop's own) exactly as typed, and a file "robo" is one the
// program's open dialogs then hide; so the chosen file type's extension is added here, and
// the overwrite question is asked only once the name is complete.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TShell;

// The extension of the first pattern of a name filter ("Sprites (*.sff *.SFF)" gives "sff");
// empty when that pattern names no plain extension ("All files (*)", "*.*").
QString FilterExtension(const QString& nameFilter);

// `path` with "." and the filter's extension added when its file name has no dot at all (the
// toolkit's own rule for a default suffix); any other path comes back unchanged.
QString WithFilterExtension(const QString& path, const QString& nameFilter);

// A file dialog's title: the command's text without its dots ("Open...", "Save As...") and
// the first file type of the filters ("Save As - Sprites").
QString DialogTitle(const QString& command, const QString& filters);

// Where a file dialog opens: the folder of `near` (a file or a folder) when it exists,
// else the folder of the last file chosen in any dialog, else the user's home.
QString StartFolder(const QString& near);

// Asks for an existing file (or several) to read, starting by `near` (see StartFolder).
// Empty when cancelled. The shell variants title the dialog "Open - <first file type>" in
// the user's language.
QString AskOpenFileName(QWidget* parent, const QString& title, const QString& near,
                        const QString& filters);
QStringList AskOpenFileNames(QWidget* parent, const QString& title, const QString& near,
                             const QString& filters);
QString AskOpenFileName(TShell* shell, QWidget* parent, const QString& near,
                        const QString& filters);
QStringList AskOpenFileNames(TShell* shell, QWidget* parent, const QString& near,
                             const QString& filters);

// Asks for a file to write. `filters` are name filters joined by ";;"; `proposed` is the file
// (or folder) the dialog starts at. `selectedFilter`, when given, names the filter to start
// with and receives the one chosen. The name gets the chosen filter's extension when it has
// none; when that file exists, `confirmOverwrite` must say yes. Empty when cancelled.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& proposed,
                        const QString& filters, QString* selectedFilter,
                        const std::function<bool()>& confirmOverwrite);

// The same, titled "Save As - <first file type>" in the user's language, asking the window's
// yes/no question ("zOverMsg") before an existing file is replaced.
QString AskSaveFileName(TShell* shell, QWidget* parent, const QString& proposed,
                        const QString& filters, QString* selectedFilter = nullptr);
