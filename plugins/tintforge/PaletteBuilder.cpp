#include "plugins/tintforge/PaletteBuilder.h"

#include <QFile>

#include "app/FileWrite.h"
#include "palettes/Quantizer.h"

bool TPaletteBuilder::AddFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() < kActSize) return false;
  // Only the trailer matters: its marker byte is not checked, so any file that ends with a
  // palette gives its colours.
  if (!file.seek(file.size() - kActSize)) return false;
  return AddPalette(file.read(kActSize));
}

bool TPaletteBuilder::AddPalette(const QByteArray& palette) {
  if (palette.size() < kActSize) return false;
  const auto* bytes =
      reinterpret_cast<const uchar*>(palette.constData()) + (palette.size() - kActSize);
  auto colorAt = [bytes](int entry) {
    return qRgb(bytes[entry * 3], bytes[entry * 3 + 1], bytes[entry * 3 + 2]);
  };
  for (int entry = 1; entry < kPaletteColors; ++entry) {
    const QRgb color = colorAt(entry);
    if (Seen_.contains(color)) continue;
    Seen_.insert(color);
    Colors_.append(color);
  }
  Transparent_ = colorAt(0);
  return true;
}

bool TPaletteBuilder::Proceeds(TOption option) const {
  if (Colors_.isEmpty()) return false;
  return option == OptimiseWhenMore || ColorCount() <= kPaletteColors;
}

QByteArray TPaletteBuilder::Act() const {
  // The colours go in in the order they were met, as one row of pixels would: the
  // quantiser folds after every colour, so the order shapes the result.
  TColorQuantizer quantizer(kGeneratedColors, TColorQuantizer::kMaxColorBits);
  for (const QRgb color : Colors_) quantizer.AddColor(qRed(color), qGreen(color), qBlue(color));
  // The table holds blue, green, red with the first leaf at entry 255; ACT entry j is table
  // entry 255 - j, so the leaves come first and the entries no leaf reached (zero) follow.
  const std::array<quint8, 768> table = quantizer.ColorTable();
  QByteArray act(kActSize, '\0');
  for (int j = 0; j < kGeneratedColors; ++j) {
    const quint8* entry = table.data() + (255 - j) * 3;
    act[j * 3] = static_cast<char>(entry[2]);
    act[j * 3 + 1] = static_cast<char>(entry[1]);
    act[j * 3 + 2] = static_cast<char>(entry[0]);
  }
  const int last = kGeneratedColors * 3;
  act[last] = static_cast<char>(qRed(Transparent_));
  act[last + 1] = static_cast<char>(qGreen(Transparent_));
  act[last + 2] = static_cast<char>(qBlue(Transparent_));
  return act;
}

QString TPaletteBuilder::WriteAct(const QString& path) const {
  return WriteWholeFile(path, Act());
}

void TPaletteBuilder::Clear() {
  Colors_.clear();
  Seen_.clear();
  Transparent_ = qRgb(0, 0, 0);
}
