#include <gtest/gtest.h>

#include <QDirIterator>
#include <QTemporaryDir>
#include <utility>

#include "sounds/Snd.h"
#include "sounds/SndExport.h"
#include "support/TestSupport.h"

namespace {

QStringList CorpusArchives() {
  QStringList files;
  if (mvtest::CorpusDir().isEmpty()) return files;
  QDirIterator it(mvtest::CorpusDir(), {"*.snd", "*.SND"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  files.sort();
  return files;
}

quint32 At(const QByteArray& b, qint64 pos) {
  const auto* p = reinterpret_cast<const quint8*>(b.constData() + pos);
  return p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24;
}

struct TRawSound {
  quint32 group, sample;
  QByteArray data;
};

// The subfile chain walked by hand, apart from the archive class: each subfile's data runs
// from its header's end to the next offset.
std::vector<TRawSound> WalkChain(const QByteArray& file) {
  std::vector<TRawSound> sounds;
  qint64 pos = 512;
  while (pos + 16 <= file.size()) {
    const quint32 next = At(file, pos), length = At(file, pos + 4);
    TRawSound s{At(file, pos + 8), At(file, pos + 12), {}};
    if (length != 0) s.data = file.mid(pos + 16, next - pos - 16);
    pos = length != 0 ? next : pos + 16;
    sounds.push_back(std::move(s));
  }
  return sounds;
}

// Every real archive: the sounds equal the hand-walked chain (which must cover the whole
// file), a second save equals the first, and export then build gives the same sounds.
TEST(SndCorpus, EveryArchiveRoundTripsAndRebuildsFromItsExport) {
  const QStringList files = CorpusArchives();
  if (files.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    const QByteArray original = mvtest::ReadAll(path);
    const std::vector<TRawSound> raw = WalkChain(original);
    TSND snd;
    ASSERT_TRUE(snd.LoadFromBytes(original));
    ASSERT_EQ(snd.Count(), static_cast<int>(raw.size()));
    ASSERT_EQ(At(original, 16), raw.size()) << "announced count";
    int audible = 0;
    for (int i = 0; i < snd.Count(); ++i) {
      EXPECT_EQ(snd.Sounds[i].Group, raw[i].group) << i;
      EXPECT_EQ(snd.Sounds[i].Sample, raw[i].sample) << i;
      EXPECT_EQ(snd.Sounds[i].Data, raw[i].data) << i;
      TWaveInfo info;
      audible += PeekWave(snd.Sounds[i].Data, &info);
    }
    EXPECT_EQ(audible, snd.Count()) << "every corpus sound is a readable WAV file";

    const QByteArray first = snd.SaveToBytes();
    EXPECT_EQ(first, original) << "byte for byte, the header included";
    TSND again;
    ASSERT_TRUE(again.LoadFromBytes(first));
    EXPECT_EQ(again.SaveToBytes(), first);

    QTemporaryDir dir;
    ExportSounds(snd, dir.filePath("sounds.txt"));
    TSND built;
    const TSoundBuildResult result = BuildSounds(built, dir.filePath("sounds.txt"));
    EXPECT_TRUE(result.missingFiles.isEmpty());
    EXPECT_TRUE(result.refusedFiles.isEmpty());
    // Every sound comes back with its own bytes, also where numbers repeat.
    ASSERT_EQ(built.Count(), snd.Count());
    for (int i = 0; i < snd.Count(); ++i) {
      const TSNDSound& s = snd.Sounds[i];
      EXPECT_EQ(built.Sounds[i].Group, s.Group) << i;
      EXPECT_EQ(built.Sounds[i].Sample, s.Sample) << i;
      EXPECT_EQ(built.Sounds[i].Data, s.Data) << i;
    }
  }
}

}  // namespace
