// A 5 MB Shift-JIS script (the corpus kfm.cns, repeated) through the script editor, as the
// script page opens and saves it.
//   ScriptEditorOpen5MB    bytes into the editor, shown in Shift-JIS
//   ScriptEditorSave5MB    the editor's text back to the very same bytes
//   ScriptEditorEdit5MB    one character typed in the middle, then the bytes for a save
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

#include "bench/ShiftJisScript.h"
#include "scripts/ui/TextEditor.h"

namespace {

const QByteArray& Script() {
  return ShiftJisScript5MB();
}

void ScriptEditorOpen5MB(benchmark::State& state) {
  if (Script().isEmpty()) return state.SkipWithError("corpus absent");
  TMugenEditor editor;
  editor.SetCodePage(TCodePage::ShiftJis);
  for (auto _ : state) editor.SetBytes(Script());
  state.SetBytesProcessed(state.iterations() * Script().size());
}
BENCHMARK(ScriptEditorOpen5MB)->Unit(benchmark::kMillisecond);

void ScriptEditorSave5MB(benchmark::State& state) {
  if (Script().isEmpty()) return state.SkipWithError("corpus absent");
  TMugenEditor editor;
  editor.SetCodePage(TCodePage::ShiftJis);
  editor.SetBytes(Script());
  for (auto _ : state)
    if (editor.Bytes() != Script()) return state.SkipWithError("not the same bytes");
  state.SetBytesProcessed(state.iterations() * Script().size());
}
BENCHMARK(ScriptEditorSave5MB)->Unit(benchmark::kMillisecond);

void ScriptEditorEdit5MB(benchmark::State& state) {
  if (Script().isEmpty()) return state.SkipWithError("corpus absent");
  TMugenEditor editor;
  editor.SetCodePage(TCodePage::ShiftJis);
  editor.SetBytes(Script());
  const int middle = editor.lines() / 2;
  for (auto _ : state) {
    editor.setCursorPosition(middle, 0);
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&editor, &key);
    benchmark::DoNotOptimize(editor.Bytes());
  }
}
BENCHMARK(ScriptEditorEdit5MB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
