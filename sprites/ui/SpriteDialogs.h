#pragma once
// Small modal questions of the sprite page. Each reads its captions from the language
// file in use when it is shown.
#include <QString>
#include <optional>
#include <utility>

#include "sprites/SpriteOps.h"

class QWidget;

// Link or copy; nothing on Cancel.
std::optional<TDuplicate> AskDuplicate(QWidget* parent, const QString& languageFile);
// Group and image (or, captioned by `numberKey`, another number) to look for; nothing on
// Cancel.
std::optional<std::pair<int, int>> AskFindSprite(QWidget* parent, const QString& languageFile,
                                                 int group, int image,
                                                 const char* numberKey = "zImage");
// The group number and, with a range, the image bounds; nothing on Cancel. The caption
// names the command that asks.
std::optional<TGroupRange> AskGroupRange(QWidget* parent, const QString& languageFile,
                                         const char* captionKey, int group);
