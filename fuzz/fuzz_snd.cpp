// Sound archives come from anywhere: loading must never crash or read past the end, an
// archive that loads must save and load back to the same bytes, and looking into each
// sound's WAV header must stay inside its bytes.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "sounds/Snd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TWaveInfo info;
  PeekWave(bytes, &info);
  TSND snd;
  try {
    if (!snd.LoadFromBytes(bytes)) return 0;
  } catch (const ESNDError&) {
    return 0;
  }
  for (const TSNDSound& s : snd.Sounds)
    if (PeekWave(s.Data, &info) && (info.channels <= 0 || info.sampleRate <= 0 || info.seconds < 0))
      abort();
  const QByteArray saved = snd.SaveToBytes();
  TSND back;
  if (!back.LoadFromBytes(saved) || back.Count() != snd.Count() || back.SaveToBytes() != saved)
    abort();
  for (int i = 0; i < snd.Count(); ++i)
    if (back.Sounds[i].Data != snd.Sounds[i].Data) abort();
  return 0;
}
