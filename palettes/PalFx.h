#pragma once
// The PalFX editor's model: the parameters of the engine's PalFX controller, the palette
// it produces at each tick of the preview, the controller text for the script editor and
// the presets kept beside the program.
//
// A preset is "PalFX/<name>.palfx", an INI text (CR LF line ends):
//   [PalFXDef]
//   Name=<name>            written for people reading the file; the file name is the name
//   AddR=0  AddG=0  AddB=0
//   SinAddR=0  SinAddG=0  SinAddB=0
//   Period=1
//   MulR=256  MulG=256  MulB=256
//   Color=256
//   InvertAll=0            0 or 1 (reading also takes "true" / "false")
// one key per line. A missing or unreadable key takes its default (Add 0, Mul 256, SinAdd 0,
// Period 0, Color 256, InvertAll off); values outside the ranges of the dialog are brought
// into them.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

struct TPalFX {
  int AddR = 0, AddG = 0, AddB = 0;        // -256..256, added to each channel
  int MulR = 256, MulG = 256, MulB = 256;  // -512..512, in 256ths
  int SinR = 0, SinG = 0, SinB = 0;        // -256..256, amplitude of the sine term
  int Period = 1;                          // in ticks; below 1 counts as 1
  int Color = 256;                         // 0..256, saturation in 256ths (0 = grey)
  bool Invert = false;

  bool operator==(const TPalFX&) const = default;
};

// The preview's phase counter after one tick: a byte that grows by 1 while it is below the
// period or above 2 and otherwise shrinks by 1, wrapping at 0 and 255.
quint8 NextPalFXPhase(quint8 t, int period);

// The palette (768 bytes, image order) that `fx` gives `source` at phase `t`. Entry 0
// is copied. Entries 1-255: saturation a + Color (c - a) / 256 with a the channel mean
// (integer steps, stored as a byte), then inversion 255 - c when asked, then per channel
// (add + c + sin(2 pi t / P) x sinadd) x mul / 256 in floating point, rounded to the
// nearest integer (halves to even) and clamped to 0-255, P = max(Period, 1). A source of
// another size is padded with black or cut to 768 bytes first.
QByteArray PalFXPalette(const QByteArray& source, const TPalFX& fx, int t);

// The same applied to the colour table of an 8-bit picture; other pictures come back as
// they are.
QImage PalFXImage(const QImage& source, const TPalFX& fx, int t);

// What the preview shows when the sprite page shows nothing: 100 x 100 of colour 0, whose
// colour is (255, 0, 255), all other colours black.
QImage BlankPalFXPicture();

// The controller text, one line per entry, as inserted into the script editor.
QStringList PalFXText(const TPalFX& fx);

// ---------------------------------------------------------------- presets

// The folder of presets beside the program.
QString PalFXFolder(const QString& programDir);
// Names of the "*.palfx" files in the folder (without extension), sorted ignoring case.
QStringList ListPalFXPresets(const QString& folder);
// The file a preset of that name lives in.
QString PalFXPresetPath(const QString& folder, const QString& name);

// Reads a preset file. Never throws: a missing, oversized or damaged file gives the
// defaults for whatever cannot be read.
TPalFX ReadPalFXPreset(const QString& path);
// The file's text for `fx`.
QByteArray PalFXPresetText(const QString& name, const TPalFX& fx);
// Creates or replaces the preset file (creating the folder), through a temporary file.
// Throws std::invalid_argument for an empty name or one with a folder separator, and
// std::runtime_error naming the file when it cannot be written.
void WritePalFXPreset(const QString& folder, const QString& name, const TPalFX& fx);
// Deletes the preset file; false when there was none or it stayed.
bool DeletePalFXPreset(const QString& folder, const QString& name);
