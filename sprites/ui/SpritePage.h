#pragma once
// The "SFF" side page: the current sprite's numbers, axis, comment and flags, stepping
// through the archive, zoom, and the document commands of the Sprites menu.
#include <QImage>
#include <vector>

#include "app/ui/SidePage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;
class TShell;
class TEditHistory;
class TSpriteDocument;
struct TDocChange;

class TSpritePage : public TSidePage {
  Q_OBJECT
 public:
  explicit TSpritePage(TShell* shell);

  bool CommitPendingEdits() override;
  void Activated() override;
  // Releases the drawing tools: the view shows the usual cursor again.
  void Leaving() override;
  void Redraw() override { ShowPicture(); }
  // Adds the document commands to the Sprites menu.
  void FillMenu(QMenu* menu);

  // Shows the current sprite in the fields and the design view.
  void ShowSprite();
  // Shows the current sprite's picture only (the fields stay as typed).
  void ShowPicture();
  void SetPosition(int position);
  void Step(int delta) { SetPosition(Position() + delta); }
  int Position() const;

  void NewClick();
  void OpenClick();
  // Opens a file; `prompt`: ask for a palette when the archive needs one.
  bool OpenFile(const QString& path, bool prompt);
  bool SaveClick();
  bool SaveAsClick();
  // Writes a version 2 archive shown read-only as a version 1 archive under a name the
  // user chooses (the version 2 file kept as a backup when written over), which makes it
  // editable. False when nothing was written.
  bool ConvertToVersion1Click();
  void OptimizeClick();
  void DuplSprClick();
  void DelSprClick();
  void FindSprClick();
  void CropSprClick();
  void CropAllClick();
  void Nudge(int direction);
  // Puts an axis at an edge or the middle: 'l', 'c' (vertical centre), 'r', 't', 'h'
  // (horizontal centre) or 'b'. With the guide lines shown, right and bottom are the guides.
  void Align(char where);
  void DeleteGroupClick();
  void RenameGroupClick();
  // The reference sprite behind the current one.
  void ShowReference();
  bool MoveImage() const;
  // A drag in the view: with "move image" on, the axis follows what was dragged.
  void DraggedInView();
  // The drawing tools on the shown picture; the release stores it into the sprite.
  void PaintAt(const QPoint& pixel);
  void PaintRelease(const QPoint& pixel);
  void RefreshPaintTools();
  // Pictures in and out (SpriteImageCommands.cpp).
  void AddImagesClick();
  void OpenImgClick();
  bool ReplacePicture(const QString& path);
  void SaveImgClick();
  void SaveAllImagesClick();
  // The sprites chosen in the animation page's thumbnail panel, as "name-group,image.pcx".
  void SaveSelectedImagesClick();
  void ConvertTo8BitClick();
  void ExportSpritesClick();
  void BuildSpritesClick();
  // Replaces the sprites by those the definition text describes, after asking about any
  // picture it takes from outside its own folder.
  void BuildSpritesFrom(const QString& path);
  // Enables the commands that need a picture or more than one sprite, and the editing
  // commands when the archive may be edited.
  void RefreshCommandStates();
  void ShowEmpty();
  void Zoom(int delta);

 private:
  // The sprites' undo history, and a text of the user's language.
  TEditHistory& History();
  // After a version 2 archive was opened: offers its conversion once the open is over.
  void OfferConversion();
  QString Text(const char* key);
  TSpriteDocument& Doc();
  void DocumentChanged(const TDocChange& change);
  // How the archive is saved; `mode` receives the palette mode to write with.
  struct TSaveSteps SaveSteps(quint8* mode);
  void CommitFields();
  void RefreshRange();
  void ShowPaletteMode();
  void SamePaletteClick(bool on);
  void SetAxisBoxes(int x, int y);

  TShell* Shell_;
  QScrollBar* SelImg_;
  QLabel* SprPosLabel_;
  QLineEdit* Grupo_;
  QLineEdit* Imagem_;
  QLineEdit* XAxis_;
  QLineEdit* YAxis_;
  QLineEdit* Comentario_;
  QCheckBox* LnkSpr_;
  QCheckBox* PrevPalette_;
  QCheckBox* MoveImg_;
  QCheckBox* SprTrans_;
  QLabel* TamBmp_;
  QLabel* ZoomLabel_;
  QCheckBox* UseFake_;
  class QToolButton* Pencil_ = nullptr;
  class QToolButton* Eraser_ = nullptr;
  class QToolButton* Fill_ = nullptr;
  QImage Painted_;  // the picture being painted on, shown until the release stores it
  QScrollBar* SelFake_;
  QLabel* FakePos_;
  class QToolButton* DelSpr_ = nullptr;
  class QToolButton* CropSpr_ = nullptr;
  // What edits the archive: disabled while it is shown read-only.
  std::vector<QWidget*> EditWidgets_;
  std::vector<class QAction*> EditActions_;
  class QAction* ConvertItem_ = nullptr;
  bool Showing_ = false;
  // The page is storing its own boxes, which already show what its document announces.
  bool Committing_ = false;
};
