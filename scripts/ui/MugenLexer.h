#pragma once
// "Mugen Syntax" for the text editors: the token rules of the script highlighter applied to
// the editor's lines. One style per token kind; styles are numbered as TMugenTokenKind.
// The editor holds the file's bytes as Latin-1 text, so positions are byte positions.
#include <Qsci/qscilexercustom.h>

#include <array>

#include "scripts/MugenTokens.h"

class TConfig;

class TSynMugenSyn : public QsciLexerCustom {
  Q_OBJECT
 public:
  explicit TSynMugenSyn(TMugenWords words, QObject* parent = nullptr);

  const char* language() const override { return kMugenLanguageName; }
  QString description(int style) const override;
  const char* wordCharacters() const override { return WordCharacters_.constData(); }
  void styleText(int start, int end) override;

  void SetWords(TMugenWords words);
  const TMugenWords& Words() const { return Words_; }
  // Paints with the editor colours of the settings: a kind's own colour when one is set,
  // otherwise the highlighter's form colour, otherwise the plain text colour. The colours
  // that are not the user's are made to read on the background (ReadableOn).
  void ApplyColors(const TConfig& config, const QPalette& palette);
  // The colour of each kind (invalid: the plain text colour), as painted now.
  std::array<QColor, kMugenTokenKindCount> KindColors() const { return KindColors_; }
  QColor TextColor() const { return Text_; }
  QColor Background() const { return Paper_; }

 private:
  TMugenWords Words_;
  QByteArray WordCharacters_;
  std::array<QColor, kMugenTokenKindCount> KindColors_{};
  QColor Text_;
  QColor Paper_;
};
