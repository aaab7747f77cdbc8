/*
 * Shows critical message boxes, swapping a known English opening phrase for its translation.
 * SetErrorBoxLanguage fills the shared phrase list that LocalizedError searches for each box, so
 * until it runs texts appear unchanged.
 */
#include "app/ui/ErrorBox.h"

#include <QMessageBox>
#include <QString>
#include <utility>
#include <vector>

#include "app/Lang.h"
#include "app/Product.h"

namespace {

// English phrase the model starts its messages with, and the language's own.
std::vector<std::pair<QString, QString>>& Phrases() {
  static std::vector<std::pair<QString, QString>> phrases;
  return phrases;
}

}  // namespace

void SetErrorBoxLanguage(const TzLang& lang) {
  Phrases().clear();
  const std::pair<const char*, const char*> known[] = {{"Cannot read", "zCannotRead"},
                                                       {"Cannot write", "zCannotWrite"}};
  for (const auto& [english, key] : known) {
    const QString said = lang.Text(QString::fromLatin1(key));
    // A phrase with no translation is left out, so its messages stay in English.
    if (!said.isEmpty()) Phrases().emplace_back(QString::fromLatin1(english), said);
  }
}

QString LocalizedError(const QString& text) {
  // The rest of the text keeps its leading space: "Cannot read a.def" becomes the translation plus
  // " a.def".
  for (const auto& [english, said] : Phrases())
    if (text.startsWith(english + u' ')) return said + text.mid(english.size());
  return text;
}

void ShowErrorBox(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, ProductName(), LocalizedError(text));
}
