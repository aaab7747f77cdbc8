#pragma once
// The definition document: the fields of the character's DEF file as the DEF page edits
// them. A new set of fields is announced as Reset, one field typed as Item.
#include "app/Definition.h"
#include "app/Document.h"

class TDefinitionDocument : public TDocument {
  Q_OBJECT
 public:
  const TDefinition& Fields() const { return Fields_; }
  // Replaces every field (a definition opened or started).
  void SetFields(const TDefinition& fields);
  // Changes the fields as one edit; announced when something differs.
  void EditFields(const TDefinition& fields);

 private:
  TDefinition Fields_ = NewDefinition();
};
