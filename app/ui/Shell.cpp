/*
 * Holds the shell's shared checks, built on the virtual services each window supplies. Both
 * confirmations store pending edits first, then collect unsaved documents and ask about them.
 */
#include "app/ui/Shell.h"

#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/YesNoForm.h"

bool TShell::SpriteEditRefused() {
  if (!Ws().Sprites.Version2()) return false;
  Ask(ProductName(), Ws().Lang().Text(QStringLiteral("zSffV2ReadOnly")), TYesNoForm::kOK);
  return true;
}

bool TShell::ConfirmReplace(TDocKind kind, int page) {
  // What was typed into a box and not yet stored counts too.
  if (!CommitPendingEdits()) return false;
  std::vector<TUnsavedDocument> which;
  for (const TUnsavedDocument& doc : Ws().UnsavedDocuments())
    if (doc.Kind == kind && (page < 0 || doc.Page == page)) which.push_back(doc);
  // With nothing unsaved the action goes on without a question; page -1 matches every page of the
  // kind.
  return which.empty() || ConfirmUnsaved(which);
}

bool TShell::ConfirmReplaceAll() {
  if (!CommitPendingEdits()) return false;
  const std::vector<TUnsavedDocument> which = Ws().UnsavedDocuments();
  return which.empty() || ConfirmUnsaved(which);
}
