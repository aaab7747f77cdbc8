#pragma once
// Small helpers shared by the test programs.
#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>
#include <vector>

namespace mvtest {

// A widget (or anything) a test goes on to use: when it is missing the test fails there and
// stops, instead of going on to use a null pointer.
template <class T>
T* Require(T* found, const char* what) {
  if (!found) throw std::runtime_error(std::string("missing: ") + what);
  return found;
}

// Reads a whole file; an empty array when it cannot be read.
QByteArray ReadAll(const QString& path);
// Writes bytes to a file, creating its folder; fails the calling test on error.
void WriteAll(const QString& path, const QByteArray& bytes);
// The folder of real characters made by other people, or empty when absent.
QString CorpusDir();
// A 768-byte palette whose entry i is (i, 255 - i, i xor 0x5A): every entry, and every
// byte within an entry, differs.
QByteArray RampPalette();

// Lines as standard strings, so a failed comparison prints them readably, and back.
using TStrings = std::vector<std::string>;
inline TStrings Std(const QList<QByteArray>& list) {
  TStrings out;
  for (const QByteArray& b : list) out.push_back(b.toStdString());
  return out;
}
inline QList<QByteArray> ByteLines(const TStrings& list) {
  QList<QByteArray> out;
  for (const std::string& s : list) out.append(QByteArray::fromStdString(s));
  return out;
}

// Points the desktop's data and settings folders (XDG_DATA_HOME, XDG_CONFIG_HOME) at "data" and
// "config" in `folder` while it lives.
struct XdgFoldersIn {
  explicit XdgFoldersIn(const QString& folder)
      : OldData(qgetenv("XDG_DATA_HOME")), OldConfig(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_DATA_HOME", (folder + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toLocal8Bit());
  }
  ~XdgFoldersIn() {
    qputenv("XDG_DATA_HOME", OldData);
    qputenv("XDG_CONFIG_HOME", OldConfig);
  }
  QByteArray OldData;
  QByteArray OldConfig;
};

// The SHA-256 of the bytes in lower-case hexadecimal, as sha256sum writes it.
inline QByteArray Sha256Hex(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Points the user's data folder at a test folder while it lives.
struct UserDataIn {
  explicit UserDataIn(const QString& folder) : Old(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", folder.toLocal8Bit());
  }
  ~UserDataIn() { qputenv("XDG_DATA_HOME", Old); }
  QByteArray Old;
};

}  // namespace mvtest

#include <QStringList>
#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{';
  for (const QString& s : list) *os << " \"" << s.toStdString() << '"';
  *os << " }";
}
