// Command files come from anywhere: reading must never crash or look past the text, and
// the writers must place what they are given whatever the text looks like. A new command
// or state entry adds exactly one to what is read back, and keeps every line it found.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "app/Helpers.h"
#include "scripts/cComandos.h"

namespace {

// True when `before` is `after` with lines taken out, order kept.
bool KeptInOrder(const QList<QByteArray>& before, const QList<QByteArray>& after) {
  qsizetype j = 0;
  for (const QByteArray& line : after)
    if (j < before.size() && line == before[j]) ++j;
  return j == before.size();
}

TComandos Scanned(const QList<QByteArray>& lines) {
  TComandos cmd;
  const QByteArray text = lines.join("\r\n");
  cmd.ScanCommands(text);
  cmd.ScanStates(text);
  return cmd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QList<QByteArray> lines = SplitLines(text);
  TComandos cmd;
  cmd.ScanCommands(text);
  cmd.ScanStates(text);
  if (cmd.Commands.size() != cmd.Times.size()) abort();
  if (cmd.StateValues.size() < cmd.StateLabels.size()) abort();

  const QList<QByteArray> entry = {";Fz", "[State -1, Fz]", "type = ChangeState", "value = 7"};

  QList<QByteArray> added = lines;
  TComandos::WriteCommand(added, "Fz", "~D, F, x", "time = 5", -1);
  TComandos::WriteState(added, entry, -1);
  const TComandos after = Scanned(added);
  if (after.Names.size() != cmd.Names.size() + 1) abort();
  if (after.Commands.size() != cmd.Commands.size() + 1) abort();
  if (after.StateLabels.size() != cmd.StateLabels.size() + 1) abort();
  if (!KeptInOrder(lines, added)) abort();

  QList<QByteArray> appended = lines;
  TComandos::WriteState(appended, entry, 1 << 20);
  if (Scanned(appended).StateLabels.size() != cmd.StateLabels.size() + 1) abort();
  if (!KeptInOrder(lines, appended)) abort();

  // Changes of the first command and entry: only the ride matters here.
  QList<QByteArray> changed = lines;
  TComandos::WriteCommand(changed, "Fz", "a+b", "", 0);
  TComandos::WriteCommand(changed, "Fz", "a+b", "time = 1", 1);
  TComandos::WriteState(changed, entry, 0);
  TComandos::WriteState(changed, {}, 1);
  Scanned(changed);
  return 0;
}
