#pragma once
// The thumbnail panel under the design view on the animation page: the sprite groups of
// the open archive, the sprites of the chosen group as 68 x 68 pictures, and the commands
// that turn them into frames or a new action. The sprites selected here are the sprite
// document's chosen ones, for the commands that work on a choice of sprites.
#include <QList>
#include <QPair>
#include <QWidget>

class QComboBox;
class QListWidget;
class TShell;
struct TDocChange;

class TThumbnailPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TThumbnailPanel(TShell* shell);

  // Reads the group numbers again and chooses the first group.
  void Refresh();
  void ShowGroup(int group);
  // The chosen group, or -1 when the archive has none.
  int Group() const;
  // (group, image) of the items, selected ones or all, in list order.
  QList<QPair<int, int>> Items(bool selectedOnly) const;
  QListWidget* List() const { return List_; }

 signals:
  void AddFrames(const QList<QPair<int, int>>& sprites);
  void NewAction(const QList<QPair<int, int>>& sprites, int group);

 private:
  void SpritesChanged(const TDocChange& change);
  // Draws the items' pictures again from the archive.
  void PaintPictures();
  // Empty until the animation page shows the panel again.
  void Clear();
  void KeepChosen();

  TShell* Shell_;
  QComboBox* Groups_;
  QListWidget* List_;
};
