#pragma once
// Taking an archive apart into PCX files plus a text listing every sprite, and building an
// archive again from such a text.
//
// The sprite-definition text (".mvd"), CR LF lines:
//   ;SFF Palette type
//   palettetype = <palette mode>
//   ;0 use sprlinks, 1 no link sprites
//   nolink = 0
// then per sprite n = 1, 2, ...:
//   <empty line>
//   ;Sprite <n>
//   [SpriteDef]
//   group = <g>          image = <i>          (unsigned)
//   xaxis = <x>          yaxis = <y>          (signed)
//   pcximage = <definition base name>-<g>,<i>.pcx
//   prevpalette = <0 or 1>
// A linked sprite repeats the image name of the sprite it shows; building turns a repeated
// name back into a link: to the sprite with the numbers the name carries that loaded that
// very file (so links survive numbers that repeat), or else to the first sprite with those
// numbers. The sprite-maker text
// (".txt") lists the same sprites for MUGEN's own tool and is never read back.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <utility>

#include "sprites/Sff.h"
#include "sprites/SprImage.h"

// Writes one PCX file per sprite with its own picture into the definition's folder (8-bit
// pictures with the palette they are shown with, so each file is complete) and then the
// definition text, sprite-maker style when asked. A sprite whose numbers an earlier sprite
// with a picture already took gets "<base>-<g>,<i>.<k>.pcx" (k = 2, 3, ...) so that no
// picture overwrites another. Every file goes through a temporary file. Throws
// std::runtime_error naming the file that could not be written, and ESFFError naming the
// sprite, before anything is written, when the pictures exceed `pictureBudget` bytes.
void ExportSprites(const TSFF& sff, const QByteArray& currentPalette, const QString& definitionPath,
                   bool spriteMakerFormat, const TProgress& progress = {},
                   qint64 pictureBudget = kArchivePictureBudget);

struct TBuildResult {
  // The palette of sprite 0,1 when it carries one (768 bytes, image order); empty otherwise.
  QByteArray currentPalette;
  // Image files named by the text but not found; their sprites have no picture.
  QStringList missingFiles;
  // Image files found but refused because they do not decode as PCX pictures, one message
  // each naming the file; their sprites have no picture.
  QStringList refusedFiles;
  // Repeated names that designated no earlier sprite, one message each. Such a sprite is
  // not linked (a link must designate an earlier sprite); it loads the named file instead.
  QStringList unresolvedLinks;
};

// The build stopped at a line it cannot follow. The archive holds the sprites completed
// before that line; `partial` what was gathered until then.
class ESpriteBuildError : public std::runtime_error {
 public:
  ESpriteBuildError(const QString& message, TBuildResult partialResult)
      : std::runtime_error(message.toStdString()), partial(std::move(partialResult)) {}
  TBuildResult partial;
};

// The image names of the definition text that lead outside its folder ("..", an absolute
// path, a link leading out), each once, as written. Throws std::runtime_error when the text
// cannot be read.
QStringList SpriteFilesOutside(const QString& definitionPath);

// Replaces the archive's sprites by those the definition text describes (individual
// palettes unless a palettetype line says otherwise). Image names are looked up in the
// definition's folder, ignoring letter case when the exact name is absent; a file that does
// not decode as a PCX picture is refused (listed in refusedFiles). Files outside the folder
// (SpriteFilesOutside) are read only when `allowOutside`. Throws std::runtime_error when the
// text cannot be read or names files outside its folder that are not allowed (the archive
// is then unchanged) and ESpriteBuildError when a repeated name's group or image is not a
// number.
TBuildResult BuildSprites(TSFF& sff, const QString& definitionPath, const TProgress& progress = {},
                          bool allowOutside = false);
