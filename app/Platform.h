#pragma once
// The few operating-system services the shell needs, behind one header so the rest of
// the program never reads /proc or the user settings store directly.
#include <QProcessEnvironment>
#include <QString>
#include <QtGlobal>

// Folder of the running executable: the read-only part of the program (languages, templates,
// word lists, tools) always lives here.
QString ProgramDir();

// True when this user may create files in `folder`. Judged on the permission bits too, so a
// folder made read-only counts as such even for the superuser.
bool FolderWritable(const QString& folder);

// Where the program keeps what it writes (settings, recent files, Temp/, the user's own
// snippets): the program folder itself when it is writable (a build tree or a portable copy),
// otherwise "Morvane" in the user's data folder ($XDG_DATA_HOME when it is set to an absolute
// path, else $HOME/.local/share).
QString UserDirFor(const QString& programDir, const QProcessEnvironment& env);
// The same for this process: ProgramDir() and its environment.
QString UserDir();

// Makes the user folder ready when it is not the program folder: creates it with its Temp/,
// and on first use starts its settings from the program folder's Config.mvc when one is
// shipped. Answers an empty text on success, otherwise what could not be done.
QString PrepareUserDir(const QString& programDir, const QString& userDir);

// How many running processes have an executable whose file name, lower-cased, equals
// `exeName` (this process included); with `ownOnly`, only those of the user running this one.
int CountProcessesNamed(const QString& exeName, bool ownOnly = false);

// Identifies the user running the program (the numeric user id), to keep what one user's
// copies share apart from another's.
QString CurrentUserKey();

// Physical memory still available to programs, in bytes; -1 when the system won't say.
qint64 AvailablePhysicalMemory();

// Resident memory of this process (its working set), in bytes; -1 when unknown.
qint64 WorkingSetBytes();

// Remembers the installation folder in the user settings store (value "Path").
void WriteInstallPath(const QString& folder);
QString ReadInstallPath();
