#pragma once
// Token rules of the script highlighter ("Mugen Syntax"), apart from any editor: a line's
// bytes go in, runs of token kinds come out. Every line is scanned on its own from its
// start; nothing carries over from the line before, so an editor may restyle any line
// alone.
//
//   [State 200, 1]   section header, up to and including "]" (or to the line's end)
//   ; text           comment to the line's end
//   "text"           string, on one line
//   12  1.5e3  0x1F  $1A   numbers
//   ChangeState      a word: key word, string word or code word when one of the three word
//                    lists holds it (letter case ignored), otherwise an identifier
//   ( /              symbols; any other byte is a one-byte unknown token
//
// The word lists come from three files beside the program, one word per line:
// "Keys-Syntax.fsh" (key words), "Str-Syntax.fsh" (string words), "Kodes-Syntax.fsh"
// (code words). The notepad's highlighter uses a fixed list of stage keys instead.
#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QList>
#include <QString>
#include <array>

#include "app/Colors.h"
#include "app/Config.h"

inline constexpr char kMugenLanguageName[] = "Mugen Syntax";

// Both highlighters of the program use double quotes.
enum TStringDelim { sdSingleQuote, sdDoubleQuote };

enum class TMugenTokenKind : quint8 {
  Comment,
  Identifier,
  KeyWord,
  Number,
  Section,
  Space,  // blanks and control characters, and the line end (CR, LF or CR LF)
  String,
  Symbol,
  Unknown,  // shown like a symbol
  StrWord,
  KodeWord,
};
inline constexpr int kMugenTokenKindCount = 11;

struct TMugenToken {
  TMugenTokenKind Kind;
  int Start;
  int Length;

  bool operator==(const TMugenToken&) const = default;
};

// How a kind is shown: the attribute's storage name, its default font style, the colour
// key of section Colors that sets it (ecNone for plain text) and the colour of the form
// the highlighters start from (clNone: the editor's own). The form colours are chosen for
// the usual white paper (and the caret line's tint) with at least kMinimumContrast.
struct TMugenStyle {
  const char* AttributeName;
  bool Bold;
  bool Italic;
  TEditorColor ColorKey;
  TColor FormColor;
};
const TMugenStyle& MugenStyleOf(TMugenTokenKind kind);

// Text against its background, as the accessibility guidelines (WCAG 2) measure it: the
// ratio of the two relative luminances, each plus 0.05, from 1 (the same) to 21 (black on
// white). Readable text needs at least 4.5.
inline constexpr double kMinimumContrast = 4.5;
double ContrastRatio(const QColor& text, const QColor& paper);
// `color` when it reads on `paper` with kMinimumContrast, else the least blend of it toward
// black or white (whichever stands out more from the paper) that does.
QColor ReadableOn(const QColor& color, const QColor& paper);

// A sorted word list; letter case of ASCII letters is ignored.
class TMugenWordList {
 public:
  TMugenWordList() = default;
  explicit TMugenWordList(const QList<QByteArray>& words) { Assign(words); }
  // Replaces the list with the words, upper-cased, sorted, each once.
  void Assign(const QList<QByteArray>& words);
  bool Contains(QByteArrayView word) const;
  const QList<QByteArray>& Words() const { return Words_; }

 private:
  QList<QByteArray> Words_;
};

struct TMugenWords {
  TMugenWordList KeyWords;
  TMugenWordList Strings;
  TMugenWordList Kodes;

  // The list holding the word decides, in the order key words, strings, codes.
  TMugenTokenKind KindOfWord(QByteArrayView word) const;
};

// The words of a word file, one per line, blanks around them dropped; empty lines are
// skipped. A missing file gives no words.
QList<QByteArray> ReadWordFile(const QString& path);

// The three word files of the folder.
TMugenWords LoadMugenWords(const QString& folder);

// The notepad's fixed key words: the keys of stage definition files.
const QList<QByteArray>& NotepadKeyWords();
TMugenWords NotepadWords();

// The bytes that make up a word for the editor's word operations (whole-word search,
// double-click selection): every byte from "!" (33) to 255.
QByteArray MugenWordCharacters();

// Scans one line token by token:
//   scanner.SetLine(bytes);
//   while (scanner.Next()) use(scanner.Kind(), scanner.Start(), scanner.Length());
// A byte 0 ends the line: the bytes after it get no tokens. The line and the word lists
// must outlive the scan.
class TMugenScanner {
 public:
  explicit TMugenScanner(const TMugenWords& words, TStringDelim delimiter = sdDoubleQuote);
  void SetLine(QByteArrayView line);
  // Moves to the next token; false at the end of the line.
  bool Next();
  TMugenTokenKind Kind() const { return Kind_; }
  int Start() const { return Start_; }
  int Length() const { return Pos_ - Start_; }
  QByteArrayView Text() const { return Line_.sliced(Start_, Pos_ - Start_); }

  enum class TDispatch : quint8 {
    EndOfLine,
    LineFeed,
    CarriageReturn,
    Space,
    Comment,
    Section,
    Number,
    HexNumber,
    Word,
    String,
    Symbol,
    Unknown
  };
  using TDispatchTable = std::array<TDispatch, 256>;

 private:
  static TDispatchTable BuildTable(char delimiter);
  char At(int pos) const { return pos < Line_.size() ? Line_[pos] : '\0'; }
  void ScanNumber();
  void ScanString();
  // Moves to the line's end (CR, LF or byte 0), for tokens that run to the end of the line.
  void ToLineEnd();

  const TMugenWords& Words_;
  char Delimiter_;
  const TDispatchTable& Dispatch_;
  QByteArrayView Line_;
  int Start_ = 0;
  int Pos_ = 0;
  TMugenTokenKind Kind_ = TMugenTokenKind::Space;
};

// All tokens of the line, in order; they cover the line without gaps up to its end or its
// first byte 0.
QList<TMugenToken> TokenizeMugenLine(QByteArrayView line, const TMugenWords& words);
