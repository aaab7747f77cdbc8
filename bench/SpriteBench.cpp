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
// exactly the same pictures (bench/compare_pillow.py).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <cstdlib>

#include "palettes/Quantizer.h"
#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"

namespace {

QByteArray Corpus(const char* relative) {
  QFile file(QStringLiteral(MV_CORPUS "/") + QLatin1String(relative));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sprite-like 8-bit picture: a figure on transparent surroundings, shaded in runs of a
// few pixels whose colours drift the way hand-drawn shading does.
QImage SpritePicture(int w, int h, quint32 seed) {
  QRandomGenerator random(seed);
  QImage image(w, h, QImage::Format_Indexed8);
  QVector<QRgb> table(256);
  for (int i = 0; i < 256; ++i) table[i] = qRgb(i, (i * 3) & 0xFF, 255 - i);
  image.setColorTable(table);
  image.fill(0);
  for (int y = h / 10; y < h - h / 12; ++y) {
    uchar* row = image.scanLine(y);
    const int left = w / 5 + random.bounded(w / 10 + 1),
              right = w - w / 5 - random.bounded(w / 10 + 1);
    int colour = 32 + random.bounded(160);
    for (int x = left; x < right;) {
      const int run = 1 + random.bounded(6);
      colour = qBound(16, colour + random.bounded(9) - 4, 250);
      for (int k = 0; k < run && x < right; ++k) row[x++] = static_cast<uchar>(colour);
    }
  }
  return image;
}

const QByteArray& Synthetic() {
  static const QByteArray bytes = [] {
    TSFF sff;
    sff.SetPaletteMode(0);
    for (int i = 0; i < 5000; ++i) {
      TSFFSprite s;
      s.SetGroup(i / 10);
      s.SetImage(i % 10);
      s.SetXAxis(40);
      s.SetYAxis(90);
      s.Payload = EncodePCX(SpritePicture(88 + i % 24, 100 + i % 32, i));
      sff.Sprites.push_back(std::move(s));
    }
    QByteArray out = sff.SaveToBytes();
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

// The synthetic archive as a file in the temporary folder, written once.
QString SyntheticFile() {
  static const QString path = [] {
    const QString name = QDir::temp().filePath(
        QStringLiteral("mv-bench-synthetic-%1.sff").arg(QCoreApplication::applicationPid()));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(Synthetic()) != Synthetic().size())
      return QString();
    std::atexit([] { QFile::remove(SyntheticFile()); });
    return name;
  }();
  return path;
}

// The floor: the file's bytes read into memory that is already there, as cat reads them.
void ReadSynthetic5000File(benchmark::State& state) {
  QByteArray buffer(Synthetic().size(), '\0');
  for (auto _ : state) {
    QFile file(SyntheticFile());
    if (!file.open(QIODevice::ReadOnly) || file.read(buffer.data(), buffer.size()) != buffer.size())
      state.SkipWithError("cannot read the temporary file");
    benchmark::DoNotOptimize(buffer.constData());
  }
}
BENCHMARK(ReadSynthetic5000File)->Unit(benchmark::kMillisecond);

void LoadSynthetic5000File(benchmark::State& state) {
  for (auto _ : state) {
    TSFF sff;
    sff.LoadFromFile(SyntheticFile());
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
