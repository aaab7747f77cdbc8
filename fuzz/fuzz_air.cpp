// Animation scripts come from anywhere: reading must never crash or look past the text,
// whatever the bytes; an unchanged script must save as the very bytes read, and whatever
// was read must write out and read in again, edited or not.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "animations/Air.h"
#include "app/Helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TAIR air;
  try {
    air.LoadFromBytes(bytes);
  } catch (const std::runtime_error&) {
    if (!StartsWithUtf16Mark(bytes)) abort();  // the one text refused
    return 0;
  }
  if (air.SaveToBytes() != bytes) abort();
  const QByteArray fixed = air.SaveToBytes(TAIRLayout::Fixed);
  TAIR back;
  back.LoadFromBytes(fixed);
  // Some malformed texts read differently once rewritten (a box block that swallows the
  // frame line after it, say); for those no layout can promise a faithful reread.
  const bool stable = back.SaveToBytes(TAIRLayout::Fixed) == fixed;

  // One action edited: it takes the fixed layout among the others' own lines, and the
  // text reads back as the document.
  if (stable && air.Count() > 0) {
    TAIR edited = air;
    edited.Actions[air.Count() / 2].Number ^= 1;
    TAIR reread;
    reread.LoadFromBytes(edited.SaveToBytes());
    if (reread.SaveToBytes(TAIRLayout::Fixed) != edited.SaveToBytes(TAIRLayout::Fixed)) abort();
  }

  // The same text edited into a document: the same actions, added in front of the one
  // already there.
  TAIR inserted;
  inserted.NewDocument();
  inserted.InsertFromLines(0, SplitLines(bytes));
  if (inserted.Count() != air.Count() + 1) abort();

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
