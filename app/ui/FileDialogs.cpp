#include "app/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/Lang.h"
#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/Shell.h"
#include "app/ui/YesNoForm.h"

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
  if (name.isEmpty() || name.contains(u'.') || extension.isEmpty()) return path;
  return path + u'.' + extension;
}

QString AskSaveFileName(QWidget* parent, const QString& proposed, const QString& filters,
                        QString* selectedFilter, const std::function<bool()>& confirmOverwrite) {
  QFileDialog dialog(parent, QString(), proposed, filters);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The toolkit would ask about the name as typed; the question comes below, about the name
  // that will really be written.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!proposed.isEmpty() && !QFileInfo(proposed).isDir()) dialog.selectFile(proposed);
  if (selectedFilter && !selectedFilter->isEmpty()) dialog.selectNameFilter(*selectedFilter);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  QString filter = dialog.selectedNameFilter();
  if (filter.isEmpty()) filter = filters.section(QStringLiteral(";;"), 0, 0);
  if (selectedFilter) *selectedFilter = filter;
  const QString path = WithFilterExtension(dialog.selectedFiles().first(), filter);
  if (QFileInfo::exists(path) && confirmOverwrite && !confirmOverwrite()) return {};
  return path;
}

QString AskSaveFileName(TShell* shell, QWidget* parent, const QString& proposed,
                        const QString& filters, QString* selectedFilter) {
  return AskSaveFileName(parent, proposed, filters, selectedFilter, [shell] {
    return shell->Ask(ProductName(), shell->Msg()[QStringLiteral("zOverMsg")], TYesNoForm::kYesNo);
  });
}
