#pragma once
// The HTML export dialog: a layout, the author's e-mail, home page, a titled text, the moves
// to list (all ticked at first) and how to draw them. "Save" asks for the page file and
// writes the page with its pictures beside it.
#include <QDialog>
#include <QList>
#include <QString>

#include "app/HtmlExport.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class TShell;

class THTMLForm : public QDialog {
  Q_OBJECT
 public:
  THTMLForm(TShell* shell, QWidget* parent);

  // Fills the layouts and the moves from the open character and runs the dialog.
  void Execute();
  // Reads the layout list and the command text again.
  void Fill();
  // Writes the page to `pageFile` as "Save" does once a file was chosen; answers what
  // could not be made.
  THtmlExportResult SaveTo(const QString& pageFile);

  QList<THtmlMove> Moves() const;

 private:
  void SaveClick();
  THtmlTexts Texts() const;
  THtmlCharacter Character() const;

  TShell* Shell_;
  QList<THtmlLayout> Layouts_;
  QComboBox* LCombo_;
  QLineEdit* EMail_;
  QLineEdit* HomePage_;
  QLineEdit* TTexto_;
  QPlainTextEdit* CTexto_;
  QCheckBox* BoldName_;
  QCheckBox* UseLine_;
  QTreeWidget* ListView_;
};
