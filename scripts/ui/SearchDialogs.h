#pragma once
// Search and replace for the three text editors: the search and replace dialogs, the
// per-match replace confirmation and the search run itself.
//
// The editors hold the file's bytes as Latin-1 text (one character per byte, positions are
// byte positions); matching works on that text. Matches never span a line end; "^" and "$"
// of a regular expression are the line's start and end.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

#include "scripts/SearchSettings.h"

class QWidget;
class QsciScintilla;

// The search dialog, or with `replace` the replace dialog (which adds the replace text and
// its history), filled from the settings and put at their remembered position. OK stores
// every option, both texts, the histories (non-empty texts to the top), the dialog position
// and the from-caret state (the from-cursor box), and answers true.
bool AskSearch(QWidget* parent, TSearchSettings& settings, bool replace,
               const QString& languageFile);

enum class TReplaceAnswer { Yes, No, YesToAll, Cancel };

// Asked for each match while replacing with confirmation; the match is selected in the
// editor and starts at `line`, `index` (counted from 0).
using TReplacePrompt = std::function<TReplaceAnswer(QsciScintilla* editor, int line, int index)>;

// The confirmation of the script and CMD editors: a question next to the match with Yes,
// No, Yes to all and Cancel. One dialog serves the whole run; it is made at the first
// question and freed with the returned function.
TReplacePrompt ConfirmReplaceDialog(const QString& languageFile, const QString& searchText);

// Where the confirmation goes (global coordinates): centred on the editor when it is at
// least as wide as the editor, else at the match but kept inside the editor's right edge;
// 4 pixels below the match's line when that line lies in the upper two thirds of the
// editor, else 4 pixels above it. `matchLine` runs from the match's left edge over the
// height of its line.
QPoint ConfirmReplacePosition(const QRect& editor, const QRect& matchLine, const QSize& dialog);

// One search, or one replace run, over the editor's text with the options of the settings:
// letter case, whole words (a word is a run of bytes 33..255), direction, the selection only
// (when there is one) or else from the caret (`SearchFromCaret`: forwards from the
// selection's end, backwards from its start) or the whole text, plain text or a regular
// expression (\0..\9 or $0..$9 in the replace text stand for the match and its groups).
//
// A search selects the next match. A replace run asks `prompt` for each match (none asked
// when there is no prompt, and a match is skipped unasked when the search and replace
// texts are equal); without `replaceAll` it ends after the first match, unless the answer
// was "yes to all". The whole run is one undo step.
//
// When nothing is found: a beep, and the caret goes to the selection's start (backwards) or
// end, the selection cleared. Answers whether anything was found.
bool RunSearch(QsciScintilla* editor, TSearchSettings& settings, bool replace, bool replaceAll,
               const TReplacePrompt& prompt = {});

// The Find and Replace commands: the dialog, and on OK the search (replacing every match,
// asking first when `confirm`); the dialog opens again until it is cancelled.
void SearchCommand(QWidget* parent, QsciScintilla* editor, TSearchSettings& settings, bool replace,
                   bool confirm, const QString& languageFile);
