#include "sounds/SndExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <utility>

#include "app/Definition.h"
#include "app/FileWrite.h"
#include "app/Helpers.h"
#include "scripts/CodePage.h"

namespace {

// No sound of a character comes near this; a name pointing at something huge (or endless,
// like a device) must not be read whole.
constexpr qint64 kMaxSoundFileSize = 512ll * 1024 * 1024;

}  // namespace

void WriteSoundFile(const QString& path, const QByteArray& bytes) {
  if (const QString error = WriteWholeFile(path, bytes); !error.isEmpty())
    throw ESNDError(error.toStdString());
}

namespace {

QByteArray Line(const QByteArray& text) {
  return text + "\r\n";
}

QByteArray ValueAfterEquals(const QByteArray& line) {
  const qsizetype equals = line.indexOf('=');
  return equals < 0 ? QByteArray() : TrimText(line.mid(equals + 1));
}

quint32 NumberAfterEquals(const QByteArray& line) {
  const QByteArray value = ValueAfterEquals(line);
  bool ok = false;
  const int signedValue = value.toInt(&ok);
  if (ok) return static_cast<quint32>(signedValue);
  // What export writes for numbers the user typed as negative.
  const uint unsignedValue = value.toUInt(&ok);
  return ok ? unsignedValue : 0;
}

// A RIFF file of the WAVE form; the engine plays nothing else.
bool IsWaveFile(const QByteArray& bytes) {
  return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE";
}

}  // namespace

QByteArray ReadSoundFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw ESNDError(
        QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()).toStdString());
  QByteArray bytes;
  // Read in pieces: some system files announce no size and never end.
  while (!file.atEnd() && bytes.size() <= kMaxSoundFileSize) {
    const QByteArray piece = file.read(1 << 20);
    if (piece.isEmpty()) break;
    bytes += piece;
  }
  if (bytes.size() > kMaxSoundFileSize)
    throw ESNDError(QStringLiteral("\"%1\" is too large for a sound.").arg(path).toStdString());
  return bytes;
}

void ExportSounds(const TSND& snd, const QString& definitionPath, const TSoundProgress& progress) {
  const QString baseName = NameWithoutExt(definitionPath);
  const QDir folder = QFileInfo(definitionPath).absoluteDir();
  QByteArray text;
  QSet<QString> taken;
  for (int i = 0; i < snd.Count(); ++i) {
    const TSNDSound& s = snd.Sounds[i];
    text += Line("") + Line(";Sound " + QByteArray::number(i + 1));
    if (s.HasData()) {
      QString name = QStringLiteral("%1-%2,%3.wav").arg(baseName).arg(s.Group).arg(s.Sample);
      for (int k = 2; taken.contains(name); ++k)
        name = QStringLiteral("%1-%2,%3.%4.wav").arg(baseName).arg(s.Group).arg(s.Sample).arg(k);
      taken.insert(name);
      WriteSoundFile(folder.filePath(name), s.Data);
      text += Line("wavefile = " + QFile::encodeName(name));
    } else {
      text += Line("wavefile = none");
    }
    text += Line("group = " + QByteArray::number(s.Group)) +
            Line("sample = " + QByteArray::number(s.Sample));
    if (progress) progress(i + 1, snd.Count());
  }
  WriteSoundFile(definitionPath, text);
}

namespace {

// The text's lines: bytes of whatever code page the author used; only ASCII is ever
// interpreted.
QList<QByteArray> DefinitionLines(const QString& definitionPath) {
  QFile file(definitionPath);
  if (!file.open(QIODevice::ReadOnly))
    throw ESNDError(QStringLiteral("Cannot read \"%1\": %2")
                        .arg(definitionPath, file.errorString())
                        .toStdString());
  return SplitLines(file.readAll());
}

// The wave file a "wavefile" value names in `folder` (empty when none), and the name to
// show for it.
struct TWaveName {
  QString Name;
  QString Path;
};
TWaveName FindWave(const QString& folder, const QByteArray& raw) {
  TWaveName wave{QFile::decodeName(raw), {}};
  wave.Path = wave.Name.isEmpty() ? QString() : ResolvePathIgnoringCase(folder, wave.Name);
  // A text written on the author's system names its files in the author's code page.
  if ((wave.Path.isEmpty() || !QFileInfo(wave.Path).isFile()) && !raw.isEmpty()) {
    if (const QString found = ResolveDefinitionField(folder, raw); !found.isEmpty())
      wave.Path = found;
    else if (!QByteArrayView(raw).isValidUtf8())
      wave.Name = DecodeText(raw, DetectCodePage(raw));
  }
  return wave;
}

bool IsWaveLine(const QByteArray& line) {
  return LowerAscii(line.left(8)).startsWith("wavefile");
}

QStringList FilesOutside(const QString& definitionPath, const QList<QByteArray>& lines) {
  const QString folder = QFileInfo(definitionPath).absolutePath();
  QStringList outside;
  for (const QByteArray& raw : lines) {
    const QByteArray line = TrimText(raw);
    if (!IsWaveLine(line)) continue;
    const QByteArray value = ValueAfterEquals(line);
    if (value.isEmpty()) continue;
    const TWaveName wave = FindWave(folder, value);
    if (!outside.contains(wave.Name) && NameLeavesFolder(folder, value, wave.Path))
      outside << wave.Name;
  }
  return outside;
}

}  // namespace

QStringList SoundFilesOutside(const QString& definitionPath) {
  return FilesOutside(definitionPath, DefinitionLines(definitionPath));
}

TSoundBuildResult BuildSounds(TSND& snd, const QString& definitionPath,
                              const TSoundProgress& progress, bool allowOutside) {
  const QList<QByteArray> lines = DefinitionLines(definitionPath);
  if (!allowOutside) {
    if (const QStringList outside = FilesOutside(definitionPath, lines); !outside.isEmpty())
      throw ESNDError(QStringLiteral("\"%1\" names files outside its folder, which are not "
                                     "read: %2")
                          .arg(definitionPath, outside.join(QStringLiteral(", ")))
                          .toStdString());
  }
  const QString folder = QFileInfo(definitionPath).absolutePath();
  // A built archive is a new one: it gets our header, not the one last opened.
  snd.Header.fill(0);
  snd.Sounds.clear();
  TSoundBuildResult result;
  for (int n = 0; n < lines.size(); ++n) {
    const QByteArray line = TrimText(lines[n]);
    const QByteArray key = LowerAscii(line.left(8));
    if (IsWaveLine(line)) {
      snd.Sounds.emplace_back();
      const TWaveName wave = FindWave(folder, ValueAfterEquals(line));
      const QString& name = wave.Name;
      const QString& path = wave.Path;
      if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QByteArray bytes = ReadSoundFile(path);
        // Whatever the name says, only a WAV file becomes a sound.
        if (IsWaveFile(bytes))
          snd.Sounds.back().Data = std::move(bytes);
        else
          result.refusedFiles << QStringLiteral("%1: not a WAV file").arg(name);
      } else if (name.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0) {
        result.missingFiles << name;
      }
    } else if (!snd.Sounds.empty() && key.startsWith("group")) {
      snd.Sounds.back().Group = NumberAfterEquals(line);
    } else if (!snd.Sounds.empty() && key.startsWith("sample")) {
      snd.Sounds.back().Sample = NumberAfterEquals(line);
    }
    if (progress) progress(n + 1, static_cast<int>(lines.size()));
  }
  return result;
}
