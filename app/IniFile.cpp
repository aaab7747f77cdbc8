/*
 * Keeps a settings file as a list of raw lines and answers each lookup by scanning them again, so
 * no index has to follow the edits. Find is the common step: the reads, WriteBytes and DeleteKey
 * all work from the line numbers it returns, which hold only until a line is inserted or removed.
 * Names and values are decoded on the way out, while untouched lines stay as bytes. Changes go
 * into Lines_ first, and Save then writes the whole list, at once or when the outermost EndUpdate
 * closes the batch.
 */
#include "app/IniFile.h"

#include <QFile>
#include <stdexcept>

#include "app/FileWrite.h"
#include "app/TextCodec.h"

namespace {

// Bytes are compared as unsigned, so accented letters from 0x80 up are not taken for blanks, while
// tabs and other control characters are.
QByteArray Trimmed(const QByteArray& s) {
  int b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.mid(b, e - b);
}

bool SameName(const QByteArray& a, const QString& b) {
  return QString::compare(DecodeSettingsText(a), b, Qt::CaseInsensitive) == 0;
}

// "[Name]" → Name; empty (and false) for other lines.
bool SectionName(const QByteArray& line, QByteArray* name) {
  const QByteArray t = Trimmed(line);
  if (!t.startsWith('[')) return false;
  // Without a closing bracket the rest of the line is the name, so "[Info" still opens Info. Text
  // after the bracket is ignored.
  const int close = t.indexOf(']');
  *name = Trimmed(t.mid(1, close < 0 ? -1 : close - 1));
  return true;
}

bool KeyOf(const QByteArray& line, QByteArray* key, QByteArray* value) {
  const QByteArray t = Trimmed(line);
  if (t.isEmpty() || t.startsWith(';')) return false;
  // The first "=" splits the line, so "a=b=c" gives the key "a" and the value "b=c". A line that
  // starts with "=" has no key and is passed over.
  const int eq = t.indexOf('=');
  if (eq <= 0) return false;
  *key = Trimmed(t.left(eq));
  if (value) *value = Trimmed(t.mid(eq + 1));
  return true;
}

QByteArray Unquoted(const QByteArray& v) {
  // Only a matching pair goes. The size test keeps a lone quote, which is its own first and last
  // character, as it is.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.mid(1, v.size() - 2);
  return v;
}

}  // namespace

TIniFile::TIniFile(const QString& fileName) : FileName_(fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = f.readAll();
  if (bytes.isEmpty()) return;
  const int firstLf = bytes.indexOf('\n');
  // Lines_ holds no line ends, so the first one found decides the style that ToBytes puts after
  // each line.
  if (firstLf > 0 && bytes[firstLf - 1] != '\r') Eol_ = "\n";
  FinalEol_ = bytes.endsWith('\n');
  Lines_ = bytes.split('\n');
  // Splitting "a\nb\n" leaves an empty third piece. It is dropped here, and FinalEol_ remembers
  // the line end instead, so no blank line is added at each save.
  if (FinalEol_) Lines_.removeLast();
  for (QByteArray& line : Lines_)
    if (line.endsWith('\r')) line.chop(1);
}

TIniFile::Found TIniFile::Find(const QString& section, const QString& key) const {
  Found found;
  QByteArray name;
  for (int i = 0; i < Lines_.size(); ++i) {
    if (!SectionName(Lines_[i], &name)) continue;
    // Tested before the name is compared, so any next header closes the section, even one that
    // repeats its name.
    if (found.sectionLine >= 0) {
      found.sectionEnd = i;
      break;
    }
    if (SameName(name, section)) found.sectionLine = i;
  }
  if (found.sectionLine < 0) return found;
  if (found.sectionEnd < 0) found.sectionEnd = Lines_.size();
  if (key.isEmpty()) return found;
  QByteArray k;
  for (int i = found.sectionLine + 1; i < found.sectionEnd; ++i) {
    if (KeyOf(Lines_[i], &k, nullptr) && SameName(k, key)) {
      found.keyLine = i;
      break;
    }
  }
  return found;
}

bool TIniFile::SectionExists(const QString& section) const {
  return Find(section, {}).sectionLine >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  return Find(section, key).keyLine >= 0;
}

QStringList TIniFile::ReadSection(const QString& section) const {
  QStringList keys;
  const Found f = Find(section, {});
  QByteArray k;
  for (int i = f.sectionLine + 1; f.sectionLine >= 0 && i < f.sectionEnd; ++i)
    if (KeyOf(Lines_[i], &k, nullptr)) keys << DecodeSettingsText(k);
  return keys;
}

QList<QPair<QString, QString>> TIniFile::ReadSectionValues(const QString& section) const {
  QList<QPair<QString, QString>> values;
  const Found f = Find(section, {});
  QByteArray k, v;
  for (int i = f.sectionLine + 1; f.sectionLine >= 0 && i < f.sectionEnd; ++i)
    if (KeyOf(Lines_[i], &k, &v))
      values.append({DecodeSettingsText(k), DecodeSettingsText(Unquoted(v))});
  return values;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const Found f = Find(section, key);
  // Only an absent key gives the default; a key with nothing after "=" gives an empty text.
  if (f.keyLine < 0) return def;
  QByteArray k, v;
  KeyOf(Lines_[f.keyLine], &k, &v);
  return DecodeSettingsText(Unquoted(v));
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  // The empty default makes an absent key fail the number parsing below, which then gives `def`.
  // Hexadecimal is parsed unsigned, so "$FFFFFFFF" is accepted and becomes -1.
  const QString text = ReadString(section, key, QString()).trimmed();
  bool ok = false;
  int value = 0;
  if (text.startsWith(QLatin1Char('$')))
    value = static_cast<int>(text.mid(1).toUInt(&ok, 16));
  else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    value = static_cast<int>(text.mid(2).toUInt(&ok, 16));
  else
    value = text.toInt(&ok, 10);
  return ok ? value : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  WriteBytes(section, key, value.toUtf8());
}

// When the section holds the key twice, the second line becomes the one that later reads find.
void TIniFile::DeleteKey(const QString& section, const QString& key) {
  const Found f = Find(section, key);
  if (f.keyLine < 0) return;
  Lines_.removeAt(f.keyLine);
  if (Batch_ == 0) Save();
}

void TIniFile::WriteBytes(const QString& section, const QString& key, const QByteArray& value) {
  const QByteArray line = key.toUtf8() + '=' + value;
  const Found f = Find(section, key);
  if (f.keyLine >= 0) {
    // The whole line is replaced, so blanks around the old "=" and anything after the old value go
    // with it.
    Lines_[f.keyLine] = line;
  } else if (f.sectionLine >= 0) {
    // After the section's last non-blank line, so blank separators stay between sections.
    int at = f.sectionEnd;
    while (at - 1 > f.sectionLine && Trimmed(Lines_[at - 1]).isEmpty()) --at;
    Lines_.insert(at, line);
  } else {
    if (!Lines_.isEmpty() && !Trimmed(Lines_.back()).isEmpty()) Lines_.append(QByteArray());
    Lines_.append('[' + section.toUtf8() + ']');
    Lines_.append(line);
  }
  FinalEol_ = true;
  if (Batch_ == 0) Save();
}

void TIniFile::EndUpdate() {
  // The count drops before Save, so a failed write leaves no batch open. An extra call without a
  // BeginUpdate does nothing.
  if (Batch_ > 0 && --Batch_ == 0) Save();
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray TIniFile::ToBytes() const {
  QByteArray out;
  for (int i = 0; i < Lines_.size(); ++i) {
    out += Lines_[i];
    if (i + 1 < Lines_.size() || FinalEol_) out += Eol_;
  }
  return out;
}

void TIniFile::Save() const {
  // The change stays in Lines_ when this throws, so a later successful save writes it too.
  if (const QString error = WriteWholeFile(FileName_, ToBytes()); !error.isEmpty())
    throw std::runtime_error(error.toStdString());
}
