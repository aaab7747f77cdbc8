/*
 * Reads and writes PCX pictures. Decoding turns the header into a shape, refuses shapes the data
 * cannot fill, expands the run-length stream into scratch memory and places its lines bottom-up in
 * a TImage, which ToImage turns into a top-down QImage. The strict reader instead goes row by row
 * straight into a QImage and throws when the bytes run out. Of the two writers, one starts its
 * runs afresh on each plane line, while the other carries a single run state through the whole
 * picture, so its output needs a decoder that treats the data as one stream.
 */
#include "sprites/gfx_pcx.h"

#include <QFile>
#include <algorithm>
#include <cstring>

#include "app/FileWrite.h"
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Each byte goes through quint8 because plain char may be signed: 0xFF would otherwise widen to -1
// and overwrite the high byte.
quint16 U16(const char* p) {
  return static_cast<quint16>(static_cast<quint8>(p[0]) | (static_cast<quint8>(p[1]) << 8));
}

void PutU16(QByteArray& out, int offset, int value) {
  out[offset] = static_cast<char>(value & 0xFF);
  out[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// The first sixteen colours of the system's default palette, for 16-colour files whose
// header carries no colour map.
constexpr quint8 kDefault16[16][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
    {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
    {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
    {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0}};

// Bits are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, 16 bytes. The 64-bit product keeps wide rows from overflowing.
qint64 RowBytes(int width, int bits) {
  return (static_cast<qint64>(width) * bits + 31) / 32 * 4;
}

// The picture a PCX header announces.
struct TShape {
  // Sides can reach 65536 each, so the products below are computed in 64 bits; 65536 x 65536 would
  // not fit an int.
  int width = 0, height = 0, bpp = 0, planes = 0, bytesPerLine = 0;

  int Bits() const { return bpp * planes; }
  qint64 Pixels() const { return static_cast<qint64>(width) * height; }
  qint64 LineBytes() const { return static_cast<qint64>(bytesPerLine) * planes; }
  // What the run-length stream has to fill: every line of every plane.
  qint64 StreamBytes() const { return LineBytes() * height; }
  // The pixels at their own depth, rows unpadded.
  qint64 PixelBytes() const { return (static_cast<qint64>(width) * Bits() + 7) / 8 * height; }
};

// The caller must have checked that 128 header bytes are there. The subtractions wrap in 16 bits,
// so a side is between 1 and 65536 and never negative: xmin 10 with xmax 9 gives 65535 + 1 =
// 65536, which the later size checks have to judge.
TShape ReadShape(const char* p) {
  TShape shape;
  shape.bpp = static_cast<quint8>(p[3]);
  shape.planes = static_cast<quint8>(p[65]);
  shape.width = static_cast<quint16>(U16(p + 8) - U16(p + 4)) + 1;
  shape.height = static_cast<quint16>(U16(p + 10) - U16(p + 6)) + 1;
  shape.bytesPerLine = U16(p + 66);
  return shape;
}

// Empty when `dataBytes` bytes of run-length data can fill the picture; otherwise why not.
QString Implausible(const TShape& shape, qint64 dataBytes) {
  // The larger of the two counts is tested, so a header cannot pass by giving a tiny
  // bytes-per-line for a huge picture. For 320 x 240 at 8 bits with 320 bytes per line, 76800
  // bytes are needed and at least 1220 bytes of data must follow the header, as 1219 x 63 is only
  // 76797.
  const qint64 needed = std::max(shape.PixelBytes(), shape.StreamBytes());
  if (needed <= kMaxRunExpansion * std::max<qint64>(dataBytes, 0)) return {};
  return QStringLiteral(
             "PCX header announces %1 x %2 pixels, more than its %3 bytes of data can "
             "hold")
      .arg(shape.width)
      .arg(shape.height)
      .arg(std::max<qint64>(dataBytes, 0));
}

// Empty when the decoder takes a picture of this shape; otherwise why it refuses it.
QString Refusal(const TShape& shape, qint64 dataBytes) {
  const int bpp = shape.bpp, planes = shape.planes;
  const bool supported = (bpp == 1 && planes == 1) || (bpp == 4 && planes == 1) ||
                         (bpp == 1 && planes == 4) || (bpp == 8 && planes == 1) ||
                         (bpp == 8 && planes == 3);
  if (!supported)
    return QStringLiteral("Unsupported PCX kind (%1 bits x %2 planes)").arg(bpp).arg(planes);
  if (shape.Pixels() > kMaxPcxPixels)
    return QStringLiteral("PCX image too large (%1 x %2)").arg(shape.width).arg(shape.height);
  if (shape.bytesPerLine == 0) return QStringLiteral("PCX header gives no bytes per line");
  // Bytes per line is a header field of its own and may be far more than the width needs, so the
  // pixel limit alone does not bound the scratch buffer.
  if (shape.StreamBytes() > kMaxPcxPixels * 4)
    return QStringLiteral("PCX lines too long (%1 bytes per line)").arg(shape.bytesPerLine);
  return Implausible(shape, dataBytes);
}

// Stores 32 copies of `value` at `out`.
inline void Fill32(quint8* out, quint8 value) {
#ifdef __SSE2__
  const __m128i v = _mm_set1_epi8(static_cast<char>(value));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), v);
#else
  // The multiplication copies the byte into all eight bytes of the pattern, so 0x41 becomes
  // 0x4141414141414141.
  const quint64 pattern = value * 0x0101010101010101ull;
  for (int k = 0; k < 32; k += 8) std::memcpy(out + k, &pattern, 8);
#endif
}

// Expands a run-length stream into `total` bytes and returns them (a per-thread scratch
// buffer, valid until the next call). Bytes the stream does not reach are zero.
const quint8* ExpandRuns(const quint8* src, const quint8* end, qint64 total) {
  // The fast loop checks the end once per two tokens. Starting at the last byte, the first store
  // reaches 63 bytes past the end and the output moves on by up to 63; the second then reaches 126
  // past it, within the slack. Widening Fill32 or taking more tokens per load means recomputing
  // this.
  constexpr qint64 kSlack = 192;  // room for two of the widest stores past the end
  thread_local std::vector<quint8> scratch;
  // The buffer only grows and keeps bytes of earlier pictures, which is why the part the stream
  // does not reach is zeroed at the end.
  if (static_cast<qint64>(scratch.size()) < total + kSlack) scratch.resize(total + kSlack);
  quint8* out = scratch.data();
  quint8* const outEnd = out + total;
  // Literals and runs take the same path, with no branch on the data for the short runs
  // that sprites are mostly made of: 32 copies of the value are stored at once and the
  // output moves on by the count (the slack keeps the stores inside the buffer).
  auto put = [&out](unsigned b, unsigned value) {
    const unsigned run = b >= 0xC0;
    // A literal 0x41 has run = 0 and counts 1; 0xC5 counts 1 + (5 - 1) = 5. For 0xC0 the unsigned
    // subtraction wraps and adding 1 brings it back to 0, so the store happens but the output does
    // not move and the next token overwrites it.
    const unsigned count = 1 + run * ((b & 0x3Fu) - 1);
    Fill32(out, static_cast<quint8>(value));
    if (count > 32) Fill32(out + 32, static_cast<quint8>(value));
    out += count;
  };
  // Where a token starts depends on the byte before it; one 8-byte load yields two
  // tokens, halving that chain of dependent loads.
  while (out < outEnd && end - src >= 8) {
    // The shifts below take the first stream byte as the lowest byte of the word, which holds for
    // a little-endian load. Two tokens use at most four bytes, so eight are always enough.
    quint64 w;
    std::memcpy(&w, src, 8);
    const unsigned b0 = w & 0xFF;
    const unsigned r0 = b0 >= 0xC0;
    // Bit position of the second token. For C3 07 41 the first token is a run, so at1 is 16: put
    // gets (C3, 07), then (41, 41), and the source moves on by 3 bytes.
    const unsigned at1 = 8 + 8 * r0;
    const unsigned b1 = (w >> at1) & 0xFF;
    const unsigned r1 = b1 >= 0xC0;
    put(b0, (w >> (8 * r0)) & 0xFF);
    put(b1, (w >> (at1 + 8 * r1)) & 0xFF);
    src += 2 + r0 + r1;
  }
  // The last few bytes go one token at a time. Two must remain, because a run also reads the byte
  // after its count.
  while (out < outEnd && end - src >= 2) {
    const unsigned b = src[0];
    put(b, src[b >= 0xC0]);
    src += 1 + (b >= 0xC0);
  }
  // A single last byte counts only as a literal; a run count with no value after it is dropped.
  if (out < outEnd && end - src == 1 && src[0] < 0xC0) *out++ = src[0];
  // The last run may have moved past the end. Without this the length passed to memset would be
  // negative and turn into a huge size.
  if (out > outEnd) out = outEnd;
  std::memset(out, 0, outEnd - out);
  return scratch.data();
}

// The error is set only when the file cannot be opened. Callers pass in an empty string and test
// that, not the result, since an empty file also gives empty bytes.
QByteArray ReadWholeFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
    return {};
  }
  return file.readAll();
}

// A palette image as 8-bit with a full 256-entry table; anything else as RGB888.
QImage Normalised(const QImage& image) {
  if (image.isNull()) return image;
  QImage out;
  if (image.format() == QImage::Format_Indexed8)
    out = image;
  else if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
    out = image.convertToFormat(QImage::Format_Indexed8);
  else
    return image.convertToFormat(QImage::Format_RGB888);
  // Setting the table detaches the shared copy, so the caller's image keeps its own table. A
  // two-colour table grows to 256 entries with black.
  QVector<QRgb> table = out.colorTable();
  table.resize(256, qRgb(0, 0, 0));
  out.setColorTable(table);
  return out;
}

}  // namespace

// ---------------------------------------------------------------- TImage

void TImage::Clear() {
  Width_ = Height_ = Bits_ = RowSize_ = 0;
  Pixels_.clear();
  Colors_.clear();
}

// With `cleared` false, bytes added by the resize hold no defined value and reused ones keep the
// old picture, so the caller must write each row to its full RowSize_.
void TImage::Allocate(int width, int height, int bits, bool cleared) {
  Width_ = width;
  Height_ = height;
  Bits_ = bits;
  RowSize_ = static_cast<int>(RowBytes(width, bits));
  const size_t bytes = static_cast<size_t>(RowSize_) * height;
  if (cleared)
    Pixels_.assign(bytes, 0);
  else
    Pixels_.resize(bytes);
  // ColorCount reads Bits_, so this has to come after it is set. Colours start black; a 24-bit
  // picture gets an empty table.
  Colors_.assign(static_cast<size_t>(ColorCount()) * 4, 0);
}

// The index is not checked; it must be below ColorCount().
void TImage::SetColor(int index, quint8 r, quint8 g, quint8 b) {
  quint8* c = Colors_.data() + index * 4;
  c[0] = b;
  c[1] = g;
  c[2] = r;
  c[3] = 0;
}

QByteArray TImage::Palette() const {
  if (Empty() || Bits_ > 8) return {};
  // The result is 768 bytes even for fewer colours: 16 colours fill the first 48 and the rest stay
  // zero.
  QByteArray palette(kPaletteSize, '\0');
  for (int i = 0; i < ColorCount(); ++i) {
    palette[i * 3] = static_cast<char>(Colors_[i * 4 + 2]);
    palette[i * 3 + 1] = static_cast<char>(Colors_[i * 4 + 1]);
    palette[i * 3 + 2] = static_cast<char>(Colors_[i * 4]);
  }
  return palette;
}

QImage TImage::ToImage() const {
  if (Empty()) return {};
  if (Bits_ == 24) {
    QImage image(Width_, Height_, QImage::Format_RGB888);
    for (int y = 0; y < Height_; ++y) {
      const quint8* src = ScanLine(y);
      quint8* dst = image.scanLine(y);
      for (int x = 0; x < Width_; ++x, src += 3, dst += 3) {
        // The picture is stored blue first while RGB888 wants red first, so the outer two bytes
        // change places.
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
      }
    }
    return image;
  }
  QImage image(Width_, Height_, QImage::Format_Indexed8);
  QVector<QRgb> table(256, qRgb(0, 0, 0));
  for (int i = 0; i < ColorCount(); ++i)
    table[i] = qRgb(Colors_[i * 4 + 2], Colors_[i * 4 + 1], Colors_[i * 4]);
  image.setColorTable(table);
  for (int y = 0; y < Height_; ++y) {
    const quint8* src = ScanLine(y);
    quint8* dst = image.scanLine(y);
    if (Bits_ == 8) {
      // Copies the width, not RowSize_, to leave out the padding.
      std::memcpy(dst, src, Width_);
    } else if (Bits_ == 4) {
      // The left pixel of each pair is in the high half: 0x5A gives index 5, then 10.
      for (int x = 0; x < Width_; ++x) dst[x] = (x & 1) ? src[x / 2] & 0x0F : src[x / 2] >> 4;
    } else {
      // The leftmost pixel is the top bit, so x = 0 shifts by 7 and x = 7 by 0.
      for (int x = 0; x < Width_; ++x) dst[x] = (src[x / 8] >> (7 - (x & 7))) & 1;
    }
  }
  return image;
}

// ---------------------------------------------------------------- TPCX

bool TPCX::LoadFromBytes(const QByteArray& bytes) {
  // Stored before decoding, because Decode and Version() read Bytes_. They are kept even when
  // decoding fails.
  Bytes_ = bytes;
  Decode();
  return !Empty();
}

bool TPCX::LoadFromFile(const QString& path) {
  QString error;
  const QByteArray bytes = ReadWholeFile(path, &error);
  if (!error.isEmpty()) {
    // Drops the previous picture and its bytes, so a failed load does not go on showing the old
    // one.
    Bytes_.clear();
    Clear();
    Error_ = error;
    return false;
  }
  return LoadFromBytes(bytes);
}

// Looks at the length and the first byte only, so a file that passes may still be of a kind Decode
// refuses.
bool TPCX::IsPCXFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray header = file.read(kPcxHeaderSize);
  return header.size() == kPcxHeaderSize && static_cast<quint8>(header[0]) == 10;
}

// A null image encodes to no bytes, which Decode then reports as not being PCX, so the result is
// false. The encoder's exception for oversized pictures is turned into Error() here.
bool TPCX::Assign(const QImage& image) {
  try {
    return LoadFromBytes(TPCXEncoder::Encode(image));
  } catch (const EGraphicFormat& e) {
    Bytes_.clear();
    Clear();
    Error_ = QString::fromUtf8(e.what());
    return false;
  }
}

void TPCX::Decode() {
  // Comes before the checks so that every early return leaves an empty image, which LoadFromBytes
  // reports as failure.
  Clear();
  Error_.clear();
  const qsizetype size = Bytes_.size();
  const char* p = Bytes_.constData();
  if (size < kPcxHeaderSize || static_cast<quint8>(p[0]) != 10) {
    Error_ = QStringLiteral("Not a PCX image");
    return;
  }
  const TShape shape = ReadShape(p);
  // Must come before Allocate, since it is what bounds the memory the header can ask for.
  Error_ = Refusal(shape, size - kPcxHeaderSize);
  if (!Error_.isEmpty()) return;
  const int width = shape.width, height = shape.height, planes = shape.planes;
  const int bytesPerLine = shape.bytesPerLine;
  const int bits = shape.Bits();
  // Single-plane rows are written whole below (pixels, then zero padding).
  Allocate(width, height, bits, planes != 1);

  // Colours.
  if (bits == 8) {
    // Without the marker the table stays all black from Allocate, and the picture still decodes.
    if (size >= 770 && static_cast<quint8>(p[size - 769]) == 0x0C) {
      const quint8* pal = reinterpret_cast<const quint8*>(p + size - 768);
      quint8* c = Colors_.data();
      for (int i = 0; i < 256; ++i, c += 4, pal += 3) {
        c[0] = pal[2];
        c[1] = pal[1];
        c[2] = pal[0];
      }
    }
  } else if (bits <= 4) {
    const quint8* map = reinterpret_cast<const quint8*>(p + 16);
    const bool emptyMap = std::all_of(map, map + 48, [](quint8 b) { return b == 0; });
    // Version 3 files and maps of nothing but zeros count as having no colours. Two-colour
    // pictures then get black and white, 16-colour ones the default table.
    if (Version() != 3 && !emptyMap) {
      for (int i = 0; i < ColorCount(); ++i)
        SetColor(i, map[i * 3], map[i * 3 + 1], map[i * 3 + 2]);
    } else if (bits == 1) {
      // Entry 0 is already black from Allocate.
      SetColor(1, 255, 255, 255);
    } else {
      for (int i = 0; i < 16; ++i)
        SetColor(i, kDefault16[i][0], kDefault16[i][1], kDefault16[i][2]);
    }
  }

  // Runs flow on across plane and row ends: first expand the whole run-length stream,
  // then place each line. Bytes that end early leave the remaining rows as they are.
  const qint64 lineBytes = shape.LineBytes();
  const qint64 total = shape.StreamBytes();
  // The end given is the end of the file, trailer included; expansion stops once `total` bytes are
  // produced.
  const quint8* raw = ExpandRuns(reinterpret_cast<const quint8*>(p) + kPcxHeaderSize,
                                 reinterpret_cast<const quint8*>(p) + size, total);
  for (int line = 0; line < height; ++line) {
    quint8* row = Row(height - 1 - line);
    const quint8* in = raw + line * lineBytes;
    if (planes == 1) {
      // 8-bit stores one byte per pixel; packed 1- and 4-bit rows are copied as bytes.
      const int n =
          bits == 8 ? std::min(width, bytesPerLine) : std::min({width, bytesPerLine, RowSize_});
      std::memcpy(row, in, n);
      // Covers the padding and also pixels beyond a short bytes-per-line; this row was allocated
      // without clearing.
      for (int k = n; k < RowSize_; ++k) row[k] = 0;
    } else if (bits == 24) {
      const int n = std::min(width, bytesPerLine);
      for (int plane = 0; plane < 3; ++plane) {
        const quint8* src = in + plane * bytesPerLine;
        // Planes come as red, green, blue and are stored as blue, green, red, so plane 0 starts at
        // offset 2.
        quint8* dst = row + (2 - plane);
        for (int x = 0; x < n; ++x) dst[x * 3] = src[x];
      }
    } else {
      // 1 bit x 4 planes: plane k supplies bit k of each 4-bit colour index.
      for (int plane = 0; plane < 4; ++plane) {
        const quint8* src = in + plane * bytesPerLine;
        for (int j = 0; j < bytesPerLine && j * 8 < width; ++j) {
          for (int b = 0; b < 8; ++b) {
            const int x = j * 8 + b;
            if (x >= width) break;
            if (!(src[j] & (0x80 >> b))) continue;
            // Even pixels use the high half of the byte: plane 2 adds 0x40 for pixel 4 and 0x04
            // for pixel 5, both in row[2]. Bits are only ever added, so the row must start as
            // zero, which Allocate ensures for more than one plane.
            row[x / 2] |= static_cast<quint8>((1 << plane) << ((x & 1) ? 0 : 4));
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------- TPCXFile

void TPCXFile::LoadFromFile(const QString& path) {
  QString error;
  const QByteArray bytes = ReadWholeFile(path, &error);
  if (!error.isEmpty()) throw EGraphicFormat(error.toStdString());
  LoadFromBytes(bytes);
}

// Kind_ and Bitmap_ are changed along the way, so after an exception the object may hold a mix of
// old and new state and should be loaded again before use.
void TPCXFile::LoadFromBytes(const QByteArray& bytes) {
  if (bytes.size() < kPcxHeaderSize) throw EGraphicFormat("PCX Error");
  const char* p = bytes.constData();
  const int bpp = static_cast<quint8>(p[3]);
  const int planes = static_cast<quint8>(p[65]);
  const int width = static_cast<quint16>(U16(p + 8) - U16(p + 4)) + 1;
  const int height = static_cast<quint16>(U16(p + 10) - U16(p + 6)) + 1;
  const int bytesPerLine = U16(p + 66);
  if (bpp == 8 && planes == 3)
    Kind_ = k24Bit;
  else if (bpp == 1 && planes == 4)
    Kind_ = k16Colors;
  else if (bpp == 8 && planes == 1)
    Kind_ = k8Bit;
  else
    throw EGraphicFormat("PCX Error");
  if (static_cast<quint8>(p[1]) != 5) throw EGraphicFormat("Invalid PCX Version (Ver.5 needed)");
  if (static_cast<qint64>(width) * height > kMaxPcxPixels)
    throw EGraphicFormat("PCX image too large");
  // Checked before the bitmap is created, so a small file cannot ask for a large allocation.
  const QString implausible = Implausible(ReadShape(p), bytes.size() - kPcxHeaderSize);
  if (!implausible.isEmpty()) throw EGraphicFormat(implausible.toStdString());

  if (Kind_ == k16Colors) {
    // Sized but not decoded: only 8-bit and 24-bit pictures are stored by this program.
    Bitmap_ = QImage(width, height, QImage::Format_Indexed8);
    Bitmap_.setColorTable(QVector<QRgb>(256, qRgb(0, 0, 0)));
    Bitmap_.fill(0);
    return;
  }
  const int bufferSize = planes * bytesPerLine;
  if (bufferSize > 65536 || bytesPerLine == 0) throw EGraphicFormat("PCX Error");

  if (Kind_ == k8Bit) {
    Bitmap_ = QImage(width, height, QImage::Format_Indexed8);
    QVector<QRgb> table(256, qRgb(0, 0, 0));
    const qsizetype size = bytes.size();
    // 769 + 128 = 897 bytes is the least that holds the header, the marker and 256 colours without
    // overlap.
    if (size >= 769 + kPcxHeaderSize && static_cast<quint8>(p[size - 769]) == 0x0C) {
      const quint8* pal = reinterpret_cast<const quint8*>(p + size - 768);
      for (int i = 0; i < 256; ++i) table[i] = qRgb(pal[i * 3], pal[i * 3 + 1], pal[i * 3 + 2]);
    }
    Bitmap_.setColorTable(table);
  } else {
    Bitmap_ = QImage(width, height, QImage::Format_RGB888);
  }
  if (Bitmap_.isNull()) throw EGraphicFormat("PCX Error");

  const quint8* src = reinterpret_cast<const quint8*>(p) + kPcxHeaderSize;
  const quint8* end = reinterpret_cast<const quint8*>(p) + bytes.size();
  std::vector<quint8> buffer(bufferSize);
  auto next = [&]() -> quint8 {
    if (src >= end) throw EGraphicFormat("PCX Error");
    return *src++;
  };
  for (int y = 0; y < height; ++y) {
    std::fill(buffer.begin(), buffer.end(), 0);
    // Runs on through all planes of the row while `count` restarts. With 4 bytes per line, a run
    // of 6 in plane 0 ends it at pos 6, so plane 1 starts writing there, two bytes into its own
    // part.
    int pos = 0;
    // A run past the end of a plane spills into the next plane's bytes; each plane still
    // reads its own count of bytes.
    for (int plane = 0; plane < planes; ++plane) {
      int count = 0;
      while (count < bytesPerLine) {
        const quint8 b = next();
        const int n = b < 0xC0 ? 1 : (b & 0x3F);
        const quint8 value = b < 0xC0 ? b : next();
        // Bytes past the row buffer are dropped but still counted, so the reading position stays
        // in step.
        for (int k = 0; k < n; ++k, ++pos)
          if (pos < bufferSize) buffer[pos] = value;
        count += n;
      }
    }
    quint8* row = Bitmap_.scanLine(y);
    const int n = std::min(width, bytesPerLine);
    if (Kind_ == k8Bit) {
      std::memcpy(row, buffer.data(), n);
    } else {
      for (int x = 0; x < n; ++x) {
        row[x * 3] = buffer[x];
        row[x * 3 + 1] = buffer[bytesPerLine + x];
        row[x * 3 + 2] = buffer[2 * bytesPerLine + x];
      }
    }
  }
}

// A null image gives a null bitmap and k8Bit; SaveToBytes then throws.
void TPCXFile::Assign(const QImage& image) {
  Bitmap_ = Normalised(image);
  Kind_ = Bitmap_.format() == QImage::Format_RGB888 ? k24Bit : k8Bit;
}

namespace {

// One plane line: runs of up to 63 equal bytes; a single byte below 0xC0 stands alone.
void EncodeLine(const quint8* line, int n, QByteArray& out) {
  // The count has six bits, hence the limit of 63: 70 equal bytes 07 become FF 07 C7 07. A lone
  // 0xC5 is written as C1 C5, since by itself it would read as a run count.
  int i = 0;
  while (i < n) {
    const quint8 v = line[i];
    int run = 1;
    while (i + run < n && line[i + run] == v && run < 63) ++run;
    if (run > 1 || v >= 0xC0) out.append(static_cast<char>(0xC0 | run));
    out.append(static_cast<char>(v));
    i += run;
  }
}

QByteArray BlankHeader() {
  QByteArray h(kPcxHeaderSize, '\0');
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  return h;
}

// Writes exactly 768 bytes, padding short tables with black, so that the marker before it lies at
// file size - 769, where the readers look.
void AppendPalette(const QImage& image, QByteArray& out) {
  const QVector<QRgb> table = image.colorTable();
  for (int i = 0; i < 256; ++i) {
    const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
    out.append(static_cast<char>(qRed(c)));
    out.append(static_cast<char>(qGreen(c)));
    out.append(static_cast<char>(qBlue(c)));
  }
}

}  // namespace

QByteArray TPCXFile::SaveToBytes() const {
  if (Bitmap_.isNull()) throw EGraphicFormat("PCX Error");
  const int w = Bitmap_.width(), h = Bitmap_.height();
  // Sizes and bytes per line are 16-bit fields.
  if (w > 65535 || h > 65535) throw EGraphicFormat("Picture too large for a PCX file");
  const bool truecolor = Kind_ == k24Bit;
  QByteArray out = BlankHeader();
  out[3] = 8;
  PutU16(out, 8, w - 1);
  PutU16(out, 10, h - 1);
  PutU16(out, 12, w);
  PutU16(out, 14, h);
  if (!truecolor) {
    const QVector<QRgb> table = Bitmap_.colorTable();
    for (int i = 0; i < 16 && i < table.size(); ++i) {
      out[16 + i * 3] = static_cast<char>(qRed(table[i]));
      out[17 + i * 3] = static_cast<char>(qGreen(table[i]));
      out[18 + i * 3] = static_cast<char>(qBlue(table[i]));
    }
  }
  out[65] = truecolor ? 3 : 1;
  PutU16(out, 66, w);
  PutU16(out, 68, 1);
  out.reserve(kPcxHeaderSize + w * h * (truecolor ? 3 : 1) + 1 + kPaletteSize);
  std::vector<quint8> plane(w);
  for (int y = 0; y < h; ++y) {
    const quint8* row = Bitmap_.constScanLine(y);
    if (!truecolor) {
      EncodeLine(row, w, out);
      continue;
    }
    for (int c = 0; c < 3; ++c) {
      // Pulls one channel out of the interleaved row; as RGB888 is red first, the planes come out
      // in PCX order.
      for (int x = 0; x < w; ++x) plane[x] = row[x * 3 + c];
      EncodeLine(plane.data(), w, out);
    }
  }
  // Written for true colour too, where it is simply the last byte; the decoders stop once the
  // pixels are filled and do not reach it.
  out.append('\x0C');
  if (!truecolor) AppendPalette(Bitmap_, out);
  return out;
}

void TPCXFile::SaveToFile(const QString& path) const {
  // The bytes are built before the write begins, so a picture that cannot be encoded throws
  // without touching the file.
  if (const QString error = WriteWholeFile(path, SaveToBytes()); !error.isEmpty())
    throw EGraphicFormat(error.toStdString());
}

// ---------------------------------------------------------------- TPCXEncoder

QByteArray TPCXEncoder::Encode(const QImage& source) {
  if (source.isNull()) return {};
  // Only Format_Mono stays at 1 bit, as its leftmost pixel is the top bit like in PCX.
  // Format_MonoLSB goes through Normalised and becomes 8-bit.
  const bool mono = source.format() == QImage::Format_Mono;
  const QImage image = mono ? source : Normalised(source);
  const int w = image.width(), h = image.height();
  const int bits = mono ? 1 : image.format() == QImage::Format_Indexed8 ? 8 : 24;
  const int planes = bits == 24 ? 3 : 1;
  const int rowSize = static_cast<int>(RowBytes(w, bits));
  // For 24 bits the padded row is shared out among the planes: width 3 gives 12 / 3 = 4 bytes per
  // plane, and width 5 gives 16 / 3 = 5 with one padding byte left out. It is never less than the
  // width.
  const int bytesPerLine = rowSize / planes;
  if (w > 65536 || h > 65536 || bytesPerLine > 65535)
    throw EGraphicFormat("Picture too large for a PCX file");

  QByteArray out = BlankHeader();
  out[3] = static_cast<char>(bits == 24 ? 8 : bits);
  PutU16(out, 8, w - 1);
  PutU16(out, 10, h - 1);
  out[65] = static_cast<char>(planes);
  PutU16(out, 66, bytesPerLine);
  PutU16(out, 68, 1);
  if (bits <= 4) {
    const QVector<QRgb> table = image.colorTable();
    for (int i = 0; i < (1 << bits) && i < table.size(); ++i) {
      out[16 + i * 3] = static_cast<char>(qRed(table[i]));
      out[17 + i * 3] = static_cast<char>(qGreen(table[i]));
      out[18 + i * 3] = static_cast<char>(qBlue(table[i]));
    }
  }

  // Shared by all rows and planes; nothing resets it at a row end, so one run may join the end of
  // a row to the start of the next.
  int current = -1, count = 0;
  auto flush = [&] {
    if (count == 0) return;
    if (count > 1 || current >= 0xC0) out.append(static_cast<char>(0xC0 | count));
    out.append(static_cast<char>(current));
  };
  auto feed = [&](quint8 b) {
    if (count > 0 && b == current && count < 63) {
      ++count;
      return;
    }
    flush();
    current = b;
    count = 1;
  };
  // The rows as a device-independent bitmap holds them: blue, green, red per pixel and
  // zero padding up to the 4-byte row size.
  std::vector<quint8> dib(rowSize);
  for (int y = 0; y < h; ++y) {
    const quint8* row = image.constScanLine(y);
    if (bits != 24) {
      std::fill(dib.begin(), dib.end(), 0);
      std::memcpy(dib.data(), row, std::min<int>(rowSize, image.bytesPerLine()));
      // The bytes of a QImage row past its width have no defined value, so they are zeroed to keep
      // the output the same for equal pictures.
      if (bits == 8) std::fill(dib.begin() + w, dib.end(), 0);
      for (quint8 b : dib) feed(b);
      continue;
    }
    std::fill(dib.begin(), dib.end(), 0);
    for (int x = 0; x < w; ++x) {
      dib[x * 3] = row[x * 3 + 2];
      dib[x * 3 + 1] = row[x * 3 + 1];
      dib[x * 3 + 2] = row[x * 3];
    }
    for (int plane = 0; plane < 3; ++plane)
      for (int i = 0; i < bytesPerLine; ++i) {
        // Picks red at offset 2 for plane 0 and blue at offset 0 for plane 2. At width 3, i = 3
        // reads bytes 11, 10 and 9, which are the zero padding.
        const int at = i * 3 + (2 - plane);
        feed(at < rowSize ? dib[at] : 0);
      }
  }
  // The last run is still pending; it must go out before the palette marker, or the final pixels
  // would be lost.
  flush();
  if (bits == 8) {
    out.append('\x0C');
    AppendPalette(image, out);
  }
  return out;
}

// Throws EGraphicFormat for a null image or a side above 65535.
QByteArray EncodePCX(const QImage& image) {
  TPCXFile file;
  file.Assign(image);
  return file.SaveToBytes();
}

// Throws only when no picture resulted. Data that ends early still gives a full-size image with
// the missing bytes as zero.
QImage DecodePCX(const QByteArray& bytes) {
  TPCX pcx;
  if (!pcx.LoadFromBytes(bytes)) throw EGraphicFormat(pcx.Error().toStdString());
  return pcx.ToImage();
}

qint64 PCXDecodedBytes(const QByteArray& bytes) {
  if (bytes.size() < kPcxHeaderSize || static_cast<quint8>(bytes[0]) != 10) return 0;
  const TShape shape = ReadShape(bytes.constData());
  // The same test Decode uses, so the two agree on what is refused.
  if (!Refusal(shape, bytes.size() - kPcxHeaderSize).isEmpty()) return 0;
  // Pictures of 1 and 4 bits count a full byte per pixel, since ToImage widens them. Row padding
  // is not included.
  return shape.Pixels() * (shape.Bits() == 24 ? 3 : 1);
}

// When it returns false the outputs are left untouched. The kind is not checked, so the size and
// bits may describe a picture the decoder refuses.
bool PeekPCX(const QByteArray& bytes, int* width, int* height, int* bits) {
  if (bytes.size() < kPcxHeaderSize || static_cast<quint8>(bytes[0]) != 10) return false;
  const char* p = bytes.constData();
  *width = static_cast<quint16>(U16(p + 8) - U16(p + 4)) + 1;
  *height = static_cast<quint16>(U16(p + 10) - U16(p + 6)) + 1;
  *bits = static_cast<quint8>(p[3]) * static_cast<quint8>(p[65]);
  return true;
}
