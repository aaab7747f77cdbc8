#pragma once
// The thumbnail panel under the design view on the animation page: the sprite groups of
// the open archive, the sprites of the chosen group as 68 x 68 pictures, and the commands
// that turn them into frames or a new action.
#include <QList>
#include <QPair>
#include <QWidget>

class QComboBox;
class QListWidget;
class TMainForm;

class TThumbnailPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TThumbnailPanel(TMainForm* main);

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
  TMainForm* Main_;
  QComboBox* Groups_;
  QListWidget* List_;
};
