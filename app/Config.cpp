#include "app/Config.h"

#include <QStringList>

#include "app/IniFile.h"

namespace {
const QString kMain = QStringLiteral("Main");
const QString kColors = QStringLiteral("Colors");

const char* const kEditorColorKeys[kEditorColorCount] = {"clBackground", "clNone", "clComment",
                                                         "clBrace",      "clKeys", "clNumber",
                                                         "clKode",       "clStr",  "clString"};

int InRange(int value, int lo, int hi, int def) {
  return value < lo || value > hi ? def : value;
}

TColor ReadColor(const TIniFile& ini, const QString& key, TColor def, QStringList* bad) {
  const QString text = ini.ReadString(kColors, key, QString());
  if (text.isEmpty()) return def;
  TColor color = def;
  if (!StringToColor(text, &color)) {
    if (bad) bad->append(key);
    return def;
  }
  return color;
}
}  // namespace

const char* EditorColorKey(int index) {
  return kEditorColorKeys[index];
}

TConfig ReadConfig(const TIniFile& ini, QStringList* badColorKeys) {
  TConfig c;
  c.Language = ini.ReadString(kMain, QStringLiteral("Language"), c.Language);
  c.MugenExe = ini.ReadString(kMain, QStringLiteral("MugenExe"), c.MugenExe);
  c.MugenExeDOS = ini.ReadString(kMain, QStringLiteral("MugenExeDOS"), c.MugenExeDOS);
  c.RunParameters = ini.ReadString(kMain, QStringLiteral("RunParameters"), c.RunParameters);
  c.ExtApp1 = ini.ReadString(kMain, QStringLiteral("ExtApp1"), c.ExtApp1);
  c.ExtApp2 = ini.ReadString(kMain, QStringLiteral("ExtApp2"), c.ExtApp2);
  c.FakeEff = InRange(ini.ReadInteger(kMain, QStringLiteral("FakeEff"), c.FakeEff), 0, 3, 0);
  c.Convert24 = ini.ReadBool(kMain, QStringLiteral("Convert24"), c.Convert24);
  c.AddEnd = ini.ReadBool(kMain, QStringLiteral("AddEnd"), c.AddEnd);
  c.Backup = ini.ReadBool(kMain, QStringLiteral("Backup"), c.Backup);
  c.CruzSFF = InRange(ini.ReadInteger(kMain, QStringLiteral("CruzSFF"), c.CruzSFF), 1, 4, 1);
  c.Ruler = ini.ReadBool(kMain, QStringLiteral("Ruler"), c.Ruler);
  c.Mini = ini.ReadBool(kMain, QStringLiteral("Mini"), c.Mini);
  c.DefaultPanel = ini.ReadBool(kMain, QStringLiteral("DefaultPanel"), c.DefaultPanel);
  c.PalPanel = ini.ReadBool(kMain, QStringLiteral("PalPanel"), c.PalPanel);
  c.WindowState = ini.ReadBool(kMain, QStringLiteral("WindowState"), c.WindowState);
  c.Left = ini.ReadInteger(kMain, QStringLiteral("Left"), c.Left);
  c.Top = ini.ReadInteger(kMain, QStringLiteral("Top"), c.Top);
  c.Width = ini.ReadInteger(kMain, QStringLiteral("Width"), c.Width);
  c.Height = ini.ReadInteger(kMain, QStringLiteral("Height"), c.Height);
  for (int i = 0; i < kEditorColorCount; ++i)
    c.EditorColors[i] =
        ReadColor(ini, QString::fromLatin1(kEditorColorKeys[i]), c.EditorColors[i], badColorKeys);
  c.Background = ReadColor(ini, QStringLiteral("Background"), c.Background, badColorKeys);
  return c;
}

void WriteOptions(TIniFile& ini, const TConfig& c) {
  ini.BeginUpdate();
  ini.WriteString(kMain, QStringLiteral("MugenExe"), c.MugenExe);
  ini.WriteString(kMain, QStringLiteral("MugenExeDOS"), c.MugenExeDOS);
  ini.WriteInteger(kMain, QStringLiteral("FakeEff"), c.FakeEff);
  ini.WriteBool(kMain, QStringLiteral("Convert24"), c.Convert24);
  ini.WriteBool(kMain, QStringLiteral("AddEnd"), c.AddEnd);
  ini.WriteString(kMain, QStringLiteral("ExtApp1"), c.ExtApp1);
  ini.WriteString(kMain, QStringLiteral("ExtApp2"), c.ExtApp2);
  ini.EndUpdate();
}

void WriteOnClose(TIniFile& ini, const TConfig& c) {
  ini.BeginUpdate();
  ini.WriteBool(kMain, QStringLiteral("DefaultPanel"), c.DefaultPanel);
  ini.WriteBool(kMain, QStringLiteral("PalPanel"), c.PalPanel);
  ini.WriteBool(kMain, QStringLiteral("WindowState"), c.WindowState);
  ini.WriteInteger(kMain, QStringLiteral("Left"), c.Left);
  ini.WriteInteger(kMain, QStringLiteral("Top"), c.Top);
  ini.WriteInteger(kMain, QStringLiteral("Width"), c.Width);
  ini.WriteInteger(kMain, QStringLiteral("Height"), c.Height);
  ini.WriteInteger(kMain, QStringLiteral("CruzSFF"), c.CruzSFF);
  ini.WriteString(kMain, QStringLiteral("RunParameters"), c.RunParameters);
  for (int i = 0; i < kEditorColorCount; ++i)
    ini.WriteString(kColors, QString::fromLatin1(kEditorColorKeys[i]),
                    ColorToString(c.EditorColors[i]));
  ini.WriteString(kColors, QStringLiteral("Background"), ColorToString(c.Background));
  ini.WriteBool(kMain, QStringLiteral("Ruler"), c.Ruler);
  ini.WriteBool(kMain, QStringLiteral("Mini"), c.Mini);
  ini.WriteBool(kMain, QStringLiteral("Backup"), c.Backup);
  ini.EndUpdate();
}

void WriteLanguage(TIniFile& ini, const QString& language) {
  ini.WriteString(kMain, QStringLiteral("Language"), language);
}
