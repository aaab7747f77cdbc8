#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>
#include <cstring>

#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"

namespace {

QStringList CorpusArchives() {
  QStringList files;
  if (mvtest::CorpusDir().isEmpty()) return files;
  QDirIterator it(mvtest::CorpusDir(), {"*.sff", "*.SFF"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

// Every real archive comes back byte for byte, the header's comment area and the lengths
// that count a removed palette included; each sprite's header and payload equal the
// original's, and a second save equals the first.
TEST(SffCorpus, EveryArchiveRoundTrips) {
  const QStringList files = CorpusArchives();
  if (files.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    const QByteArray original = mvtest::ReadAll(path);
    TSFF sff;
    ASSERT_TRUE(sff.LoadFromBytes(original));
    ASSERT_GT(sff.Count(), 0);
    const QByteArray first = sff.SaveToBytes();
    EXPECT_EQ(first, original);
    TSFF again;
    ASSERT_TRUE(again.LoadFromBytes(first));
    ASSERT_EQ(again.Count(), sff.Count());
    EXPECT_EQ(again.SaveToBytes(), first);
    EXPECT_EQ(QByteArray::fromRawData(first.constData() + 32, 4),
              QByteArray::fromRawData(original.constData() + 32, 4))
        << "mode and bytes 33-35 kept";

    qint64 pos = 512;
    for (int i = 0; i < sff.Count(); ++i) {
      const TSFFSprite& s = again.Sprites[i];
      const auto* raw = reinterpret_cast<const quint8*>(original.constData() + pos);
      EXPECT_TRUE(std::equal(s.Header.begin() + 8, s.Header.end(), raw + 8)) << "sprite " << i;
      const quint32 dataLength = raw[4] | raw[5] << 8 | raw[6] << 16 | quint32(raw[7]) << 24;
      const quint32 next = raw[0] | raw[1] << 8 | raw[2] << 16 | quint32(raw[3]) << 24;
      pos += 32;
      if (dataLength != 0) {
        EXPECT_EQ(s.Payload, original.mid(pos, next - pos)) << "sprite " << i;
        pos = next;
      } else {
        EXPECT_FALSE(s.HasPayload());
      }
    }
  }
}

// Every picture decodes, and the strict line-by-line reader (a second, separate decoder)
// sees the same pixels as the display decoder.
TEST(SffCorpus, EveryPictureDecodesTheSameWithBothReaders) {
  const QStringList files = CorpusArchives();
  if (files.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  int decoded = 0;
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    TSFF sff;
    ASSERT_TRUE(sff.LoadFromBytes(mvtest::ReadAll(path)));
    for (int i = 0; i < sff.Count(); ++i) {
      const TSFFSprite& s = sff.Sprites[i];
      if (!s.HasPayload()) continue;
      TPCX pcx;
      ASSERT_TRUE(pcx.LoadFromBytes(s.Payload))
          << "sprite " << i << ": " << pcx.Error().toStdString();
      TPCXFile strict;
      strict.LoadFromBytes(s.Payload);
      const QImage a = pcx.ToImage(), b = strict.Bitmap();
      ASSERT_EQ(a.size(), b.size()) << "sprite " << i;
      for (int y = 0; y < a.height(); ++y)
        ASSERT_EQ(0, memcmp(a.constScanLine(y), b.constScanLine(y), a.width())) << "sprite " << i;
      ++decoded;
    }
  }
  EXPECT_GT(decoded, 300);
}

TEST(SffCorpus, KungFuManIsShownWithTheSharedPalette) {
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  TSFF sff;
  ASSERT_TRUE(sff.LoadFromFile(mvtest::CorpusDir() + "/kfm/kfm.sff"));
  EXPECT_TRUE(sff.GlobalPalette());
  // As when the archive is opened: sprite 0 carries the palette, the rest share it.
  const QByteArray current = sff.Sprites[0].Payload.right(768);
  const int stand = sff.Find(0, 0);
  ASSERT_GE(stand, 0);
  EXPECT_TRUE(sff.Sprites[stand].SamePalette());
  const QImage image = sff.DisplayImage(stand, current);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.color(255), qRgb(0x30, 0x30, 0x30));
  EXPECT_EQ(image.pixelIndex(0, 0), 0) << "the corner is the transparent colour";
  // Colour 0 of the shared palette is the last colour of kfm.act (stored in reverse).
  const QByteArray act = mvtest::ReadAll(mvtest::CorpusDir() + "/kfm/kfm.act");
  EXPECT_EQ(current.left(3), act.right(3));
}

// The colours each sprite is drawn with, by position: its picture with the palette it is
// shown with (the palette only for 8-bit pictures).
std::vector<QImage> Rendered(const TSFF& sff, const QByteArray& current) {
  std::vector<QImage> pictures;
  for (int i = 0; i < sff.Count(); ++i) pictures.push_back(sff.DisplayImage(i, current));
  return pictures;
}

// Optimising real archives changes no colour of any sprite, with the palette opening them
// gives, and saved and opened again; the shared-palette archive still gets smaller, and the
// one-pass palettes agree with the sprite-by-sprite ones.
TEST(SffCorpus, OptimisingChangesNoColour) {
  const QStringList files = CorpusArchives();
  if (files.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    TSFF sff;
    ASSERT_TRUE(sff.LoadFromFile(path));
    const QByteArray current = sff.OpeningPalette();
    const std::vector<QByteArray> shown = sff.ShownPalettes(current);
    for (int i = 0; i < sff.Count(); ++i) ASSERT_EQ(shown[i], sff.DisplayPalette(i, current)) << i;
    const std::vector<QImage> before = Rendered(sff, current);
    TSFF optimised = sff;
    TSFF::TStripReport report;
    ASSERT_TRUE(optimised.StripPalettes(current, &report));
    TSFF reopened;
    ASSERT_TRUE(reopened.LoadFromBytes(optimised.SaveToBytes()));
    EXPECT_EQ(reopened.OpeningPalette(), current);
    const std::vector<QImage> after = Rendered(reopened, reopened.OpeningPalette());
    for (int i = 0; i < sff.Count(); ++i) EXPECT_EQ(after[i], before[i]) << "sprite " << i;
    if (path.endsWith("truez/kfm.sff")) {
      EXPECT_GT(report.Stripped, 200);
    }
  }
}

}  // namespace
