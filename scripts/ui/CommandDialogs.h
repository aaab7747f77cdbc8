#pragma once
// The two dialogs of the CMD page that write its text without typing its syntax: the
// command dialog builds a motion from keypad clicks and writes a "[Command]" block, the
// state dialog edits one "[State -1" entry of the state section. The page makes both once
// and shows them again and again; they write into the command file's text buffer.
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPixmap>

#include "scripts/cComandos.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class TShell;
class TTextBuffer;
class TTextDocument;

// The picture of a keypad token, drawn here; tokens of one kind share one size.
QPixmap TokenPicture(const QByteArray& token);
// The picture sizes of the four token kinds, in TTokenClass order.
const QList<QSize>& TokenPictureSizes();
// The strip of token pictures a box of `size` shows.
QImage MotionStrip(const QList<QByteArray>& tokens, QSize size);

class TCmdKeyForm : public QDialog {
  Q_OBJECT
 public:
  TCmdKeyForm(TShell* shell, QWidget* parent);

  // A new command: no tokens, no name, the usual time.
  void StartNew();
  // Command `index` of the text, as the state dialog hands it over: its name, its motion as
  // written after the "=" and its time line.
  void StartEdit(const QByteArray& name, const QByteArray& motion, const QByteArray& timeLine,
                 int index);

  void AddToken(const QByteArray& token);
  void ClearTokens();
  void RemoveLastToken();
  // Writes the command into the CMD text and closes.
  void AddOrUpdate();

  const QList<QByteArray>& Tokens() const { return Tokens_; }
  int Index() const { return Index_; }
  void done(int result) override;

 private:
  void Redraw();

  TShell* Shell_;
  QList<QByteArray> Tokens_;
  int Index_ = -1;
  // The command as it was opened: saving it unchanged writes nothing, so its block keeps
  // its own spelling (blanks in the motion, comments after the name).
  QByteArray OpenedName_;
  QByteArray OpenedMotion_;      // composed from the keys it showed
  QByteArray OpenedMotionText_;  // as the file writes it
  QByteArray OpenedTime_;
  QLabel* Picture_;
  QLineEdit* Name_;
  QLineEdit* Time_;
};

class TCmdEditForm : public QDialog {
  Q_OBJECT
 public:
  TCmdEditForm(TShell* shell, TCmdKeyForm* keyForm, QWidget* parent);

  // Reads the CMD text again and loads entry `row` of the page's list (clears the dialog
  // for -1), then shows the dialog.
  void Open(int row);
  void LoadEntry(int k);
  void Clear();
  // Writes the entry into the CMD text, tells the page and closes.
  void AddOrUpdate();
  // Opens the command dialog on the command chosen in the drop-down.
  void EditCommand();

  const QList<QByteArray>& Tokens() const { return Tokens_; }
  int Index() const { return Index_; }

 signals:
  // The CMD text was written: the page's list of entries is out of date.
  void Written();

 private:
  void ReadCommands();
  void CommandChosen(int item);
  void RebuildPreview();
  void RebuildCombos();
  void RedrawPicture();

  TShell* Shell_;
  TCmdKeyForm* KeyForm_;
  TComandos Commands_;
  QList<QByteArray> Tokens_;
  int Index_ = -1;
  QLineEdit* MoveName_;
  QLineEdit* Label_;
  QComboBox* Type_;
  QLineEdit* Value_;
  QLineEdit* ComboTrigger_;
  TTextBuffer* Triggers_;
  TTextBuffer* Preview_;
  TTextBuffer* ComboLines_;
  QTreeWidget* Combos_;
  QComboBox* CommandBox_;
  QLabel* Picture_;
  QCheckBox* WithHead_;
  QCheckBox* WithCombos_;
};
