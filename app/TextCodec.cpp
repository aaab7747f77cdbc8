/*
 * Turns 8-bit text into QString, trying strict UTF-8 first and falling back to Windows-1252, which
 * accepts any byte.
 */
#include "app/TextCodec.h"

#include <QStringDecoder>

QString DecodeWindows1252(const QByteArray& bytes) {
  // 0x80..0x9F differ from Latin-1; five of them are unassigned and map to themselves.
  static constexpr char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  QString out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Byte 0x80 takes entry 0, the euro sign; 0xE9 keeps its value, "é".
    out.append(b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(b));
  }
  return out;
}

QString DecodeSettingsText(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end an error instead of waiting for more bytes.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return DecodeWindows1252(bytes);
}
