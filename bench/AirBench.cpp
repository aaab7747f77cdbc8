// Speed of the animation script reader and writer on scripts whose header and frame lines
// carry comments, the way many authors write them.
//   ReadCommented/N   read a script of N actions from memory
//   SaveCommented/N   save it again unchanged (every action goes back as its own lines)
// Both should grow in step with N: the reported complexity is expected to be O(N).
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "animations/Air.h"

namespace {

// N actions with a comment on every line: the name line, the header, the default box
// block, the frames; a blank line after every third action.
QByteArray CommentedScript(int actions) {
  QByteArray text;
  for (int i = 0; i < actions; ++i) {
    const QByteArray n = QByteArray::number(i);
    text += ";name " + n + "\r\n[Begin Action " + n + "] ; header\r\n" +
            "Clsn2Default: 1 ; body\r\n  Clsn2[0] = -13, 0, 16, -79 ; box\r\n" + n +
            ",0, 0,0, 5 ; first frame\r\n" + n + ",1, 0,0, 5 ; second frame\r\n" +
            (i % 3 == 2 ? "\r\n" : "");
  }
  return text;
}

void ReadCommented(benchmark::State& state) {
  const QByteArray text = CommentedScript(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TAIR air;
    air.LoadFromBytes(text);
    benchmark::DoNotOptimize(air.Actions.data());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(ReadCommented)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void SaveCommented(benchmark::State& state) {
  const QByteArray text = CommentedScript(static_cast<int>(state.range(0)));
  TAIR air;
  air.LoadFromBytes(text);
  for (auto _ : state) {
    const QByteArray saved = air.SaveToBytes();
    if (saved.size() != text.size()) state.SkipWithError("the script did not come back as read");
    benchmark::DoNotOptimize(saved.constData());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(SaveCommented)
    ->RangeMultiplier(10)
    ->Range(1000, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
