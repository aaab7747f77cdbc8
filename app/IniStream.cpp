/*
 * Splits a definition file into lines and notes which of them are headers, then finds a value by
 * going from header to key line to the text after "=". Load and LoadFromBytes fill lines_ and
 * headers_ together, because the second holds indexes into the first. Nothing here changes a line.
 */
#include "app/IniStream.h"

#include <QFile>
#include <algorithm>

#include "app/Helpers.h"

namespace {

// The view points into `line` without copying, so it must not outlive that line.
QByteArrayView TrimmedView(const QByteArray& line) {
  qsizetype begin = 0;
  qsizetype end = line.size();
  while (begin < end && static_cast<unsigned char>(line[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(line[end - 1]) <= 32) --end;
  return QByteArrayView(line.constData() + begin, end - begin);
}

}  // namespace

bool TINIStream::Load(const QString& path) {
  lines_.clear();
  headers_.clear();
  loadError_.clear();
  QFile file(path);
  const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  // Asked after the read, so one test catches both a file that does not open and a read that
  // breaks off.
  if (file.error() != QFileDevice::NoError) {
    loadError_ = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
    return false;
  }
  if (StartsWithUtf16Mark(bytes)) {
    loadError_ = QStringLiteral(
                     "\"%1\" is saved as UTF-16 (Unicode) text, which the engine "
                     "cannot read. Save it as ANSI text in a text editor, then open "
                     "it again.")
                     .arg(path);
    return false;
  }
  LoadFromBytes(bytes);
  return true;
}

void TINIStream::LoadFromBytes(const QByteArray& bytes) {
  lines_ = SplitLines(bytes);
  headers_.clear();
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    if (TrimmedView(lines_[i]).startsWith('[')) headers_.push_back(i);
  }
}

qsizetype TINIStream::FindSection(const QByteArray& name) const {
  const QByteArray header = '[' + LowerAscii(name) + ']';
  for (const qsizetype line : headers_) {
    // The closing bracket is part of the prefix, so "[Files] ; main" matches "files" but "[Files
    // 2]" does not.
    if (StartsWithNoCase(TrimmedView(lines_[line]), header)) return line;
  }
  return -1;
}

bool TINIStream::SectionExists(const QByteArray& name) const {
  return FindSection(name) >= 0;
}

qsizetype TINIStream::SectionEnd(qsizetype header) const {
  // The binary search relies on headers_ being in rising order. With headers at 0, 5 and 9, the
  // section at 5 ends at 9, and the one at 9 ends at the line count.
  const auto next = std::upper_bound(headers_.begin(), headers_.end(), header);
  return next == headers_.end() ? lines_.size() : *next;
}

qsizetype TINIStream::FindKey(const QByteArray& section, const QByteArray& key) const {
  const qsizetype begin = FindSection(section);
  if (begin < 0) return -1;
  const qsizetype end = SectionEnd(begin);
  const QByteArray lowerKey = LowerAscii(key);
  for (qsizetype i = begin + 1; i < end; ++i) {
    const QByteArrayView line = TrimmedView(lines_[i]);
    if (!StartsWithNoCase(line, lowerKey)) continue;
    const QByteArrayView rest = line.sliced(lowerKey.size());
    qsizetype blank = 0;
    while (blank < rest.size() && static_cast<unsigned char>(rest[blank]) <= 32) ++blank;
    // For the key "st", "st = a.cns" leaves " = a.cns" and matches, while "stcommon = b" leaves
    // "common = b" and the search goes on.
    if (blank < rest.size() && rest[blank] == '=') return i;
  }
  return -1;
}

bool TINIStream::KeyExists(const QByteArray& section, const QByteArray& key) const {
  return FindKey(section, key) >= 0;
}

QByteArray TINIStream::ReadString(const QByteArray& section, const QByteArray& key,
                                  const QByteArray& def) const {
  const qsizetype line = FindKey(section, key);
  if (line < 0) return def;
  const QByteArray& text = lines_[line];
  // The comment must go before the quotes are looked at: `"Kung Fu" ; x` is first cut and trimmed
  // to `"Kung Fu"`, and only then does its closing quote stand last. Each quote is tested by
  // itself, so an unpaired one is removed as well.
  QByteArray value = TrimText(CutComment(text.mid(text.indexOf('=') + 1)));
  if (value.startsWith('"')) value.remove(0, 1);
  if (value.endsWith('"')) value.chop(1);
  return value;
}
