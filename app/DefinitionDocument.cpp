/*
 * Holds the definition's fields and the code page they are shown in. Replacing the fields
 * announces Reset; an edit or a newly chosen code page announces Item, and only when something
 * differs.
 */
#include "app/DefinitionDocument.h"

namespace {

// Every byte the fields hold, one field a line.
QByteArray AllFieldBytes(const TDefinition& d) {
  QList<QByteArray> fields{d.Name,
                           d.DisplayName,
                           d.Date,
                           d.MugenVersion,
                           d.Author,
                           d.PalDefaults,
                           d.Sprite,
                           d.Sound,
                           d.Anim,
                           d.Cmd,
                           d.Cns,
                           d.St,
                           d.StCommon,
                           d.IntroStoryboard,
                           d.EndingStoryboard};
  fields += d.Palettes;
  fields += d.ExtraStates;
  return fields.join('\n');
}

}  // namespace

void TDefinitionDocument::SetFields(const TDefinition& fields, std::optional<TCodePage> page) {
  Fields_ = fields;
  // Without a given page, detection reads all the fields joined by newlines, so one answer covers
  // the whole definition.
  CodePage_ = page ? *page : DetectCodePage(AllFieldBytes(fields));
  Announce(TChangeKind::Reset);
}

void TDefinitionDocument::SetCodePage(TCodePage page) {
  if (page == CodePage_) return;
  CodePage_ = page;
  // The undo history hears this as an edit too, but finds the fields equal and records no step.
  Announce(TChangeKind::Item);
}

void TDefinitionDocument::EditFields(const TDefinition& fields) {
  if (fields == Fields_) return;
  Fields_ = fields;
  Announce(TChangeKind::Item);
}
