#pragma once
// The text editor of the script, CMD and notepad pages. It holds a file's bytes exactly:
// each byte is one Latin-1 character, so Shift-JIS or Windows-1252 comments, mixed line
// ends and even NUL bytes come back unchanged when the text is saved.
#include <Qsci/qsciscintilla.h>

class TMugenEditor : public QsciScintilla {
  Q_OBJECT
 public:
  explicit TMugenEditor(QWidget* parent = nullptr);

  void SetBytes(const QByteArray& bytes);
  QByteArray Bytes() const;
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

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};
