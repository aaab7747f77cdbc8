#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include "app/FileRead.h"
#include "sounds/Snd.h"
#include "sprites/Sff.h"
#include "support/TestSupport.h"

namespace {

bool Inside(const QByteArray& part, const QByteArray& whole) {
  return part.constData() >= whole.constData() &&
         part.constData() + part.size() <= whole.constData() + whole.size();
}

TEST(SharedSlice, SharesTheBytesAndCopiesOnlyWhenWrittenTo) {
  QByteArray whole = QByteArray("0123456789abcdef").repeated(4);
  const QByteArray part = SharedSlice(whole, 10, 6);
  EXPECT_EQ(part, "abcdef");
  EXPECT_EQ(part.constData(), whole.constData() + 10);  // no copy

  QByteArray written = part;
  written[0] = 'X';  // the shared bytes stay as they were
  EXPECT_EQ(written, "Xbcdef");
  EXPECT_EQ(whole.mid(10, 6), "abcdef");
  EXPECT_EQ(part, "abcdef");

  whole[10] = 'Y';  // and the whole detaches from its parts in turn
  EXPECT_EQ(part, "abcdef");

  QByteArray outliving;
  {
    const QByteArray gone = QByteArray("the file's bytes, soon released").repeated(2);
    outliving = SharedSlice(gone, 4, 4);
  }
  EXPECT_EQ(outliving, "file");
  outliving.append(" and more");  // the last owner may grow into the bytes after it
  EXPECT_EQ(outliving, "file and more");

  EXPECT_TRUE(SharedSlice(whole, 3, 0).isEmpty());
  // Bytes another owner keeps alive are copied: the part cannot keep them alive itself.
  static const char kRaw[] = "raw bytes";
  const QByteArray raw = QByteArray::fromRawData(kRaw, 9);
  const QByteArray copied = SharedSlice(raw, 4, 5);
  EXPECT_EQ(copied, "bytes");
  EXPECT_NE(copied.constData(), kRaw + 4);
}

TEST(ReadWholeFile, SmallAndLargeFilesComeBackExactAndMissingOnesSayWhy) {
  QTemporaryDir dir;
  // 9 MB: read into large pages; 3 bytes: read the ordinary way.
  QByteArray large(9 * 1024 * 1024 + 123, Qt::Uninitialized);
  QRandomGenerator random(7);
  random.fillRange(reinterpret_cast<quint32*>(large.data()), large.size() / 4);
  for (const QByteArray& bytes : {large, QByteArray("abc"), QByteArray()}) {
    const QString path = dir.filePath(QString::number(bytes.size()));
    mvtest::WriteAll(path, bytes);
    QString error;
    const QByteArray read = ReadWholeFile(path, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(read.size(), bytes.size());
    EXPECT_TRUE(read == bytes);
    EXPECT_EQ(read.constData()[read.size()], '\0');
  }
  QString error;
  EXPECT_TRUE(ReadWholeFile(dir.filePath("missing.sff"), &error).isNull());
  EXPECT_TRUE(error.startsWith("Cannot read \"" + dir.filePath("missing.sff") + "\": "))
      << error.toStdString();
}

// The archives' pictures and sounds are parts of the file's bytes, not copies of them.
TEST(ReadWholeFile, ArchivePayloadsShareTheFilesBytes) {
  TSFF sff;
  sff.Reset();
  sff.Sprites[0].Payload = QByteArray(4000, 'p');
  sff.Sprites.push_back(sff.Sprites[0]);
  sff.Sprites[1].Payload = QByteArray(3000, 'q');
  const QByteArray archive = sff.SaveToBytes();
  TSFF loaded;
  ASSERT_TRUE(loaded.LoadFromBytes(archive));
  ASSERT_EQ(loaded.Count(), 2);
  for (const TSFFSprite& s : loaded.Sprites) EXPECT_TRUE(Inside(s.Payload, archive));
  EXPECT_EQ(loaded.Sprites[1].Payload, QByteArray(3000, 'q'));
  EXPECT_EQ(loaded.SaveToBytes(), archive);

  TSND snd;
  snd.Sounds.resize(2);
  snd.Sounds[0].Data = QByteArray(500, 'a');
  snd.Sounds[1].Data = QByteArray(700, 'b');
  const QByteArray sounds = snd.SaveToBytes();
  TSND read;
  ASSERT_TRUE(read.LoadFromBytes(sounds));
  ASSERT_EQ(read.Sounds.size(), 2u);
  for (const TSNDSound& s : read.Sounds) EXPECT_TRUE(Inside(s.Data, sounds));
  EXPECT_EQ(read.Sounds[1].Data, QByteArray(700, 'b'));
}

// A file large enough to be read into large pages, cut inside its last sprite: loading stops
// with the error naming that sprite, the ones before it read whole.
TEST(ReadWholeFile, ALargeDamagedArchiveNamesTheSpriteAndKeepsTheOnesBefore) {
  TSFF sff;
  sff.Reset();
  sff.Sprites.resize(6);
  for (int i = 0; i < 6; ++i)
    sff.Sprites[i].Payload = QByteArray(1 << 20, static_cast<char>('a' + i));
  const QByteArray archive = sff.SaveToBytes();
  QTemporaryDir dir;
  const QString path = dir.filePath("cut.sff");
  mvtest::WriteAll(path, archive.left(archive.size() - 100));
  TSFF loaded;
  try {
    loaded.LoadFromFile(path);
    FAIL() << "a cut archive was read as whole";
  } catch (const ESFFError& e) {
    EXPECT_NE(std::string(e.what()).find("Sprite 5 (0,0)"), std::string::npos) << e.what();
  }
  ASSERT_EQ(loaded.Count(), 5);
  EXPECT_EQ(loaded.Sprites[4].Payload, QByteArray(1 << 20, 'e'));

  mvtest::WriteAll(path, archive);
  ASSERT_TRUE(loaded.LoadFromFile(path));
  EXPECT_EQ(loaded.SaveToBytes(), archive);
}

}  // namespace
