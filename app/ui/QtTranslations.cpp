/*
 * Swaps the application's Qt translators for those of one locale: the previous ones are removed
 * and destroyed, then the catalogues found for Qt and QScintilla are installed and kept alive in a
 * static list.
 */
#include "app/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<QTranslator>>& Installed() {
  static std::vector<std::unique_ptr<QTranslator>> translators;
  return translators;
}

}  // namespace

bool FollowLanguageInToolkit(const QString& locale) {
  for (const auto& translator : Installed()) QCoreApplication::removeTranslator(translator.get());
  Installed().clear();
  if (locale.isEmpty()) return false;
  const QLocale wanted(locale);
  if (wanted.language() == QLocale::English) return false;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool found = false;
  // Qt's catalogue, and the editor component's (whose files are named in lower case).
  const std::pair<QString, QString> catalogues[] = {
      {QStringLiteral("qtbase_"), wanted.name()},
      {QStringLiteral("qscintilla_"), wanted.name().toLower()}};
  for (const auto& [prefix, name] : catalogues) {
    auto translator = std::make_unique<QTranslator>();
    // The full name is tried first, then the language alone: for pt_BR that is qtbase_pt_BR, then
    // qtbase_pt.
    if (!translator->load(prefix + name, folder) &&
        !translator->load(prefix + name.section(u'_', 0, 0).toLower(), folder))
      continue;
    QCoreApplication::installTranslator(translator.get());
    Installed().push_back(std::move(translator));
    // Only Qt's own catalogue counts for the result; the editor's alone still gives false.
    found = found || prefix == QLatin1String("qtbase_");
  }
  return found;
}
