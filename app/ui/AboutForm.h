#pragma once
// The About box. While it is open a timer shows how much memory the program uses.
#include <QDialog>

class QLabel;
class QTimer;

class TAboutForm : public QDialog {
  Q_OBJECT
 public:
  TAboutForm(const QString& languageFile, QWidget* parent = nullptr);

  // "<megabytes> Mb" for a working set in bytes.
  static QString MemoryText(qint64 bytes);

 private:
  void ShowMemory();
  QLabel* Memory_;
  QTimer* Timer_;
};
