#pragma once
// The text editor of the script, CMD and notepad pages. It shows a file's bytes in their
// code page (Shift-JIS comments in Japanese) and gives back exactly those bytes: a byte the
// code page does not hold is shown as a mark of its own and kept, mixed line ends and even
// NUL bytes stay, and a character the code page cannot hold is refused as it is typed or
// pasted, so every byte saved is one the user wrote or did not touch.
//
// Inside, the editor holds the text as UTF-8; TTextBuffer's calls speak the file's bytes.
//
// It is the text buffer of the document it shows, so whatever edits the document's text
// edits what the user sees, with the editor's undo.
#include <Qsci/qsciscintilla.h>

#include <QUndoStack>
#include <map>
#include <memory>

#include "scripts/CodePage.h"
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
  void SetCodePage(TCodePage page) override;
  void SetBytesIn(const QByteArray& bytes, TCodePage page) override;
  bool Modified() const override;
  void MarkSaved() override;
  void MarkModified() override;
  TCodePage CodePage() const { return CodePage_; }

  // The undo history of the text shown: one step per edit as Scintilla groups them (typing
  // in a row is one step), undone and redone through Scintilla itself, so the window's Edit
  // menu and history view act on the editor like on any document. Every text keeps its own.
  QUndoStack* UndoStack() const { return Stack_; }
  void undo() override;
  void redo() override;

  // The text as shown, and positions in it (UTF-16 units) to and from the editor's own.
  QString Text() const;
  int PositionFromIndex(int index) const;
  int IndexFromPosition(int position) const;
  // Selects a range of the shown text (UTF-16 units); the caret goes to `caret`.
  void SelectText(int anchor, int caret);
  // Whether every character of `text` can be written in the code page; if not, the first
  // that cannot is shown as refused beside the caret and announced.
  bool Accepts(const QString& text);

  // Lines count from 1 here, as the pages store them.
  int CaretLine() const;
  // Puts the caret at the start of `line`, first moving one screenful further down so that
  // the line ends up near the top of the view.
  void ShowLineNearTop(int line);
  // The bytes of a line (0-based) without its line end, and their replacement.
  QByteArray LineBytes(int line) const;
  void ReplaceLineBytes(int line, const QByteArray& bytes);
  // The same line as shown.
  QString LineText(int line) const;
  void ReplaceLineText(int line, const QString& text);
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
  // Typed, pasted or dropped text was refused: `character` has no bytes in the code page.
  void Refused(const QString& character);
  // Another text is shown, with its own undo history.
  void UndoStackChanged(QUndoStack* stack);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;

 private:
  // The UTF-8 text as the editor holds it, without a copy; valid until the next edit.
  QByteArrayView View() const;
  // The file's bytes as the editor holds them, and back.
  QByteArray ToEditor(const QByteArray& bytes) const;
  QByteArray FromEditor(QByteArrayView text) const;
  QByteArray Range(long start, long end) const;
  // What this editor needs of every text it shows; Scintilla keeps these with the text.
  void SetDocumentSettings();
  void Apply(const TTextEdit& edit);
  // A change Scintilla reports: the first change of each of its undo actions becomes a step.
  void Heard(int position, int type);
  void ShowStackOf(TTextId text);
  friend class TTextStep;

  // The code page of each text not shown, and of the one shown.
  std::map<TTextId, TCodePage> Texts_;
  TCodePage CodePage_ = TCodePage::Windows1252;
  // The undo history of each text kept, and of the text nobody keeps (the first, a scratch).
  std::map<TTextId, std::unique_ptr<QUndoStack>> Stacks_;
  QUndoStack ScratchStack_;
  QUndoStack* Stack_ = &ScratchStack_;
  bool Replaying_ = false;
};
