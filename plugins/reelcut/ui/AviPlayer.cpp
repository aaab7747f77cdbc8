/*
 * Shows a video in a widget and plays a range of its frames. SetFileName opens the video and
 * resets the range to the whole of it, so a start or stop frame has to be set afterwards.
 * SetActive starts the timer, Tick moves one frame on or begins a new pass, and ShowFrame decodes
 * the picture that paintEvent later draws inside PictureRect. Sound runs beside the timer, tied to
 * it only by a restart at a new pass.
 */
#include "plugins/reelcut/ui/AviPlayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QPainter>

TDCAVIPlay::TDCAVIPlay(QWidget* parent) : QWidget(parent) {
  resize(100, 50);
  Timer_.setTimerType(Qt::PreciseTimer);
  connect(&Timer_, &QTimer::timeout, this, &TDCAVIPlay::Tick);
}

TDCAVIPlay::~TDCAVIPlay() {
  Timer_.stop();
  StopSound();
}

// A closed video has no range to clamp to, so the number passes through as it is; an open one with
// 10 frames turns 12 into 9 and -3 into 0.
int TDCAVIPlay::Clamped(int frame) const {
  if (!Video_.IsOpen()) return frame;
  return qBound(0, frame, qMax(0, Video_.FrameCount() - 1));
}

void TDCAVIPlay::SetStartFrame(int frame) {
  StartFrame_ = Clamped(frame);
}

void TDCAVIPlay::SetStopFrame(int frame) {
  StopFrame_ = Clamped(frame);
}

void TDCAVIPlay::SetAutoSize(bool on) {
  AutoSize_ = on;
  if (on && Video_.IsOpen()) resize(Video_.FrameSize());
}

void TDCAVIPlay::SetCenter(bool on) {
  Center_ = on;
  update();
}

void TDCAVIPlay::SetStretch(bool on) {
  Stretch_ = on;
  update();
}

void TDCAVIPlay::SetProportional(bool on) {
  Proportional_ = on;
  update();
}

void TDCAVIPlay::SetTransparent(bool on) {
  Transparent_ = on;
  ShowFrame(Current_);
}

void TDCAVIPlay::SetFileName(const QString& path) {
  SetActive(false);
  if (Video_.IsOpen()) {
    Video_.Close();
    Picture_ = Keyed_ = QImage();
    emit OnClose();
  }
  FileName_ = path;
  OpenError_.clear();
  Current_ = 0;
  if (!path.isEmpty()) {
    OpenError_ = Video_.Open(path);
    if (Video_.IsOpen()) {
      StartFrame_ = 0;
      StopFrame_ = Video_.FrameCount() - 1;
      if (AutoSize_) resize(Video_.FrameSize());
      ShowFrame(0);
      emit OnOpen();
    }
  }
  update();
}

void TDCAVIPlay::ShowFrame(int frame) {
  Current_ = frame;
  if (!Video_.IsOpen()) return;
  Picture_ = Video_.Frame(frame);
  Keyed_ = QImage();
  if (Transparent_ && !Picture_.isNull()) {
    Keyed_ = Picture_.convertToFormat(QImage::Format_ARGB32);
    // The key is copied before the loop, which clears the very pixel it came from. RGB888 converts
    // to full alpha, so the 0 written below, fully see-through, cannot equal a picture colour.
    const QRgb key = Keyed_.pixel(0, Keyed_.height() - 1);
    for (int y = 0; y < Keyed_.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(Keyed_.scanLine(y));
      for (int x = 0; x < Keyed_.width(); ++x)
        if (line[x] == key) line[x] = 0;
    }
  }
  update();
}

void TDCAVIPlay::SetActive(bool active) {
  if (active == Active()) return;
  if (!active) {
    // The timer stops before OnStop goes out, so a handler already finds Active() false.
    Timer_.stop();
    StopSound();
    emit OnStop();
    ShowFrame(Current_);
    return;
  }
  if (!Video_.IsOpen()) return;
  PassesLeft_ = Repetitions_;
  Current_ = StartFrame_;
  ShowFrame(Current_);
  Timer_.start(Video_.FramePeriodMs());
  emit OnStart();
  if (PlaySound_) StartSound();
}

void TDCAVIPlay::SetCurrentFrame(int frame) {
  SetActive(false);
  ShowFrame(Clamped(frame));
}

void TDCAVIPlay::Tick() {
  if (!Video_.IsOpen()) return;
  // With two passes over frames 0..2, the tick after the first 2 lowers PassesLeft_ to 1 and shows
  // 0 again; the tick after the second 2 lowers it to 0 and stops. Zero Repetitions skips the
  // countdown and loops until stopped.
  if (Current_ >= StopFrame_) {
    if (PassesLeft_ > 0 && --PassesLeft_ == 0) {
      SetActive(false);
      return;
    }
    Current_ = StartFrame_ - 1;
    // A new pass plays its sound again from the start of the range.
    if (Sound_) StartSound();
  }
  ShowFrame(Current_ + 1);
}

void TDCAVIPlay::StartSound() {
  StopSound();
  if (!Video_.HasAudio()) return;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  // No sound card: the frames play on in silence.
  if (device.isNull()) return;
  TVideoFile::TAudio audio = Video_.Audio(StartFrame_, StopFrame_);
  if (audio.Pcm.isEmpty() || audio.SampleRate <= 0 || audio.Channels <= 0) return;
  QAudioFormat format;
  format.setSampleRate(audio.SampleRate);
  format.setChannelCount(audio.Channels);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format)) return;
  SoundData_ = std::make_unique<QBuffer>();
  SoundData_->setData(audio.Pcm);
  SoundData_->open(QIODevice::ReadOnly);
  Sound_ = std::make_unique<QAudioSink>(device, format);
  Sound_->start(SoundData_.get());
}

void TDCAVIPlay::StopSound() {
  // The sink reads from the buffer through a plain pointer, so it must be gone before the buffer
  // is.
  if (Sound_) Sound_->stop();
  Sound_.reset();
  SoundData_.reset();
}

QRect TDCAVIPlay::PictureRect() const {
  if (!Video_.IsOpen() || Picture_.isNull()) return {};
  if (Stretch_) return rect();
  QSize shown = Picture_.size();
  // A 640x480 frame in a 400x200 control becomes 266x200 and, when centred, sits at x = (400 -
  // 266) / 2 = 67, y = 0.
  if (Proportional_ && (shown.width() > width() || shown.height() > height()))
    shown.scale(size(), Qt::KeepAspectRatio);
  QRect target(QPoint(0, 0), shown);
  if (Center_)
    target.moveTopLeft(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2));
  return target;
}

void TDCAVIPlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!Transparent_) painter.fillRect(rect(), palette().window());
  const QRect target = PictureRect();
  if (target.isEmpty()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != Picture_.size());
  // Transparent: the parent has drawn what lies behind; the keyed frame goes over it.
  painter.drawImage(target, Transparent_ && !Keyed_.isNull() ? Keyed_ : Picture_);
}
