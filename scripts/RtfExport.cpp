#include "scripts/RtfExport.h"

#include <QList>
#include <QString>

namespace {

// Colours in the order they were first asked for; RTF index 0 is the reader's automatic
// colour, so ours count from 1.
class TColorTable {
 public:
  int IndexOf(const QColor& color) {
    if (!color.isValid()) return 0;
    const QRgb rgb = color.rgb();
    for (int i = 0; i < Colors_.size(); ++i)
      if (Colors_[i] == rgb) return i + 1;
    Colors_.append(rgb);
    return static_cast<int>(Colors_.size());
  }

  QByteArray Rtf() const {
    QByteArray out = "{\\colortbl ;";
    for (QRgb rgb : Colors_)
      out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) +
             "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
    return out + '}';
  }

 private:
  QList<QRgb> Colors_;
};

void AppendHexByte(QByteArray& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\'";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// The text is UTF-8. A character past ASCII goes as its Unicode value (with "?" for readers
// that know none); a byte the code page did not hold goes back as that byte.
void AppendEscaped(QByteArray& out, QByteArrayView bytes) {
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += char(c);
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c < 0x20) {
      AppendHexByte(out, c);
    } else if (c < 0x80) {
      out += char(c);
    } else {
      qsizetype end = i + 1;
      while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) ++end;
      for (const QChar unit : QString::fromUtf8(bytes.sliced(i, end - i))) {
        if (IsKeptByte(unit.unicode())) {
          AppendHexByte(out, static_cast<unsigned char>(unit.unicode() - kKeptByteFirst));
        } else {
          // RTF reads the value as a signed 16-bit number.
          out += "\\u" + QByteArray::number(static_cast<qint16>(unit.unicode())) + '?';
        }
      }
      i = end - 1;
    }
  }
}

// Writes runs, switching colour, bold and italic only where they change.
class TRunWriter {
 public:
  TRunWriter(QByteArray& out, int color) : Out_(out), Color_(color) {}

  void Run(int color, bool bold, bool italic, QByteArrayView bytes) {
    QByteArray controls;
    if (color != Color_) controls += "\\cf" + QByteArray::number(color);
    if (bold != Bold_) controls += bold ? "\\b" : "\\b0";
    if (italic != Italic_) controls += italic ? "\\i" : "\\i0";
    // The blank ends the last control word; it is not part of the text.
    if (!controls.isEmpty()) Out_ += controls + ' ';
    Color_ = color;
    Bold_ = bold;
    Italic_ = italic;
    AppendEscaped(Out_, bytes);
  }

 private:
  QByteArray& Out_;
  int Color_;
  bool Bold_ = false;
  bool Italic_ = false;
};

}  // namespace

QByteArray MugenTextToRtf(const QByteArray& bytes, TCodePage page, const TMugenWords& words,
                          const std::array<QColor, kMugenTokenKindCount>& colors, QColor foreground,
                          QColor background) {
  TColorTable table;
  const int textColor = table.IndexOf(foreground);
  const int paperColor = table.IndexOf(background);
  std::array<int, kMugenTokenKindCount> kindColor;
  for (int k = 0; k < kMugenTokenKindCount; ++k)
    kindColor[k] = colors[k].isValid() ? table.IndexOf(colors[k]) : textColor;

  // Read as the editor reads it: a Shift-JIS pair may hold a byte that looks like ASCII.
  const QByteArray text = DecodeText(bytes, page).toUtf8();
  QByteArray body;
  TRunWriter writer(body, textColor);
  const qsizetype size = text.size();
  qsizetype pos = 0;
  while (pos < size) {
    qsizetype end = pos;
    while (end < size && text[end] != '\r' && text[end] != '\n') ++end;
    const QByteArrayView line(text.constData() + pos, end - pos);
    int covered = 0;
    for (const TMugenToken& token : TokenizeMugenLine(line, words)) {
      const TMugenStyle& style = MugenStyleOf(token.Kind);
      writer.Run(kindColor[static_cast<int>(token.Kind)], style.Bold, style.Italic,
                 line.sliced(token.Start, token.Length));
      covered = token.Start + token.Length;
    }
    // The scanner stops at a byte 0; what follows is still text of the file.
    if (covered < line.size()) writer.Run(textColor, false, false, line.sliced(covered));
    if (end < size) {
      body += "\\par\r\n";
      end += text[end] == '\r' && end + 1 < size && text[end + 1] == '\n' ? 2 : 1;
    }
    pos = end;
  }

  QByteArray out =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\r\n"
      "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}}\r\n";
  out += table.Rtf() + "\r\n";
  out += "{\\info{\\title Untitled}}\r\n";
  if (background.isValid()) {
    // Word paints the page with the shape below; other readers take the character shading.
    const QRgb rgb = background.rgb();
    const int bgr = qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
    out += "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv " +
           QByteArray::number(bgr) + "}}}}}\\viewbksp1\r\n";
  }
  out += "\\viewkind4\\uc1\\pard\\plain\\f0\\fs" + QByteArray::number(kRtfFontHalfPoints);
  if (paperColor) {
    const QByteArray index = QByteArray::number(paperColor);
    out += "\\chshdng0\\chcbpat" + index + "\\cb" + index;
  }
  if (textColor) out += "\\cf" + QByteArray::number(textColor);
  out += ' ';
  out += body;
  out += "}";
  return out;
}
