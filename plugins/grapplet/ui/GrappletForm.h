#pragma once
// Grapplet's window: the grab state and its animation, the attacker's throwing animation and
// the opponent's thrown animation with their elements, the bind position of each element, the
// release velocity, the preview of both fighters, and the generated script text with Insert.
#include <QDialog>
#include <QString>
#include <vector>

#include "plugins/grapplet/ThrowPreview.h"
#include "plugins/grapplet/ThrowStates.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QsciScintilla;
class TThrowStage;

class TForm1 : public QDialog {
  Q_OBJECT

 public:
  // `programFolder` holds the highlighter's keyword files; the editor colours are in the
  // settings of the user folder that goes with it.
  explicit TForm1(const QString& programFolder, QWidget* owner = nullptr);

  // The window's texts from `languageFile` (the form's own without one) and the host's font.
  void ApplyLanguage(const QString& languageFile, const QString& hostFont);
  // Fills the lists from the program's animations and shows the first throw.
  void Show();

  // The settings the text is made from, as the controls hold them now.
  TThrowSettings Settings() const;
  const std::vector<TBindEntry>& Binds() const { return Binds_; }
  // The generated text as the editor holds it.
  QString Text() const;
  // Makes the text again; a grab state that is no number is told once and nothing changes.
  void Generate();
  // Sends the text to the program's script editor and closes the window.
  void InsertClick();

 private:
  void FillFrames(QComboBox* frames, QComboBox* action);
  static qint16 ActionOf(const QComboBox* list);
  void AttackerAnimChanged();
  void ShowAttacker();
  void OpponentAnimChanged();
  void ShowOpponent();
  void PlaceOpponent();
  void BindSpinnerChanged();
  void OpponentDropped(QPoint topLeft);
  void SliderMoved(int element);

  bool Ready_ = false;
  bool Sliding_ = false;
  QString ToldBadState_;  // the last warning shown, not shown again while it stands
  std::vector<TBindEntry> Binds_;
  TElementSprite Attacker_;
  TElementSprite Opponent_;
  QPoint P2Correction_;

  QGroupBox* StartBox_;
  QGroupBox* ThrowBox_;
  QGroupBox* EndBox_;
  QLabel* AnimLabel_;
  QLabel* AttackerLabel_;
  QLabel* OpponentLabel_;
  QLineEdit* P1SDef_;
  QComboBox* P1Anim_;
  QComboBox* P1AAnim_;
  QComboBox* P1aFrame_;
  QComboBox* P2aAnim_;
  QComboBox* P2aFrame_;
  QSpinBox* TBX_;
  QSpinBox* TBY_;
  QSpinBox* P1SprPrior_;
  QLineEdit* VSX_;
  QLineEdit* VSY_;
  QSlider* PlayAnim_;
  TThrowStage* Stage_;
  QsciScintilla* Editor_;
  QPushButton* Insert_;
};
