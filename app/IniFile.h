#pragma once
// The settings-file reader and writer. It behaves like the classic Windows profile
// functions: section and key names match without regard to letter case, values are
// trimmed, an existing key is rewritten in place, a missing key is appended to its section
// and a missing section to the end of the file. Every other line, comments included, is
// kept byte for byte. Each write goes to disk at once (through a temporary file), so a
// failing disk leaves the previous file intact and the error surfaces at the write.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TIniFile {
 public:
  // Reads the file when it exists; a missing file behaves as empty.
  explicit TIniFile(const QString& fileName);

  const QString& FileName() const { return FileName_; }

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QStringList ReadSection(const QString& section) const;  // key names in file order
  // The section's keys and values in file order, each value as ReadString reads it.
  QList<QPair<QString, QString>> ReadSectionValues(const QString& section) const;

  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  // Decimal, or hexadecimal after "$" or "0x"; the default when absent or not a number.
  int ReadInteger(const QString& section, const QString& key, int def) const;
  // True for any non-zero integer.
  bool ReadBool(const QString& section, const QString& key, bool def) const;

  // Throw std::runtime_error when the file cannot be written.
  void WriteString(const QString& section, const QString& key, const QString& value);
  // The value's bytes as they stand, for files whose text is not ours to re-encode.
  void WriteBytes(const QString& section, const QString& key, const QByteArray& value);
  // Removes the key's line from the section's first occurrence; nothing when it is absent.
  void DeleteKey(const QString& section, const QString& key);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);

  // Collects the writes between the two calls into one write of the file.
  void BeginUpdate() { ++Batch_; }
  void EndUpdate();

  // The file's bytes as they would be written now.
  QByteArray ToBytes() const;

 private:
  struct Found {
    int sectionLine = -1;  // header line of the first matching section
    int sectionEnd = -1;   // one past its last line
    int keyLine = -1;
  };
  Found Find(const QString& section, const QString& key) const;
  void Save() const;

  QString FileName_;
  QList<QByteArray> Lines_;
  QByteArray Eol_ = "\r\n";
  bool FinalEol_ = true;
  int Batch_ = 0;
};
