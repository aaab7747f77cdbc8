#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <vector>

#include "plugins/VideoFixtures.h"
#include "plugins/reelcut/FrameExport.h"
#include "plugins/reelcut/VideoFile.h"
#include "support/TestSupport.h"

namespace {

// Five pixels wide, so a row of 15 bytes sits in QImage's 16-byte padded line. Every pixel of
// every frame differs from the same pixel of the other frames, and the picture is not
// symmetric, so a flipped or shifted decode shows.
QImage Picture(int k) {
  QImage image(5, 3, QImage::Format_RGB888);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb(60 * k + 10 * x, 80 * y + 7 * k, 250 - 70 * k - x));
  return image;
}

QList<QImage> Pictures(int count) {
  QList<QImage> pictures;
  for (int k = 0; k < count; ++k) pictures << Picture(k);
  return pictures;
}

bool AllBlack(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(0, 0, 0)) return false;
  return true;
}

int16_t Tone(int64_t i) {
  return static_cast<int16_t>(
      std::lround(8000.0 * std::sin(2 * M_PI * 440.0 * double(i) / videofixtures::kToneRate)));
}

class VideoFileTest : public ::testing::Test {
 protected:
  QString Written(const QString& name, bool withAudio = false) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(videofixtures::WriteTestVideo(path, Pictures(3), withAudio));
    return path;
  }

  // Every frame in the given order, each compared with what was written.
  static void ExpectFrames(TVideoFile& video, const std::vector<int>& order) {
    for (int k : order) {
      SCOPED_TRACE(k);
      bool decoded = false;
      const QImage frame = video.Frame(k, &decoded);
      EXPECT_TRUE(decoded);
      EXPECT_EQ(frame.format(), QImage::Format_RGB888);
      EXPECT_EQ(frame, Picture(k));
    }
  }

  QTemporaryDir dir_;
};

TEST_F(VideoFileTest, FramesComeBackPixelExactInAnyOrder) {
  TVideoFile video;
  ASSERT_EQ(video.Open(Written("three.avi")), QString());
  ASSERT_TRUE(video.IsOpen());
  EXPECT_EQ(video.FrameCount(), 3);
  EXPECT_EQ(video.FrameSize(), QSize(5, 3));
  EXPECT_EQ(video.FramePeriodMs(), 100);
  EXPECT_FALSE(video.HasAudio());
  const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 0, 1}, {1, 1, 0, 2, 2, 1}};
  for (const auto& order : orders) ExpectFrames(video, order);

  video.Close();
  EXPECT_FALSE(video.IsOpen());
  EXPECT_EQ(video.FrameCount(), 0);
  EXPECT_TRUE(video.Frame(0).isNull());
}

TEST_F(VideoFileTest, FramesOutOfRangeAreBlack) {
  TVideoFile video;
  ASSERT_EQ(video.Open(Written("three.avi")), QString());
  for (int k : {-1, 3, 1000}) {
    SCOPED_TRACE(k);
    bool decoded = true;
    const QImage frame = video.Frame(k, &decoded);
    EXPECT_FALSE(decoded);
    EXPECT_EQ(frame.size(), QSize(5, 3));
    EXPECT_TRUE(AllBlack(frame));
  }
  // Asking past the end leaves the reader able to go on.
  ExpectFrames(video, {1, 2});
}

// The export tells how far it got after each frame and stops when the answer says so; what
// was written stays.
TEST_F(VideoFileTest, FrameExportStopsWhenAsked) {
  TVideoFile video;
  ASSERT_EQ(video.Open(Written("three.avi")), QString());
  QList<int> heard;
  const TFrameExport stopped = ExportFrames(video, {2, 0, 1}, dir_.filePath("walk.bmp"),
                                            TFrameFormat::Bmp, [&heard](int done) {
                                              heard << done;
                                              return done < 2;
                                            });
  EXPECT_EQ(heard, (QList<int>{1, 2}));
  EXPECT_TRUE(stopped.Stopped);
  EXPECT_EQ(stopped.Written, (QStringList{dir_.filePath("walk2.bmp"), dir_.filePath("walk0.bmp")}));
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("walk1.bmp")));

  // A stop asked after the last frame stops nothing.
  const TFrameExport whole = ExportFrames(video, {1}, dir_.filePath("walk.bmp"), TFrameFormat::Bmp,
                                          [](int) { return false; });
  EXPECT_FALSE(whole.Stopped);
  EXPECT_EQ(whole.Written, QStringList{dir_.filePath("walk1.bmp")});
}

TEST_F(VideoFileTest, BytesInMemoryReadLikeTheFile) {
  const QString path = Written("bytes.avi", true);
  TVideoFile fromFile, fromBytes;
  ASSERT_EQ(fromFile.Open(path), QString());
  ASSERT_EQ(fromBytes.OpenBytes(mvtest::ReadAll(path)), QString());
  EXPECT_EQ(fromBytes.FrameCount(), fromFile.FrameCount());
  EXPECT_EQ(fromBytes.FrameSize(), fromFile.FrameSize());
  EXPECT_EQ(fromBytes.FramePeriodMs(), fromFile.FramePeriodMs());
  EXPECT_TRUE(fromBytes.HasAudio());
  ExpectFrames(fromBytes, {0, 2, 1});
  EXPECT_EQ(fromBytes.Audio(0, 2).Pcm, fromFile.Audio(0, 2).Pcm);
}

// The tone written with the pictures, cut to the frames asked for: 800 samples a frame at
// 10 frames a second and 8000 samples a second.
TEST_F(VideoFileTest, AudioIsTheToneOfTheFramesAsked) {
  TVideoFile video;
  ASSERT_EQ(video.Open(Written("sound.avi", true)), QString());
  ASSERT_TRUE(video.HasAudio());
  struct TCase {
    int First, Last;
    int64_t FromSample, Samples;
  };
  const TCase cases[] = {{0, 2, 0, 2400}, {1, 1, 800, 800}, {2, 9, 1600, 800}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.First << ".." << c.Last);
    const TVideoFile::TAudio audio = video.Audio(c.First, c.Last);
    EXPECT_EQ(audio.SampleRate, videofixtures::kToneRate);
    EXPECT_EQ(audio.Channels, 1);
    ASSERT_EQ(audio.Pcm.size(), c.Samples * 2);
    const auto* samples = reinterpret_cast<const uchar*>(audio.Pcm.constData());
    for (int64_t i = 0; i < c.Samples; ++i)
      ASSERT_EQ(qFromLittleEndian<qint16>(samples + 2 * i), Tone(c.FromSample + i)) << i;
  }
  // Reading sound does not disturb the pictures.
  ExpectFrames(video, {0, 1, 2});

  TVideoFile silent;
  ASSERT_EQ(silent.Open(Written("silent.avi")), QString());
  const TVideoFile::TAudio none = silent.Audio(0, 2);
  EXPECT_TRUE(none.Pcm.isEmpty());
  EXPECT_EQ(none.SampleRate, 0);
  EXPECT_EQ(none.Channels, 0);
}

// Sets a 32-bit field of the first stream format chunk (the video's picture header).
QByteArray PatchPictureHeader(QByteArray bytes, int fieldOffset, qint32 value) {
  const qsizetype at = bytes.indexOf("strf");
  if (at < 0) return {};
  qToLittleEndian<qint32>(value, bytes.data() + at + 8 + fieldOffset);
  return bytes;
}

// Sets the frame count of the first stream header (the video's), 32 bytes into it.
QByteArray PatchStreamLength(QByteArray bytes, quint32 frames) {
  const qsizetype at = bytes.indexOf("strh");
  if (at < 0) return {};
  qToLittleEndian<quint32>(frames, bytes.data() + at + 8 + 32);
  return bytes;
}

// Without a count in the header, or with one the file cannot hold, the frames are counted.
TEST_F(VideoFileTest, FramesAreCountedWhenTheHeaderDoesNotTell) {
  const QByteArray good = mvtest::ReadAll(Written("count.avi"));
  for (quint32 claimed : {0u, 0x7fffffffu}) {
    SCOPED_TRACE(claimed);
    const QByteArray bytes = PatchStreamLength(good, claimed);
    ASSERT_FALSE(bytes.isEmpty());
    TVideoFile video;
    ASSERT_EQ(video.OpenBytes(bytes), QString());
    EXPECT_EQ(video.FrameCount(), 3);
    ExpectFrames(video, {0, 1, 2, 0});
  }
}

TEST_F(VideoFileTest, UnreadableFilesAreRefusedWithAReason) {
  const QByteArray good = mvtest::ReadAll(Written("good.avi"));
  ASSERT_FALSE(good.isEmpty());
  const QString audioOnly = dir_.filePath("audio.avi");
  ASSERT_TRUE(videofixtures::WriteTestAudioOnly(audioOnly));
  // The picture header's width and height sit 4 and 8 bytes into it.
  const QByteArray wide = PatchPictureHeader(good, 4, TVideoFile::kMaxSide + 1);
  const QByteArray tall = PatchPictureHeader(good, 8, 100000);
  ASSERT_FALSE(wide.isEmpty());
  ASSERT_FALSE(tall.isEmpty());

  struct TCase {
    const char* Name;
    QByteArray Bytes;      // written to the file; the file is left absent when null
    const char* Mentions;  // what the reason names, where it names something
  };
  const TCase cases[] = {
      {"missing", QByteArray(), "missing.avi"},
      {"empty", QByteArray(""), nullptr},
      {"junk", QByteArray(4000, '\x5a'), nullptr},
      {"truncated", good.left(64), nullptr},
      {"audio only", mvtest::ReadAll(audioOnly), "video stream"},
      {"too wide", wide, "8193"},
      {"too tall", tall, "100000"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = dir_.filePath(QString::fromLatin1(c.Name) + ".avi");
    if (!c.Bytes.isNull()) mvtest::WriteAll(path, c.Bytes);
    TVideoFile video;
    const QString reason = video.Open(path);
    EXPECT_FALSE(reason.isEmpty());
    if (c.Mentions) {
      EXPECT_TRUE(reason.contains(QLatin1String(c.Mentions))) << reason.toStdString();
    }
    EXPECT_FALSE(video.IsOpen());
    EXPECT_EQ(video.FrameCount(), 0);
    EXPECT_TRUE(video.Frame(0).isNull());
    EXPECT_FALSE(video.HasAudio());
    if (c.Bytes.isNull()) continue;
    EXPECT_FALSE(video.OpenBytes(c.Bytes).isEmpty());
    EXPECT_FALSE(video.IsOpen());
  }

  // A failed open closes what was open before.
  TVideoFile video;
  ASSERT_EQ(video.OpenBytes(good), QString());
  EXPECT_FALSE(video.OpenBytes(QByteArray(100, '\0')).isEmpty());
  EXPECT_FALSE(video.IsOpen());
}

}  // namespace
