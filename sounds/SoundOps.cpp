/*
 * Holds the editing operations on an archive's sound list and the decoding of WAV bytes for
 * display. The list operations work directly on the vector and identify sounds by position, since
 * group and sample numbers may repeat. For display, libsndfile reads a sound's bytes from memory
 * through callbacks; the samples are reduced to a low and a high per frame, then per pixel column,
 * and drawn as a picture.
 */
#include "sounds/SoundOps.h"

#include <sndfile.h>

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/ListMoves.h"
#include "app/SortHelpers.h"

quint32 NextFreeSample(const TSND& snd, quint32 group) {
  // Signed 64-bit, so that -1 can mean "none found": an empty group gives 0. Samples 0, 1 and 5
  // give 6, as gaps are not filled. The cap below stops the highest number from wrapping to 0.
  qint64 highest = -1;
  for (const TSNDSound& sound : snd.Sounds)
    if (sound.Group == group) highest = std::max<qint64>(highest, sound.Sample);
  return static_cast<quint32>(std::min<qint64>(highest + 1, 0xFFFFFFFFu));
}

QList<quint32> SamplesInUse(const TSND& snd, quint32 group, quint32 first, int count) {
  // Tests the range from first up to, but not including, first + count: 10 and 3 cover 10, 11 and
  // 12. The sum is 64-bit so that it cannot wrap near the top, and a negative count matches
  // nothing.
  QList<quint32> used;
  for (const TSNDSound& sound : snd.Sounds)
    if (sound.Group == group && sound.Sample >= first &&
        quint64(sound.Sample) < quint64(first) + quint64(std::max(count, 0)) &&
        !used.contains(sound.Sample))
      used << sound.Sample;
  std::sort(used.begin(), used.end());
  return used;
}

int InsertSoundFiles(TSND& snd, int position, const QStringList& paths, quint32 group,
                     quint32 first) {
  // New sounds go after `position`, in the order of the paths; -1 puts them at the start.
  const int at = std::clamp(position + 1, 0, snd.Count());
  int added = 0;
  for (const QString& path : paths) {
    TSNDSound sound;
    // Reading may throw, which ends the loop with the files before this one already inserted.
    sound.Data = ReadSoundFile(path);
    sound.Group = group;
    sound.Sample = first + static_cast<quint32>(added);
    snd.Sounds.insert(snd.Sounds.begin() + at + added, std::move(sound));
    ++added;
  }
  return added;
}

bool DuplicateSound(TSND& snd, int position) {
  if (position < 0 || position >= snd.Count()) return false;
  // The numbers are copied along with the data, so both sounds share group and sample until one is
  // renumbered.
  const TSNDSound copy = snd.Sounds[position];
  snd.Sounds.insert(snd.Sounds.begin() + position + 1, copy);
  return true;
}

bool DeleteSound(TSND& snd, int position) {
  // The last remaining sound is refused, so deleting never empties the archive.
  if (snd.Count() < 2 || position < 0 || position >= snd.Count()) return false;
  snd.Sounds.erase(snd.Sounds.begin() + position);
  return true;
}

QList<int> MoveSounds(TSND& snd, const QList<int>& rows, int by) {
  return MoveListRows(snd.Sounds, rows, by);
}

QList<int> MoveSoundsToTop(TSND& snd, const QList<int>& rows) {
  return MoveListRowsToTop(snd.Sounds, rows);
}

QList<int> MoveSoundsToBottom(TSND& snd, const QList<int>& rows) {
  return MoveListRowsToBottom(snd.Sounds, rows);
}

void AutoOrderSounds(TSND& snd) {
  // The keys are widened to a signed 64-bit type, so numbers above the int range stay positive
  // when compared.
  SortSoundsForOrganizer(
      snd.Sounds, [](const TSNDSound& s) { return static_cast<long long>(s.Group); },
      [](const TSNDSound& s) { return static_cast<long long>(s.Sample); });
}

int SaveAllSounds(const TSND& snd, QString base, const TSoundProgress& progress) {
  if (base.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) base.chop(4);
  int written = 0;
  for (int i = 0; i < snd.Count(); ++i) {
    const TSNDSound& sound = snd.Sounds[i];
    if (sound.HasData()) {
      // The number is the archive position, so sounds without data leave gaps: base "hit.wav" with
      // data at 0 and 2 gives hit00.wav and hit02.wav.
      WriteSoundFile(base + QLatin1Char('0') + QString::number(i) + QStringLiteral(".wav"),
                     sound.Data);
      ++written;
    }
    if (progress) progress(i + 1, snd.Count());
  }
  return written;
}

// ---------------------------------------------------------------- WAV reader

namespace {

// libsndfile reads the bytes where they are, through these callbacks.
struct TMemoryFile {
  const QByteArray* Bytes;
  sf_count_t Position = 0;
};

sf_count_t MemoryLength(void* user) {
  return static_cast<TMemoryFile*>(user)->Bytes->size();
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
  auto* file = static_cast<TMemoryFile*>(user);
  sf_count_t to = offset;
  if (whence == SEEK_CUR) to += file->Position;
  if (whence == SEEK_END) to += file->Bytes->size();
  // Keeping the position within the bytes is what lets MemoryRead subtract it from the size
  // without going negative.
  file->Position = std::clamp<sf_count_t>(to, 0, file->Bytes->size());
  return file->Position;
}

sf_count_t MemoryRead(void* buffer, sf_count_t count, void* user) {
  auto* file = static_cast<TMemoryFile*>(user);
  // Near the end fewer bytes than asked are copied; at the end the result is 0.
  const sf_count_t n = std::clamp<sf_count_t>(file->Bytes->size() - file->Position, 0, count);
  std::memcpy(buffer, file->Bytes->constData() + file->Position, static_cast<size_t>(n));
  file->Position += n;
  return n;
}

sf_count_t MemoryWrite(const void*, sf_count_t, void*) {
  // The bytes are opened for reading only; the callback just fills its place in the table.
  return 0;
}

sf_count_t MemoryTell(void* user) {
  return static_cast<TMemoryFile*>(user)->Position;
}

// Stored bits per sample, not decoded ones: the companded formats count as 8 and ADPCM as 4.
// Encodings not listed give 0.
int BitsOf(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      return 8;
    case SF_FORMAT_PCM_16:
      return 16;
    case SF_FORMAT_PCM_24:
      return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      return 32;
    case SF_FORMAT_DOUBLE:
      return 64;
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
      return 4;
    default:
      return 0;
  }
}

// The WAV bytes opened for reading; null (and `format` untouched) when refused.
struct TOpenWave {
  SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
  TMemoryFile file;
  SF_INFO format{};
  SNDFILE* sound = nullptr;
  // Keeps only a pointer to `wav`, which must outlive this object.
  explicit TOpenWave(const QByteArray& wav) : file{&wav} {
    if (!wav.isEmpty()) sound = sf_open_virtual(&io, SFM_READ, &format, &file);
  }
  ~TOpenWave() {
    if (sound) sf_close(sound);
  }
  // The library holds the address of `file`, and a copy would close the same handle twice.
  TOpenWave(const TOpenWave&) = delete;
  TOpenWave& operator=(const TOpenWave&) = delete;
};

}  // namespace

TWaveSamples ReadWaveSamples(const QByteArray& wav) {
  TWaveSamples samples;
  TOpenWave open(wav);
  if (!open.sound || open.format.channels <= 0 || open.format.samplerate <= 0) return samples;
  const int channels = open.format.channels;
  samples.SampleRate = open.format.samplerate;
  // The header's frame count is only a hint: what is really there decides.
  const auto expected = static_cast<size_t>(std::clamp<sf_count_t>(open.format.frames, 0, 1 << 24));
  samples.Low.reserve(expected);
  samples.High.reserve(expected);
  std::vector<float> buffer(4096 * static_cast<size_t>(channels));
  for (;;) {
    // Counts frames, not single values; each frame holds one float per channel.
    const sf_count_t got = sf_readf_float(open.sound, buffer.data(), 4096);
    if (got <= 0) break;
    for (sf_count_t f = 0; f < got; ++f) {
      const float* frame = buffer.data() + f * channels;
      // Channels are merged into one range: a stereo frame of -0.2 and 0.5 gives Low -0.2 and High
      // 0.5.
      const auto [low, high] = std::minmax_element(frame, frame + channels);
      samples.Low.push_back(*low);
      samples.High.push_back(*high);
    }
  }
  return samples;
}

std::vector<TWaveColumn> WaveColumns(const TWaveSamples& samples, double first, double perColumn,
                                     int columns) {
  std::vector<TWaveColumn> result(static_cast<size_t>(std::max(columns, 0)));
  const qint64 frames = samples.Frames();
  if (frames == 0 || perColumn <= 0) return result;
  for (int x = 0; x < columns; ++x) {
    const double start = first + x * perColumn;
    const auto from = static_cast<qint64>(std::floor(start));
    // The end frame is included, so neighbouring columns share a frame and the drawn wave has no
    // breaks. At 2.5 frames per column, column 0 covers frames 0 to 2 and column 1 covers 2 to 5.
    const auto to = std::min(static_cast<qint64>(std::floor(start + perColumn)), frames - 1);
    // Columns wholly before or after the sound keep their default values.
    if (from >= frames || to < 0) continue;
    TWaveColumn& column = result[static_cast<size_t>(x)];
    const auto begin = static_cast<size_t>(std::max<qint64>(from, 0));
    const auto end = static_cast<size_t>(std::max(to, from)) + 1;
    column.Low = *std::min_element(samples.Low.begin() + begin, samples.Low.begin() + end);
    column.High = *std::max_element(samples.High.begin() + begin, samples.High.begin() + end);
  }
  return result;
}

QImage WaveformPicture(const QByteArray& wav, int width, int height, QColor wave,
                       QColor background) {
  const TWaveSamples samples = ReadWaveSamples(wav);
  if (samples.Frames() == 0 || width <= 0 || height <= 1) return {};
  const std::vector<TWaveColumn> columns =
      WaveColumns(samples, 0, static_cast<double>(samples.Frames()) / width, width);
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(background);
  const int middle = height / 2;
  auto row = [height](float v) {
    // Maps 1 to the top row and -1 to the bottom: at height 101, 0 lands on row 50. The clamp
    // catches float samples beyond that range.
    return std::clamp(static_cast<int>((1.f - v) * 0.5f * (height - 1) + 0.5f), 0, height - 1);
  };
  const QRgb centre =
      qRgb((wave.red() + background.red()) / 2, (wave.green() + background.green()) / 2,
           (wave.blue() + background.blue()) / 2);
  // Drawn before the wave, so the centre line shows only where the wave leaves it uncovered.
  for (int x = 0; x < width; ++x) picture.setPixel(x, middle, centre);
  // Rows count downwards, so the High value gives the upper end of the bar; a silent column still
  // gets one pixel.
  for (int x = 0; x < width; ++x)
    for (int y = row(columns[x].High); y <= row(columns[x].Low); ++y)
      picture.setPixel(x, y, wave.rgb());
  return picture;
}

bool ReadWaveInfo(const QByteArray& wav, TWaveInfo* info) {
  TOpenWave open(wav);
  if (!open.sound) return false;
  const SF_INFO& format = open.format;
  // libsndfile opens many other formats, so the container is checked as well. On refusal `info` is
  // left untouched.
  const int container = format.format & SF_FORMAT_TYPEMASK;
  if ((container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) || format.samplerate <= 0 ||
      format.channels <= 0)
    return false;
  info->channels = format.channels;
  info->sampleRate = format.samplerate;
  info->bitsPerSample = BitsOf(format.format);
  // Frames already span all channels, so 44100 frames at 22050 Hz last 2 seconds whether mono or
  // stereo.
  info->seconds = static_cast<double>(format.frames) / format.samplerate;
  return true;
}

QString SoundInfoText(const QString& format, const QByteArray& wav) {
  if (wav.isEmpty()) return {};
  TWaveInfo info;
  if (!ReadWaveInfo(wav, &info)) return QStringLiteral("---");
  // Each arg call fills the lowest-numbered marker left, so `format` takes channels, rate, bits
  // and seconds in that order. More than one channel reads as "Stereo".
  return format.arg(info.channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo"))
      .arg(info.sampleRate)
      .arg(info.bitsPerSample)
      .arg(QString::number(info.seconds, 'f', 2));  // hundredths: short sounds are not "0"
}
