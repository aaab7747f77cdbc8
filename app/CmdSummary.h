#pragma once
// The move list of a command file, as the HTML export shows it: one entry per [Command]
// section, in file order. The texts are bytes of the file's own code page.
#include <QByteArray>
#include <QList>

struct TCmdSummary {
  // What a player calls the move: the name of the [State -1, ...] controller that fires on
  // the command, or the command's own name when no controller does.
  QList<QByteArray> Labels;
  // The command's motion text, such as "~D, DF, F, x".
  QList<QByteArray> Motions;
};

TCmdSummary SummarizeCommands(const QList<QByteArray>& lines);
