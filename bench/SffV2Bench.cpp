// Decoding the kfm character in both archive versions, on the same pictures.
//   DecodeKfmV2   every picture of the version 2 archive (LZ5 and RLE8) to a QImage
//   DecodeKfmV1   the PCX pictures of the version 1 archive for the same group and image
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>

#include "sprites/Sff.h"
#include "sprites/SffV2.h"
#include "sprites/gfx_pcx.h"

namespace {

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TBoth {
  TSFFv2 v2;
  TSFF v1;
  std::vector<int> v2Sprites, v1Sprites;
  bool ok = false;
};

const TBoth& Both() {
  static const TBoth both = [] {
    TBoth b;
    const QByteArray a = Read(QStringLiteral(MV_CORPUS_V2 "/kfm.sff"));
    const QByteArray c = Read(QStringLiteral(MV_CORPUS "/kfm/kfm.sff"));
    if (a.isEmpty() || c.isEmpty() || !b.v2.LoadFromBytes(a) || !b.v1.LoadFromBytes(c)) return b;
    for (int i = 0; i < b.v2.Count(); ++i) {
      const TSFFv2Sprite& s = b.v2.Sprites[i];
      const int j = b.v1.Find(s.Group, s.Image);
      if (s.Linked() || j < 0 || !b.v1.Sprites[j].HasPayload()) continue;
      b.v2Sprites.push_back(i);
      b.v1Sprites.push_back(j);
    }
    b.ok = true;
    return b;
  }();
  return both;
}

void DecodeKfmV2(benchmark::State& state) {
  const TBoth& b = Both();
  if (!b.ok) {
    state.SkipWithError("corpus absent");
    return;
  }
  for (auto _ : state)
    for (int i : b.v2Sprites) benchmark::DoNotOptimize(b.v2.Picture(i).constBits());
  state.counters["pictures"] = static_cast<double>(b.v2Sprites.size());
}
BENCHMARK(DecodeKfmV2)->Unit(benchmark::kMillisecond);

void DecodeKfmV1(benchmark::State& state) {
  const TBoth& b = Both();
  if (!b.ok) {
    state.SkipWithError("corpus absent");
    return;
  }
  TPCX pcx;
  for (auto _ : state)
    for (int j : b.v1Sprites) {
      pcx.LoadFromBytes(b.v1.Sprites[j].Payload);
      benchmark::DoNotOptimize(pcx.ToImage().constBits());
    }
  state.counters["pictures"] = static_cast<double>(b.v1Sprites.size());
}
BENCHMARK(DecodeKfmV1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
