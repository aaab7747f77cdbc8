#pragma once
// The definition document: the fields of the character's DEF file as the DEF page edits
// them. A new set of fields is announced as Reset, one field typed as Item.
#include <optional>

#include "app/Definition.h"
#include "app/Document.h"
#include "scripts/CodePage.h"

class TDefinitionDocument : public TDocument {
  Q_OBJECT
 public:
  const TDefinition& Fields() const { return Fields_; }
  // Replaces every field (a definition opened or started). The code page is the one given
  // (found in the whole file by who read it), else the one the fields' bytes read as.
  void SetFields(const TDefinition& fields, std::optional<TCodePage> page = std::nullopt);
  // Changes the fields as one edit; announced when something differs.
  void EditFields(const TDefinition& fields);

  // The code page the fields are shown and typed in: found whenever they are replaced
  // (Windows-1252 unless the bytes read as Shift-JIS), or chosen. Choosing one
  // changes no byte; it is announced so the fields show again.
  TCodePage CodePage() const { return CodePage_; }
  void SetCodePage(TCodePage page);

 private:
  TDefinition Fields_ = NewDefinition();
  TCodePage CodePage_ = TCodePage::Windows1252;
};
