#include "scripts/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr char16_t kNone = 0xFFFF;  // a noncharacter: no code page decodes to it

bool IsLead(quint8 b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsTrail(quint8 b) {
  return b >= 0x40 && b <= 0xFC && b != 0x7F;
}
bool IsHalfWidthKatakana(quint8 b) {
  return b >= 0xA1 && b <= 0xDF;
}

// What one code page makes of each byte and pair, keeping only what encodes back to the
// same bytes, and the way back.
struct TTables {
  std::array<char16_t, 256> Single{};
  std::vector<char16_t> Pair;  // lead * 256 + trail; Shift-JIS only
  // Per character: 0 for none, otherwise the byte count (1 or 2) << 16 | the bytes.
  std::vector<quint32> Bytes = std::vector<quint32>(0x10000, 0);
  bool DoubleByte = false;

  char16_t PairAt(quint8 lead, quint8 trail) const {
    return DoubleByte ? Pair[lead * 256 + trail] : kNone;
  }
};

const char* IcuName(TCodePage page) {
  return page == TCodePage::ShiftJis ? "windows-31j" : "windows-1252";
}

std::unique_ptr<TTables> BuildTables(TCodePage page) {
  auto t = std::make_unique<TTables>();
  t->Single.fill(kNone);
  if (page == TCodePage::Latin1) {
    for (int b = 0; b < 256; ++b) {
      t->Single[b] = static_cast<char16_t>(b);
      t->Bytes[b] = (1u << 16) | static_cast<quint32>(b);
    }
    return t;
  }
  const char* name = IcuName(page);
  QStringDecoder decoder(name, QStringDecoder::Flag::Stateless);
  QStringEncoder encoder(name, QStringEncoder::Flag::Stateless);
  // The one character `bytes` stands for, when it encodes back to them. A converter that
  // met an error is replaced: resetting one the system library backs leaves it unusable.
  const auto roundTrip = [&](const QByteArray& bytes) -> char16_t {
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
      decoder = QStringDecoder(name, QStringDecoder::Flag::Stateless);
      return kNone;
    }
    if (text.size() != 1 || text[0] == QChar::ReplacementCharacter) return kNone;
    const QByteArray back = encoder.encode(text);
    if (encoder.hasError()) {
      encoder = QStringEncoder(name, QStringEncoder::Flag::Stateless);
      return kNone;
    }
    return back == bytes ? text[0].unicode() : kNone;
  };
  t->DoubleByte = page == TCodePage::ShiftJis;
  if (t->DoubleByte) t->Pair.assign(0x10000, kNone);
  for (int b = 0; b < 256; ++b) {
    if (t->DoubleByte && IsLead(static_cast<quint8>(b))) {
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!IsTrail(static_cast<quint8>(trail))) continue;
        QByteArray pair(2, '\0');
        pair[0] = static_cast<char>(b);
        pair[1] = static_cast<char>(trail);
        const char16_t c = roundTrip(pair);
        t->Pair[b * 256 + trail] = c;
        if (c != kNone && t->Bytes[c] == 0) t->Bytes[c] = (2u << 16) | (b << 8) | trail;
      }
      continue;
    }
    const char16_t c = roundTrip(QByteArray(1, static_cast<char>(b)));
    t->Single[b] = c;
    if (c != kNone && t->Bytes[c] == 0) t->Bytes[c] = (1u << 16) | static_cast<quint32>(b);
  }
  return t;
}

const TTables& Tables(TCodePage page) {
  static std::once_flag once[3];
  static std::unique_ptr<TTables> tables[3];
  const int i = static_cast<int>(page);
  std::call_once(once[i], [&] { tables[i] = BuildTables(page); });
  return *tables[i];
}

}  // namespace

QString CodePageName(TCodePage page) {
  switch (page) {
    case TCodePage::ShiftJis:
      return QStringLiteral("Shift-JIS");
    case TCodePage::Latin1:
      return QStringLiteral("Latin-1");
    case TCodePage::Windows1252:
      break;
  }
  return QStringLiteral("Windows-1252");
}

std::optional<TCodePage> CodePageFromName(const QString& name) {
  const QString n = name.toLower().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
  if (n == QLatin1String("1252") || n == QLatin1String("windows1252") ||
      n == QLatin1String("cp1252"))
    return TCodePage::Windows1252;
  if (n == QLatin1String("sjis") || n == QLatin1String("shiftjis") || n == QLatin1String("932") ||
      n == QLatin1String("cp932"))
    return TCodePage::ShiftJis;
  if (n == QLatin1String("latin1") || n == QLatin1String("iso88591")) return TCodePage::Latin1;
  return std::nullopt;
}

namespace {

bool IsAsciiLetter(quint8 b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// How a valid Shift-JIS pair weighs in favour of Japanese: +1 for symbols, kana and the
// common (first level) kanji; -1 for the rows Japanese text hardly ever uses (vendor
// extensions, the user-defined area), where accented Western letters land; 0 otherwise
// (the rarer second-level kanji, Cyrillic, box drawing).
int JapaneseWeight(quint8 lead, quint8 trail) {
  const int code = lead * 256 + trail;
  if (lead >= 0x81 && lead <= 0x83) return 1;
  if (code >= 0x889F && code <= 0x9872) return 1;
  if (lead == 0x87 || lead >= 0xED) return -1;
  return 0;
}

}  // namespace

TCodePage DetectCodePage(const QByteArray& bytes) {
  const TTables& sjis = Tables(TCodePage::ShiftJis);
  const auto* p = reinterpret_cast<const quint8*>(bytes.constData());
  const qsizetype n = bytes.size();
  // Western text read as Shift-JIS also makes valid pairs: an accented letter followed by
  // an ASCII letter. Such pairs mostly fall in rows Japanese hardly uses, and sit alone
  // inside a Latin word. Japanese text makes runs of kana and common kanji.
  int score = 0;
  bool afterLetter = false;  // the previous byte was an ASCII letter on its own
  for (qsizetype i = 0; i < n; ++i) {
    const quint8 b = p[i];
    if (b < 0x80) {
      afterLetter = IsAsciiLetter(b);
      continue;
    }
    if (IsLead(b) && i + 1 < n && sjis.PairAt(b, p[i + 1]) != kNone) {
      const quint8 trail = p[i + 1];
      const bool insideLatinWord =
          afterLetter && IsAsciiLetter(trail) && (i + 2 >= n || p[i + 2] < 0x80);
      score += insideLatinWord ? -1 : JapaneseWeight(b, trail);
      afterLetter = false;
      ++i;
      continue;
    }
    if (IsHalfWidthKatakana(b)) {
      afterLetter = false;
      continue;
    }
    return TCodePage::Windows1252;
  }
  return score > 0 ? TCodePage::ShiftJis : TCodePage::Windows1252;
}

QString DecodeText(const QByteArray& bytes, TCodePage page) {
  const TTables& t = Tables(page);
  const auto* p = reinterpret_cast<const quint8*>(bytes.constData());
  const qsizetype n = bytes.size();
  QString text(n, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  qsizetype length = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const quint8 b = p[i];
    if (b < 0x80 && t.Single[b] == b) {
      out[length++] = b;
      continue;
    }
    if (t.DoubleByte && IsLead(b) && i + 1 < n) {
      const char16_t c = t.PairAt(b, p[i + 1]);
      if (c != kNone) {
        out[length++] = c;
        ++i;
        continue;
      }
    }
    const char16_t c = t.Single[b];
    out[length++] = c != kNone ? c : static_cast<char16_t>(kKeptByteFirst + b);
  }
  text.truncate(length);
  return text;
}

std::optional<QByteArray> EncodeText(const QString& text, TCodePage page, qsizetype* refused) {
  const TTables& t = Tables(page);
  QByteArray bytes;
  bytes.reserve(text.size() * (t.DoubleByte ? 2 : 1));
  const char16_t* in = reinterpret_cast<const char16_t*>(text.constData());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = in[i];
    if (c < 0x80 && t.Bytes[c] == ((1u << 16) | c)) {
      bytes.append(static_cast<char>(c));
      continue;
    }
    if (IsKeptByte(c)) {
      bytes.append(static_cast<char>(c - kKeptByteFirst));
      continue;
    }
    const quint32 code = t.Bytes[c];
    if (code == 0) {
      if (refused) *refused = i;
      return std::nullopt;
    }
    if ((code >> 16) == 2) bytes.append(static_cast<char>((code >> 8) & 0xFF));
    bytes.append(static_cast<char>(code & 0xFF));
  }
  return bytes;
}

bool CanEncode(const QString& text, TCodePage page) {
  return FirstUnencodable(text, page).isEmpty();
}

QString FirstUnencodable(const QString& text, TCodePage page) {
  const TTables& t = Tables(page);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (IsKeptByte(c) || t.Bytes[c] != 0) continue;
    const bool pair =
        text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    return text.mid(i, pair ? 2 : 1);
  }
  return {};
}

QString RefusedCharacterText(const QString& character, TCodePage page) {
  return QStringLiteral(
             "\"%1\" cannot be stored in this file: it has no bytes in its %2 code page.")
      .arg(character, CodePageName(page));
}
