#pragma once
// The find question of the sprite and sound pages: two numbers to look for.
#include <QString>
#include <optional>
#include <utility>

class QWidget;

// Group and image (or, captioned by `numberKey`, another number) to look for; nothing on
// Cancel. Captions come from the language file in use.
std::optional<std::pair<int, int>> AskFindSprite(QWidget* parent, const QString& languageFile,
                                                 int group, int image,
                                                 const char* numberKey = "zImage");
