#pragma once
// Octree colour quantiser: gives true-colour pictures a palette of at most a given number
// of colours. Colours are sorted into a tree by their red, green and blue bits, one bit of
// each per level, and whenever there are too many leaves the deepest inner node made last
// is folded into a single leaf holding the sum of its pixels.
//
// The results depend on the order in which pixels arrive (folding happens after every
// pixel), so images are always read row by row, left to right.
#include <QByteArray>
#include <QImage>
#include <QtGlobal>
#include <array>
#include <memory>

struct TOctreeNode {
  bool IsLeaf = false;
  // 64-bit although a 32-bit sum would do for sprites: a large single-colour picture
  // (about 17 million pixels) would otherwise wrap and give a wrong average.
  quint64 PixelCount = 0;
  quint64 RedSum = 0;
  quint64 GreenSum = 0;
  quint64 BlueSum = 0;
  // Link in the reducible list of the node's level; the list does not own the node.
  TOctreeNode* Next = nullptr;
  std::array<std::unique_ptr<TOctreeNode>, 8> Children;
};

class TColorQuantizer {
 public:
  static constexpr int kMaxColorBits = 8;
  // Bigger pictures are a caller's mistake; no picture this program loads comes near it.
  static constexpr int kMaxImageSide = 0xFFFFF;

  // colorBits is the depth of the leaves (8 keeps every 24-bit colour apart while the
  // limit allows); it must lie in 0..8 and is clamped there in release builds. A limit
  // below 1 folds everything into one leaf.
  TColorQuantizer(int maxColors, int colorBits);
  ~TColorQuantizer();
  TColorQuantizer(const TColorQuantizer&) = delete;
  TColorQuantizer& operator=(const TColorQuantizer&) = delete;

  void AddColor(quint8 r, quint8 g, quint8 b);

  // Adds every pixel of a 1-, 4- or 8-bit picture (Format_Mono, Format_MonoLSB,
  // Format_Indexed8; a pixel index past the colour table counts as black) or of a 24-bit
  // picture (Format_RGB888). Any other format adds nothing: convert to RGB888 first.
  void ProcessImage(const QImage& image);

  // 256 entries of blue, green, red. The k-th leaf met depth-first (children in index
  // order) lands at entry 255 - k; entries no leaf reaches stay zero. With a limit above
  // 256 only the first 256 leaves fit.
  std::array<quint8, 768> ColorTable() const;

  int LeafCount() const { return LeafCount_; }

 private:
  // False when nothing is left to fold (a single leaf, or no tree).
  bool Reduce();

  std::unique_ptr<TOctreeNode> Tree_;
  int LeafCount_ = 0;
  // Inner nodes per level, most recently created first.
  std::array<TOctreeNode*, kMaxColorBits> Reducible_{};
  int MaxColors_;
  int ColorBits_;
};

// The octree palette of a picture as 768 bytes of red, green, blue in image order:
// entry i is colour table entry i.
QByteArray QuantizePalette(const QImage& image, int maxColors = 256, int colorBits = 8);
