#pragma once
// The expression editor opened by a double-click in the script editor: a small editor for
// one script line with operator buttons, the engine's trigger names and the suggestions of
// "trigval.mvc" beside the program.
//
// trigval.mvc holds a header per trigger name in brackets, exactly as the list shows the
// name ("[AnimElem(*,***)]"), followed by one suggestion per line up to the next header.
// A chosen suggestion replaces the first "*" of the name ("AnimElem(= 1,***)"); a name
// without "*" is followed by the suggestion after a blank ("StateType = S").
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "scripts/CodePage.h"

class QWidget;
class QsciLexer;

// The trigger names of the list, in the order shown.
const QStringList& ExpressionTriggerNames();

// Shows the dialog with `line` (bytes, shown in `codePage`) highlighted by `lexer` (may be
// null). The lexer is lent to the dialog and handed back to the editor it served. OK gives
// the dialog's whole text; cancelling gives nothing.
std::optional<QByteArray> EditExpression(QWidget* parent, const QByteArray& line,
                                         TCodePage codePage, QsciLexer* lexer,
                                         const QString& programDir, const QString& languageFile);
