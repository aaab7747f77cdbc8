#pragma once
// Small helpers shared by the test programs.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace mvtest {

// Reads a whole file; an empty array when it cannot be read.
QByteArray ReadAll(const QString& path);
// Writes bytes to a file, creating its folder; fails the calling test on error.
void WriteAll(const QString& path, const QByteArray& bytes);
// The folder of real characters made by other people, or empty when absent.
QString CorpusDir();

}  // namespace mvtest
