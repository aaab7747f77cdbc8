#pragma once
// Version 2 sprite archives (read only) and their conversion to version 1.
//
// Header (little-endian):
//   0   12  "ElecbyteSpr" and a zero byte
//   12  4   version bytes, lowest first: 0,0,0,2 (2.00) or 0,1,0,2 (2.01)
//   36  4   offset of the first sprite node      40  4  sprite count
//   44  4   offset of the first palette node     48  4  palette count
//   52  4   literal data offset                  56  4  literal data length
//   60  4   translated data offset               64  4  translated data length
// Sprite node (28 bytes): group, image, width, height (u16), x and y axis (s16), link
//   index (u16), format (u8: 0 raw, 2 RLE8, 3 RLE5, 4 LZ5, 10/11/12 PNG of 8/24/32 bits),
//   colour depth (u8), data offset and length (u32, relative to the literal or translated
//   block), palette index (u16), flags (u16: bit 0 set = translated block). A data length
//   of 0 makes a linked sprite showing the picture of its link.
// Palette node (16 bytes): group, number, colour count, link index (u16), data offset and
//   length (u32, in the literal block; 4 bytes per colour: red, green, blue, unused). A
//   length of 0 makes a linked palette.
// Compressed pictures and PNG pictures start with 4 bytes giving the decoded size, which
// is not trusted; raw pictures are the pixels themselves.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "sprites/Sff.h"

struct TSFFv2Sprite {
  quint16 Group = 0;
  quint16 Image = 0;
  quint16 Width = 0;
  quint16 Height = 0;
  qint16 XAxis = 0;
  qint16 YAxis = 0;
  quint16 LinkIndex = 0;
  quint8 Format = 0;
  quint8 ColorDepth = 0;
  quint32 DataOffset = 0;
  quint32 DataLength = 0;
  quint16 PaletteIndex = 0;
  quint16 Flags = 0;

  bool Linked() const { return DataLength == 0; }
  bool Translated() const { return (Flags & 1) != 0; }
  // Pictures whose pixels are palette indices.
  bool Indexed() const { return Format != 11 && Format != 12; }
};

struct TSFFv2Palette {
  quint16 Group = 0;
  quint16 Number = 0;
  quint16 ColorCount = 0;
  quint16 LinkIndex = 0;
  quint32 DataOffset = 0;
  quint32 DataLength = 0;
  // 768 bytes of red, green, blue in image order (entries past ColorCount are black); a
  // linked palette holds the colours of the palette it links to.
  QByteArray Colors;
};

enum TSFFv2Format : quint8 {
  kSffV2Raw = 0,
  kSffV2Rle8 = 2,
  kSffV2Rle5 = 3,
  kSffV2Lz5 = 4,
  kSffV2Png8 = 10,
  kSffV2Png24 = 11,
  kSffV2Png32 = 12
};

class TSFFv2 {
 public:
  std::array<quint8, 4> Version{};
  std::vector<TSFFv2Sprite> Sprites;
  std::vector<TSFFv2Palette> Palettes;

  // A file without the signature leaves the archive empty (false). Throws ESFFError for a
  // damaged file or one that is not version 2.
  bool LoadFromBytes(const QByteArray& bytes);
  bool LoadFromFile(const QString& path);

  int Count() const { return static_cast<int>(Sprites.size()); }
  // The sprite whose data `position` shows: itself, or its link followed. Throws ESFFError
  // naming the sprite for a link out of range or a circle of links.
  int ResolveLink(int position) const;
  // The 768-byte palette of the picture `position` shows. Throws ESFFError.
  QByteArray Palette(int position) const;
  // Decoded on demand: Format_Indexed8 with its palette as colour table (colour 0
  // transparent) for indexed formats, Format_ARGB32 for 24- and 32-bit ones. Throws
  // ESFFError naming the sprite when its data cannot give the picture.
  QImage Picture(int position) const;

 private:
  [[noreturn]] void Fail(int position, const QString& why) const;
  QByteArray Data(int position) const;
  QByteArray Bytes_;
  quint32 LiteralOffset_ = 0;
  quint32 TranslatedOffset_ = 0;
};

// Version 2 pictures decode to more pixels than any version 1 data run gives; the decoders
// refuse pictures claiming more pixels than this many per byte of data.
inline constexpr qint64 kMaxSffV2Expansion = 264;

// A version 1 archive (individual palettes) holding the same sprites: every picture as a PCX
// file with its own palette, or marked "same palette" where it equals the palette before;
// 24- and 32-bit pictures reduced to 255 colours with colour 0 for transparent pixels.
// `progress` hears (done, total) after each sprite. Throws ESFFError.
TSFF ConvertToV1(const TSFFv2& source, const std::function<void(int, int)>& progress = {});
