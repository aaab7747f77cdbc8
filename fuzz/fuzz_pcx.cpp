// Sprite payloads and imported pictures are outside bytes: both PCX readers must survive
// anything, and whatever the lenient one decodes must re-encode and decode to the same
// pixels.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "sprites/gfx_pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // Huge pictures only cost time here; the refusal of impossible sizes, and of sizes the data
  // cannot hold, is still tried.
  const qint64 announced = PCXDecodedBytes(bytes);
  if (announced > 1024 * 1024) return 0;
  TPCX pcx;
  // What the header alone promises is what the decoder does.
  if (pcx.LoadFromBytes(bytes) != (announced > 0)) abort();
  if (announced > 0) {
    const QImage image = pcx.ToImage();
    if (image.isNull() || image.width() != pcx.Width() || image.height() != pcx.Height()) abort();
    if (announced !=
        static_cast<qint64>(image.width()) * image.height() * (pcx.Bits() == 24 ? 3 : 1))
      abort();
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
