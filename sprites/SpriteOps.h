#pragma once
// The sprite list operations of the sprite page, on the document model: duplicate,
// delete, delete or renumber a group, crop, nudge, reorder and automatic order. Every
// change of the list keeps links designating the same sprites.
#include <QList>

#include "sprites/SpriteDocument.h"

enum class TDuplicate { Link, Copy };

// Inserts a copy of the current sprite's numbers after it (or at the end) as a link to it,
// or with a copy of its picture; the new sprite becomes current. False when a picture copy
// is asked of a sprite that has none.
bool DuplicateSprite(TSpriteDocument& doc, TDuplicate how);

// Removes the current sprite (never the last one left); links to it move to the first
// sprite that linked to it, which inherits the picture. False when nothing was removed.
bool DeleteSprite(TSpriteDocument& doc);

// A group, or only its images first..last when `range` is set.
struct TGroupRange {
  int Group = 0;
  bool Range = false;
  int First = 0;
  int Last = 0;
  bool Contains(const TSFFSprite& s) const {
    return s.Group() == Group && (!Range || (s.Image() >= First && s.Image() <= Last));
  }
};

// Removes every sprite of the group (or range); a blank sprite is left when nothing
// remains. Nothing happens while the archive holds a single sprite.
void DeleteGroup(TSpriteDocument& doc, const TGroupRange& which);
// Gives every sprite of the group (or range) the group number `to`.
void RenumberGroup(TSpriteDocument& doc, const TGroupRange& which, int to);

// Cuts the transparent border of the sprite at `position` (a picture of its own only);
// its axis and the axes of the sprites linked to it follow. False when nothing changed.
bool CropSprite(TSpriteDocument& doc, int position);

enum class TNudge { Up, Down, Left, Right };
// Moves the axis by one pixel; `moveImage` tells which way the picture appears to move.
void NudgeAxis(TSpriteDocument& doc, TNudge direction, bool moveImage);

// Every operation below that inserts, removes or moves sprites leaves each sprite showing
// the colours it showed: one that takes its palette from the sprites before it gets that
// palette as its own when its new neighbours would give it another (see
// TSFF::KeepShownPalettes). The reorders take the current palette for that.

// Moves the selected rows up (negative) or down (positive) by `by`, rows that would leave
// the list staying put; returns the rows' new indexes.
QList<int> MoveRows(TSFF& sff, QList<int> rows, int by, const QByteArray& currentPalette);
// Moves the selected rows to the top or the bottom of the list.
QList<int> MoveRowsToTop(TSFF& sff, const QList<int>& rows, const QByteArray& currentPalette);
QList<int> MoveRowsToBottom(TSFF& sff, const QList<int>& rows, const QByteArray& currentPalette);
// Group 9000 first, then by group, then by image.
void AutoOrder(TSFF& sff, const QByteArray& currentPalette);

// The reference sprite shown behind the current one: the picture of `position` as the
// sprite page shows it, its palette entries 1-255 changed by `effect` (0 none, 1 lighter
// by 80, 2 darker by 80, 3 grey from the channel mean). Entry 0 stays, so the reference
// keeps its transparent colour. A null image when the sprite cannot be shown.
QImage ReferencePicture(const TSFF& sff, int position, const QByteArray& currentPalette,
                        int effect);
