#pragma once
// Collision boxes proposed from a frame's sprite.
//
// The sprite is cut into square cells of c pixels. A cell is solid when its square holds
// few enough background pixels; without precise analysis each row of solid cells is then
// closed (everything between its leftmost and rightmost solid cell becomes solid), and a
// greedy scan covers the solid cells with rectangles. The rectangles come out as boxes in
// sprite pixels relative to the animation origin, so they sit on the sprite the way the
// animation page draws the frame.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <vector>

#include "animations/Air.h"
#include "animations/AirOps.h"

class TSFF;

// What the automatic-boxes dialog remembers from one use to the next.
struct TMapSettings {
  int CellSize = 15;   // c, pixels
  int Tolerance = 65;  // T, percent of c·c
  bool Exact = false;  // precise analysis: rows are not closed
  bool VerticalBoxes = false;

  bool operator==(const TMapSettings&) const = default;
};

class TCLSNMapper {
 public:
  // The picture exactly as the page shows it (already mirrored for flipped frames). The
  // background is the colour of its colour-table entry 0; a picture without a colour
  // table has black there, as a true-colour bitmap's palette would.
  void SetSource(const QImage& picture);
  // The sprite's own axis (not mirrored), the frame's offset and its flips. The picture's
  // size comes from the source.
  void SetGeometry(QPoint axis, QPoint offset, bool flipH, bool flipV);
  void SetSettings(const TMapSettings& settings) { Settings_ = settings; }
  const TMapSettings& Settings() const { return Settings_; }

  QRgb Background() const { return Background_; }
  // Background plus 63 on each of red, green and blue, each wrapping at 256.
  QRgb Marking() const;

  // One pixel per whole cell: solid cells in the marking colour, the others in the
  // background colour. Null when the source or the cell size leaves no cell.
  QImage CellMap() const;
  // A 24-bit copy of the source with the square of every solid cell inverted.
  QImage Preview() const;
  // Computes the boxes (FrameTag 0), in the order found, each corner set only once.
  const TAIRClsnList& Map();
  const TAIRClsnList& Result() const { return Result_; }

 private:
  // Row-major, floor(W / c) by floor(H / c); empty when there is no whole cell.
  std::vector<char> SolidCells(int* columns, int* rows) const;

  QImage Source_;
  QRgb Background_ = qRgb(0, 0, 0);
  TMapSettings Settings_;
  QPoint Axis_, Offset_;
  bool FlipH_ = false, FlipV_ = false;
  TAIRClsnList Result_;
};

// The automatic-boxes command as the dialog sets it up.
struct TMapOptions {
  TMapSettings Settings;
  bool DeleteExisting = false;  // empties the frame's own Clsn2 list first, whatever the target
  bool AllFrames = false;
  bool DefaultBoxes = false;
  bool Body = true;  // Clsn2 (body) boxes; attack boxes (Clsn1) when off
};

// Runs the mapper on frame `frame` (or, with AllFrames, on every frame in order) and files
// the boxes: in the action's default list of their kind, tagged with the frame's index,
// or in the frame's own list. Lists are made when missing; boxes already there stay.
// Afterwards each frame's boxes go once through the box view, as the page shows and
// commits them (kinds whose display is off are left as computed). Returns whether any
// frame had a list emptied or boxes added.
bool ApplyAutomaticBoxes(TAIRAction& action, int frame, const TSFF& sff,
                         const QByteArray& currentPalette, const TMapOptions& options,
                         bool showClsn1 = true, bool showClsn2 = true);
