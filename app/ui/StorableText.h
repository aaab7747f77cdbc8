#pragma once
// A one-line field whose text is written to a file in a code page.
#include <QValidator>
#include <functional>

#include "scripts/CodePage.h"

// Keeps characters the code page cannot hold out of a one-line field: the edit that brings
// one is refused and `refused` says which, rather than the file later getting "?".
class TStorableValidator : public QValidator {
 public:
  TStorableValidator(std::function<TCodePage()> page, std::function<void(const QString&)> refused,
                     QObject* parent)
      : QValidator(parent), Page_(std::move(page)), Refused_(std::move(refused)) {}
  State validate(QString& input, int&) const override;

 private:
  std::function<TCodePage()> Page_;
  std::function<void(const QString&)> Refused_;
};
