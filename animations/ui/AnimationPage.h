#pragma once
// The "AIR" side page: the open animation's actions and frames, the frame being shown
// over its sprite, playback, the action and frame commands, and the collision boxes. The
// sprite, zoom, crosses and palette come from the design view and the sprite archive.
//
// The current action and frame are the animation document's. The page changes the
// document and redraws when the document (or the sprite document, or the view's zoom)
// announces a change, whoever made it.
#include <QList>
#include <QPair>
#include <memory>

#include "animations/Air.h"
#include "app/ui/SidePage.h"
#include "scripts/CodePage.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QTimer;
class QToolButton;
class TAIRPlayer;
class TAnimationDocument;
struct TDocChange;
struct TPlayerStep;
class TBoxEditor;
class TEditHistory;
class TShell;
class TThumbnailPanel;

class TAnimationPage : public TSidePage {
  Q_OBJECT
 public:
  // Stops the animation playing (a tool adding an action does, too).
  void StopPlayback();
  explicit TAnimationPage(TShell* shell);
  ~TAnimationPage() override;

  bool CommitPendingEdits() override;
  void Activated() override;
  void Leaving() override;
  // Adds the page's commands to the Animation menu.
  void FillMenu(QMenu* menu);
  // The sprite thumbnails shown under the design view on this page.
  TThumbnailPanel* Thumbnails() const { return Thumbnails_; }
  TBoxEditor& Boxes() { return *Boxes_; }

  // Document flows.
  void NewClick();
  void OpenClick();
  bool OpenFile(const QString& path);
  bool SaveClick();
  bool SaveAsClick();
  void FindClick();

  // The document's position.
  int ActionIndex() const;
  int FrameIndex() const;
  TAIRAction* CurrentAction();
  TAIRFrame* CurrentFrame();
  // Selects an action (its frame 0) or a frame of the current action in the document and
  // shows it, again when it was already the current one.
  void SelectAction(int index);
  void ShowFrame(int index);
  // Shows the current frame again (after the view changed: pan, toggles).
  void Reshow();
  // Stores the typed fields into the action and frame they were filled from; false (after
  // telling the user) when a number does not read.
  bool CommitFields();

  // Playback, 16 ms per tick.
  void PlayClick();
  void StopClick();
  void TimerTick();
  bool Playing() const;

  // Actions and frames.
  void AddActionClick();
  void DeleteActionClick();
  void AddFrameClick();
  void DeleteFrameClick();
  void InterleaveClick();
  void SortClick();
  void EditTextClick();
  void ApplyTimeToAllClick();
  void ApplyFlipToAllClick();
  void ApplyTransToAllClick();
  void TransparencyClick();
  // Boxes proposed from the frame's pixels, and the action as an animated GIF.
  void AutoBoxesClick();
  void GifClick();
  // Frames from the thumbnail panel's sprites (group, image).
  void AddSpriteFrames(const QList<QPair<int, int>>& sprites);
  void NewActionFromSprites(const QList<QPair<int, int>>& sprites, int group);

  // Frame by frame, as the keys on the view and the menu step.
  void StepFrame(int delta);

  // Collision boxes.
  void ShowBoxes();
  // A box dragged or resized in the view.
  void CommitBoxes();
  void AddBoxClick(bool attack);
  void DeleteBoxClick();
  void SwapBoxClick();
  void DefaultBoxClick(bool on);
  void PreviousBoxesClick();
  void BoxArrow(int dx, int dy);
  // The view reports a box was selected (for the default-box check box).
  void BoxSelected();
  // Drags in the view on this page.
  void AnimationCrossMoved(const QPoint& offset);
  void AnimationCrossDragged(bool released);
  void AxisCrossDragged(bool released);

 private:
  TAnimationDocument& Doc() const;
  TAIR& Air();
  void AnimationChanged(const TDocChange& change);
  void SpritesChanged(const TDocChange& change);
  void ViewZoomed();
  // Shows the document's position: scroll bars, labels, edit boxes, the frame in the view.
  void ShowPosition();
  void ShowActionFields(int index, const TAIRAction& action);
  // `all`: every box, not only those whose value changed.
  void ShowFrameFields(int index, const TAIRFrame& frame, bool all);
  // The current frame's sprite, cross and boxes in the view (on this page only).
  void DrawFrame();
  void RefreshLabels();
  struct TSaveSteps SaveSteps();
  // The undo history of the animation, and the name of a step in the current language.
  TEditHistory& History();
  QString StepText(const char* key) const;
  // What storing the typed fields would change, as the name of its step.
  QString FieldsStepName(const TAIRAction& action, const TAIRFrame* frame,
                         const TAIRFrame& values) const;
  void CommitBoxesAs(const QString& step);
  void ShowPlayStep(const TPlayerStep& step);
  void Zoom(int delta);

  TShell* Shell_;
  std::unique_ptr<TAIRPlayer> Player_;
  std::unique_ptr<TBoxEditor> Boxes_;
  TThumbnailPanel* Thumbnails_;
  QTimer* Timer1_;
  QScrollBar* SelAction_;
  QScrollBar* SelFrame_;
  QLabel* AnimPosLabel_;
  QLabel* FramePosLabel_;
  QLineEdit* AnimName_;
  QLineEdit* BAction_;
  QLineEdit* AGrupo_;
  QLineEdit* AImagem_;
  QLineEdit* AXAxis_;
  QLineEdit* AYAxis_;
  QLineEdit* Tempo_;
  QLineEdit* Cor_;
  QComboBox* Efeitos_;
  QCheckBox* LoopStart_;
  QCheckBox* ClsnDef_;
  QToolButton* PlayAIR_;
  QToolButton* StopAIR_;
  QToolButton* ReSize_;
  bool Showing_ = false;
  // The action and frame whose values the edit boxes hold (-1 for none), and those values.
  // A box is written again when the position or its value changed, so what is typed and
  // not yet stored survives a redraw for another reason.
  int FieldsAction_ = -1;
  int FieldsFrame_ = -1;
  QByteArray FieldsName_;
  TCodePage FieldsCodePage_ = TCodePage::Windows1252;
  qint32 FieldsNumber_ = 0;
  TAIRFrame FieldsFrameValues_;
  // The next redraw writes every box of the action, or of the frame, whatever changed: a
  // reselect, and the stored fields shown the way they were stored.
  bool RefillAction_ = false;
  bool RefillFrame_ = false;
  // Set while the page stores an edit its controls already show (a box drawn in the view,
  // the loop-start check box): the announcement then redraws nothing.
  bool OwnEdit_ = false;
  // Set while the typed fields are stored: the redraw that follows keeps the box selection.
  bool KeepBoxSelection_ = false;
};
