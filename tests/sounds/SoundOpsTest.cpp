/*
 * Checks the operations on a sound archive and the conversion of its sounds without opening a
 * window. Archives are built in memory by Numbered() from group and sample pairs, passed to the
 * free functions, then compared by position, numbers and bytes. Files go into temporary folders,
 * so the tests share no state and need no order among themselves. Conversion is mostly driven
 * through a fake runner; one test uses the real sox and is skipped where none is found.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "sounds/SoundConvert.h"
#include "sounds/SoundOps.h"
#include "support/TestSupport.h"
#include "support/WaveFixture.h"

namespace {

using mvtest::Wave;

// The data length follows the group: group 1 gets 11 data bytes, group 5 gets 15. Sounds of
// different groups can therefore be told apart by their data, while two of one group cannot,
// whatever their samples.
TSND Numbered(std::initializer_list<std::pair<quint32, quint32>> numbers) {
  TSND snd;
  for (const auto& [group, sample] : numbers) {
    TSNDSound s;
    s.Group = group;
    s.Sample = sample;
    s.Data = Wave(1, 8000, 8, static_cast<int>(10 + group));
    snd.Sounds.push_back(s);
  }
  return snd;
}

QList<quint32> Groups(const TSND& snd) {
  QList<quint32> groups;
  for (const TSNDSound& s : snd.Sounds) groups << s.Group;
  return groups;
}

}  // namespace

TEST(SoundOps, AddedFilesGoAfterTheCurrentSoundWithTheNumbersGiven) {
  QTemporaryDir dir;
  QStringList paths;
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
    paths << dir.filePath(QString::fromLatin1(name));
    // The name in front of the wave shows which file a sound came from. The bytes then no longer
    // begin as a wave, so adding has to take a file as it is.
    mvtest::WriteAll(paths.last(), QByteArray(name) + Wave(1, 8000, 8, 4));
  }
  TSND snd = Numbered({{1, 0}, {2, 0}});
  // Inserts after position 0 in group 7, counting samples up from 3: the files become 7,3, 7,4 and
  // 7,5 at positions 1 to 3, and 2,0 moves to position 4.
  EXPECT_EQ(InsertSoundFiles(snd, 0, paths, 7, 3), 3);
  ASSERT_EQ(snd.Count(), 5);
  EXPECT_EQ(Groups(snd), (QList<quint32>{1, 7, 7, 7, 2}));
  EXPECT_TRUE(snd.Sounds[1].Data.startsWith("a.wav"));
  EXPECT_TRUE(snd.Sounds[3].Data.startsWith("c.wav"));
  EXPECT_TRUE(snd.Sounds[1].Is(7, 3));
  EXPECT_TRUE(snd.Sounds[3].Is(7, 5));

  TSND empty;
  EXPECT_EQ(InsertSoundFiles(empty, -1, {paths[0]}, 0, 0), 1) << "an empty archive takes it first";
  // A file that cannot be read stops the adding; those before it stay.
  TSND partial = Numbered({{1, 0}});
  EXPECT_THROW(
      InsertSoundFiles(partial, 0, {paths[0], dir.filePath("missing.wav"), paths[1]}, 1, 1),
      ESNDError);
  // One sound was there and a.wav was added before the missing file threw; the third path was not
  // reached.
  EXPECT_EQ(partial.Count(), 2);
}

// Added sounds are offered numbers no sound of their group has; a chosen range that meets
// numbers in use names them.
TEST(SoundOps, NextFreeNumbersAndNumbersInUse) {
  const TSND snd = Numbered({{0, 0}, {0, 1}, {5, 2}, {5, 9}, {6, 0}});
  // The answer is one above the group's highest sample, so gaps are not filled: group 5 holds 2
  // and 9 and gets 10, not 0 or 3.
  EXPECT_EQ(NextFreeSample(snd, 0), 2u);
  EXPECT_EQ(NextFreeSample(snd, 5), 10u);
  EXPECT_EQ(NextFreeSample(snd, 8), 0u) << "an unused group starts at 0";
  // The last two arguments are the first sample and a count: 10 and 4 mean 10 to 13, while 0 and
  // 10 mean 0 to 9, which still takes in 9.
  EXPECT_TRUE(SamplesInUse(snd, 5, 10, 4).isEmpty());
  EXPECT_EQ(SamplesInUse(snd, 5, 0, 10), (QList<quint32>{2, 9}));
  EXPECT_EQ(SamplesInUse(snd, 0, 1, 1), (QList<quint32>{1}));
  EXPECT_TRUE(SamplesInUse(snd, 6, 1, 3).isEmpty()) << "only the group's own numbers count";
}

TEST(SoundOps, DuplicateDeleteAndReorder) {
  TSND snd = Numbered({{5, 1}, {3, 2}, {3, 1}});
  // The copy goes right behind its source, giving 5,1 5,1 3,2 3,1. Positions then end at 3, so 4
  // is refused below.
  ASSERT_TRUE(DuplicateSound(snd, 0));
  EXPECT_TRUE(snd.Sounds[1].Is(5, 1));
  EXPECT_EQ(snd.Sounds[1].Data, snd.Sounds[0].Data);
  EXPECT_FALSE(DuplicateSound(snd, 4));

  EXPECT_TRUE(DeleteSound(snd, 1));
  EXPECT_EQ(snd.Count(), 3);
  TSND one = Numbered({{1, 1}});
  EXPECT_FALSE(DeleteSound(one, 0)) << "the last sound stays";

  // The order is now 5,1 3,2 3,1. Both moves return the new positions of the moved sounds, so a
  // caller can keep them selected: 3,1 goes from 2 to 1, then 5,1 from 0 to 2.
  EXPECT_EQ(MoveSounds(snd, {2}, -1), (QList<int>{1}));
  EXPECT_TRUE(snd.Sounds[1].Is(3, 1));
  EXPECT_EQ(MoveSoundsToBottom(snd, {0}), (QList<int>{2}));
  EXPECT_TRUE(snd.Sounds[2].Is(5, 1));
  AutoOrderSounds(snd);
  EXPECT_TRUE(snd.Sounds[0].Is(3, 1));
  EXPECT_TRUE(snd.Sounds[1].Is(3, 2));
  EXPECT_TRUE(snd.Sounds[2].Is(5, 1));
}

TEST(SoundOps, SaveAllWritesEverySoundWithDataByItsPosition) {
  QTemporaryDir dir;
  TSND snd = Numbered({{1, 0}, {2, 0}, {3, 0}});
  snd.Sounds[1].Data.clear();
  int steps = 0;
  // The result counts files written, but the callback also runs for the empty sound. File numbers
  // are zero-based positions, and the gap at 01 keeps 02 matched to the third sound.
  EXPECT_EQ(SaveAllSounds(snd, dir.filePath("kfm.wav"), [&](int, int) { ++steps; }), 2);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("kfm00.wav")), snd.Sounds[0].Data);
  EXPECT_FALSE(QFile::exists(dir.filePath("kfm01.wav")));
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("kfm02.wav")), snd.Sounds[2].Data);
}

TEST(SoundOps, InformationLabel) {
  const QString format = QStringLiteral("%1|%2|%3|%4");
  QByteArray overlong = Wave(1, 11025, 8, 11025 * 3);
  overlong.replace(4, 4, mvtest::U32(0x7FFFFFF0));  // RIFF size far past the end
  // A chunk of odd length is followed by a pad byte that its size does not count: 3 is stated and
  // 4 bytes follow. A reader skipping only 3 would look for the next chunk one byte early.
  const QByteArray padded =
      Wave(2, 44100, 16, 44100 * 4 * 2, "LIST" + mvtest::U32(3) + QByteArray("abc\0", 4));
  // Seconds are data bytes divided by bytes per second: 46400 / 16000 gives 2.90 and 2000 / 8000
  // gives 0.25. Missing data gives an empty text, whereas data that cannot be read as a wave gives
  // three dashes.
  const struct {
    const char* name;
    QByteArray wav;
    QString expected;
  } cases[] = {
      {"no data", {}, QString()},
      {"mono 8-bit, 3 s", Wave(1, 11025, 8, 11025 * 3), "Mono|11025|8|3.00"},
      {"stereo 16-bit after a padded chunk, 2 s", padded, "Stereo|44100|16|2.00"},
      {"2.9 s in hundredths", Wave(1, 8000, 16, 8000 * 2 * 29 / 10), "Mono|8000|16|2.90"},
      {"a short sound is not 0 s", Wave(1, 8000, 8, 8000 / 4), "Mono|8000|8|0.25"},
      {"odd RIFF size", overlong, "Mono|11025|8|3.00"},
      {"junk", QByteArray("not a wave file at all"), "---"},
      {"cut in the header", Wave(1, 8000, 8, 10).left(20), "---"},
  };
  for (const auto& c : cases) EXPECT_EQ(SoundInfoText(format, c.wav), c.expected) << c.name;
}

TEST(SoundConvert, ArgumentsAndVolumeText) {
  const struct {
    double volume;
    const char* text;
  } volumes[] = {{0.92, "0.92"}, {1.5, "1.5"}, {1, "1.00"}, {2, "2.00"}, {0.1, "0.1"}};
  // Whole numbers are padded to two decimals; other values keep only the digits they need.
  for (const auto& v : volumes) EXPECT_EQ(VolumeText(v.volume), QString::fromLatin1(v.text));

  TConvertSettings settings;
  settings.Rate = QStringLiteral("11025");
  settings.Bits = 16;
  settings.Stereo = true;
  // The places matter beyond this test: the fake runner below reads its input path from place 0
  // and its output path from place 7.
  EXPECT_EQ(ConverterArguments(settings, "in.wav", "out.wav"),
            (QStringList{"in.wav", "-r", "11025", "-c", "2", "-b", "16", "out.wav"}));
  settings.Normalize = true;
  settings.Volume = 1;
  // sox takes effects after the output file, so they start at place 8.
  EXPECT_EQ(ConverterArguments(settings, "in.wav", "out.wav").mid(8),
            (QStringList{"vol", "1.00", "dither"}));
}

TEST(SoundConvert, FailuresKeepEverySoundAsItWas) {
  QTemporaryDir dir;
  // The first two sounds share their numbers, so a result matched by number instead of position
  // could land on the wrong one.
  TSND snd = Numbered({{1, 0}, {1, 0}, {2, 0}});
  snd.Sounds[2].Data.clear();
  const TSND before = snd;
  // Converts by reversing the bytes, except that the second sound fails.
  int runs = 0;
  auto fake = [&](const QString&, const QStringList& args, QString* error) {
    ++runs;
    if (runs == 2) {
      *error = QStringLiteral("bad input");
      return TRunResult::Failed;
    }
    QByteArray bytes = mvtest::ReadAll(args[0]);
    std::reverse(bytes.begin(), bytes.end());
    mvtest::WriteAll(args[7], bytes);
    return TRunResult::Done;
  };
  TConvertReport report = ConvertSounds(snd, TConvertSettings(), dir.path(), {}, fake);
  EXPECT_EQ(runs, 2) << "a sound without data is not converted";
  EXPECT_EQ(report.Converted, 1);
  // Failed holds positions in the archive, not sample numbers.
  EXPECT_EQ(report.Failed, (QList<int>{1}));
  EXPECT_EQ(report.Error, QStringLiteral("bad input"));
  QByteArray reversed = before.Sounds[0].Data;
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(snd.Sounds[0].Data, reversed);
  EXPECT_EQ(snd.Sounds[1].Data, before.Sounds[1].Data) << "same numbers, yet kept apart";
  EXPECT_TRUE(snd.Sounds[2].Data.isEmpty());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "work files removed";

  // A converter that cannot be started changes nothing and says so.
  snd = before;
  TConvertSettings missing;
  missing.Program = dir.filePath("no-such-converter");
  report = ConvertSounds(snd, missing, dir.path());
  EXPECT_TRUE(report.NotStarted);
  EXPECT_EQ(report.Converted, 0);
  for (int i = 0; i < snd.Count(); ++i) EXPECT_EQ(snd.Sounds[i].Data, before.Sounds[i].Data);

  // Stopping after the first sound leaves the rest untouched.
  snd = before;
  // The fake counts across calls; without this reset the count below would be 3 instead of 1.
  runs = 0;
  // The callback's result says whether to go on, and it turns false once one sound is done.
  report = ConvertSounds(
      snd, TConvertSettings(), dir.path(), [](int done, int) { return done < 1; }, fake);
  EXPECT_TRUE(report.Canceled);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(snd.Sounds[1].Data, before.Sounds[1].Data);
}

TEST(SoundConvert, SoxChangesRateChannelsAndBits) {
  // The folder given is not expected to exist, so a converter has to be found elsewhere on the
  // machine.
  const QString sox = FindConverter(QStringLiteral("/nonexistent"));
  if (sox.isEmpty()) GTEST_SKIP() << "sox is not installed";
  QTemporaryDir dir;
  TSND snd = Numbered({{7, 3}});
  snd.Sounds[0].Data = Wave(2, 44100, 16, 44100 * 4);  // one second
  TConvertSettings settings;
  settings.Program = sox;
  settings.Normalize = true;
  const TConvertReport report = ConvertSounds(snd, settings, dir.path());
  ASSERT_EQ(report.Converted, 1) << report.Error.toStdString();
  TWaveInfo info;
  ASSERT_TRUE(ReadWaveInfo(snd.Sounds[0].Data, &info));
  // The test sets no rate, channels or bits, so mono, 22050 and 8 are the defaults of
  // TConvertSettings.
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.sampleRate, 22050);
  EXPECT_EQ(info.bitsPerSample, 8);
  EXPECT_NEAR(info.seconds, 1.0, 0.01);
  EXPECT_TRUE(snd.Sounds[0].Is(7, 3));
}

TEST(SoundOps, WavePictureSpansTheSamples) {
  // One second of 8-bit mono: a full-scale square wave, then silence.
  QByteArray wav = Wave(1, 8000, 8, 8000);
  // Samples start at byte 44; 8-bit ones are unsigned with silence at 0x80. The value flips every
  // 20 bytes and a column covers 8000 / 100 = 80 samples, so each loud column holds both extremes.
  for (int i = 44; i < wav.size(); ++i)
    wav[i] = static_cast<char>(i - 44 < 4000 ? ((i / 20) % 2 ? 0xFF : 0x00) : 0x80);
  const QColor wave(Qt::green), back(Qt::black);
  const QImage picture = WaveformPicture(wav, 100, 41, wave, back);
  ASSERT_FALSE(picture.isNull());
  auto column = [&picture, &wave](int x) {
    int painted = 0;
    for (int y = 0; y < picture.height(); ++y) painted += picture.pixel(x, y) == wave.rgb();
    return painted;
  };
  EXPECT_GE(column(10), 39) << "the loud half fills nearly the whole height";
  EXPECT_LE(column(90), 1) << "silence is the centre line";
  EXPECT_TRUE(WaveformPicture("junk", 100, 41, wave, back).isNull());
}

TEST(SoundOps, WaveSamplesAndColumnsFollowTheFrames) {
  // Stereo 8-bit: the left channel rises 0x80, 0x90, ..., the right stays silent.
  QByteArray wav = Wave(2, 8000, 8, 16);
  for (int f = 0; f < 8; ++f) {
    wav[44 + 2 * f] = static_cast<char>(0x80 + 0x10 * f);
    wav[45 + 2 * f] = static_cast<char>(0x80);
  }
  const TWaveSamples samples = ReadWaveSamples(wav);
  ASSERT_EQ(samples.Frames(), 8);
  EXPECT_EQ(samples.SampleRate, 8000);
  // A frame keeps the lowest and highest value over its channels. In frame 3 the left is (0xB0 -
  // 0x80) / 128 = 0.375 and the right is 0.
  EXPECT_FLOAT_EQ(samples.Low[3], 0.f) << "the lower of the two channels";
  EXPECT_FLOAT_EQ(samples.High[3], 0.375f);
  EXPECT_EQ(ReadWaveSamples("junk").Frames(), 0);

  auto v = [](int frame) { return 0.125f * frame; };  // the left channel's value
  // A column runs from the frame its start lies in to the frame its end lies in, both included. At
  // two frames a column, column 0 spans 0 to 2 and peaks at v(2); the last is cut at frame 7. At
  // half a frame, the column from 2.5 to 3 already reaches frame 3.
  const struct {
    const char* name;
    double first, perColumn;
    int columns;
    std::vector<TWaveColumn> expected;
  } cases[] = {
      {"two frames a column, each joined to the next",
       0,
       2,
       4,
       {{0, v(2)}, {0, v(4)}, {0, v(6)}, {0, v(7)}}},
      {"half a frame a column shows the frame it lies in",
       2,
       0.5,
       3,
       {{0, v(2)}, {0, v(3)}, {0, v(3)}}},
      {"columns past the end are flat", 6, 1, 4, {{0, v(7)}, {0, v(7)}, {0, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WaveColumns(samples, c.first, c.perColumn, c.columns), c.expected);
  }
}
