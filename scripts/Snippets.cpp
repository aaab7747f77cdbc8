/*
 * Keeps each snippet as a file in one folder and offers listing, reading, writing and deleting
 * over it. The name goes into the path as typed, so the calls that touch a file run
 * SnippetNameError first. The overloads with a second folder lay the user's snippets over the
 * program's and leave the file work to the one-folder calls. Writing and deleting answer an error
 * text, empty on success, while a failed read just gives no bytes.
 */
#include "scripts/Snippets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "app/FileWrite.h"
#include "app/Helpers.h"

namespace {

// SnippetNames has its own "*.sctrl" pattern, so a new extension must be set in both places or
// written snippets drop out of the list.
const QString kExtension = QStringLiteral(".sctrl");

// The snippet's file: an existing one whose name differs only in letter case (copied from
// Windows) is the same snippet; otherwise the name with the extension. The name must have
// passed SnippetNameError.
QString SnippetPath(const QString& programFolder, const QString& name) {
  const QString folder = SnippetFolder(programFolder);
  const QString existing = ResolvePathIgnoringCase(folder, name + kExtension);
  // With "Jump.sctrl" on disk the name "jump" leads to that file, so writing replaces it instead
  // of adding a second one. A folder of that name does not count.
  if (!existing.isEmpty() && QFileInfo(existing).isFile()) return existing;
  return QDir(folder).filePath(name + kExtension);
}

}  // namespace

QString SnippetFolder(const QString& programFolder) {
  return QDir(programFolder).filePath(QStringLiteral("sctrls"));
}

QStringList SnippetNames(const QString& programFolder) {
  const QDir folder(SnippetFolder(programFolder));
  QStringList names;
  // The order is the one ListFiles gives; nothing is sorted here.
  for (const QString& file : ListFiles(folder.path(), QStringLiteral("*.sctrl"))) {
    const QString name = NameWithoutExt(file);
    // A file copied in under a name the list could not open, edit or delete stays out of it.
    if (QFileInfo(folder.filePath(file)).isFile() && SnippetNameError(name).isEmpty())
      names << name;
  }
  return names;
}

QString SnippetNameError(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("The snippet needs a name.");
  if (name.startsWith(QLatin1Char('.')))
    return QStringLiteral("A snippet name cannot begin with \".\": %1").arg(name);
  // Two dots are refused anywhere, so "a..b" fails as well as "..".
  if (name.contains(QStringLiteral("..")))
    return QStringLiteral("A snippet name cannot hold \"..\": %1").arg(name);
  static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
  for (const QChar c : name) {
    if (c.unicode() < 32 || c.unicode() == 127)
      return QStringLiteral("A snippet name cannot hold control characters.");
    // The chained arg calls work because c is one of the refused characters and cannot bring in a
    // "%2" of its own.
    if (kRefused.contains(c))
      return QStringLiteral("A snippet name cannot hold \"%1\": %2").arg(c).arg(name);
  }
  return {};
}

QByteArray ReadSnippet(const QString& programFolder, const QString& name) {
  // A refused name, a file that cannot be opened and an empty snippet all look the same to the
  // caller.
  if (!SnippetNameError(name).isEmpty()) return {};
  QFile file(SnippetPath(programFolder, name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QString WriteSnippet(const QString& programFolder, const QString& name, const QByteArray& bytes) {
  if (const QString error = SnippetNameError(name); !error.isEmpty()) return error;
  const QString folder = SnippetFolder(programFolder);
  // mkpath also succeeds when the folder is already there.
  if (!QDir().mkpath(folder)) return QStringLiteral("Cannot create the folder \"%1\".").arg(folder);
  return WriteWholeFile(SnippetPath(programFolder, name), bytes);
}

QString DeleteSnippet(const QString& programFolder, const QString& name) {
  if (const QString error = SnippetNameError(name); !error.isEmpty()) return error;
  QFile file(SnippetPath(programFolder, name));
  if (!file.exists()) return QStringLiteral("The snippet \"%1\" does not exist.").arg(name);
  // Both texts go in with one arg call, so a "%2" inside the file name is not taken for a place to
  // fill.
  if (!file.remove())
    return QStringLiteral("Cannot delete \"%1\": %2").arg(file.fileName(), file.errorString());
  return {};
}

QStringList SnippetNames(const QString& programFolder, const QString& userFolder) {
  QStringList names = SnippetNames(userFolder);
  // The comparison is by spelling only. If two spellings of one folder get past it, the name test
  // below still drops the duplicates.
  if (QDir::cleanPath(programFolder) == QDir::cleanPath(userFolder)) return names;
  for (const QString& name : SnippetNames(programFolder))
    if (!names.contains(name, Qt::CaseInsensitive)) names << name;
  // The program's names were added behind the user's, so the joined list needs sorting again.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  return names;
}

QByteArray ReadSnippet(const QString& programFolder, const QString& userFolder,
                       const QString& name) {
  // The user's copy wins by being listed; if it cannot be opened, the result is empty and the
  // program's copy is not tried.
  if (SnippetNames(userFolder).contains(name, Qt::CaseInsensitive))
    return ReadSnippet(userFolder, name);
  return ReadSnippet(programFolder, name);
}

QString DeleteSnippet(const QString& programFolder, const QString& userFolder,
                      const QString& name) {
  // Only a valid name found in the program folder alone is turned down here; other errors come
  // from the one-folder call.
  if (QDir::cleanPath(programFolder) != QDir::cleanPath(userFolder) &&
      SnippetNameError(name).isEmpty() &&
      !SnippetNames(userFolder).contains(name, Qt::CaseInsensitive) &&
      SnippetNames(programFolder).contains(name, Qt::CaseInsensitive))
    return QStringLiteral("The snippet \"%1\" comes with the program and cannot be deleted.")
        .arg(name);
  return DeleteSnippet(userFolder, name);
}

QByteArray SnippetInsertText(const QByteArray& snippetBytes) {
  return SplitLines(snippetBytes).isEmpty() ? QByteArray() : snippetBytes;
}
