#pragma once
// The controller snippets beside the script editor: the snippet files of the program folder,
// inserted by double-click, and created, edited and deleted through a small text dialog.
#include <QByteArray>
#include <QDialog>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class TShell;
class TTextBuffer;

// The text dialog: a name and a highlighted text. OK closes only with a name a snippet can
// have; otherwise it says why and stays open.
class TTextForm : public QDialog {
  Q_OBJECT

 public:
  TTextForm(TShell* shell, QWidget* parent);

  QString Name() const;
  // A snippet being edited keeps its name: the field is shown but cannot be changed.
  void SetName(const QString& name, bool editable);
  QByteArray Text() const;
  void SetText(const QByteArray& text);

  void accept() override;

 private:
  TShell* Shell_;
  QLineEdit* NameEdit_;
  TTextBuffer* Text_;
};

class TSnippetList : public QWidget {
  Q_OBJECT

 public:
  explicit TSnippetList(TShell* shell, QWidget* parent = nullptr);

  // Lists the snippet files anew.
  void Refresh();
  QStringList Names() const;
  void Select(const QString& name);

  void NewClick();
  void EditClick();
  void DeleteClick();
  // The snippet's text for the editor; nothing for an empty or missing file.
  void InsertSnippet(const QString& name);

 signals:
  void InsertText(const QByteArray& text);

 private:
  QString Selected() const;
  // Shows the dialog; true when it was closed with OK.
  bool EditInDialog(TTextForm& form);

  TShell* Shell_;
  QListWidget* SCtrls_;
};
