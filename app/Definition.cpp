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

TDefinition ReadDefinition(const TINIStream& ini, const QDate& today) {
  const TDefinition fresh = NewDefinition(today);
  TDefinition def;
  QByteArray name = ini.ReadString("Info", "name", {});
  if (const qsizetype semicolon = name.indexOf(';'); semicolon >= 0) name.truncate(semicolon);
  def.Name = name;
  def.DisplayName = ini.ReadString("Info", "displayname", {});
  def.Date = ini.ReadString("Info", "versiondate", fresh.Date);
  def.MugenVersion = ini.ReadString("Info", "mugenversion", {});
  def.Author = ini.ReadString("Info", "author", {});
  def.PalDefaults = ini.ReadString("Info", "pal.defaults", fresh.PalDefaults);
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
