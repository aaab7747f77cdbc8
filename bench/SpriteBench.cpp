// Speed of the sprite code on real and synthetic archives.
//   LoadDecodeKfm        load kfm.sff from memory and decode every picture
//   LoadSynthetic5000    load a 5,000-sprite archive (~16 MB) from memory
//   ReadSynthetic5000File / LoadSynthetic5000File
//                        a plain read of that archive's file into memory, and loading it from
//                        the file: loading should cost little more than the read
//   DecodeSynthetic5000  decode every picture of it
//   EncodePcx256         write a 256 x 256 8-bit picture as PCX
//   Quantize256          build a palette for a 256 x 256 true-colour picture
// MV_BENCH_DUMP=<file.sff> writes the synthetic archive, so other decoders can be timed on
// exactly the same pictures (bench/ratios.py).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QRandomGenerator>

#include "bench/FileFloor.h"
#include "bench/SyntheticSprites.h"
#include "palettes/Quantizer.h"
#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"

namespace {

QByteArray Corpus(const char* relative) {
  QFile file(QStringLiteral(MV_CORPUS "/") + QLatin1String(relative));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray& Synthetic() {
  static const QByteArray& bytes = []() -> const QByteArray& {
    const QByteArray& out = SyntheticSprites5000();
    const QString dump = qEnvironmentVariable("MV_BENCH_DUMP");
    if (!dump.isEmpty()) {
      QFile file(dump);
      if (file.open(QIODevice::WriteOnly)) file.write(out);
    }
    return out;
  }();
  return bytes;
}

void DecodeAll(const TSFF& sff, benchmark::State& state) {
  TPCX pcx;
  for (const TSFFSprite& s : sff.Sprites) {
    if (!s.HasPayload()) continue;
    pcx.LoadFromBytes(s.Payload);
    benchmark::DoNotOptimize(pcx.Pixels().data());
  }
  (void)state;
}

void LoadDecodeKfm(benchmark::State& state) {
  const QByteArray bytes = Corpus("kfm/kfm.sff");
  if (bytes.isEmpty()) {
    state.SkipWithError("corpus folder absent");
    return;
  }
  for (auto _ : state) {
    TSFF sff;
    sff.LoadFromBytes(bytes);
    DecodeAll(sff, state);
  }
}
BENCHMARK(LoadDecodeKfm)->Unit(benchmark::kMillisecond);

void LoadSynthetic5000(benchmark::State& state) {
  const QByteArray& bytes = Synthetic();
  for (auto _ : state) {
    TSFF sff;
    sff.LoadFromBytes(bytes);
    benchmark::DoNotOptimize(sff.Sprites.data());
  }
  state.counters["MB"] = bytes.size() / 1048576.0;
}
BENCHMARK(LoadSynthetic5000)->Unit(benchmark::kMillisecond);

void DecodeSynthetic5000(benchmark::State& state) {
  TSFF sff;
  sff.LoadFromBytes(Synthetic());
  for (auto _ : state)
    DecodeAllPictures(sff,
                      [](int, const TPCX& pcx) { benchmark::DoNotOptimize(pcx.Pixels().data()); });
  state.counters["sprites"] = sff.Count();
}
BENCHMARK(DecodeSynthetic5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void DecodeSynthetic5000OneCore(benchmark::State& state) {
  TSFF sff;
  sff.LoadFromBytes(Synthetic());
  for (auto _ : state) DecodeAll(sff, state);
}
BENCHMARK(DecodeSynthetic5000OneCore)->Unit(benchmark::kMillisecond);

const TBenchFile& SyntheticFile() {
  static const TBenchFile file(Synthetic(), QStringLiteral("synthetic.sff"));
  return file;
}

void ReadSynthetic5000File(benchmark::State& state) {
  SyntheticFile().TimeRead(state);
}
BENCHMARK(ReadSynthetic5000File)->Unit(benchmark::kMillisecond);

void LoadSynthetic5000File(benchmark::State& state) {
  for (auto _ : state) {
    TSFF sff;
    sff.LoadFromFile(SyntheticFile().Path());
    benchmark::DoNotOptimize(sff.Sprites.data());
  }
}
BENCHMARK(LoadSynthetic5000File)->Unit(benchmark::kMillisecond);

void EncodePcx256(benchmark::State& state) {
  const QImage image = SpritePicture(256, 256, 7);
  for (auto _ : state) benchmark::DoNotOptimize(EncodePCX(image));
}
BENCHMARK(EncodePcx256)->Unit(benchmark::kMicrosecond);

void Quantize256(benchmark::State& state) {
  QImage image(256, 256, QImage::Format_RGB888);
  QRandomGenerator random(3);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      image.setPixel(x, y, qRgb(x, y, (x * y + random.bounded(32)) & 0xFF));
  for (auto _ : state) benchmark::DoNotOptimize(QuantizePalette(image));
}
BENCHMARK(Quantize256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
