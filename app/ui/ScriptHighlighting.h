#pragma once
// The program's script highlighter on its own, for an editor that is not one of the pages' (the
// tool libraries build their own editors around it): the keyword lists given, painted in the
// editor colours of the settings given.
class QObject;
class QPalette;
class QsciLexer;
class TConfig;
struct TMugenWords;

QsciLexer* NewScriptHighlighter(const TMugenWords& words, const TConfig& config,
                                const QPalette& palette, QObject* parent);
