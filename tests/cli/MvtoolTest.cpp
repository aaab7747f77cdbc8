/*
 * Runs the built mvtool program as a child process and checks what a user of the command line
 * would see: the exit code, the two output streams and the files left on disk. The tests go
 * through Mvtool(), which hands these back as a TRun; code 0 is success, 1 is input or output that
 * could not be handled, and 2 is a command line that makes no sense. Inputs are made in a
 * temporary folder per test, often with the same TSFF, TAIR and TSND classes that then supply the
 * expected counts and bytes. Tests that need the corpus folder skip themselves, or leave out that
 * part, when it is absent.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "animations/Air.h"
#include "sounds/Snd.h"
#include "sprites/Sff.h"
#include "sprites/SffV2.h"
#include "sprites/gfx_pcx.h"
#include "support/FileSizeLimit.h"
#include "support/SffV2Builder.h"
#include "support/TestSupport.h"

namespace {

// The result of one run. A code of -1 marks a process that did not exit normally, so a crash can
// match none of the codes 0, 1 and 2 that the tests expect.
struct TRun {
  int code = -1;
  QString out, err;
};

// Runs mvtool; with a `fileSizeLimit` of 0 or more, no file it writes may grow past that many
// bytes.
TRun Mvtool(const QStringList& args, qint64 fileSizeLimit = -1) {
  // Nothing may be read before the process has ended: start() returns at once, waitForFinished()
  // blocks for up to 120000 ms, and QProcess keeps both streams buffered until they are read
  // below. The wait is an EXPECT, so a run that takes too long is reported with its arguments.
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Added to the inherited environment, so paths and locale stay as they are. With leak detection
  // on, a sanitizer build would print a report to stderr and change the exit code, and many tests
  // count the lines of stderr.
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  p.setProcessEnvironment(env);
  // The limit must be in place before start(), as it applies to the child. 0 is a real limit that
  // refuses the very first byte, which is why "no limit" is a negative number.
  if (fileSizeLimit >= 0) mvtest::LimitChildFileSize(p, fileSizeLimit);
  p.start(QStringLiteral(MV_BIN_DIR "/mvtool"), args);
  EXPECT_TRUE(p.waitForFinished(120000)) << args.join(' ').toStdString();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

// Callers check CorpusDir() for empty first. With an empty folder the result would be "/" plus the
// file, a path at the root of the disk.
QString Corpus(const char* file) {
  return mvtest::CorpusDir() + '/' + QLatin1String(file);
}

TEST(Mvtool, UsageAndBadInput) {
  QTemporaryDir dir;
  // The first ten bytes of a text file: present and readable, but no sprite archive, picture,
  // palette or sound archive. One file thus serves the wrong-content cases of several topics
  // below.
  mvtest::WriteAll(dir.filePath("cut.sff"), mvtest::ReadAll(MV_SOURCE_DIR "/README.md").left(10));
  struct Case {
    QStringList args;
    int code;
    const char* errorContains;
  };
  // Several rows with code 2 name files that do not exist, such as a.sff or a.air. They hold only
  // while options and argument counts are checked before a file is opened; opened first, the same
  // rows would end with code 1.
  const Case cases[] = {
      {{}, 2, "Usage"},
      {{"--help"}, 0, ""},
      {{"sff", "--help"}, 0, ""},
      {{"sff", "info", "--help"}, 0, ""},
      {{"nope"}, 2, "unknown topic"},
      {{"sff", "frobnicate"}, 2, "unknown command"},
      {{"sff", "info"}, 2, "expected 1 argument"},
      {{"sff", "extract", "a.sff", "out", "--format", "tga"}, 2, "--format"},
      {{"sff", "info", dir.filePath("missing.sff")}, 1, "Cannot read"},
      {{"sff", "info", dir.filePath("cut.sff")}, 1, "not a sprite archive"},
      {{"pcx", "decode", dir.filePath("cut.sff"), dir.filePath("x.png")}, 1, "Not a PCX"},
      {{"act", "dump", dir.filePath("cut.sff")}, 1, "cut.sff"},
      {{"air", "info"}, 2, "expected 1 argument"},
      {{"air", "info", "a.air", "--every"}, 2, "unknown option --every"},
      {{"air", "format", "a.air"}, 2, "expected 2 argument"},
      {{"air", "info", dir.filePath("missing.air")}, 1, "missing.air"},
      {{"air", "gif", "a.air", "a.sff", "0"}, 2, "expected 4 argument"},
      {{"air", "gif", "a.air", "a.sff", "0", "o.gif", "--speed", "11"}, 2, "--speed"},
      {{"snd", "--help"}, 0, ""},
      {{"snd", "info"}, 2, "expected 1 argument"},
      {{"snd", "build", "a.txt"}, 2, "expected 2 argument"},
      {{"snd", "info", dir.filePath("missing.snd")}, 1, "Cannot read"},
      {{"snd", "copy", dir.filePath("cut.sff"), dir.filePath("o.snd")}, 1, "not a sound archive"},
      {{"snd", "build", dir.filePath("missing.txt"), dir.filePath("o.snd")}, 1, "Cannot read"},
  };
  for (const Case& c : cases) {
    const TRun run = Mvtool(c.args);
    EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString() << "\n" << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String(c.errorContains)))
        << c.args.join(' ').toStdString() << ": " << run.err.toStdString();
    // Only failures of the data are held to a single line of stderr. Usage errors, code 2, are not
    // checked for length.
    if (c.code == 1) {
      EXPECT_EQ(run.err.count('\n'), 1) << "one line: " << run.err.toStdString();
    }
  }
}

// Three whole sprites are saved and the last five bytes of the archive cut off, so the damage
// falls in the last one, number 2 counting from 0. The copy must name that sprite and leave no
// output file, not even one with the two sprites that could be read.
TEST(Mvtool, DamagedArchiveNamesTheSpriteAndFailsWithOneLine) {
  TSFF sff;
  sff.Sprites.resize(3);
  QImage image(4, 4, QImage::Format_Indexed8);
  image.setColorTable(QVector<QRgb>(256, qRgb(1, 2, 3)));
  image.fill(1);
  for (TSFFSprite& s : sff.Sprites) s.Payload = EncodePCX(image);
  QTemporaryDir dir;
  mvtest::WriteAll(dir.filePath("cut.sff"), sff.SaveToBytes().chopped(5));
  const TRun run = Mvtool({"sff", "copy", dir.filePath("cut.sff"), dir.filePath("out.sff")});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.contains("Sprite 2")) << run.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.sff")));
}

// A few hundred bytes whose headers announce 8000 x 8000 pixels each: extracting refuses
// the first such sprite by its position and numbers instead of growing each into 64 MB, and
// exporting writes the bytes as they are.
TEST(Mvtool, PicturesLargerThanTheirDataAreRefusedByName) {
  // A PCX header written by hand. Sizes are stored as the last coordinate, low byte first: 7999 is
  // 0x1F3F, so bytes 8 and 9 become 3F 1F, and the width is 7999 + 1 = 8000. Bytes 66 and 67 give
  // the 8000 bytes of one line in the same order.
  QByteArray bomb(kPcxHeaderSize, '\0');
  bomb[0] = 10;
  bomb[1] = 5;
  bomb[2] = 1;
  bomb[3] = 8;
  bomb[8] = bomb[10] = static_cast<char>(7999 & 0xFF);
  bomb[9] = bomb[11] = static_cast<char>(7999 >> 8);
  bomb[65] = 1;
  bomb[66] = static_cast<char>(8000 & 0xFF);
  bomb[67] = static_cast<char>(8000 >> 8);
  // Each pair is a run of 63 zero pixels, since the low six bits of FF are the count. Fifty pairs
  // give 3150 pixels from 100 bytes, far short of the 64,000,000 the header announces. The
  // explicit length 2 keeps the zero byte in the array.
  for (int i = 0; i < 50; ++i) bomb += QByteArray("\xFF\x00", 2);
  QImage small(4, 4, QImage::Format_Indexed8);
  small.setColorTable(QVector<QRgb>(256, qRgb(1, 2, 3)));
  small.fill(1);
  TSFF sff;
  sff.Sprites.resize(4);
  // Sprite 0 is a sound 4 x 4 picture; sprites 1 to 3 carry the oversized header and are numbered
  // (5,0), (5,1) and (5,2), as SetImage gets i - 1. The good one shows that a refusal does not
  // stop the rest and that the count reads 3 of 4.
  sff.Sprites[0].Payload = EncodePCX(small);
  for (int i = 1; i < 4; ++i) {
    sff.Sprites[i].SetGroup(5);
    sff.Sprites[i].SetImage(i - 1);
    sff.Sprites[i].Payload = bomb;
  }
  QTemporaryDir dir;
  const QString archive = dir.filePath("bomb.sff");
  sff.SaveToFile(archive);
  // Taken as the upper bound for every output file at the end of the test: a picture that had been
  // grown to its announced size would be far larger than the whole archive.
  const qint64 archiveSize = QFileInfo(archive).size();

  // BMP is written uncompressed, so an 8000 x 8000 picture would show up as a file of about 64 MB.
  // In PNG the same blank picture would shrink and the size check could miss it.
  const TRun extract = Mvtool({"sff", "extract", archive, dir.filePath("out"), "--format", "bmp"});
  EXPECT_EQ(extract.code, 1);
  // Each sprite refused is named with the reason, as verify names them.
  for (const char* sprite : {"sprite 1 (5,0): ", "sprite 2 (5,1): ", "sprite 3 (5,2): "})
    EXPECT_TRUE(extract.out.contains(sprite)) << sprite << extract.out.toStdString();
  EXPECT_TRUE(extract.out.contains("8000 x 8000")) << extract.out.toStdString();
  EXPECT_TRUE(extract.err.contains("3 of 4 sprites could not be written"))
      << extract.err.toStdString();
  EXPECT_EQ(extract.err.count('\n'), 1);
  // The check before release lists every sprite that fails, not only the first.
  const TRun verify = Mvtool({"sff", "verify", archive});
  EXPECT_EQ(verify.code, 1);
  for (const char* sprite : {"sprite 1 (5,0): ", "sprite 2 (5,1): ", "sprite 3 (5,2): "})
    EXPECT_TRUE(verify.out.contains(sprite)) << sprite << verify.out.toStdString();
  EXPECT_FALSE(verify.out.contains("sprite 0 ")) << verify.out.toStdString();
  EXPECT_TRUE(verify.err.contains("3 of 4 sprites do not decode")) << verify.err.toStdString();
  // The same archive cut down to its one good sprite, to show that verify ends with 0 and its full
  // success line when nothing fails.
  TSFF good = sff;
  good.Sprites.resize(1);
  good.SaveToFile(dir.filePath("good.sff"));
  const TRun fine = Mvtool({"sff", "verify", dir.filePath("good.sff")});
  EXPECT_EQ(fine.code, 0) << fine.err.toStdString();
  EXPECT_EQ(fine.out, "1 sprites, every picture decodes\n");
  const QString exported = dir.filePath("export/bomb.mvd");
  QDir().mkpath(dir.filePath("export"));
  // Unlike extract, export does not decode the pictures, so the same archive that failed above
  // must pass here with code 0.
  EXPECT_EQ(Mvtool({"sff", "export", archive, exported}).code, 0);
  for (const QString& folder : {dir.filePath("out"), dir.filePath("export")})
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
      EXPECT_LE(file.size(), archiveSize) << file.fileName().toStdString();
}

// Building from a definition text whose names lead to files that are no picture or no WAV
// file fails, names them, and leaves the archive already there as it was.
TEST(Mvtool, BuildRefusesFilesThatAreNotWhatTheyStandFor) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("hero");
  // Plain text that exists and can be read, one level above the hero folder. The builds below must
  // therefore fail on what the file holds, not because it is missing.
  mvtest::WriteAll(dir.filePath("hostname"), "box\n");
  QImage small(2, 2, QImage::Format_Indexed8);
  small.setColorTable(QVector<QRgb>(256, qRgb(9, 9, 9)));
  small.fill(0);
  mvtest::WriteAll(dir.filePath("hero/good.pcx"), EncodePCX(small));
  // The smallest WAV file: 44 bytes with an empty data part. The size field is 0x24 = 36, the 44
  // bytes less the first 8, and the format is one channel of 8 bits at 0x1F40 = 8000 Hz. The byte
  // arrays need their explicit lengths, as a plain C string would end at the first zero.
  mvtest::WriteAll(dir.filePath("hero/good.wav"),
                   "RIFF" + QByteArray("\x24\0\0\0", 4) + "WAVEfmt " +
                       QByteArray("\x10\0\0\0\1\0\1\0\x40\x1f\0\0\x40\x1f\0\0\1\0\x08\0", 20) +
                       "data" + QByteArray(4, '\0'));
  // A good entry comes before the bad one in both texts, so the build has already accepted
  // something when it meets the file it must refuse.
  mvtest::WriteAll(dir.filePath("hero/hero.mvd"),
                   "[SpriteDef]\r\npcximage = good.pcx\r\n"
                   "[SpriteDef]\r\ngroup = 1\r\npcximage = ../hostname\r\n");
  mvtest::WriteAll(dir.filePath("hero/hero.txt"),
                   "wavefile = good.wav\r\nwavefile = ..\\hostname\r\n");
  struct Case {
    const char* topic;
    const char* text;
    const char* archive;
    const char* error;
  };
  const Case cases[] = {
      {"sff", "hero/hero.mvd", "old.sff", "../hostname: not a PCX picture"},
      {"snd", "hero/hero.txt", "old.snd", "..\\hostname: not a WAV file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    const QString archive = dir.filePath(c.archive);
    mvtest::WriteAll(archive, "what the author had");
    // The option lets the names leave the hero folder. Without it the build would fail on that
    // rule first and never look at the contents.
    const TRun run = Mvtool({c.topic, "build", dir.filePath(c.text), archive, "--allow-outside"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1);
    EXPECT_EQ(mvtest::ReadAll(archive), "what the author had");
  }
}

// A definition text may name files outside its folder only when the author allows it:
// without --allow-outside the build fails naming them and writes nothing.
TEST(Mvtool, BuildTakesFilesFromOutsideTheTextsFolderOnlyWhenAllowed) {
  QTemporaryDir dir;
  // Two levels deep, so that ../../ in the texts leads exactly to the temporary folder, where the
  // picture and the sound lie. Both files are valid: the place they are in is the only reason to
  // refuse them.
  QDir(dir.path()).mkpath("a/hero");
  QImage small(2, 2, QImage::Format_Indexed8);
  small.setColorTable(QVector<QRgb>(256, qRgb(9, 9, 9)));
  small.fill(0);
  mvtest::WriteAll(dir.filePath("secret.pcx"), EncodePCX(small));
  mvtest::WriteAll(dir.filePath("x.wav"),
                   "RIFF" + QByteArray("\x24\0\0\0", 4) + "WAVEfmt " +
                       QByteArray("\x10\0\0\0\1\0\1\0\x40\x1f\0\0\x40\x1f\0\0\1\0\x08\0", 20) +
                       "data" + QByteArray(4, '\0'));
  mvtest::WriteAll(dir.filePath("a/hero/hero.mvd"),
                   "[SpriteDef]\r\npcximage = ../../secret.pcx\r\n");
  mvtest::WriteAll(dir.filePath("a/hero/hero.txt"), "wavefile = ../../x.wav\r\n");
  const struct {
    const char* topic;
    const char* text;
    const char* archive;
    const char* name;
  } cases[] = {
      {"sff", "a/hero/hero.mvd", "out.sff", "../../secret.pcx"},
      {"snd", "a/hero/hero.txt", "out.snd", "../../x.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topic);
    const QString archive = dir.filePath(c.archive);
    mvtest::WriteAll(archive, "what the author had");
    // The same command runs twice and differs only in the option. The old bytes are compared
    // between the two runs, because the allowed build then replaces the archive.
    const TRun refused = Mvtool({c.topic, "build", dir.filePath(c.text), archive});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(c.name)) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("--allow-outside")) << refused.err.toStdString();
    EXPECT_EQ(mvtest::ReadAll(archive), "what the author had");
    const TRun allowed =
        Mvtool({c.topic, "build", dir.filePath(c.text), archive, "--allow-outside"});
    EXPECT_EQ(allowed.code, 0) << allowed.err.toStdString();
    // The output opens with the number of entries built, and each text names a single file.
    EXPECT_TRUE(allowed.out.startsWith("1 ")) << allowed.out.toStdString();
  }
}

TEST(Mvtool, CorpusArchivesCopyByteForByteOnTheSecondSave) {
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  QTemporaryDir dir;
  for (const char* name : {"kfm/kfm.sff", "truez/kfm.sff", "misc/fight.sff", "stages/stage0.sff"}) {
    const QString a = dir.filePath("a.sff"), b = dir.filePath("b.sff");
    // Copied twice: the first copy must already equal the corpus file, and the copy of the copy
    // must equal the first. ASSERT stops at a failed run, as the comparisons after it would read
    // files that are missing or left from the previous name.
    ASSERT_EQ(Mvtool({"sff", "copy", Corpus(name), a}).code, 0) << name;
    ASSERT_EQ(Mvtool({"sff", "copy", a, b}).code, 0) << name;
    EXPECT_EQ(mvtest::ReadAll(a), mvtest::ReadAll(Corpus(name))) << name;
    EXPECT_EQ(mvtest::ReadAll(a), mvtest::ReadAll(b)) << name;
    const TRun info = Mvtool({"sff", "info", Corpus(name)});
    TSFF sff;
    sff.LoadFromFile(Corpus(name));
    // Info prints one line per sprite and six lines around them for a version 1 archive. A line
    // added to that listing changes this number here and in the conversion test.
    EXPECT_EQ(info.out.count('\n'), sff.Count() + 6) << name;
  }
}

TEST(Mvtool, ExtractWritesEveryPictureInItsColours) {
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  QTemporaryDir dir;
  const TRun run = Mvtool({"sff", "extract", Corpus("kfm/kfm.sff"), dir.filePath("png")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  TSFF sff;
  sff.LoadFromFile(Corpus("kfm/kfm.sff"));
  int pictures = 0;
  // Only sprites with their own picture data count. A sprite that links to another one gets no
  // file, so the number of PNG files is lower than the number of sprites wherever there are links.
  for (const TSFFSprite& s : sff.Sprites) pictures += s.HasPayload();
  EXPECT_EQ(QDir(dir.filePath("png")).entryList({"*.png"}).size(), pictures);
  const int stand = sff.Find(0, 0);
  // Extracted files are named position_group_image. The position comes from Find(0, 0), so the
  // test does not depend on where sprite 0,0 stands in the archive.
  const QImage written(dir.filePath(QStringLiteral("png/%1_0_0.png").arg(stand)));
  const QImage shown = sff.DisplayImage(stand, sff.OpeningPalette());
  ASSERT_FALSE(written.isNull());
  // Both sides are turned into plain RGB first, so the colours on screen are compared and not the
  // index tables or pixel formats, which may differ between the PNG reader and DisplayImage.
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB888),
            shown.convertToFormat(QImage::Format_RGB888));

  ASSERT_EQ(Mvtool({"sff", "extract", Corpus("kfm/kfm.sff"), dir.filePath("pcx"), "--format", "pcx",
                    "--act", Corpus("kfm/kfm2.act")})
                .code,
            0);
  TPCX pcx;
  ASSERT_TRUE(pcx.LoadFromFile(dir.filePath(QStringLiteral("pcx/%1_0_0.pcx").arg(stand))));
  const QByteArray act = mvtest::ReadAll(Corpus("kfm/kfm2.act"));
  // An ACT file holds its colours in reverse order: entry 0 of the picture's palette is the last
  // three bytes of the file. Comparing the first three bytes on both sides would test the wrong
  // colour.
  EXPECT_EQ(pcx.Palette().left(3), act.right(3)) << "shown with the palette given";
}

// Sprites that show no picture (a link past the end, a link to a blank sprite) cannot be
// written: each is named, the others are written, and the command fails.
TEST(Mvtool, ExtractNamesEverySpriteItCouldNotWrite) {
  QImage small(2, 2, QImage::Format_Indexed8);
  small.setColorTable(QVector<QRgb>(256, qRgb(1, 2, 3)));
  small.fill(1);
  TSFF sff;
  // Five sprites, one for each outcome: 0 has a picture, 1 is blank, 2 links to position 40 of an
  // archive of five, 3 links to the blank sprite 1, and 4 links to sprite 0. Three are therefore
  // refused.
  sff.Sprites.resize(5);
  sff.Sprites[0].Payload = EncodePCX(small);
  sff.Sprites[1].SetGroup(4);  // blank
  sff.Sprites[1].SetLinkIndex(1);
  sff.Sprites[2].SetGroup(5);
  sff.Sprites[2].SetLinkIndex(40);
  sff.Sprites[3].SetGroup(6);
  sff.Sprites[3].SetLinkIndex(1);
  sff.Sprites[4].SetGroup(7);
  sff.Sprites[4].SetLinkIndex(0);  // a sound link to sprite 0
  QTemporaryDir dir;
  const QString archive = dir.filePath("links.sff");
  sff.SaveToFile(archive);
  const TRun run = Mvtool({"sff", "extract", archive, dir.filePath("out")});
  EXPECT_EQ(run.code, 1);
  for (const char* sprite : {"sprite 1 (4,0): ", "sprite 2 (5,0): ", "sprite 3 (6,0): "})
    EXPECT_TRUE(run.out.contains(sprite)) << sprite << run.out.toStdString();
  EXPECT_FALSE(run.out.contains("sprite 4 ")) << run.out.toStdString();
  // One file, although two sprites can be shown: sprite 4 shares the picture of sprite 0, so it is
  // neither written again nor reported as a failure.
  EXPECT_TRUE(run.out.contains("1 pictures written")) << run.out.toStdString();
  EXPECT_TRUE(run.err.contains("3 of 5 sprites could not be written")) << run.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("out/0_0_0.png")));
}

TEST(Mvtool, PicturesPalettesAndDefinitionsRoundTrip) {
  QTemporaryDir dir;
  QImage image(5, 3, QImage::Format_Indexed8);
  QVector<QRgb> table(256);
  // No two entries are alike, since red rises as blue falls. An index that changed on the way
  // through PCX and BMP would show as another colour.
  for (int i = 0; i < 256; ++i) table[i] = qRgb(i, 0, 255 - i);
  image.setColorTable(table);
  // The index is x * 40 + y, from 0 at (0,0) to 162 at (4,2). With three rows and steps of 40 all
  // fifteen pixels differ, so swapped, shifted or padded rows cannot pass unnoticed.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) image.setPixel(x, y, x * 40 + y);
  ASSERT_TRUE(image.save(dir.filePath("in.png")));
  ASSERT_EQ(Mvtool({"pcx", "encode", dir.filePath("in.png"), dir.filePath("a.pcx")}).code, 0);
  ASSERT_EQ(Mvtool({"pcx", "decode", dir.filePath("a.pcx"), dir.filePath("out.bmp")}).code, 0);
  EXPECT_EQ(QImage(dir.filePath("out.bmp")).convertToFormat(QImage::Format_RGB888),
            image.convertToFormat(QImage::Format_RGB888));

  // The skip returns from the test here, so the picture round trip above runs on any machine and
  // only the rest needs the corpus.
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  const TRun dump = Mvtool({"act", "dump", Corpus("kfm/kfm.act")});
  ASSERT_EQ(dump.code, 0);
  const QStringList lines = dump.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 256);
  const QByteArray act = mvtest::ReadAll(Corpus("kfm/kfm.act"));
  EXPECT_EQ(
      lines[255],
      QStringLiteral("%1 %2 %3").arg(quint8(act[765])).arg(quint8(act[766])).arg(quint8(act[767])));

  const QString mvd = dir.filePath("kfm/kfm.mvd");
  QDir().mkpath(dir.filePath("kfm"));
  ASSERT_EQ(Mvtool({"sff", "export", Corpus("kfm/kfm.sff"), mvd}).code, 0);
  // The exported text and its pictures lie in the same folder, so the build succeeds without
  // --allow-outside.
  ASSERT_EQ(Mvtool({"sff", "build", mvd, dir.filePath("rebuilt.sff")}).code, 0);
  TSFF original, rebuilt;
  original.LoadFromFile(Corpus("kfm/kfm.sff"));
  rebuilt.LoadFromFile(dir.filePath("rebuilt.sff"));
  // Must stop the test on a mismatch, as the loop below uses one index for both archives.
  ASSERT_EQ(rebuilt.Count(), original.Count());
  for (int i = 0; i < original.Count(); ++i) {
    EXPECT_EQ(rebuilt.Sprites[i].Group(), original.Sprites[i].Group());
    EXPECT_EQ(rebuilt.Sprites[i].XAxis(), original.Sprites[i].XAxis());
    EXPECT_EQ(rebuilt.Sprites[i].HasPayload(), original.Sprites[i].HasPayload()) << i;
  }
  const TRun optimized =
      Mvtool({"sff", "optimize", Corpus("misc/fight.sff"), dir.filePath("o.sff")});
  EXPECT_EQ(optimized.code, 0);
  EXPECT_TRUE(optimized.out.contains("bytes saved"));
  EXPECT_TRUE(optimized.out.contains("8 kept as they differ")) << optimized.out.toStdString();
}

TEST(Mvtool, AirInfoListsActionsAndFrames) {
  QTemporaryDir dir;
  const QString path = dir.filePath("small.air");
  // The comment directly above a header becomes the action's name, so "Stand" is taken and "moves"
  // is not. The second header is in lower case and has neither frames nor a name; it must be
  // listed all the same.
  mvtest::WriteAll(path,
                   "; moves\r\n;Stand\r\n[Begin Action 0]\r\n"
                   "Clsn2Default: 1\r\n Clsn2[0] = -13,0,16,-79\r\n0,0, 0,0, 10\r\n"
                   "Clsn1: 0\r\nLoopstart\r\n0,1, 3,-4, 5, h, a\r\n"
                   "[begin action 200]\r\n");
  const TRun brief = Mvtool({"air", "info", path});
  ASSERT_EQ(brief.code, 0) << brief.err.toStdString();
  // The first line is left out of the comparison. The row "0 0 2 0 1 Stand" reads: position 0,
  // action 0, two frames, no default Clsn1 box, one default Clsn2 box, then the name.
  EXPECT_EQ(brief.out.split('\n').mid(1),
            QStringList({"actions: 2", "index number frames clsn1default clsn2default name",
                         "0 0 2 0 1 Stand", "1 200 0 0 0", ""}));
  const TRun full = Mvtool({"air", "info", "--frames", path});
  ASSERT_EQ(full.code, 0) << full.err.toStdString();
  // A dash means that the frame declares nothing, while 0 means a declared list without boxes:
  // frame 1 has "Clsn1: 0" and shows 0, frame 0 has no such line and shows a dash. The default
  // Clsn2 box is not repeated on the frames, and the flags h and a come out in upper case.
  EXPECT_EQ(full.out.split('\n').mid(3),
            QStringList({"  frame group image x y time flip trans clsn1 clsn2 loopstart",
                         "0 0 2 0 1 Stand", "  0 0 0 0 0 10 - - - - -",
                         "  1 0 1 3 -4 5 H A 0 - loopstart", "1 200 0 0 0", ""}));
}

// The code page detected or chosen, then the text as UTF-8; bytes the code page does not hold
// show as U+FFFD and are counted.
TEST(Mvtool, TextDecodeShowsTheFileInItsCodePage) {
  QTemporaryDir dir;
  const QString western = dir.filePath("western.cns");
  // E9 is é in Windows-1252. In Shift-JIS it would open a two-byte character, but a space cannot
  // be the second byte, so this text is not valid there.
  mvtest::WriteAll(western, "; caf\xE9 noir\r\n");
  // Accented letters before ASCII letters, which also pair up as Shift-JIS.
  const QString spanish = dir.filePath("spanish.cns");
  // Here each accented byte is followed by a letter that is a valid second byte in Shift-JIS: F3
  // with n, E1 with p, F1 with o. Detection that only asked whether the bytes are valid would take
  // this text for Japanese.
  mvtest::WriteAll(spanish, "; Acci\xF3n r\xE1pida: peque\xF1o golpe\r\n");
  const QString japanese = dir.filePath("japanese.cns");
  // "これ", then a lead byte that no trail follows.
  mvtest::WriteAll(japanese, QByteArray("; \x82\xB1\x82\xEA\r\n\x82", 9));
  const struct {
    QStringList args;
    QString out;
  } cases[] = {
      {{"text", "decode", western},
       QString::fromUtf8("code page: Windows-1252 (detected)\n; café noir\r\n")},
      {{"text", "decode", spanish},
       QString::fromUtf8("code page: Windows-1252 (detected)\n; Acción rápida: pequeño golpe\r\n")},
      {{"text", "decode", "--codepage", "sjis", japanese},
       QString::fromUtf8(
           "code page: Shift-JIS (chosen), 1 byte not valid in it\n; これ\r\n\uFFFD")},
      {{"text", "decode", "--codepage", "latin1", western},
       QString::fromUtf8("code page: Latin-1 (chosen)\n; café noir\r\n")},
  };
  for (const auto& c : cases) {
    const TRun run = Mvtool(c.args);
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, c.out) << c.args.join(' ').toStdString();
  }
  // A code page the command does not know is a mistake in the command line, code 2, while the
  // missing file below it is code 1.
  const TRun unknown = Mvtool({"text", "decode", "--codepage", "utf-16", western});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_TRUE(unknown.err.contains("unknown code page")) << unknown.err.toStdString();
  EXPECT_EQ(Mvtool({"text", "decode", dir.filePath("none.cns")}).code, 1);
  if (mvtest::CorpusDir().isEmpty())
    GTEST_SKIP() << "corpus folder absent: the corpus part not run";
  const TRun kfm = Mvtool({"text", "decode", Corpus("kfm/kfm.cns")});
  EXPECT_TRUE(kfm.out.startsWith("code page: Shift-JIS (detected)\n"));
  EXPECT_TRUE(kfm.out.contains(QString::fromUtf8("; これはKFMの定数と状態のファイルです。")));
}

TEST(Mvtool, AirFormatWritesTheCanonicalLayoutOnce) {
  QTemporaryDir dir;
  QStringList inputs = {dir.filePath("messy.air")};
  // Headers in the wrong case, missing spaces, bare line feeds, an empty flip field and no line
  // end after the last frame, so that formatting has something to change even without the corpus.
  mvtest::WriteAll(inputs[0],
                   ";x\n[BEGIN ACTION 7]\nclsn1:1\n  clsn1[0]=1,2,3,4\n1,2,3,4,5,,as20d30");
  if (!mvtest::CorpusDir().isEmpty())
    for (const char* name : {"kfm/kfm.air", "truez/kfm.air", "misc/fightfx.air"})
      inputs << Corpus(name);
  for (const QString& input : inputs) {
    SCOPED_TRACE(input.toStdString());
    const QString a = dir.filePath("a.air"), b = dir.filePath("b.air");
    const TRun run = Mvtool({"air", "format", input, a});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    TAIR air;
    air.LoadFromFile(input);
    // The expected bytes come from the library's own Fixed layout, so the command may add nothing
    // to it. Formatting the result once more must then change nothing.
    EXPECT_EQ(mvtest::ReadAll(a), air.SaveToBytes(TAIRLayout::Fixed));
    EXPECT_TRUE(run.out.startsWith(QString::number(air.Count()) + " actions"))
        << run.out.toStdString();
    ASSERT_EQ(Mvtool({"air", "format", a, b}).code, 0);
    EXPECT_EQ(mvtest::ReadAll(b), mvtest::ReadAll(a)) << "a formatted script stays as it is";
    // Three lines come before the list, then one line for each action. Without --frames the frames
    // add none.
    EXPECT_EQ(Mvtool({"air", "info", input}).out.count('\n'), air.Count() + 3);
  }
}

// What the editor saves for a script opened and saved unchanged: the same bytes.
TEST(Mvtool, AirCopyWritesTheScriptAsItWas) {
  QTemporaryDir dir;
  QStringList inputs = {dir.filePath("comments.air"), dir.filePath("lf.air")};
  // The first script has comments behind headers, frames and boxes, uneven spacing and runs of
  // blank lines; the second has bare line feeds and no final line end. A copy that rebuilt the
  // text from the parsed actions would lose these.
  mvtest::WriteAll(inputs[0],
                   "; walking\r\n;Walk\r\n[Begin Action 20] ; walk\r\n20,0, 0,0, 5 ; step\r\n"
                   "Clsn2: 1\r\n  Clsn2[0] = 1, 2, 3, 4 ; body\r\n20,1,0,0,5\r\n\r\n\r\n"
                   ";Run\r\n[Begin Action 21] ; run\r\n21,0, 0,0, 5 ; first\r\n");
  mvtest::WriteAll(inputs[1], "[Begin Action 0]\n0,0, 0,0, 5 ; x\n\n\n[Begin Action 1]\n0,0,0,0,1");
  if (!mvtest::CorpusDir().isEmpty()) {
    QDirIterator corpus(mvtest::CorpusDir(), {"*.air", "*.AIR"}, QDir::Files,
                        QDirIterator::Subdirectories);
    while (corpus.hasNext()) inputs << corpus.next();
  }
  for (const QString& input : inputs) {
    SCOPED_TRACE(input.toStdString());
    const QString out = dir.filePath("out.air");
    const TRun run = Mvtool({"air", "copy", input, out});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(mvtest::ReadAll(out) == mvtest::ReadAll(input));
    TAIR air;
    air.LoadFromFile(input);
    EXPECT_EQ(run.out, QStringLiteral("%1 actions written to %2\n").arg(air.Count()).arg(out));
  }
}

// Commands that write over their own input: what could not be read is refused and the file
// stays as it was.
TEST(Mvtool, AirFormatNeverWritesLessThanItRead) {
  QTemporaryDir dir;
  // Little-endian UTF-16: the mark FF FE, then each ASCII character followed by a zero byte.
  QByteArray utf16("\xFF\xFE");
  for (const char c : QByteArray("[Begin Action 0]\r\n0,0, 0,0, 5\r\n"))
    utf16 += QByteArray(1, c) + '\0';
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* errorContains;
  };
  const Case cases[] = {
      {"le.air", utf16, "UTF-16"},
      {"be.air", "\xFE\xFF" + utf16.mid(2).prepend('\0').chopped(1), "UTF-16"},
      {"prose.air", "not an animation at all\r\n; just words\r\n", "No action"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(c.name);
    mvtest::WriteAll(path, c.bytes);
    // Input and output are the same path, so writing before the script has been read and accepted
    // would destroy the user's only copy.
    const TRun run = Mvtool({"air", "format", path, path});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(c.errorContains)) << run.err.toStdString();
    EXPECT_EQ(mvtest::ReadAll(path), c.bytes);
  }
}

// When the system refuses the bytes (a file-size limit standing in for a full disk), from the
// first one or part way, every writing command fails with the system's reason and keeps the old
// file.
TEST(Mvtool, AFailedWriteKeepsTheOldFileAndExitsOne) {
  QTemporaryDir dir;
  const QString air = dir.filePath("in.air"), pic = dir.filePath("in.png");
  mvtest::WriteAll(air, "[Begin Action 0]\r\n0,0, 0,0, 5\r\n");
  QImage image(4, 4, QImage::Format_RGB888);
  image.fill(Qt::green);
  ASSERT_TRUE(image.save(pic));
  const QByteArray old = "previous bytes";
  const QList<QStringList> commands = {
      {"air", "format", air, dir.filePath("out.air")},
      {"pcx", "encode", pic, dir.filePath("out.pcx")},
  };
  for (const QStringList& args : commands) {
    SCOPED_TRACE(args.join(' ').toStdString());
    // A run without a limit proves that the command works and leaves a file whose size gives the
    // second limit. The size must be above 2 so that its half is at least 1 and differs from the
    // limit 0.
    ASSERT_EQ(Mvtool(args).code, 0);
    ASSERT_GT(QFileInfo(args.last()).size(), 2);
    // The two limits are worked out once, before the loop body first runs, while the file still
    // holds the full output. Read inside the loop, the size would be that of the short old bytes.
    for (const qint64 limit : {qint64(0), QFileInfo(args.last()).size() / 2}) {
      SCOPED_TRACE(limit);
      mvtest::WriteAll(args.last(), old);
      const TRun run = Mvtool(args, limit);
      EXPECT_EQ(run.code, 1);
      // Code 1 alone would also fit another failure; the system's own message proves that the
      // write hit the limit.
      EXPECT_TRUE(run.err.contains(mvtest::kFileTooLarge)) << run.err.toStdString();
      EXPECT_FALSE(run.err.contains("Unknown error")) << run.err.toStdString();
      EXPECT_EQ(mvtest::ReadAll(args.last()), old);
    }
  }
}

TEST(Mvtool, AirGifWritesTheActionWithTheGivenPaletteAndSpeed) {
  QTemporaryDir dir;
  // Sprite 0,0 is always shown with the current palette, so the ACT file colours it.
  TSFF sff;
  sff.Sprites.resize(1);
  QImage image(4, 3, QImage::Format_Indexed8);
  // The sprite's own palette is entirely black, so the red checked at the end can only come from
  // the ACT file.
  image.setColorTable(QVector<QRgb>(256, qRgb(0, 0, 0)));
  image.fill(5);
  sff.Sprites[0].Payload = EncodePCX(image);
  const QString sffPath = dir.filePath("one.sff"), airPath = dir.filePath("two.air");
  sff.SaveToFile(sffPath);
  mvtest::WriteAll(airPath,
                   ";Walk\r\n[Begin Action 20]\r\n0,0, 0,0, 3\r\n0,0, 5,0, 7\r\n"
                   "[Begin Action 30]\r\n0,0, 0,0, 3\r\n");
  QByteArray act(768, '\0');
  // Worked out: 3 * (255 - 5) = 750, the red byte of that colour. The other bytes stay 0, which
  // gives the (250, 0, 0) expected of the first frame.
  act[3 * (255 - 5)] = char(250);  // ACT order: image colour 5 is the sixth entry from the end
  const QString actPath = dir.filePath("red.act");
  mvtest::WriteAll(actPath, act);

  // The action can be given by its number or by its name, and the name matches in another letter
  // case: the script says "Walk".
  for (const QString& action : {QStringLiteral("20"), QStringLiteral("walk")}) {
    const QString out = dir.filePath(action + ".gif");
    const TRun run =
        Mvtool({"air", "gif", airPath, sffPath, action, out, "--act", actPath, "--speed", "9"});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "2 frames written to " + out + "\n");
    QImageReader reader(out);
    EXPECT_EQ(reader.imageCount(), 2);
    std::vector<int> delays;
    QImage first;
    for (int i = 0; i < 2; ++i) {
      const QImage frame = reader.read();
      if (i == 0) first = frame;
      // Read after the frame itself, so that the delay belongs to the frame just read. The second
      // frame lasts 17 - 5 = 12 hundredths, doubled 24, which is 240 ms.
      delays.push_back(reader.nextImageDelay());
    }
    // Ticks 3 and 7 end at 5 and 17 hundredths, twice as long at speed 9, in milliseconds.
    EXPECT_EQ(delays, (std::vector<int>{100, 240}));
    EXPECT_EQ(first.pixel(1, 1), qRgb(250, 0, 0));
  }

  // Action 77 is not in the script, and action 30 has a single frame. Neither may leave a GIF
  // behind.
  const struct {
    QStringList args;
    const char* error;
  } failures[] = {
      {{"air", "gif", airPath, sffPath, "77", dir.filePath("x.gif")}, "no action 77"},
      {{"air", "gif", airPath, sffPath, "30", dir.filePath("x.gif")}, "an animation needs two"},
  };
  for (const auto& f : failures) {
    const TRun run = Mvtool(f.args);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String(f.error))) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("x.gif")));
  }
}

// A sound that is no WAV file shows dashes instead of its format; a cut archive fails with
// one line naming the sound and writes nothing.
TEST(Mvtool, SndInfoAndDamagedArchives) {
  QTemporaryDir dir;
  TSND snd;
  snd.Sounds.resize(2);
  // The group is the largest unsigned 32-bit number and must be printed as such, not as -1. The
  // data is ten characters of text, so the size column shows 10 and the four format columns show
  // dashes.
  snd.Sounds[0] = {0, 0, 4294967295u, 3, "not a wave"};
  const QByteArray body = "WAVEfmt " +
                          QByteArray("\x10\0\0\0\1\0\1\0\x40\x1f\0\0\x40\x1f\0\0\1\0\x08\0", 20) +
                          "data" + QByteArray("\x10\0\0\0", 4) + QByteArray(16, '\x80');
  snd.Sounds[1] = {0, 0, 7, 1, "RIFF" + QByteArray("\x2c\0\0\0", 4) + body};
  const QByteArray bytes = snd.SaveToBytes();
  mvtest::WriteAll(dir.filePath("a.snd"), bytes);
  const TRun info = Mvtool({"snd", "info", dir.filePath("a.snd")});
  ASSERT_EQ(info.code, 0) << info.err.toStdString();
  const QStringList lines = info.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[3], "0 4294967295 3 10 - - - -");
  // The 16 data bytes are 16 samples of one 8-bit channel; at 8000 Hz they last 16 / 8000 = 0.002
  // seconds, the last column.
  EXPECT_EQ(lines[4], QStringLiteral("1 7 1 %1 1 8000 8 0.002").arg(snd.Sounds[1].Data.size()));

  // One missing byte is enough: it belongs to the last sound, number 1 of 2, which the message
  // also names by its group and number (7,1).
  mvtest::WriteAll(dir.filePath("cut.snd"), bytes.chopped(1));
  const TRun cut = Mvtool({"snd", "copy", dir.filePath("cut.snd"), dir.filePath("out.snd")});
  EXPECT_EQ(cut.code, 1);
  EXPECT_TRUE(cut.err.contains("Sound 1 of 2 (7,1)")) << cut.err.toStdString();
  EXPECT_EQ(cut.err.count('\n'), 1);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.snd")));
}

TEST(Mvtool, CorpusSoundsCopyExportAndBuildByteForByte) {
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  QTemporaryDir dir;
  for (const char* name : {"kfm/kfm.snd", "truez/kfm.snd", "misc/fight.snd"}) {
    const QString a = dir.filePath("a.snd"), b = dir.filePath("b.snd"), c = dir.filePath("c.snd");
    ASSERT_EQ(Mvtool({"snd", "copy", Corpus(name), a}).code, 0) << name;
    ASSERT_EQ(Mvtool({"snd", "copy", a, b}).code, 0) << name;
    EXPECT_EQ(mvtest::ReadAll(a), mvtest::ReadAll(Corpus(name))) << name;
    EXPECT_EQ(mvtest::ReadAll(a), mvtest::ReadAll(b)) << name;
    // Two of the archives are called kfm.snd, so each export gets its own folder. The hash stands
    // in for the name, which contains a slash and would otherwise make a nested path.
    const QString folder = dir.filePath(QStringLiteral("x%1").arg(qHash(QLatin1String(name))));
    ASSERT_EQ(Mvtool({"snd", "export", Corpus(name), folder}).code, 0) << name;
    ASSERT_EQ(
        Mvtool({"snd", "build", folder + "/" + QFileInfo(name).completeBaseName() + ".txt", c})
            .code,
        0)
        << name;
    // The same sounds in a new archive, which carries our header.
    const QByteArray built = mvtest::ReadAll(c);
    // Compared from byte 512 on, past the header, as a built archive does not take over the header
    // of the archive the sounds came from.
    EXPECT_EQ(built.mid(512), mvtest::ReadAll(a).mid(512)) << name;
    EXPECT_EQ(built.mid(24, 23), "Made in Kaldrin Morvane") << name;
    TSND snd;
    snd.LoadFromFile(Corpus(name));
    const TRun info = Mvtool({"snd", "info", Corpus(name)});
    EXPECT_EQ(info.out.count('\n'), snd.Count() + 3) << name;
    EXPECT_FALSE(info.out.contains(" - ")) << "every corpus sound is a readable WAV file";
  }
}

}  // namespace

TEST(Mvtool, CharInfoResolvesEveryFileField) {
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  QTemporaryDir dir;
  // kfm.cns and the other palettes are left out on purpose, so that one definition shows both
  // files that are found and files that are missing.
  for (const char* name : {"kfm.def", "kfm.sff", "kfm.air", "kfm.cmd", "kfm.act"})
    QFile::copy(Corpus("kfm/") + name, dir.filePath(name));
  // A file named in another letter case than on disk is still found.
  QFile::copy(Corpus("kfm/kfm.snd"), dir.filePath("KFM.SND"));
  const TRun run = Mvtool({"char", "info", dir.filePath("kfm.def")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  TSFF sff;
  sff.LoadFromFile(Corpus("kfm/kfm.sff"));
  TAIR air;
  air.LoadFromFile(Corpus("kfm/kfm.air"));
  EXPECT_TRUE(run.out.contains(QStringLiteral("sprite: kfm.sff -> %1 (%2 sprites)")
                                   .arg(dir.filePath("kfm.sff"))
                                   .arg(sff.Count())))
      << run.out.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("(%1 actions)").arg(air.Count())));
  EXPECT_TRUE(run.out.contains(QStringLiteral("%1 (12 sounds)").arg(dir.filePath("KFM.SND"))));
  // A missing file is reported in its own line and does not fail the command, which ended with 0
  // above.
  EXPECT_TRUE(run.out.contains("cns: kfm.cns -> missing"));
  EXPECT_FALSE(run.out.contains("opens script: ")) << "its constants are missing";
  EXPECT_TRUE(run.out.contains(QStringLiteral("opens palette: %1\n").arg(dir.filePath("kfm.act"))));
  EXPECT_EQ(run.out.count(QStringLiteral("opens palette: ")), 1) << "only kfm.act was copied";
  // The number of a palette field says nothing about its file: pal6 names the copied kfm.act,
  // while pal1 names kfm6.act, which is not there.
  EXPECT_TRUE(run.out.contains("pal6: kfm.act -> " + dir.filePath("kfm.act")));
  EXPECT_TRUE(run.out.contains("pal1: kfm6.act -> missing"));

  const TRun stage = Mvtool({"char", "info", Corpus("stages/kfm.def")});
  EXPECT_EQ(stage.code, 1);
}

// A Shift-JIS definition prints its names in UTF-8, counts a version 2 archive's sprites
// and tells a file kept under its Shift-JIS bytes from a missing one; a UTF-8 definition
// finds the file its UTF-8 name names.
TEST(Mvtool, CharInfoReadsEveryEncodingAndVersion2Archives) {
  QTemporaryDir dir;
  mvtest::TV2Sprite picture;
  picture.width = 2;
  picture.height = 1;
  // Two pixels, matching the 2 x 1 size. The second sprite carries no data of its own, yet it
  // counts in the "2 sprites" expected below.
  picture.data = "\x01\x02";
  mvtest::TV2Sprite linked;
  linked.group = 1;
  linked.width = linked.height = 1;
  mvtest::WriteAll(dir.filePath("v2.sff"),
                   mvtest::BuildSffV2({picture, linked}, {{1, 1, QByteArray(6, 'x')}}));
  const QByteArray name = "\x83\x4A\x83\x93\x83\x74\x81\x5B\x83\x7D\x83\x93";  // カンフーマン
  const QByteArray test = "\x83\x65\x83\x58\x83\x67";                          // テスト
  mvtest::WriteAll(dir.filePath("sjis.def"), "[Info]\r\nname = \"" + name +
                                                 "\"\r\n[Files]\r\nsprite = v2.sff\r\n"
                                                 "anim = " +
                                                 test + ".air\r\ncmd = " + test + ".cmd\r\n");
#ifndef Q_OS_WIN
  // Opened with fopen because QFile would encode the name its own way; here the raw Shift-JIS
  // bytes must reach the disk. An empty file is enough, since only its name matters. The .cmd file
  // is never made and must be told apart as missing.
  FILE* raw = std::fopen((QFile::encodeName(dir.path()) + "/" + test + ".air").constData(), "wb");
  ASSERT_NE(raw, nullptr);
  std::fclose(raw);
#endif
  const TRun sjis = Mvtool({"char", "info", dir.filePath("sjis.def")});
  ASSERT_EQ(sjis.code, 0) << sjis.err.toStdString();
  EXPECT_TRUE(sjis.out.startsWith(QString::fromUtf8("name: カンフーマン\n")))
      << sjis.out.toStdString();
  EXPECT_TRUE(sjis.out.contains(
      QStringLiteral("sprite: v2.sff -> %1 (2 sprites)\n").arg(dir.filePath("v2.sff"))))
      << sjis.out.toStdString();
#ifndef Q_OS_WIN
  EXPECT_TRUE(sjis.out.contains(QString::fromUtf8(
      "anim: テスト.air -> present under a name in Shift-JIS bytes, which cannot be opened "
      "here: rename it to テスト.air\n")))
      << sjis.out.toStdString();
#endif
  EXPECT_TRUE(sjis.out.contains(QString::fromUtf8("cmd: テスト.cmd -> missing\n")))
      << sjis.out.toStdString();

  TSND empty;
  // Created through a QString, so the name on disk is in the system's encoding, and the bytes C3
  // A9 in the definition must lead to it. An archive without sounds still counts as found, with 0
  // sounds.
  empty.SaveToFile(dir.filePath(QString::fromUtf8("café.snd")));
  mvtest::WriteAll(dir.filePath("utf8.def"),
                   "[Info]\r\nname = \"Caf\xC3\xA9\"\r\n[Files]\r\nsound = caf\xC3\xA9.snd\r\n");
  const TRun utf8 = Mvtool({"char", "info", dir.filePath("utf8.def")});
  ASSERT_EQ(utf8.code, 0) << utf8.err.toStdString();
  EXPECT_TRUE(utf8.out.startsWith(QString::fromUtf8("name: Café\n"))) << utf8.out.toStdString();
  EXPECT_TRUE(utf8.out.contains(QString::fromUtf8("sound: café.snd -> %1 (0 sounds)\n")
                                    .arg(dir.filePath(QString::fromUtf8("café.snd")))))
      << utf8.out.toStdString();
}

namespace {

// Version 2 archives: info lists every node, extract writes every picture, convert writes a
// version 1 archive that info reads back.
TEST(Mvtool, Version2ArchivesInfoExtractAndConvert) {
  const QString kfm = QStringLiteral(MV_CORPUS_V2 "/kfm.sff");
  if (!QFileInfo::exists(kfm)) GTEST_SKIP() << "version 2 corpus absent";
  TSFFv2 v2;
  ASSERT_TRUE(v2.LoadFromFile(kfm));
  QTemporaryDir dir;

  const TRun info = Mvtool({"sff", "info", kfm});
  ASSERT_EQ(info.code, 0) << info.err.toStdString();
  const QStringList lines = info.out.split('\n', Qt::SkipEmptyParts);
  // Version 2 listings have five lines before the sprites, one less than version 1, so sprite i
  // stands in lines[5 + i]. ASSERT guards those indexes.
  ASSERT_EQ(lines.size(), v2.Count() + 5);
  EXPECT_EQ(lines[1], QStringLiteral("version bytes: %1 %2 %3 %4")
                          .arg(v2.Version[0])
                          .arg(v2.Version[1])
                          .arg(v2.Version[2])
                          .arg(v2.Version[3]));
  EXPECT_EQ(lines[3], QStringLiteral("palettes: %1").arg(v2.Palettes.size()));
  for (int i : {0, 1, v2.Count() - 1}) {
    const TSFFv2Sprite& s = v2.Sprites[i];
    EXPECT_EQ(lines[5 + i], QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12")
                                .arg(i)
                                .arg(s.Group)
                                .arg(s.Image)
                                .arg(s.XAxis)
                                .arg(s.YAxis)
                                .arg(s.LinkIndex)
                                .arg(s.Format)
                                .arg(s.ColorDepth)
                                .arg(s.PaletteIndex)
                                .arg(s.DataLength)
                                .arg(s.Width)
                                .arg(s.Height));
  }

  const TRun extract = Mvtool({"sff", "extract", kfm, dir.filePath("png")});
  ASSERT_EQ(extract.code, 0) << extract.err.toStdString();
  int pictures = 0;
  // Linked nodes have no picture of their own and get no file.
  for (const TSFFv2Sprite& s : v2.Sprites) pictures += !s.Linked();
  EXPECT_EQ(QDir(dir.filePath("png")).entryList({"*.png"}).size(), pictures);
  for (int i : {0, 2, 100}) {
    const TSFFv2Sprite& s = v2.Sprites[i];
    const QImage written(
        dir.filePath(QStringLiteral("png/%1_%2_%3.png").arg(i).arg(s.Group).arg(s.Image)));
    ASSERT_FALSE(written.isNull()) << i;
    // Compared with the alpha channel, unlike the version 1 test, so lost transparency counts as a
    // difference too.
    EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32),
              v2.Picture(i).convertToFormat(QImage::Format_ARGB32))
        << i;
  }

  const QString out = dir.filePath("v1.sff");
  const TRun convert = Mvtool({"sff", "convert", kfm, out});
  ASSERT_EQ(convert.code, 0) << convert.err.toStdString();
  TSFF v1;
  ASSERT_TRUE(v1.LoadFromFile(out));
  // Linked sprites must survive the conversion as sprites, so that positions stay the same in both
  // archives.
  ASSERT_EQ(v1.Count(), v2.Count());
  const TRun again = Mvtool({"sff", "info", out});
  ASSERT_EQ(again.code, 0) << again.err.toStdString();
  EXPECT_TRUE(again.out.contains("version bytes: 0 1 0 1")) << again.out.toStdString();
  EXPECT_TRUE(again.out.contains("(individual palettes)"));
  EXPECT_EQ(again.out.count('\n'), v1.Count() + 6);
}

TEST(Mvtool, ConvertRefusesWhatItCannotDo) {
  QTemporaryDir dir;
  const QString v2 = dir.filePath("a.sff");
  mvtest::TV2Sprite linked;
  linked.group = 4;
  linked.image = 2;
  linked.width = linked.height = 1;
  // A link to position 9 in an archive of one sprite. Conversion cannot resolve it and has to name
  // the sprite, (4,2), in its error.
  linked.link = 9;
  mvtest::WriteAll(v2, mvtest::BuildSffV2({linked}, {{1, 1, QByteArray(6, 'x')}}));
  TSFF blank;
  blank.Reset();
  const QString v1 = dir.filePath("v1.sff");
  blank.SaveToFile(v1);
  struct Case {
    QStringList args;
    int code;
    const char* errorContains;
  };
  // Converting an archive onto itself is refused, a version 1 input has nothing to convert, and
  // plain copy on a version 2 archive points the user to sff convert.
  const Case cases[] = {
      {{"sff", "convert", v2}, 2, "expected 2 argument"},
      {{"sff", "convert", v2, v2}, 1, "overwrite"},
      {{"sff", "convert", v1, dir.filePath("b.sff")}, 1, "already a version 1"},
      {{"sff", "convert", v2, dir.filePath("b.sff")}, 1, "Sprite 0 (4,2)"},
      {{"sff", "convert", dir.filePath("missing.sff"), dir.filePath("b.sff")}, 1, "Cannot read"},
      {{"sff", "copy", v2, dir.filePath("b.sff")}, 1, "sff convert"},
  };
  const QByteArray before = mvtest::ReadAll(v2);
  for (const Case& c : cases) {
    const TRun run = Mvtool(c.args);
    EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(c.errorContains)) << run.err.toStdString();
    if (c.code == 1) {
      EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
  }
  EXPECT_EQ(mvtest::ReadAll(v2), before);
  // Four of the cases name b.sff as their output, so one check after the loop covers them all,
  // just as the comparison above covers the input.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("b.sff")));
}

}  // namespace
