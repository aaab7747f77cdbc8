#pragma once
// The "AIR" side page: the open animation's actions and frames, the frame being shown
// over its sprite, playback, the action and frame commands, and the collision boxes. The
// sprite, zoom, crosses and palette come from the design view and the sprite archive.
#include <QList>
#include <QPair>
#include <memory>

#include "app/ui/SidePage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class QTimer;
class QToolButton;
class TAIR;
struct TAIRAction;
struct TAIRFrame;
class TAIRPlayer;
struct TPlayerStep;
class TBoxEditor;
class TMainForm;
class TThumbnailPanel;

class TAnimationPage : public TSidePage {
  Q_OBJECT
 public:
  explicit TAnimationPage(TMainForm* main);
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
  void SaveClick();
  bool SaveAsClick();
  void FindClick();

  int ActionIndex() const;
  int FrameIndex() const;
  TAIRAction* CurrentAction();
  TAIRFrame* CurrentFrame();
  void SelectAction(int index);
  void ShowFrame(int index);
  // Shows the current frame again (after the view changed: zoom, pan, palette, toggles).
  void Reshow();
  // Stores the typed fields into the current action and frame; false (after telling the
  // user) when a number does not read.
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

  // Collision boxes.
  void ShowBoxes();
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
  TAIR& Air();
  void ShowFrameFields(const TAIRFrame& frame);
  void RefreshLabels();
  void StopPlayback();
  void ShowPlayStep(const TPlayerStep& step);

  TMainForm* Main_;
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
  // The action and frame whose values the edit boxes hold (-1 for none).
  int FieldsAction_ = -1;
  int FieldsFrame_ = -1;
};
