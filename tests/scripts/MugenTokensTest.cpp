/*
 * Runs single script lines through the tokenizer and compares the resulting kinds and texts with
 * tables written by hand, then measures whether the colours given to those kinds can be read. The
 * tokenizer gets its word lists as an argument, so the tests feed it a small made-up set, lists
 * read from files, the notepad's own set or none at all. The colour tests first check the
 * program's contrast formula and the test support's own one against known ratios. After that they
 * judge the styles and the colour mending by the support's formula, so an error in the program's
 * formula can't hide itself.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <utility>
#include <vector>

#include "app/Colors.h"
#include "scripts/MugenTokens.h"
#include "scripts/WcagSupport.h"
#include "support/TestSupport.h"

namespace {

using K = TMugenTokenKind;
using TTokens = std::vector<std::pair<K, std::string>>;

// Cuts each token's text out of the line by its start and length, so a wrong offset shows up as a
// wrong text in the comparison.
TTokens Tokens(const QByteArray& line, const TMugenWords& words) {
  TTokens tokens;
  for (const TMugenToken& t : TokenizeMugenLine(line, words))
    tokens.emplace_back(t.Kind, line.mid(t.Start, t.Length).toStdString());
  return tokens;
}

// Two words stand in two lists on purpose, to pin which list wins: "Helper" is a key word before
// it is a code word, and "Time" is a string word before it is a code word. "Var" and "command" are
// in the code list alone.
TMugenWords TestWords() {
  TMugenWords words;
  words.KeyWords.Assign({"ChangeState", "HitDef", "Helper"});
  words.Strings.Assign({"High", "Time"});
  words.Kodes.Assign({"command", "Time", "Helper", "Var"});
  return words;
}

// The less obvious rules in the table: an unclosed section runs to the end of its line and
// swallows a ";". Two quotes make an empty string, but three open a string that runs to the next
// quote. A NUL ends the scan, which is why that case passes its length of 5: a plain literal would
// already stop at "ab".
TEST(MugenTokensTest, SplitsLinesIntoTokens) {
  const TMugenWords words = TestWords();
  const struct {
    QByteArray line;
    TTokens tokens;
  } cases[] = {
      {"[State 200, 1] ; hit",
       {{K::Section, "[State 200, 1]"}, {K::Space, " "}, {K::Comment, "; hit"}}},
      {"[Statedef 200 ;x", {{K::Section, "[Statedef 200 ;x"}}},
      {"; [State] \"x\" 12 ChangeState", {{K::Comment, "; [State] \"x\" 12 ChangeState"}}},
      {"value = 1.5e3",
       {{K::Identifier, "value"},
        {K::Space, " "},
        {K::Unknown, "="},
        {K::Space, " "},
        {K::Number, "1.5e3"}}},
      {"1..2", {{K::Number, "1"}, {K::Unknown, "."}, {K::Unknown, "."}, {K::Number, "2"}}},
      {"$1A+0x1Fg",
       {{K::Number, "$1A"}, {K::Unknown, "+"}, {K::Number, "0x1F"}, {K::Identifier, "g"}}},
      {"changestate CHANGESTATE",
       {{K::KeyWord, "changestate"}, {K::Space, " "}, {K::KeyWord, "CHANGESTATE"}}},
      {"helper time var5_x Var",
       {{K::KeyWord, "helper"},
        {K::Space, " "},
        {K::StrWord, "time"},
        {K::Space, " "},
        {K::Identifier, "var5_x"},
        {K::Space, " "},
        {K::KodeWord, "Var"}}},
      {"ground.type=High",
       {{K::Identifier, "ground"},
        {K::Unknown, "."},
        {K::Identifier, "type"},
        {K::Unknown, "="},
        {K::StrWord, "High"}}},
      {"command = \"holdfwd",
       {{K::KodeWord, "command"},
        {K::Space, " "},
        {K::Unknown, "="},
        {K::Space, " "},
        {K::String, "\"holdfwd"}}},
      {"\"\"x\"", {{K::String, "\"\""}, {K::Identifier, "x"}, {K::String, "\""}}},
      {"\"\"\"x\"y", {{K::String, "\"\"\"x\""}, {K::Identifier, "y"}}},
      {"(a/b)",
       {{K::Symbol, "("},
        {K::Identifier, "a"},
        {K::Symbol, "/"},
        {K::Identifier, "b"},
        {K::Unknown, ")"}}},
      {"\t\x01 \x7F", {{K::Space, "\t\x01 "}, {K::Unknown, "\x7F"}}},
      {"\x82\xA0;\x82\xA0",
       {{K::Unknown, "\x82"}, {K::Unknown, "\xA0"}, {K::Comment, ";\x82\xA0"}}},
      {"x ;c\r\n", {{K::Identifier, "x"}, {K::Space, " "}, {K::Comment, ";c"}, {K::Space, "\r\n"}}},
      {"[a\rb\n\"s\n",
       {{K::Section, "[a"},
        {K::Space, "\r"},
        {K::Identifier, "b"},
        {K::Space, "\n"},
        {K::String, "\"s"},
        {K::Space, "\n"}}},
      {QByteArray("ab\0cd", 5), {{K::Identifier, "ab"}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.line, words), c.tokens) << c.line.toStdString();
}

// The words come back in upper case, sorted and without repeats, so four entries give three here.
TEST(MugenTokensTest, WordListsIgnoreCaseAndKeepEachWordOnce) {
  const TMugenWordList list({"ChangeState", "changestate", "HitDef", "x"});
  EXPECT_EQ(list.Words(), (QList<QByteArray>{"CHANGESTATE", "HITDEF", "X"}));
  for (const char* word : {"changestate", "CHANGESTATE", "hitDEF", "X"})
    EXPECT_TRUE(list.Contains(word)) << word;
  // Neither a shortened nor a lengthened word matches, and the empty text is in no list.
  for (const char* word : {"ChangeStat", "ChangeStates", "", "y"})
    EXPECT_FALSE(list.Contains(word)) << word;
}

TEST(MugenTokensTest, WordFilesAreReadOneWordPerLine) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The file mixes an empty line, blanks around a word and a last line without a line end; none of
  // them may yield an empty or padded word.
  mvtest::WriteAll(dir.filePath("Keys-Syntax.fsh"), "ChangeState\r\n\r\n  VelSet \r\nhitdef");
  mvtest::WriteAll(dir.filePath("Kodes-Syntax.fsh"), "Time\nAnimElem\n");
  // No Str-Syntax.fsh: that list stays empty.
  const TMugenWords words = LoadMugenWords(dir.path());
  EXPECT_EQ(words.KeyWords.Words(), (QList<QByteArray>{"CHANGESTATE", "HITDEF", "VELSET"}));
  EXPECT_EQ(words.Kodes.Words(), (QList<QByteArray>{"ANIMELEM", "TIME"}));
  EXPECT_TRUE(words.Strings.Words().isEmpty());
  // A file that can't be read gives an empty list.
  EXPECT_TRUE(ReadWordFile(dir.filePath("absent.fsh")).isEmpty());
}

TEST(MugenTokensTest, NotepadShowsStageKeysAsKeyWords) {
  const TMugenWords words = NotepadWords();
  // Looks at the first token alone; the "=" and the path after it don't matter here.
  EXPECT_EQ(Tokens("bgmusic=sound/x.mp3", words)[0],
            std::make_pair(K::KeyWord, std::string("bgmusic")));
  EXPECT_EQ(Tokens("ChangeState", words)[0].first, K::Identifier);
}

// Every entry of the word files shipped beside the program must be a word the scanner can
// find, or it would never be coloured.
TEST(MugenTokensTest, ShippedWordFilesHoldOnlyWords) {
  const QString folder = QStringLiteral(MV_SOURCE_DIR "/data");
  for (const char* name : {"Keys-Syntax.fsh", "Kodes-Syntax.fsh", "Str-Syntax.fsh"}) {
    const QList<QByteArray> entries = ReadWordFile(QDir(folder).filePath(name));
    // Without this check a missing file would pass, since the loop below would have nothing to
    // look at.
    EXPECT_FALSE(entries.isEmpty()) << name;
    // With empty lists a findable word comes out as one plain identifier. An entry like
    // "ground.type" would split into three tokens and could never match.
    const TMugenWords none;
    for (const QByteArray& entry : entries) {
      const QList<TMugenToken> tokens = TokenizeMugenLine(entry, none);
      EXPECT_TRUE(tokens.size() == 1 && tokens[0].Kind == K::Identifier)
          << name << ": " << entry.toStdString();
    }
  }
}

}  // namespace

namespace {

// Swapping text and paper must not change the ratio. Black and white give (1 + 0.05) / (0 + 0.05)
// = 21, and equal colours give 1.
TEST(MugenColors, ContrastIsMeasuredAsTheGuidelinesDo) {
  const struct {
    QColor text, paper;
    double ratio;
  } cases[] = {
      {Qt::black, Qt::white, 21.0},
      {Qt::white, Qt::black, 21.0},
      {Qt::white, Qt::white, 1.0},
      {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},  // the lightest gray that reads on white
      {QColor(0xFF, 0x00, 0x00), Qt::white, 4.00},
      {QColor(0x00, 0xFF, 0xFF), Qt::white, 1.25},  // the code words' former cyan
  };
  for (const auto& c : cases) {
    // The expected ratios are rounded to two decimals, hence the tolerance of half a hundredth.
    EXPECT_NEAR(ContrastRatio(c.text, c.paper), c.ratio, 0.005) << c.text.name().toStdString();
    EXPECT_NEAR(mvtest::WcagContrast(c.text, c.paper), c.ratio, 0.005)
        << "the test's own ruler: " << c.text.name().toStdString();
  }
}

TEST(MugenColors, EveryDefaultColourReadsOnWhitePaper) {
  // White is the editors' paper unless the settings say otherwise; the caret line is tinted.
  for (const QColor paper : {QColor(Qt::white), QColor(0xEE, 0xF2, 0xFA)}) {
    // The cast needs the kinds to be numbered from 0 without gaps.
    for (int kind = 0; kind < kMugenTokenKindCount; ++kind) {
      const TMugenStyle& style = MugenStyleOf(static_cast<TMugenTokenKind>(kind));
      if (style.FormColor == clNone) continue;  // plain text: the editor's own
      const QColor color = ToQColor(style.FormColor);
      EXPECT_GE(mvtest::WcagContrast(color, paper), kMinimumContrast)
          << style.AttributeName << " " << color.name().toStdString() << " on "
          << paper.name().toStdString();
    }
  }
}

TEST(MugenColors, ReadableOnKeepsWhatReadsAndMendsTheRest) {
  // The middle gray is the tight case: white on it reaches a ratio of about 3.9, black about 5.3,
  // so mending can't simply go toward white.
  const QColor papers[] = {Qt::white,
                           Qt::black,
                           QColor(0x80, 0x80, 0x80),
                           QColor(0x00, 0x00, 0x80),
                           QColor(0xFF, 0xFF, 0x99),
                           QColor(0x1E, 0x1E, 0x1E)};
  std::vector<QColor> colors = {Qt::black, Qt::white, QColor(0x00, 0xFF, 0xFF),
                                QColor(0x80, 0x80, 0x80)};
  for (int kind = 0; kind < kMugenTokenKindCount; ++kind)
    if (MugenStyleOf(static_cast<TMugenTokenKind>(kind)).FormColor != clNone)
      colors.push_back(ToQColor(MugenStyleOf(static_cast<TMugenTokenKind>(kind)).FormColor));
  for (const QColor& paper : papers) {
    for (const QColor& color : colors) {
      SCOPED_TRACE(color.name().toStdString() + " on " + paper.name().toStdString());
      const QColor readable = ReadableOn(color, paper);
      EXPECT_GE(mvtest::WcagContrast(readable, paper), kMinimumContrast);
      // A colour that already reads must come back exactly as it was, not merely as another
      // readable one.
      if (mvtest::WcagContrast(color, paper) >= kMinimumContrast) {
        EXPECT_EQ(readable, color);
      }
    }
  }
}

}  // namespace
