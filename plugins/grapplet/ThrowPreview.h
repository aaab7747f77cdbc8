#pragma once
// Where the two fighters of a throw are drawn. The attacker stands on a cross (its axis); the
// opponent is bound at an offset from the cross, mirrored to face the attacker. Positions are
// the top-left corners of the pictures in the preview; the cross is a 16 x 16 picture whose
// centre (7, 7 from its corner) is the axis.
#include <QImage>
#include <QPoint>
#include <QString>

#include "plugins/common/HostClient.h"

inline constexpr int kCrossCentre = 7;

// One element's sprite ready to draw: the picture after the frame's flip (palette entry 0
// made transparent), the sprite's axis moved with it, and the frame's offset.
struct TElementSprite {
  QImage Picture;  // empty when the element or its sprite is missing
  QPoint Axis;
  QPoint Offset;
};

// The frame's flip applied: "H" mirrors left to right (axis x := width - x), "V" top to bottom
// (axis y := height - y), "HV" or "VH" both; anything else leaves the picture. Palette entry 0
// of an 8-bit picture becomes transparent.
TElementSprite FlippedElement(const QImage& bitmap, QPoint axis, QPoint offset,
                              const QString& flip);

// The attacker's element: its picture's top left for a cross whose corner is at `cross`.
QPoint AttackerTopLeft(QPoint cross, const TElementSprite& element);

// The opponent's element mirrored once more to face the attacker; `correction` receives its
// axis measured from the picture's left and top after mirroring, less the frame offset.
TElementSprite FacingOpponent(const TElementSprite& element, QPoint* correction);
// The opponent's top left for bind position `bind`, and the bind position of a top left.
QPoint OpponentTopLeft(QPoint cross, QPoint bind, QPoint correction);
QPoint BindAt(QPoint cross, QPoint topLeft, QPoint correction);

// Asks the program for element `element` of action `action` (QueryFrame, FindSpriteIndex, the
// sprite's axis and bitmap) and flips it as the frame says. Empty picture when the program has
// no such element or sprite.
TElementSprite FetchElement(qint16 action, qint16 element);
