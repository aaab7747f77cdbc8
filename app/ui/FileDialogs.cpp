/*
 * Runs the open and save dialogs and works out their titles, starting folders and final file
 * names. The open calls meet in AskOpen, while the save path completes the typed name before
 * looking for an existing file. Both record the chosen folder in one variable, which StartFolder
 * can fall back on the next time. The shell variants only supply a translated title and, for
 * saving, the overwrite question.
 */
#include "app/ui/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/Lang.h"
#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/Shell.h"
#include "app/ui/YesNoForm.h"

// Only the first pattern counts, and it must be "*." followed by text without wildcards or
// slashes: "*.tar.gz" gives "tar.gz", while "*.*" leaves "*", which the last check turns into an
// empty result.
QString FilterExtension(const QString& nameFilter) {
  // The patterns sit between the last parentheses; a bare list of patterns is one too.
  QString patterns = nameFilter;
  const auto open = nameFilter.lastIndexOf(u'(');
  const auto close = nameFilter.lastIndexOf(u')');
  if (open >= 0 && close > open) patterns = nameFilter.mid(open + 1, close - open - 1);
  const QString first =
      patterns.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts).value(0);
  if (!first.startsWith(QLatin1String("*."))) return {};
  const QString extension = first.mid(2);
  static const QRegularExpression plain(QStringLiteral("^[^*?\\[\\]/\\\\]+$"));
  return plain.match(extension).hasMatch() ? extension : QString();
}

QString WithFilterExtension(const QString& path, const QString& nameFilter) {
  const QString name = QFileInfo(path).fileName();
  const QString extension = FilterExtension(nameFilter);
  // A dot anywhere in the name counts, so "kfm.v2" stays as it is, while "robo" with "Sprites
  // (*.sff)" becomes "robo.sff".
  if (name.isEmpty() || name.contains(u'.') || extension.isEmpty()) return path;
  return path + u'.' + extension;
}

namespace {

// The folder of the last file chosen in any of the program's file dialogs.
QString& LastFolder() {
  // Held in memory only, so it starts empty with each run of the program.
  static QString folder;
  return folder;
}

void Remember(const QString& chosen) {
  LastFolder() = QFileInfo(chosen).absolutePath();
}

}  // namespace

QString DialogTitle(const QString& command, const QString& filters) {
  QString caption = command;
  caption.remove(u'&');
  while (caption.endsWith(u'.') || caption.endsWith(u'\u2026')) caption.chop(1);
  const QString first = filters.section(QStringLiteral(";;"), 0, 0);
  // Without a parenthesis indexOf gives -1 and left(-1) keeps the whole filter; a bare "*.sff"
  // then starts with a star and adds nothing to the title.
  const QString type = first.left(first.indexOf(u'(')).trimmed();
  return type.isEmpty() || type.startsWith(u'*') ? caption
                                                 : QStringLiteral("%1 - %2").arg(caption, type);
}

namespace {

// Asks for files to read; the folder of the first one chosen is remembered.
QStringList AskOpen(QWidget* parent, const QString& title, const QString& near,
                    const QString& filters, QFileDialog::FileMode mode) {
  QFileDialog dialog(parent, title, StartFolder(near), filters);
  dialog.setFileMode(mode);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  Remember(dialog.selectedFiles().first());
  return dialog.selectedFiles();
}

}  // namespace

QString StartFolder(const QString& near) {
  if (!near.isEmpty()) {
    const QFileInfo info(near);
    // A file that does not exist yet still leads to its folder: for "/a/new.sff" the folder tried
    // is "/a".
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (QFileInfo(folder).isDir()) return folder;
  }
  // Checked on each call, since the folder may have been removed after it was remembered.
  if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir()) return LastFolder();
  return QDir::homePath();
}

QString AskOpenFileName(QWidget* parent, const QString& title, const QString& near,
                        const QString& filters) {
  // value(0) turns the empty list of a cancelled dialog into an empty string.
  return AskOpen(parent, title, near, filters, QFileDialog::ExistingFile).value(0);
}

QStringList AskOpenFileNames(QWidget* parent, const QString& title, const QString& near,
                             const QString& filters) {
  return AskOpen(parent, title, near, filters, QFileDialog::ExistingFiles);
}

QString AskOpenFileName(TShell* shell, QWidget* parent, const QString& near,
                        const QString& filters) {
  return AskOpenFileName(parent,
                         DialogTitle(shell->Ws().Lang().Text(QStringLiteral("zOpen")), filters),
                         near, filters);
}

QStringList AskOpenFileNames(TShell* shell, QWidget* parent, const QString& near,
                             const QString& filters) {
  return AskOpenFileNames(parent,
                          DialogTitle(shell->Ws().Lang().Text(QStringLiteral("zOpen")), filters),
                          near, filters);
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& proposed,
                        const QString& filters, QString* selectedFilter,
                        const std::function<bool()>& confirmOverwrite) {
  QFileDialog dialog(parent, title, StartFolder(proposed), filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The toolkit would ask about the name as typed; the question comes below, about the name
  // that will really be written.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // A folder only sets where the dialog starts; a file is also put in as the name.
  if (!proposed.isEmpty() && !QFileInfo(proposed).isDir()) dialog.selectFile(proposed);
  if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  QString filter = dialog.selectedNameFilter();
  // The extension is taken from a filter, so the first one stands in when the dialog reports none.
  if (filter.isEmpty()) filter = filters.section(QStringLiteral(";;"), 0, 0);
  if (selectedFilter) *selectedFilter = filter;
  const QString path = WithFilterExtension(dialog.selectedFiles().first(), filter);
  Remember(path);
  // By now the folder is remembered and the filter handed back, even if the user refuses to
  // overwrite. Without a confirmOverwrite function an existing file's path is returned unasked.
  if (QFileInfo::exists(path) && confirmOverwrite && !confirmOverwrite()) return {};
  return path;
}

QString AskSaveFileName(TShell* shell, QWidget* parent, const QString& proposed,
                        const QString& filters, QString* selectedFilter) {
  return AskSaveFileName(
      parent, DialogTitle(shell->Ws().Lang().Text(QStringLiteral("zSaveAs")), filters), proposed,
      filters, selectedFilter, [shell] {
        return shell->Ask(ProductName(), shell->Msg()[QStringLiteral("zOverMsg")],
                          TYesNoForm::kYesNo);
      });
}
