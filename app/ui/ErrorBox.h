#pragma once
// The one error box of the program: the product name as its title, the text as given, with
// the reading and writing failures the model reports in English said in the user's language.
class QString;
class QWidget;
class TzLang;

void ShowErrorBox(QWidget* parent, const QString& text);

// The language the error box speaks from now on.
void SetErrorBoxLanguage(const TzLang& lang);
// `text` with its leading "Cannot read" / "Cannot write" said in that language.
QString LocalizedError(const QString& text);
