#pragma once
// Small modal questions of the animation page. Each reads its captions from the language
// file in use when it is shown, and answers nothing on Cancel.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "scripts/CodePage.h"

class QWidget;
class TShell;

// The frame put after every frame of the action.
struct TInterleave {
  int Group = 0;
  int Image = 0;
  int X = 0;
  int Y = 0;
  int Time = 0;
};

// A new action built from sprites of the thumbnail panel.
struct TNewAction {
  QByteArray Name;  // as typed, in the script's code page
  qint32 Number = 0;
  qint32 DefaultTime = 1;
};

// Group, image, offset and time of the interleaved frame, all starting at 0.
std::optional<TInterleave> AskInterleave(QWidget* parent, const QString& languageFile);

// Name (empty at first; a character `page` cannot hold is refused as it is typed), action
// number (preset) and default time (1 at first).
std::optional<TNewAction> AskNewAction(QWidget* parent, const QString& languageFile,
                                       int presetNumber, TCodePage page);

// The action's lines in the shell's script editor, highlighted as the script pages are;
// the edited lines on OK. The editor shows them in `page` and keeps bytes, so every byte
// the user did not edit comes back as it was.
std::optional<QList<QByteArray>> EditActionText(TShell* shell, QWidget* parent,
                                                const QList<QByteArray>& lines, TCodePage page);

// An action number or part of a name; nothing when cancelled or left empty.
std::optional<QString> AskFindAction(QWidget* parent, const QString& languageFile);
