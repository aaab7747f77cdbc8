#pragma once
// The work area's design view: the canvas the sprite and animation pages draw on. A
// picture is placed under the axis cross by its axis: with the cross picture's top left
// at (cl, ct) and its centre pixel at (7, 7),
//   image left = cl - zoom * (x axis - 7),  image top = ct - zoom * (y axis - 7),
// and both the picture and the cross are drawn zoom times their size.
//
// Around that the view offers a reference picture drawn behind the main one, four rulers
// whose zero is the axis and whose hair lines follow the pointer, and two guide lines
// that stay where they were put relative to the picture's top left corner. The picture
// and the cross can be dragged; the owner decides what a drag means for the axis.
#include <QColor>
#include <QImage>
#include <QWidget>

class TBoxEditor;

class TDesignArea : public QWidget {
  Q_OBJECT
 public:
  // What a press of the left button does.
  enum class TTool { None, Picker };
  // What dragging means: on the sprite page the picture or the cross moves on its own;
  // on the animation page the picture pans the whole scene and boxes can be edited.
  enum class TScene { Sprite, Animation };

  explicit TDesignArea(QWidget* parent = nullptr);

  void SetBackground(const QColor& color);
  QColor Background() const { return Background_; }
  void SetCrossPicture(int index);  // 1..4
  int CrossPicture() const { return Cross_; }
  void SetShowCross(bool show);
  bool ShowCross() const { return ShowCross_; }

  void SetZoom(int zoom);  // 1..5
  int Zoom() const { return Zoom_; }
  // The picture with its axis; a null picture shows `message` instead (when given).
  // A picture dragged away from its place returns to it.
  void SetPicture(const QImage& picture, int xAxis, int yAxis, const QString& message = {});
  void ClearPicture();
  const QImage& Picture() const { return Picture_; }
  // Pixels of colour index 0 (or of `color` for true-colour pictures) are not drawn.
  void SetTransparent(bool on, QRgb color);
  bool Transparent() const { return Transparent_; }

  // The reference picture behind the main one, placed by its own axis under the same
  // cross, with the same zoom and transparency. A null picture shows `message` in the
  // view's top left corner instead (when given).
  void SetReference(const QImage& picture, int xAxis, int yAxis, const QString& message = {});
  void ClearReference();
  QRect ReferenceRect() const;

  void SetRulers(bool on);
  bool Rulers() const { return Rulers_; }
  static constexpr int kRulerSize = 18;

  // Guide lines: `gLeft` is vertical, `gTop` horizontal. Their positions are view
  // coordinates of the line's first pixel column or row.
  void SetGuides(bool on);
  bool Guides() const { return Guides_; }
  int GuideLeft() const;
  int GuideTop() const;
  // Puts the guides at a view position (as a drag would leave them).
  void SetGuidePositions(int left, int top);

  void SetTool(TTool tool);
  TTool Tool() const { return Tool_; }
  // The sprite page's drawing tools, read together: every pressed one acts.
  struct TPaintTools {
    bool pencil = false, eraser = false, fill = false;
    bool Any() const { return pencil || eraser || fill; }
  };
  void SetPaintTools(const TPaintTools& tools);
  const TPaintTools& PaintTools() const { return Paint_; }
  void SetScene(TScene scene);
  TScene Scene() const { return Scene_; }

  // The view point of the axis: the axis cross's top left + 7 zoom.
  QPoint Origin() const { return Cross0_ + QPoint(7, 7) * Zoom_; }
  // The animation cross (16 x 16, its mark at (7, 7)) marks origin + zoom * offset.
  void SetAnimationCross(bool show, const QPoint& offset);
  QRect AnimationCrossRect() const;
  QPoint AnimationOffset() const { return AirOffset_; }
  // The collision boxes drawn over the picture and edited with the mouse; null for none.
  void SetBoxEditor(TBoxEditor* editor);

  // The cross picture's top left, and the picture's rectangle in view coordinates.
  QPoint CrossPosition() const { return Cross0_; }
  QRect ImageRect() const;
  // The picture pixel under a view position (may lie outside the picture).
  QPoint PixelAt(const QPoint& viewPosition) const;
  // Puts the cross at the middle of the view.
  void CenterImage();
  // Moves the cross to a view position; the picture stays where it is on screen.
  void MoveCross(const QPoint& topLeft);
  // Moves the picture on screen by `delta` view pixels.
  void MovePicture(const QPoint& delta);

 signals:
  // The pointer's position in picture pixels (for the status bar).
  void PointerMoved(int x, int y);
  // While the picture or the cross is dragged (after it moved).
  void PictureDragged();
  void CrossDragged();
  // A left-button release with the picker armed, in picture pixels.
  void PickReleased(const QPoint& pixel);
  // With a drawing tool: the button went down or the pointer moved with it held, and the
  // button was let go; positions in picture pixels.
  void PaintedAt(const QPoint& pixel);
  void PaintReleased(const QPoint& pixel);
  // Animation scene: the whole scene was panned; the animation cross was dragged (its
  // offset from the origin in picture pixels) or let go.
  void ScenePanned();
  void AnimationCrossDragged(const QPoint& offset);
  void AnimationCrossReleased();
  // The axis cross was let go after a drag.
  void CrossReleased();
  // A box was pressed (selected), or a box edit ended with the button's release.
  void BoxSelected();
  // The zoom changed (after SetZoom with another value).
  void ZoomChanged(int zoom);
  void BoxesEdited();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  enum class TDrag { None, Picture, Cross, GuideLeft, GuideTop, AirCross, Box, Handle };
  static QImage Prepared(const QImage& picture, bool transparent, QRgb color);
  void Rebuild();
  void RefreshCursor();
  QRect CrossRect() const;
  void PaintRulers(QPainter& p) const;
  void PaintBoxes(QPainter& p) const;

  QColor Background_{128, 128, 128};
  int Cross_ = 1;
  bool ShowCross_ = false;
  int Zoom_ = 1;
  QPoint Cross0_;
  bool Centered_ = true;
  QImage Picture_;
  QImage Shown_;  // the picture ready to draw (transparency applied)
  int XAxis_ = 0, YAxis_ = 0;
  QPoint PictureShift_;  // how far a drag moved the picture from its place
  QString Message_;
  bool Transparent_ = true;
  QRgb TransparentColor_ = 0;

  QImage Reference_;
  QImage ReferenceShown_;
  int RefXAxis_ = 0, RefYAxis_ = 0;
  QString ReferenceMessage_;

  bool Rulers_ = false;
  bool Guides_ = false;
  QPoint GuideOffset_{-1, -1};  // from the picture's top left; -1 until placed
  TTool Tool_ = TTool::None;
  TPaintTools Paint_;
  bool Painting_ = false;
  QPoint LastPainted_;
  TScene Scene_ = TScene::Sprite;
  bool ShowAirCross_ = false;
  QPoint AirOffset_;
  QPoint AirShift_;  // how far a drag moved the animation cross from its place
  TBoxEditor* Boxes_ = nullptr;
  int DragHandle_ = 0;
  QPoint HandleCentre_;

  TDrag Drag_ = TDrag::None;
  QPoint DragLast_;
  QPoint Pointer_{-1, -1};
};

// The four axis cross pictures, 15 x 15 with the axis at (7, 7); `index` is 1..4.
QPixmap CrossPixmap(int index);
// The animation cross, 16 x 16 with its mark at (7, 7).
QPixmap AnimationCrossPixmap();
