// Sprite payloads and imported pictures are outside bytes: both PCX readers must survive
// anything, and whatever the lenient one decodes must re-encode and decode to the same
// pixels.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "sprites/gfx_pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // Huge pictures only cost time here; the refusal of impossible sizes is still tried.
  int width = 0, height = 0, bits = 0;
  if (PeekPCX(bytes, &width, &height, &bits)) {
    const qint64 pixels = static_cast<qint64>(width) * height;
    if (pixels > 1024 * 1024 && pixels <= kMaxPcxPixels) return 0;
  }
  TPCX pcx;
  if (pcx.LoadFromBytes(bytes)) {
    const QImage image = pcx.ToImage();
    if (image.isNull() || image.width() != pcx.Width() || image.height() != pcx.Height()) abort();
    // Widths beyond the 16-bit fields cannot be written back as PCX.
    if (image.width() <= 65535 &&
        static_cast<qint64>(image.width()) * image.height() <= 256 * 256) {
      TPCX again;
      if (!again.LoadFromBytes(EncodePCX(image)) ||
          again.ToImage() != image.convertToFormat(again.ToImage().format()))
        abort();
    }
  }
  try {
    TPCXFile strict;
    strict.LoadFromBytes(bytes);
  } catch (const EGraphicFormat&) {
  }
  return 0;
}
