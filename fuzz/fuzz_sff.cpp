// Sprite archives come from anywhere: loading must never crash, and an archive that loads
// must save and load back to the same bytes, with links and palettes resolvable.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "sprites/Sff.h"
#include "sprites/SffV2.h"

namespace {

// Version 2 archives: every picture decodes or is refused with ESFFError; what converts
// must save and load back as version 1.
void FuzzVersion2(const QByteArray& bytes) {
  TSFFv2 v2;
  try {
    if (!v2.LoadFromBytes(bytes)) return;
  } catch (const ESFFError&) {
    return;
  }
  for (int i = 0; i < v2.Count() && i < 64; ++i) {
    try {
      const QImage picture = v2.Picture(i);
      if (picture.width() != v2.Sprites[v2.ResolveLink(i)].Width) abort();
    } catch (const ESFFError&) {
    }
  }
  if (v2.Count() > 64) return;
  try {
    const QByteArray saved = ConvertToV1(v2).SaveToBytes();
    TSFF back;
    if (!back.LoadFromBytes(saved) || back.SaveToBytes() != saved) abort();
  } catch (const ESFFError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (IsSffV2(bytes)) FuzzVersion2(bytes);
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
  TSFF::TStripReport report;
  sff.StripPalettes(current, &report);
  sff.MaterializeForwardLinks();
  return 0;
}
