#pragma once
// The transparency preview: a sprite drawn over a background the way the engine blends
// frames marked "A", "A1", "S" or "AS<source>D<destination>".
//
// Every mode is built from one step per channel, blend(x, y, k) = x + k (y - x) / 256 with
// the division truncating toward zero, the result clamped to 0-255. For sprite colour s
// over background colour b:
//   A    blend(s, s + b, 255)
//   S    blend(s, b - s, 255)
//   A1   s' = s x 255 / 256, then blend(s', s' + b, 128)
//   D    s' = s x source / 256, then blend(s', s' + b, destination)
// Amounts above 255 count as 255. Palette entry 0 of the sprite is its transparent colour
// and leaves the background as it is.
#include <QtGui/qrgb.h>

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>

enum class TBlendMode { Add, Add50, Subtract, AddAlpha };

// The preview's drawing area.
inline constexpr QSize kTransparencyPreviewSize{320, 240};
// The amount boxes go up to 256, the engine's "full"; blending treats it as 255.
inline constexpr int kMaxBlendAmount = 256;

// One channel step, unclamped.
int Blend(int x, int y, int k);

// Sprite colour `sprite` over `background` in `mode`; `source` and `destination` count for
// AddAlpha only. Alpha is dropped; the result is opaque.
QRgb BlendPixel(TBlendMode mode, QRgb sprite, QRgb background, int source = kMaxBlendAmount,
                int destination = kMaxBlendAmount);

// The picture the sprite is drawn over: `picture` stretched to `size`, or plain grey
// (128, 128, 128) when there is no picture. Always Format_RGB32.
QImage PreviewBackground(const QImage& picture, QSize size = kTransparencyPreviewSize);

// Top left that centres a sprite of `sprite` size at `zoom` in a view of `view` size.
QPoint CentredTopLeft(QSize view, QSize sprite, int zoom);

// The background with the sprite's top left at `topLeft`, each sprite pixel drawn as a
// zoom x zoom block (zoom brought into 1-5). An 8-bit sprite leaves the background where
// it has colour 0; other pictures are blended everywhere. A null sprite gives the
// background alone. The result is Format_RGB32 and the size of the background.
QImage ComposeTransparency(const QImage& background, const QImage& sprite, QPoint topLeft, int zoom,
                           TBlendMode mode, int source = kMaxBlendAmount,
                           int destination = kMaxBlendAmount);

// The frame's transparency text for the mode: "A", "A1", "S" or "AS<source>D<destination>"
// with the amounts as entered.
QByteArray TransparencyText(TBlendMode mode, int source, int destination);
