/*
 * Builds one TMugenEditor, gives it a highlighter parented to it, and returns that same object as
 * widget and text.
 */
#include "app/ui/ScriptEditors.h"

#include "app/ui/ScriptHighlighting.h"
#include "scripts/ui/TextEditor.h"

THighlightedEditor NewHighlightedEditor(QWidget* parent, const TMugenWords& words,
                                        const TConfig& config, const QPalette& palette) {
  auto* editor = new TMugenEditor(parent);
  editor->setLexer(NewScriptHighlighter(words, config, palette, editor));
  return {editor, editor};
}
