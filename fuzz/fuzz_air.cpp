// Animation scripts come from anywhere: reading must never crash or look past the text,
// whatever the bytes, and whatever was read must write out and read in again.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "animations/Air.h"
#include "app/Helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TAIR air;
  if (StartsWithUtf16Mark(bytes)) {
    // UTF-16 text is refused with a reason, never read as nothing.
    try {
      air.LoadFromBytes(bytes);
    } catch (const std::runtime_error&) {
      return 0;
    }
    abort();
  }
  air.LoadFromBytes(bytes);
  const QByteArray saved = air.SaveToBytes();
  TAIR back;
  back.LoadFromBytes(saved);
  back.SaveToBytes();

  // The same text edited into a document: the same actions, added in front of the one
  // already there.
  TAIR edited;
  edited.NewDocument();
  edited.InsertFromLines(0, SplitLines(bytes));
  if (edited.Count() != air.Count() + 1) abort();

  const int found = air.FindAction(bytes.left(16));
  if (found < 0 || (air.Count() > 0 && found >= air.Count())) abort();
  if (ActionNumbers(air).size() > air.Count()) abort();
  for (int i = 0; i < air.Count() && i < 64; ++i) {
    const QList<QByteArray> lines = air.ActionToLines(i);
    if (lines.size() < 5 || lines[lines.size() - 2] != "\r\n" || !lines.back().isEmpty()) abort();
    FrameIndices(air, air.Actions[i].Number);
  }
  return 0;
}
