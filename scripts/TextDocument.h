#pragma once
// Text documents: the command file, the notepad and the state script pages. Their text is
// reached through TTextBuffer, which the script editor implements while a page shows the
// document; without a window the document keeps the bytes itself.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

#include "app/Document.h"
#include "app/FileStamp.h"
#include "scripts/CodePage.h"

// A text as the engine reads it: bytes, lines ending in CR LF, LF or a lone CR, whatever the
// file had (the lines the editor numbers). A line added ends in CR LF.
class TTextBuffer {
 public:
  virtual ~TTextBuffer() = default;
  virtual QByteArray Bytes() const = 0;
  // Replaces the whole text (a load: no undo step is kept).
  virtual void SetBytes(const QByteArray& bytes) = 0;
  // Replaces the selection, or inserts at the caret, as one undo step; the caret ends after
  // the new bytes.
  virtual void ReplaceSelection(const QByteArray& bytes) = 0;
  // Inserts `line` (without its line end) before line `index`, counted from 0; an index
  // past the end appends it.
  virtual void InsertLine(int index, const QByteArray& line) = 0;
  // Removes line `index` with its line end; nothing for a line that is not there.
  virtual void DeleteLine(int index) = 0;
  // The code page the bytes are shown in. Bytes in memory need none; an editor shows the
  // same bytes anew in it (its undo history starts again, no byte changes).
  virtual void SetCodePage(TCodePage page) { (void)page; }
  // A load of bytes to be shown in `page`: the text held so far is not shown anew first.
  virtual void SetBytesIn(const QByteArray& bytes, TCodePage page) {
    (void)page;
    SetBytes(bytes);
  }
  // Whether the text differs from what was last loaded (SetBytes) or marked saved; undoing
  // back to that text clears it.
  virtual bool Modified() const = 0;
  // What the buffer holds now is what its file holds.
  virtual void MarkSaved() = 0;
  // What the buffer holds counts as not saved, though it was just loaded (a text handed over
  // with changes, a recovered one), until it is marked saved.
  virtual void MarkModified() = 0;
};

// The byte offset where line `index` (from 0) starts, or the text's size past the end.
int LineStart(QByteArrayView bytes, int index);

// One change of a text: `Remove` bytes at `At` give way to `Insert`. Every buffer computes
// its line edits here, so a text edited in an editor or in memory ends up the same.
struct TTextEdit {
  int At = 0;
  int Remove = 0;
  QByteArray Insert;
  bool operator==(const TTextEdit&) const = default;
};
// The edits of TTextBuffer::InsertLine and TTextBuffer::DeleteLine on `bytes`.
TTextEdit InsertLineEdit(QByteArrayView bytes, int index, const QByteArray& line);
TTextEdit DeleteLineEdit(QByteArrayView bytes, int index);

// The bytes kept in memory: the text of a document no editor shows.
class TMemoryTextBuffer : public TTextBuffer {
 public:
  QByteArray Bytes() const override { return Own_; }
  void SetBytes(const QByteArray& bytes) override;
  void ReplaceSelection(const QByteArray& bytes) override;
  void InsertLine(int index, const QByteArray& line) override;
  void DeleteLine(int index) override;
  bool Modified() const override { return Marked() || Bytes() != Saved(); }
  void MarkSaved() override;
  void MarkModified() override { Marked() = true; }
  // The selection (or the caret, when empty) as byte offsets.
  void Select(int start, int end);

 protected:
  // The bytes edited: the buffer's own, or a record a derived buffer keeps them in; and,
  // kept the same way, the bytes last loaded or saved and the mark of a text not saved.
  virtual QByteArray& Text() { return Own_; }
  virtual QByteArray& Saved() { return OwnSaved_; }
  virtual const QByteArray& Saved() const { return OwnSaved_; }
  virtual bool& Marked() { return OwnMarked_; }
  virtual bool Marked() const { return OwnMarked_; }

 private:
  QByteArray Own_;
  QByteArray OwnSaved_;
  bool OwnMarked_ = false;
  int SelStart_ = 0;
  int SelEnd_ = 0;
};

// One text file: the command file or the notepad.
class TTextDocument : public TDocument {
  Q_OBJECT
 public:
  explicit TTextDocument(QObject* parent = nullptr);
  // The editor showing the document, or its own bytes when none does.
  TTextBuffer& Buffer() { return Editor_ ? *Editor_ : Memory_; }
  // An editor takes over the text (it receives the bytes kept so far); nullptr gives it
  // back to the document.
  void Attach(TTextBuffer* editor);
  // The text of a file just read, or nothing for a new one, in the code page its bytes show
  // (see DetectCodePage): announced as a reset.
  void Load(const QByteArray& bytes);
  TCodePage CodePage() const { return CodePage_; }
  // Shows the same bytes in another code page; announced as an item change, no byte changes.
  void SetCodePage(TCodePage page);
  bool Modified() const override { return Buffer().Modified(); }
  const TTextBuffer& Buffer() const {
    return Editor_ ? *Editor_ : static_cast<const TTextBuffer&>(Memory_);
  }

 private:
  TTextBuffer* Editor_ = nullptr;
  TCodePage CodePage_ = TCodePage::Windows1252;
  TMemoryTextBuffer Memory_;
};

// One CNS/ST script page.
struct TTxtFiles {
  QString FileName;      // empty for an untitled page
  QByteArray Text;       // lines joined with CR LF, as last stored from the editor
  qint32 CaretLine = 0;  // counted from 1; 0 for a page never shown
  TCodePage CodePage = TCodePage::Windows1252;  // the one the text is shown in
  QByteArray SavedText{};                       // as last read from or written to the file
  bool MarkedModified = false;  // counts as not saved whatever the text (see MarkModified)
  TFileStamp Stamp{};           // the file as last read or written
};

// The state script pages; one of them is shown in the editor at a time. Pages opened or
// closed are announced as List, another page shown as Current.
class TScriptDocument : public TDocument {
  Q_OBJECT
 public:
  std::vector<TTxtFiles> Pages;

  int Count() const { return static_cast<int>(Pages.size()); }
  int Shown() const { return Shown_; }
  void SetShown(int page);
  // Appends a page, shown in the code page its bytes have, and answers its index.
  int Add(TTxtFiles page);
  // Removes a page; the page shown stays shown (none, when it was the one removed).
  void Remove(int index);
  void Clear();

  // The shown page's text: the editor showing it, or else the page's record itself (with no
  // page shown, an empty text that keeps nothing).
  TTextBuffer& Buffer() { return Editor_ ? *Editor_ : ShownText_; }
  // An editor takes over the shown page's text; nullptr stores the editor's text back into
  // the shown page's record. While an editor is attached the record holds what was last
  // stored from it, and whoever shows another page stores the editor first.
  void Attach(TTextBuffer* editor);
  // The shown page's code page (Windows-1252 with none shown), and another for it: the same
  // bytes shown anew, announced as an item change of the page.
  TCodePage CodePage() const;
  void SetCodePage(TCodePage page);

  // Whether a page holds text its file does not: the editor's word for the shown page while
  // one shows it, the page's record otherwise.
  bool PageModified(int page) const;
  bool Modified() const override;
  // A page's text is what its file holds now (written, or read anew).
  void MarkPageSaved(int page);

 private:
  class TShownText : public TMemoryTextBuffer {
   public:
    explicit TShownText(TScriptDocument& doc) : Doc_(doc) {}
    QByteArray Bytes() const override;

   protected:
    QByteArray& Text() override;
    QByteArray& Saved() override;
    const QByteArray& Saved() const override;
    bool& Marked() override;
    bool Marked() const override;

   private:
    TScriptDocument& Doc_;
    QByteArray Nowhere_;
    QByteArray NowhereSaved_;
    bool NowhereMarked_ = false;
  };

  TTxtFiles* ShownPage();
  const TTxtFiles* ShownPage() const;
  int Shown_ = -1;
  TTextBuffer* Editor_ = nullptr;
  TShownText ShownText_{*this};
};
