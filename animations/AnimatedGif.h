#pragma once
// An action as an animated GIF (GIF89a): every frame drawn as the animation page shows it
// at zoom 1, placed on one canvas by where the page puts it, shown for its time.
//
// What goes into the file:
//   logical screen   the frames' bounding box plus 1 pixel left and top, 2 right and bottom
//   frame 0          NETSCAPE2.0 block (loop for ever), comment "Made in Morvane" CR LF
//   every frame      graphic control: delay = Time (engine ticks, 1/60 s) in hundredths of
//                    a second, each frame ending at the hundredth nearest to where its
//                    ticks end (a negative Time as a 16-bit value, so -1 is 65535), colour 0
//                    transparent, disposal 3 (restore to previous); its own 256-colour
//                    table; its position
//
// No widgets: the command line and the page share this.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <vector>

#include "animations/Air.h"

class TSFF;

inline constexpr int kGifDisposalRestorePrevious = 3;
// Speed 10 keeps the frame times; each step down adds the frame time once more.
inline constexpr int kGifFullSpeed = 10;

struct TGifFrame {
  QImage Picture;  // 8-bit, 256 colours
  // Position on the logical screen. While building: the page's screen position plus 5000,
  // kept as 16-bit values the way the file stores them.
  quint16 Left = 0;
  quint16 Top = 0;
  quint16 Delay = 0;  // hundredths of a second
};

struct TGifAnimation {
  std::vector<TGifFrame> Frames;
  QSize Screen;  // the logical screen

  bool IsEmpty() const { return Frames.empty(); }
};

// The frames of the action as the page shows them. A frame without a sprite is a 2 x 2
// picture in colour 0 of the current palette, its corner where the frame's offset puts
// it. An action with fewer than two frames gives no animation.
TGifAnimation BuildGifAnimation(const TAIRAction& action, const TSFF& sff,
                                const QByteArray& currentPalette);

// Moves the frames so that the leftmost and topmost sit 1 pixel in from the canvas edge
// and sets the logical screen around them (2 pixels spare right and bottom).
void PlaceGifFrames(TGifAnimation& animation);

// Every delay times (11 - speed), speed 1 to 10; a product past 65535 stays at 65535.
TGifAnimation WithGifSpeed(const TGifAnimation& animation, int speed);

// The file. Throws std::runtime_error when the GIF writer fails.
QByteArray EncodeAnimatedGif(const TGifAnimation& animation);

// Build, speed and encode in one step; empty when the action has fewer than two frames.
QByteArray BuildAnimatedGif(const TAIRAction& action, const TSFF& sff,
                            const QByteArray& currentPalette, int speed = kGifFullSpeed);
