#pragma once
// The code pages the engine's text files were written in, and a decoding of their bytes that
// always gives the same bytes back.
//
// Files are bytes; the program shows them as text. A file is decoded as Shift-JIS (Windows
// code page 932), Windows-1252 or Latin-1. Every byte, or Shift-JIS pair, that the code page
// maps to a character which encodes back to those very bytes becomes that character. Any other
// byte (a lone lead byte, a byte the code page does not define, a pair with two spellings)
// becomes one "kept byte" character, U+F700 plus the byte, which encodes back to the byte. So
// Encode(Decode(bytes)) == bytes for every input, and a text edited on screen changes only the
// bytes of what was edited.
#include <QByteArray>
#include <QString>
#include <optional>

enum class TCodePage { Windows1252, ShiftJis, Latin1 };

// "Windows-1252", "Shift-JIS", "Latin-1".
QString CodePageName(TCodePage page);
// Reads "1252", "windows-1252", "sjis", "shift-jis", "932", "latin1", "latin-1" (any case);
// nothing for other names.
std::optional<TCodePage> CodePageFromName(const QString& name);

// Shift-JIS when every byte above 127 lies in a valid Shift-JIS pair (lead and trail that
// the code page defines) or is a half-width katakana, and the pairs read as plausible
// Japanese: more of them are kana, symbols and common kanji than are pairs Japanese hardly
// uses or lone pairs inside a Latin word ("caf\xE9s" read as a kanji). Otherwise
// Windows-1252 (plain ASCII included).
TCodePage DetectCodePage(const QByteArray& bytes);

// The first and last "kept byte" characters: U+F700 + byte.
inline constexpr char16_t kKeptByteFirst = 0xF700;
inline constexpr char16_t kKeptByteLast = 0xF7FF;
inline constexpr bool IsKeptByte(char16_t c) {
  return c >= kKeptByteFirst && c <= kKeptByteLast;
}

QString DecodeText(const QByteArray& bytes, TCodePage page);

// The bytes of `text` in the code page. A character the code page cannot hold stops the
// encoding: nothing is returned and `refused` (when given) receives its position in `text`.
std::optional<QByteArray> EncodeText(const QString& text, TCodePage page,
                                     qsizetype* refused = nullptr);
// Whether every character of `text` can be written in the code page.
bool CanEncode(const QString& text, TCodePage page);
// The first character of `text` the code page cannot hold (a surrogate pair whole); empty
// when every one can be written.
QString FirstUnencodable(const QString& text, TCodePage page);

// What a refusal says: "`character`" cannot be stored in this file in the code page.
QString RefusedCharacterText(const QString& character, TCodePage page);
