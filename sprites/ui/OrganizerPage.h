#pragma once
// The "ORG" side page: every sprite, or every sound, in a list, several at a time
// selectable, and the reorder commands for whichever list is shown. Choosing a row makes
// that sprite or sound the current one.
#include "app/ui/SidePage.h"

class QStackedWidget;
class QTabBar;
class QTableView;
class TShell;
class TSoundListModel;
class TSpriteListModel;

class TOrganizerPage : public TSidePage {
  Q_OBJECT
 public:
  enum TList { kSprites, kSounds };
  explicit TOrganizerPage(TShell* shell);

  void Activated() override;
  // Reads both archives again and selects the current sprite and sound.
  // Column titles and the palette column's words in the language now chosen, the number
  // columns wide enough for their titles.
  void ApplyLanguage();
  void Refresh();
  void RefreshSounds();
  TList Shown() const;
  void Show(TList list);
  QList<int> SelectedRows() const;
  void SelectRows(const QList<int>& rows);

  void MoveBy(int by);
  void MoveToTop();
  void MoveToBottom();
  void AutoOrgClick();

 private:
  QTableView* ShownView() const;
  void SelectRowsIn(QTableView* view, const QList<int>& rows);
  template <class Move>
  void Reorder(Move move);

  TShell* Shell_;
  QTabBar* Kind_;
  QStackedWidget* Lists_;
  QTableView* List_;
  TSpriteListModel* Model_;
  QTableView* SoundList_;
  TSoundListModel* SoundModel_;
  // A row chosen here is moving the document: its announcement must not reselect rows.
  bool Choosing_ = false;
  // The sprite list missed changes while hidden.
  bool SpritesStale_ = true;
};
