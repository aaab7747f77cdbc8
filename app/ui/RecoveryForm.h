#pragma once
// Offered at start when an earlier run ended without a clean exit (a crash, a kill, a power
// cut) and left copies of unsaved documents: what each is (file, page, when it was copied,
// whether the copy is damaged or its file changed since), for the user to restore, discard
// or leave for later.
#include <QDialog>
#include <vector>

#include "app/Recovery.h"

class QTreeWidget;
class TzLang;

class TRecoveryForm : public QDialog {
  Q_OBJECT
 public:
  enum class TChoice { Restore, Discard, Later };

  TRecoveryForm(std::vector<TRecoverable> copies, const TzLang& lang, QWidget* parent = nullptr);

  // What the user chose (Later when the box was closed), and the copies ticked.
  TChoice Choice() const { return Choice_; }
  std::vector<TRecoverable> Ticked() const;

 private:
  void Finish(TChoice choice);

  std::vector<TRecoverable> Copies_;
  QTreeWidget* List_;
  TChoice Choice_ = TChoice::Later;
};
