#pragma once
// Small WAV files built in memory for sound tests.
#include <QByteArray>

namespace mvtest {

inline QByteArray U32(quint32 v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}
inline QByteArray U16(quint16 v) {
  return U32(v).left(2);
}

// A PCM WAV file: "fmt " then `extra` chunks then "data" with `dataBytes` bytes of pattern.
inline QByteArray Wave(int channels, int rate, int bits, int dataBytes,
                       const QByteArray& extra = {}) {
  const int align = channels * bits / 8;
  QByteArray fmt = "fmt " + U32(16) + U16(1) + U16(channels) + U32(rate) + U32(rate * align) +
                   U16(align) + U16(bits);
  QByteArray data(dataBytes, '\0');
  for (int i = 0; i < dataBytes; ++i) data[i] = static_cast<char>(i * 7);
  const QByteArray body = "WAVE" + fmt + extra + "data" + U32(dataBytes) + data;
  return "RIFF" + U32(body.size()) + body;
}

}  // namespace mvtest
