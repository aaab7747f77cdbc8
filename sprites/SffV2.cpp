/*
 * Reads version 2 sprite archives, decodes their pictures and turns a whole archive into a version
 * 1 TSFF. Loading checks the header and node tables, resolves every palette to 768 bytes of RGB
 * and keeps the raw file in Bytes_; picture data is located and decoded only when Picture is
 * called. Picture follows sprite links, checks sizes against the data before allocating, and hands
 * the bytes to one of the run-length or LZ5 decoders or to Qt's PNG reader. ConvertToV1 sits on
 * top of that and must be given a loaded archive. Archive faults surface as ESFFError.
 */
#include "sprites/SffV2.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <algorithm>
#include <cstring>

#include "app/FileRead.h"
#include "palettes/Quantizer.h"
#include "sprites/gfx_pcx.h"

namespace {

// Node sizes follow from the last field read: a sprite's flags occupy bytes 26 and 27, a palette's
// length bytes 12 to 15. The table checks in LoadFromBytes multiply by these, so reading a field
// past them would escape those checks.
constexpr int kSpriteNodeSize = 28;
constexpr int kPaletteNodeSize = 16;
constexpr int kV2HeaderSize = 68;

// Little-endian: the bytes 34 12 (hex) give 0x1234.
quint16 U16(const quint8* p) {
  return static_cast<quint16>(p[0] | (p[1] << 8));
}
quint32 U32(const quint8* p) {
  // The top byte is widened to unsigned before shifting, because a value of 128 or more shifted by
  // 24 does not fit a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<quint32>(p[3]) << 24);
}

// Every decoder writes into `out` (width x height indices) through this, so that no packet,
// however damaged, writes past the picture or reads past its data.
struct TCursor {
  const quint8* data;
  qint64 size;
  qint64 at = 0;
  // False when the data ended.
  bool Next(quint8* v) {
    if (at >= size) return false;
    *v = data[at++];
    return true;
  }
};

// A byte whose top two bits are 01 starts a run: its low six bits are the length and the next byte
// the colour. 45 07 (hex) writes five pixels of colour 7. Any other byte is one pixel, so colours
// 0x40 to 0x7F can only be written as runs, such as 41 50 for a single 0x50.
QString DecodeRle8(TCursor in, quint8* out, qint64 total) {
  qint64 j = 0;
  quint8 d = 0;
  while (j < total) {
    if (!in.Next(&d)) return QStringLiteral("its RLE8 data ends before the picture is full");
    if ((d & 0xC0) == 0x40) {
      quint8 c = 0;
      if (!in.Next(&c)) return QStringLiteral("its RLE8 data ends inside a run");
      // A run reaching past the last pixel is cut, not refused. A run of length 0 writes nothing,
      // but its two bytes are consumed, so the loop still ends with the data.
      const qint64 n = std::min<qint64>(d & 0x3F, total - j);
      std::memset(out + j, c, n);
      j += n;
    } else {
      out[j++] = d;
    }
  }
  return {};
}

// Each packet is a run followed by a list of short runs. 02 81 07 45 (hex) reads as three pixels
// of colour 7, then one short run: 0x45 is 010 00101 in bits, so three pixels of colour 5.
QString DecodeRle5(TCursor in, quint8* out, qint64 total) {
  qint64 j = 0;
  const QString ended = QStringLiteral("its RLE5 data ends before the picture is full");
  while (j < total) {
    quint8 runLength = 0, dataLength = 0, colour = 0;
    if (!in.Next(&runLength) || !in.Next(&dataLength)) return ended;
    // Without the top bit no colour byte follows and the run uses colour 0; reading one anyway
    // would shift every later packet by a byte.
    if (dataLength & 0x80)
      if (!in.Next(&colour)) return ended;
    qint64 n = std::min<qint64>(runLength + 1, total - j);
    std::memset(out + j, colour, n);
    j += n;
    // The list is read to its end even once the picture is full; n is then 0 and nothing is
    // written, but missing bytes still count as an error.
    for (int k = 0; k < (dataLength & 0x7F); ++k) {
      quint8 packed = 0;
      if (!in.Next(&packed)) return ended;
      n = std::min<qint64>((packed >> 5) + 1, total - j);
      std::memset(out + j, packed & 0x1F, n);
      j += n;
    }
  }
  return {};
}

// Control bytes announce eight packets each, lowest bit first: 1 copies pixels already written, 0
// fills with a colour. The output doubles as the dictionary, so packets must be decoded strictly
// in order.
QString DecodeLz5(TCursor in, quint8* out, qint64 total) {
  const QString ended = QStringLiteral("its LZ5 data ends before the picture is full");
  qint64 j = 0;
  quint8 control = 0;
  // Starting at 8 makes the first pass fetch a control byte.
  int bit = 8;
  // Short copies lend two bits of their byte to a shared offset byte; every fourth short
  // copy takes its offset from those bits instead of a byte of its own.
  quint8 recycled = 0;
  int recycledBits = 0;
  while (j < total) {
    if (bit == 8) {
      if (!in.Next(&control)) return ended;
      bit = 0;
    }
    const bool copy = (control >> bit) & 1;
    ++bit;
    quint8 d = 0;
    if (!in.Next(&d)) return ended;
    if (copy) {
      qint64 length = 0, offset = 0;
      // Low six bits of zero mark a long copy. The top two bits become bits 8 and 9 of the offset:
      // 40 05 02 (hex) gives offset 0x105 + 1 = 262 and length 2 + 3 = 5. Offsets run from 1 to
      // 1024, lengths from 3 to 258.
      if ((d & 0x3F) == 0) {
        quint8 low = 0, count = 0;
        if (!in.Next(&low) || !in.Next(&count)) return ended;
        offset = ((static_cast<qint64>(d) << 2) | low) + 1;
        length = count + 3;
      } else {
        length = (d & 0x3F) + 1;
        // The two bits land at 7-6, 5-4, 3-2 and 1-0 in turn. Four short copies with top bits 01,
        // 10, 00 and 11 build 0x63, so the fourth has offset 99 + 1 = 100. Long copies in between
        // leave the collected bits alone.
        recycled |= static_cast<quint8>((d & 0xC0) >> recycledBits);
        recycledBits += 2;
        if (recycledBits < 8) {
          quint8 o = 0;
          if (!in.Next(&o)) return ended;
          offset = o + 1;
        } else {
          offset = recycled + 1;
          recycled = 0;
          recycledBits = 0;
        }
      }
      // Offset j reaches exactly the first pixel and is still valid; anything larger would read
      // memory before the picture.
      if (offset > j)
        return QStringLiteral("its LZ5 data copies from before the start of the picture");
      length = std::min(length, total - j);
      // The source ends before the destination begins only when the offset is at least the length.
      // With offset 1 and length 4 the last pixel is repeated four times, which relies on reading
      // pixels this same copy has just written.
      if (offset >= length) {
        std::memcpy(out + j, out + j - offset, length);
        j += length;
      } else {
        // Byte by byte: the copy overlaps what it writes.
        for (qint64 k = 0; k < length; ++k, ++j) out[j] = out[j - offset];
      }
    } else {
      qint64 length = 0;
      quint8 colour = 0;
      // A zero in the top three bits means a long fill with its count in the next byte: 03 02
      // gives ten pixels of colour 3. Otherwise those bits are the length, 1 to 7: A3 gives five
      // pixels of colour 3.
      if ((d & 0xE0) == 0) {
        quint8 count = 0;
        if (!in.Next(&count)) return ended;
        length = count + 8;
        colour = d;
      } else {
        length = d >> 5;
        colour = d & 0x1F;
      }
      length = std::min(length, total - j);
      std::memset(out + j, colour, length);
      j += length;
    }
  }
  return {};
}

// The palette must hold 768 bytes, three per colour. Colour 0 keeps its RGB value but gets alpha
// 0. The pixels are left unset, so the caller has to fill every row.
QImage IndexedImage(int width, int height, const QByteArray& palette) {
  QImage image(width, height, QImage::Format_Indexed8);
  QVector<QRgb> table(256);
  for (int c = 0; c < 256; ++c) {
    const auto* p = reinterpret_cast<const quint8*>(palette.constData()) + 3 * c;
    table[c] = c == 0 ? qRgba(p[0], p[1], p[2], 0) : qRgb(p[0], p[1], p[2]);
  }
  image.setColorTable(table);
  return image;
}

}  // namespace

// ---------------------------------------------------------------- reading

bool TSFFv2::LoadFromFile(const QString& path) {
  QString error;
  const QByteArray bytes = ReadWholeFile(path, &error);
  if (!error.isEmpty()) throw ESFFError(error.toStdString());
  return LoadFromBytes(bytes);
}

// Returns false only when the signature is absent, so a caller can try another format; an archive
// with the signature that cannot be used throws. Old contents are dropped first, and Bytes_ is set
// last: after a throw it is empty, while Palettes may already be partly filled.
bool TSFFv2::LoadFromBytes(const QByteArray& bytes) {
  Sprites.clear();
  Palettes.clear();
  Bytes_.clear();
  Version.fill(0);
  if (bytes.size() < 16 || std::memcmp(bytes.constData(), "ElecbyteSpr\0", 12) != 0) return false;
  const auto* data = reinterpret_cast<const quint8*>(bytes.constData());
  const qint64 size = bytes.size();
  std::memcpy(Version.data(), data + 12, 4);
  if (Version[3] != 2)
    throw ESFFError(QStringLiteral("This is a version %1 sprite archive, not version 2.")
                        .arg(Version[3])
                        .toStdString());
  if (size < kV2HeaderSize) throw ESFFError("The archive ends inside its header.");
  const quint32 spriteOffset = U32(data + 36);
  const quint32 spriteCount = U32(data + 40);
  const quint32 paletteOffset = U32(data + 44);
  const quint32 paletteCount = U32(data + 48);
  LiteralOffset_ = U32(data + 52);
  TranslatedOffset_ = U32(data + 60);
  // The sum is done in 64 bits, so large counts cannot wrap round and pass. It also has to come
  // before the resize below, since it limits the count to what the file has room for.
  if (spriteOffset + qint64(spriteCount) * kSpriteNodeSize > size)
    throw ESFFError(QStringLiteral("The archive claims %1 sprites at offset %2, but has %3 bytes.")
                        .arg(spriteCount)
                        .arg(spriteOffset)
                        .arg(size)
                        .toStdString());
  if (paletteOffset + qint64(paletteCount) * kPaletteNodeSize > size)
    throw ESFFError(QStringLiteral("The archive claims %1 palettes at offset %2, but has %3 bytes.")
                        .arg(paletteCount)
                        .arg(paletteOffset)
                        .arg(size)
                        .toStdString());
  // An offset equal to the file size is accepted, as a block may be empty; each palette's and
  // sprite's own range is checked separately.
  if (LiteralOffset_ > size || TranslatedOffset_ > size)
    throw ESFFError("The archive's data blocks lie outside the file.");

  Palettes.resize(paletteCount);
  // Palettes reading the same bytes share one copy, and the copies together stay within the
  // file's size (and a megabyte): nodes are 16 bytes and a palette 768, so a file repeating
  // one node, or overlapping palettes byte by byte, must not grow fifty-fold in memory.
  const QByteArray black(kPaletteSize, '\0');
  QHash<QPair<quint32, quint32>, QByteArray> read;
  qint64 paletteBudget = size + (1 << 20);
  for (quint32 i = 0; i < paletteCount; ++i) {
    const quint8* p = data + paletteOffset + qint64(i) * kPaletteNodeSize;
    TSFFv2Palette& pal = Palettes[i];
    pal.Group = U16(p);
    pal.Number = U16(p + 2);
    pal.ColorCount = U16(p + 4);
    pal.LinkIndex = U16(p + 6);
    pal.DataOffset = U32(p + 8);
    pal.DataLength = U32(p + 12);
    pal.Colors = black;
    // Length 0 marks a link to another palette. It stays black until the link loop, which runs
    // afterwards because a link may point to a later node.
    if (pal.DataLength == 0) continue;
    if (const auto known = read.constFind({pal.DataOffset, pal.DataLength});
        known != read.constEnd()) {
      pal.Colors = *known;
      continue;
    }
    const qint64 start = qint64(LiteralOffset_) + pal.DataOffset;
    if (start + pal.DataLength > size)
      throw ESFFError(QStringLiteral("Palette %1 (%2,%3): its colours lie outside the file.")
                          .arg(i)
                          .arg(pal.Group)
                          .arg(pal.Number)
                          .toStdString());
    // Only ranges not met before are charged. Ranges that merely overlap have different keys, so
    // each of them costs its full 768 bytes.
    paletteBudget -= kPaletteSize;
    if (paletteBudget < 0)
      throw ESFFError(
          QStringLiteral("Palette %1 (%2,%3): the palettes add up to more than the file.")
              .arg(i)
              .arg(pal.Group)
              .arg(pal.Number)
              .toStdString());
    // Four bytes are stored per colour and the fourth is skipped. A length of 128 gives 32
    // colours, filling bytes 0 to 95; the rest stay black.
    const qint64 colours = std::min<qint64>(pal.DataLength / 4, 256);
    for (qint64 c = 0; c < colours; ++c)
      for (int k = 0; k < 3; ++k)
        pal.Colors[3 * c + k] = static_cast<char>(data[start + 4 * c + k]);
    read.insert({pal.DataOffset, pal.DataLength}, pal.Colors);
  }
  // Links between palettes: each resolved within the palette count, circles refused.
  for (quint32 i = 0; i < paletteCount; ++i) {
    if (Palettes[i].DataLength != 0) continue;
    quint32 at = i;
    // A chain without repeats cannot take more steps than there are palettes, so exceeding that
    // count proves a circle. A palette linking to itself is caught the same way.
    for (quint32 steps = 0; Palettes[at].DataLength == 0; ++steps) {
      const quint32 next = Palettes[at].LinkIndex;
      if (next >= paletteCount || steps > paletteCount)
        throw ESFFError(QStringLiteral("Palette %1 (%2,%3): its link %4 leads to no palette.")
                            .arg(i)
                            .arg(Palettes[i].Group)
                            .arg(Palettes[i].Number)
                            .arg(Palettes[i].LinkIndex)
                            .toStdString());
      at = next;
    }
    Palettes[i].Colors = Palettes[at].Colors;
  }

  // Sprite links, palette numbers and data ranges are only stored here. They are checked on use,
  // so one damaged sprite does not stop the others from being shown.
  Sprites.resize(spriteCount);
  for (quint32 i = 0; i < spriteCount; ++i) {
    const quint8* p = data + spriteOffset + qint64(i) * kSpriteNodeSize;
    TSFFv2Sprite& s = Sprites[i];
    s.Group = U16(p);
    s.Image = U16(p + 2);
    s.Width = U16(p + 4);
    s.Height = U16(p + 6);
    s.XAxis = static_cast<qint16>(U16(p + 8));
    s.YAxis = static_cast<qint16>(U16(p + 10));
    s.LinkIndex = U16(p + 12);
    s.Format = p[14];
    s.ColorDepth = p[15];
    s.DataOffset = U32(p + 16);
    s.DataLength = U32(p + 20);
    s.PaletteIndex = U16(p + 24);
    s.Flags = U16(p + 26);
  }
  Bytes_ = bytes;
  return true;
}

// Always throws, so code after a call may rely on the failed condition being false. The position
// must already be in range, because its numbers go into the message.
void TSFFv2::Fail(int position, const QString& why) const {
  const TSFFv2Sprite& s = Sprites[position];
  throw ESFFError(QStringLiteral("Sprite %1 (%2,%3): %4")
                      .arg(position)
                      .arg(s.Group)
                      .arg(s.Image)
                      .arg(why)
                      .toStdString());
}

// Returns the position of the sprite that holds the picture, which is the given one when it is not
// linked. The range check comes first and does not use Fail, which would index Sprites with the
// bad position.
int TSFFv2::ResolveLink(int position) const {
  if (position < 0 || position >= Count())
    throw ESFFError(QStringLiteral("There is no sprite %1.").arg(position).toStdString());
  int at = position;
  for (int steps = 0; Sprites[at].Linked(); ++steps) {
    const int next = Sprites[at].LinkIndex;
    if (next >= Count()) Fail(position, QStringLiteral("its link %1 leads to no sprite").arg(next));
    if (steps > Count()) Fail(position, QStringLiteral("its links go round in a circle"));
    at = next;
  }
  return at;
}

// Palette links were already resolved on loading, so only the sprite link is followed here.
QByteArray TSFFv2::Palette(int position) const {
  const int holder = ResolveLink(position);
  const int index = Sprites[holder].PaletteIndex;
  if (index >= static_cast<int>(Palettes.size()))
    Fail(position, QStringLiteral("its palette %1 does not exist (%2 palettes)")
                       .arg(index)
                       .arg(Palettes.size()));
  return Palettes[index].Colors;
}

// Takes the position of a sprite with its own data, not a link. The result points into Bytes_
// without copying, so it must not outlive the archive or a reload.
QByteArray TSFFv2::Data(int position) const {
  const TSFFv2Sprite& s = Sprites[position];
  const qint64 start = qint64(s.Translated() ? TranslatedOffset_ : LiteralOffset_) + s.DataOffset;
  if (start + s.DataLength > Bytes_.size())
    Fail(position, QStringLiteral("its data (%1 bytes at offset %2) lies outside the file")
                       .arg(s.DataLength)
                       .arg(start));
  return QByteArray::fromRawData(Bytes_.constData() + start, s.DataLength);
}

// Indexed formats give an Indexed8 picture with the archive's palette, 24- and 32-bit PNGs give
// ARGB32. Callers such as ConvertToV1 tell the two apart by the image format.
QImage TSFFv2::Picture(int position) const {
  const int holder = ResolveLink(position);
  const TSFFv2Sprite& s = Sprites[holder];
  const QByteArray data = Data(holder);
  const qint64 pixels = qint64(s.Width) * s.Height;
  if (pixels == 0) Fail(position, QStringLiteral("its picture has no pixels"));
  const bool png = s.Format == kSffV2Png8 || s.Format == kSffV2Png24 || s.Format == kSffV2Png32;
  if (png) {
    // The PNG after the size field; its own header must agree with the node before
    // anything is decoded.
    const QByteArray file = data.mid(4);
    if (file.size() < 24 || !file.startsWith("\x89PNG\r\n\x1a\n"))
      Fail(position, QStringLiteral("its PNG data is not a PNG file"));
    // In a PNG the width and height are big-endian at bytes 16 and 20, after the 8-byte signature
    // and the header chunk's length and type; hence the minimum of 24 bytes above.
    const auto* h = reinterpret_cast<const quint8*>(file.constData()) + 16;
    const quint32 w = (h[0] << 24) | (h[1] << 16) | (h[2] << 8) | h[3];
    const quint32 hh = (h[4] << 24) | (h[5] << 16) | (h[6] << 8) | h[7];
    if (w != s.Width || hh != s.Height)
      Fail(position, QStringLiteral("its PNG is %1x%2, the sprite %3x%4")
                         .arg(w)
                         .arg(hh)
                         .arg(s.Width)
                         .arg(s.Height));
    if (pixels > kMaxPcxPixels) Fail(position, QStringLiteral("its picture is too large"));
    QImage decoded;
    if (!decoded.loadFromData(file, "PNG"))
      Fail(position, QStringLiteral("its PNG data does not decode"));
    if (s.Format == kSffV2Png8) {
      // Qt loads two-colour PNGs with eight pixels per byte; the row copy below needs one byte per
      // pixel.
      if (decoded.format() == QImage::Format_Mono || decoded.format() == QImage::Format_MonoLSB)
        decoded = decoded.convertToFormat(QImage::Format_Indexed8);
      if (decoded.format() != QImage::Format_Indexed8)
        Fail(position, QStringLiteral("its 8-bit PNG is not a palette picture"));
      // Only the indices are taken from the PNG; its own colours are replaced by those of the
      // sprite's palette node.
      QImage image = IndexedImage(s.Width, s.Height, Palette(position));
      for (int y = 0; y < s.Height; ++y)
        std::memcpy(image.scanLine(y), decoded.constScanLine(y), s.Width);
      return image;
    }
    return decoded.convertToFormat(QImage::Format_ARGB32);
  }

  // All formats but raw begin with a 4-byte size field, which the decoders skip through in + 4.
  const qint64 payload = s.Format == kSffV2Raw ? data.size() : data.size() - 4;
  if (payload <= 0) Fail(position, QStringLiteral("its data is too short"));
  // Checked before any pixel memory is reserved, so a few bytes of data claiming 65535x65535
  // pixels are refused without a huge allocation.
  if (pixels > kMaxPcxPixels || pixels > payload * kMaxSffV2Expansion)
    Fail(position, QStringLiteral("its %1x%2 pixels cannot come from %3 bytes of data")
                       .arg(s.Width)
                       .arg(s.Height)
                       .arg(payload));
  QImage image = IndexedImage(s.Width, s.Height, Palette(position));
  // Every decoder fills every pixel or fails.
  QByteArray pixelBytes(pixels, Qt::Uninitialized);
  auto* out = reinterpret_cast<quint8*>(pixelBytes.data());
  const auto* in = reinterpret_cast<const quint8*>(data.constData());
  QString error;
  switch (s.Format) {
    case kSffV2Raw:
      if (payload < pixels)
        error = QStringLiteral("its raw data holds fewer bytes than pixels");
      else
        std::memcpy(out, in, pixels);
      break;
    case kSffV2Rle8:
      error = DecodeRle8({in + 4, payload}, out, pixels);
      break;
    case kSffV2Rle5:
      error = DecodeRle5({in + 4, payload}, out, pixels);
      break;
    case kSffV2Lz5:
      error = DecodeLz5({in + 4, payload}, out, pixels);
      break;
    default:
      error = QStringLiteral("its picture format %1 is unknown").arg(s.Format);
  }
  if (!error.isEmpty()) Fail(position, error);
  // Copied row by row because QImage pads each row to a multiple of four bytes: a picture 5 pixels
  // wide has rows of 8.
  for (int y = 0; y < s.Height; ++y)
    std::memcpy(image.scanLine(y), out + qint64(y) * s.Width, s.Width);
  return image;
}

// ---------------------------------------------------------------- converting

namespace {

// A true-colour picture as 8 bits: colour 0 for transparent pixels, the octree's colours
// (at most 255, so they never take colour 0) for the others.
QImage Reduce(const QImage& picture) {
  // Two passes: the first feeds every pixel that is not fully transparent to the quantizer, the
  // second maps each pixel to the nearest table colour. One format for both passes lets rows be
  // read as QRgb.
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  TColorQuantizer quantizer(255, 8);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(row[x]) != 0) quantizer.AddColor(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
  }
  const std::array<quint8, 768> bgr = quantizer.ColorTable();
  QVector<QRgb> table(256);
  // The quantizer's table is in blue, green, red order, so the bytes are swapped here.
  for (int c = 0; c < 256; ++c) table[c] = qRgb(bgr[3 * c + 2], bgr[3 * c + 1], bgr[3 * c]);
  QImage out(argb.width(), argb.height(), QImage::Format_Indexed8);
  out.setColorTable(table);
  // Remembers the answer per distinct colour, so the search through 255 entries is not repeated
  // for each pixel.
  QHash<QRgb, quint8> nearest;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    quint8* line = out.scanLine(y);
    for (int x = 0; x < argb.width(); ++x) {
      if (qAlpha(row[x]) == 0) {
        line[x] = 0;
        continue;
      }
      // Alpha is forced to opaque, so half-transparent pixels are matched by colour alone and
      // share one entry with their opaque equals.
      const QRgb colour = row[x] | 0xFF000000u;
      auto found = nearest.constFind(colour);
      if (found == nearest.constEnd()) {
        int best = 1;
        qint64 bestDistance = -1;
        // Starts at 1 so that no visible pixel becomes the transparent colour 0. On equal
        // distances the lower index wins.
        for (int c = 1; c < 256; ++c) {
          const qint64 dr = qRed(colour) - qRed(table[c]), dg = qGreen(colour) - qGreen(table[c]),
                       db = qBlue(colour) - qBlue(table[c]);
          const qint64 distance = dr * dr + dg * dg + db * db;
          if (bestDistance < 0 || distance < bestDistance) {
            best = c;
            bestDistance = distance;
          }
        }
        found = nearest.insert(colour, static_cast<quint8>(best));
      }
      line[x] = *found;
    }
  }
  return out;
}

// Red, green, blue order, always 768 bytes; entries the table lacks stay black. Alpha is dropped,
// so a transparent colour 0 compares by its RGB value.
QByteArray PaletteOf(const QImage& indexed) {
  QByteArray out(kPaletteSize, '\0');
  const QVector<QRgb> table = indexed.colorTable();
  for (int c = 0; c < std::min<int>(256, table.size()); ++c) {
    out[3 * c] = static_cast<char>(qRed(table[c]));
    out[3 * c + 1] = static_cast<char>(qGreen(table[c]));
    out[3 * c + 2] = static_cast<char>(qBlue(table[c]));
  }
  return out;
}

// The palette node holding the colours of the picture `position` shows (sprite and
// palette links followed); -1 when the links lead nowhere.
int PaletteHolder(const TSFFv2& source, int position) {
  int index = source.Sprites[source.ResolveLink(position)].PaletteIndex;
  const int palettes = static_cast<int>(source.Palettes.size());
  // Returns the node's index rather than its colours, so that ConvertToV1 can tell a shared node
  // from two nodes that merely look alike. The step limit ends circular links.
  for (int steps = 0; index < palettes && steps <= palettes; ++steps) {
    if (source.Palettes[index].DataLength != 0) return index;
    index = source.Palettes[index].LinkIndex;
  }
  return -1;
}

// Version 2 keeps a palette of n colours at indices 0 to n-1; version 1 characters keep it
// at the top of the 256 (256-n to 255), where the character's ACT files put their colours.
// Colour 0 stays the transparent colour at 0. A picture using an index past its palette is
// kept as it is.
QImage PlaceAtTop(const QImage& indexed, int colorCount) {
  // With 0 or 1 colours there is nothing to move, and 256 already fill the table.
  if (colorCount <= 1 || colorCount >= 256) return indexed;
  // For 16 colours the shift is 240: index 5 becomes 245 and the highest, 15, becomes 255. Indices
  // checked below colorCount therefore cannot overflow a byte.
  const int shift = 256 - colorCount;
  for (int y = 0; y < indexed.height(); ++y) {
    const uchar* row = indexed.constScanLine(y);
    if (std::any_of(row, row + indexed.width(), [colorCount](uchar c) { return c >= colorCount; }))
      return indexed;
  }
  const QVector<QRgb> from = indexed.colorTable();
  const auto colour = [&from](int c) { return c < from.size() ? from[c] : qRgb(0, 0, 0); };
  QVector<QRgb> table(256, qRgb(0, 0, 0));
  table[0] = colour(0);
  // Colour 0 is also copied to the first shifted entry, keeping the block at the top complete,
  // though no pixel refers to that copy.
  for (int c = 0; c < colorCount; ++c) table[shift + c] = colour(c);
  QImage out(indexed.width(), indexed.height(), QImage::Format_Indexed8);
  out.setColorTable(table);
  for (int y = 0; y < indexed.height(); ++y) {
    const uchar* in = indexed.constScanLine(y);
    uchar* row = out.scanLine(y);
    for (int x = 0; x < indexed.width(); ++x)
      row[x] = in[x] == 0 ? 0 : static_cast<uchar>(in[x] + shift);
  }
  return out;
}

}  // namespace

// Sprites keep their positions, so link indices carry over unchanged. Any sprite that cannot be
// decoded or encoded stops the whole conversion with an exception; no partial archive is returned.
TSFF ConvertToV1(const TSFFv2& source, const std::function<void(int, int)>& progress) {
  TSFF sff;
  sff.Header.fill(0);
  sff.SetPaletteMode(0);
  const int count = source.Count();
  sff.Sprites.resize(count);
  // Black stands for "whatever palette is current": the same-palette flag is only set where
  // the palette before resolves to a sprite's own palette without it.
  const QByteArray none(kPaletteSize, '\0');
  QList<int> groups;
  int previousNode = -1;  // the palette node of the indexed picture before, else -1
  for (int i = 0; i < count; ++i) {
    const TSFFv2Sprite& s = source.Sprites[i];
    TSFFSprite& out = sff.Sprites[i];
    // For a linked sprite this is the node of the sprite it shows. True-colour pictures get -1,
    // since their palette is made by Reduce and belongs to no node.
    const int node =
        source.Sprites[source.ResolveLink(i)].Indexed() ? PaletteHolder(source, i) : -1;
    out.SetGroup(s.Group);
    out.SetImage(s.Image);
    out.SetXAxis(s.XAxis);
    out.SetYAxis(s.YAxis);
    if (!groups.contains(s.Group)) groups.append(s.Group);
    if (s.Linked()) {
      source.ResolveLink(i);  // refuses links that lead nowhere
      out.SetLinkIndex(s.LinkIndex);
    } else {
      QImage picture = source.Picture(i);
      picture = picture.format() == QImage::Format_Indexed8
                    ? PlaceAtTop(picture, node < 0 ? 256 : source.Palettes[node].ColorCount)
                    : Reduce(picture);
      // An encoding error does not say which sprite it concerns, so it is rethrown with the
      // position and numbers added.
      try {
        out.Payload = EncodePCX(picture);
      } catch (const std::exception& e) {
        throw ESFFError(QStringLiteral("Sprite %1 (%2,%3): %4")
                            .arg(i)
                            .arg(s.Group)
                            .arg(s.Image)
                            .arg(QString::fromUtf8(e.what()))
                            .toStdString());
      }
      const QByteArray own = PaletteOf(picture);
      // The first sprite has none before it to share with.
      if (i > 0 && !out.UsesCurrentPalette()) {
        // The palette node of the sprite before: the version 1 archive shares it the same
        // way, down to the character's palette that 0,0 and those after it take from the
        // ACT files.
        const bool sharedNode = node >= 0 && node == previousNode;
        const QByteArray before = sff.PaletteBefore(i, none);
        const QByteArray beforeOther = sff.PaletteBefore(i, QByteArray(kPaletteSize, '\x01'));
        // Equal under both stand-ins: the palette before comes from a sprite, not the current.
        if (sharedNode || (before == own && beforeOther == own)) sff.SetSamePalette(i, true, own);
      }
    }
    // Set for linked sprites too. Two true-colour pictures in a row both give -1, which the test
    // for node >= 0 keeps from counting as a shared palette.
    previousNode = node;
    if (progress) progress(i + 1, count);
  }
  // The number of distinct group numbers, not of sprites: groups 0, 0, 5 and 0 count as 2.
  sff.GroupCount = static_cast<qint32>(groups.size());
  return sff;
}
