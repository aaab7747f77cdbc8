#pragma once
// Small AVI files written with FFmpeg for the video reader's tests. Pictures are stored raw
// (24-bit BGR, no compression), so every decoded pixel equals the one given; the optional sound
// is a mono 16-bit tone at kToneRate.
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace videofixtures {

constexpr int kToneRate = 8000;

namespace detail {

struct TTrack {
  AVStream* Stream = nullptr;
  AVCodecContext* Codec = nullptr;
};

// Hands every packet the encoder has ready to the muxer; frame null drains the encoder.
inline bool Encode(AVFormatContext* format, TTrack& track, AVFrame* frame) {
  if (avcodec_send_frame(track.Codec, frame) < 0) return false;
  AVPacket* packet = av_packet_alloc();
  bool ok = packet != nullptr;
  while (ok) {
    const int got = avcodec_receive_packet(track.Codec, packet);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) break;
    if (got < 0) {
      ok = false;
      break;
    }
    av_packet_rescale_ts(packet, track.Codec->time_base, track.Stream->time_base);
    packet->stream_index = track.Stream->index;
    ok = av_interleaved_write_frame(format, packet) >= 0;
  }
  av_packet_free(&packet);
  return ok;
}

template <typename SetUp>
bool AddTrack(AVFormatContext* format, TTrack& track, AVCodecID id, SetUp setUp) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) return false;
  track.Stream = avformat_new_stream(format, nullptr);
  track.Codec = avcodec_alloc_context3(codec);
  if (!track.Stream || !track.Codec) return false;
  setUp(track.Codec);
  if (format->oformat->flags & AVFMT_GLOBALHEADER)
    track.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(track.Codec, codec, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(track.Stream->codecpar, track.Codec) < 0) return false;
  track.Stream->time_base = track.Codec->time_base;
  return true;
}

// The tone's samples from sample `first` on: 440 Hz, well away from silence.
inline bool WriteTone(AVFormatContext* format, TTrack& track, int64_t first, int count) {
  AVFrame* frame = av_frame_alloc();
  if (!frame) return false;
  frame->format = AV_SAMPLE_FMT_S16;
  frame->nb_samples = count;
  frame->sample_rate = kToneRate;
  av_channel_layout_default(&frame->ch_layout, 1);
  bool ok = av_frame_get_buffer(frame, 0) >= 0;
  if (ok) {
    auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int i = 0; i < count; ++i)
      samples[i] = static_cast<int16_t>(
          std::lround(8000.0 * std::sin(2 * M_PI * 440.0 * double(first + i) / kToneRate)));
    frame->pts = first;
    ok = Encode(format, track, frame);
  }
  av_frame_free(&frame);
  return ok;
}

inline bool WriteAvi(const QString& path, const QList<QImage>& frames, int audioSamples, int fps) {
  const QByteArray name = QFile::encodeName(path);
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, "avi", name.constData()) < 0) return false;
  TTrack video, audio;
  bool ok = true;
  const QSize size = frames.isEmpty() ? QSize() : frames.first().size();
  if (!frames.isEmpty()) {
    ok = AddTrack(format, video, AV_CODEC_ID_RAWVIDEO, [&](AVCodecContext* c) {
      c->width = size.width();
      c->height = size.height();
      c->pix_fmt = AV_PIX_FMT_BGR24;
      c->time_base = AVRational{1, fps};
      c->framerate = AVRational{fps, 1};
    });
  }
  if (ok && audioSamples > 0)
    ok = AddTrack(format, audio, AV_CODEC_ID_PCM_S16LE, [](AVCodecContext* c) {
      c->sample_fmt = AV_SAMPLE_FMT_S16;
      c->sample_rate = kToneRate;
      av_channel_layout_default(&c->ch_layout, 1);
      c->time_base = AVRational{1, kToneRate};
    });
  ok = ok && avio_open(&format->pb, name.constData(), AVIO_FLAG_WRITE) >= 0 &&
       avformat_write_header(format, nullptr) >= 0;

  // Sound goes in step with the pictures, one frame's worth after each picture.
  const int perFrame = frames.isEmpty() ? audioSamples : kToneRate / fps;
  int64_t written = 0;
  AVFrame* picture = av_frame_alloc();
  ok = ok && picture;
  for (qsizetype k = 0; ok && k < frames.size(); ++k) {
    const QImage rgb = frames[k].convertToFormat(QImage::Format_RGB888);
    ok = rgb.size() == size;
    if (ok && !picture->data[0]) {
      picture->format = AV_PIX_FMT_BGR24;
      picture->width = size.width();
      picture->height = size.height();
      ok = av_frame_get_buffer(picture, 0) >= 0;
    }
    ok = ok && av_frame_make_writable(picture) >= 0;
    for (int y = 0; ok && y < size.height(); ++y) {
      const uchar* from = rgb.constScanLine(y);
      uint8_t* to = picture->data[0] + static_cast<ptrdiff_t>(y) * picture->linesize[0];
      for (int x = 0; x < size.width(); ++x) {
        to[3 * x] = from[3 * x + 2];
        to[3 * x + 1] = from[3 * x + 1];
        to[3 * x + 2] = from[3 * x];
      }
    }
    picture->pts = k;
    ok = ok && Encode(format, video, picture);
    if (ok && audio.Codec && written < audioSamples) {
      const int count = static_cast<int>(std::min<int64_t>(perFrame, audioSamples - written));
      ok = WriteTone(format, audio, written, count);
      written += count;
    }
  }
  av_frame_free(&picture);
  if (ok && audio.Codec && written < audioSamples)
    ok = WriteTone(format, audio, written, static_cast<int>(audioSamples - written));
  if (ok && video.Codec) ok = Encode(format, video, nullptr);
  if (ok && audio.Codec) ok = Encode(format, audio, nullptr);
  ok = ok && av_write_trailer(format) >= 0;
  avcodec_free_context(&video.Codec);
  avcodec_free_context(&audio.Codec);
  if (format->pb) avio_closep(&format->pb);
  avformat_free_context(format);
  return ok;
}

}  // namespace detail

// An AVI of the given pictures (all of one size) at fps frames a second; with a mono tone
// lasting as long as the pictures when withAudio.
inline bool WriteTestVideo(const QString& path, const QList<QImage>& frames, bool withAudio = false,
                           int fps = 10) {
  if (frames.isEmpty() || fps <= 0) return false;
  const int samples = withAudio ? static_cast<int>(frames.size()) * (kToneRate / fps) : 0;
  return detail::WriteAvi(path, frames, samples, fps);
}

// An AVI holding only the tone, `samples` long.
inline bool WriteTestAudioOnly(const QString& path, int samples = kToneRate) {
  return detail::WriteAvi(path, {}, samples, 10);
}

}  // namespace videofixtures
