#pragma once
// The program's settings ("Config.mvc" beside the executable): every key with its
// default, and which keys are written when. The options dialog writes its own group at OK;
// the window, panel, colour and view keys are written when the program closes.
#include <QString>
#include <array>

#include "app/Colors.h"

class TIniFile;

inline constexpr char kConfigFileName[] = "Config.mvc";
inline constexpr char kHistoryFileName[] = "History.mvc";

// Reference ("fake") sprite effects, in the order of the settings value.
enum class TFakeEffect { None = 0, Lighten = 1, Darken = 2, Monochrome = 3 };

// The nine editor colour keys, in the order they are written.
enum TEditorColor {
  ecBackground,
  ecNone,
  ecComment,
  ecBrace,
  ecKeys,
  ecNumber,
  ecKode,
  ecStr,
  ecString,
  kEditorColorCount
};
const char* EditorColorKey(int index);

struct TConfig {
  // Section Main
  QString Language;
  QString MugenExe;
  QString MugenExeDOS;
  QString RunParameters = QStringLiteral("%1 %1");
  QString ExtApp1;
  QString ExtApp2;
  int FakeEff = 0;  // 0..3, see TFakeEffect
  bool Convert24 = false;
  bool AddEnd = false;
  bool Backup = true;
  int CruzSFF = 1;  // 1..4: which cross-hair picture marks the sprite axis
  bool Ruler = true;
  bool Mini = true;
  bool DefaultPanel = true;
  bool PalPanel = true;
  bool WindowState = true;  // maximized
  int Left = 0;
  int Top = 0;
  int Width = 800;
  int Height = 550;
  // Seconds between copies of unsaved documents into the recovery folder; 0: none.
  int AutosaveSeconds = 60;
  // Section Colors
  std::array<TColor, kEditorColorCount> EditorColors{clNone, clNone, clNone, clNone, clNone,
                                                     clNone, clNone, clNone, clNone};
  TColor Background = clGray;
};

// Reads every key; missing keys and values out of range give the defaults. A colour text
// that cannot be read keeps its default and is reported in `badColorKeys` (when given).
TConfig ReadConfig(const TIniFile& ini, QStringList* badColorKeys = nullptr);

// The options dialog's OK: engine paths, reference-sprite effect, the two sprite options
// and the external programs.
void WriteOptions(TIniFile& ini, const TConfig& config);

// Program close: panels, window bounds, cross-hair, run parameters, colours, rulers,
// thumbnails and backups.
void WriteOnClose(TIniFile& ini, const TConfig& config);

// Only the language choice.
void WriteLanguage(TIniFile& ini, const QString& language);
