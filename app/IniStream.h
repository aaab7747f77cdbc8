#pragma once
// The tolerant INI reader for definition files. DEF files are written by hand and by many
// tools, so it matches sections and keys by a prefix test on the trimmed, lower-cased line
// and only ever looks at the first occurrence of a section. The lines are kept as read.
#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

class TINIStream {
 public:
  // Clears, then reads the file. False (and no lines) when it cannot be read, or when it is
  // UTF-16 text, whose keys a byte reader would not see (saving into it would then add 8-bit
  // lines to a UTF-16 file); LoadError() says why, naming the file.
  bool Load(const QString& path);
  const QString& LoadError() const { return loadError_; }
  void LoadFromBytes(const QByteArray& bytes);

  // True when a line starts with "[name]".
  bool SectionExists(const QByteArray& name) const;
  // True when a line of the section's first occurrence starts with the key followed,
  // after optional blanks, by "=". "st" is therefore not found in a "stcommon" line.
  bool KeyExists(const QByteArray& section, const QByteArray& key) const;
  // The value of the key's first line: the text after its first "=", cut at the first ";",
  // trimmed, with one leading and one trailing double quote removed. The default when the
  // key is absent.
  QByteArray ReadString(const QByteArray& section, const QByteArray& key,
                        const QByteArray& def) const;

  const QList<QByteArray>& Lines() const { return lines_; }

  // Where the values are, for a writer that must change the very line a read takes its
  // value from. The line of the key inside the section's first occurrence, or -1.
  qsizetype FindKey(const QByteArray& section, const QByteArray& key) const;
  // The first header line of the section, or -1.
  qsizetype FindSection(const QByteArray& name) const;
  // One past the last line of the section whose header is the line `header`.
  qsizetype SectionEnd(qsizetype header) const;

 private:
  QList<QByteArray> lines_;
  QString loadError_;
  // Lines whose trimmed text starts with "[", in file order: only these can open or close a
  // section, so lookups never walk the lines of other sections.
  std::vector<qsizetype> headers_;
};
