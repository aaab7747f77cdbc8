/*
 * Keeps the state of a zoomable picture canvas and paints it from that state: setters store values
 * and ask for a repaint, and paintEvent draws the layers back to front. Cross0_, the axis cross's
 * top left in view pixels, anchors the scene; the picture, reference, animation cross and ruler
 * zero are worked out from it and Zoom_ when needed. A left press chooses one drag kind, moves
 * apply the pointer's steps to it, and the release ends it and tells the owner through signals.
 * Shifts made by a drag are kept apart from the axis values, which only the setters change.
 */
#include "app/ui/DesignArea.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include "animations/BoxEditor.h"

namespace {

// Floor division, so that pixels left of or above the picture count as -1, -2, ...
int FloorDiv(int value, int divisor) {
  // Plain division rounds toward zero and would give pixel 0 a double width. With divisor 3, -1
  // gives -((1 + 2) / 3) = -1 and -4 gives -((4 + 2) / 3) = -2. The divisor must be positive.
  return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

}  // namespace

TDesignArea::TDesignArea(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Design"));
  setAutoFillBackground(false);
  // Moves must arrive with no button held too, for PointerMoved and the rulers' hair lines.
  setMouseTracking(true);
  setMinimumSize(200, 200);
  RefreshCursor();
}

void TDesignArea::SetBackground(const QColor& color) {
  Background_ = color.isValid() ? color : QColor(128, 128, 128);
  update();
}

void TDesignArea::SetCrossPicture(int index) {
  Cross_ = qBound(1, index, 4);
  update();
}

void TDesignArea::SetShowCross(bool show) {
  ShowCross_ = show;
  update();
}

void TDesignArea::SetZoom(int zoom) {
  const int old = Zoom_;
  // Zoom_ is at least 1, so the divisions by it and by `old` never meet zero.
  Zoom_ = qBound(1, zoom, 5);
  // Guides keep their place on the picture, measured in picture pixels.
  if (old != Zoom_ && GuideOffset_.x() >= 0)
    GuideOffset_ = QPoint(GuideOffset_.x() * Zoom_ / old, GuideOffset_.y() * Zoom_ / old);
  // The shift is in view pixels, so it scales with the zoom: 10 at zoom 2 becomes 15 at zoom 3.
  // Multiplying first keeps the fraction.
  PictureShift_ = PictureShift_ * Zoom_ / old;
  RefreshCursor();  // the eraser's cursor shows its block at the new zoom
  update();
  // Compared after clamping: asking for 9 when the zoom is already 5 emits nothing.
  if (old != Zoom_) emit ZoomChanged(Zoom_);
}

void TDesignArea::SetPicture(const QImage& picture, int xAxis, int yAxis, const QString& message) {
  Picture_ = picture;
  XAxis_ = xAxis;
  YAxis_ = yAxis;
  // ImageRect adds the shift to the place the axis gives, so one left from the previous picture
  // would displace the new one.
  PictureShift_ = {};
  Message_ = picture.isNull() ? message : QString();
  Rebuild();
}

void TDesignArea::ClearPicture() {
  SetPicture(QImage(), 0, 0);
}

void TDesignArea::SetTransparent(bool on, QRgb color) {
  Transparent_ = on;
  TransparentColor_ = color;
  Rebuild();
}

void TDesignArea::SetReference(const QImage& picture, int xAxis, int yAxis,
                               const QString& message) {
  Reference_ = picture;
  RefXAxis_ = xAxis;
  RefYAxis_ = yAxis;
  ReferenceMessage_ = picture.isNull() ? message : QString();
  // Only the reference is prepared again; Rebuild would convert the main picture as well.
  ReferenceShown_ = Prepared(Reference_, Transparent_, TransparentColor_);
  update();
}

void TDesignArea::ClearReference() {
  SetReference(QImage(), 0, 0);
}

// Returns a copy ready to draw in which the transparent colour has alpha 0. QImage shares its data
// until written to, so the picture passed in keeps its own pixels and colour table.
QImage TDesignArea::Prepared(const QImage& picture, bool transparent, QRgb color) {
  if (!transparent || picture.isNull()) return picture;
  QImage shown = picture;
  if (shown.format() == QImage::Format_Indexed8) {
    QVector<QRgb> table = shown.colorTable();
    // For indexed pictures the colour table entry is changed, not the pixels, and `color` plays no
    // part.
    if (!table.isEmpty()) table[0] = qRgba(0, 0, 0, 0);
    shown.setColorTable(table);
    return shown;
  }
  // In this format a scan line is an array of QRgb, which the cast below relies on.
  shown = shown.convertToFormat(QImage::Format_ARGB32);
  // Converted pixels without transparency have alpha 255, so the key gets it too: 0x00FF00FF is
  // compared as 0xFFFF00FF.
  const QRgb key = color | 0xFF000000u;
  for (int y = 0; y < shown.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
    for (int x = 0; x < shown.width(); ++x)
      if (row[x] == key) row[x] = 0;
  }
  return shown;
}

void TDesignArea::Rebuild() {
  Shown_ = Prepared(Picture_, Transparent_, TransparentColor_);
  ReferenceShown_ = Prepared(Reference_, Transparent_, TransparentColor_);
  update();
}

void TDesignArea::SetRulers(bool on) {
  Rulers_ = on;
  update();
}

void TDesignArea::SetGuides(bool on) {
  Guides_ = on;
  update();
}

int TDesignArea::GuideLeft() const {
  const QRect r = ImageRect();
  // With no picture to measure from, the offset counts from the axis pixel instead.
  if (r.isNull()) return Cross0_.x() + 7 * Zoom_ + GuideOffset_.x();
  // The initial offset of -1 puts the line on the first column past the picture: left 100 and
  // width 40 give 140.
  return r.left() + (GuideOffset_.x() >= 0 ? GuideOffset_.x() : r.width());
}

int TDesignArea::GuideTop() const {
  const QRect r = ImageRect();
  if (r.isNull()) return Cross0_.y() + 7 * Zoom_ + GuideOffset_.y();
  return r.top() + (GuideOffset_.y() >= 0 ? GuideOffset_.y() : r.height());
}

void TDesignArea::SetGuidePositions(int left, int top) {
  const QRect r = ImageRect();
  // This must be the same origin that GuideLeft and GuideTop add, or the lines would jump when
  // read back and set again, as each step of a guide drag does.
  const QPoint origin = r.isNull() ? Cross0_ + QPoint(7, 7) * Zoom_ : r.topLeft();
  GuideOffset_ = QPoint(left, top) - origin;
  update();
}

void TDesignArea::SetTool(TTool tool) {
  Tool_ = tool;
  RefreshCursor();
}

void TDesignArea::SetPaintTools(const TPaintTools& tools) {
  Paint_ = tools;
  RefreshCursor();
}

namespace {

// The eraser's cursor: the 5 x 5 block it clears, drawn at the zoom in use, its hot spot
// on the block's top-left pixel.
QCursor EraserCursor(int zoom) {
  const int side = 5 * zoom;
  // One pixel more on each side holds the black frame outside the block. At zoom 2 the block is 10
  // wide and the pixmap 12, so the block starts at (1, 1), the hot spot.
  QPixmap pm(side + 2, side + 2);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.drawRect(0, 0, side + 1, side + 1);
  p.setPen(Qt::white);
  p.drawRect(1, 1, side - 1, side - 1);
  return QCursor(pm, 1, 1);
}

// A pencil whose tip is the hot spot.
QCursor PencilCursor() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(250, 210, 80));
  // The first point is the tip and has to agree with the hot spot given below.
  const QPointF body[] = {{1, 15}, {3, 10}, {12, 1}, {15, 4}, {6, 13}};
  p.drawPolygon(body, 5);
  return QCursor(pm, 1, 15);
}

}  // namespace

// Several tools may be pressed at once: the picker wins, then the eraser, then the pencil, and
// fill shows its cross only when alone. mouseReleaseEvent calls this to undo the closed hand of a
// drag.
void TDesignArea::RefreshCursor() {
  if (Tool_ == TTool::Picker || (Paint_.fill && !Paint_.pencil && !Paint_.eraser))
    setCursor(Qt::CrossCursor);
  else if (Paint_.eraser)
    setCursor(EraserCursor(Zoom_));
  else if (Paint_.pencil)
    setCursor(PencilCursor());
  else
    setCursor(Qt::OpenHandCursor);
}

QRect TDesignArea::ImageRect() const {
  if (Picture_.isNull()) return {};
  // With the cross at 100, zoom 2 and x axis 20, the left edge is 100 - 2 * 13 = 74. Picture
  // column 20 then starts at 74 + 40 = 114, the cross's centre column at 100 + 14.
  return QRect(Cross0_.x() - Zoom_ * (XAxis_ - 7) + PictureShift_.x(),
               Cross0_.y() - Zoom_ * (YAxis_ - 7) + PictureShift_.y(), Picture_.width() * Zoom_,
               Picture_.height() * Zoom_);
}

QRect TDesignArea::ReferenceRect() const {
  if (Reference_.isNull()) return {};
  // PictureShift_ is left out, so the reference stays under the cross while the main picture is
  // dragged.
  return QRect(Cross0_.x() - Zoom_ * (RefXAxis_ - 7), Cross0_.y() - Zoom_ * (RefYAxis_ - 7),
               Reference_.width() * Zoom_, Reference_.height() * Zoom_);
}

QRect TDesignArea::CrossRect() const {
  return QRect(Cross0_, QSize(15, 15) * Zoom_);
}

// Without a picture the position is counted from where one with the current axis would start. With
// the left edge at 74 and zoom 2, view x 77 is pixel 1 and 73 is pixel -1.
QPoint TDesignArea::PixelAt(const QPoint& viewPosition) const {
  const QRect r = ImageRect();
  const QPoint origin =
      r.isNull() ? Cross0_ - QPoint(Zoom_ * (XAxis_ - 7), Zoom_ * (YAxis_ - 7)) : r.topLeft();
  return {FloorDiv(viewPosition.x() - origin.x(), Zoom_),
          FloorDiv(viewPosition.y() - origin.y(), Zoom_)};
}

void TDesignArea::CenterImage() {
  // While this is set, resizeEvent keeps putting the cross in the middle; MoveCross and panning
  // the animation scene clear it.
  Centered_ = true;
  Cross0_ = QPoint(width() / 2, height() / 2);
  PictureShift_ = {};
  update();
}

void TDesignArea::MoveCross(const QPoint& topLeft) {
  // The shift takes up the opposite of the cross's step, so ImageRect stays put: cross 100 to 110
  // makes the shift 10 less. It needs the old Cross0_, so it comes before the assignment.
  PictureShift_ -= topLeft - Cross0_;
  Cross0_ = topLeft;
  Centered_ = false;
  update();
}

void TDesignArea::MovePicture(const QPoint& delta) {
  PictureShift_ += delta;
  update();
}

void TDesignArea::resizeEvent(QResizeEvent*) {
  if (Centered_) Cross0_ = QPoint(width() / 2, height() / 2);
}

// Decides what the following moves will do. The tests run from the smallest target to the largest,
// since the first hit wins and the picture would otherwise swallow the guides and crosses lying
// over it.
void TDesignArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  DragLast_ = p;
  Drag_ = TDrag::None;
  // The picker starts no drag; mouseReleaseEvent reports the pixel once the button is let go.
  if (Tool_ != TTool::None) return;
  if (Paint_.Any() && Scene_ == TScene::Sprite) {
    Painting_ = true;
    LastPainted_ = PixelAt(p);
    // Fill alone sends nothing here; the owner hears of it through PaintReleased.
    if (Paint_.pencil || Paint_.eraser) emit PaintedAt(LastPainted_);
    return;
  }
  // At zoom 1 a guide is a single pixel wide, so at least 3 view pixels on either side also catch
  // it.
  const int grip = std::max(3, Zoom_);
  if (Scene_ == TScene::Animation) {
    // Handles first, then the two crosses (small, easily covered by a box), then boxes.
    const THandle handle = Boxes_ ? Boxes_->HandleAt(p) : THandle::None;
    if (handle != THandle::None) {
      Drag_ = TDrag::Handle;
      DragHandle_ = static_cast<int>(handle);
      HandleCentre_ = Boxes_->HandleRects()[static_cast<int>(handle)].center() + QPoint(1, 1);
    } else if (ShowAirCross_ && AnimationCrossRect().contains(p)) {
      Drag_ = TDrag::AirCross;
    } else if (ShowCross_ && CrossRect().contains(p)) {
      Drag_ = TDrag::Cross;
    } else if (Boxes_ && Boxes_->PickAt(p) >= 0) {
      Drag_ = TDrag::Box;
      // Sent on the press; BoxesEdited follows on the release, even if the pointer did not move.
      emit BoxSelected();
      update();
    } else if (ImageRect().contains(p)) {
      Drag_ = TDrag::Picture;
    }
  } else if (Guides_ && p.x() >= GuideLeft() - grip && p.x() <= GuideLeft() + Zoom_ + grip) {
    // Reached only in the sprite scene: guides are drawn in the animation scene too but cannot be
    // dragged there.
    Drag_ = TDrag::GuideLeft;
  } else if (Guides_ && p.y() >= GuideTop() - grip && p.y() <= GuideTop() + Zoom_ + grip) {
    Drag_ = TDrag::GuideTop;
  } else if (ShowCross_ && CrossRect().contains(p)) {
    Drag_ = TDrag::Cross;
  } else if (ImageRect().contains(p)) {
    Drag_ = TDrag::Picture;
  }
  if (Drag_ == TDrag::Picture || Drag_ == TDrag::Cross || Drag_ == TDrag::AirCross)
    setCursor(Qt::ClosedHandCursor);
}

void TDesignArea::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  Pointer_ = p;
  const QPoint delta = p - DragLast_;
  // Updated on every move, so each step is applied once.
  DragLast_ = p;
  if (Painting_ && (Paint_.pencil || Paint_.eraser)) {
    // Every picture pixel between the last one and this one, so a quick stroke leaves
    // no gaps.
    const QPoint to = PixelAt(p);
    const QPoint from = LastPainted_;
    // The longer axis sets the count, so neighbouring points are at most one pixel apart. From (2,
    // 5) to (6, 7) there are 4 steps: (3, 5), (4, 6), (5, 6), (6, 7). The start was already
    // reported, and a move within one pixel reports nothing.
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    for (int i = 1; i <= steps; ++i)
      emit PaintedAt(QPoint(from.x() + (to.x() - from.x()) * i / steps,
                            from.y() + (to.y() - from.y()) * i / steps));
    LastPainted_ = to;
  }
  switch (Drag_) {
    case TDrag::Picture:
      if (Scene_ == TScene::Animation) {
        // The whole scene pans: both crosses, the picture and, once shown again, the boxes.
        Cross0_ += delta;
        Centered_ = false;
        update();
        emit ScenePanned();
        break;
      }
      MovePicture(delta);
      emit PictureDragged();
      break;
    case TDrag::AirCross: {
      // Kept in view pixels, so that at higher zooms moves smaller than a picture pixel add up
      // instead of being lost.
      AirShift_ += delta;
      // What remains is AirOffset_ * zoom + AirShift_. At zoom 2, offset 5 and shift 7 give 17,
      // reported as 17 / 2 = 8.
      const QPoint mark = AnimationCrossRect().topLeft() + QPoint(7, 7) * Zoom_ - Origin();
      update();
      emit AnimationCrossDragged(QPoint(mark.x() / Zoom_, mark.y() / Zoom_));
      break;
    }
    // Box and handle drags start only with a box editor set, so Boxes_ is not tested here; the
    // editor must stay set until the release.
    case TDrag::Box:
      Boxes_->MoveSelected(delta);
      update();
      break;
    case TDrag::Handle:
      // The steps add up to a point in the view, and the editor is given that point, not the step.
      HandleCentre_ += delta;
      Boxes_->DragHandle(static_cast<THandle>(DragHandle_), HandleCentre_);
      update();
      break;
    case TDrag::Cross:
      MoveCross(Cross0_ + delta);
      emit CrossDragged();
      break;
    case TDrag::GuideLeft:
      // Both offsets are written, so dragging one guide also fixes the other, still unplaced one
      // at the place where it now stands.
      SetGuidePositions(GuideLeft() + delta.x(), GuideTop());
      break;
    case TDrag::GuideTop:
      SetGuidePositions(GuideLeft(), GuideTop() + delta.y());
      break;
    case TDrag::None:
      break;
  }
  // Worked out after the drag has been applied, so it names the pixel now under the pointer.
  const QPoint pixel = PixelAt(p);
  emit PointerMoved(pixel.x(), pixel.y());
  if (Rulers_) update();
}

void TDesignArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The drag is ended before any signal goes out, so a slot that calls back finds the view idle.
  const TDrag was = Drag_;
  Drag_ = TDrag::None;
  RefreshCursor();
  if (Painting_) {
    Painting_ = false;
    emit PaintReleased(PixelAt(event->position().toPoint()));
    return;
  }
  switch (was) {
    case TDrag::None:
      if (Tool_ == TTool::Picker) emit PickReleased(PixelAt(event->position().toPoint()));
      break;
    case TDrag::Box:
    case TDrag::Handle:
      emit BoxesEdited();
      break;
    case TDrag::AirCross:
      emit AnimationCrossReleased();
      break;
    case TDrag::Cross:
      emit CrossReleased();
      break;
    default:
      break;
  }
}

bool TDesignArea::event(QEvent* event) {
  // With a box editor set, tooltip requests end here: a box shows its text, and anywhere else an
  // open tooltip is hidden.
  if (event->type() == QEvent::ToolTip && Boxes_) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int shape = Boxes_->ShapeAt(help->pos());
    if (shape >= 0)
      QToolTip::showText(help->globalPos(), Boxes_->Tooltip(shape), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(event);
}

void TDesignArea::SetScene(TScene scene) {
  Scene_ = scene;
  update();
}

void TDesignArea::SetAnimationCross(bool show, const QPoint& offset) {
  ShowAirCross_ = show;
  AirOffset_ = offset;
  // The new offset already says where the cross belongs; a shift left from a drag would be added
  // on top of it.
  AirShift_ = {};
  update();
}

QRect TDesignArea::AnimationCrossRect() const {
  return QRect(Origin() + AirOffset_ * Zoom_ - QPoint(7, 7) * Zoom_ + AirShift_,
               QSize(16, 16) * Zoom_);
}

void TDesignArea::SetBoxEditor(TBoxEditor* editor) {
  // Only the pointer is kept and nothing here deletes the editor, so its owner must pass null or
  // another editor before destroying it.
  Boxes_ = editor;
  update();
}

// The caller checks that Boxes_ is set. Handles are drawn after all the boxes, so no outline
// covers them.
void TDesignArea::PaintBoxes(QPainter& p) const {
  const auto& shapes = Boxes_->Shapes();
  for (int i = 0; i < static_cast<int>(shapes.size()); ++i) {
    const TBoxShape& shape = shapes[i];
    QColor color;
    switch (shape.kind) {
      case TBoxKind::Attack:
        color = Qt::red;
        break;
      case TBoxKind::Body:
        color = Qt::blue;
        break;
      case TBoxKind::DefaultAttack:
        color = Qt::yellow;
        break;
      case TBoxKind::DefaultBody:
        color = Qt::green;
        break;
    }
    const QRect r = shape.rect;
    // An outline zoom pixels wide inside the box's rectangle.
    p.setPen(Qt::NoPen);
    p.setBrush(i == Boxes_->Selected() ? QBrush(color, Qt::BDiagPattern) : QBrush());
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
    const int z = Zoom_;
    p.fillRect(QRect(r.left(), r.top(), r.width(), z), color);
    // QRect::bottom() is the last row inside: top 10, height 20 and zoom 2 give bottom 29 and a
    // strip on rows 28 and 29.
    p.fillRect(QRect(r.left(), r.bottom() - z + 1, r.width(), z), color);
    p.fillRect(QRect(r.left(), r.top(), z, r.height()), color);
    p.fillRect(QRect(r.right() - z + 1, r.top(), z, r.height()), color);
  }
  if (Boxes_->Selected() < 0) return;
  for (const QRect& handle : Boxes_->HandleRects()) {
    p.fillRect(handle, Qt::black);
    p.fillRect(handle.adjusted(1, 1, -1, -1), Qt::white);
  }
}

void TDesignArea::leaveEvent(QEvent*) {
  // A negative x tells PaintRulers that there is no pointer to mark.
  Pointer_ = QPoint(-1, -1);
  if (Rulers_) update();
}

void TDesignArea::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Background_);
  if (!ReferenceShown_.isNull()) {
    p.drawImage(ReferenceRect(), ReferenceShown_);
  } else if (!ReferenceMessage_.isEmpty()) {
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(kRulerSize + 4, kRulerSize + 4, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               ReferenceMessage_);
  }
  if (!Shown_.isNull()) {
    // The image is stretched to the zoomed rectangle without smoothing, so each picture pixel
    // becomes a sharp block.
    p.drawImage(ImageRect(), Shown_);
  } else if (!Message_.isEmpty()) {
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, Message_);
  }
  if (ShowCross_) p.drawPixmap(CrossRect(), CrossPixmap(Cross_));
  if (Scene_ == TScene::Animation && ShowAirCross_)
    p.drawPixmap(AnimationCrossRect(), AnimationCrossPixmap());
  if (Scene_ == TScene::Animation && Boxes_) PaintBoxes(p);
  if (Guides_) {
    // Zoom pixels thick, spanning the view less 5 pixels.
    const QColor guide(0, 200, 255);
    p.fillRect(QRect(GuideLeft(), 0, Zoom_, height() - 5), guide);
    p.fillRect(QRect(0, GuideTop(), width() - 5, Zoom_), guide);
  }
  // Last, so the rulers cover whatever reaches the view's edges.
  if (Rulers_) PaintRulers(p);
}

void TDesignArea::PaintRulers(QPainter& p) const {
  const int s = kRulerSize;
  const QColor face(240, 236, 220), ink(60, 60, 60);
  // Zero of both scales is the axis pixel under the cross centre.
  const QPoint zero = Cross0_ + QPoint(7, 7) * Zoom_;
  const QRect top(0, 0, width(), s), bottom(0, height() - s, width(), s);
  const QRect left(0, 0, s, height()), right(width() - s, 0, s, height());
  for (const QRect& r : {top, bottom, left, right}) p.fillRect(r, face);
  QFont small = font();
  small.setPixelSize(9);
  p.setFont(small);
  p.setPen(ink);
  // A tick every 10 picture pixels when there is room, longer ones every 50 with a label.
  const int step = Zoom_ >= 2 ? 5 : 10;
  auto ticks = [&](int from, int to, int origin, auto draw) {
    // Rounding down to a multiple of the step keeps the labels on multiples of 50. At zoom 2 with
    // the zero at 114, FloorDiv(-114, 10) = -12 gives -60, drawn at -6, just outside the view.
    const int first = FloorDiv(from - origin, Zoom_ * step) * step;
    for (int v = first; origin + v * Zoom_ <= to; v += step) draw(origin + v * Zoom_, v);
  };
  ticks(0, width(), zero.x(), [&](int x, int v) {
    const int len = v % 50 == 0 ? s / 2 : v % 10 == 0 ? s / 3 : s / 5;
    p.drawLine(x, s - 1, x, s - 1 - len);
    p.drawLine(x, height() - s, x, height() - s + len);
    if (v % 50 == 0) {
      p.drawText(QRect(x + 2, 0, 40, s / 2 + 2), Qt::AlignLeft | Qt::AlignTop, QString::number(v));
      p.drawText(QRect(x + 2, height() - s / 2 - 2, 40, s / 2 + 2), Qt::AlignLeft | Qt::AlignBottom,
                 QString::number(v));
    }
  });
  ticks(0, height(), zero.y(), [&](int y, int v) {
    const int len = v % 50 == 0 ? s / 2 : v % 10 == 0 ? s / 3 : s / 5;
    p.drawLine(s - 1, y, s - 1 - len, y);
    p.drawLine(width() - s, y, width() - s + len, y);
    if (v % 50 == 0) {
      p.drawText(QRect(1, y + 1, s, 10), Qt::AlignLeft | Qt::AlignTop, QString::number(v));
      p.drawText(QRect(width() - s + 1, y + 1, s, 10), Qt::AlignLeft | Qt::AlignTop,
                 QString::number(v));
    }
  });
  // Plain corners where the rulers meet.
  for (const QPoint& corner : {QPoint(0, 0), QPoint(width() - s, 0), QPoint(0, height() - s),
                               QPoint(width() - s, height() - s)})
    p.fillRect(QRect(corner, QSize(s, s)), face);
  // The edge lines run through the corners, so they are drawn after the corners are filled.
  p.drawLine(top.bottomLeft(), top.bottomRight());
  p.drawLine(bottom.topLeft(), bottom.topRight());
  p.drawLine(left.topRight(), left.bottomRight());
  p.drawLine(right.topLeft(), right.bottomLeft());
  if (Pointer_.x() < 0) return;
  // Hair lines at the pointer.
  p.setPen(Qt::red);
  p.drawLine(Pointer_.x(), 0, Pointer_.x(), s - 1);
  p.drawLine(Pointer_.x(), height() - s, Pointer_.x(), height() - 1);
  p.drawLine(0, Pointer_.y(), s - 1, Pointer_.y());
  p.drawLine(width() - s, Pointer_.y(), width() - 1, Pointer_.y());
}

QPixmap CrossPixmap(int index) {
  constexpr int kSize = 15;
  // ImageRect and Origin count on the axis being at 7, so every variant has to be centred on this
  // pixel.
  constexpr int c = 7;
  QPixmap pm(kSize, kSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  switch (qBound(1, index, 4)) {
    case 1:  // thin full cross
      p.setPen(QPen(Qt::black, 1));
      p.drawLine(0, c, kSize - 1, c);
      p.drawLine(c, 0, c, kSize - 1);
      break;
    case 2:  // red cross with a light edge, visible on any background
      p.setPen(QPen(Qt::white, 1));
      // A one-pixel pen makes drawRect cover one pixel more than its width: columns 6 to 8,
      // leaving a white edge on both sides of the red line at 7.
      p.drawRect(c - 1, 0, 2, kSize - 1);
      p.drawRect(0, c - 1, kSize - 1, 2);
      p.setPen(QPen(Qt::red, 1));
      p.drawLine(0, c, kSize - 1, c);
      p.drawLine(c, 0, c, kSize - 1);
      break;
    case 3:  // cross with a ring
      p.setPen(QPen(Qt::blue, 1));
      p.drawEllipse(QPoint(c, c), 5, 5);
      p.drawLine(0, c, kSize - 1, c);
      p.drawLine(c, 0, c, kSize - 1);
      break;
    default:  // arms that leave the axis pixel itself free
      p.setPen(QPen(Qt::yellow, 1));
      // The arms stop at 5 and start again at 9, which leaves pixels 6 to 8 open around the axis.
      p.drawLine(0, c, c - 2, c);
      p.drawLine(c + 2, c, kSize - 1, c);
      p.drawLine(c, 0, c, c - 2);
      p.drawLine(c, c + 2, c, kSize - 1);
      break;
  }
  return pm;
}

QPixmap AnimationCrossPixmap() {
  // Must match the 16 x 16 of AnimationCrossRect, or the pixmap would be scaled unevenly and its
  // mark would leave (7, 7).
  constexpr int kSize = 16;
  constexpr int c = 7;
  QPixmap pm(kSize, kSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  // A diagonal cross, so it cannot be mistaken for the axis cross under it.
  p.setPen(QPen(QColor(255, 128, 0), 1));
  p.drawLine(c - 5, c - 5, c + 5, c + 5);
  p.drawLine(c - 5, c + 5, c + 5, c - 5);
  p.drawRect(c - 1, c - 1, 2, 2);
  return pm;
}
