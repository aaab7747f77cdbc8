/*
 * Turns an action into the bytes of a looping animated GIF. BuildGifAnimation draws the frames,
 * gives them biased 16-bit positions and delays in hundredths of a second, and has PlaceGifFrames
 * move them onto a canvas. WithGifSpeed stretches the delays of a copy, and EncodeAnimatedGif
 * writes the result through giflib into a byte array. Encoding relies on what the earlier steps
 * leave: pictures with one byte a pixel and a logical screen set around the placed frames.
 */
#include "animations/AnimatedGif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "animations/ClsnMapper.h"
#include "sprites/Sff.h"
#include "sprites/SprImage.h"

namespace {

// Pictures are placed this far into the 16-bit coordinate range, so that frames left of
// or above the animation origin still get positive positions before they are moved to
// the canvas.
constexpr int kPositionBias = 5000;
// A frame without a sprite still needs a picture to carry its delay.
constexpr int kBlankSize = 2;
constexpr char kComment[] = "Made in Morvane\r\n";

// The encoder reads 256 entries whatever the picture has, so a shorter table is filled up with
// black.
QList<QRgb> FullTable(const QList<QRgb>& table) {
  QList<QRgb> out(256, qRgb(0, 0, 0));
  for (qsizetype i = 0; i < table.size() && i < 256; ++i) out[i] = table[i] | 0xFF000000u;
  return out;
}

QList<QRgb> PaletteTable(const QByteArray& palette) {
  QList<QRgb> table(256, qRgb(0, 0, 0));
  // The bound on 3 * i + 2 drops an incomplete last triple: 10 bytes give 3 colours, and the other
  // entries stay black.
  for (int i = 0; i < 256 && 3 * i + 2 < palette.size(); ++i)
    table[i] = qRgb(static_cast<quint8>(palette[3 * i]), static_cast<quint8>(palette[3 * i + 1]),
                    static_cast<quint8>(palette[3 * i + 2]));
  return table;
}

QImage EightBit(const QImage& picture) {
  QImage out =
      picture.format() == QImage::Format_Indexed8 ? picture : ConvertTo8Bit(picture, nullptr);
  out.setColorTable(FullTable(out.colorTable()));
  return out;
}

// giflib calls this to write; UserData is the array passed to EGifOpen. Returning another count
// than asked for would be taken as a write error.
int AppendToArray(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

[[noreturn]] void Fail(int error) {
  throw std::runtime_error(std::string("GIF error: ") + GifErrorString(error));
}

}  // namespace

TGifAnimation BuildGifAnimation(const TAIRAction& action, const TSFF& sff,
                                const QByteArray& currentPalette) {
  TGifAnimation animation;
  if (action.Frames.size() < 2) return animation;
  // The engine counts 60 ticks a second, a GIF hundredths: each frame ends at the hundredth
  // nearest to where its ticks end, so the rounding never adds up over an action.
  qint64 ticks = 0;
  qint64 shownUntil = 0;
  for (const TAIRFrame& frame : action.Frames) {
    const TShownFrame shown = ShownFrame(frame, sff, currentPalette);
    TGifFrame gif;
    // Where the page draws the picture's corner, relative to the animation origin: the
    // sprite's axis (mirrored with the picture) sits on the frame's offset.
    QPoint corner(frame.X, frame.Y);
    if (shown.Picture.isNull()) {
      gif.Picture = QImage(kBlankSize, kBlankSize, QImage::Format_Indexed8);
      gif.Picture.setColorTable(PaletteTable(currentPalette));
      // Index 0 is the transparent colour in the file, so this picture shows nothing while its
      // delay runs.
      gif.Picture.fill(0);
    } else {
      gif.Picture = EightBit(shown.Picture);
      QPoint axis = shown.Axis;
      // Mirroring moves the axis to the other side: in a picture 40 wide an axis at 10 ends up at
      // 30, so the corner lies 30 left of the offset.
      if (shown.Flip.Horizontal) axis.setX(shown.Picture.width() - axis.x());
      if (shown.Flip.Vertical) axis.setY(shown.Picture.height() - axis.y());
      corner -= axis;
    }
    gif.Left = static_cast<quint16>(corner.x() + kPositionBias);
    gif.Top = static_cast<quint16>(corner.y() + kPositionBias);
    // A negative time leaves ticks and shownUntil alone, so later frames are timed as if this one
    // were absent.
    if (frame.Time < 0) {
      gif.Delay = static_cast<quint16>(frame.Time);  // shown for ever (-1 reads 65535)
    } else {
      ticks += frame.Time;
      // Adding 30, half of 60, rounds to the nearest hundredth. Three frames of 1 tick end at 130
      // / 60 = 2, 230 / 60 = 3 and 330 / 60 = 5, so their delays are 2, 1 and 2.
      const qint64 until = (ticks * 100 + 30) / 60;
      gif.Delay = static_cast<quint16>(std::min<qint64>(until - shownUntil, 0xFFFF));
      shownUntil = until;
    }
    animation.Frames.push_back(gif);
  }
  PlaceGifFrames(animation);
  return animation;
}

void PlaceGifFrames(TGifAnimation& animation) {
  animation.Screen = QSize();
  if (animation.Frames.empty()) return;
  int minLeft = 0xFFFF, minTop = 0xFFFF;
  for (const TGifFrame& f : animation.Frames) {
    minLeft = std::min<int>(minLeft, f.Left);
    minTop = std::min<int>(minTop, f.Top);
  }
  int width = 0, height = 0;
  for (TGifFrame& f : animation.Frames) {
    // Lefts of 4970 and 4990 become 1 and 21, which also takes out the bias. Placing the frames
    // again changes nothing, as the smallest is then 1 already.
    f.Left = static_cast<quint16>(f.Left - minLeft + 1);
    f.Top = static_cast<quint16>(f.Top - minTop + 1);
    width = std::max(width, f.Left + f.Picture.width());
    height = std::max(height, f.Top + f.Picture.height());
  }
  animation.Screen = QSize(width + 2, height + 2);
}

TGifAnimation WithGifSpeed(const TGifAnimation& animation, int speed) {
  // Speed 8 gives factor 3, so a delay of 5 becomes 15. The product is an int of at most 655350,
  // capped before it goes back to 16 bits.
  const int factor = 11 - std::clamp(speed, 1, kGifFullSpeed);
  TGifAnimation out = animation;
  for (TGifFrame& f : out.Frames)
    f.Delay = static_cast<quint16>(std::min(f.Delay * factor, 0xFFFF));
  return out;
}

QByteArray EncodeAnimatedGif(const TGifAnimation& animation) {
  if (animation.IsEmpty()) return {};
  if (animation.Screen.width() > 0xFFFF || animation.Screen.height() > 0xFFFF)
    throw std::runtime_error("The animation is too large for a GIF file.");
  QByteArray out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendToArray, &error);
  if (!gif) Fail(error);
  // Closing frees the handle whatever happened before.
  const auto close = [gif](bool ok) {
    int closeError = 0;
    // Read before closing, since the handle is gone afterwards. After a failed write this error is
    // thrown, not one from closing.
    const int pending = gif->Error;
    if (EGifCloseFile(gif, &closeError) == GIF_ERROR && ok) Fail(closeError);
    if (!ok) Fail(pending);
  };
  // Must come before the screen descriptor, which writes the version into the header.
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, animation.Screen.width(), animation.Screen.height(), 8, 0,
                              nullptr) != GIF_ERROR;
  for (size_t i = 0; ok && i < animation.Frames.size(); ++i) {
    const TGifFrame& f = animation.Frames[i];
    if (i == 0) {
      static const GifByteType kLoop[] = {1, 0, 0};  // sub-block 1: loop count 0, for ever
      ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_ERROR &&
           EGifPutExtensionBlock(gif, sizeof kLoop, kLoop) != GIF_ERROR &&
           EGifPutExtensionTrailer(gif) != GIF_ERROR && EGifPutComment(gif, kComment) != GIF_ERROR;
    }
    GraphicsControlBlock control{kGifDisposalRestorePrevious, false, f.Delay, 0};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ok = ok &&
         EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_ERROR;

    const QImage& picture = f.Picture;
    const QList<QRgb> table = FullTable(picture.colorTable());
    GifColorType colors[256];
    for (int k = 0; k < 256; ++k)
      colors[k] = {static_cast<GifByteType>(qRed(table[k])),
                   static_cast<GifByteType>(qGreen(table[k])),
                   static_cast<GifByteType>(qBlue(table[k]))};
    const std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
        GifMakeMapObject(256, colors), GifFreeMapObject);
    if (!map) {
      close(true);
      throw std::bad_alloc();
    }
    const int w = picture.width(), h = picture.height();
    ok = ok && EGifPutImageDesc(gif, f.Left, f.Top, w, h, false, map.get()) != GIF_ERROR;
    std::vector<GifPixelType> line(w);
    for (int y = 0; ok && y < h; ++y) {
      // QImage pads its scan lines to 4 bytes, so w bytes are copied per row into a buffer that
      // EGifPutLine may write to.
      std::memcpy(line.data(), picture.constScanLine(y), w);
      ok = EGifPutLine(gif, line.data(), w) != GIF_ERROR;
    }
  }
  // Closing writes the trailer into out, so the array is complete only after this.
  close(ok);
  return out;
}

QByteArray BuildAnimatedGif(const TAIRAction& action, const TSFF& sff,
                            const QByteArray& currentPalette, int speed) {
  return EncodeAnimatedGif(WithGifSpeed(BuildGifAnimation(action, sff, currentPalette), speed));
}
