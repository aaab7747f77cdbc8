#pragma once
// The few operating-system services the shell needs, behind one header so the rest of
// the program never reads /proc or the user settings store directly.
#include <QString>
#include <QtGlobal>

// Folder of the running executable; everything the program stores beside itself lives here.
QString ProgramDir();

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
