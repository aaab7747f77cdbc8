/*
 * Breaks script lines into typed runs for highlighting, and supplies the word lists, styles and
 * readable colours that go with them. Word files or the fixed stage keys become upper-cased sorted
 * lists in a TMugenWords, which a scanner refers to without copying. After SetLine, each call of
 * Next looks up the byte at Pos_ in a 256-entry table, and that entry alone picks the rule that
 * moves Pos_ to the token's end. Words are the one token whose kind also depends on the lists. The
 * colour functions stand apart from the scanner and work on plain QColor values.
 */
#include "scripts/MugenTokens.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>

#include "app/Helpers.h"

namespace {

// Gray, teal, red, purple, blue, green and cyan as the highlighters always had them, each
// dark enough to read on white: the bright aqua of code words and the pure red of numbers
// did not, and the gray of comments hardly.
constexpr TColor kCommentGray = RGBToColor(0x69, 0x69, 0x69);
// Teal gives about 5.5 on white by ContrastRatio: its luminance is 0.140, so 1.05 / 0.190.
// Together with the comment gray and the string-word green it lies closest to the 4.5 limit, so
// there is little room to lighten it.
constexpr TColor kKeyTeal = RGBToColor(0x00, 0x75, 0x75);
constexpr TColor kNumberRed = RGBToColor(0xC0, 0x00, 0x00);
constexpr TColor kSectionPurple = RGBToColor(0x80, 0x00, 0x80);
constexpr TColor kStringBlue = RGBToColor(0x00, 0x00, 0xFF);
constexpr TColor kStrWordGreen = RGBToColor(0x00, 0x7A, 0x00);
constexpr TColor kKodeCyan = RGBToColor(0x00, 0x66, 0x9E);

// In the order of TMugenTokenKind.
const TMugenStyle kStyles[kMugenTokenKindCount] = {
    {"Comment", false, true, ecComment, kCommentGray},
    {"Identifier", false, false, ecNone, clNone},
    {"Reserved Word", true, false, ecKeys, kKeyTeal},
    {"Number", false, false, ecNumber, kNumberRed},
    {"Chave", false, false, ecBrace, kSectionPurple},
    {"Space", false, false, ecNone, clNone},
    {"String", false, false, ecString, kStringBlue},
    {"Symbol", false, false, ecNone, clNone},
    {"Symbol", false, false, ecNone, clNone},
    {"Mugen Strings", true, false, ecStr, kStrWordGreen},
    {"Mugen Codes", true, false, ecKode, kKodeCyan},
};

// Relative luminance from 0 (black) to 1 (white). The channels are gamma-encoded, so each is made
// linear before weighting; a gray of 105 comes out near 0.141, not 0.41. The weights sum to 1, and
// toRgb makes colours held in another model, such as HSV, readable by channel.
double Luminance(const QColor& color) {
  auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const QColor rgb = color.toRgb();
  return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

// The character tests compare plain ASCII ranges, so they don't depend on the locale, and bytes
// from 128 up fail them whether char is signed or not.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsWordStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsWordChar(char c) {
  return IsWordStart(c) || IsDigit(c);
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The view need not end in a zero byte, so the copy is made with its explicit size. Bytes outside
// a to z stay as they are.
QByteArray UpperAscii(QByteArrayView text) {
  QByteArray result(text.data(), text.size());
  for (char& c : result) c = UpperAscii(c);
  return result;
}

}  // namespace

// The kind is the row number, so a new kind needs its row at the same position in kStyles and a
// higher kMugenTokenKindCount. A row left out at the end would compile and leave a null
// AttributeName.
const TMugenStyle& MugenStyleOf(TMugenTokenKind kind) {
  return kStyles[static_cast<int>(kind)];
}

// The larger value goes on top, so the order of the arguments doesn't matter. The 0.05 also keeps
// the divisor above zero for black.
double ContrastRatio(const QColor& text, const QColor& paper) {
  const double a = Luminance(text) + 0.05;
  const double b = Luminance(paper) + 0.05;
  return std::max(a, b) / std::min(a, b);
}

// Tries blends in steps of 1/64 and returns the first that reads. Yellow (255, 255, 0) on white
// goes toward black: step 33 gives (124, 124, 0) at about 4.4, step 34 gives (120, 120, 0) at
// about 4.7 and is returned.
QColor ReadableOn(const QColor& color, const QColor& paper) {
  if (ContrastRatio(color, paper) >= kMinimumContrast) return color;
  // One of black and white always reads on any paper (the better gives at least 4.58).
  const QColor target = ContrastRatio(Qt::white, paper) >= ContrastRatio(Qt::black, paper)
                            ? QColor(Qt::white)
                            : QColor(Qt::black);
  const QColor from = color.toRgb();
  constexpr int kSteps = 64;
  for (int step = 1; step < kSteps; ++step) {
    // Multiplies before dividing, since step / kSteps alone would be 0 in integers. The division
    // truncates toward zero: from 255 to 0 at step 32 the change is -127, giving 128.
    auto mix = [step](int a, int b) { return a + (b - a) * step / kSteps; };
    const QColor blend(mix(from.red(), target.red()), mix(from.green(), target.green()),
                       mix(from.blue(), target.blue()));
    if (ContrastRatio(blend, paper) >= kMinimumContrast) return blend;
  }
  return target;
}

// --- Word lists ------------------------------------------------------------------------------

void TMugenWordList::Assign(const QList<QByteArray>& words) {
  Words_.clear();
  Words_.reserve(words.size());
  // Upper-casing must come before the sort: Contains searches for an upper-cased key, and
  // std::unique drops only neighbours, so "Name" and "NAME" have to be equal by then.
  for (const QByteArray& w : words) Words_.append(UpperAscii(w));
  std::sort(Words_.begin(), Words_.end());
  Words_.erase(std::unique(Words_.begin(), Words_.end()), Words_.end());
}

bool TMugenWordList::Contains(QByteArrayView word) const {
  // Words are short: upper-case into a small buffer and search the sorted list.
  const QByteArray key = UpperAscii(word);
  return std::binary_search(Words_.begin(), Words_.end(), key);
}

// A word in several lists takes the first match, so the order of these tests is part of the rule.
// With empty lists every word is an Identifier.
TMugenTokenKind TMugenWords::KindOfWord(QByteArrayView word) const {
  if (KeyWords.Contains(word)) return TMugenTokenKind::KeyWord;
  if (Strings.Contains(word)) return TMugenTokenKind::StrWord;
  if (Kodes.Contains(word)) return TMugenTokenKind::KodeWord;
  return TMugenTokenKind::Identifier;
}

// Words keep the file's order, letter case and duplicates here; Assign sorts that out. A file that
// can't be opened looks the same to the caller as an empty one.
QList<QByteArray> ReadWordFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QList<QByteArray> words;
  for (const QByteArray& line : SplitLines(file.readAll())) {
    const QByteArray word = TrimText(line);
    if (!word.isEmpty()) words.append(word);
  }
  return words;
}

TMugenWords LoadMugenWords(const QString& folder) {
  const QDir dir(folder);
  TMugenWords words;
  words.KeyWords.Assign(ReadWordFile(dir.filePath(QStringLiteral("Keys-Syntax.fsh"))));
  words.Strings.Assign(ReadWordFile(dir.filePath(QStringLiteral("Str-Syntax.fsh"))));
  words.Kodes.Assign(ReadWordFile(dir.filePath(QStringLiteral("Kodes-Syntax.fsh"))));
  return words;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Its order is only for reading, as Assign sorts the words again.
const QList<QByteArray>& NotepadKeyWords() {
  static const QList<QByteArray> words = {
      "ADDALPHA",    "ALPHA",          "ANIM",        "AUTOTURN",    "BGMUSIC",      "BGVOLUME",
      "BOTBOUND",    "BOTSCALE",       "BOTZ",        "BOUNDHIGH",   "BOUNDLEFT",    "BOUNDLOW",
      "BOUNDRIGHT",  "CLEARCOLOR",     "COL",         "COLOR",       "DEBUGBG",      "DELTA",
      "END",         "FADE",           "FADEIN",      "FADEOUT",     "FLOORTENSION", "INTENSITY",
      "LAYER0",      "LAYER1",         "LAYER2",      "LAYER3",      "LAYER4",       "LAYER5",
      "LAYER6",      "LAYER7",         "LAYER8",      "LAYER9",      "LAYERALL",     "LAYERNO",
      "LEFTBOUND",   "MASK",           "NAME",        "NONE",        "NORMAL",       "OFFSET",
      "P1FACING",    "P1STARTX",       "P1STARTY",    "P1STARTZ",    "P2FACING",     "P2STARTX",
      "P2STARTY",    "P2STARTZ",       "PARALLAX",    "POS",         "RANGE",        "RESETBG",
      "RIGHTBOUND",  "SCREENLEFT",     "SCREENRIGHT", "SPR",         "SPRITENO",     "START",
      "STARTSCENE",  "STARTTIME",      "STARTX",      "STARTY",      "TENSION",      "TILE",
      "TILESPACING", "TIME",           "TOPBOUND",    "TOPSCALE",    "TOPZ",         "TRANS",
      "TYPE",        "VERTICALFOLLOW", "WINDOW",      "WINDOWDELTA", "XSCALE",       "YSCALE",
      "YSCALEDELTA", "YSCALESTART",    "ZOFFSET"};
  return words;
}

TMugenWords NotepadWords() {
  TMugenWords words;
  words.KeyWords.Assign(NotepadKeyWords());
  return words;
}

QByteArray MugenWordCharacters() {
  QByteArray chars;
  // The counter is an int because an unsigned char could never exceed 255 and the loop would not
  // end.
  for (int c = 33; c <= 255; ++c) chars.append(static_cast<char>(c));
  return chars;
}

// --- Scanner ---------------------------------------------------------------------------------

TMugenScanner::TDispatchTable TMugenScanner::BuildTable(char delimiter) {
  TDispatchTable table;
  for (int c = 0; c < 256; ++c) {
    TDispatch d = TDispatch::Unknown;
    if (c == 0) {
      d = TDispatch::EndOfLine;
    } else if (c == '\n') {
      d = TDispatch::LineFeed;
    } else if (c == '\r') {
      d = TDispatch::CarriageReturn;
    } else if (c <= 32) {
      d = TDispatch::Space;
    } else if (c == ';') {
      d = TDispatch::Comment;
    } else if (c == '[') {
      d = TDispatch::Section;
    } else if (IsDigit(static_cast<char>(c))) {
      d = TDispatch::Number;
    } else if (c == '$') {
      d = TDispatch::HexNumber;
    } else if (IsWordStart(static_cast<char>(c))) {
      d = TDispatch::Word;
    } else if (c == delimiter) {
      d = TDispatch::String;
    } else if (c == '(' || c == '/') {
      d = TDispatch::Symbol;
    }
    table[c] = d;
  }
  return table;
}

// One jump per token: the first byte decides what kind of token starts there. The tables
// are built once.
TMugenScanner::TMugenScanner(const TMugenWords& words, TStringDelim delimiter)
    : Words_(words),
      Delimiter_(delimiter == sdSingleQuote ? '\'' : '"'),
      Dispatch_([delimiter]() -> const TDispatchTable& {
        // Static tables outlive every scanner, which lets Dispatch_ be a reference instead of a
        // 256-byte copy in each one.
        static const TDispatchTable single = BuildTable('\'');
        static const TDispatchTable dbl = BuildTable('"');
        return delimiter == sdSingleQuote ? single : dbl;
      }()) {}

void TMugenScanner::SetLine(QByteArrayView line) {
  Line_ = line;
  Start_ = 0;
  Pos_ = 0;
}

// Every case that returns true moves Pos_ by at least one byte, so a loop on Next ends. On false
// Pos_ stays put: Length is 0, Kind_ still holds the last token's kind, and further calls return
// false too.
bool TMugenScanner::Next() {
  Start_ = Pos_;
  if (Pos_ >= Line_.size()) return false;
  // The cast keeps bytes from 128 up from becoming negative indexes where char is signed.
  switch (Dispatch_[static_cast<unsigned char>(Line_[Pos_])]) {
    case TDispatch::EndOfLine:
      return false;
    case TDispatch::LineFeed:
      Kind_ = TMugenTokenKind::Space;
      ++Pos_;
      break;
    case TDispatch::CarriageReturn:
      Kind_ = TMugenTokenKind::Space;
      ++Pos_;
      // CR LF becomes one token. At gives byte 0 past the end, so a CR as the last byte needs no
      // extra check.
      if (At(Pos_) == '\n') ++Pos_;
      break;
    case TDispatch::Space:
      Kind_ = TMugenTokenKind::Space;
      while (++Pos_ < Line_.size() &&
             Dispatch_[static_cast<unsigned char>(Line_[Pos_])] == TDispatch::Space) {
      }
      break;
    case TDispatch::Comment:
      Kind_ = TMugenTokenKind::Comment;
      ToLineEnd();
      break;
    case TDispatch::Section: {
      Kind_ = TMugenTokenKind::Section;
      const int start = Pos_;
      ToLineEnd();
      // The search stops at the line's end, so a "]" beyond it is not taken. The index counts from
      // start: in "[State 200, 1] ;x" it is 13, which puts Pos_ at 14. Without a "]" the header
      // keeps the rest of the line, even a ";" comment.
      const qsizetype close = Line_.sliced(start, Pos_ - start).indexOf(']');
      if (close >= 0) Pos_ = start + static_cast<int>(close) + 1;
      break;
    }
    case TDispatch::Number:
      ScanNumber();
      break;
    case TDispatch::HexNumber:
      Kind_ = TMugenTokenKind::Number;
      // The increment comes first and steps over the "$", so a lone "$" is a one-byte number.
      // "$1G" gives the number "$1" and then the word "G".
      while (IsHexDigit(At(++Pos_))) {
      }
      break;
    case TDispatch::Word:
      while (IsWordChar(At(++Pos_))) {
      }
      // Text spans Start_ to Pos_, so the lookup has to wait until the loop has found the word's
      // end.
      Kind_ = Words_.KindOfWord(Text());
      break;
    case TDispatch::String:
      ScanString();
      break;
    case TDispatch::Symbol:
      Kind_ = TMugenTokenKind::Symbol;
      ++Pos_;
      break;
    case TDispatch::Unknown:
      Kind_ = TMugenTokenKind::Unknown;
      ++Pos_;
      break;
  }
  return true;
}

void TMugenScanner::ScanNumber() {
  // Digits, exponents and decimal points; ".." is a range, not part of the number. An "x"
  // makes the rest of the number hexadecimal ("0x1F").
  Kind_ = TMugenTokenKind::Number;
  // Starts after the first digit, which the table has already checked. "1.5e3" is one token, while
  // "1..5" stops after "1" because a second dot follows. A sign is never included: "1e-5" gives
  // "1e", "-" and "5".
  for (++Pos_;; ++Pos_) {
    const char c = At(Pos_);
    if (IsDigit(c) || c == 'e' || c == 'E') continue;
    if (c == '.' && At(Pos_ + 1) != '.') continue;
    if (c == 'x') {
      // Leaves Pos_ on the first byte that is not a hex digit, and the break below ends the number
      // there. Only a small "x" counts, so "0X1F" gives the number "0" and the word "X1F".
      while (IsHexDigit(At(++Pos_))) {
      }
    }
    break;
  }
}

void TMugenScanner::ScanString() {
  // A string runs to the next delimiter on the line, or to the line's end. A delimiter
  // tripled at the start is taken as the opening.
  Kind_ = TMugenTokenKind::String;
  // Needs all three delimiters: a plain pair "" is not skipped here, and the loop below closes it
  // as an empty string of two bytes.
  if (At(Pos_ + 1) == Delimiter_ && At(Pos_ + 2) == Delimiter_) Pos_ += 2;
  ++Pos_;
  while (Pos_ < Line_.size()) {
    const char c = Line_[Pos_];
    if (c == '\0' || c == '\r' || c == '\n') return;
    ++Pos_;
    // Tested after the increment, so the closing delimiter belongs to the string, while a line end
    // stays behind for its own Space token.
    if (c == Delimiter_) return;
  }
}

// Stops on the end byte without consuming it, so Next decides what follows: a Space token for CR
// or LF, the end of the scan for byte 0.
void TMugenScanner::ToLineEnd() {
  while (Pos_ < Line_.size()) {
    const char c = Line_[Pos_];
    if (c == '\0' || c == '\r' || c == '\n') return;
    ++Pos_;
  }
}

// Scans with double quotes as the delimiter. "x = $1A" gives five tokens, as start and length: 0,1
// for the word, 1,1 blank, 2,1 unknown, 3,1 blank and 4,3 for the number. An empty line gives an
// empty list.
QList<TMugenToken> TokenizeMugenLine(QByteArrayView line, const TMugenWords& words) {
  QList<TMugenToken> tokens;
  TMugenScanner scanner(words);
  scanner.SetLine(line);
  while (scanner.Next()) tokens.append({scanner.Kind(), scanner.Start(), scanner.Length()});
  return tokens;
}
