// Shift-JIS text as the script pages will read and write it: a 5 MB script (the corpus
// kfm.cns, mostly ASCII with Japanese comments, repeated) decoded for display and encoded
// back when saved.
//   DecodeShiftJis5MB   bytes to text, every byte kept
//   EncodeShiftJis5MB   the text back to the same bytes
//   DetectCodePage5MB   the byte-level detector on the same bytes
#include <benchmark/benchmark.h>

#include "bench/ShiftJisScript.h"
#include "scripts/CodePage.h"

namespace {

const QByteArray& Script() {
  return ShiftJisScript5MB();
}

void DecodeShiftJis5MB(benchmark::State& state) {
  if (Script().isEmpty()) return state.SkipWithError("corpus absent");
  for (auto _ : state) benchmark::DoNotOptimize(DecodeText(Script(), TCodePage::ShiftJis));
  state.SetBytesProcessed(state.iterations() * Script().size());
}
BENCHMARK(DecodeShiftJis5MB)->Unit(benchmark::kMillisecond);

void EncodeShiftJis5MB(benchmark::State& state) {
  if (Script().isEmpty()) return state.SkipWithError("corpus absent");
  const QString text = DecodeText(Script(), TCodePage::ShiftJis);
  for (auto _ : state) {
    const auto bytes = EncodeText(text, TCodePage::ShiftJis);
    if (!bytes || *bytes != Script()) return state.SkipWithError("not the same bytes");
  }
  state.SetBytesProcessed(state.iterations() * Script().size());
}
BENCHMARK(EncodeShiftJis5MB)->Unit(benchmark::kMillisecond);

void DetectCodePage5MB(benchmark::State& state) {
  if (Script().isEmpty()) return state.SkipWithError("corpus absent");
  for (auto _ : state) benchmark::DoNotOptimize(DetectCodePage(Script()));
  state.SetBytesProcessed(state.iterations() * Script().size());
}
BENCHMARK(DetectCodePage5MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
