#pragma once
// Small modal questions of the sprite page. Each reads its captions from the language
// file in use when it is shown.
#include <QString>
#include <optional>
#include <utility>

#include "app/ui/FindDialog.h"
#include "sprites/SpriteOps.h"

class QWidget;

// Link or copy; nothing on Cancel.
std::optional<TDuplicate> AskDuplicate(QWidget* parent, const QString& languageFile);
// The group number and, with a range, the image bounds; nothing on Cancel. The caption
// names the command that asks.
std::optional<TGroupRange> AskGroupRange(QWidget* parent, const QString& languageFile,
                                         const char* captionKey, int group);
