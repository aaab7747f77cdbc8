#pragma once
// The sound page's work area: the current sound's wave on a time axis of its own. A new
// sound fits the width; zooming in (the buttons, or Ctrl with the mouse wheel over the wave)
// shows a part of it, and the scroll bar or the wheel moves along the sound. The sprite
// zoom of the design view has nothing to do with it.
#include <QByteArray>
#include <QWidget>

#include "sounds/SoundOps.h"

class QLabel;
class QScrollBar;
class QToolButton;

class TWaveView : public QWidget {
  Q_OBJECT
 public:
  explicit TWaveView(QWidget* parent = nullptr);

  // The sound to show; no data, or bytes the WAV reader refuses, show an empty axis. A sound
  // other than the one shown starts fitted to the width.
  void SetSound(const QByteArray& wav);
  qint64 Frames() const { return Samples_.Frames(); }
  int SampleRate() const { return Samples_.SampleRate; }

  // How many view widths the whole sound is drawn over: 1 fits it, 2 shows half of it.
  double Zoom() const { return Zoom_; }
  double MaxZoom() const;
  // Zooms keeping the moment under `anchor` (x in the wave's coordinates; -1 for the
  // middle of the view) where it is.
  void SetZoom(double zoom, int anchor = -1);
  void ZoomIn(int anchor = -1);
  void ZoomOut(int anchor = -1);
  void ZoomToFit();

  // The frames shown: from the first up to (not including) the end.
  double FirstFrame() const { return First_; }
  double EndFrame() const;
  // Frames per pixel column of the wave.
  double FramesPerPixel() const;
  // The wave's drawing surface (it takes the wheel).
  QWidget* Canvas() const { return Canvas_; }

  static constexpr int kRulerHeight = 20;

 private:
  friend class TWaveCanvas;
  int CanvasWidth() const;
  // Starts the shown stretch at `first` (kept inside the sound) and moves the scroll bar along.
  void ScrollTo(double first);
  void SyncControls();
  void Wheel(int delta, bool zoom, int x);

  TWaveSamples Samples_;
  QByteArray Wav_;
  double Zoom_ = 1.0;
  double First_ = 0.0;
  bool Syncing_ = false;
  QWidget* Canvas_;
  QScrollBar* Scroll_;
  QToolButton* ZoomOut_;
  QToolButton* ZoomIn_;
  QToolButton* Fit_;
  QLabel* ZoomLabel_;
};
