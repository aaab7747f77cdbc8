/*
 * Refuses an edit outright, never as Intermediate, after reporting the offending text.
 */
#include "app/ui/StorableText.h"

QValidator::State TStorableValidator::validate(QString& input, int&) const {
  const QString bad = FirstUnencodable(input, Page_());
  if (bad.isEmpty()) return Acceptable;
  Refused_(bad);
  return Invalid;
}
