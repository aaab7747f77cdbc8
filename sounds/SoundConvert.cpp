/*
 * Runs an external converter over an archive, one sound at a time. ConvertSounds writes a sound's
 * bytes to an input file, lets the given run function turn it into an output file, and puts those
 * bytes back into the same sound. Both work files are reused for every sound, so the conversions
 * must run one after another. A failure is recorded in the report and the loop goes on, except
 * when the converter cannot be started.
 */
#include "sounds/SoundConvert.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>

#include "sounds/SndExport.h"

// Rounds to hundredths first, so 0.916 becomes 92 / 100 and gives "0.92"; 15 significant digits
// keep binary rounding noise out of the text.
QString VolumeText(double volume) {
  const double rounded = std::round(volume * 100) / 100;
  if (rounded == std::floor(rounded)) return QString::number(rounded, 'f', 2);
  return QString::number(rounded, 'g', 15);
}

QStringList ConverterArguments(const TConvertSettings& settings, const QString& input,
                               const QString& output) {
  // Order matters to sox: options placed between the two file names describe the output, and
  // effects must follow the output name.
  QStringList args{input,
                   QStringLiteral("-r"),
                   settings.Rate,
                   QStringLiteral("-c"),
                   settings.Stereo ? QStringLiteral("2") : QStringLiteral("1"),
                   QStringLiteral("-b"),
                   QString::number(settings.Bits),
                   output};
  if (settings.Normalize)
    args << QStringLiteral("vol") << VolumeText(settings.Volume) << QStringLiteral("dither");
  return args;
}

QString FindConverter(const QString& programDir) {
  const QString beside = QStandardPaths::findExecutable(QStringLiteral("sox"), {programDir});
  return beside.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("sox")) : beside;
}

TRunResult RunConverter(const QString& program, const QStringList& arguments, QString* error) {
  QProcess process;
  // Error output is merged in, so the readAll below also returns what the program wrote to stderr.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForStarted()) {
    if (error) *error = process.errorString();
    return TRunResult::NotStarted;
  }
  // A character's sound takes milliseconds; a minute means the converter hangs.
  if (!process.waitForFinished(60'000)) {
    process.kill();
    // Reaps the killed process before the QProcess object is destroyed.
    process.waitForFinished();
    if (error) *error = QStringLiteral("%1 did not finish within a minute.").arg(program);
    return TRunResult::Failed;
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    if (error) *error = QString::fromLocal8Bit(process.readAll()).trimmed();
    return TRunResult::Failed;
  }
  return TRunResult::Done;
}

TConvertReport ConvertSounds(TSND& snd, const TConvertSettings& settings, const QString& workFolder,
                             const std::function<bool(int, int)>& progress,
                             const TConverterRun& run) {
  TConvertReport report;
  QDir().mkpath(workFolder);
  const QDir work(workFolder);
  // Named by position, not by numbers: two sounds numbered alike must not share a file.
  const QString input = work.filePath(QStringLiteral("convert-in.wav"));
  const QString output = work.filePath(QStringLiteral("convert-out.wav"));
  for (int i = 0; i < snd.Count(); ++i) {
    if (progress && !progress(i, snd.Count())) {
      report.Canceled = true;
      break;
    }
    TSNDSound& sound = snd.Sounds[i];
    if (!sound.HasData()) continue;
    QString error;
    bool converted = false;
    try {
      WriteSoundFile(input, sound.Data);
      // Without this, a converter that reports success but writes nothing would hand this sound
      // the previous one's result. With the file gone, ReadSoundFile throws and the sound counts
      // as failed.
      QFile::remove(output);
      const TRunResult result =
          run(settings.Program, ConverterArguments(settings, input, output), &error);
      // A program that cannot start would fail for every other sound too, so the loop ends without
      // listing this one in Failed.
      if (result == TRunResult::NotStarted) {
        report.NotStarted = true;
        report.Error = error;
        break;
      }
      if (result == TRunResult::Done) {
        const QByteArray bytes = ReadSoundFile(output);
        if (!bytes.isEmpty()) {
          sound.Data = bytes;
          converted = true;
        } else {
          error = QStringLiteral("%1 wrote an empty file.").arg(settings.Program);
        }
      }
    } catch (const ESNDError& e) {
      error = QString::fromUtf8(e.what());
    }
    if (converted) {
      ++report.Converted;
    } else {
      report.Failed << i;
      if (report.Error.isEmpty()) report.Error = error;
    }
  }
  // The loop reports i before each sound, so the full count is sent only here, after a complete
  // run.
  if (progress && !report.Canceled && !report.NotStarted) progress(snd.Count(), snd.Count());
  QFile::remove(input);
  QFile::remove(output);
  return report;
}
