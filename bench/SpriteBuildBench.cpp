// Building an archive from a sprite definition text, as Sprites > Build does: the text and its
// pictures are written once by the export, then built again and again.
//   BuildFromText/5000, /20000         the export's own text
//   BuildFromTextLongComment/5000      the same text after one 200 KB comment line
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "sprites/Sff.h"
#include "sprites/SffExport.h"
#include "sprites/gfx_pcx.h"

namespace {

// A folder holding `count` small pictures and the text that names them, made once per count.
struct TExported {
  QTemporaryDir Dir;
  QString Text;
};

const TExported& Exported(int count, bool longComment) {
  static std::map<std::pair<int, bool>, std::unique_ptr<TExported>> made;
  auto& slot = made[{count, longComment}];
  if (slot) return *slot;
  slot = std::make_unique<TExported>();
  QImage picture(8, 8, QImage::Format_Indexed8);
  QVector<QRgb> table(256);
  for (int i = 0; i < 256; ++i) table[i] = qRgb(i, i, i);
  picture.setColorTable(table);
  picture.fill(7);
  TSFF sff;
  sff.SetPaletteMode(0);
  for (int i = 0; i < count; ++i) {
    TSFFSprite s;
    s.SetGroup(i / 10);
    s.SetImage(i % 10);
    s.Payload = EncodePCX(picture);
    sff.Sprites.push_back(std::move(s));
  }
  slot->Text = slot->Dir.filePath(QStringLiteral("sprites.mvd"));
  ExportSprites(sff, QByteArray(), slot->Text, false);
  if (longComment) {
    QFile file(slot->Text);
    file.open(QIODevice::ReadOnly);
    const QByteArray text = file.readAll();
    file.close();
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("; " + QByteArray(200 * 1024, 'x') + "\r\n" + text);
  }
  return *slot;
}

void Build(benchmark::State& state, bool longComment) {
  const TExported& exported = Exported(static_cast<int>(state.range(0)), longComment);
  for (auto _ : state) {
    TSFF sff;
    BuildSprites(sff, exported.Text);
    if (sff.Count() != state.range(0)) return state.SkipWithError("not every sprite was built");
  }
  state.counters["sprites"] = static_cast<double>(state.range(0));
}

void BuildFromText(benchmark::State& state) {
  Build(state, false);
}
BENCHMARK(BuildFromText)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BuildFromTextLongComment(benchmark::State& state) {
  Build(state, true);
}
BENCHMARK(BuildFromTextLongComment)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
