// mvtool snd ...: sound archives.
#include <QDir>
#include <QFileInfo>

#include "cli/Cli.h"
#include "sounds/Snd.h"
#include "sounds/SndExport.h"

namespace {

// Throws when the signature is missing, so callers get a loaded archive or none.
TSND Load(const QString& path) {
  TSND snd;
  if (!snd.LoadFromFile(path))
    throw std::runtime_error(QStringLiteral("%1 is not a sound archive (no ElecbyteSnd signature)")
                                 .arg(path)
                                 .toStdString());
  return snd;
}

void Info(const QStringList& arguments, QTextStream& out) {
  ExpectArguments(arguments, 1);
  const TSND snd = Load(arguments[0]);
  out << "file: " << arguments[0] << '\n'
      << "sounds: " << snd.Count() << '\n'
      << "index group sample bytes channels rate bits seconds\n";
  for (int i = 0; i < snd.Count(); ++i) {
    const TSNDSound& s = snd.Sounds[i];
    out << i << ' ' << s.Group << ' ' << s.Sample << ' ' << s.Data.size() << ' ';
    TWaveInfo wave;
    // Data that is not readable as a wave still gets its line: four dashes stand for channels,
    // rate, bits and seconds, so the row keeps its eight columns.
    if (PeekWave(s.Data, &wave))
      out << wave.channels << ' ' << wave.sampleRate << ' ' << wave.bitsPerSample << ' '
          << QString::number(wave.seconds, 'f', 3) << '\n';
    else
      out << "- - - -\n";
  }
}

void Copy(const QStringList& arguments, QTextStream&) {
  ExpectArguments(arguments, 2);
  Load(arguments[0]).SaveToFile(arguments[1]);
}

void Export(const QStringList& arguments, QTextStream& out) {
  ExpectArguments(arguments, 2);
  const TSND snd = Load(arguments[0]);
  QDir dir(arguments[1]);
  // mkpath on the dot creates the folder itself with its missing parents, and also succeeds when
  // it is already there.
  if (!dir.mkpath(QStringLiteral(".")))
    throw std::runtime_error(
        QStringLiteral("Cannot create the folder %1").arg(arguments[1]).toStdString());
  // The text is named after the archive, so the WAV files are too.
  const QString text = dir.filePath(QFileInfo(arguments[0]).completeBaseName() + ".txt");
  // completeBaseName cuts only the last suffix: a.b.snd gives a.b.txt in the target folder.
  ExportSounds(snd, text);
  out << snd.Count() << " sounds exported to " << text << '\n';
}

void Build(const QStringList& arguments, QTextStream& out) {
  QStringList args = arguments;
  // Taken out first, since ExpectArguments refuses whatever still starts with two dashes.
  const bool allowOutside = TakeFlag(args, "--allow-outside");
  ExpectArguments(args, 2);
  // Checked before the text is searched for sounds outside its folder; a folder given as the text
  // stops here too.
  if (!QFileInfo(args[0]).isFile())
    throw std::runtime_error(QStringLiteral("Cannot read %1").arg(args[0]).toStdString());
  // Sounds from outside the text's folder only when asked for.
  RefuseFilesOutside(args[0], SoundFilesOutside(args[0]), allowOutside);
  TSND snd;
  // Two kinds of trouble come back: a refused file stops the command before anything is saved,
  // while a missing one leaves a sound without data in the archive and is only listed, with exit
  // code 0.
  const TSoundBuildResult result = BuildSounds(snd, args[0], {}, allowOutside);
  // A refused file would leave its sound empty: nothing is written rather than less.
  if (!result.refusedFiles.isEmpty())
    throw std::runtime_error(QStringLiteral("%1; nothing written")
                                 .arg(result.refusedFiles.join(QStringLiteral("; ")))
                                 .toStdString());
  snd.SaveToFile(args[1]);
  out << snd.Count() << " sounds written to " << args[1] << '\n';
  for (const QString& name : result.missingFiles)
    out << "missing (sound without data): " << name << '\n';
}

}  // namespace

// Topics takes this table and its count for the snd topic, so a new row is found by main and shown
// in the usage without further changes.
const TCommand kSndCommands[] = {
    {"info", "snd info FILE",
     "one line per sound: index, group, sample, bytes, channels, rate, bits, seconds", Info},
    {"copy", "snd copy IN OUT", "load and save again (checks a round trip)", Copy},
    {"export", "snd export IN DIR",
     "every sound as <name>-<group>,<sample>.wav and the sound definition text <name>.txt", Export},
    {"build", "snd build TEXT OUT.snd [--allow-outside]",
     "build an archive from a sound definition text; sounds outside the text's folder are "
     "refused unless --allow-outside",
     Build},
};
const int kSndCommandCount = static_cast<int>(std::size(kSndCommands));
