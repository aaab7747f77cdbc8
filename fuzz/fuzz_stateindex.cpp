// Script text comes from anywhere: the state indexes and the highlighter's scanner must
// never crash or look past the text, every jump must land on a header of the kind the
// list shows, and the tokens of a line must cover it without gaps or overlaps.
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/Helpers.h"
#include "scripts/MugenTokens.h"
#include "scripts/States.h"

namespace {

bool IsHeader(const QList<QByteArray>& lines, int line, const char* lowerPrefix) {
  return line >= 0 && line < lines.size() &&
         LowerAscii(TrimText(lines[line])).startsWith(lowerPrefix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QList<QByteArray> lines = SplitLines(text);
  const TStateTypeLabels labels{"Stand", "Crouch", "Air", "Previous"};

  TStateDef defs;
  defs.Scan(text);
  for (qsizetype i = 0; i < std::min<qsizetype>(defs.Items.size(), 32); ++i) {
    StateDefCellText(defs.Items[i], 1, labels);
    // Headers written without the blank after the keyword are listed but never found.
    defs.FoundLine = -1;
    defs.Locate(defs.Items[i].Number, text);
    if (defs.FoundLine != -1 && !IsHeader(lines, defs.FoundLine, "[statedef ")) abort();
  }

  TState states;
  states.Scan(text);
  const int count = static_cast<int>(states.Items.size());
  for (int k = 1; k <= std::min(count, 32); ++k) {
    CmdStateCellText(states.Items[k - 1], 1, TCodePage::ShiftJis);
    states.Locate(k, text);
    if (!IsHeader(lines, states.FoundLine, "[state ")) abort();
  }
  states.Locate(count + 1, text);
  if (states.FoundLine != 0) abort();

  static const TMugenWords words = [] {
    TMugenWords w;
    w.KeyWords.Assign({"ChangeState", "HitDef"});
    w.Strings.Assign({"High"});
    w.Kodes.Assign({"Time", "Command"});
    return w;
  }();
  TMugenScanner scanner(words);
  // The editor hands over lines with or without their line end.
  for (const QByteArray& line : {text, lines.value(0), lines.value(1)}) {
    scanner.SetLine(line);
    int end = 0;
    while (scanner.Next()) {
      if (scanner.Start() != end || scanner.Length() <= 0) abort();
      end = scanner.Start() + scanner.Length();
      if (end > line.size()) abort();
    }
    const qsizetype nul = line.indexOf('\0');
    if (end != (nul < 0 ? line.size() : nul)) abort();
  }
  return 0;
}
