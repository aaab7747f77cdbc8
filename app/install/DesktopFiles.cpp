// Build helper: writes the installed menu entry and the shared-mime-info package from the
// same type table and texts the file associations use, so the two never drift apart.
// Usage: mvdesktopfiles <language file> <output folder>
#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <cstdio>

#include "app/Associations.h"
#include "app/FileWrite.h"
#include "app/Lang.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: mvdesktopfiles <language file> <output folder>\n");
    return 2;
  }
  const TzLang lang(arguments.at(1));
  QMap<QString, QString> descriptions;
  for (const TAssocType& type : AssocTypes()) {
    const QString key = QString::fromLatin1(type.descriptionKey);
    if (const QString text = lang.Text(key); !text.isEmpty()) descriptions.insert(key, text);
  }
  const QDir out(arguments.at(2));
  if (!QDir().mkpath(out.path())) return 1;
  for (const QString& error : {WriteWholeFile(out.filePath(QString::fromLatin1(kAssocDesktopId)),
                                              AssocDesktopEntry("mv32", true)),
                               WriteWholeFile(out.filePath(QStringLiteral("morvane.xml")),
                                              AssocMimePackage(descriptions))}) {
    if (!error.isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      return 1;
    }
  }
  return 0;
}
