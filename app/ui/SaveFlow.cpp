#include "app/ui/SaveFlow.h"

#include <QFileInfo>
#include <exception>

#include "app/Document.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/Shell.h"

namespace {

bool WriteTo(TShell* shell, TDocument& doc, const QString& path, const TSaveSteps& steps) {
  try {
    steps.Write(path);
  } catch (const std::exception& e) {
    shell->ShowError(QString::fromUtf8(e.what()));
    return false;
  }
  doc.AnnounceSaved();
  if (steps.Written) steps.Written(path);
  return true;
}

}  // namespace

bool SaveDocument(TShell* shell, QWidget* parent, TDocument& doc, const TSaveSteps& steps) {
  const QString& name = doc.FileName();
  if (name.isEmpty() || !QFileInfo(name).isFile()) return SaveDocumentAs(shell, parent, doc, steps);
  if (steps.Commit && !steps.Commit()) return false;
  return WriteTo(shell, doc, name, steps);
}

bool SaveDocumentAs(TShell* shell, QWidget* parent, TDocument& doc, const TSaveSteps& steps) {
  const QString path = AskSaveFileName(shell, parent, doc.FileName(), steps.Filter);
  if (path.isEmpty()) return false;
  if (steps.AfterName && !steps.AfterName(path)) return false;
  if (steps.Commit && !steps.Commit()) return false;
  if (!WriteTo(shell, doc, path, steps)) return false;
  doc.SetFileName(path);
  if (steps.AddToHistory) shell->AddToHistory(path);
  return true;
}
