#include "app/Definition.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>

#include "app/FileWrite.h"
#include "app/Helpers.h"
#include "app/IniStream.h"
#include "scripts/CodePage.h"

const char* const kMugenVersions[9] = {"06,14,2003", "14,04,2002", "14,11,2001",
                                       "14,04,2001", "29,11,2000", "01,07,2000",
                                       "01,01,2000", "09,12,9X",   "06,27,9X"};

namespace {

QByteArray Quoted(const QByteArray& value) {
  return '"' + value + '"';
}

QByteArray TrimEnd(QByteArray value) {
  while (!value.isEmpty() && static_cast<unsigned char>(value.back()) <= ' ') value.chop(1);
  return value;
}

QList<QByteArray> NumberedKeys(const TINIStream& ini, const char* prefix) {
  QList<QByteArray> values;
  for (int n = 1; n <= 12; ++n) {
    const QByteArray key = prefix + QByteArray::number(n);
    if (ini.KeyExists("Files", key)) values << TrimEnd(ini.ReadString("Files", key, {}));
  }
  return values;
}

}  // namespace

TDefinition NewDefinition(const QDate& today) {
  TDefinition def;
  def.Date = today.toString(QStringLiteral("MM,dd,yyyy")).toLatin1();
  def.MugenVersion = kNewMugenVersion;
  return def;
}

TDefinitionKind DefinitionKindOf(const TINIStream& ini) {
  if (ini.SectionExists("StageInfo")) return TDefinitionKind::Stage;
  if (ini.SectionExists("SceneDef")) return TDefinitionKind::Storyboard;
  return TDefinitionKind::Character;
}

namespace {

// The fields, each absent key giving the value `absent` has.
TDefinition ReadFields(const TINIStream& ini, const TDefinition& absent) {
  TDefinition def;
  QByteArray name = ini.ReadString("Info", "name", {});
  if (const qsizetype semicolon = name.indexOf(';'); semicolon >= 0) name.truncate(semicolon);
  def.Name = name;
  def.DisplayName = ini.ReadString("Info", "displayname", {});
  def.Date = ini.ReadString("Info", "versiondate", absent.Date);
  def.MugenVersion = ini.ReadString("Info", "mugenversion", {});
  def.Author = ini.ReadString("Info", "author", {});
  def.PalDefaults = ini.ReadString("Info", "pal.defaults", absent.PalDefaults);
  const struct {
    const char* key;
    QByteArray TDefinition::*field;
  } files[] = {{"sprite", &TDefinition::Sprite},    {"sound", &TDefinition::Sound},
               {"anim", &TDefinition::Anim},        {"cmd", &TDefinition::Cmd},
               {"cns", &TDefinition::Cns},          {"st", &TDefinition::St},
               {"stcommon", &TDefinition::StCommon}};
  for (const auto& f : files) def.*f.field = TrimEnd(ini.ReadString("Files", f.key, {}));
  def.Palettes = NumberedKeys(ini, "pal");
  def.ExtraStates = NumberedKeys(ini, "st");
  def.IntroStoryboard = ini.ReadString("Arcade", "intro.storyboard", {});
  def.EndingStoryboard = ini.ReadString("Arcade", "ending.storyboard", {});
  return def;
}

}  // namespace

TDefinition ReadDefinition(const TINIStream& ini, const QDate& today) {
  return ReadFields(ini, NewDefinition(today));
}

TDefinition ReadDefinitionAsWritten(const TINIStream& ini) {
  TDefinition empty;
  empty.PalDefaults.clear();
  return ReadFields(ini, empty);
}

namespace {

bool Blank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

bool BlankOrComment(const QByteArray& line) {
  const QByteArray text = TrimText(line);
  return text.isEmpty() || text.startsWith(';');
}

// The definition's text as lines that keep their own ends ("\r\n", "\n", "\r", or none for
// a last line without one), split where TINIStream splits, so that its lookups name these
// lines: a write changes the very line a read takes its value from.
class TDefinitionText {
 public:
  explicit TDefinitionText(const QByteArray& bytes) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\r' && bytes[i] != '\n') continue;
      const qsizetype endSize =
          bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
      Lines_.append({bytes.mid(start, i - start), bytes.mid(i, endSize)});
      i += endSize - 1;
      start = i + 1;
    }
    if (start < bytes.size()) Lines_.append({bytes.mid(start), {}});
    for (const TLine& line : Lines_)
      if (!line.end.isEmpty()) {
        Eol_ = line.end;
        break;
      }
    Ini_.LoadFromBytes(bytes);
  }

  const TINIStream& Ini() const { return Ini_; }

  QByteArray Bytes() const {
    QByteArray bytes;
    for (const TLine& line : Lines_) bytes += line.text + line.end;
    return bytes;
  }

  // The key's line gets the new value in place of the old one, keeping everything else of
  // the line: the blanks around "=", the padding up to a comment (or the line's end) as far
  // as the new value leaves room for it, the comment. A key the section lacks is added to
  // it, `after` the given line when there is one; a missing section to the end of the file.
  void Set(const QByteArray& section, const QByteArray& key, const QByteArray& value, bool quoted,
           qsizetype after = -1) {
    if (const qsizetype line = Ini_.FindKey(section, key); line >= 0) {
      Lines_[line].text = WithValue(Lines_[line].text, value, quoted);
    } else if (const qsizetype header = Ini_.FindSection(section); header >= 0) {
      qsizetype at = after >= 0 ? after + 1 : Ini_.SectionEnd(header);
      // Blank lines and comments at the end of a section introduce the next one.
      if (after < 0)
        while (at - 1 > header && BlankOrComment(Lines_[at - 1].text)) --at;
      Insert(at, KeyLine(key, value, quoted));
    } else {
      if (!Lines_.isEmpty() && !TrimText(Lines_.back().text).isEmpty()) Insert(Lines_.size(), {});
      Insert(Lines_.size(), '[' + section + ']');
      Insert(Lines_.size(), KeyLine(key, value, quoted));
    }
    Ini_.LoadFromBytes(Bytes());
  }

  void Delete(const QByteArray& section, const QByteArray& key) {
    const qsizetype line = Ini_.FindKey(section, key);
    if (line < 0) return;
    // A file that ended without a line end still does.
    if (Lines_[line].end.isEmpty() && line > 0) Lines_[line - 1].end.clear();
    Lines_.removeAt(line);
    Ini_.LoadFromBytes(Bytes());
  }

 private:
  struct TLine {
    QByteArray text;
    QByteArray end;
  };

  static QByteArray Value(const QByteArray& value, bool quoted) {
    return quoted ? Quoted(value) : value;
  }

  static QByteArray KeyLine(const QByteArray& key, const QByteArray& value, bool quoted) {
    return key + '=' + Value(value, quoted);
  }

  static QByteArray WithValue(const QByteArray& line, const QByteArray& value, bool quoted) {
    const qsizetype equals = line.indexOf('=');
    const qsizetype semicolon = line.indexOf(';', equals + 1);
    const qsizetype fieldEnd = semicolon < 0 ? line.size() : semicolon;
    qsizetype begin = equals + 1;
    while (begin < fieldEnd && Blank(line[begin])) ++begin;
    qsizetype end = fieldEnd;
    while (end > begin && Blank(line[end - 1])) --end;
    // A value the file quotes stays quoted.
    const bool fileQuotes = begin < end && line[begin] == '"';
    if (begin == end) {
      // No value yet: it goes after the one blank that follows "=", if any.
      begin = equals + 1;
      if (begin < fieldEnd && line[begin] == ' ') ++begin;
      end = begin;
    }
    const QByteArray text = Value(value, quoted || fileQuotes);
    QByteArray padding = line.mid(end, fieldEnd - end);
    if (!padding.isEmpty() && padding.count(' ') == padding.size()) {
      // Spaces line the comments (or nothing) up in a column: kept as far as they fit, and
      // at least one stays before a comment.
      const qsizetype room = fieldEnd - begin - text.size();
      padding.fill(' ', std::max<qsizetype>(room, semicolon < 0 ? 0 : 1));
    }
    return line.left(begin) + text + padding + line.mid(fieldEnd);
  }

  void Insert(qsizetype at, const QByteArray& text) {
    TLine line{text, Eol_};
    // A file that ended without a line end still does.
    if (at == Lines_.size() && at > 0 && Lines_[at - 1].end.isEmpty()) {
      Lines_[at - 1].end = Eol_;
      line.end.clear();
    }
    Lines_.insert(at, line);
  }

  QList<TLine> Lines_;
  QByteArray Eol_ = "\r\n";
  TINIStream Ini_;
};

// pal1 ... or st1 ...: the present values in number order, each the list's line of its
// number; the list's K lines become keys 1 ... K. A line that stays is untouched, a new key
// follows the last key of its kind, and keys beyond the list go.
void WriteNumbered(TDefinitionText& text, const char* prefix, const QList<QByteArray>& values,
                   bool everything) {
  const QByteArray files = "Files";
  if (!everything && NumberedKeys(text.Ini(), prefix) == values) return;
  auto key = [prefix](int n) { return prefix + QByteArray::number(n); };
  for (int n = 1; n <= std::max<int>(12, values.size()); ++n) {
    if (n > values.size()) {
      if (n <= 12) text.Delete(files, key(n));
      continue;
    }
    const QByteArray& value = values[n - 1];
    if (text.Ini().KeyExists(files, key(n))) {
      if (TrimEnd(text.Ini().ReadString(files, key(n), {})) != value)
        text.Set(files, key(n), value, false);
      continue;
    }
    qsizetype last = -1;
    for (int m = 1; m <= std::max<int>(12, values.size()); ++m)
      last = std::max(last, text.Ini().FindKey(files, key(m)));
    text.Set(files, key(n), value, false, last);
  }
}

}  // namespace

void WriteDefinition(const QString& path, const TDefinition& def) {
  QFile file(path);
  const QByteArray bytes =
      DefinitionBytes(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), def);
  file.close();
  if (const QString error = WriteWholeFile(path, bytes); !error.isEmpty())
    throw std::runtime_error(error.toStdString());
}

QByteArray DefinitionBytes(const QByteArray& written, const TDefinition& def) {
  TDefinitionText text(written);
  // A new file gets every key; an existing one only the values that changed, so a
  // definition saved without change comes back as it was, comments and layout included.
  const bool everything = TrimText(text.Bytes()).isEmpty();
  const TDefinition old = ReadDefinitionAsWritten(text.Ini());
  struct TField {
    const char* section;
    const char* key;
    QByteArray TDefinition::*field;
    bool quoted;
  };
  auto write = [&](std::initializer_list<TField> fields) {
    for (const TField& f : fields)
      if (everything || def.*f.field != old.*f.field)
        text.Set(f.section, f.key, def.*f.field, f.quoted);
  };
  write({{"Info", "name", &TDefinition::Name, true},
         {"Info", "displayname", &TDefinition::DisplayName, true},
         {"Info", "versiondate", &TDefinition::Date, false},
         {"Info", "mugenversion", &TDefinition::MugenVersion, false},
         {"Info", "author", &TDefinition::Author, true},
         {"Info", "pal.defaults", &TDefinition::PalDefaults, false},
         {"Files", "sprite", &TDefinition::Sprite, false},
         {"Files", "sound", &TDefinition::Sound, false},
         {"Files", "anim", &TDefinition::Anim, false},
         {"Files", "cmd", &TDefinition::Cmd, false},
         {"Files", "cns", &TDefinition::Cns, false},
         {"Files", "st", &TDefinition::St, false},
         {"Files", "stcommon", &TDefinition::StCommon, false}});
  WriteNumbered(text, "pal", def.Palettes, everything);
  WriteNumbered(text, "st", def.ExtraStates, everything);
  write({{"Arcade", "intro.storyboard", &TDefinition::IntroStoryboard, false},
         {"Arcade", "ending.storyboard", &TDefinition::EndingStoryboard, false}});
  return text.Bytes();
}

QByteArray StageSpriteField(const TINIStream& ini) {
  QByteArray spr = ini.ReadString("BGdef", "spr", {});
  spr.replace('/', '\\');
  const qsizetype at = LowerAscii(spr).indexOf("stages\\");
  if (at >= 0) spr.remove(at, 7);
  return spr;
}

QByteArray StoryboardSpriteField(const TINIStream& ini) {
  QByteArray spr = ini.ReadString("SceneDef", "spr", {});
  spr.replace('/', '\\');
  return spr;
}

QString ResolveDefinitionField(const QString& definitionFolder, const QByteArray& field) {
  const QByteArray name = TrimText(field);
  if (name.isEmpty()) return {};
  // A name with bytes past ASCII was written in UTF-8 or in the author's code page; unpacked
  // on this system the file is named in UTF-8. The name as UTF-8 first (when the bytes are
  // valid UTF-8), then as Latin-1, then as the code page the bytes read as, then as the
  // other one.
  QStringList candidates;
  if (QByteArrayView(name).isValidUtf8()) candidates << QString::fromUtf8(name);
  if (const QString latin1 = QString::fromLatin1(name); !candidates.contains(latin1))
    candidates << latin1;
  const TCodePage detected = DetectCodePage(name);
  for (TCodePage page :
       {detected, detected == TCodePage::ShiftJis ? TCodePage::Windows1252 : TCodePage::ShiftJis}) {
    const QString decoded = DecodeText(name, page);
    if (!candidates.contains(decoded)) candidates << decoded;
  }
  for (const QString& candidate : candidates) {
    const QString path = ResolvePathIgnoringCase(definitionFolder, candidate);
    if (!path.isEmpty() && QFileInfo(path).isFile()) return path;
  }
  return {};
}

bool HasFileNamedInLegacyBytes(const QString& folder, const QByteArray& field) {
#ifdef Q_OS_WIN
  // Names on disk are Unicode there: no file keeps its legacy bytes.
  Q_UNUSED(folder);
  Q_UNUSED(field);
  return false;
#else
  const QByteArray name = TrimText(field);
  if (name.isEmpty() || QByteArrayView(name).isValidUtf8()) return false;
  // Walked with the file system's own bytes: the names Qt lists are UTF-8 ones only.
  std::error_code error;
  std::filesystem::path path(QFile::encodeName(QFileInfo(folder).absoluteFilePath()).toStdString());
  const QList<QByteArray> parts = QByteArray(name).replace('\\', '/').split('/');
  for (const QByteArray& part : parts) {
    if (part.isEmpty() || part == ".") continue;
    if (part == "..") {
      path = path.parent_path();
      continue;
    }
    const QByteArray wanted = LowerAscii(part);
    std::filesystem::path next;
    try {
      for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        const std::string raw = entry.path().filename().native();
        if (LowerAscii(QByteArray(raw.data(), static_cast<qsizetype>(raw.size()))) == wanted) {
          next = entry.path();
          break;
        }
      }
    } catch (const std::filesystem::filesystem_error&) {
      return false;
    }
    if (next.empty()) return false;
    path = next;
  }
  return std::filesystem::is_regular_file(path, error);
#endif
}

bool NameLeavesFolder(const QString& folder, const QByteArray& name, const QString& resolved) {
  const QByteArray trimmed = TrimText(name);
  // "/x", "\\server\x" and "C:x" do not start from the folder.
  if (trimmed.startsWith('/') || trimmed.startsWith('\\') ||
      (trimmed.size() >= 2 && trimmed[1] == ':' &&
       QChar::isLetter(static_cast<unsigned char>(trimmed[0]))))
    return true;
  int depth = 0;
  for (const QByteArray& part : QByteArray(trimmed).replace('\\', '/').split('/')) {
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.isEmpty() && part != ".") {
      ++depth;
    }
  }
  if (resolved.isEmpty()) return false;
  // Real paths on both sides: a link inside the folder may lead anywhere.
  const QString root = QFileInfo(folder).canonicalFilePath();
  const QString real = QFileInfo(resolved).canonicalFilePath();
  // A link that leads nowhere cannot be shown to stay inside.
  if (root.isEmpty() || real.isEmpty()) return QFileInfo(resolved).isSymLink();
  return !real.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

TCharacterFiles CharacterFiles(const TDefinition& def, const QString& definitionFolder) {
  auto resolve = [&definitionFolder](const QByteArray& field) {
    return ResolveDefinitionField(definitionFolder, field);
  };
  TCharacterFiles files;
  files.Sprites = resolve(def.Sprite);
  files.Animation = resolve(def.Anim);
  files.Sounds = resolve(def.Sound);
  files.Commands = resolve(def.Cmd);
  QList<QByteArray> texts{def.Cns};
  if (def.St != def.Cns) texts << def.St;
  if (def.StCommon != def.Cns && def.StCommon != def.St) texts << def.StCommon;
  texts += def.ExtraStates;
  for (const QByteArray& field : texts)
    if (const QString text = resolve(field); !text.isEmpty()) files.Scripts << text;
  // One page per palette the definition names, even when two slots name the same file: the
  // tabs then stand for the slots the engine offers.
  for (const QByteArray& line : def.Palettes)
    if (const QString palette = resolve(line); !palette.isEmpty()) files.Palettes << palette;
  return files;
}
