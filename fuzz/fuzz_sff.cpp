// Sprite archives come from anywhere: loading must never crash, and an archive that loads
// must save and load back to the same bytes, with links and palettes resolvable.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "sprites/Sff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TSFF sff;
  try {
    if (!sff.LoadFromBytes(bytes)) return 0;
  } catch (const ESFFError&) {
    return 0;
  }
  const QByteArray saved = sff.SaveToBytes();
  TSFF back;
  if (!back.LoadFromBytes(saved) || back.SaveToBytes() != saved) abort();
  const QByteArray current(768, '\x11');
  for (int i = 0; i < sff.Count() && i < 64; ++i) {
    if (sff.ResolveLink(i) >= sff.Count()) abort();
    if (sff.DisplayPalette(i, current).size() != 768) abort();
    sff.DisplayImage(i, current);
  }
  qint32 bytesSaved = 0;
  sff.StripPalettes(&bytesSaved);
  sff.MaterializeForwardLinks();
  return 0;
}
