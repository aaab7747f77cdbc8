// What autosave costs with a 5,000-sprite archive open (bench/SyntheticSprites.h).
//   StoreSynthetic5000   the window's share: copying the archive (its pictures share their
//                        bytes with the document) and queueing the copy; the write is waited
//                        for outside the timing. Must stay far below a frame (16 ms).
//   WriteSynthetic5000   the background thread's share, for comparison: the archive's bytes
//                        (SaveToBytes), their hash, the copy and its record written, measured
//                        from the Store until the thread is idle again.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/Recovery.h"
#include "bench/SyntheticSprites.h"
#include "sprites/Sff.h"

namespace {

const TSFF& Archive() {
  static const TSFF sff = [] {
    TSFF out;
    out.LoadFromBytes(SyntheticSprites5000());
    return out;
  }();
  return sff;
}

const TRecoveryItem kItem{QStringLiteral("sprites"), QString(), QStringLiteral("SFF"), {}};

// The copy a window hands over: the archive by value, its bytes made on the background thread.
void StoreCopy(TRecoverySession& session, const TSFF& document) {
  session.Store(kItem, [copy = document] { return copy.SaveToBytes(); });
}

void StoreSynthetic5000(benchmark::State& state) {
  const TSFF& sff = Archive();
  QTemporaryDir root(QDir::temp().filePath(QStringLiteral("mv-bench-XXXXXX")));
  TRecoverySession session(root.path());
  for (auto _ : state) {
    StoreCopy(session, sff);
    state.PauseTiming();
    session.WaitForIdle();
    state.ResumeTiming();
  }
  session.Finish();
  state.counters["sprites"] = sff.Count();
}
// A fixed count: the timing decides how many iterations to run from the timed part alone, and
// each iteration also waits for a write about a thousand times longer.
BENCHMARK(StoreSynthetic5000)->Unit(benchmark::kMicrosecond)->Iterations(40);

void WriteSynthetic5000(benchmark::State& state) {
  const TSFF& sff = Archive();
  QTemporaryDir root(QDir::temp().filePath(QStringLiteral("mv-bench-XXXXXX")));
  TRecoverySession session(root.path());
  for (auto _ : state) {
    StoreCopy(session, sff);
    session.WaitForIdle();
  }
  session.Finish();
  state.counters["MB"] = SyntheticSprites5000().size() / 1048576.0;
}
BENCHMARK(WriteSynthetic5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
