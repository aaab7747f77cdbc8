#pragma once
// Taking a sound archive apart into WAV files plus a text listing every sound, and building
// an archive again from such a text.
//
// The sound definition text, CR LF lines, per sound n = 1, 2, ...:
//   <empty line>
//   ;Sound <n>
//   wavefile = <text base name>-<group>,<sample>.wav     (or "wavefile = none")
//   group = <group>
//   sample = <sample>
// Group and sample numbers are written unsigned. Reading trims each line and looks only at
// how it starts, ignoring letter case: "wavefile" starts a sound, "group" and "sample" fill
// in the one started last, anything else is skipped.
#include <QString>
#include <QStringList>
#include <functional>

#include "sounds/Snd.h"

// A sound file's bytes. Throws ESNDError naming the file when it cannot be read or is far
// larger than any sound.
QByteArray ReadSoundFile(const QString& path);
// Writes through a temporary file, so a failed write leaves the previous file intact.
// Throws ESNDError naming the file.
void WriteSoundFile(const QString& path, const QByteArray& bytes);

using TSoundProgress = std::function<void(int done, int total)>;

// Writes each sound that has data to "<base>-<group>,<sample>.wav" beside the text, then
// the text. A sound whose numbers an earlier sound with data already took gets
// "<base>-<group>,<sample>.<k>.wav" (k = 2, 3, ...), so that no sound overwrites another.
// Every file goes through a temporary file. Throws ESNDError naming the file that could
// not be written.
void ExportSounds(const TSND& snd, const QString& definitionPath,
                  const TSoundProgress& progress = {});

struct TSoundBuildResult {
  // Names that were neither found nor "none"; their sounds have no data.
  QStringList missingFiles;
  // Files found but refused because they are not WAV (RIFF/WAVE) files, one message each
  // naming the file; their sounds have no data.
  QStringList refusedFiles;
};

// The wavefile names of the text that lead outside its folder ("..", an absolute path, a
// link leading out), each once. Throws ESNDError when the text cannot be read.
QStringList SoundFilesOutside(const QString& definitionPath);

// Replaces the archive's sounds by those the text lists. A wavefile name is looked up in
// the text's folder (ignoring letter case when the exact name is absent); a name that
// names no file (such as "none") gives a sound without data, and so does a file that is
// not a WAV file. Files outside the folder (SoundFilesOutside) are read only when
// `allowOutside`. A group or sample value that is not a whole number gives 0; negative
// values wrap as the editor stores them (-1 is 4294967295). Throws ESNDError when the text
// cannot be read or names files outside its folder that are not allowed (the archive is
// then unchanged) or a named file exists but cannot be read (the archive keeps the sounds
// before it).
TSoundBuildResult BuildSounds(TSND& snd, const QString& definitionPath,
                              const TSoundProgress& progress = {}, bool allowOutside = false);
