#pragma once
// Controller snippets: pieces of state code the author keeps for reuse, one text file per
// snippet in the folder "sctrls" of the program folder, named after the snippet with the
// extension ".sctrl". A snippet name becomes a file name, so it is checked before any file
// is touched: nothing is ever read, written or deleted outside that folder.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The folder of the snippets inside the program folder.
QString SnippetFolder(const QString& programFolder);

// The names of the snippets (file names without the extension, which is matched ignoring
// letter case), sorted ignoring letter case; names SnippetNameError refuses (such as those
// beginning with ".") are left out. Empty when the folder is missing.
QStringList SnippetNames(const QString& programFolder);

// Why a name cannot be a snippet's name, or an empty text when it can: it must not be
// empty, begin with ".", hold "..", a folder separator, a control character or a character
// file systems refuse in names (: * ? " < > |).
QString SnippetNameError(const QString& name);

// The snippet's bytes; empty when the name is refused or the file is missing or unreadable.
QByteArray ReadSnippet(const QString& programFolder, const QString& name);

// Replaces (or creates) the snippet's file, creating the folder when needed. Answers an
// empty text on success, otherwise what went wrong.
QString WriteSnippet(const QString& programFolder, const QString& name, const QByteArray& bytes);

// Deletes the snippet's file. Answers an empty text on success, otherwise what went wrong.
QString DeleteSnippet(const QString& programFolder, const QString& name);

// With the program folder read-only, the snippets it ships are joined by the user's own in
// the user folder (UserDirFor); with both the same folder these act as the ones above.
// The names of both, each once (the user's copy of a name wins), sorted ignoring letter case.
QStringList SnippetNames(const QString& programFolder, const QString& userFolder);
// The user's copy of the snippet when there is one, otherwise the program folder's.
QByteArray ReadSnippet(const QString& programFolder, const QString& userFolder,
                       const QString& name);
// Deletes the user's copy; a snippet only the program folder holds cannot be deleted.
QString DeleteSnippet(const QString& programFolder, const QString& userFolder, const QString& name);
// New and edited snippets are always written with WriteSnippet into the user folder.

// What inserting a snippet puts into the script: its whole text, or nothing when it has
// no line at all.
QByteArray SnippetInsertText(const QByteArray& snippetBytes);
