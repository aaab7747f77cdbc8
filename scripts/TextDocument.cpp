/*
 * Computes line edits on raw bytes and keeps the text of documents, in memory or in an attached
 * editor. A line edit is first worked out as a TTextEdit, which the memory buffer applies to its
 * bytes and then to its selection. Documents reach their text through Buffer(), so changing the
 * editor means carrying text and modified state from one buffer to the other. For script pages,
 * TShownText makes the memory buffer work directly on the shown page's record.
 */
#include "scripts/TextDocument.h"

#include <algorithm>

namespace {

// Where the line starting at `at` ends, its line end included; -1 when it has none.
int NextLine(QByteArrayView bytes, int at) {
  const int size = static_cast<int>(bytes.size());
  for (int i = at; i < size; ++i) {
    if (bytes[i] == '\n') return i + 1;
    // CR LF counts as one line end: in "a\r\nb" the line at 0 ends at 3. A CR followed by anything
    // else ends the line by itself.
    if (bytes[i] == '\r') return i + 1 < size && bytes[i + 1] == '\n' ? i + 2 : i + 1;
  }
  return -1;
}

bool EndsLine(char c) {
  return c == '\n' || c == '\r';
}

void Apply(QByteArray& bytes, const TTextEdit& edit) {
  bytes.replace(edit.At, edit.Remove, edit.Insert);
}

// Where a position ends up after `edit`: behind it when it was behind, at its start when
// the edit removed it.
int Moved(int pos, const TTextEdit& edit) {
  // With 5 bytes inserted at 10, position 12 becomes 17, but 10 stays: the second test keeps a
  // caret at the insertion point in front of the new bytes. With 4 bytes removed at 10, 20 becomes
  // 16 and 12 falls back to 10.
  if (pos >= edit.At + edit.Remove && pos > edit.At)
    return pos + static_cast<int>(edit.Insert.size()) - edit.Remove;
  return std::min(pos, edit.At);
}

}  // namespace

int LineStart(QByteArrayView bytes, int index) {
  int at = 0;
  for (int line = 0; line < index; ++line) {
    const int next = NextLine(bytes, at);
    if (next < 0) return static_cast<int>(bytes.size());
    at = next;
  }
  return at;
}

// Appending "x" to "a\nb" gives {3, 0, "\r\nx"}, so the new last line has no end either, as the
// old one had none.
TTextEdit InsertLineEdit(QByteArrayView bytes, int index, const QByteArray& line) {
  const int at = LineStart(bytes, std::max(index, 0));
  // Appending after a last line without its end: the end goes before the new line.
  if (at == bytes.size() && !bytes.isEmpty() && !EndsLine(bytes.back()))
    return {at, 0, "\r\n" + line};
  return {at, 0, line + "\r\n"};
}

TTextEdit DeleteLineEdit(QByteArrayView bytes, int index) {
  // LineStart answers 0 for a negative index, so without this test the first line would be
  // deleted. The empty edit returned changes neither text nor selection.
  if (index < 0) return {};
  const int start = LineStart(bytes, index);
  if (start >= bytes.size()) return {};
  const int next = NextLine(bytes, start);
  return {start, (next < 0 ? static_cast<int>(bytes.size()) : next) - start, {}};
}

// ---------------------------------------------------------------- memory buffer

void TMemoryTextBuffer::SetBytes(const QByteArray& bytes) {
  // Text, saved copy and mark are set together so that Modified() answers false after a load. In a
  // derived buffer this also overwrites the saved bytes of the record behind it.
  Text() = bytes;
  Saved() = bytes;
  Marked() = false;
  SelStart_ = SelEnd_ = 0;
}

void TMemoryTextBuffer::MarkSaved() {
  Saved() = Text();
  Marked() = false;
}

void TMemoryTextBuffer::ReplaceSelection(const QByteArray& bytes) {
  QByteArray& text = Text();
  // The text may have been replaced under the selection since it was made.
  const int size = static_cast<int>(text.size());
  const int start = std::min(SelStart_, size), end = std::min(SelEnd_, size);
  text.replace(start, end - start, bytes);
  SelStart_ = SelEnd_ = start + static_cast<int>(bytes.size());
}

void TMemoryTextBuffer::InsertLine(int index, const QByteArray& line) {
  QByteArray& text = Text();
  // The edit is computed before the bytes change, and both selection ends are moved by that same
  // edit, as its offsets refer to the old text.
  const TTextEdit edit = InsertLineEdit(text, index, line);
  Apply(text, edit);
  SelStart_ = Moved(SelStart_, edit);
  SelEnd_ = Moved(SelEnd_, edit);
}

void TMemoryTextBuffer::DeleteLine(int index) {
  QByteArray& text = Text();
  const TTextEdit edit = DeleteLineEdit(text, index);
  Apply(text, edit);
  SelStart_ = Moved(SelStart_, edit);
  SelEnd_ = Moved(SelEnd_, edit);
}

void TMemoryTextBuffer::Select(int start, int end) {
  const int size = static_cast<int>(Text().size());
  // The ends may come in either order and are held inside the text: Select(8, 3) on 5 bytes
  // selects 3 to 5.
  SelStart_ = std::clamp(std::min(start, end), 0, size);
  SelEnd_ = std::clamp(std::max(start, end), 0, size);
}

// ---------------------------------------------------------------- documents

TTextDocument::TTextDocument(QObject* parent) : TDocument(parent) {
  // Whoever wrote the text to its file: the buffer holds what the file holds.
  connect(this, &TDocument::Saved, this, [this] { Buffer().MarkSaved(); });
}

void TTextDocument::Attach(TTextBuffer* editor) {
  if (editor == Editor_) return;
  // Buffer() follows Editor_, so text and state must be read before the pointer changes. The old
  // editor must therefore still exist when it is detached.
  const QByteArray text = Buffer().Bytes();
  const bool modified = Buffer().Modified();
  Editor_ = editor;
  Buffer().SetBytesIn(text, CodePage_);
  // SetBytesIn counts as a load and clears the modified state, so the mark can only be set after
  // it.
  if (modified) Buffer().MarkModified();
}

void TTextDocument::Load(const QByteArray& bytes) {
  CodePage_ = DetectCodePage(bytes);
  Buffer().SetBytesIn(bytes, CodePage_);
  Announce(TChangeKind::Reset);
}

void TTextDocument::SetCodePage(TCodePage page) {
  if (page == CodePage_) return;
  CodePage_ = page;
  Buffer().SetCodePage(page);
  Announce(TChangeKind::Item);
}

void TScriptDocument::SetShown(int page) {
  if (page == Shown_) return;
  Shown_ = page;
  Announce(TChangeKind::Current, page);
}

int TScriptDocument::Add(TTxtFiles page) {
  page.CodePage = DetectCodePage(page.Text);
  // A page added counts as unchanged unless the caller set MarkedModified, which is kept; a
  // SavedText passed in is overwritten.
  page.SavedText = page.Text;
  Pages.push_back(std::move(page));
  Announce(TChangeKind::List, Count() - 1);
  return Count() - 1;
}

void TScriptDocument::Remove(int index) {
  if (index < 0 || index >= Count()) return;
  Pages.erase(Pages.begin() + index);
  // Shown_ is an index and has to follow the shift: with page 3 shown, removing 1 makes it 2,
  // removing 3 makes it -1 and removing 5 leaves it alone.
  if (Shown_ == index)
    Shown_ = -1;
  else if (Shown_ > index)
    --Shown_;
  Announce(TChangeKind::List, index);
}

void TScriptDocument::Clear() {
  Pages.clear();
  Shown_ = -1;
  Announce(TChangeKind::Reset);
}

void TScriptDocument::Attach(TTextBuffer* editor) {
  if (editor == Editor_) return;
  const QByteArray text = Buffer().Bytes();
  const bool modified = Buffer().Modified();
  Editor_ = editor;
  TTxtFiles* page = ShownPage();
  // Handing the text over is no load: the record keeps what its file holds.
  const QByteArray saved = page ? page->SavedText : QByteArray();
  Buffer().SetBytesIn(text, CodePage());
  // When the text goes back to the record, SetBytesIn has just stored the edited text as SavedText
  // too. Without the old value, later comparisons would take the edits for the file's content.
  if (page) page->SavedText = saved;
  if (modified) Buffer().MarkModified();
}

bool TScriptDocument::PageModified(int page) const {
  if (page < 0 || page >= Count()) return false;
  if (page == Shown_ && Editor_) return Editor_->Modified();
  return Pages[page].MarkedModified || Pages[page].Text != Pages[page].SavedText;
}

bool TScriptDocument::Modified() const {
  for (int page = 0; page < Count(); ++page)
    if (PageModified(page)) return true;
  return false;
}

void TScriptDocument::MarkPageSaved(int page) {
  if (page < 0 || page >= Count()) return;
  if (page == Shown_ && Editor_) {
    // The record may be older than the editor's text, so it is refreshed first; otherwise the
    // stale text would be copied to SavedText below.
    Pages[page].Text = Editor_->Bytes();
    Editor_->MarkSaved();
  }
  Pages[page].SavedText = Pages[page].Text;
  Pages[page].MarkedModified = false;
}

TCodePage TScriptDocument::CodePage() const {
  const TTxtFiles* page = ShownPage();
  return page ? page->CodePage : TCodePage::Windows1252;
}

void TScriptDocument::SetCodePage(TCodePage codePage) {
  TTxtFiles* page = ShownPage();
  if (!page || page->CodePage == codePage) return;
  page->CodePage = codePage;
  Buffer().SetCodePage(codePage);
  Announce(TChangeKind::Item, Shown_);
}

TTxtFiles* TScriptDocument::ShownPage() {
  // SetShown takes an index unchecked, so the range test here turns a wrong one into "no page".
  // The pointer leads into Pages and must not be kept across adding or removing a page.
  return Shown_ >= 0 && Shown_ < Count() ? &Pages[Shown_] : nullptr;
}

const TTxtFiles* TScriptDocument::ShownPage() const {
  return Shown_ >= 0 && Shown_ < Count() ? &Pages[Shown_] : nullptr;
}

QByteArray TScriptDocument::TShownText::Bytes() const {
  const TTxtFiles* page = Doc_.ShownPage();
  return page ? page->Text : QByteArray();
}

QByteArray& TScriptDocument::TShownText::Text() {
  if (TTxtFiles* page = Doc_.ShownPage()) return page->Text;
  // Callers need a reference even with no page shown. The spare array is emptied at each request,
  // so nothing written to it reaches a later edit.
  Nowhere_.clear();
  return Nowhere_;
}

QByteArray& TScriptDocument::TShownText::Saved() {
  if (TTxtFiles* page = Doc_.ShownPage()) return page->SavedText;
  NowhereSaved_.clear();
  return NowhereSaved_;
}

const QByteArray& TScriptDocument::TShownText::Saved() const {
  const TTxtFiles* page = Doc_.ShownPage();
  return page ? page->SavedText : NowhereSaved_;
}

bool& TScriptDocument::TShownText::Marked() {
  if (TTxtFiles* page = Doc_.ShownPage()) return page->MarkedModified;
  NowhereMarked_ = false;
  return NowhereMarked_;
}

bool TScriptDocument::TShownText::Marked() const {
  const TTxtFiles* page = Doc_.ShownPage();
  // With no page shown the answer is false, even after MarkModified(), whose mark went to
  // NowhereMarked_.
  return page && page->MarkedModified;
}
