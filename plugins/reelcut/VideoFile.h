#pragma once
// A video file read with FFmpeg: its first video stream decoded frame by frame into 24-bit
// pictures, and its first audio stream (if any) as 16-bit PCM for playing along. Frames are
// numbered from 0 in the order they are shown. Every failure is told, never thrown: a file that
// cannot be read leaves the object closed, a frame that cannot be decoded comes back black.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <memory>

class TVideoFile {
 public:
  // Pictures larger than this on either side are refused when the file is opened, whatever the
  // header claims, so decoding never allocates without bound.
  static constexpr int kMaxSide = 8192;

  TVideoFile();
  ~TVideoFile();
  TVideoFile(const TVideoFile&) = delete;
  TVideoFile& operator=(const TVideoFile&) = delete;

  // Opens the file (any container and codec FFmpeg reads), closing the one open before. Empty
  // on success; otherwise why not (no such file, not a video, no video stream, no frames, too
  // large, no decoder), and the object stays closed.
  QString Open(const QString& path);
  // The same for bytes in memory (kept by the object while open).
  QString OpenBytes(const QByteArray& bytes);
  void Close();

  bool IsOpen() const;
  // Frames of the video stream: from the stream's header, counted by reading when the
  // container does not say. 0 when closed.
  int FrameCount() const;
  QSize FrameSize() const;
  // How long one frame is shown, in whole milliseconds (at least 1), from the stream's rate.
  int FramePeriodMs() const;

  // Frame k as a Format_RGB888 picture of FrameSize. Black (and *decoded false) when k is out
  // of range or the frame cannot be decoded; an empty picture when closed. Reading frames in
  // increasing order decodes each once; going back starts again from the nearest key frame.
  QImage Frame(int k, bool* decoded = nullptr);

  bool HasAudio() const;
  struct TAudio {
    int SampleRate = 0;
    int Channels = 0;
    QByteArray Pcm;  // signed 16-bit, channels interleaved
  };
  // The audio that plays with frames first..last (inclusive); empty without audio.
  TAudio Audio(int first, int last);

 private:
  struct TState;
  // Finds the streams and the decoder of the input State_ has just opened; closes on failure.
  QString OpenStreams();
  std::unique_ptr<TState> State_;
};
