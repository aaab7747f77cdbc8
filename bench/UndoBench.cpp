// Memory held by the sprite document's undo history: 1,000 pencil strokes, each on the
// next sprite of the corpus kfm.sff in turn (one pixel changed, the picture stored back as
// the sprite page stores a stroke). Reported:
//   held_KiB        resident memory grown over the 1,000 steps
//   per_step_KiB    the same per step
//   archive_KiB     the archive's own size, for scale
// A step keeps only the sprite it changed, so the history grows with the strokes' pictures,
// never with copies of the whole archive. Skipped when the corpus is absent.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "app/EditHistory.h"
#include "sprites/ImageTools.h"
#include "sprites/SpriteDocument.h"

namespace {

// Resident memory of this process in KiB (Linux).
qint64 ResidentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return 0;
}

void UndoPencilStrokes(benchmark::State& state) {
  const QString file = QStringLiteral(MV_CORPUS "/kfm/kfm.sff");
  if (!QFileInfo::exists(file)) {
    state.SkipWithError("corpus kfm.sff absent");
    return;
  }
  constexpr int kStrokes = 1000;
  for (auto _ : state) {
    state.PauseTiming();
    TSpriteDocument doc;
    const auto history = NewSpriteHistory(doc);
    doc.Open(file, false);
    const qint64 before = ResidentKiB();
    state.ResumeTiming();
    int stored = 0;
    for (int i = 0, at = 0; stored < kStrokes && i < kStrokes * 4;
         ++i, at = (at + 1) % doc.Count()) {
      QImage picture = doc.Sff.DisplayImage(at, doc.CurrentPalette);
      if (picture.isNull() || picture.format() != QImage::Format_Indexed8) continue;
      uchar* pixel = picture.scanLine(picture.height() / 2) + picture.width() / 2;
      *pixel = static_cast<uchar>(*pixel + 1);
      StorePicture(doc.Sff, at, picture);
      doc.Announce(TChangeKind::Item, at);
      ++stored;
    }
    state.PauseTiming();
    const qint64 held = ResidentKiB() - before;
    state.counters["steps"] = history->Stack().count();
    state.counters["held_KiB"] = static_cast<double>(held);
    state.counters["per_step_KiB"] = static_cast<double>(held) / kStrokes;
    state.counters["archive_KiB"] = static_cast<double>(QFileInfo(file).size()) / 1024;
    state.ResumeTiming();
  }
}
BENCHMARK(UndoPencilStrokes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
