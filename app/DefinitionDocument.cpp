#include "app/DefinitionDocument.h"

void TDefinitionDocument::SetFields(const TDefinition& fields) {
  Fields_ = fields;
  Announce(TChangeKind::Reset);
}

void TDefinitionDocument::EditFields(const TDefinition& fields) {
  if (fields == Fields_) return;
  Fields_ = fields;
  Announce(TChangeKind::Item);
}
