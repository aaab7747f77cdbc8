#pragma once
// The sprite document: the open archive, the current palette that stands for the archive's
// shared palette, the current position and the sprites chosen for batch commands. Every
// change is announced: a new position as Current, one sprite's numbers, axis or picture
// as Item (index -1: the current palette, so every picture), list edits as List.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

#include "app/Document.h"
#include "sprites/Sff.h"

class TSpriteDocument : public TDocument {
  Q_OBJECT
 public:
  TSFF Sff;
  // 256 colours in image order; colour 0 is the view's transparent colour.
  QByteArray CurrentPalette = QByteArray(768, '\0');
  int Position = 0;
  // The sprites (group, image) chosen in the thumbnail strip for the commands that work on
  // a choice of sprites.
  QList<QPair<int, int>> Chosen;

  TSpriteDocument() { New(); }
  // An archive of these sprites with individual palettes.
  explicit TSpriteDocument(std::vector<TSFFSprite> sprites) : TSpriteDocument() {
    Sff.Sprites = std::move(sprites);
  }

  // Individual palettes, one blank sprite, no palette.
  void New();
  // Replaces the archive with the file's (a backup copy first when asked). A version 2
  // archive is read whole and held as its version 1 conversion, read-only (Version2()),
  // until it is written as version 1. Sprite 0's own palette becomes the current one. Returns true
  // when the archive shares one palette that sprite 0 does not carry, so the user should be asked
  // for a palette file. Throws EDocumentNotOpened, naming the file, when it is not opened (no
  // sprite archive, a version this program cannot read, a file that cannot be opened, a damaged
  // archive of which only a part reads): the document is then untouched.
  bool Open(const QString& path, bool backupFirst);
  // Writes the archive with the given palette mode (1 shared, 0 individual). Throws
  // ESFFError; the previous file is then intact. A version 2 archive shown read-only is
  // editable once written (in version 1).
  void SaveAs(const QString& path, quint8 paletteMode);

  // The archive was read from a version 2 file: it is shown, not edited, and its file is
  // never written over without the user choosing to convert it.
  bool Version2() const { return Version2_; }

  int Count() const { return Sff.Count(); }
  bool Valid() const { return Position >= 0 && Position < Count(); }
  TSFFSprite& Current() { return Sff.Sprites[Position]; }
  const TSFFSprite& Current() const { return Sff.Sprites[Position]; }
  // Moves to `position` (clamped to the list); announced when it moved.
  void SetPosition(int position);
  // The colours every picture is shown with; announced as a change of every picture.
  void SetCurrentPalette(const QByteArray& colors);

  // The current sprite as shown (null when it cannot be shown).
  QImage CurrentImage() const { return Sff.DisplayImage(Position, CurrentPalette); }
  // The text after the "linked" caption: " ---" for a sprite with its own picture,
  // otherwise " group,image" of the sprite the link resolves to.
  QString LinkText() const;

  // Stores the edit boxes into the current sprite (16-bit values) and recounts groups.
  void CommitFields(int group, int image, int xAxis, int yAxis);
  void CommitComment(const QByteArray& comment);
  // Distinct group numbers in list order.
  QList<int> Groups() const;

 private:
  // Makes a freshly read archive the document's, from its first sprite.
  void Take(TSFF&& loaded, bool version2 = false);
  bool Version2_ = false;
};
