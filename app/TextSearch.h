#pragma once
// Many names searched in many lines at once.
#include <QByteArray>
#include <QHash>
#include <QList>

// For each of `names`, the first line (counted from 0) that contains it, letter case of ASCII
// aside, keyed by the name in lower case; names no line contains (and empty ones) are left
// out. One pass over the lines
// whatever the number of names (an Aho-Corasick automaton), so a text of n lines naming n
// files is read in time proportional to its size.
QHash<QByteArray, int> FirstLinesContaining(const QList<QByteArray>& lines,
                                            const QList<QByteArray>& names);
