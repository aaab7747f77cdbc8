#pragma once
// Chooses one of the engine's four transparency modes for the animation page: additive,
// additive at half strength, subtractive, or alpha with a source and destination amount.
// The dialog ends with "insert in the current frame", "insert in every frame" or Cancel.
#include <QString>
#include <optional>

class QWidget;

struct TTransparencyChoice {
  QString text;    // "A", "A1", "S" or "AS<source>D<destination>"
  bool allFrames;  // every frame of the action, not only the current one
};

std::optional<TTransparencyChoice> AskTransparency(QWidget* parent, const QString& languageFile);
