#include "scripts/ui/TextEditor.h"

#include <QFontDatabase>
#include <QMouseEvent>

TMugenEditor::TMugenEditor(QWidget* parent) : QsciScintilla(parent) {
  SetDocumentSettings();
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(10);
  setFont(font);
  setMarginsFont(font);
  setMarginType(0, QsciScintilla::NumberMargin);
  setMarginWidth(0, QStringLiteral("00000"));
  setMarginLineNumbers(0, true);
  setWrapMode(QsciScintilla::WrapNone);
  setCaretLineVisible(true);
  setCaretLineBackgroundColor(QColor(0xEE, 0xF2, 0xFA));
}

void TMugenEditor::SetDocumentSettings() {
  setUtf8(false);
  setEolMode(QsciScintilla::EolWindows);
  setTabWidth(4);
}

TMugenEditor::TTextId TMugenEditor::NewText() {
  const auto text = reinterpret_cast<TTextId>(SendScintillaPtrResult(SCI_CREATEDOCUMENT));
  Texts_.insert(text);
  return text;
}

void TMugenEditor::ShowText(TTextId text) {
  if (text != kScratchText && !Texts_.contains(text)) return;
  // The view takes a reference of its own and gives back the one of the text it showed.
  SendScintilla(SCI_SETDOCPOINTER, 0, reinterpret_cast<void*>(text));
  SetDocumentSettings();
}

void TMugenEditor::DropText(TTextId text) {
  if (Texts_.erase(text) == 0) return;
  SendScintilla(SCI_RELEASEDOCUMENT, 0, reinterpret_cast<void*>(text));
}

TMugenEditor::~TMugenEditor() {
  emit Closing();
  for (const TTextId text : Texts_)
    SendScintilla(SCI_RELEASEDOCUMENT, 0, reinterpret_cast<void*>(text));
}

void TMugenEditor::SetBytes(const QByteArray& bytes) {
  // Through the length-aware calls: a plain "set text" stops at the first NUL byte.
  SendScintilla(SCI_CLEARALL);
  SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.constData());
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_SETSAVEPOINT);
  setCursorPosition(0, 0);
}

QByteArray TMugenEditor::Bytes() const {
  const long length = SendScintilla(SCI_GETLENGTH);
  QByteArray bytes(length + 1, '\0');
  SendScintilla(SCI_GETTEXTRANGE, 0, static_cast<int>(length), bytes.data());
  bytes.chop(1);
  return bytes;
}

QByteArrayView TMugenEditor::View() const {
  const auto* data = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
  return QByteArrayView(data, SendScintilla(SCI_GETLENGTH));
}

void TMugenEditor::Apply(const TTextEdit& edit) {
  if (edit.Remove == 0 && edit.Insert.isEmpty()) return;
  SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(edit.At),
                static_cast<long>(edit.At + edit.Remove));
  SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(edit.Insert.size()),
                edit.Insert.constData());
}

void TMugenEditor::ReplaceSelection(const QByteArray& bytes) {
  // Through the target, which takes a length: the selection's own call stops at a NUL byte.
  beginUndoAction();
  SendScintilla(SCI_TARGETFROMSELECTION);
  SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
  SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(SendScintilla(SCI_GETTARGETEND)));
  endUndoAction();
}

void TMugenEditor::InsertLine(int index, const QByteArray& line) {
  Apply(InsertLineEdit(View(), index, line));
}

void TMugenEditor::DeleteLine(int index) {
  Apply(DeleteLineEdit(View(), index));
}

int TMugenEditor::CaretLine() const {
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  return line + 1;
}

void TMugenEditor::ShowLineNearTop(int line) {
  const int target = std::clamp(line - 1, 0, std::max(lines() - 1, 0));
  const int screen = static_cast<int>(SendScintilla(SCI_LINESONSCREEN));
  setCursorPosition(std::min(target + screen, std::max(lines() - 1, 0)), 0);
  ensureLineVisible(std::min(target + screen, std::max(lines() - 1, 0)));
  setCursorPosition(target, 0);
  ensureLineVisible(target);
}

QByteArray TMugenEditor::LineBytes(int line) const {
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  if (start < 0 || end < start) return {};
  QByteArray bytes(end - start + 1, '\0');
  SendScintilla(SCI_GETTEXTRANGE, static_cast<int>(start), static_cast<int>(end), bytes.data());
  bytes.chop(1);
  return bytes;
}

void TMugenEditor::ReplaceLineBytes(int line, const QByteArray& bytes) {
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  if (start < 0 || end < start) return;
  SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(start));
  SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(end));
  SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
}

void TMugenEditor::DeleteSelection() {
  if (hasSelectedText()) removeSelectedText();
}

void TMugenEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  QsciScintilla::mouseDoubleClickEvent(event);
  emit LineDoubleClicked(CaretLine() - 1);
}
