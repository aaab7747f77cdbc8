// Palette files come from anywhere: any bytes must read without a crash, the two palette
// orders must convert back and forth without loss, and the quantiser must keep its limit
// whatever colours arrive.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "palettes/Quantizer.h"
#include "palettes/act2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QByteArray palette = ReadACTBytes(bytes);
  if (palette.size() == kActBytes && ReverseEntries(ReverseEntries(palette)) != palette) abort();
  if (!palette.isEmpty() && palette.size() != kActBytes) abort();

  constexpr int kLimit = 16;
  TColorQuantizer quantizer(kLimit, 8);
  for (size_t i = 0; i + 2 < size; i += 3) {
    quantizer.AddColor(data[i], data[i + 1], data[i + 2]);
    if (quantizer.LeafCount() > kLimit) abort();
  }
  (void)quantizer.ColorTable();
  return 0;
}
