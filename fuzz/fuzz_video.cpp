// Videos come from anywhere: opening must refuse or succeed without crashing, and an opened
// video must hand out frames of its own size and sound that fits its own format.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "plugins/reelcut/VideoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TVideoFile video;
  const QString reason = video.OpenBytes(bytes);
  if (!reason.isEmpty()) {
    if (video.IsOpen() || video.FrameCount() != 0) abort();
    return 0;
  }
  const QSize frameSize = video.FrameSize();
  if (video.FrameCount() <= 0 || frameSize.width() <= 0 || frameSize.height() <= 0 ||
      frameSize.width() > TVideoFile::kMaxSide || frameSize.height() > TVideoFile::kMaxSide ||
      video.FramePeriodMs() < 1)
    abort();
  for (int k : {0, 1, 0}) {
    bool decoded = false;
    const QImage frame = video.Frame(k, &decoded);
    if (frame.size() != frameSize || frame.format() != QImage::Format_RGB888) abort();
  }
  const TVideoFile::TAudio audio = video.Audio(0, 1);
  if (!audio.Pcm.isEmpty() && (audio.Channels < 1 || audio.Channels > 2 || audio.SampleRate <= 0 ||
                               audio.Pcm.size() % (2 * audio.Channels) != 0))
    abort();
  if (!video.HasAudio() && !audio.Pcm.isEmpty()) abort();
  return 0;
}
