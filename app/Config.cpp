/*
 * Moves settings between the ini file and a TConfig through one table that pairs each Main key
 * with the member holding it. Reading walks the whole table, then range-checks three numbers and
 * parses the colours. Each writer instead names the keys it saves, and the table supplies the
 * member and its type. A new Main setting therefore needs a table row before it can be read or
 * written.
 */
#include "app/Config.h"

#include <QStringList>
#include <type_traits>
#include <variant>

#include "app/IniFile.h"

namespace {
const QString kMain = QStringLiteral("Main");
const QString kColors = QStringLiteral("Colors");

// Indexed by TEditorColor, so the order here must match that enum.
const char* const kEditorColorKeys[kEditorColorCount] = {"clBackground", "clNone", "clComment",
                                                         "clBrace",      "clKeys", "clNumber",
                                                         "clKode",       "clStr",  "clString"};

// An out-of-range value becomes the default, not the nearest limit: 90000 autosave seconds give
// 60, not 86400.
int InRange(int value, int lo, int hi, int def) {
  return value < lo || value > hi ? def : value;
}

// A missing or empty entry gives the default silently; only text that fails to parse puts its key
// in the list.
TColor ReadColor(const TIniFile& ini, const QString& key, TColor def, QStringList* bad) {
  const QString text = ini.ReadString(kColors, key, QString());
  if (text.isEmpty()) return def;
  TColor color = def;
  if (!StringToColor(text, &color)) {
    if (bad) bad->append(key);
    return def;
  }
  return color;
}  // Every plain key of section Main with the member it fills, in the order of the file.
struct TField {
  const char* key;
  std::variant<QString TConfig::*, int TConfig::*, bool TConfig::*> member;
};
const TField kFields[] = {
    {"Language", &TConfig::Language},
    {"MugenExe", &TConfig::MugenExe},
    {"MugenExeDOS", &TConfig::MugenExeDOS},
    {"RunParameters", &TConfig::RunParameters},
    {"ExtApp1", &TConfig::ExtApp1},
    {"ExtApp2", &TConfig::ExtApp2},
    {"FakeEff", &TConfig::FakeEff},
    {"Convert24", &TConfig::Convert24},
    {"AddEnd", &TConfig::AddEnd},
    {"Backup", &TConfig::Backup},
    {"CruzSFF", &TConfig::CruzSFF},
    {"Ruler", &TConfig::Ruler},
    {"Mini", &TConfig::Mini},
    {"DefaultPanel", &TConfig::DefaultPanel},
    {"PalPanel", &TConfig::PalPanel},
    {"WindowState", &TConfig::WindowState},
    {"Left", &TConfig::Left},
    {"Top", &TConfig::Top},
    {"Width", &TConfig::Width},
    {"Height", &TConfig::Height},
    {"AutosaveSeconds", &TConfig::AutosaveSeconds},
};

// The key must be in the table: running past the loop is undefined behaviour, so a misspelt name
// in a writer's list is not reported.
const TField& Field(const char* key) {
  for (const TField& f : kFields)
    if (qstrcmp(f.key, key) == 0) return f;
  Q_UNREACHABLE();
}

void ReadField(const TIniFile& ini, const TField& f, TConfig& c) {
  const QString key = QString::fromLatin1(f.key);
  std::visit(
      [&](auto member) {
        // The member's present value serves as the fallback, so a missing key keeps the
        // initializer from TConfig.
        auto& value = c.*member;
        using T = std::decay_t<decltype(value)>;
        // The type test needs the decayed type, since `value` is a reference and would match
        // neither QString nor bool.
        if constexpr (std::is_same_v<T, QString>)
          value = ini.ReadString(kMain, key, value);
        else if constexpr (std::is_same_v<T, bool>)
          value = ini.ReadBool(kMain, key, value);
        else
          value = ini.ReadInteger(kMain, key, value);
      },
      f.member);
}

void WriteFields(TIniFile& ini, const TConfig& c, std::initializer_list<const char*> keys) {
  for (const char* name : keys) {
    const QString key = QString::fromLatin1(name);
    std::visit(
        [&](auto member) {
          const auto& value = c.*member;
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, QString>)
            ini.WriteString(kMain, key, value);
          else if constexpr (std::is_same_v<T, bool>)
            ini.WriteBool(kMain, key, value);
          else
            ini.WriteInteger(kMain, key, value);
        },
        Field(name).member);
  }
}

void WriteColors(TIniFile& ini, const TConfig& c) {
  for (int i = 0; i < kEditorColorCount; ++i)
    ini.WriteString(kColors, QString::fromLatin1(kEditorColorKeys[i]),
                    ColorToString(c.EditorColors[i]));
  // Shares the section with the editor colours, whose own background has the separate key
  // "clBackground".
  ini.WriteString(kColors, QStringLiteral("Background"), ColorToString(c.Background));
}
}  // namespace

// The index must lie in 0 to kEditorColorCount - 1; the result is a string literal the caller must
// not free.
const char* EditorColorKey(int index) {
  return kEditorColorKeys[index];
}

TConfig ReadConfig(const TIniFile& ini, QStringList* badColorKeys) {
  TConfig c;
  for (const TField& f : kFields) ReadField(ini, f, c);
  // Checked only after the table pass, which stores whatever integer the file holds.
  c.FakeEff = InRange(c.FakeEff, 0, 3, 0);
  c.CruzSFF = InRange(c.CruzSFF, 1, 4, 1);
  c.AutosaveSeconds = InRange(c.AutosaveSeconds, 0, 86400, 60);
  for (int i = 0; i < kEditorColorCount; ++i)
    c.EditorColors[i] =
        ReadColor(ini, QString::fromLatin1(kEditorColorKeys[i]), c.EditorColors[i], badColorKeys);
  c.Background = ReadColor(ini, QStringLiteral("Background"), c.Background, badColorKeys);
  return c;
}

void WriteOptions(TIniFile& ini, const TConfig& c) {
  ini.BeginUpdate();
  WriteFields(ini, c,
              {"MugenExe", "MugenExeDOS", "FakeEff", "Convert24", "AddEnd", "ExtApp1", "ExtApp2"});
  ini.EndUpdate();
}

void WriteOnClose(TIniFile& ini, const TConfig& c) {
  ini.BeginUpdate();
  WriteFields(ini, c,
              {"DefaultPanel", "PalPanel", "WindowState", "Left", "Top", "Width", "Height",
               "CruzSFF", "RunParameters"});
  WriteColors(ini, c);
  WriteFields(ini, c, {"Ruler", "Mini", "Backup"});
  ini.EndUpdate();
}

void WriteLanguage(TIniFile& ini, const QString& language) {
  // The other members hold mere defaults here, so no key but Language may be listed below, or the
  // user's setting would be overwritten.
  TConfig c;
  c.Language = language;
  WriteFields(ini, c, {"Language"});
}
