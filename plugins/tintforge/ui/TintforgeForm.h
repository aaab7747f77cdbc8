#pragma once
// Tintforge's window: the pictures to take colours from, the choice of what to do with more
// colours than a palette holds, and Generate, which writes the ACT file.
#include <QDialog>
#include <QString>
#include <QStringList>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class TMainFormTool : public QDialog {
  Q_OBJECT

 public:
  explicit TMainFormTool(QWidget* owner = nullptr);

  // Replaces the English texts with those of `languageFile` (nothing when it is empty) and
  // takes its font; a font name from the host wins over the file's.
  void ApplyLanguage(const QString& languageFile, const QString& hostFont);

  // One row per file: its name and its folder.
  void AddFiles(const QStringList& paths);
  // The listed files in list order.
  QStringList Files() const;

  void AddButClick();
  void DelButClick();
  // Collects the listed pictures' colours afresh, shows how many there are and, when the
  // option allows, asks for the ACT file and writes it. Any failure shows "Error!".
  void GenerateButClick();

 private:
  void ShowError(const QString& detail);

  QLabel* ImageLabel_;
  QTreeWidget* ImageList_;
  QPushButton* AddBut_;
  QPushButton* DelBut_;
  QPushButton* GenerateBut_;
  QPushButton* CloseBut_;
  QGroupBox* OptionsBox_;
  QRadioButton* OptMin256_;
  QRadioButton* OptOtm256_;
  QProgressBar* ProgressBar_;
  QLabel* ColorsLabel_;
  QString ColorsWord_;
  QString TooManyColors_;
};
