#pragma once
// The text editor of the script, CMD and notepad pages. It holds a file's bytes exactly:
// each byte is one Latin-1 character, so Shift-JIS or Windows-1252 comments, mixed line
// ends and even NUL bytes come back unchanged when the text is saved.
//
// It is the text buffer of the document it shows, so whatever edits the document's text
// edits what the user sees, with the editor's undo.
#include <Qsci/qsciscintilla.h>

#include <set>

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

  // Texts of their own, each with its own undo history, that the editor shows in turn (the
  // script page keeps one per tab). The editor owns each text until it is dropped or the
  // editor goes; a dropped text that is shown stays until another is shown.
  //
  // The editor switches texts with Scintilla's own document calls: QsciDocument keeps a
  // reference to a document for each time it was shown and gives back only one, so texts
  // shown again and again would never be freed. Nobody calls setDocument on this editor.
  using TTextId = quintptr;
  static constexpr TTextId kScratchText = 0;
  // A new empty text, not shown yet.
  TTextId NewText();
  // Shows the text; kScratchText shows a new empty text that nobody keeps.
  void ShowText(TTextId text);
  void DropText(TTextId text);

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
  // What this editor needs of every text it shows; Scintilla keeps these with the text.
  void SetDocumentSettings();
  void Apply(const TTextEdit& edit);

  std::set<TTextId> Texts_;
};
