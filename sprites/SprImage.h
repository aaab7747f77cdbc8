#pragma once
// Pictures in and out of the sprite archive: image files become sprite records, sprites
// become picture files, true-colour pictures become 8-bit ones.
//
// Every picture stored into a sprite is a PCX payload made by the PCX writer (gfx_pcx.h);
// only ".pcx" files are taken over byte for byte.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"

// Reports progress of long operations; may be empty.
using TProgress = std::function<void(int done, int total)>;

// ---------------------------------------------------------------- bringing pictures in

// A new record with only the group and image set. By the lower-case extension: ".pcx" keeps
// the file's bytes; ".bmp" is encoded 8-bit or 24-bit as the file is (other true-colour
// depths become 24-bit); ".png" becomes 8-bit with the file's own palette (grey PNGs with
// their grey ramp, true-colour PNGs with ConvertTo8BitOnBackground after flattening any
// alpha onto black, on `background` or else the CornerColour). An empty path gives a blank
// record without payload or comment. Throws std::runtime_error naming the file when it
// cannot be read or is of another kind.
TSFFSprite ImportSpriteFile(const QString& path, int group, int image,
                            const std::optional<QRgb>& background = std::nullopt);

// The background of a picture without a palette: the colour most of its four corners share
// (the top left one when no two agree), alpha flattened onto black.
QRgb CornerColour(const QImage& picture);
// How many pixels of `background` lie inside the figure: not joined to the picture's border
// through pixels of that colour (side by side, not corner to corner). They turn transparent
// with the background.
int BackgroundInsideFigure(const QImage& picture, QRgb background);
// An 8-bit copy of a true-colour picture whose entry 0, the transparent one, is `background`
// and is held by its pixels alone; the other pixels take an octree palette of at most 255
// colours in entries 1-255.
QImage ConvertTo8BitOnBackground(const QImage& picture, QRgb background);

// The image number after the highest one `group` uses (0 for an unused group), so sprites
// added there take numbers no sprite has; at most 65535.
int NextFreeImage(const TSFF& sff, int group);

// The comment a sprite imported from `path` gets: the file name without folder, cut to 12
// bytes (never inside a multi-byte character).
QByteArray FileNameComment(const QString& path);

// Where a new sprite goes: at the end when `addEnd` is set or the current sprite is the last
// one (or there is none), otherwise right after the current sprite.
int InsertPosition(int current, int count, bool addEnd);

// Inserts the record at InsertPosition and keeps every existing link designating the same
// sprite, and every existing sprite showing the colours it showed with `currentPalette`
// (one that took its palette from the sprite before it gets that palette as its own).
// Returns the new record's position.
int InsertSprite(TSFF& sff, TSFFSprite sprite, int current, bool addEnd,
                 const QByteArray& currentPalette);

// Where an added picture's axis goes (w, h = picture size, halves truncated).
enum class TAxisChoice {
  Custom,      // the given point
  LeftTop,     // 0, 0
  LeftBase,    // 0, h
  RightTop,    // w, 0
  RightBase,   // w, h
  Center,      // w/2, h/2
  CenterBase,  // w/2, h
};

struct TAddOptions {
  int group = 0;
  int startImage = 0;
  // Added to the image number from one file to the next (1 or 10 in the dialog).
  int step = 1;
  // Every new sprite's comment (cut to 12 bytes), also when empty.
  QByteArray comment;
  // Share the current palette: payloads lose their palette and the current palette becomes
  // the last file's.
  bool shared = false;
  // Cut transparent borders (the axis choice then uses the cropped size).
  bool crop = false;
  TAxisChoice axis = TAxisChoice::Custom;
  QPoint customAxis;
  // Append every sprite instead of inserting after the current one.
  bool addEnd = false;
  // The transparent colour of pictures without a palette; unset: each picture's corners.
  std::optional<QRgb> background{};
};

// The image numbers `count` sprites added with these options would take that sprites of
// the group already have, in ascending order.
QList<int> ImageNumbersInUse(const TSFF& sff, const TAddOptions& options, int count);

// Adds one sprite per file, in list order, starting after `currentPosition`. Throws
// std::runtime_error at the first file that cannot be read; the sprites added before it
// stay, and so does the palette they set.
void AddImageFiles(TSFF& sff, QByteArray& currentPalette, const QStringList& files,
                   const TAddOptions& options, int currentPosition, const TProgress& progress = {});

// ---------------------------------------------------------------- picture operations

// The smallest rectangle holding every pixel whose colour differs from the transparent
// colour: colour table entry 0 for palette pictures (other entries of that same colour
// count as transparent too), black for true-colour pictures. A null rectangle when every
// pixel is transparent.
QRect ContentRect(const QImage& picture);

// The picture cut to ContentRect; `offset` (may be null) receives its top left. A picture
// with no content comes back unchanged with offset 0, 0.
QImage CropToContent(const QImage& picture, QPoint* offset);

// The entry of `table` nearest to `color` by squared RGB distance, the lowest index on
// ties; 0 for an empty table.
int NearestColorIndex(const QList<QRgb>& table, QRgb color);

// An 8-bit copy of the picture (Indexed8, 256 colours) with the given palette (768 bytes,
// image order) or, when it is null or empty, an octree palette of the picture. Every pixel takes
// the nearest palette colour by squared RGB distance, the lowest index on ties; alpha is
// flattened onto black first.
QImage ConvertTo8Bit(const QImage& picture, const QByteArray* sharedPalette);

// ---------------------------------------------------------------- pictures out

// The save dialog's file types, numbered as it numbers them.
enum class TPictureType { Pcx = 1, Bmp = 2, Gif = 3, Jpeg = 4 };

// ".pcx", ".bmp", ".gif" or ".jpg".
QString PictureExtension(TPictureType type);

// A GIF87a file of the picture: 8-bit pictures keep their indices and palette, others are
// converted with ConvertTo8Bit first. With a transparent index (0-255) the file is GIF89a
// and says that colour is not drawn. Throws std::runtime_error for pictures GIF cannot hold.
QByteArray EncodeGIF(const QImage& picture, int transparentIndex = -1);

// Writes the picture in the given format through a temporary file, so a failed write leaves
// any previous file intact. Throws std::runtime_error naming the file.
void WritePicture(const QImage& picture, const QString& path, TPictureType type);

// The file of sprite `position` when all pictures are saved: the name, the position padded
// with zeros to three digits (longer numbers unchanged) and the extension (the dot is added
// when missing).
QString SaveAllImageName(const QString& baseName, int position, const QString& extension);
