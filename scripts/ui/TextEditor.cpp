#include "scripts/ui/TextEditor.h"

#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolTip>
#include <QUndoCommand>

// One of Scintilla's undo actions, as a step of the editor's undo stack. Scintilla did the
// edit already when the step is made; later redos and undos ask Scintilla to do it again.
class TTextStep : public QUndoCommand {
 public:
  TTextStep(TMugenEditor& editor, const QString& name) : QUndoCommand(name), Editor_(editor) {}
  void undo() override { Replay(QsciScintillaBase::SCI_UNDO); }
  void redo() override {
    if (std::exchange(Done_, false)) return;
    Replay(QsciScintillaBase::SCI_REDO);
  }

 private:
  void Replay(unsigned int message) {
    Editor_.Replaying_ = true;
    Editor_.SendScintilla(message);
    Editor_.Replaying_ = false;
  }
  TMugenEditor& Editor_;
  bool Done_ = true;
};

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
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int position, int type, const char*, int, int, int, int, int, int, int) {
            Heard(position, type);
          });
}

void TMugenEditor::Heard(int, int type) {
  if (Replaying_ || !(type & SC_PERFORMED_USER) || !(type & SC_STARTACTION)) return;
  const bool insert = type & SC_MOD_INSERTTEXT;
  Stack_->push(new TTextStep(*this, insert ? QStringLiteral("Typing") : QStringLiteral("Delete")));
}

void TMugenEditor::undo() {
  if (Stack_->canUndo()) Stack_->undo();
}

void TMugenEditor::redo() {
  if (Stack_->canRedo()) Stack_->redo();
}

bool TMugenEditor::Modified() const {
  return !Stack_->isClean();
}

void TMugenEditor::MarkSaved() {
  Stack_->setClean();
  // Typing after a save starts a step of its own, so undo can come back to the saved text.
  SendScintilla(SCI_SETSAVEPOINT);
}

void TMugenEditor::MarkModified() {
  Stack_->resetClean();
}

void TMugenEditor::ShowStackOf(TTextId text) {
  QUndoStack* stack = &ScratchStack_;
  if (Texts_.contains(text)) {
    auto& kept = Stacks_[text];
    if (!kept) kept = std::make_unique<QUndoStack>();
    stack = kept.get();
  } else {
    ScratchStack_.clear();
  }
  if (stack == Stack_) return;
  Stack_ = stack;
  emit UndoStackChanged(Stack_);
}

void TMugenEditor::SetDocumentSettings() {
  setUtf8(true);
  setEolMode(QsciScintilla::EolWindows);
  setTabWidth(4);
  // Positions in the shown text (UTF-16, as QString counts) found without a walk from the start.
  if (!(SendScintilla(SCI_GETLINECHARACTERINDEX) & SC_LINECHARACTERINDEX_UTF16))
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
  // A byte kept because the code page has no character for it shows as its value in a box,
  // as control characters do. Scintilla sets these afresh whenever a text's code page is set.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const QByteArray kept = QString(QChar(char16_t(kKeptByteFirst + byte))).toUtf8();
    const QByteArray shown = 'x' + QByteArray::number(byte, 16).toUpper();
    SendScintilla(SCI_SETREPRESENTATION, kept.constData(), shown.constData());
  }
}

TMugenEditor::TTextId TMugenEditor::NewText() {
  const auto text = reinterpret_cast<TTextId>(SendScintillaPtrResult(SCI_CREATEDOCUMENT));
  Texts_.emplace(text, TCodePage::Windows1252);
  return text;
}

void TMugenEditor::ShowText(TTextId text) {
  if (text != kScratchText && !Texts_.contains(text)) return;
  const auto shown = reinterpret_cast<TTextId>(SendScintillaPtrResult(SCI_GETDOCPOINTER));
  if (auto it = Texts_.find(shown); it != Texts_.end()) it->second = CodePage_;
  // The view takes a reference of its own and gives back the one of the text it showed.
  SendScintilla(SCI_SETDOCPOINTER, 0, reinterpret_cast<void*>(text));
  const auto it = Texts_.find(text);
  CodePage_ = it != Texts_.end() ? it->second : TCodePage::Windows1252;
  SetDocumentSettings();
  ShowStackOf(text);
}

void TMugenEditor::DropText(TTextId text) {
  if (Texts_.erase(text) == 0) return;
  // A dropped text that is shown keeps its history until another is shown.
  if (auto kept = Stacks_.find(text); kept != Stacks_.end() && kept->second.get() != Stack_)
    Stacks_.erase(kept);
  SendScintilla(SCI_RELEASEDOCUMENT, 0, reinterpret_cast<void*>(text));
}

TMugenEditor::~TMugenEditor() {
  emit Closing();
  for (const auto& [text, page] : Texts_)
    SendScintilla(SCI_RELEASEDOCUMENT, 0, reinterpret_cast<void*>(text));
}

QByteArray TMugenEditor::ToEditor(const QByteArray& bytes) const {
  return DecodeText(bytes, CodePage_).toUtf8();
}

QByteArray TMugenEditor::FromEditor(QByteArrayView text) const {
  QString shown = QString::fromUtf8(text);
  qsizetype refused = 0;
  // Every way in refuses what the code page cannot hold; should something get past (a call
  // of Scintilla's own), it is written as "?" rather than the whole text being lost.
  while (true) {
    if (std::optional<QByteArray> bytes = EncodeText(shown, CodePage_, &refused)) return *bytes;
    shown.replace(refused, shown[refused].isHighSurrogate() ? 2 : 1, u'?');
  }
}

bool TMugenEditor::Accepts(const QString& text) {
  const QString bad = FirstUnencodable(text, CodePage_);
  if (bad.isEmpty()) return true;
  // Said at the caret, where the user is looking.
  const long caret = SendScintilla(SCI_GETCURRENTPOS);
  const QPoint at(static_cast<int>(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, caret)),
                  static_cast<int>(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, caret)) +
                      static_cast<int>(SendScintilla(SCI_TEXTHEIGHT, 0UL)));
  QToolTip::showText(viewport()->mapToGlobal(at), RefusedCharacterText(bad, CodePage_), this);
  emit Refused(bad);
  return false;
}

// Text comes in by three ways: typed keys, the input method (Japanese input), and the
// clipboard or a drop, which Scintilla reads through fromMimeData.
void TMugenEditor::keyPressEvent(QKeyEvent* event) {
  // Scintilla's own keys would undo behind the history's back.
  const QKeyCombination keys = event->keyCombination();
  if (event->matches(QKeySequence::Undo)) {
    undo();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Redo) ||
      keys == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z) ||
      keys == QKeyCombination(Qt::CTRL, Qt::Key_Y)) {
    redo();
    event->accept();
    return;
  }
  if (!event->text().isEmpty() && !Accepts(event->text())) {
    event->accept();
    return;
  }
  QsciScintilla::keyPressEvent(event);
}

void TMugenEditor::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty() && !Accepts(event->commitString())) {
    // The composition ends with nothing written.
    QInputMethodEvent nothing;
    QsciScintilla::inputMethodEvent(&nothing);
    event->accept();
    return;
  }
  QsciScintilla::inputMethodEvent(event);
}

QByteArray TMugenEditor::fromMimeData(const QMimeData* source, bool& rectangular) const {
  const QByteArray text = QsciScintilla::fromMimeData(source, rectangular);
  // A paste or drop holding one character the file cannot store goes in not at all.
  if (!const_cast<TMugenEditor*>(this)->Accepts(QString::fromUtf8(text))) return {};
  return text;
}

void TMugenEditor::SetBytes(const QByteArray& bytes) {
  const QByteArray text = ToEditor(bytes);
  // Through the length-aware calls: a plain "set text" stops at the first NUL byte.
  SendScintilla(SCI_CLEARALL);
  SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.constData());
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_SETSAVEPOINT);
  Stack_->clear();
  setCursorPosition(0, 0);
}

void TMugenEditor::SetCodePage(TCodePage page) {
  if (page == CodePage_) return;
  const QByteArray bytes = Bytes();
  const int line = CaretLine();
  const bool modified = Modified();
  CodePage_ = page;
  SetBytes(bytes);
  // The same bytes shown anew: what was not saved still is not.
  if (modified) MarkModified();
  setCursorPosition(line - 1, 0);
}

void TMugenEditor::SetBytesIn(const QByteArray& bytes, TCodePage page) {
  CodePage_ = page;
  SetBytes(bytes);
}

QByteArray TMugenEditor::Bytes() const {
  return FromEditor(View());
}

QByteArray TMugenEditor::Range(long start, long end) const {
  QByteArray text(end - start + 1, '\0');
  SendScintilla(SCI_GETTEXTRANGE, static_cast<int>(start), static_cast<int>(end), text.data());
  text.chop(1);
  return text;
}

QString TMugenEditor::Text() const {
  return QString::fromUtf8(View());
}

int TMugenEditor::PositionFromIndex(int index) const {
  return static_cast<int>(
      SendScintilla(SCI_POSITIONRELATIVECODEUNITS, 0UL, static_cast<long>(index)));
}

int TMugenEditor::IndexFromPosition(int position) const {
  return static_cast<int>(SendScintilla(SCI_COUNTCODEUNITS, 0UL, static_cast<long>(position)));
}

void TMugenEditor::SelectText(int anchor, int caret) {
  SendScintilla(SCI_SETSEL, static_cast<unsigned long>(PositionFromIndex(anchor)),
                static_cast<long>(PositionFromIndex(caret)));
}

QByteArrayView TMugenEditor::View() const {
  const auto* data = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
  return QByteArrayView(data, SendScintilla(SCI_GETLENGTH));
}

// The edit is one of the editor's own text (computed on View()); its inserted bytes are the
// file's.
void TMugenEditor::Apply(const TTextEdit& edit) {
  if (edit.Remove == 0 && edit.Insert.isEmpty()) return;
  const QByteArray text = ToEditor(edit.Insert);
  SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(edit.At),
                static_cast<long>(edit.At + edit.Remove));
  SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.constData());
}

void TMugenEditor::ReplaceSelection(const QByteArray& bytes) {
  const QByteArray text = ToEditor(bytes);
  // Through the target, which takes a length: the selection's own call stops at a NUL byte.
  beginUndoAction();
  SendScintilla(SCI_TARGETFROMSELECTION);
  SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.constData());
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
  return FromEditor(Range(start, end));
}

void TMugenEditor::ReplaceLineBytes(int line, const QByteArray& bytes) {
  ReplaceLineText(line, DecodeText(bytes, CodePage_));
}

QString TMugenEditor::LineText(int line) const {
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  if (start < 0 || end < start) return {};
  return QString::fromUtf8(Range(start, end));
}

void TMugenEditor::ReplaceLineText(int line, const QString& shown) {
  const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  const long end = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  if (start < 0 || end < start) return;
  const QByteArray text = shown.toUtf8();
  SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(start));
  SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(end));
  SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.constData());
}

void TMugenEditor::DeleteSelection() {
  if (hasSelectedText()) removeSelectedText();
}

void TMugenEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  QsciScintilla::mouseDoubleClickEvent(event);
  emit LineDoubleClicked(CaretLine() - 1);
}
