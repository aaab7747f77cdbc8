#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>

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

// Every real archive comes back byte for byte: each sprite's header (apart from the
// offset and length the writer recomputes) and payload equal the original's, and a
// second save equals the first.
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

}  // namespace
