#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include "scripts/RtfExport.h"

namespace {

using K = TMugenTokenKind;

// What a reader makes of the document: the colour table, the font, the title and the text
// runs with their colour, shading, bold and italic. Only the RTF that a writer of plain
// coloured text needs is understood; unknown control words are ignored and "\*"
// destinations skipped, as readers do.
struct TRtfReading {
  struct TRun {
    int Color = 0;
    int Shading = 0;
    bool Bold = false;
    bool Italic = false;
    QByteArray Text;
  };
  QList<QColor> Colors;  // index 0: automatic (invalid)
  QByteArray FontName;
  QByteArray Title;
  int FontSize = 0;
  bool AnsiCodePage1252 = false;
  int Paragraphs = 0;
  QList<TRun> Runs;
  QByteArray Text;  // the body's bytes, "\n" for each \par

  // The run holding `text`, or an empty run with Color -1.
  TRun RunWith(const QByteArray& text) const {
    for (const TRun& run : Runs)
      if (run.Text.contains(text)) return run;
    return {-1, 0, false, false, {}};
  }
};

TRtfReading ReadRtf(const QByteArray& rtf) {
  struct TState {
    QByteArray Destination;
    int Color = 0;
    int Shading = 0;
    bool Bold = false;
    bool Italic = false;
  };
  TRtfReading doc;
  QList<TState> stack{{}};
  auto at = [&rtf](qsizetype i) { return i < rtf.size() ? rtf[i] : '\0'; };
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  int red = 0, green = 0, blue = 0;
  auto text = [&](char c) {
    TState& s = stack.last();
    if (s.Destination == "fonttbl") {
      if (c != ';') doc.FontName += c;
    } else if (s.Destination == "title") {
      doc.Title += c;
    } else if (s.Destination == "colortbl") {
      if (c == ';') doc.Colors.append(doc.Colors.isEmpty() ? QColor() : QColor(red, green, blue));
    } else if (s.Destination.isEmpty()) {
      if (doc.Runs.isEmpty() || doc.Runs.last().Color != s.Color ||
          doc.Runs.last().Bold != s.Bold || doc.Runs.last().Italic != s.Italic ||
          doc.Runs.last().Shading != s.Shading)
        doc.Runs.append({s.Color, s.Shading, s.Bold, s.Italic, {}});
      doc.Runs.last().Text += c;
      doc.Text += c;
    }
  };
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '{') {
      stack.append(stack.last());
    } else if (c == '}') {
      stack.removeLast();
      if (stack.isEmpty()) break;
    } else if (c == '\r' || c == '\n') {
      continue;
    } else if (c != '\\') {
      text(c);
    } else if (at(i + 1) == '\'') {
      text(static_cast<char>(rtf.mid(i + 2, 2).toInt(nullptr, 16)));
      i += 3;
    } else if (!isLetter(at(i + 1)) && at(i + 1) != '*') {
      text(rtf[++i]);
    } else if (at(i + 1) == '*') {
      // An optional destination: skip its group.
      for (int depth = 1; depth > 0 && ++i < rtf.size();)
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
      stack.removeLast();
    } else {
      qsizetype j = i + 1;
      while (isLetter(at(j))) ++j;
      const QByteArray word = rtf.mid(i + 1, j - i - 1);
      qsizetype k = j;
      if (at(k) == '-') ++k;
      while (at(k) >= '0' && at(k) <= '9') ++k;
      const bool hasNumber = k > j;
      const int number = rtf.mid(j, k - j).toInt();
      i = at(k) == ' ' ? k : k - 1;
      TState& s = stack.last();
      if (word == "fonttbl" || word == "colortbl" || word == "info" || word == "title")
        s.Destination = word;
      else if (word == "ansicpg")
        doc.AnsiCodePage1252 = number == 1252;
      else if (word == "fs")
        doc.FontSize = number;
      else if (word == "cf")
        s.Color = number;
      else if (word == "cb")
        s.Shading = number;
      else if (word == "b")
        s.Bold = !hasNumber || number != 0;
      else if (word == "i")
        s.Italic = !hasNumber || number != 0;
      else if (word == "red")
        red = number;
      else if (word == "green")
        green = number;
      else if (word == "blue")
        blue = number;
      else if (word == "tab")
        text('\t');
      else if (word == "u") {
        // A Unicode character, taken as UTF-8; the one fallback character after it (\uc1) is
        // for readers that know none.
        for (const char b : QString(QChar(char16_t(number))).toUtf8()) text(b);
        if (at(i + 1) == '?') ++i;
      } else if (word == "par" && s.Destination.isEmpty()) {
        ++doc.Paragraphs;
        doc.Text += '\n';
      }
    }
  }
  return doc;
}

std::array<QColor, kMugenTokenKindCount> KindColors() {
  std::array<QColor, kMugenTokenKindCount> colors;  // all invalid: the foreground
  colors[static_cast<int>(K::Comment)] = QColor(128, 128, 128);
  colors[static_cast<int>(K::KeyWord)] = QColor(0, 128, 128);
  colors[static_cast<int>(K::Section)] = QColor(128, 0, 128);
  colors[static_cast<int>(K::Number)] = QColor(255, 0, 0);
  colors[static_cast<int>(K::String)] = QColor(0, 128, 128);  // shares the key-word colour
  return colors;
}

TEST(RtfExportTest, ReadsBackAsTheColouredText) {
  TMugenWords words;
  words.KeyWords.Assign({"ChangeState"});
  // Braces and backslashes to escape, a Shift-JIS text (one pair's second byte is a
  // backslash, one lead byte stands alone), a tab and all three kinds of line end.
  const QByteArray text =
      "[State 200]\r\n; a {b} \\c \x82\xa0\x95\\\nChangeState\tvalue = \"caf\xe9\" 12\rlast";
  const QColor foreground(1, 2, 3), background(250, 240, 230);
  const auto colors = KindColors();
  const TRtfReading doc =
      ReadRtf(MugenTextToRtf(text, TCodePage::ShiftJis, words, colors, foreground, background));

  EXPECT_TRUE(doc.AnsiCodePage1252);
  EXPECT_EQ(doc.FontName.trimmed(), "Courier New");
  EXPECT_EQ(doc.FontSize, 20) << "13 px = 9.75 pt, in half points and rounded";
  EXPECT_EQ(doc.Title.trimmed(), "Untitled");
  EXPECT_EQ(doc.Paragraphs, 3);
  const QByteArray expected = QStringLiteral(
                                  u"[State 200]\n; a {b} \\c あ表\n"
                                  u"ChangeState\tvalue = \"caf")
                                  .toUtf8() +
                              "\xe9\" 12\nlast";
  EXPECT_EQ(doc.Text, expected)
      << "the text as shown, the byte Shift-JIS does not hold as it was, line ends as paragraphs";

  // One entry per distinct colour: foreground, background and four kind colours.
  EXPECT_EQ(doc.Colors.size(), 7);
  EXPECT_FALSE(doc.Colors.value(0).isValid());
  auto colorOf = [&](const QByteArray& t) { return doc.Colors.value(doc.RunWith(t).Color); };
  const struct {
    QByteArray text;
    QColor color;
    bool bold, italic;
  } runs[] = {
      {"[State 200]", colors[static_cast<int>(K::Section)], false, false},
      {QStringLiteral(u"; a {b} \\c あ表").toUtf8(), colors[static_cast<int>(K::Comment)], false,
       true},
      {"ChangeState", colors[static_cast<int>(K::KeyWord)], true, false},
      {"\"caf\xe9\"", colors[static_cast<int>(K::String)], false, false},
      {"12", colors[static_cast<int>(K::Number)], false, false},
      {"value", foreground, false, false},
      {"last", foreground, false, false},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.text.toStdString());
    const TRtfReading::TRun run = doc.RunWith(r.text);
    ASSERT_GE(run.Color, 0);
    EXPECT_EQ(colorOf(r.text), r.color);
    EXPECT_EQ(run.Bold, r.bold);
    EXPECT_EQ(run.Italic, r.italic);
    EXPECT_EQ(doc.Colors.value(run.Shading), background);
  }
  EXPECT_EQ(doc.RunWith("ChangeState").Text, "ChangeState") << "the key word is a run of its own";
}

TEST(RtfExportTest, WithoutColoursTheReaderChooses) {
  const QByteArray text = "a\r\n\r\n";
  const TRtfReading doc =
      ReadRtf(MugenTextToRtf(text, TCodePage::Windows1252, TMugenWords{}, {}, QColor(), QColor()));
  EXPECT_EQ(doc.Paragraphs, 2);
  EXPECT_EQ(doc.Text, "a\n\n");
  EXPECT_EQ(doc.Colors.size(), 1) << "only the automatic entry";
  EXPECT_EQ(doc.RunWith("a").Color, 0);
  EXPECT_EQ(doc.RunWith("a").Shading, 0);
}

}  // namespace
