#pragma once
// Reelcut's dialog: a video opened into the player, one checkable row per frame, and the
// checked frames saved as numbered PCX or BMP pictures.
#include <QDialog>
#include <QList>
#include <QString>

class QListWidget;
class QPushButton;
class TDCAVIPlay;

class TReelcutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TReelcutForm(QWidget* owner = nullptr);

  // Button captions from `languageFile` (the form's own without one) and its font; the host's
  // font wins.
  void ApplyLanguage(const QString& languageFile, const QString& hostFont);

  TDCAVIPlay* Player() const { return AVIPlay_; }
  // Opens the video into the player and lists its frames (the list is emptied first, so row k
  // is frame k). False, with the reason shown, when it is no video the player can show.
  bool OpenVideo(const QString& path);
  // The frames whose rows are checked, in list order.
  QList<int> CheckedFrames() const;
  // Writes the checked frames beside `chosenFile` as PCX (or BMP) pictures.
  void SaveFrames(const QString& chosenFile, bool asPcx);

  void OpenClick();
  void SaveClick();
  // Inverts every row's check.
  void AllClick();
  // Checks exactly the selected rows.
  void SelectedClick();

 protected:
  // A click on the player pauses or resumes it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowMessage(const QString& text, bool error);

  QListWidget* ListView1_;
  QPushButton* Button1_;
  QPushButton* Button2_;
  QPushButton* Button3_;
  QPushButton* Button4_;
  QWidget* DisplayPanel_;
  TDCAVIPlay* AVIPlay_;
  QString LastFolder_;
  QString CancelText_ = QStringLiteral("Cancel");
};
