/*
 * Checks the sound archive class and the export and build functions around it, using archives made
 * in memory and files in temporary folders. Small helpers put headers and subfiles together byte
 * by byte, so the reader is also tested against data its own writer would not produce. One sample
 * archive runs through many of the tests: it is saved, read back, damaged, exported and rebuilt,
 * then compared by numbers and data. The build tests go the other way, from a text file naming
 * wave files to an archive, and check which names are reported as missing or refused.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>

#include "sounds/Snd.h"
#include "sounds/SndExport.h"
#include "support/TestSupport.h"
#include "support/WaveFixture.h"

namespace {

using mvtest::U16;
using mvtest::U32;
using mvtest::Wave;

// Reads a little-endian number whatever the machine's byte order: 00 02 00 00 gives 512. The top
// byte is widened before the shift, since a value of 0x80 or more would not fit a signed int. The
// caller must make sure that four bytes follow pos.
quint32 At(const QByteArray& b, qint64 pos) {
  const auto* p = reinterpret_cast<const quint8*>(b.constData() + pos);
  return p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24;
}

// The fields take 12 + 4 + 4 + 4 = 24 bytes and zeros fill the rest up to 512, where the first
// subfile starts. Lengths are given explicitly because the strings contain zero bytes that would
// otherwise end them.
QByteArray Header(quint32 count, const QByteArray& signature = QByteArray("ElecbyteSnd\0", 12)) {
  QByteArray h = signature + QByteArray("\0\1\0\1", 4) + U32(count) + U32(512);
  return h + QByteArray(512 - h.size(), '\0');
}
// The 16 bytes before each sound's data. The first number is an absolute position in the file, not
// a distance from this header.
QByteArray Subheader(quint32 next, quint32 length, quint32 group, quint32 sample) {
  return U32(next) + U32(length) + U32(group) + U32(sample);
}

// Covers the awkward cases together: a sound without data, the largest possible number, data that
// is no wave, and the numbers 5,0 used twice, at index 1 and index 3.
TSND Sample() {
  TSND snd;
  snd.Sounds.resize(4);
  snd.Sounds[0] = {0, 0, 0, 0, Wave(1, 22050, 8, 300)};
  snd.Sounds[1] = {0, 0, 5, 0, {}};
  snd.Sounds[2] = {0, 0, 4294967295u, 7, Wave(2, 44100, 16, 41)};  // -1 as typed in
  snd.Sounds[3] = {0, 0, 5, 0, "not a wave at all"};
  return snd;
}

// Leaves the stored offset and length out, since they may rightly differ between an archive as
// read and one as written. The count is asserted first, so the loop cannot index past the shorter
// list.
void ExpectSameSounds(const TSND& a, const TSND& b) {
  ASSERT_EQ(a.Count(), b.Count());
  for (int i = 0; i < a.Count(); ++i) {
    EXPECT_EQ(a.Sounds[i].Group, b.Sounds[i].Group) << "sound " << i;
    EXPECT_EQ(a.Sounds[i].Sample, b.Sounds[i].Sample) << "sound " << i;
    EXPECT_EQ(a.Sounds[i].Data, b.Sounds[i].Data) << "sound " << i;
  }
}

// The writer fills the whole header and chains the subfiles; reading gives back the same
// sounds, and what it read describes the file exactly.
TEST(Snd, WritesTheHeaderAndSubfileChainAndReadsThemBack) {
  TSND snd = Sample();
  // Filled with junk so that a header byte the writer fails to set shows up in the comparisons
  // below.
  snd.Header.fill(0xAA);
  const QByteArray bytes = snd.SaveToBytes();
  EXPECT_EQ(bytes.left(16), QByteArray("ElecbyteSnd\0\0\1\0\1", 16));
  EXPECT_EQ(At(bytes, 16), 4u);
  EXPECT_EQ(At(bytes, 20), 512u);
  const QByteArray comment = "Made in Kaldrin Morvane";
  // The comment starts at 24 and is padded with zeros to the end of the header: 24 + 488 = 512.
  EXPECT_EQ(bytes.mid(24, 488), comment + QByteArray(488 - comment.size(), '\0'));
  // Saving also updates the header held in the object, so it matches the bytes just written.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(snd.Header.data()), 512), bytes.left(512));

  qint64 pos = 512;
  // Follows the chain as a reader would. Each offset is the header's position plus 16 plus the
  // data size: the sound without data moves on by 16, the last one, with 17 bytes, by 33.
  for (const TSNDSound& s : snd.Sounds) {
    EXPECT_EQ(At(bytes, pos + 4), quint32(s.Data.size()));
    EXPECT_EQ(At(bytes, pos), pos + 16 + s.Data.size()) << "offset just after the data";
    EXPECT_EQ(s.NextOffset, At(bytes, pos));
    EXPECT_EQ(s.Length, At(bytes, pos + 4));
    pos = At(bytes, pos);
  }
  // The last offset points at the end of the file, so nothing is left over after the chain.
  EXPECT_EQ(pos, bytes.size());

  TSND back;
  ASSERT_TRUE(back.LoadFromBytes(bytes));
  ExpectSameSounds(back, snd);
  EXPECT_EQ(back.SaveToBytes(), bytes);
}

TEST(Snd, EmptyArchivesAndFiles) {
  TSND none;
  const QByteArray empty = none.SaveToBytes();
  EXPECT_EQ(empty.size(), 512);
  // Starts with four sounds, so a load that fails to clear the old ones is noticed.
  TSND back = Sample();
  ASSERT_TRUE(back.LoadFromBytes(empty));
  EXPECT_EQ(back.Count(), 0);

  TSND fresh;
  // A reset archive is not empty: it holds one sound numbered 0,0 without data. Its offset is 512
  // + 16 = 528, the end of the file.
  fresh.Reset();
  ASSERT_EQ(fresh.Count(), 1);
  EXPECT_EQ(fresh.SaveToBytes().mid(512), Subheader(528, 0, 0, 0));

  QTemporaryDir dir;
  TSND snd = Sample();
  snd.SaveToFile(dir.filePath("a.snd"));
  ASSERT_TRUE(back.LoadFromFile(dir.filePath("a.snd")));
  ExpectSameSounds(back, snd);
  // A folder that does not exist and a file that does not exist both end in an exception, unlike a
  // wrong signature, which makes the load return false.
  EXPECT_THROW(snd.SaveToFile(dir.filePath("no/such/folder/a.snd")), ESNDError);
  EXPECT_THROW(back.LoadFromFile(dir.filePath("missing.snd")), ESNDError);
}

TEST(Snd, AnythingWithoutTheSignatureLeavesTheArchiveEmpty) {
  // A correct subfile, 512 + 16 + 4 = 532, so that only the signature can be the reason for the
  // refusal.
  const QByteArray subfile = Subheader(532, 4, 1, 1) + "RIFF";
  // Each differs from the real signature in a small way: the closing zero, the format letters, one
  // letter cut off, and the case of the first letter. All 12 bytes have to match.
  for (const QByteArray& signature :
       {QByteArray("ElecbyteSnd\1", 12), QByteArray("ElecbyteSpr\0", 12),
        QByteArray("ElecbyteSn\0\0", 12), QByteArray("elecbyteSnd\0", 12)}) {
    // Filled beforehand, to show that a refused load drops the old sounds and does not keep them.
    TSND snd = Sample();
    EXPECT_FALSE(snd.LoadFromBytes(Header(1, signature) + subfile)) << signature.toStdString();
    EXPECT_EQ(snd.Count(), 0);
  }
  TSND snd;
  // No bytes at all count as a missing signature and not as damage, so this returns false where a
  // cut-off header throws.
  EXPECT_FALSE(snd.LoadFromBytes(QByteArray()));
}

// Archives written elsewhere: the data runs up to the next offset whatever the length and
// the RIFF size say; a length of 0 skips the offset; an offset that does not point past
// the subfile header leaves the length to decide.
TEST(Snd, ArchivesFromOtherToolsKeepEveryByte) {
  QByteArray wave = Wave(1, 11025, 8, 9);                    // odd data length
  wave.replace(4, 4, U32(1234));                             // a RIFF size that is wrong
  const QByteArray padded = wave + QByteArray("\0\0\0", 3);  // pad bytes after the file
  QByteArray file = Header(4);
  // The offset covers the pad bytes while the length says 17; the offset has to win, or the end of
  // the data would be lost.
  file += Subheader(512 + 16 + padded.size(), 17, 1, 0) + padded;  // length disagrees
  // With length 0 the next subfile header is expected directly after these 16 bytes. Following
  // 999999 would lead far outside the file.
  file += Subheader(999999, 0, 2, 0);                              // no data, offset ignored
  const qint64 third = file.size();
  file += Subheader(third + 16 + 6, 6, 3, 0) + "abcdef";
  // Offset 0 does not point past this header, so the length of 5 decides where the data ends.
  file += Subheader(0, 5, 4, 0) + "ghijk";  // last one, offset 0
  file.replace(24, 5, "other");             // a foreign comment

  TSND snd;
  ASSERT_TRUE(snd.LoadFromBytes(file));
  ASSERT_EQ(snd.Count(), 4);
  EXPECT_EQ(snd.Sounds[0].Data, padded);
  EXPECT_EQ(snd.Sounds[0].Length, 17u) << "sub-header kept as read";
  EXPECT_FALSE(snd.Sounds[1].HasData());
  EXPECT_EQ(snd.Sounds[2].Data, "abcdef");
  EXPECT_EQ(snd.Sounds[3].Data, "ghijk");
  const QByteArray saved = snd.SaveToBytes();
  // Count and first offset were already 4 and 512, so writing them anew changes nothing either.
  EXPECT_EQ(saved.left(512), file.left(512)) << "the header, comment included, as it was";
  TSND back;
  ASSERT_TRUE(back.LoadFromBytes(saved));
  ExpectSameSounds(back, snd);
}

// An archive that was read keeps its header: only the count and the first offset are
// written anew. One started here, or built, gets our signature, version and comment.
TEST(Snd, AReadHeaderKeepsItsBytesAndANewOneGetsOurs) {
  TSND made = Sample();
  const QByteArray ours = made.SaveToBytes();
  const QByteArray comment = "Made in Kaldrin Morvane";
  ASSERT_EQ(ours.mid(24, comment.size()), comment);
  QByteArray spare(488, '\0');
  // A pattern with few zeros over all 488 bytes, so that a header byte cleared or moved on the way
  // would show.
  for (int i = 0; i < spare.size(); ++i) spare[i] = static_cast<char>(i * 7 + 1);
  const struct {
    const char* what;
    qint64 at;
    QByteArray bytes;
  } foreign[] = {
      {"another tool's version bytes", 12, QByteArray("\4\0\0\0", 4)},
      {"another tool's comment", 24, QByteArray("Made with\0\x01\x02", 12)},
      {"every spare byte", 24, spare},
  };
  for (const auto& f : foreign) {
    SCOPED_TRACE(f.what);
    QByteArray file = ours;
    file.replace(f.at, f.bytes.size(), f.bytes);
    TSND snd;
    ASSERT_TRUE(snd.LoadFromBytes(file));
    EXPECT_EQ(snd.SaveToBytes(), file);
    // Dropping a sound changes the count from 4 to 3. Bytes 0 to 15 and 20 to 511 are then
    // compared, which leaves just the count field free to differ.
    snd.Sounds.pop_back();
    const QByteArray fewer = snd.SaveToBytes();
    EXPECT_EQ(At(fewer, 16), 3u) << "the count follows";
    EXPECT_EQ(fewer.left(16), file.left(16));
    EXPECT_EQ(fewer.mid(20, 492), file.mid(20, 492));
  }
  // The first offset is where the writer puts the first sound, whatever the file said.
  QByteArray odd = ours;
  // The load has to succeed with a first offset of 0, so reading starts at 512 regardless of this
  // field, and saving puts 512 back.
  odd.replace(20, 4, U32(0));
  TSND snd;
  ASSERT_TRUE(snd.LoadFromBytes(odd));
  EXPECT_EQ(snd.SaveToBytes(), ours);

  QByteArray foreignComment = ours;
  foreignComment.replace(24, 9, "Made with");
  // Runs both ways of starting over in an object that has just read a foreign header. The file is
  // loaded again each round, since the round before replaced that header.
  for (const bool build : {false, true}) {
    SCOPED_TRACE(build ? "built" : "new");
    ASSERT_TRUE(snd.LoadFromBytes(foreignComment));
    if (build) {
      QTemporaryDir dir;
      mvtest::WriteAll(dir.filePath("s.txt"), "wavefile = none\r\n");
      BuildSounds(snd, dir.filePath("s.txt"));
    } else {
      snd.Reset();
    }
    EXPECT_EQ(snd.SaveToBytes().mid(24, comment.size()), comment);
  }
}

// Damage stops the read with a message naming the sound; what came before stays.
TEST(Snd, DamagedArchivesStopWithoutReadingPastTheEnd) {
  TSND good = Sample();
  const QByteArray bytes = good.SaveToBytes();
  // Where the last subfile's header starts: its 17 data bytes and 16 header bytes, 33 in all,
  // counted back from the end.
  const qint64 lastStart = bytes.size() - 16 - good.Sounds[3].Data.size();
  struct Case {
    QByteArray bytes;
    int soundsKept;
    const char* message;
  };
  QByteArray farOffset = bytes;
  // Overwrites the first sound's offset with one far past the end, so not even sound 0 can be
  // kept.
  farOffset.replace(512, 4, U32(0xFFFFFFF0));
  QByteArray hugeLength = bytes;
  // Replaces offset and length together. Offset 0 hands the decision to the length, which then
  // runs far past the end.
  hugeLength.replace(lastStart, 8, U32(0) + U32(0x7FFFFFFF));
  QByteArray moreSounds = bytes;
  // Announces over four billion sounds where four exist. The reader must keep those four and fail
  // on finding no fifth header.
  moreSounds.replace(16, 4, U32(0xFFFFFFFF));
  // Messages count sounds from 0, so "Sound 3 of 4" is the last one. Cutting off a single byte is
  // enough to fail, as the last offset then points one past the end; numbers appear in the message
  // once the sound's header could be read.
  const Case cases[] = {
      {bytes.left(300), 0, "header"},
      {bytes.chopped(1), 3, "Sound 3 of 4 (5,0)"},
      {bytes.left(lastStart + 10), 3, "Sound 3 of 4: the file ends inside its header"},
      {farOffset, 0, "Sound 0 of 4 (0,0)"},
      {hugeLength, 3, "Sound 3 of 4 (5,0)"},
      {moreSounds, 4, "Sound 4 of 4294967295"},
  };
  for (const Case& c : cases) {
    TSND snd;
    // Caught by hand because the message text matters too. The sounds read before the damage are
    // counted after the exception.
    try {
      snd.LoadFromBytes(c.bytes);
      ADD_FAILURE() << "no error for: " << c.message;
    } catch (const ESNDError& e) {
      EXPECT_TRUE(QString(e.what()).contains(c.message)) << e.what();
    }
    EXPECT_EQ(snd.Count(), c.soundsKept) << c.message;
  }
}

// The numbers 5,0 are at index 1 and index 3, and the lower index wins. Numbers that are not there
// give -1.
TEST(Snd, FindGivesTheFirstSoundWithTheNumbers) {
  const TSND snd = Sample();
  EXPECT_EQ(snd.Find(5, 0), 1);
  EXPECT_EQ(snd.Find(4294967295u, 7), 2);
  EXPECT_EQ(snd.Find(5, 1), -1);
}

TEST(Snd, PeekWaveReadsTheFormatWithoutTrustingSizes) {
  QByteArray overlong = Wave(1, 8000, 8, 4000);
  // The size field follows the four letters of the chunk name. The length in seconds must come
  // from the bytes present: 4000 at 8000 per second is 0.5.
  overlong.replace(overlong.indexOf("data") + 4, 4, U32(0xFFFFFFF0));
  // RIFF chunks start at even positions, so a chunk of 3 bytes is followed by one pad byte the
  // size does not count. A reader that forgets it looks for the next chunk one byte too early.
  const QByteArray list = "LIST" + U32(3) + "abc" + QByteArray(1, '\0');  // odd, padded
  QByteArray shortFmt = Wave(1, 8000, 8, 10);
  // Byte 16 holds the size of the fmt chunk; 8 is less than the 16 bytes the format fields need.
  shortFmt.replace(16, 4, U32(8));
  struct Case {
    const char* name;
    QByteArray wav;
    bool ok;
    int channels, rate, bits;
    double seconds;
  };
  // Seconds are data bytes divided by bytes per second: 11025 / 22050 = 0.5, and 352800 / (44100 *
  // 4) = 2.0 for 16-bit stereo. A rate of 0 is refused, as there is no length to work out from it.
  // The cut at 36 ends just before the data chunk.
  const Case cases[] = {
      {"mono 8-bit", Wave(1, 22050, 8, 11025), true, 1, 22050, 8, 0.5},
      {"stereo 16-bit after a padded chunk", Wave(2, 44100, 16, 44100 * 4 * 2, list), true, 2,
       44100, 16, 2.0},
      {"data longer than the file", overlong, true, 1, 8000, 8, 0.5},
      {"not RIFF", "RIFX" + Wave(1, 8000, 8, 10).mid(4), false, 0, 0, 0, 0},
      {"cut inside fmt", Wave(1, 8000, 8, 10).left(30), false, 0, 0, 0, 0},
      {"fmt too short", shortFmt, false, 0, 0, 0, 0},
      {"no sample rate", Wave(1, 0, 8, 10), false, 0, 0, 0, 0},
      {"no data chunk", Wave(1, 8000, 8, 10).left(36), false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TWaveInfo info;
    EXPECT_EQ(PeekWave(c.wav, &info), c.ok) << c.name;
    // The zeros in the failing cases are fillers and say nothing about what info holds after a
    // failure.
    if (!c.ok) continue;
    EXPECT_EQ(info.channels, c.channels) << c.name;
    EXPECT_EQ(info.sampleRate, c.rate) << c.name;
    EXPECT_EQ(info.bitsPerSample, c.bits) << c.name;
    EXPECT_DOUBLE_EQ(info.seconds, c.seconds) << c.name;
  }
}

// ---------------------------------------------------------------- export and build

TEST(SndExport, WritesOneFilePerNumberAndTheTextThatRebuildsTheArchive) {
  QTemporaryDir dir;
  const TSND snd = Sample();
  int steps = 0;
  // The callback keeps the last value it got, so the check below shows that progress ends at the
  // full count.
  ExportSounds(snd, dir.filePath("name.txt"), [&](int done, int total) {
    EXPECT_EQ(total, snd.Count());
    steps = done;
  });
  EXPECT_EQ(steps, snd.Count());
  const QByteArray text = mvtest::ReadAll(dir.filePath("name.txt"));
  // Files are named after the text file plus the sound's numbers, and headings count from 1. The
  // second and fourth sounds share 5,0, but the second has no data and so no file, which leaves
  // the plain name to the fourth.
  EXPECT_EQ(text,
            "\r\n;Sound 1\r\nwavefile = name-0,0.wav\r\ngroup = 0\r\nsample = 0\r\n"
            "\r\n;Sound 2\r\nwavefile = none\r\ngroup = 5\r\nsample = 0\r\n"
            "\r\n;Sound 3\r\nwavefile = name-4294967295,7.wav\r\ngroup = 4294967295\r\n"
            "sample = 7\r\n"
            "\r\n;Sound 4\r\nwavefile = name-5,0.wav\r\ngroup = 5\r\nsample = 0\r\n");
  EXPECT_EQ(QDir(dir.path()).entryList({"*.wav"}).size(), 3);
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("name-5,0.wav")), snd.Sounds[3].Data);

  TSND built;
  const TSoundBuildResult result = BuildSounds(built, dir.filePath("name.txt"));
  EXPECT_TRUE(result.missingFiles.isEmpty());
  // The last sound's bytes are no WAV file: exported as they are, refused by the build.
  EXPECT_EQ(result.refusedFiles, QStringList{"name-5,0.wav: not a WAV file"});
  // A refused file costs the sound its data, not its place or its numbers.
  TSND expected = snd;
  expected.Sounds[3].Data.clear();
  ExpectSameSounds(built, expected);
}

// Numbers repeat in real archives: each sound gets a file of its own and comes back with
// its own bytes, in its place.
TEST(SndExport, SoundsSharingNumbersComeBackEachWithItsOwnBytes) {
  QTemporaryDir dir;
  TSND snd;
  snd.Sounds.resize(5);
  snd.Sounds[0] = {0, 0, 3, 1, Wave(1, 8000, 8, 10)};
  snd.Sounds[1] = {0, 0, 3, 1, Wave(1, 8000, 8, 20)};
  snd.Sounds[2] = {0, 0, 2, 0, {}};
  snd.Sounds[3] = {0, 0, 3, 1, Wave(2, 8000, 16, 32)};
  snd.Sounds[4] = {0, 0, 2, 0, Wave(1, 11025, 8, 5)};
  ExportSounds(snd, dir.filePath("twins.def"));
  // The first sound with data gets the plain name and repeats get .2 and .3 before the extension.
  // For 2,0 the sound without data takes no name, so the later one needs no suffix.
  EXPECT_EQ(QDir(dir.path()).entryList({"*.wav"}, QDir::Files, QDir::Name),
            QStringList({"twins-2,0.wav", "twins-3,1.2.wav", "twins-3,1.3.wav", "twins-3,1.wav"}));
  TSND built;
  const TSoundBuildResult result = BuildSounds(built, dir.filePath("twins.def"));
  EXPECT_TRUE(result.missingFiles.isEmpty());
  EXPECT_TRUE(result.refusedFiles.isEmpty());
  ExpectSameSounds(built, snd);
}

// Whatever a name says, a file that is no WAV file never becomes a sound: each is refused
// by name and its sound is left without data.
TEST(SndBuild, FilesThatAreNoWavesAreRefusedByName) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("chars/hero");
  mvtest::WriteAll(dir.filePath("hostname"), "box\n");
  // A proper RIFF start with another form type, so checking the first four letters alone would let
  // it through. The file after it has those four letters and nothing more.
  mvtest::WriteAll(dir.filePath("chars/hero/movie.avi"), "RIFF" + mvtest::U32(4) + "AVI ");
  mvtest::WriteAll(dir.filePath("chars/hero/cut.wav"), "RIFF");
  const QByteArray good = Wave(1, 8000, 8, 12);
  mvtest::WriteAll(dir.filePath("chars/hero/good.wav"), good);
  const QString text = dir.filePath("chars/hero/hero.txt");
  mvtest::WriteAll(text,
                   "wavefile = ../../hostname\ngroup = 1\n"
                   "wavefile = movie.avi\ngroup = 2\n"
                   "wavefile = cut.wav\ngroup = 3\n"
                   "wavefile = good.wav\ngroup = 4\n");
  TSND built;
  // Needed for the first name, which leaves the folder and would otherwise stop the whole build
  // before any file is looked at for its content.
  const TSoundBuildResult result = BuildSounds(built, text, {}, /*allowOutside=*/true);
  ASSERT_EQ(built.Count(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(built.Sounds[i].HasData()) << i;
    // Refused sounds keep their places, so group numbers still run 1, 2, 3 in the order of the
    // text.
    EXPECT_EQ(built.Sounds[i].Group, static_cast<quint32>(i + 1)) << i;
  }
  EXPECT_EQ(built.Sounds[3].Data, good);
  EXPECT_EQ(result.refusedFiles,
            QStringList({"../../hostname: not a WAV file", "movie.avi: not a WAV file",
                         "cut.wav: not a WAV file"}));
  // These files exist, so they belong in the refused list alone.
  EXPECT_TRUE(result.missingFiles.isEmpty());
}

// A text may only take sounds from its own folder: "..", an absolute path or a link that
// leads out are refused, the archive untouched, unless the author allows them.
TEST(SndBuild, SoundsOutsideTheFolderAreReadOnlyWhenAllowed) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("chars/hero");
  const QByteArray secret = Wave(1, 8000, 8, 20);
  mvtest::WriteAll(dir.filePath("x.wav"), secret);
  const QByteArray good = Wave(1, 8000, 8, 12);
  mvtest::WriteAll(dir.filePath("chars/hero/good.wav"), good);
  // The link's own name lies inside the folder, so the check has to look at where it leads.
  ASSERT_TRUE(QFile::link(dir.filePath("x.wav"), dir.filePath("chars/hero/link.wav")));
  // The backslash case also writes the name in capitals: separators and letter case both have to
  // be sorted out before the file x.wav is found.
  const struct {
    const char* name;
    QByteArray line;
    bool outside;
  } cases[] = {
      {"parent folders", "../../x.wav", true},
      {"backslashes", "..\\..\\X.WAV", true},
      {"absolute", dir.filePath("x.wav").toUtf8(), true},
      {"a linked file", "link.wav", true},
      {"its own folder", "good.wav", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = dir.filePath("chars/hero/hero.txt");
    mvtest::WriteAll(text, "wavefile = " + c.line + "\r\ngroup = 1\r\n");
    // The names are reported exactly as written in the text, so a user can find the line.
    EXPECT_EQ(SoundFilesOutside(text),
              c.outside ? QStringList{QString::fromUtf8(c.line)} : QStringList{});
    TSND built;
    built.Sounds.emplace_back();
    // Marks the archive, so that a build which clears it before refusing is noticed.
    built.Sounds[0].Group = 77;
    if (c.outside) {
      try {
        BuildSounds(built, text);
        ADD_FAILURE() << "built without being allowed";
      } catch (const ESNDError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.line))) << e.what();
      }
      ASSERT_EQ(built.Count(), 1) << "the archive is unchanged";
      EXPECT_EQ(built.Sounds[0].Group, 77u);
    }
    // With permission the same text builds in every case, and the marked sound is replaced, not
    // added to.
    BuildSounds(built, text, {}, /*allowOutside=*/true);
    ASSERT_EQ(built.Count(), 1);
    EXPECT_EQ(built.Sounds[0].Data, c.outside ? secret : good);
  }
}

// A text written on the author's system names files in Shift-JIS; unpacked here the file is
// named in UTF-8. A name that finds no file is told as the author wrote it.
TEST(SndBuild, FileNamesInTheAuthorsCodePageFindTheirFiles) {
  QTemporaryDir dir;
  const QByteArray voice = Wave(1, 8000, 8, 5);
  mvtest::WriteAll(dir.filePath(QStringLiteral(u"声.wav")), voice);
  const QString text = dir.filePath("voices.txt");
  // "声.wav" and "無.wav" in Shift-JIS.
  mvtest::WriteAll(text, "wavefile = \x90\xba.wav\r\ngroup = 1\r\nwavefile = \x96\xb3.wav\r\n");
  TSND built;
  // The name bytes are not valid UTF-8, so they have to be decoded as Shift-JIS before the first
  // file can be found on disk.
  const TSoundBuildResult result = BuildSounds(built, text);
  // A name without a file still makes a sound, so the ones after it would keep their places.
  ASSERT_EQ(built.Count(), 2);
  EXPECT_EQ(built.Sounds[0].Data, voice);
  EXPECT_EQ(result.missingFiles, QStringList{QStringLiteral(u"無.wav")});
}

TEST(SndExport, BuildFollowsTheKeysAtTheStartOfEachLine) {
  QTemporaryDir dir;
  const QByteArray hit = Wave(1, 8000, 8, 3), sound = Wave(1, 8000, 8, 4);
  // Stored with other letter case than the text below uses, which also separates the folder with a
  // backslash.
  mvtest::WriteAll(dir.filePath("sub/Hit.WAV"), hit);
  mvtest::WriteAll(dir.filePath("snd.wav"), sound);
  // Keys match by their beginning and in any letter case, so "groupe" sets the group and "samples"
  // the sample. A lone CR ends a line, blanks before a key do not matter, and "12x" is no number,
  // so the sample stays 0. The comment and the "[Sound]" line have no effect.
  mvtest::WriteAll(dir.filePath("def.txt"),
                   "group = 3\nsample = 1\n"  // before any sound: ignored
                   "  WaveFile=snd.wav\r\nGROUP=-1\rsample = 12x\n"
                   "; a comment\n[Sound]\n"
                   "wavefile = none\ngroup = 4294967295\nsample = 2\n"
                   "wavefile = sub\\hit.wav\ngroupe = 9\nsamples=8\n"
                   "wavefile = gone.wav\n");
  // Begins with the sample's four sounds, which the build must replace.
  TSND snd = Sample();
  const TSoundBuildResult result = BuildSounds(snd, dir.filePath("def.txt"));
  EXPECT_EQ(result.missingFiles, QStringList{"gone.wav"});
  EXPECT_TRUE(result.refusedFiles.isEmpty());
  struct Expected {
    quint32 group, sample;
    QByteArray data;
  };
  // A group of -1 wraps to 4294967295. The last sound, whose file is missing, starts afresh at 0,0
  // and does not take over the 9,8 before it.
  const Expected expected[] = {
      {4294967295u, 0, sound}, {4294967295u, 2, {}}, {9, 8, hit}, {0, 0, {}}};
  ASSERT_EQ(snd.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(snd.Sounds[i].Group, expected[i].group) << i;
    EXPECT_EQ(snd.Sounds[i].Sample, expected[i].sample) << i;
    EXPECT_EQ(snd.Sounds[i].Data, expected[i].data) << i;
  }

  // A text that cannot be read has to fail before the old sounds are dropped.
  TSND untouched = Sample();
  EXPECT_THROW(BuildSounds(untouched, dir.filePath("nope.txt")), ESNDError);
  EXPECT_EQ(untouched.Count(), Sample().Count());
}

}  // namespace
