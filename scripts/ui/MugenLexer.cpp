/*
 * Colours the text of a QScintilla editor by running its lines through TokenizeMugenLine and
 * handing the token kinds to Scintilla as style numbers. The constructor sets the font of each
 * kind and ApplyColors the colours; both number the styles by token kind, as styleText does. New
 * words or colours recolour the attached editor, which brings control back to styleText. Without
 * an editor the new state is just kept.
 */
#include "scripts/ui/MugenLexer.h"

#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>

#include "app/Config.h"

TSynMugenSyn::TSynMugenSyn(TMugenWords words, QObject* parent)
    : QsciLexerCustom(parent), Words_(std::move(words)), WordCharacters_(MugenWordCharacters()) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(10);
  setDefaultFont(font);
  for (int kind = 0; kind < kMugenTokenKindCount; ++kind) {
    const TMugenStyle& style = MugenStyleOf(static_cast<TMugenTokenKind>(kind));
    QFont styled = font;
    styled.setBold(style.Bold);
    styled.setItalic(style.Italic);
    setFont(styled, kind);
  }
}

QString TSynMugenSyn::description(int style) const {
  if (style < 0 || style >= kMugenTokenKindCount) return {};
  return QString::fromLatin1(MugenStyleOf(static_cast<TMugenTokenKind>(style)).AttributeName);
}

void TSynMugenSyn::SetWords(TMugenWords words) {
  Words_ = std::move(words);
  if (QsciScintilla* ed = editor()) ed->recolor();
}

void TSynMugenSyn::ApplyColors(const TConfig& config, const QPalette& palette) {
  const QColor paper = ToQColor(config.EditorColors[ecBackground], palette);
  const QColor text = ToQColor(config.EditorColors[ecNone], palette);
  // The paper is settled first, because ReadableOn needs it for the text colour and for the kinds
  // below.
  Paper_ = paper.isValid() ? paper : palette.color(QPalette::Base);
  // The user's own colours stay as they were chosen; the defaults are made to read on the
  // paper, whichever it is.
  Text_ = text.isValid() ? text : ReadableOn(palette.color(QPalette::Text), Paper_);
  setDefaultPaper(Paper_);
  setDefaultColor(Text_);
  setPaper(Paper_, -1);
  for (int kind = 0; kind < kMugenTokenKindCount; ++kind) {
    const TMugenStyle& style = MugenStyleOf(static_cast<TMugenTokenKind>(kind));
    QColor color;
    // A kind whose key is ecNone has no setting of its own, so its form colour is tried next. A
    // colour still invalid after that is kept as such in KindColors_, while the style is painted
    // with Text_.
    if (style.ColorKey != ecNone) color = ToQColor(config.EditorColors[style.ColorKey], palette);
    if (!color.isValid()) {
      color = ToQColor(style.FormColor, palette);
      if (color.isValid()) color = ReadableOn(color, Paper_);
    }
    KindColors_[kind] = color;
    setColor(color.isValid() ? color : Text_, kind);
  }
  if (QsciScintilla* ed = editor()) ed->recolor();
}

void TSynMugenSyn::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (!ed || end <= start) return;
  // Every line is styled on its own from its start, so begin at the first line's start.
  const int line =
      static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
  const int from =
      static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
  // One byte more than the range, for the terminating 0 that SCI_GETTEXTRANGE writes.
  QByteArray bytes(end - from + 1, '\0');
  ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, end, bytes.data());
  bytes.chop(1);
  startStyling(from);
  qsizetype at = 0;
  while (at < bytes.size()) {
    qsizetype next = bytes.indexOf('\n', at);
    // A lone CR also ends a line.
    const qsizetype cr = bytes.indexOf('\r', at);
    // In "a\r\nb" the CR is at 1 and the LF at 2, so the LF ends the line and the pair stays
    // together. In "a\rb\n" the CR at 1 comes well before the LF at 3 and ends the line itself.
    if (cr >= 0 && (next < 0 || cr + 1 < next)) next = cr;
    const qsizetype stop = next < 0 ? bytes.size() : next + 1;
    const QByteArrayView segment(bytes.constData() + at, stop - at);
    int styled = 0;
    for (const TMugenToken& token : TokenizeMugenLine(segment, Words_)) {
      // setStyling moves on by the length it is given, so gaps between tokens must be styled too,
      // or the colours after them would shift.
      if (token.Start > styled) setStyling(token.Start - styled, int(TMugenTokenKind::Identifier));
      setStyling(token.Length, static_cast<int>(token.Kind));
      styled = token.Start + token.Length;
    }
    // What follows a byte 0 gets no tokens; it is shown as plain text.
    if (styled < segment.size())
      setStyling(static_cast<int>(segment.size()) - styled, int(TMugenTokenKind::Identifier));
    at = stop;
  }
}
