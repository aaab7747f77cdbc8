#pragma once
// The one error box of the program: the product name as its title, the text as given.
class QString;
class QWidget;

void ShowErrorBox(QWidget* parent, const QString& text);
