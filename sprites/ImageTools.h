#pragma once
// The picture tools of the sprite page: the pencil, the eraser and the fill that paint on
// the shown picture, and the tools window's rotate, align and resize.
//
// The painting tools work on an 8-bit picture (QImage::Format_Indexed8) in picture
// coordinates; the view divides pointer positions by its zoom before calling them. What
// they paint reaches the archive only through StorePicture, which the view calls when the
// button is released.
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>

#include "sprites/SpriteDocument.h"

// ---------------------------------------------------------------- painting

// Sets one pixel to colour `index`; positions outside the picture are ignored.
void PaintPixel(QImage& picture, int x, int y, int index);

// The eraser's block: kEraserSize x kEraserSize pixels from (x, y) rightwards and
// downwards become colour 0 (the transparent colour); what falls outside is left out.
inline constexpr int kEraserSize = 5;
void ErasePixels(QImage& picture, int x, int y);

// Replaces the 4-connected area of the colour found at (x, y) with colour `index`.
// False when nothing changed (outside the picture, or the area already has that colour).
bool FloodFill(QImage& picture, int x, int y, int index);

// The painted picture goes back into the archive: encoded by the PCX writer into the
// payload of the sprite at `position` or, for a linked sprite, of the sprite its link
// resolves to. When that payload belongs to a sprite that shares the previous palette
// (the flag of `position` or of the holder), its 768 palette bytes are cut and the holder
// is flagged, so a payload without a palette is always marked as such. Returns the
// position written, or -1 when no sprite holds a picture there.
int StorePicture(TSFF& sff, int position, const QImage& picture);

// ---------------------------------------------------------------- rotate

// The tools window's angle: whole degrees plus hundredths.
double RotationAngle(int degrees, int hundredths);
// S, the side of the rotated picture: the larger of the source's width and height.
int RotationSide(const QImage& source);
// The centre the dialog starts with: (S / 2, S / 2).
QPoint DefaultRotationCentre(const QImage& source);

// The source turned by `angleDegrees` about `centre`: an S x S 8-bit picture with the
// source's colour table. Target pixel (x, y) samples, with t = -angle x pi / 180,
// u = 2x - 2I + 1 and v = 2y - 2J + 1 (I, J = the centre):
//   m = round(cos t x u - sin t x v) - 1,  n = round(sin t x u + cos t x v) - 1,
// both halved toward zero, and takes source pixel (I + m, J + n), or colour 0 when that
// lies outside. Rounding is to the nearest integer, halves to even. A null picture when
// the source is not 8-bit.
QImage RotatePicture(const QImage& source, double angleDegrees, QPoint centre);

struct TRotateApply {
  double angle = 0;
  QPoint centre;
  // "Nova imagem": add the result as a new sprite instead of replacing the picture.
  bool newImage = false;
  // Replacing only: cut the transparent border afterwards, as the crop command does.
  bool autoCrop = true;
  // New sprites go to the end of the list instead of after the current sprite.
  bool addEnd = false;
};

// Applies a rotation of the current sprite. Refused (-1) for a sprite without a picture of
// its own (a link or a blank sprite) and for pictures that are not 8-bit. A new sprite
// takes the current sprite's numbers, axis, link field and palette flag with an empty
// comment and is inserted as imported sprites are; otherwise the current sprite's picture
// is replaced. Returns the position of the sprite that received the picture; the current
// position is left to the caller.
int ApplyRotation(TSpriteDocument& doc, const TRotateApply& how);

// ---------------------------------------------------------------- align

enum class TAlignScope { Current, All, Checked };

// Adds (x, y) to the axis of the chosen sprites, or with `add` off sets their axis to it.
// `checked` lists the positions ticked in the dialog (used with TAlignScope::Checked;
// positions that name no sprite are skipped). Returns how many sprites were changed.
int AlignSprites(TSpriteDocument& doc, TAlignScope scope, const QList<int>& checked, int x, int y,
                 bool add);

// ---------------------------------------------------------------- resize

struct TResize {
  // Percent resize; otherwise the custom increase or decrease by (x, y).
  bool percent = false;
  bool increase = true;
  int x = 0;
  int y = 0;
  int percentValue = 100;  // 1-800, other values are brought into that range
};

// The new size: (w + x, h + y) for an increase; (w - x, h - y) for a decrease when x < w
// and y < h, otherwise the size stays; w x p / 100 and h x p / 100 rounded to the nearest
// integer (halves to even) for a percent resize. A size that would fall below 1 x 1 stays.
QSize ResizedSize(QSize size, const TResize& how);

// The picture stretched to `size` by nearest neighbour: target pixel (x, y) takes the
// source pixel under its centre, ((2x + 1) w / 2W, (2y + 1) h / 2H). 8-bit pictures keep
// their indexes and colour table; others come back as 24-bit.
QImage StretchPicture(const QImage& picture, QSize size);

// Resizes the picture of the sprite at `position` (a picture of its own only) and stores it
// with the PCX writer. A percent resize moves the axis by the growth of each side; the
// custom one leaves it. False when the sprite has no picture of its own or nothing changed.
bool ResizeSprite(TSpriteDocument& doc, int position, const TResize& how);
// The same for every sprite with a picture of its own; returns how many changed.
int ResizeAllSprites(TSpriteDocument& doc, const TResize& how);
