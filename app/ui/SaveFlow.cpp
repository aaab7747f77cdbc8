/*
 * Runs a save as a chain of steps that may each stop it, with false as the answer for every stop.
 * SaveDocument checks the existing file through MayWriteOver, or hands over to SaveDocumentAs when
 * there is no file to write to. Both end in WriteTo, which turns an exception from the page's
 * Write step into an error box.
 */
#include "app/ui/SaveFlow.h"

#include <QFileInfo>
#include <exception>

#include "app/Document.h"
#include "app/FileWrite.h"
#include "app/Helpers.h"
#include "app/Lang.h"
#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/FileDialogs.h"
#include "app/ui/Shell.h"
#include "app/ui/YesNoForm.h"

namespace {

// The document is announced as saved and stamped only after Write returned, so a failed write
// leaves its state alone.
bool WriteTo(TShell* shell, TDocument& doc, const QString& path, const TSaveSteps& steps) {
  try {
    steps.Write(path);
  } catch (const std::exception& e) {
    shell->ShowError(QString::fromUtf8(e.what()));
    return false;
  }
  doc.AnnounceSaved();
  doc.StampFile();
  if (steps.Written) steps.Written(path);
  return true;
}

}  // namespace

bool MayWriteOver(TShell* shell, const QString& path, const TFileStamp& known) {
  const QString definition = shell->Ws().Definition.FileName();
  if (!definition.isEmpty()) {
    const QString refusal = LinkOutsideRefusal(path, QFileInfo(definition).absolutePath());
    if (!refusal.isEmpty()) {
      shell->ShowError(refusal);
      return false;
    }
  }
  if (!ChangedOnDisk(known, path)) return true;
  switch (shell->AskAboutChangedFile(path)) {
    case TShell::TDiskChoice::Overwrite:
      return true;
    case TShell::TDiskChoice::Reload:
      // Reloading gives up the changes here, so the save that asked must stop as well.
      shell->ReloadFile(path);
      return false;
    case TShell::TDiskChoice::Cancel:
      break;
  }
  return false;
}

bool SaveDocument(TShell* shell, QWidget* parent, TDocument& doc, const TSaveSteps& steps) {
  const QString& name = doc.FileName();
  // A document whose file was deleted or moved is treated like one never named.
  if (name.isEmpty() || !QFileInfo(name).isFile()) return SaveDocumentAs(shell, parent, doc, steps);
  if (steps.Commit && !steps.Commit()) return false;
  if (!MayWriteOver(shell, name, doc.Stamp())) return false;
  return WriteTo(shell, doc, name, steps);
}

bool SaveDocumentAs(TShell* shell, QWidget* parent, TDocument& doc, const TSaveSteps& steps) {
  const QString path = AskSaveFileName(shell, parent, doc.FileName(), steps.Filter);
  if (path.isEmpty()) return false;
  if (steps.AfterName && !steps.AfterName(path)) return false;
  if (steps.Commit && !steps.Commit()) return false;
  if (!WriteTo(shell, doc, path, steps)) return false;
  // The new name is bound only now, so a failed or cancelled Save As keeps the old one.
  doc.SetFileName(path);
  if (steps.AddToHistory) shell->AddToHistory(path);
  return true;
}
