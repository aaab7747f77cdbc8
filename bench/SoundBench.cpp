// Speed of the sound archive reader.
//   ReadSynthetic2000File  a plain read of a 2,000-sound archive (~16 MB) into memory that is
//                          already there, as cat reads it: the floor
//   LoadSynthetic2000File  loading the same archive from its file; should cost little more
#include <benchmark/benchmark.h>

#include "bench/FileFloor.h"
#include "sounds/Snd.h"

namespace {

// 2,000 sounds of 8 KB each, one group per 20 sounds.
const QByteArray& Synthetic() {
  static const QByteArray bytes = [] {
    TSND snd;
    for (int i = 0; i < 2000; ++i) {
      TSNDSound sound;
      sound.Group = i / 20;
      sound.Sample = i % 20;
      sound.Data = QByteArray(8192, static_cast<char>(i));
      snd.Sounds.push_back(std::move(sound));
    }
    return snd.SaveToBytes();
  }();
  return bytes;
}

const TBenchFile& SyntheticFile() {
  static const TBenchFile file(Synthetic(), QStringLiteral("synthetic.snd"));
  return file;
}

void ReadSynthetic2000File(benchmark::State& state) {
  SyntheticFile().TimeRead(state);
}
BENCHMARK(ReadSynthetic2000File)->Unit(benchmark::kMillisecond);

void LoadSynthetic2000File(benchmark::State& state) {
  for (auto _ : state) {
    TSND snd;
    snd.LoadFromFile(SyntheticFile().Path());
    benchmark::DoNotOptimize(snd.Sounds.data());
  }
}
BENCHMARK(LoadSynthetic2000File)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
