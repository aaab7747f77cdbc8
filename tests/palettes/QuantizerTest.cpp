#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "palettes/Quantizer.h"

namespace {

struct Rgb {
  int r, g, b;
};

using Table = std::array<quint8, 768>;

// The table expected when the given colours are the leaves met depth-first: the first at
// entry 255, the next at 254, and so on, stored blue, green, red; zeros everywhere else.
Table TableOf(const std::vector<Rgb>& leaves) {
  Table t{};
  int pos = 255;
  for (const Rgb& c : leaves) {
    t[pos * 3] = static_cast<quint8>(c.b);
    t[pos * 3 + 1] = static_cast<quint8>(c.g);
    t[pos * 3 + 2] = static_cast<quint8>(c.r);
    --pos;
  }
  return t;
}

struct TreeCase {
  const char* name;
  int maxColors;
  int colorBits;
  std::vector<Rgb> added;
  int leafCount;
  std::vector<Rgb> leaves;  // depth-first order
};

// Every expectation below was worked out by hand from the child index (one bit of red,
// green and blue per level, red the highest) and the folding rule.
const TreeCase kTreeCases[] = {
    {"colours differing in the lowest bit of one channel stay apart at 8 bits",
     256,
     8,
     {{10, 20, 30}, {11, 20, 30}, {10, 21, 30}, {10, 20, 31}},
     4,
     // Under one level-7 node the blue bit weighs 1, green 2, red 4.
     {{10, 20, 30}, {10, 20, 31}, {10, 21, 30}, {11, 20, 30}}},
    {"folding a whole node drops the count several below the limit",
     4,
     8,
     {{200, 200, 200}, {100, 100, 100}, {100, 100, 101}, {100, 101, 100}, {101, 100, 100}},
     // The fifth colour makes 5 leaves; the newest level-7 node holds 4 of them and folds
     // into one, leaving 2.
     2,
     {{100, 100, 100}, {200, 200, 200}}},
    {"the most recently made node of the deepest level folds first",
     3,
     2,
     // Two level-1 nodes: A (top bits 0) made first, then B (top bits 1). B folds; the
     // last colour then lands on B, now a leaf, and only adds to its sums.
     {{0, 0, 0}, {64, 0, 0}, {128, 128, 128}, {192, 128, 128}, {255, 255, 255}},
     3,
     // B: (128+192+255)/3 = 191, (128+128+255)/3 = 170, same for blue.
     {{0, 0, 0}, {64, 0, 0}, {191, 170, 170}}},
    {"deeper levels fold before shallower ones, on until the count fits",
     2,
     3,
     // The third colour makes a second level-2 node; it folds first (one child, no gain),
     // then the older level-2 node with two leaves. Their level-1 parent stays inner.
     {{0, 0, 0}, {32, 0, 0}, {64, 0, 0}},
     2,
     {{16, 0, 0}, {64, 0, 0}}},
    {"folding reaches the root and averages truncate",
     1,
     2,
     // (0,0,0) and (64,64,64) fold into one level-1 leaf; (200,10,100) opens another
     // level-1 branch, which folds (no gain), and then the root folds both leaves:
     // (0+64+200)/3 = 88, (0+64+10)/3 = 24, (0+64+100)/3 = 54.
     {{0, 0, 0}, {64, 64, 64}, {200, 10, 100}},
     1,
     {{88, 24, 54}}},
    {"leaves above the full depth average the pixels that reach them",
     256,
     1,
     {{0, 0, 0}, {255, 255, 255}, {100, 50, 20}, {127, 127, 127}, {255, 255, 255}},
     2,
     // (0+100+127)/3 = 75, (0+50+127)/3 = 59, (0+20+127)/3 = 49.
     {{75, 59, 49}, {255, 255, 255}}},
    {"nothing added gives an empty table", 256, 8, {}, 0, {}},
};

void PrintTo(const TreeCase& c, std::ostream* os) {
  *os << c.name;
}

class QuantizerTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(QuantizerTree, LeafCountAndTable) {
  const TreeCase& c = GetParam();
  TColorQuantizer q(c.maxColors, c.colorBits);
  for (const Rgb& rgb : c.added) {
    q.AddColor(static_cast<quint8>(rgb.r), static_cast<quint8>(rgb.g), static_cast<quint8>(rgb.b));
    EXPECT_LE(q.LeafCount(), std::max(c.maxColors, 1)) << "the limit holds after every pixel";
  }
  EXPECT_EQ(q.LeafCount(), c.leafCount);
  EXPECT_EQ(q.ColorTable(), TableOf(c.leaves));
}

INSTANTIATE_TEST_SUITE_P(Cases, QuantizerTree, ::testing::ValuesIn(kTreeCases),
                         [](const auto& info) {
                           // The case's description in CamelCase, as test names allow.
                           std::string id;
                           bool upper = true;
                           for (const char* p = info.param.name; *p; ++p) {
                             if (!std::isalnum(static_cast<unsigned char>(*p))) {
                               upper = true;
                             } else {
                               id += upper ? static_cast<char>(std::toupper(*p)) : *p;
                               upper = false;
                             }
                           }
                           return id;
                         });

TEST(Quantizer, LimitBelowOneFoldsIntoASingleLeaf) {
  TColorQuantizer q(0, 8);
  q.AddColor(0, 0, 0);
  q.AddColor(255, 255, 255);
  q.AddColor(3, 0, 0);
  EXPECT_EQ(q.LeafCount(), 1);
  EXPECT_EQ(q.ColorTable(), TableOf({{86, 85, 85}}));
}

TEST(Quantizer, LimitAboveTheTableKeepsTheFirst256Leaves) {
  // Colours (i & 255, i >> 8, 0) for i < 300: green is 1 only for red below 44. Green has
  // just its lowest bit, so the leaves go depth-first by (red / 2, red & 1, green): four per
  // red pair up to red 43 (88 leaves), then two per pair. Leaf 255 is the second of pair
  // 22 + (255 - 88) / 2 = 105, that is red 211.
  TColorQuantizer q(1000, 8);
  for (int i = 0; i < 300; ++i)
    q.AddColor(static_cast<quint8>(i & 255), static_cast<quint8>(i >> 8), 0);
  EXPECT_EQ(q.LeafCount(), 300);
  const Table t = q.ColorTable();
  const Table first = TableOf({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_TRUE(std::equal(t.begin() + 252 * 3, t.end(), first.begin() + 252 * 3));
  EXPECT_EQ(t[2], 211) << "red of entry 0";
  EXPECT_EQ(t[1], 0);
}

// A small picture whose pixels are given by palette index, so the same picture can be
// built in each format and fed to a reference quantiser colour by colour.
struct Picture {
  int width, height;
  QList<QRgb> colors;
  std::vector<int> indexes;  // row by row
};

QImage Build(const Picture& p, QImage::Format format) {
  QImage image(p.width, p.height, format);
  if (format == QImage::Format_RGB888) {
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) image.setPixel(x, y, p.colors[p.indexes[y * p.width + x]]);
  } else {
    image.setColorTable(p.colors);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        image.setPixel(x, y, static_cast<uint>(p.indexes[y * p.width + x]));
  }
  return image;
}

struct Result {
  int leafCount;
  Table table;
};

Result Reference(const Picture& p, int maxColors) {
  TColorQuantizer q(maxColors, 8);
  for (int i : p.indexes) {
    const QRgb c = p.colors[i];
    q.AddColor(static_cast<quint8>(qRed(c)), static_cast<quint8>(qGreen(c)),
               static_cast<quint8>(qBlue(c)));
  }
  return {q.LeafCount(), q.ColorTable()};
}

Picture Pattern(int width, int height, const QList<QRgb>& colors) {
  // Uneven widths put rows on padded scan lines and split bytes of the 1-bit formats.
  Picture p{width, height, colors, {}};
  for (int i = 0; i < width * height; ++i)
    p.indexes.push_back((i * 7 + i / width) % static_cast<int>(colors.size()));
  return p;
}

TEST(Quantizer, PalettedPicturesReadLikeTheirTrueColourTwin) {
  const QList<QRgb> many = {qRgb(0, 0, 0),      qRgb(255, 0, 0),   qRgb(0, 255, 0),
                            qRgb(0, 0, 255),    qRgb(10, 20, 30),  qRgb(11, 20, 30),
                            qRgb(200, 100, 50), qRgb(128, 64, 32), qRgb(255, 255, 255)};
  const QList<QRgb> two = {qRgb(12, 34, 56), qRgb(250, 140, 30)};
  struct Case {
    QImage::Format format;
    Picture picture;
  };
  const Case cases[] = {
      {QImage::Format_Indexed8, Pattern(13, 5, many)},
      {QImage::Format_Mono, Pattern(13, 3, two)},
      {QImage::Format_MonoLSB, Pattern(13, 3, two)},
  };
  // A small limit makes folding depend on the pixel order, so the order is checked too.
  for (int maxColors : {256, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "format " << c.format << ", limit " << maxColors);
      const Result expected = Reference(c.picture, maxColors);
      TColorQuantizer paletted(maxColors, 8);
      paletted.ProcessImage(Build(c.picture, c.format));
      TColorQuantizer trueColour(maxColors, 8);
      trueColour.ProcessImage(Build(c.picture, QImage::Format_RGB888));
      EXPECT_EQ(paletted.LeafCount(), expected.leafCount);
      EXPECT_EQ(paletted.ColorTable(), expected.table);
      EXPECT_EQ(trueColour.ColorTable(), expected.table);
    }
  }
}

TEST(Quantizer, IndexPastTheColourTableCountsAsBlack) {
  QImage image(2, 1, QImage::Format_Indexed8);
  image.setColorTable({qRgb(9, 9, 9)});
  image.scanLine(0)[0] = 0;
  image.scanLine(0)[1] = 200;
  TColorQuantizer q(256, 8);
  q.ProcessImage(image);
  EXPECT_EQ(q.ColorTable(), TableOf({{0, 0, 0}, {9, 9, 9}}));
}

TEST(Quantizer, OtherFormatsAddNothing) {
  for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_RGB16,
                                QImage::Format_ARGB32_Premultiplied}) {
    QImage image(4, 4, format);
    image.fill(qRgb(200, 10, 10));
    TColorQuantizer q(256, 8);
    q.ProcessImage(image);
    EXPECT_EQ(q.LeafCount(), 0) << format;
    EXPECT_EQ(q.ColorTable(), Table{}) << format;
  }
}

TEST(Quantizer, PaletteFromAPictureIsInImageOrderAndRedGreenBlue) {
  QImage image(4, 1, QImage::Format_RGB888);
  const Rgb colors[] = {{11, 20, 30}, {10, 20, 30}, {10, 20, 31}, {10, 21, 30}};
  for (int x = 0; x < 4; ++x) image.setPixel(x, 0, qRgb(colors[x].r, colors[x].g, colors[x].b));
  const QByteArray palette = QuantizePalette(image);
  QByteArray expected(768, '\0');
  // Depth-first leaf k is entry 255 - k; see the lowest-bit case above for the order.
  const Rgb leaves[] = {{10, 20, 30}, {10, 20, 31}, {10, 21, 30}, {11, 20, 30}};
  for (int k = 0; k < 4; ++k) {
    expected[(255 - k) * 3] = static_cast<char>(leaves[k].r);
    expected[(255 - k) * 3 + 1] = static_cast<char>(leaves[k].g);
    expected[(255 - k) * 3 + 2] = static_cast<char>(leaves[k].b);
  }
  EXPECT_EQ(palette, expected);
  EXPECT_EQ(QuantizePalette(QImage()), QByteArray(768, '\0'));
}

TEST(Quantizer, ManyColoursStayWithinTheLimitAndLeaveTheLowEntriesZero) {
  // 64 x 64 distinct colours, far more than the limit. A pixel makes at most one new leaf
  // and a fold takes away at most 8 leaves for 1, so once the limit is first passed the
  // count never drops below 256 - 7.
  QImage image(64, 64, QImage::Format_RGB888);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) image.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
  TColorQuantizer q(255, 8);
  q.ProcessImage(image);
  EXPECT_LE(q.LeafCount(), 255);
  EXPECT_GE(q.LeafCount(), 249);
  const Table t = q.ColorTable();
  const int unused = 256 - q.LeafCount();
  for (int i = 0; i < unused * 3; ++i) ASSERT_EQ(t[i], 0) << "entry " << i / 3;
}

}  // namespace
