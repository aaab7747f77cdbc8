/*
 * Decodes a video, from a path or from bytes in memory, into single RGB images by frame index, and
 * its sound into 16-bit samples, using FFmpeg. Opening builds a TState: TInput demuxes, then
 * OpenStreams picks the streams, opens the decoder and settles the frame count; a failure at any
 * step leaves the object closed. Frame moves one decoder forward and returns to the start for an
 * earlier index, so ascending requests are the cheap ones. Audio opens its own TInput and decoder
 * on each call and takes only settled facts from TState.
 */
#include "plugins/reelcut/VideoFile.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kIoBufferSize = 64 * 1024;
// Audio handed out at once is capped so a corrupt rate or a long span cannot exhaust memory.
constexpr qint64 kMaxAudioSeconds = 600;
constexpr int kMaxSampleRate = 768000;

// FFmpeg reports every damaged header on stderr; a user picking a wrong file should see our
// reason, not a screenful of decoder chatter.
void QuietFfmpeg() {
  // The log level belongs to the whole process, so it is set once, however many videos are opened.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// Bytes in memory read through an AVIOContext. Each demuxer gets its own cursor, so the audio
// reader never moves the video reader's position.
struct TMemorySource {
  const QByteArray* Bytes = nullptr;
  qint64 Pos = 0;
};

// FFmpeg's read callback. With 100 bytes left and 65536 asked for, it returns 100, and the next
// call returns AVERROR_EOF; the end must be reported by that code, not by a count of zero.
int ReadMemory(void* opaque, uint8_t* buffer, int size) {
  auto* source = static_cast<TMemorySource*>(opaque);
  const qint64 left = source->Bytes->size() - source->Pos;
  if (left <= 0) return AVERROR_EOF;
  const int n = static_cast<int>(std::min<qint64>(left, size));
  std::memcpy(buffer, source->Bytes->constData() + source->Pos, static_cast<size_t>(n));
  source->Pos += n;
  return n;
}

int64_t SeekMemory(void* opaque, int64_t offset, int whence) {
  auto* source = static_cast<TMemorySource*>(opaque);
  const qint64 size = source->Bytes->size();
  // AVSEEK_FORCE is only a hint mixed into whence, and it would keep the switch from matching.
  whence &= ~AVSEEK_FORCE;
  qint64 target;
  switch (whence) {
    case AVSEEK_SIZE:
      // This asks for the length and must not move the cursor; avio_size in OpenStreams gets its
      // answer here.
      return size;
    case SEEK_SET:
      target = offset;
      break;
    case SEEK_CUR:
      target = source->Pos + offset;
      break;
    case SEEK_END:
      target = size + offset;
      break;
    default:
      return AVERROR(EINVAL);
  }
  // A target equal to the size is allowed: it is the end, where the next read reports end of file.
  if (target < 0 || target > size) return AVERROR(EINVAL);
  source->Pos = target;
  return target;
}

// One opened demuxer: over a file by path, or over bytes in memory with its own cursor.
struct TInput {
  TMemorySource Source;
  AVIOContext* Io = nullptr;
  AVFormatContext* Format = nullptr;

  TInput() = default;
  // Io keeps a pointer to this object's Source, and the destructor frees Io and Format, so a copy
  // would read through the wrong cursor and free both twice.
  TInput(const TInput&) = delete;
  TInput& operator=(const TInput&) = delete;
  ~TInput() { Close(); }

  void Close() {
    // The demuxer goes first because its pb still points at Io.
    if (Format) avformat_close_input(&Format);
    if (Io) {
      // avio_context_free leaves the buffer alone, and FFmpeg may have replaced the one allocated
      // in Open, so the current one is freed through Io.
      av_freep(&Io->buffer);
      avio_context_free(&Io);
    }
    Source.Pos = 0;
  }

  // Empty on success.
  QString Open(const QString& path, const QByteArray* bytes) {
    Close();
    Format = avformat_alloc_context();
    if (!Format) return QStringLiteral("Out of memory");
    QByteArray url;
    if (bytes) {
      Source.Bytes = bytes;
      Source.Pos = 0;
      auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
      if (!buffer) return QStringLiteral("Out of memory");
      Io = avio_alloc_context(buffer, kIoBufferSize, 0, &Source, ReadMemory, nullptr, SeekMemory);
      if (!Io) {
        av_free(buffer);
        return QStringLiteral("Out of memory");
      }
      Format->pb = Io;
      // Tells FFmpeg that the caller owns pb, so closing the demuxer leaves Io for Close to free.
      Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    } else {
      // The file protocol named outright, so a file called "http:..." stays a file.
      url = "file:" + QFileInfo(path).absoluteFilePath().toUtf8();
    }
    // On failure avformat_open_input frees the context it was given.
    if (avformat_open_input(&Format, bytes ? nullptr : url.constData(), nullptr, nullptr) < 0) {
      Format = nullptr;
      return QStringLiteral("Not a video file that can be read");
    }
    if (avformat_find_stream_info(Format, nullptr) < 0)
      return QStringLiteral("Not a video file that can be read");
    return {};
  }
};

// Returns the index of the first stream of the type, or -1 when there is none.
int FirstStream(const AVFormatContext* format, AVMediaType type) {
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* stream = format->streams[i];
    if (stream->codecpar->codec_type != type) continue;
    // A cover picture is a single still beside the real stream, not the video.
    if (type == AVMEDIA_TYPE_VIDEO && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
    return static_cast<int>(i);
  }
  return -1;
}

// The caller owns the returned context and frees it with avcodec_free_context. Null means there is
// no decoder for the codec, no memory, or parameters the decoder refused.
AVCodecContext* OpenDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return nullptr;
  context->thread_count = 1;
  // The size check in OpenStreams sees only the header; this limit also holds for frames that turn
  // out larger while decoding.
  context->max_pixels = static_cast<int64_t>(TVideoFile::kMaxSide) * TVideoFile::kMaxSide;
  if (avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
      avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

// Tries the average rate, then the base rate, then the inverse of the time base (1/25 gives 25 per
// second), and finally 25. Numerator and denominator are positive in each case, which
// FramePeriodMs and Audio need to divide by them.
AVRational UsableRate(const AVStream* stream) {
  if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
    return stream->avg_frame_rate;
  if (stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0) return stream->r_frame_rate;
  if (stream->time_base.num > 0 && stream->time_base.den > 0)
    return AVRational{stream->time_base.den, stream->time_base.num};
  return AVRational{25, 1};
}

}  // namespace

struct TVideoFile::TState {
  QString Path;
  QByteArray Bytes;
  bool FromBytes = false;
  // Its Source points at Bytes above when reading from memory, so Bytes must stay unchanged while
  // the input is open.
  TInput Input;
  int VideoIndex = -1;
  int AudioIndex = -1;
  AVCodecContext* Video = nullptr;
  SwsContext* Scaler = nullptr;
  AVPacket* Packet = nullptr;
  AVFrame* Picture = nullptr;
  int Count = 0;
  QSize Size;
  AVRational Rate{25, 1};
  // The presentation index of the next frame the decoder hands out.
  int Next = 0;
  bool Draining = false;
  // The last frame asked for, so asking again costs nothing.
  int CachedIndex = -1;
  QImage Cached;

  TState() = default;
  TState(const TState&) = delete;
  TState& operator=(const TState&) = delete;
  ~TState() {
    sws_freeContext(Scaler);
    av_frame_free(&Picture);
    av_packet_free(&Packet);
    avcodec_free_context(&Video);
    Input.Close();
  }

  // The null result is what makes TInput::Open use the path instead of memory.
  const QByteArray* Source() const { return FromBytes ? &Bytes : nullptr; }
  AVStream* VideoStream() const { return Input.Format->streams[VideoIndex]; }

  // Video packets to the end of the file; the demuxer is left at the end.
  int CountPackets() {
    qint64 count = 0;
    while (av_read_frame(Input.Format, Packet) >= 0) {
      if (Packet->stream_index == VideoIndex) ++count;
      av_packet_unref(Packet);
    }
    return static_cast<int>(std::min<qint64>(count, INT_MAX));
  }

  // Back to the first frame: a seek to the stream's start, or the demuxer opened anew where
  // the container cannot seek.
  bool Rewind() {
    if (!Input.Format) return false;
    AVStream* stream = VideoStream();
    // Some streams do not begin at time zero, and some give no start time at all.
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    bool sought = av_seek_frame(Input.Format, VideoIndex, start, AVSEEK_FLAG_BACKWARD) >= 0;
    if (!sought) sought = Input.Open(Path, Source()).isEmpty();
    // A demuxer opened anew may list fewer streams, and VideoStream would then index past the
    // array.
    if (sought && VideoIndex >= static_cast<int>(Input.Format->nb_streams)) sought = false;
    // Drops frames held from the old position and ends draining; without it a decoder that has
    // reached its end accepts no more packets.
    avcodec_flush_buffers(Video);
    Next = 0;
    Draining = false;
    return sought;
  }

  // The next frame in presentation order into Picture; false at the end or on a broken stream.
  bool DecodeNext() {
    for (;;) {
      const int received = avcodec_receive_frame(Video, Picture);
      if (received >= 0) {
        // Counted on every frame handed out, so the frame now in Picture has index Next - 1.
        ++Next;
        return true;
      }
      // EAGAIN means the decoder wants another packet. While draining there is none to give, so
      // any failure then ends the decoding.
      if (received != AVERROR(EAGAIN) || Draining) return false;
      if (av_read_frame(Input.Format, Packet) < 0) {
        // Out of packets: let the decoder hand out what it still holds.
        Draining = true;
        avcodec_send_packet(Video, nullptr);
        continue;
      }
      if (Packet->stream_index == VideoIndex) {
        // A damaged packet is skipped; the frames after it may still decode.
        avcodec_send_packet(Video, Packet);
      }
      av_packet_unref(Packet);
    }
  }

  // Converts the frame in Picture to the size settled at opening, so a stream that changes its
  // size midway still fills the same image. The image must already be RGB888 of that size.
  bool ToImage(QImage* image) {
    const int w = Picture->width, h = Picture->height;
    const auto format = static_cast<AVPixelFormat>(Picture->format);
    if (w <= 0 || h <= 0 || format == AV_PIX_FMT_NONE) return false;
    // The cached context is reused while size and format stay the same and replaced when they
    // change.
    Scaler = sws_getCachedContext(
        Scaler, w, h, format, Size.width(), Size.height(), AV_PIX_FMT_RGB24,
        SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (!Scaler) return false;
    uint8_t* rgb[4] = {};
    int rgbStride[4] = {};
    if (av_image_alloc(rgb, rgbStride, Size.width(), Size.height(), AV_PIX_FMT_RGB24, 32) < 0)
      return false;
    const int rows = sws_scale(Scaler, Picture->data, Picture->linesize, 0, h, rgb, rgbStride);
    const bool done = rows == Size.height();
    if (done) {
      // QImage pads its rows to four bytes, FFmpeg to its own alignment: copy line by line.
      const size_t rowBytes = static_cast<size_t>(Size.width()) * 3;
      for (int y = 0; y < Size.height(); ++y)
        std::memcpy(image->scanLine(y), rgb[0] + static_cast<ptrdiff_t>(y) * rgbStride[0],
                    rowBytes);
    }
    av_freep(&rgb[0]);
    return done;
  }
};

// Both are defined here because TState is complete only in this file, and deleting State_ needs
// the complete type.
TVideoFile::TVideoFile() = default;
TVideoFile::~TVideoFile() = default;

QString TVideoFile::Open(const QString& path) {
  Close();
  QuietFfmpeg();
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) return QStringLiteral("No such file: %1").arg(path);
  auto state = std::make_unique<TState>();
  state->Path = path;
  State_ = std::move(state);
  const QString why = State_->Input.Open(path, nullptr);
  if (!why.isEmpty()) {
    State_.reset();
    return why;
  }
  return OpenStreams();
}

QString TVideoFile::OpenBytes(const QByteArray& bytes) {
  Close();
  QuietFfmpeg();
  if (bytes.isEmpty()) return QStringLiteral("The file is empty");
  auto state = std::make_unique<TState>();
  state->Bytes = bytes;
  state->FromBytes = true;
  // Source and Bytes live inside the heap-allocated TState, so the pointers FFmpeg holds stay
  // valid when the owner moves into State_ below.
  const QString why = state->Input.Open(QString(), &state->Bytes);
  if (!why.isEmpty()) return why;
  State_ = std::move(state);
  return OpenStreams();
}

// Needs State_ with its input already open. The checks run in a lambda so that every failure
// leaves through one place, which drops the half-built state.
QString TVideoFile::OpenStreams() {
  TState& s = *State_;
  const QString why = [&s]() -> QString {
    AVFormatContext* format = s.Input.Format;
    s.VideoIndex = FirstStream(format, AVMEDIA_TYPE_VIDEO);
    if (s.VideoIndex < 0) return QStringLiteral("The file has no video stream");
    const AVStream* stream = format->streams[s.VideoIndex];
    const int w = stream->codecpar->width, h = stream->codecpar->height;
    if (w <= 0 || h <= 0) return QStringLiteral("The video has no picture size");
    if (w > kMaxSide || h > kMaxSide)
      return QStringLiteral("The video is too large (%1 x %2)").arg(w).arg(h);
    s.Size = QSize(w, h);
    s.Video = OpenDecoder(stream);
    if (!s.Video) return QStringLiteral("No decoder for this video's format");
    s.Packet = av_packet_alloc();
    s.Picture = av_frame_alloc();
    if (!s.Packet || !s.Picture) return QStringLiteral("Out of memory");
    s.Rate = UsableRate(stream);

    const int audio = FirstStream(format, AVMEDIA_TYPE_AUDIO);
    // A missing audio decoder does not fail the opening; the video then simply counts as having no
    // sound.
    if (audio >= 0 && avcodec_find_decoder(format->streams[audio]->codecpar->codec_id))
      s.AudioIndex = audio;

    // A header's count is believed only while the file could hold that many packets.
    const int64_t claimed = stream->nb_frames;
    const int64_t fileSize = format->pb ? avio_size(format->pb) : -1;
    // Each packet needs at least a byte, so 2,000,000 frames claimed in a file of 500,000 bytes
    // are not believed and the packets are counted instead. With an unknown size the claim stands.
    if (claimed > 0 && (fileSize < 0 || claimed <= fileSize)) {
      s.Count = static_cast<int>(std::min<int64_t>(claimed, INT_MAX));
    } else {
      s.Count = s.CountPackets();
      // Counting left the demuxer at the end, so it has to go back before the first frame can be
      // decoded.
      if (s.Count > 0 && !s.Rewind()) return QStringLiteral("The video cannot be read again");
    }
    if (s.Count <= 0) return QStringLiteral("The video has no frames");
    return {};
  }();
  if (!why.isEmpty()) State_.reset();
  return why;
}

void TVideoFile::Close() {
  State_.reset();
}

bool TVideoFile::IsOpen() const {
  return State_ != nullptr;
}

int TVideoFile::FrameCount() const {
  return State_ ? State_->Count : 0;
}

QSize TVideoFile::FrameSize() const {
  return State_ ? State_->Size : QSize();
}

int TVideoFile::FramePeriodMs() const {
  if (!State_) return 1;
  // At 30000/1001 frames per second this is 33.37 ms, which rounds to 33. The clamp keeps the
  // result between 1 ms and an hour.
  const double ms = 1000.0 * State_->Rate.den / State_->Rate.num;
  return static_cast<int>(std::lround(std::clamp(ms, 1.0, 3600000.0)));
}

// Returns a null image when closed, and otherwise an image of FrameSize that is black when the
// frame cannot be had. Only `decoded` tells such a frame from one that is really black.
QImage TVideoFile::Frame(int k, bool* decoded) {
  if (decoded) *decoded = false;
  if (!State_) return QImage();
  TState& s = *State_;
  if (k == s.CachedIndex && !s.Cached.isNull()) {
    if (decoded) *decoded = true;
    return s.Cached;
  }
  QImage image(s.Size, QImage::Format_RGB888);
  image.fill(Qt::black);
  if (k < 0 || k >= s.Count) return image;
  // With Next at 6, frame 8 decodes 6, 7 and 8, while frame 4 starts again and decodes 0 to 4.
  if (k < s.Next && !s.Rewind()) return image;
  // A failed reopening in an earlier Rewind can leave no demuxer, and a forward request does not
  // pass through Rewind's own check.
  if (!s.Input.Format) return image;
  while (s.Next <= k) {
    if (!s.DecodeNext()) return image;
    if (s.Next - 1 == k) {
      const bool done = s.ToImage(&image);
      av_frame_unref(s.Picture);
      if (!done) {
        // A failed conversion may have left the image partly filled.
        image.fill(Qt::black);
        return image;
      }
      // Only decoded frames are kept, so a frame that failed is tried again on the next request.
      s.CachedIndex = k;
      s.Cached = image;
      if (decoded) *decoded = true;
      return image;
    }
    av_frame_unref(s.Picture);
  }
  return image;
}

bool TVideoFile::HasAudio() const {
  return State_ && State_->AudioIndex >= 0;
}

// Returns the sound under frames first to last, both included, as interleaved 16-bit samples. The
// range is cut to the frames that exist; an empty range or an unusable stream gives an empty
// result.
TVideoFile::TAudio TVideoFile::Audio(int first, int last) {
  TAudio result;
  if (!HasAudio()) return result;
  TState& s = *State_;
  first = std::max(first, 0);
  last = std::min(last, s.Count - 1);
  if (last < first) return result;

  // A reader of its own, so the video's decoding position is left where it is.
  TInput input;
  if (!input.Open(s.Path, s.Source()).isEmpty()) return result;
  if (s.AudioIndex >= static_cast<int>(input.Format->nb_streams)) return result;
  const AVStream* stream = input.Format->streams[s.AudioIndex];
  AVCodecContext* decoder = OpenDecoder(stream);
  if (!decoder) return result;
  const int rate = decoder->sample_rate;
  const int inChannels = decoder->ch_layout.nb_channels;
  if (rate <= 0 || rate > kMaxSampleRate || inChannels <= 0) {
    avcodec_free_context(&decoder);
    return result;
  }
  // Mono stays mono, and more than two channels are mixed down to stereo.
  const int outChannels = std::min(inChannels, 2);

  AVChannelLayout inLayout{}, outLayout{};
  // Some streams give only a channel count; the default layout for that count lets the resampler
  // map them.
  if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&inLayout, inChannels);
  else
    av_channel_layout_copy(&inLayout, &decoder->ch_layout);
  av_channel_layout_default(&outLayout, outChannels);
  SwrContext* resampler = nullptr;
  // The rate is the same on both sides, so only sample format and channels change and positions
  // can be counted in source samples.
  const bool ready = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, rate, &inLayout,
                                         decoder->sample_fmt, rate, 0, nullptr) >= 0 &&
                     swr_init(resampler) >= 0;
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);

  // The span in samples, from the frames' times at the video's rate.
  const AVRational frameTime{s.Rate.den, s.Rate.num};
  // At 25 frames per second and 48000 Hz, frames 10 to 19 cover samples 19200 up to, but not
  // including, 38400.
  const int64_t begin = av_rescale_q(first, frameTime, AVRational{1, rate});
  int64_t end = av_rescale_q(static_cast<int64_t>(last) + 1, frameTime, AVRational{1, rate});
  end = std::min<int64_t>(end, begin + kMaxAudioSeconds * rate);

  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  QByteArray pcm;
  const int bytesPerSample = 2 * outChannels;
  int64_t position = 0;  // samples converted so far, from the start of the stream
  bool draining = false;
  // Decoding starts at the beginning of the stream and drops what lies before `begin`, so a late
  // span takes longer to reach. If the setup failed the loop is skipped, and the result has a rate
  // and channels but no samples.
  while (ready && packet && frame && position < end) {
    const int received = avcodec_receive_frame(decoder, frame);
    if (received == AVERROR(EAGAIN) && !draining) {
      if (av_read_frame(input.Format, packet) < 0) {
        draining = true;
        avcodec_send_packet(decoder, nullptr);
      } else {
        if (packet->stream_index == s.AudioIndex) avcodec_send_packet(decoder, packet);
        av_packet_unref(packet);
      }
      continue;
    }
    if (received < 0) break;
    const int room = swr_get_out_samples(resampler, frame->nb_samples);
    if (room > 0) {
      QByteArray chunk(static_cast<qsizetype>(room) * bytesPerSample, Qt::Uninitialized);
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(chunk.data())};
      const int made =
          swr_convert(resampler, out, room, const_cast<const uint8_t**>(frame->extended_data),
                      frame->nb_samples);
      if (made > 0) {
        // Only the part of this chunk inside [begin, end) is kept.
        const int64_t from = std::max<int64_t>(begin - position, 0);
        const int64_t to = std::min<int64_t>(made, end - position);
        if (to > from)
          pcm.append(chunk.constData() + from * bytesPerSample,
                     static_cast<qsizetype>((to - from) * bytesPerSample));
        // Dropped samples count too, since position measures from the start of the stream.
        position += made;
      }
    }
    av_frame_unref(frame);
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  swr_free(&resampler);
  avcodec_free_context(&decoder);

  result.SampleRate = rate;
  result.Channels = outChannels;
  result.Pcm = pcm;
  return result;
}
