#pragma once
// The "ORG" side page: every sprite in a list, several at a time selectable, and the
// reorder commands. Choosing a row makes that sprite the current one.
#include "app/ui/SidePage.h"

class QTableView;
class TMainForm;
class TSpriteListModel;

class TOrganizerPage : public TSidePage {
  Q_OBJECT
 public:
  explicit TOrganizerPage(TMainForm* main);

  void Activated() override;
  // Reads the archive again and selects the current sprite.
  void Refresh();
  QList<int> SelectedRows() const;
  void SelectRows(const QList<int>& rows);

  void MoveBy(int by);
  void MoveToTop();
  void MoveToBottom();
  void AutoOrgClick();

 private:
  TMainForm* Main_;
  QTableView* List_;
  TSpriteListModel* Model_;
};
