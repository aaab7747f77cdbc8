#pragma once
// The shared question box: a title, a word-wrapped text and one of three button sets.
#include <QDialog>

class QLabel;
class QPushButton;

class TYesNoForm : public QDialog {
  Q_OBJECT
 public:
  enum TKind { kOK = 0, kYesNo = 1, kOKCancel = 2 };

  explicit TYesNoForm(QWidget* parent = nullptr);

  // Modal; true for OK or Yes.
  bool Ask(const QString& title, const QString& text, int kind);

  // Modal, with Save, Discard and Cancel (Escape and closing the box cancel); the first two
  // may be named otherwise for this question ("Overwrite", "Reload").
  enum class TChoice { Save, Discard, Cancel };
  TChoice AskSaveDiscardCancel(const QString& title, const QString& text,
                               const QString& saveCaption = {}, const QString& discardCaption = {});

 private:
  QLabel* Icon_;
  QLabel* Text_;
  QPushButton* Yes_;
  QPushButton* No_;
  QPushButton* OK_;
  QPushButton* Cancel_;
  QPushButton* Save_;
  QPushButton* Discard_;

  void Layout(const QString& title, const QString& text, bool question);
};
