#pragma once
// The palette panel: the 16 x 16 grid over a strip of palette tabs, one per open palette,
// and the palette commands (open, save, apply to the sprites, take from or write into the
// current sprite, undo). Tabs keep their colours in image order in the workspace.
#include <QWidget>

class QCheckBox;
class QAction;
class QMenu;
class QToolButton;
class QTabBar;
class TACTPalette;
class TPaletteDocument;
class TShell;

class TPalettePanel : public QWidget {
  Q_OBJECT
 public:
  explicit TPalettePanel(TShell* shell);

  TACTPalette* Grid() const { return Grid_; }
  QTabBar* Tabs() const { return Tabs_; }
  // Rebuilds the tabs from the workspace's palette pages and loads the current one.
  void RefreshTabs();

  void NewClick();
  void OpenClick();
  // Adds a tab for an ACT file (a backup copy first when backups are on); false when the
  // file cannot be read.
  bool OpenFile(const QString& path);
  bool SaveClick();
  bool SaveAsClick();
  // Writes a page's colours to its file, or to one the user names (when it has none, or
  // `askName`); false when nothing was written.
  bool SavePage(int index, bool askName);
  // Each tab's caption with a star while its page holds unsaved colours.
  void MarkUnsavedTabs();
  void CloseActive();
  // The grid's colours become the current palette, and the sprite is shown again.
  void ViewImagesClick();
  void FromImageClick();
  void IntoImageClick();
  // Reads the tab's file again.
  void ReloadClick();
  // Lists the shown palette's file in the character's definition (saving the palette first
  // when it has unsaved colours or no file): the next free slot, pal1 ... pal12. One edit of
  // the definition, which the author then saves.
  void AddToCharacterClick();
  void SwapClick();
  // The PalFX editor on the shown sprite.
  void PalFxClick();
  // Colour effect 1-9 of the Palette menu on the grid, with undo.
  void ApplyEffect(int number);
  // Arms (or disarms) the picker: the next release on the sprite view selects the cell
  // of the clicked pixel's colour.
  void SetPicking(bool armed);
  void PickPixel(const QPoint& pixel);
  // The colour dialog for the selected cell; after a Shift range, twice for a gradient.
  void DefineSelectedColor();
  // Adds the palette commands to the Palette menu.
  void FillMenu(QMenu* menu);

  // The grid's colours into the shown palette page.
  void StoreGrid();

 private:
  void TabChanged(int index);
  void TabsResized();
  void DefineColor(int cell);
  QString Caption(int index) const;
  TPaletteDocument& Pal();
  // Announces a page list change the panel made and already shows.
  void AnnounceOwnListChange();

  TShell* Shell_;
  TACTPalette* Grid_;
  QTabBar* Tabs_;
  QCheckBox* AutoPal_;
  QToolButton* PegaCor_;
  QAction* PickAction_ = nullptr;
  bool Closing_ = false;
  bool Editing_ = false;
};
