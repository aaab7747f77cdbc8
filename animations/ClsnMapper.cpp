/*
 * Turns a frame's picture into collision boxes: SolidCells marks the grid cells that hold little
 * enough background, Map covers them with rectangles, and CellMap and Preview show the same grid
 * as pictures. Source and settings, and for Map the geometry, have to be set before these calls;
 * the grid is computed anew each time. ApplyAutomaticBoxes runs a new mapper for each frame,
 * appends the boxes to the chosen list and sends the frame through a TBoxEditor, so a later frame
 * works on an action the earlier ones may have changed.
 */
#include "animations/ClsnMapper.h"

#include <algorithm>

#include "animations/AirOps.h"
#include "animations/BoxEditor.h"
#include "sprites/Sff.h"

namespace {

// Alpha is forced to full so that a colour-table entry with transparency still equals the same
// red, green and blue read from a picture.
QRgb Opaque(QRgb colour) {
  return colour | 0xFF000000u;
}

}  // namespace

// ---------------------------------------------------------------- the mapper

void TCLSNMapper::SetSource(const QImage& picture) {
  Source_ = picture;
  const QList<QRgb> table = picture.colorTable();
  Background_ = Opaque(table.isEmpty() ? qRgb(0, 0, 0) : table[0]);
}

void TCLSNMapper::SetGeometry(QPoint axis, QPoint offset, bool flipH, bool flipV) {
  Axis_ = axis;
  Offset_ = offset;
  FlipH_ = flipH;
  FlipV_ = flipV;
}

// Adding 63 modulo 256 changes every channel, so the marking can never equal the background: 200
// becomes 263 and wraps to 7.
QRgb TCLSNMapper::Marking() const {
  return qRgb((qRed(Background_) + 63) & 0xFF, (qGreen(Background_) + 63) & 0xFF,
              (qBlue(Background_) + 63) & 0xFF);
}

std::vector<char> TCLSNMapper::SolidCells(int* columns, int* rows) const {
  *columns = *rows = 0;
  const int c = Settings_.CellSize;
  const int w = Source_.width(), h = Source_.height();
  if (c <= 0 || w <= 0 || h <= 0 || w / c == 0 || h / c == 0) return {};
  *columns = w / c;
  *rows = h / c;

  // Which pixels are background, once, so the overlapping squares below only count.
  std::vector<char> background(static_cast<size_t>(w) * h);
  const QImage rgb = Source_.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < w; ++x)
      background[static_cast<size_t>(y) * w + x] = Opaque(line[x]) == Background_;
  }

  // A cell looks at c + 1 pixels each way, so neighbouring squares share their border
  // row and column; pixels past the picture's edge are not background.
  const int allowed = c * c * Settings_.Tolerance / 100;
  // With cells of 15 and a tolerance of 65, allowed is 225 * 65 / 100 = 146, though a full square
  // looks at 16 * 16 = 256 pixels.
  std::vector<char> solid(static_cast<size_t>(*columns) * *rows, 0);
  for (int i = 0; i < *rows; ++i)
    for (int j = 0; j < *columns; ++j) {
      int count = 0;
      for (int y = i * c; y <= std::min(i * c + c, h - 1); ++y)
        for (int x = j * c; x <= std::min(j * c + c, w - 1); ++x)
          count += background[static_cast<size_t>(y) * w + x];
      solid[static_cast<size_t>(i) * *columns + j] = count <= allowed;
    }

  if (!Settings_.Exact)
    for (int i = 0; i < *rows; ++i) {
      char* row = solid.data() + static_cast<size_t>(i) * *columns;
      const auto first = std::find(row, row + *columns, 1);
      if (first == row + *columns) continue;
      const auto last =
          std::find(std::make_reverse_iterator(row + *columns), std::make_reverse_iterator(row), 1);
      // A row 0 1 0 1 0 becomes 0 1 1 1 0; last.base() points just past the last solid cell, so
      // that cell is inside the filled range.
      std::fill(first, last.base(), 1);
    }
  return solid;
}

QImage TCLSNMapper::CellMap() const {
  int columns = 0, rows = 0;
  const std::vector<char> solid = SolidCells(&columns, &rows);
  if (solid.empty()) return {};
  QImage map(columns, rows, QImage::Format_RGB32);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j)
      map.setPixel(j, i, solid[static_cast<size_t>(i) * columns + j] ? Marking() : Background_);
  return map;
}

QImage TCLSNMapper::Preview() const {
  if (Source_.isNull()) return {};
  QImage preview = Source_.convertToFormat(QImage::Format_RGB888);
  int columns = 0, rows = 0;
  const std::vector<char> solid = SolidCells(&columns, &rows);
  const int c = Settings_.CellSize;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      if (!solid[static_cast<size_t>(i) * columns + j]) continue;
      // Here a square is exactly c pixels wide and high, without the shared border, as a pixel
      // inverted twice would get its old colour back.
      for (int y = i * c; y < i * c + c; ++y) {
        uchar* line = preview.scanLine(y);
        for (int k = j * c * 3; k < (j * c + c) * 3; ++k) line[k] = 255 - line[k];
      }
    }
  return preview;
}

const TAIRClsnList& TCLSNMapper::Map() {
  Result_.clear();
  int columns = 0, rows = 0;
  std::vector<char> solid = SolidCells(&columns, &rows);
  const auto at = [&](int j, int i) -> char& {
    return solid[static_cast<size_t>(i) * columns + j];
  };
  // The first row at or below `from` where column `j` is no longer solid.
  const auto runEnd = [&](int j, int from) {
    int i = from;
    while (i < rows && at(j, i)) ++i;
    return i;
  };

  const int c = Settings_.CellSize;
  const int w = Source_.width(), h = Source_.height();
  // The picture's top-left corner relative to the animation origin.
  const int left0 = FlipH_ ? Axis_.x() + Offset_.x() - w : -(Axis_.x() - Offset_.x());
  // In both cases the axis lands on the offset. With axis 20, offset 5 and height 50 the plain top
  // is -15 and row 20 lies at 5; flipped, the top is -25 and the axis, now at row 30, lies at 5
  // again.
  const int top0 = FlipV_ ? Axis_.y() + Offset_.y() - h : -(Axis_.y() - Offset_.y());

  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      if (!at(j, i)) continue;
      int right = j;
      while (right < columns && at(right, i)) ++right;
      // right and bottom are exclusive. The height follows the rightmost column, so without
      // VerticalBoxes the box may cover cells further left that are not solid.
      int bottom = runEnd(right - 1, i);
      if (Settings_.VerticalBoxes) {
        bottom = std::min(bottom, runEnd(j, i));
      } else if (right < columns) {
        // Stop one row before the shape grows wider on the right.
        int wider = i;
        while (wider < rows && !at(right, wider)) ++wider;
        // For rows 0110 and 1111 the first box stops after row 0, because column 3 is solid in row
        // 1, and row 1 gets a box of its own; VerticalBoxes would take columns 1 and 2 through
        // both rows.
        bottom = std::min(bottom, wider);
      }
      for (int y = i; y < bottom; ++y)
        for (int x = j; x < right; ++x) at(x, y) = 0;
      if (right <= j || bottom <= i) continue;
      TAIRClsn box;
      box.X1 = left0 + j * c;
      box.X2 = left0 + right * c;
      box.Y1 = top0 + i * c;
      box.Y2 = top0 + bottom * c;
      const bool known = std::any_of(Result_.begin(), Result_.end(), [&](const TAIRClsn& b) {
        return b.X1 == box.X1 && b.Y1 == box.Y1 && b.X2 == box.X2 && b.Y2 == box.Y2;
      });
      if (!known) Result_.push_back(box);
    }
  return Result_;
}

// ---------------------------------------------------------------- frames

bool ApplyAutomaticBoxes(TAIRAction& action, int frame, const TSFF& sff,
                         const QByteArray& currentPalette, const TMapOptions& options,
                         bool showClsn1, bool showClsn2) {
  const int count = static_cast<int>(action.Frames.size());
  if (frame < 0 || frame >= count) return false;
  const TAIRAction before = action;
  const int first = options.AllFrames ? 0 : frame;
  const int last = options.AllFrames ? count - 1 : frame;
  for (int index = first; index <= last; ++index) {
    TAIRFrame& target = action.Frames[index];
    const TShownFrame shown = ShownFrame(target, sff, currentPalette);
    TCLSNMapper mapper;
    mapper.SetSource(shown.Picture);
    mapper.SetGeometry(shown.Axis, QPoint(target.X, target.Y), shown.Flip.Horizontal,
                       shown.Flip.Vertical);
    mapper.SetSettings(options.Settings);

    if (options.DeleteExisting && target.Clsn2) target.Clsn2->clear();
    TAIRClsnList boxes = mapper.Map();
    if (!boxes.empty()) {
      if (options.DefaultBoxes) {
        TAIRClsnList& defaults = options.Body ? action.Clsn2Default : action.Clsn1Default;
        for (TAIRClsn& box : boxes) box.FrameTag = index;
        defaults.insert(defaults.end(), boxes.begin(), boxes.end());
      } else {
        std::optional<TAIRClsnList>& own = options.Body ? target.Clsn2 : target.Clsn1;
        // Made only when there are boxes to add, so a frame where nothing was found does not gain
        // an empty list.
        if (!own) own.emplace();
        own->insert(own->end(), boxes.begin(), boxes.end());
      }
    }
    // The page shows the frame's boxes and commits them from the view, so they end up in
    // the view's order, as any other edit of the boxes would leave them.
    TBoxEditor view;
    // Origin 0 and zoom 1 make view pixels equal sprite pixels. Show has to precede Commit, which
    // rebuilds the lists from the shapes Show made.
    view.Show(action, index, QPoint(), 1, showClsn1, showClsn2);
    view.Commit(action, index);
  }
  return !(action == before);
}
