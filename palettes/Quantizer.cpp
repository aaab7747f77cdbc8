/*
 * Reduces a picture to a palette by feeding its pixels one by one into an octree and folding nodes
 * while there are too many leaves. ProcessImage turns pixels into red, green, blue values for
 * AddColor, which walks down to a leaf, adds to its sums and calls Reduce while the limit is
 * exceeded. The tree owns the nodes, and Reducible_ links the inner ones by plain pointers, so a
 * node must leave its list as it becomes a leaf. ColorTable averages the leaves, and
 * QuantizePalette runs the whole sequence.
 */
#include "palettes/Quantizer.h"

#include <algorithm>

namespace {

// 256 entries of red, green, blue taken from a picture's colour table; a table shorter
// than 256 leaves the rest black so a stray pixel index never reads past it.
using Rgb = std::array<quint8, 3>;
using IndexColors = std::array<Rgb, 256>;

IndexColors ColorsOf(const QImage& image) {
  IndexColors colors{};
  const QList<QRgb> table = image.colorTable();
  const qsizetype n = std::min<qsizetype>(table.size(), 256);
  for (qsizetype i = 0; i < n; ++i)
    colors[i] = {static_cast<quint8>(qRed(table[i])), static_cast<quint8>(qGreen(table[i])),
                 static_cast<quint8>(qBlue(table[i]))};
  return colors;
}

// Threads k, the number of leaves met so far, through the recursion and returns it updated, so
// siblings continue the numbering. Leaf 0 goes to byte offset 765, leaf 255 to offset 0.
int CollectLeaves(const TOctreeNode& node, std::array<quint8, 768>& table, int k) {
  if (node.IsLeaf) {
    // A larger k would give a negative offset into the table.
    if (k > 255) return k;
    const quint64 count = node.PixelCount;
    quint8* entry = table.data() + (255 - k) * 3;
    if (count > 0) {
      // Integer division drops the fraction: a sum of 5 over 2 pixels gives 2.
      entry[0] = static_cast<quint8>(node.BlueSum / count);
      entry[1] = static_cast<quint8>(node.GreenSum / count);
      entry[2] = static_cast<quint8>(node.RedSum / count);
    }
    return k + 1;
  }
  for (const auto& child : node.Children)
    if (child) k = CollectLeaves(*child, table, k);
  return k;
}

}  // namespace

TColorQuantizer::TColorQuantizer(int maxColors, int colorBits) : MaxColors_(maxColors) {
  Q_ASSERT(colorBits >= 0 && colorBits <= kMaxColorBits);
  ColorBits_ = std::clamp(colorBits, 0, kMaxColorBits);
}

TColorQuantizer::~TColorQuantizer() = default;

void TColorQuantizer::AddColor(quint8 r, quint8 g, quint8 b) {
  std::unique_ptr<TOctreeNode>* slot = &Tree_;
  for (int level = 0;; ++level) {
    if (!*slot) {
      *slot = std::make_unique<TOctreeNode>();
      TOctreeNode* made = slot->get();
      // Leaves sit at depth ColorBits_, at most 8, so the shift below runs from 7 to 0 and never
      // goes negative.
      if (level == ColorBits_) {
        made->IsLeaf = true;
        ++LeafCount_;
      } else {
        made->Next = Reducible_[level];
        Reducible_[level] = made;
      }
    }
    TOctreeNode& node = **slot;
    // This may also be a folded node above the full depth; it takes the pixel without growing
    // children again.
    if (node.IsLeaf) {
      ++node.PixelCount;
      node.RedSum += r;
      node.GreenSum += g;
      node.BlueSum += b;
      break;
    }
    const int shift = 7 - level;
    // For the colour 200, 100, 50 the top bits are 1, 0, 0, giving child 4; the next bits 1, 1, 0
    // give child 6.
    const int index = ((r >> shift) & 1) << 2 | ((g >> shift) & 1) << 1 | ((b >> shift) & 1);
    slot = &node.Children[index];
  }
  // A loop, because folding a node with a single child leaves LeafCount_ unchanged.
  while (LeafCount_ > MaxColors_ && Reduce()) {
  }
}

bool TColorQuantizer::Reduce() {
  // Deepest level first; the root only when nothing else is left to fold.
  int level = ColorBits_ - 1;
  while (level > 0 && !Reducible_[level]) --level;
  // With ColorBits_ 0 the root is itself a leaf and level starts at -1, so the range test must
  // come before the array access.
  if (level < 0 || !Reducible_[level]) return false;

  TOctreeNode* node = Reducible_[level];
  Reducible_[level] = node->Next;
  node->Next = nullptr;
  // Every deeper level is empty, so all children are leaves and none sits in a list.
  int children = 0;
  for (auto& child : node->Children) {
    if (!child) continue;
    node->PixelCount += child->PixelCount;
    node->RedSum += child->RedSum;
    node->GreenSum += child->GreenSum;
    node->BlueSum += child->BlueSum;
    child.reset();
    ++children;
  }
  node->IsLeaf = true;
  // Three children folded into one leaf lower the count by two.
  LeafCount_ = LeafCount_ - children + 1;
  return true;
}

void TColorQuantizer::ProcessImage(const QImage& image) {
  if (image.isNull()) return;
  const int w = image.width();
  const int h = image.height();
  Q_ASSERT(w <= kMaxImageSide && h <= kMaxImageSide);
  if (w > kMaxImageSide || h > kMaxImageSide) return;

  switch (image.format()) {
    case QImage::Format_RGB888:
      for (int y = 0; y < h; ++y) {
        // Each row is fetched anew, since QImage may pad rows to a 4-byte boundary.
        const uchar* p = image.constScanLine(y);
        for (int x = 0; x < w; ++x, p += 3) AddColor(p[0], p[1], p[2]);
      }
      break;
    case QImage::Format_Indexed8: {
      const IndexColors colors = ColorsOf(image);
      for (int y = 0; y < h; ++y) {
        const uchar* p = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
          const Rgb& c = colors[p[x]];
          AddColor(c[0], c[1], c[2]);
        }
      }
      break;
    }
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: {
      const IndexColors colors = ColorsOf(image);
      const bool msbFirst = image.format() == QImage::Format_Mono;
      for (int y = 0; y < h; ++y) {
        const uchar* p = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
          // For x = 10 the byte is p[1], and the bit is 5 in Format_Mono but 2 in Format_MonoLSB.
          const int bit = msbFirst ? 7 - (x & 7) : (x & 7);
          const Rgb& c = colors[(p[x >> 3] >> bit) & 1];
          AddColor(c[0], c[1], c[2]);
        }
      }
      break;
    }
    default:
      break;
  }
}

std::array<quint8, 768> TColorQuantizer::ColorTable() const {
  std::array<quint8, 768> table{};
  if (Tree_) CollectLeaves(*Tree_, table, 0);
  return table;
}

QByteArray QuantizePalette(const QImage& image, int maxColors, int colorBits) {
  TColorQuantizer quantizer(maxColors, colorBits);
  quantizer.ProcessImage(image);
  const std::array<quint8, 768> table = quantizer.ColorTable();
  QByteArray palette(768, '\0');
  for (int i = 0; i < 256; ++i) {
    // Swaps blue and red within an entry; the entries keep their places, so the first leaf stays
    // at entry 255.
    palette[i * 3] = static_cast<char>(table[i * 3 + 2]);
    palette[i * 3 + 1] = static_cast<char>(table[i * 3 + 1]);
    palette[i * 3 + 2] = static_cast<char>(table[i * 3]);
  }
  return palette;
}
