#pragma once
// Reading and writing the text pages' files. Text is bytes: nothing is decoded or
// re-encoded on the way.
#include <QByteArray>
#include <QString>
#include <stdexcept>

class ETextFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws ETextFileError naming the file.
QByteArray ReadTextFile(const QString& path);
// Through a temporary file, so a failed save leaves the previous file intact. Throws
// ETextFileError naming the file.
void WriteTextFile(const QString& path, const QByteArray& bytes);
