/*
 * Reads and writes 768-byte palettes and converts them between entry orders and to or from QImage
 * colour tables. ReadACT and WriteACT deal with files and report failure by exception, while
 * ReadACTBytes signals too little data with an empty array. Neither file function reorders
 * anything; ReverseEntries is the separate step for that.
 */
#include "palettes/act2.h"

#include <QFile>
#include <algorithm>
#include <stdexcept>

#include "app/FileWrite.h"

namespace {

[[noreturn]] void Fail(const QString& text) {
  throw std::runtime_error(text.toStdString());
}

}  // namespace

QByteArray ReadACT(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    Fail(QStringLiteral("Cannot read palette \"%1\": %2").arg(path, file.errorString()));
  // Seek rather than read everything: the palette is at the end, whatever comes before it.
  const qint64 size = file.size();
  if (size < kActBytes)
    Fail(QStringLiteral("\"%1\" is not a palette: it holds %2 bytes, a palette needs %3")
             .arg(path)
             .arg(size)
             .arg(kActBytes));
  QByteArray colors;
  // A failed seek leaves colors empty, so the size test below catches it as well as a short read.
  if (file.seek(size - kActBytes)) colors = file.read(kActBytes);
  if (colors.size() != kActBytes)
    Fail(QStringLiteral("Cannot read palette \"%1\": %2").arg(path, file.errorString()));
  return colors;
}

QByteArray ReadACTBytes(const QByteArray& fileBytes) {
  if (fileBytes.size() < kActBytes) return {};
  return fileBytes.right(kActBytes);
}

void WriteACT(const QString& path, const QByteArray& actOrderColors) {
  // Checked before the file is touched, so a wrong size cannot damage an existing palette.
  if (actOrderColors.size() != kActBytes)
    throw std::invalid_argument(QStringLiteral("A palette for \"%1\" must be %2 bytes, not %3")
                                    .arg(path)
                                    .arg(kActBytes)
                                    .arg(actOrderColors.size())
                                    .toStdString());
  // An empty string from WriteWholeFile means success; other text becomes the exception's message.
  if (const QString error = WriteWholeFile(path, actOrderColors); !error.isEmpty()) Fail(error);
}

QByteArray ReverseEntries(const QByteArray& palette) {
  QByteArray reversed = palette;
  const qsizetype entries = palette.size() / 3;
  const char* src = palette.constData();
  // data() detaches the copy, so writing through dst leaves the bytes behind src intact. Odd
  // trailing bytes are already in place from the copy.
  char* dst = reversed.data();
  for (qsizetype i = 0; i < entries; ++i) {
    // With 256 entries, i = 0 reads from offset 765 and i = 255 from offset 0.
    const qsizetype from = (entries - 1 - i) * 3;
    dst[i * 3] = src[from];
    dst[i * 3 + 1] = src[from + 1];
    dst[i * 3 + 2] = src[from + 2];
  }
  return reversed;
}

QList<QRgb> PaletteToColorTable(const QByteArray& imageOrder) {
  QList<QRgb> table(256, qRgb(0, 0, 0));
  // An incomplete last colour is dropped by the division: 770 bytes still give 256 entries.
  const qsizetype entries = std::min<qsizetype>(imageOrder.size() / 3, 256);
  const auto* p = reinterpret_cast<const uchar*>(imageOrder.constData());
  for (qsizetype i = 0; i < entries; ++i) table[i] = qRgb(p[i * 3], p[i * 3 + 1], p[i * 3 + 2]);
  return table;
}

QByteArray ColorTableToPalette(const QList<QRgb>& colorTable) {
  QByteArray palette(kActBytes, '\0');
  const qsizetype entries = std::min<qsizetype>(colorTable.size(), 256);
  for (qsizetype i = 0; i < entries; ++i) {
    const QRgb c = colorTable[i];
    palette[i * 3] = static_cast<char>(qRed(c));
    palette[i * 3 + 1] = static_cast<char>(qGreen(c));
    palette[i * 3 + 2] = static_cast<char>(qBlue(c));
  }
  return palette;
}
