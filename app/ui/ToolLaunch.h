#pragma once
// Starting the program with a tool library as its first argument runs that tool alone,
// without the main window. This is the one place the program entry asks about it.
#include <QString>
#include <QStringList>
#include <optional>

// The exit code when the arguments named a tool library that was handled; nothing when
// the program should start normally.
std::optional<int> RunToolFromCommandLine(const QStringList& arguments, const QString& programDir,
                                          const QString& errorText);
