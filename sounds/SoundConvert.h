#pragma once
// Converting every sound of an archive to another sample rate, sample size and channel count
// with the sox program. Each sound is written to a work folder, converted on its own and read
// back; a sound whose conversion fails keeps the bytes it had, so nothing is ever lost.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "sounds/Snd.h"

struct TConvertSettings {
  QString Rate = QStringLiteral("22050");  // samples per second, as chosen in the list
  int Bits = 8;                            // 8, 16 or 32
  bool Stereo = false;
  double Volume = 0.92;
  bool Normalize = false;  // apply Volume and dither the result
  QString Program = QStringLiteral("sox");
};

// The volume as passed to the converter: shortest decimal form with a point, a whole number
// with ".00" (0.92 -> "0.92", 1.5 -> "1.5", 1 -> "1.00").
QString VolumeText(double volume);

// The converter's arguments for one file, in order: input, output format, output, effects.
QStringList ConverterArguments(const TConvertSettings& settings, const QString& input,
                               const QString& output);

// The converter: the one beside the program first, then the one on the search path. Empty
// when there is none.
QString FindConverter(const QString& programDir);

enum class TRunResult { Done, Failed, NotStarted };
// Runs `program` with `arguments` (never through a shell) and waits for it; on failure
// `error` receives what the program said.
using TConverterRun =
    std::function<TRunResult(const QString& program, const QStringList& arguments, QString* error)>;
TRunResult RunConverter(const QString& program, const QStringList& arguments, QString* error);

struct TConvertReport {
  int Converted = 0;
  QList<int> Failed;        // positions of sounds left as they were
  bool NotStarted = false;  // the converter could not be started at all
  bool Canceled = false;
  QString Error;  // what the converter said about the first failure
};

// Converts every sound that has data, in archive order. `progress` is told (done, total)
// before each sound and may return false to stop; the sounds not reached stay as they were.
// The work files are removed afterwards.
TConvertReport ConvertSounds(TSND& snd, const TConvertSettings& settings, const QString& workFolder,
                             const std::function<bool(int done, int total)>& progress = {},
                             const TConverterRun& run = RunConverter);
