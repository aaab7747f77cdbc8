/*
 * Creates the highlighter from the keyword lists and colours it before handing it out as a plain
 * QsciLexer.
 */
#include "app/ui/ScriptHighlighting.h"

#include "scripts/ui/MugenLexer.h"

QsciLexer* NewScriptHighlighter(const TMugenWords& words, const TConfig& config,
                                const QPalette& palette, QObject* parent) {
  auto* lexer = new TSynMugenSyn(words, parent);
  lexer->ApplyColors(config, palette);
  return lexer;
}
