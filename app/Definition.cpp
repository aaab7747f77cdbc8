#include "app/Definition.h"

#include <QFileInfo>

#include "app/Helpers.h"
#include "app/IniFile.h"
#include "app/IniStream.h"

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
  } files[] = {{"sprite", &TDefinition::Sprite}, {"sound", &TDefinition::Sound},
               {"anim", &TDefinition::Anim},     {"cmd", &TDefinition::Cmd},
               {"cns", &TDefinition::Cns},       {"st", &TDefinition::St},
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

void WriteDefinition(const QString& path, const TDefinition& def) {
  TIniFile ini(path);
  ini.BeginUpdate();
  const QString info = QStringLiteral("Info"), files = QStringLiteral("Files");
  ini.WriteBytes(info, QStringLiteral("name"), Quoted(def.Name));
  ini.WriteBytes(info, QStringLiteral("displayname"), Quoted(def.DisplayName));
  ini.WriteBytes(info, QStringLiteral("versiondate"), def.Date);
  ini.WriteBytes(info, QStringLiteral("mugenversion"), def.MugenVersion);
  ini.WriteBytes(info, QStringLiteral("author"), Quoted(def.Author));
  ini.WriteBytes(info, QStringLiteral("pal.defaults"), def.PalDefaults);
  ini.WriteBytes(files, QStringLiteral("sprite"), def.Sprite);
  ini.WriteBytes(files, QStringLiteral("sound"), def.Sound);
  ini.WriteBytes(files, QStringLiteral("anim"), def.Anim);
  ini.WriteBytes(files, QStringLiteral("cmd"), def.Cmd);
  ini.WriteBytes(files, QStringLiteral("cns"), def.Cns);
  ini.WriteBytes(files, QStringLiteral("st"), def.St);
  ini.WriteBytes(files, QStringLiteral("stcommon"), def.StCommon);
  // Deleted first and written again, so the written ones end up in number order at the
  // end of the section.
  for (int n = 1; n <= def.Palettes.size(); ++n)
    ini.DeleteKey(files, QStringLiteral("pal%1").arg(n));
  for (int n = 1; n <= def.ExtraStates.size(); ++n)
    ini.DeleteKey(files, QStringLiteral("st%1").arg(n));
  for (int n = 1; n <= def.Palettes.size(); ++n)
    ini.WriteBytes(files, QStringLiteral("pal%1").arg(n), def.Palettes[n - 1]);
  for (int n = 1; n <= def.ExtraStates.size(); ++n)
    ini.WriteBytes(files, QStringLiteral("st%1").arg(n), def.ExtraStates[n - 1]);
  ini.WriteBytes(QStringLiteral("Arcade"), QStringLiteral("intro.storyboard"),
                 def.IntroStoryboard);
  ini.WriteBytes(QStringLiteral("Arcade"), QStringLiteral("ending.storyboard"),
                 def.EndingStoryboard);
  ini.EndUpdate();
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
  if (TrimText(field).isEmpty()) return {};
  const QString path =
      ResolvePathIgnoringCase(definitionFolder, QString::fromLatin1(TrimText(field)));
  return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

namespace {

// Windows-1252 bytes 80-9F; 0 where the code page defines none.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The byte of one character, or -1 when it has none.
int StorableByte(char16_t c) {
  if (c <= 0xFF) return c;
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == c) return 0x80 + i;
  return -1;
}

}  // namespace

QString DefinitionFieldText(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char b : bytes) {
    const auto byte = static_cast<quint8>(b);
    const char16_t shown = byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : 0;
    text.append(QChar(shown != 0 ? shown : static_cast<char16_t>(byte)));
  }
  return text;
}

QByteArray DefinitionFieldBytes(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (const QChar c : text)
    if (const int byte = StorableByte(c.unicode()); byte >= 0)
      bytes.append(static_cast<char>(byte));
  return bytes;
}

QString FirstUnstorable(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (StorableByte(text[i].unicode()) >= 0) continue;
    const bool pair =
        text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    return text.mid(i, pair ? 2 : 1);
  }
  return {};
}
