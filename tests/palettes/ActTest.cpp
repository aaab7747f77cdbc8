/*
 * Checks that 768-byte ACT palettes survive reading, writing, reversal and conversion to colour
 * tables. The file tests share a fixture with a temporary folder, while the ordering tests work in
 * memory. Their common ramp has entry i equal to (i, 255 - i, i ^ 0x5A), so a moved entry or a
 * swapped channel shows up. The last test repeats the round trip on a corpus palette and is
 * skipped when that folder is absent.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>

#include "palettes/act2.h"
#include "support/TestSupport.h"

namespace {

QByteArray Ramp() {
  return mvtest::RampPalette();
}

struct ActFiles : ::testing::Test {
  QTemporaryDir dir;
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(ActFiles, ReadingTakesTheLastPaletteOfTheFile) {
  const QByteArray palette = Ramp();
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // The bytes in front differ from the ramp, so reading from the start would fail: in the 772-byte
  // file the palette begins at offset 4, in the 5768-byte one at 5000.
  const Case cases[] = {
      {"exact.act", palette},
      {"longer.act", QByteArray("\x01\x02\x03\x04", 4) + palette},
      {"much-longer.act", QByteArray(5000, '\x7F') + palette},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mvtest::WriteAll(Path(c.name), c.bytes);
    EXPECT_EQ(ReadACT(Path(c.name)), palette);
    EXPECT_EQ(ReadACTBytes(c.bytes), palette);
  }
}

TEST_F(ActFiles, ShortOrMissingFilesAreRefusedNamingTheFile) {
  mvtest::WriteAll(Path("short.act"), QByteArray(767, '\x10'));
  mvtest::WriteAll(Path("empty.act"), QByteArray());
  for (const char* name : {"short.act", "empty.act", "missing.act"}) {
    SCOPED_TRACE(name);
    try {
      ReadACT(Path(name));
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(ReadACT(dir.path()), std::runtime_error) << "a folder is no palette";
  // Raw bytes carry no file name to report, so too little data gives an empty result here instead
  // of an exception.
  EXPECT_TRUE(ReadACTBytes(QByteArray(767, '\x10')).isEmpty());
  EXPECT_TRUE(ReadACTBytes(QByteArray()).isEmpty());
}

TEST_F(ActFiles, WritingGivesExactlyThePaletteAndRefusesOtherSizes) {
  const QString path = Path("pal.act");
  // At 1000 bytes the old file is 232 longer than a palette, so a write without truncation would
  // leave a tail.
  mvtest::WriteAll(path, QByteArray(1000, '\x33'));
  WriteACT(path, Ramp());
  EXPECT_EQ(mvtest::ReadAll(path), Ramp()) << "a longer file is replaced, not overwritten";

  for (qsizetype size : {0, 767, 769}) {
    EXPECT_THROW(WriteACT(path, QByteArray(size, '\x01')), std::invalid_argument) << size;
    EXPECT_EQ(mvtest::ReadAll(path), Ramp()) << "the previous file stays";
  }
  EXPECT_THROW(WriteACT(Path("no-such-folder/pal.act"), Ramp()), std::runtime_error);
}

TEST(ActOrder, ReversingSwapsEntriesButNotTheBytesOfAColour) {
  const QByteArray image = Ramp();
  const QByteArray act = ReverseEntries(image);
  ASSERT_EQ(act.size(), 768);
  for (int i = 0; i < 256; ++i) {
    // For i = 0, e is 255 and the bytes are FF 00 A5; reversing the whole buffer byte by byte
    // would give A5 00 FF.
    const int e = 255 - i;
    const char expected[3] = {static_cast<char>(e), static_cast<char>(255 - e),
                              static_cast<char>(e ^ 0x5A)};
    EXPECT_EQ(act.mid(i * 3, 3), QByteArray(expected, 3)) << "entry " << i;
  }
  EXPECT_EQ(ReverseEntries(act), image);
}

TEST(ActOrder, ColourTablesConvertBothWays) {
  const QList<QRgb> table = PaletteToColorTable(Ramp());
  ASSERT_EQ(table.size(), 256);
  EXPECT_EQ(table[0], qRgb(0, 255, 0x5A));
  EXPECT_EQ(table[255], qRgb(255, 0, 255 ^ 0x5A));
  EXPECT_EQ(ColorTableToPalette(table), Ramp());

  // Alpha is dropped, short tables pad with black, long ones are cut.
  const QByteArray fromShort = ColorTableToPalette({qRgba(1, 2, 3, 0), qRgb(4, 5, 6)});
  EXPECT_EQ(fromShort, QByteArray("\x01\x02\x03\x04\x05\x06", 6) + QByteArray(762, '\0'));
  QList<QRgb> longTable = table;
  longTable.append(qRgb(7, 7, 7));
  EXPECT_EQ(ColorTableToPalette(longTable), Ramp());

  // Four bytes hold one whole entry and a stray 6, which must not become the red of entry 1.
  const QList<QRgb> fromShortPalette = PaletteToColorTable(QByteArray("\x09\x08\x07\x06", 4));
  ASSERT_EQ(fromShortPalette.size(), 256);
  EXPECT_EQ(fromShortPalette[0], qRgb(9, 8, 7));
  EXPECT_EQ(fromShortPalette[1], qRgb(0, 0, 0)) << "an incomplete entry is left out";
}

TEST(ActCorpus, RealPaletteReadsAndWritesBackUnchanged) {
  const QString corpus = mvtest::CorpusDir();
  if (corpus.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  const QString path = QDir(corpus).filePath(QStringLiteral("kfm/kfm.act"));
  const QByteArray file = mvtest::ReadAll(path);
  // ReadACT returns the last 768 bytes, so its result can equal the file only when the file has
  // just that length.
  ASSERT_EQ(file.size(), 768);
  const QByteArray act = ReadACT(path);
  EXPECT_EQ(act, file);
  // The last ACT entry is the transparent image colour 0.
  EXPECT_EQ(ReverseEntries(act).left(3), file.right(3));

  QTemporaryDir dir;
  const QString copy = dir.filePath(QStringLiteral("kfm.act"));
  WriteACT(copy, act);
  EXPECT_EQ(mvtest::ReadAll(copy), file);
}

}  // namespace
