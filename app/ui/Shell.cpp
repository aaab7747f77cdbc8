#include "app/ui/Shell.h"

#include "app/Product.h"
#include "app/Workspace.h"
#include "app/ui/YesNoForm.h"

bool TShell::SpriteEditRefused() {
  if (!Ws().Sprites.Version2()) return false;
  Ask(ProductName(), Ws().Lang().Text(QStringLiteral("zSffV2ReadOnly")), TYesNoForm::kOK);
  return true;
}
