#pragma once
// What the sound page does to the archive's list of sounds, apart from any window: adding
// WAV files, duplicating, deleting, reordering and writing the sounds out one file each,
// plus the information line a sound shows.
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "sounds/Snd.h"
#include "sounds/SndExport.h"

// The number after the highest one `group` uses (0 for a group no sound has): sounds added
// from there take numbers no sound has.
quint32 NextFreeSample(const TSND& snd, quint32 group);
// Which of the numbers first ... first + count - 1 of `group` a sound already has.
QList<quint32> SamplesInUse(const TSND& snd, quint32 group, quint32 first, int count);

// Each file, in the given order, becomes a new sound numbered group,first + i, inserted after
// `position` (-1: at the front) in the same order. Returns how many were added. Throws
// ESNDError for a file that cannot be read; the files before it stay added.
int InsertSoundFiles(TSND& snd, int position, const QStringList& paths, quint32 group,
                     quint32 first);

// Inserts a copy of the sound at `position` right after it. False without such a sound.
bool DuplicateSound(TSND& snd, int position);

// Removes the sound at `position`; refused (false) while the archive holds fewer than two.
bool DeleteSound(TSND& snd, int position);

// The organiser's reordering; each returns the moved rows' new positions.
QList<int> MoveSounds(TSND& snd, const QList<int>& rows, int by);
QList<int> MoveSoundsToTop(TSND& snd, const QList<int>& rows);
QList<int> MoveSoundsToBottom(TSND& snd, const QList<int>& rows);
// By group, then sample number.
void AutoOrderSounds(TSND& snd);

// Writes every sound that has data to `base` + "0" + its 0-based index + ".wav" (a ".wav"
// the save dialog put on `base` is dropped first). Returns how many files were written.
// Throws ESNDError naming a file that could not be written.
int SaveAllSounds(const TSND& snd, QString base, const TSoundProgress& progress = {});

// What a WAV file says about itself, read by a full WAV reader (the label's view, unlike
// PeekWave, declines files the reader does not accept).
bool ReadWaveInfo(const QByteArray& wav, TWaveInfo* info);

// A sound's samples as the wave pictures draw them: per frame the lowest and the highest
// sample over its channels, from -1 to 1. No frames when the WAV reader refuses the bytes.
struct TWaveSamples {
  int SampleRate = 0;
  std::vector<float> Low;
  std::vector<float> High;
  qint64 Frames() const { return static_cast<qint64>(Low.size()); }
};
TWaveSamples ReadWaveSamples(const QByteArray& wav);

// What one column of a wave picture spans: the lowest and highest sample of its frames.
struct TWaveColumn {
  float Low = 0.f;
  float High = 0.f;
  bool operator==(const TWaveColumn&) const = default;
};
// `columns` columns, column x over the frames from `first` + x * `perColumn` up to and
// including the frame where the next column starts, so that neighbouring columns join; a
// column narrower than a frame shows the frame it lies in. Columns outside the sound are
// flat.
std::vector<TWaveColumn> WaveColumns(const TWaveSamples& samples, double first, double perColumn,
                                     int columns);

// A picture of the whole sound's wave: `width` columns, each a vertical line from the lowest
// to the highest sample (all channels) of its stretch of the sound, on `background` with a
// centre line. A null image when the WAV reader refuses the bytes.
QImage WaveformPicture(const QByteArray& wav, int width, int height, QColor wave,
                       QColor background);

// The information label of a sound: empty without data, "---" when the WAV reader refuses
// the bytes, else `format` (%1 channel mode, %2 rate, %3 bits, %4 whole seconds) filled in.
QString SoundInfoText(const QString& format, const QByteArray& wav);
