// Feeds arbitrary bytes to the DEF reader and the command-file summary.
#include <cstddef>
#include <cstdint>

#include "app/CmdSummary.h"
#include "app/Definition.h"
#include "app/Helpers.h"
#include "app/IniStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  TINIStream ini;
  ini.LoadFromBytes(bytes);
  // Names taken from the input itself reach the odd corners (empty names, brackets,
  // quotes) that fixed names never would.
  const QByteArray first = ini.Lines().isEmpty() ? QByteArray() : ini.Lines().first();
  for (const QByteArray& section : {QByteArray("Files"), QByteArray("info"), first}) {
    ini.SectionExists(section);
    for (const QByteArray& key : {QByteArray("sprite"), QByteArray("st"), first}) {
      ini.KeyExists(section, key);
      ini.ReadString(section, key, "default");
    }
  }

  // The whole definition, whatever kind the bytes make it.
  const TDefinition def = ReadDefinition(ini, QDate(2026, 1, 1));
  if (def.Palettes.size() > 12 || def.ExtraStates.size() > 12) __builtin_trap();
  DefinitionKindOf(ini);
  StageSpriteField(ini);
  StoryboardSpriteField(ini);

  const TCmdSummary summary = SummarizeCommands(SplitLines(bytes));
  if (summary.Labels.size() != summary.Motions.size()) __builtin_trap();
  return 0;
}
