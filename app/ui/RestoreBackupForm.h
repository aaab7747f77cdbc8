#pragma once
// Lists the kept copies of one file (the store's and its first-opened ".bak"), newest first,
// for the user to pick the one to open in its place.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;
class TzLang;

class TRestoreBackupForm : public QDialog {
  Q_OBJECT
 public:
  TRestoreBackupForm(const QString& path, const TzLang& lang, QWidget* parent = nullptr);

  // The chosen copy once the dialog was accepted; empty before and after Cancel.
  QString ChosenPath() const { return Chosen_; }

 private:
  void Fill(const QString& path, const QString& firstOpened);
  void OpenClick();

  QTreeWidget* List_;
  QLabel* Empty_;
  QPushButton* Open_;
  QString Chosen_;
};
