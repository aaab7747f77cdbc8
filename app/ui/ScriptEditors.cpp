#include "app/ui/ScriptEditors.h"

#include "app/Config.h"
#include "scripts/ui/MugenLexer.h"
#include "scripts/ui/TextEditor.h"

THighlightedEditor NewHighlightedEditor(QWidget* parent, const TMugenWords& words,
                                        const TConfig& config, const QPalette& palette) {
  auto* editor = new TMugenEditor(parent);
  auto* lexer = new TSynMugenSyn(words, editor);
  lexer->ApplyColors(config, palette);
  editor->setLexer(lexer);
  return {editor, editor};
}
