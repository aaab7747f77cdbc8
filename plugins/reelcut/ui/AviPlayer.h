#pragma once
// A video player control: shows one frame of a video file, and plays a range of frames on a
// timer (with the sound when asked) for a number of passes. Drawn opaque, or with the colour of
// the frame's bottom-left pixel keyed out over whatever lies behind the control.
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "plugins/reelcut/VideoFile.h"

class QAudioSink;
class QBuffer;

class TDCAVIPlay : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
  Q_PROPERTY(bool Center READ Center WRITE SetCenter)
  Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
  Q_PROPERTY(bool PlaySound READ PlaySound WRITE SetPlaySound)
  Q_PROPERTY(bool Proportional READ Proportional WRITE SetProportional)
  Q_PROPERTY(int Repetitions READ Repetitions WRITE SetRepetitions)
  Q_PROPERTY(int StartFrame READ StartFrame WRITE SetStartFrame)
  Q_PROPERTY(int StopFrame READ StopFrame WRITE SetStopFrame)
  Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)
  Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
  Q_PROPERTY(int CurrentFrame READ CurrentFrame)
  Q_PROPERTY(int FrameCount READ FrameCount)

 public:
  explicit TDCAVIPlay(QWidget* parent = nullptr);
  ~TDCAVIPlay() override;

  bool Active() const { return Timer_.isActive(); }
  // Starts playing StartFrame..StopFrame (nothing without a file), or stops.
  void SetActive(bool active);
  bool AutoSize() const { return AutoSize_; }
  void SetAutoSize(bool on);
  bool Center() const { return Center_; }
  void SetCenter(bool on);
  QString FileName() const { return FileName_; }
  // Closes the file open now and opens this one; an empty name only closes. Why a file could
  // not be opened is kept in OpenError (the control stays closed with no frames).
  void SetFileName(const QString& path);
  QString OpenError() const { return OpenError_; }
  bool PlaySound() const { return PlaySound_; }
  void SetPlaySound(bool on) { PlaySound_ = on; }
  int Repetitions() const { return Repetitions_; }
  void SetRepetitions(int passes) { Repetitions_ = qMax(0, passes); }
  int StartFrame() const { return StartFrame_; }
  void SetStartFrame(int frame);
  int StopFrame() const { return StopFrame_; }
  void SetStopFrame(int frame);
  bool Stretch() const { return Stretch_; }
  void SetStretch(bool on);
  // A frame larger than the control is shrunk to fit it, keeping its proportions (Stretch
  // aside, which fills the control whatever the frame's shape).
  bool Proportional() const { return Proportional_; }
  void SetProportional(bool on);
  bool Transparent() const { return Transparent_; }
  void SetTransparent(bool on);

  bool IsOpen() const { return Video_.IsOpen(); }
  int FrameCount() const { return Video_.FrameCount(); }
  QSize FrameSize() const { return Video_.FrameSize(); }
  int CurrentFrame() const { return Current_; }
  // The frame shown now, as decoded (empty without a file).
  QImage CurrentPicture() const { return Picture_; }
  // Where in the control the frame is drawn (empty without one).
  QRect PictureRect() const;

  // Shows frame `frame` (clamped to the video) without playing.
  void SetCurrentFrame(int frame);
  // One step of playback, as the timer takes it.
  void Tick();

 signals:
  void OnOpen();
  void OnClose();
  void OnStart();
  void OnStop();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int Clamped(int frame) const;
  void ShowFrame(int frame);
  void StartSound();
  void StopSound();

  TVideoFile Video_;
  QString FileName_;
  QString OpenError_;
  QImage Picture_;
  QImage Keyed_;  // Picture_ with the key colour see-through, for transparent drawing
  QTimer Timer_;
  std::unique_ptr<QBuffer> SoundData_;
  std::unique_ptr<QAudioSink> Sound_;
  int Current_ = 0;
  int StartFrame_ = 1;
  int StopFrame_ = 0;
  int Repetitions_ = 0;
  int PassesLeft_ = 0;
  bool AutoSize_ = true;
  bool Center_ = true;
  bool PlaySound_ = true;
  bool Stretch_ = false;
  bool Proportional_ = false;
  bool Transparent_ = true;
};
