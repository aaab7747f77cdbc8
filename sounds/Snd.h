#pragma once
// The sound archive (SND) and its sounds.
//
// File header (512 bytes, little-endian):
//   0   12  "ElecbyteSnd" and a zero byte
//   12  4   version bytes (0, 1, 0, 1 when we start the archive)
//   16  4   number of sounds
//   20  4   offset of the first subfile (512; the reader starts there whatever it says)
//   24  488 comment
// Each subfile: a 16-byte header followed by the sound, a whole WAV file:
//   0  4  offset of the next subfile     4  4  length of the sound (0 = no sound)
//   8  4  group                          12 4  sample number within the group
//
// A sound runs from the end of its subfile header up to the next subfile's offset, so
// whatever another tool put there (pad bytes, a RIFF size that disagrees with the file)
// comes back byte for byte. The sounds are never looked into, except by PeekWave.
#include <QByteArray>
#include <QString>
#include <array>
#include <stdexcept>
#include <vector>

// Reading stopped because the archive is damaged; the sounds read before the damage stay
// in the archive. Also thrown when a file cannot be read or written.
class ESNDError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kSndHeaderSize = 512;
inline constexpr int kSndSubfileHeaderSize = 16;

struct TSNDSound {
  // The subfile header as read, or as the last save wrote it.
  quint32 NextOffset = 0;
  quint32 Length = 0;
  quint32 Group = 0;
  quint32 Sample = 0;
  // The WAV file's bytes; empty for a sound without data.
  QByteArray Data;

  bool HasData() const { return !Data.isEmpty(); }
  bool Is(quint32 group, quint32 sample) const { return Group == group && Sample == sample; }
};

class TSND {
 public:
  std::array<quint8, kSndHeaderSize> Header{};
  std::vector<TSNDSound> Sounds;

  int Count() const { return static_cast<int>(Sounds.size()); }

  // Replaces the sounds with the file's. A file without the signature leaves the archive
  // empty (false). Throws ESNDError for damaged files, keeping the sounds read so far.
  bool LoadFromFile(const QString& path);
  bool LoadFromBytes(const QByteArray& bytes);
  // Fills the header's count and first offset and every sound's offset and length with
  // what is written. A header that was read keeps its other bytes (another tool's version
  // bytes and comment); an archive started here gets our signature, version and comment.
  QByteArray SaveToBytes();
  // Through a temporary file: a failed save leaves the previous file intact. Throws
  // ESNDError.
  void SaveToFile(const QString& path);

  // Position of the first sound with these numbers, or -1.
  int Find(quint32 group, quint32 sample) const;

  // A new archive: one sound numbered 0,0 without data.
  void Reset();
};

// What the "fmt " and "data" chunks of a WAV file say.
struct TWaveInfo {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  double seconds = 0;
};

// Reads the format of a WAV file held in memory without trusting any size in it: a data
// chunk announced longer than the bytes present counts only those bytes. False when the
// bytes are not a RIFF WAVE file with a usable "fmt " chunk and a "data" chunk.
bool PeekWave(const QByteArray& wav, TWaveInfo* info);
