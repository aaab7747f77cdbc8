#pragma once
// The text editor of the script, CMD and notepad pages. It holds a file's bytes exactly:
// each byte is one Latin-1 character, so Shift-JIS or Windows-1252 comments, mixed line
// ends and even NUL bytes come back unchanged when the text is saved.
//
// It is the text buffer of the document it shows, so whatever edits the document's text
// edits what the user sees, with the editor's undo.
#include <Qsci/qsciscintilla.h>

#include "scripts/TextDocument.h"

class TMugenEditor : public QsciScintilla, public TTextBuffer {
  Q_OBJECT
 public:
  explicit TMugenEditor(QWidget* parent = nullptr);
  ~TMugenEditor() override;

  QByteArray Bytes() const override;
  void SetBytes(const QByteArray& bytes) override;
  void ReplaceSelection(const QByteArray& bytes) override;
  void InsertLine(int index, const QByteArray& line) override;
  void DeleteLine(int index) override;
  // Lines count from 1 here, as the pages store them.
  int CaretLine() const;
  // Puts the caret at the start of `line`, first moving one screenful further down so that
  // the line ends up near the top of the view.
  void ShowLineNearTop(int line);
  // The bytes of a line (0-based) without its line end, and their replacement.
  QByteArray LineBytes(int line) const;
  void ReplaceLineBytes(int line, const QByteArray& bytes);
  // Deletes the selection, as the Delete key would.
  void DeleteSelection();

 signals:
  // A double-click, after the editor has placed the caret on the line.
  void LineDoubleClicked(int line);
  // The editor is about to go, its text still there to be taken.
  void Closing();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // The bytes as the editor holds them, without a copy; valid until the next edit.
  QByteArrayView View() const;
  void Apply(const TTextEdit& edit);
};
