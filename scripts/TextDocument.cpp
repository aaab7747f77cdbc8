#include "scripts/TextDocument.h"

#include <algorithm>

int LineStart(const QByteArray& bytes, int index) {
  int at = 0;
  for (int line = 0; line < index; ++line) {
    const int end = bytes.indexOf('\n', at);
    if (end < 0) return static_cast<int>(bytes.size());
    at = end + 1;
  }
  return at;
}

void TMemoryTextBuffer::SetBytes(const QByteArray& bytes) {
  Bytes_ = bytes;
  SelStart_ = SelEnd_ = 0;
}

void TMemoryTextBuffer::ReplaceSelection(const QByteArray& bytes) {
  Bytes_.replace(SelStart_, SelEnd_ - SelStart_, bytes);
  SelStart_ = SelEnd_ = SelStart_ + static_cast<int>(bytes.size());
}

void TMemoryTextBuffer::InsertLine(int index, const QByteArray& line) {
  const int at = LineStart(Bytes_, std::max(index, 0));
  QByteArray text = line + "\r\n";
  // Appending after a last line without its end: the end goes before the new line.
  if (at == Bytes_.size() && !Bytes_.isEmpty() && !Bytes_.endsWith('\n')) text = "\r\n" + line;
  Bytes_.insert(at, text);
}

void TMemoryTextBuffer::DeleteLine(int index) {
  if (index < 0) return;
  const int start = LineStart(Bytes_, index);
  if (start >= Bytes_.size()) return;
  Bytes_.remove(start, LineStart(Bytes_, index + 1) - start);
}

void TMemoryTextBuffer::Select(int start, int end) {
  const int size = static_cast<int>(Bytes_.size());
  SelStart_ = std::clamp(std::min(start, end), 0, size);
  SelEnd_ = std::clamp(std::max(start, end), 0, size);
}

void TTextDocument::Attach(TTextBuffer* editor) {
  if (editor == Editor_) return;
  const QByteArray text = Buffer().Bytes();
  Editor_ = editor;
  if (Editor_) {
    Editor_->SetBytes(text);
  } else {
    Memory_.SetBytes(text);
  }
}

void TScriptDocument::SetShown(int page) {
  if (page == Shown_) return;
  Shown_ = page;
  Announce(TChangeKind::Current, page);
}

void TScriptDocument::Clear() {
  Pages.clear();
  Shown_ = -1;
  Announce(TChangeKind::Reset);
}
