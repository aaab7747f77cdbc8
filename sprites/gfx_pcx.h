#pragma once
// The PCX codec. Every sprite payload is a PCX file (version 5, run-length encoded).
//
//  TPCX         the decoder behind every sprite shown; keeps the bytes it was given.
//  TPCXFile     the writer used whenever a bitmap is stored as PCX, and a strict reader
//               for 8-bit and 24-bit files.
//  TPCXEncoder  a second writer whose runs flow across rows and planes (used when a
//               24-bit bitmap replaces a sprite's image through a tool).
//
// PCX header (128 bytes, little-endian):
//   0 manufacturer (10)   1 version   2 encoding (1)   3 bits per pixel per plane
//   4 xmin  6 ymin  8 xmax  10 ymax  12 hres  14 vres  16 16-colour map (48 bytes)
//   64 reserved  65 planes  66 bytes per line (per plane)  68 palette info
//   70 hscreen  72 vscreen  74 filler (54 bytes)
// 8-bit files end with 0x0C and 768 palette bytes (red, green, blue), looked for at
// file size - 769.
//
// The program's bitmap is QImage: Format_Indexed8 with a 256-entry colour table for
// palette images, Format_RGB888 for true colour. The conversions live here only.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// Raised by the strict reader: "Invalid PCX Version (Ver.5 needed)" or "PCX Error", and
// for images too large to be real.
class EGraphicFormat : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kPcxHeaderSize = 128;
inline constexpr int kPaletteSize = 768;
// More pixels than this are refused: no real sprite comes near, and a damaged header must
// never make us allocate gigabytes.
inline constexpr qint64 kMaxPcxPixels = 64ll * 1024 * 1024;
// One run-length byte pair repeats a byte at most 63 times, so no real picture decodes to
// more than 63 bytes per byte of data after the header. Headers announcing more are refused
// before anything is allocated: a few kilobytes must never become gigabytes.
inline constexpr qint64 kMaxRunExpansion = 63;

// Byte storage that a resize leaves uninitialised: the decoder writes every pixel itself,
// and zeroing each picture first would cost a fifth of the decoding time.
template <class T>
struct TNoInitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = TNoInitAllocator<U>;
  };
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0)
      ::new (static_cast<void*>(p)) U;
    else
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using TPixelBytes = std::vector<quint8, TNoInitAllocator<quint8>>;

// A device-independent image as the decoder builds it: rows bottom-up, each row padded to
// a multiple of 4 bytes, 1, 4, 8 or 24 bits per pixel, colours as blue, green, red, 0.
class TImage {
 public:
  int Width() const { return Width_; }
  int Height() const { return Height_; }
  int Bits() const { return Bits_; }
  int ColorCount() const { return Bits_ <= 8 ? 1 << Bits_ : 0; }
  int RowSize() const { return RowSize_; }
  bool Empty() const { return Pixels_.empty(); }
  const TPixelBytes& Pixels() const { return Pixels_; }
  // Blue, green, red, 0 per entry.
  const std::vector<quint8>& ColorTable() const { return Colors_; }
  // The row that shows `y` lines from the top of the picture.
  const quint8* ScanLine(int y) const { return Pixels_.data() + (Height_ - 1 - y) * RowSize_; }

  // Indexed8 (palette images; 1- and 4-bit pictures are widened) or RGB888. A null
  // QImage when nothing was decoded.
  QImage ToImage() const;
  // 256 colours in image order (red, green, blue) for palette images; empty otherwise.
  QByteArray Palette() const;

 protected:
  // `cleared`: the pixels start as zero; otherwise the caller writes every byte itself.
  void Allocate(int width, int height, int bits, bool cleared = true);
  void Clear();
  quint8* Row(int bottomUpIndex) { return Pixels_.data() + bottomUpIndex * RowSize_; }
  void SetColor(int index, quint8 r, quint8 g, quint8 b);

  int Width_ = 0;
  int Height_ = 0;
  int Bits_ = 0;
  int RowSize_ = 0;
  TPixelBytes Pixels_;
  std::vector<quint8> Colors_;
};

class TPCX : public TImage {
 public:
  // Keeps the bytes and decodes them. Never throws: a header that is not PCX, a kind that
  // is not supported or bytes that end early leave whatever was decoded (maybe nothing);
  // the return value tells whether an image resulted and Error() why not.
  bool LoadFromBytes(const QByteArray& bytes);
  bool LoadFromFile(const QString& path);
  const QByteArray& Bytes() const { return Bytes_; }
  const QString& Error() const { return Error_; }
  int Version() const { return Bytes_.size() > 1 ? static_cast<quint8>(Bytes_[1]) : 0; }
  // Encodes `image` with TPCXEncoder and decodes the result.
  bool Assign(const QImage& image);

  static bool IsPCXFile(const QString& path);

 private:
  void Decode();
  QByteArray Bytes_;
  QString Error_;
};

class TPCXFile {
 public:
  enum TKind { k16Colors = 0, k8Bit = 1, k24Bit = 2 };

  // Throws EGraphicFormat.
  void LoadFromBytes(const QByteArray& bytes);
  void LoadFromFile(const QString& path);
  // Copies the picture; true-colour formats become 24-bit, palette formats 8-bit.
  void Assign(const QImage& image);
  const QImage& Bitmap() const { return Bitmap_; }
  TKind Kind() const { return Kind_; }

  QByteArray SaveToBytes() const;
  // Through a temporary file: a failed save leaves the previous file intact.
  void SaveToFile(const QString& path) const;

 private:
  QImage Bitmap_;
  TKind Kind_ = k8Bit;
};

namespace TPCXEncoder {
// Encodes a bitmap the way images handed over by tools are encoded: rows from the top,
// each taken whole with its padding, one continuous run state.
QByteArray Encode(const QImage& image);
}  // namespace TPCXEncoder

// Size and bits per pixel (bits x planes) from a PCX header, without decoding.
bool PeekPCX(const QByteArray& bytes, int* width, int* height, int* bits);
// What decoding these bytes would produce, from the header alone: the bytes of the picture
// (one per pixel for palette pictures, three for true colour), or 0 when the decoder would
// refuse it (not PCX, an unsupported kind, too large, or more than its data can hold).
qint64 PCXDecodedBytes(const QByteArray& bytes);

// True for a PCX file of 8 bits in one plane: the only kind that carries a 256-colour palette
// after its pixels.
inline bool IsEightBitPCX(const QByteArray& pcx) {
  return pcx.size() >= kPcxHeaderSize && static_cast<quint8>(pcx[0]) == 10 && pcx[3] == 8 &&
         pcx[65] == 1;
}

// True when the PCX bytes end with an 8-bit palette trailer (the 0x0C marker and 768
// colours). Only such payloads may give or lose a palette: cutting 768 bytes off a 24-bit
// picture would cut pixels.
inline bool HasPaletteTrailer(const QByteArray& pcx) {
  const qsizetype size = pcx.size();
  return size >= kPcxHeaderSize + 1 + 1 + kPaletteSize && pcx[3] == 8 && pcx[65] == 1 &&
         static_cast<quint8>(pcx[size - kPaletteSize - 1]) == 0x0C;
}

// Convenience for callers that store bitmaps: TPCXFile's encoding of `image`.
QByteArray EncodePCX(const QImage& image);
// Strict decode to a QImage; throws EGraphicFormat with the reason.
QImage DecodePCX(const QByteArray& bytes);
