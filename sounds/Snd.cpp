/*
 * Converts a sound archive between its byte form and a list of sounds held in memory, and reads
 * the format and duration of WAV data. Loading checks the signature first, then walks the subfiles
 * in file order, each one deciding where the next begins. Saving recomputes the count, offsets and
 * lengths from the data held, so callers change only the sounds and their numbers. The header
 * bytes link the two directions: whether they carry the signature decides if a save keeps them or
 * starts a fresh header.
 */
#include "sounds/Snd.h"

#include <algorithm>
#include <cstring>

#include "app/FileRead.h"
#include "app/FileWrite.h"

namespace {

constexpr char kSignature[] = "ElecbyteSnd";
constexpr char kComment[] = "Made in Kaldrin Morvane";

quint32 ReadU32(const quint8* p) {
  // The top byte is cast before its shift because as a promoted int a value of 0x80 or more would
  // run into the sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<quint32>(p[3]) << 24);
}

quint16 ReadU16(const quint8* p) {
  return static_cast<quint16>(p[0] | (p[1] << 8));
}

void WriteU32(quint8* p, quint32 v) {
  for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}

bool SignatureMatches(const quint8* header) {
  // The characters up to the first zero byte within the first 12 must be the signature.
  const char* text = reinterpret_cast<const char*>(header);
  // A length of 11 also proves that the twelfth byte is zero; twelve nonzero characters give 12
  // and fail.
  const int length = static_cast<int>(strnlen(text, 12));
  return length == 11 && std::memcmp(text, kSignature, 11) == 0;
}

// The index is the loader's counter from zero, so the first of three sounds numbered 5,2 reads
// "Sound 0 of 3 (5,2)".
QString Describe(quint32 index, quint32 count, const TSNDSound& sound) {
  return QStringLiteral("Sound %1 of %2 (%3,%4)")
      .arg(index)
      .arg(count)
      .arg(sound.Group)
      .arg(sound.Sample);
}

}  // namespace

// ---------------------------------------------------------------- reading and writing

bool TSND::LoadFromFile(const QString& path) {
  QString error;
  const QByteArray bytes = ReadWholeFile(path, &error);
  // Thrown before anything is cleared, so a file that cannot be read leaves the loaded archive as
  // it was.
  if (!error.isEmpty()) throw ESNDError(error.toStdString());
  return LoadFromBytes(bytes);
}

bool TSND::LoadFromBytes(const QByteArray& bytes) {
  Sounds.clear();
  Header.fill(0);
  const auto* data = reinterpret_cast<const quint8*>(bytes.constData());
  const qint64 size = bytes.size();
  // A short file fills only the front of the zeroed header, so the signature test can run before
  // the size test: short foreign files return false, while short files with the signature throw.
  std::memcpy(Header.data(), data, std::min<qint64>(size, kSndHeaderSize));
  if (!SignatureMatches(Header.data())) {
    Header.fill(0);
    return false;
  }
  if (size < kSndHeaderSize) throw ESNDError("The sound archive ends inside its 512-byte header.");
  const quint32 count = ReadU32(Header.data() + 16);
  // The count comes from the file, so the reservation is capped by how many subfile headers the
  // remaining bytes could hold.
  Sounds.reserve(std::min<qint64>(count, (size - kSndHeaderSize) / kSndSubfileHeaderSize));

  qint64 pos = kSndHeaderSize;
  for (quint32 i = 0; i < count; ++i) {
    if (pos + kSndSubfileHeaderSize > size)
      throw ESNDError(QStringLiteral("Sound %1 of %2: the file ends inside its header.")
                          .arg(i)
                          .arg(count)
                          .toStdString());
    TSNDSound sound;
    sound.NextOffset = ReadU32(data + pos);
    sound.Length = ReadU32(data + pos + 4);
    sound.Group = ReadU32(data + pos + 8);
    sound.Sample = ReadU32(data + pos + 12);
    pos += kSndSubfileHeaderSize;
    // A length of 0 means no sound, and the next header follows at once whatever the
    // offset says. Otherwise the offset decides how much is read, not the length; an
    // offset that does not lie past this header (0 in the last subfile of some archives)
    // leaves the length to decide.
    if (sound.Length != 0) {
      const qint64 next = sound.NextOffset;
      // With the header at 512, pos is 528: an offset of 1000 yields 472 bytes whatever the length
      // says, while an offset of 0 and a length of 100 end the data at 628.
      const qint64 end = next > pos ? next : pos + sound.Length;
      if (end > size)
        throw ESNDError((Describe(i, count, sound) +
                         QStringLiteral(": its data should end at offset %1, but the file has "
                                        "%2 bytes.")
                             .arg(end)
                             .arg(size))
                            .toStdString());
      sound.Data = SharedSlice(bytes, pos, end - pos);
      pos = end;
    }
    Sounds.push_back(std::move(sound));
  }
  return true;
}

QByteArray TSND::SaveToBytes() {
  // A header that was read (it has the signature) keeps its version bytes and comment,
  // whoever wrote them; only an archive started here gets ours.
  if (!SignatureMatches(Header.data())) {
    Header.fill(0);
    // The byte after these 11 stays zero from the fill, which the signature test needs to
    // recognise this header on the next save.
    std::memcpy(Header.data(), kSignature, 11);
    const quint8 version[4] = {0, 1, 0, 1};
    std::memcpy(Header.data() + 12, version, 4);
    std::memcpy(Header.data() + 24, kComment, sizeof(kComment) - 1);
  }
  WriteU32(Header.data() + 16, static_cast<quint32>(Sounds.size()));
  WriteU32(Header.data() + 20, kSndHeaderSize);

  qint64 total = kSndHeaderSize;
  for (const TSNDSound& s : Sounds) total += kSndSubfileHeaderSize + s.Data.size();
  // Checked before any offset is computed, so the 32-bit casts below cannot cut a value short.
  if (total > 0xFFFFFFFFll) throw ESNDError("The sound archive would be larger than 4 GB.");
  QByteArray out;
  out.reserve(total);
  out.append(reinterpret_cast<const char*>(Header.data()), kSndHeaderSize);
  for (TSNDSound& s : Sounds) {
    s.Length = static_cast<quint32>(s.Data.size());
    // Must be computed before the subfile header is appended: a first sound of 100 bytes gets 512
    // + 16 + 100 = 628. The last sound's offset equals the file size.
    s.NextOffset = static_cast<quint32>(out.size()) + kSndSubfileHeaderSize + s.Length;
    std::array<quint8, kSndSubfileHeaderSize> sub{};
    WriteU32(sub.data(), s.NextOffset);
    WriteU32(sub.data() + 4, s.Length);
    WriteU32(sub.data() + 8, s.Group);
    WriteU32(sub.data() + 12, s.Sample);
    out.append(reinterpret_cast<const char*>(sub.data()), kSndSubfileHeaderSize);
    out.append(s.Data);
  }
  return out;
}

void TSND::SaveToFile(const QString& path) {
  // The bytes are built first, so an oversized archive throws before the file is touched.
  if (const QString error = WriteWholeFile(path, SaveToBytes()); !error.isEmpty())
    throw ESNDError(error.toStdString());
}

int TSND::Find(quint32 group, quint32 sample) const {
  for (int i = 0; i < Count(); ++i)
    if (Sounds[i].Is(group, sample)) return i;
  return -1;
}

void TSND::Reset() {
  Header.fill(0);
  // One empty sound remains, and the zeroed header makes the next save write a new one.
  Sounds.assign(1, TSNDSound());
}

// ---------------------------------------------------------------- WAV format

bool PeekWave(const QByteArray& wav, TWaveInfo* info) {
  *info = TWaveInfo();
  const auto* p = reinterpret_cast<const quint8*>(wav.constData());
  const qint64 size = wav.size();
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
    return false;
  // The RIFF size is ignored: archives carry files whose size field is off either way.
  bool haveFormat = false;
  quint32 bytesPerSecond = 0;
  quint16 blockAlign = 0;
  // Lengths are unsigned 32-bit values held in 64 bits, so the position moves on by at least 8
  // each round and the loop ends even on damaged sizes.
  for (qint64 pos = 12; pos + 8 <= size;) {
    const quint8* chunk = p + pos;
    const qint64 length = ReadU32(chunk + 4);
    const qint64 body = pos + 8;
    const qint64 present = std::min(length, size - body);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (present < 16) return false;
      const quint8* f = p + body;
      info->channels = ReadU16(f + 2);
      // Clamped to the largest int so that a huge rate cannot turn negative.
      info->sampleRate = static_cast<int>(std::min<quint32>(ReadU32(f + 4), 0x7FFFFFFF));
      bytesPerSecond = ReadU32(f + 8);
      blockAlign = ReadU16(f + 12);
      info->bitsPerSample = ReadU16(f + 14);
      haveFormat = info->channels > 0 && info->sampleRate > 0;
      if (!haveFormat) return false;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The duration needs the byte rate, so a "data" chunk ahead of the format is rejected.
      if (!haveFormat) return false;
      // Without a stated byte rate it is derived: 44100 Hz, 2 channels and 16 bits without a block
      // size give 44100 * 4 = 176400. Bits round up to whole bytes, so 12 bits count as 2.
      if (bytesPerSecond == 0)
        bytesPerSecond =
            static_cast<quint32>(info->sampleRate) *
            (blockAlign ? blockAlign : info->channels * ((info->bitsPerSample + 7) / 8));
      // Still zero when block size and bits are both zero; this prevents the division by zero
      // below.
      if (bytesPerSecond == 0) return false;
      info->seconds = static_cast<double>(present) / bytesPerSecond;
      return true;
    }
    // Chunks are padded to an even length.
    pos = body + length + (length & 1);
  }
  return false;
}
