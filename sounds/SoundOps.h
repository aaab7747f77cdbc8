#pragma once
// What the sound page does to the archive's list of sounds, apart from any window: adding
// WAV files, duplicating, deleting, reordering and writing the sounds out one file each,
// plus the information line a sound shows.
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include "sounds/Snd.h"
#include "sounds/SndExport.h"

// Each file, in the given order, becomes a new sound numbered 0,0 inserted directly after
// `position` (-1: at the front), so several files end up in reverse order. Returns how
// many were added. Throws ESNDError for a file that cannot be read; the files before it
// stay added.
int InsertSoundFiles(TSND& snd, int position, const QStringList& paths);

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

// A picture of the sound's wave for the work area: `width` columns, each a vertical line
// from the lowest to the highest sample (all channels) of its stretch of the sound, on
// `background` with a centre line. A null image when the WAV reader refuses the bytes.
QImage WaveformPicture(const QByteArray& wav, int width, int height, QColor wave,
                       QColor background);

// The information label of a sound: empty without data, "---" when the WAV reader refuses
// the bytes, else `format` (%1 channel mode, %2 rate, %3 bits, %4 whole seconds) filled in.
QString SoundInfoText(const QString& format, const QByteArray& wav);
