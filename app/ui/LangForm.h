#pragma once
// The language dialog: every language file beside the program with its translator, Apply
// to switch at once, Edit to open the file in the notepad for translating.
#include <QDialog>

class QLabel;
class QTreeWidget;
class TMainForm;

class TLangForm : public QDialog {
  Q_OBJECT
 public:
  explicit TLangForm(TMainForm* main);

  // Lists the files and runs the dialog modally.
  void Execute();

  void ApplyClick();
  void EditClick();
  const QString& SelectedFile() const { return Selected_; }

 private:
  void FillList();
  void SelectionChanged();

  TMainForm* Main_;
  QTreeWidget* List_;
  QLabel* Author_;
  QLabel* Contact_;
  QString Selected_;
};
