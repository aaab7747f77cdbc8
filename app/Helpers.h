#pragma once
// Small file and text routines shared across the program. They hold no state.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// --- Files and programs -------------------------------------------------------------------

// Backs the file up as it is now: adds it to the user's backup store (AddBackupGeneration in
// app/Backups.h, which keeps the last ten copies), and writes path + ".bak" only when nothing
// has that name yet, so the ".bak" keeps the file as it was first opened and is never written
// through a link. True when the file's present bytes are kept somewhere: a new copy in the
// store, an identical newest one, or the ".bak" made now.
bool BackupFile(const QString& path);

// The root of the user's backup store: "<user data folder>/Morvane/Backups" (on Linux
// ~/.local/share/Morvane/Backups).
QString UserBackupFolder();

// The backup made when a character in `characterFolder` is opened. Every file gets its copy
// in the user's backup store; a file in that folder or below (judged on the real folders, so a
// folder link leading out counts as outside) also gets its first-opened ".bak" beside itself
// as BackupFile makes it, any other file (the engine's common states, or whatever a
// downloaded definition names) nothing beside it, so opening never writes outside the
// character's folder. Answers the path of the store's copy (made now, or the identical newest
// one), else of the ".bak" made now; empty when no backup was made.
QString BackupFileFor(const QString& path, const QString& characterFolder);

// The command line as the user knows it from Windows: the program in double quotes and the
// parameter text glued on without a blank. Shown in messages; StartProgram does not use it.
QString StartProgramCommandLine(const QString& program, const QString& parameters);

// Starts the program detached, in its own folder. The parameter text is split into
// arguments the way a shell would, but never handed to one.
bool StartProgram(const QString& program, const QString& parameters);

// Deletes a file, or a folder with everything in it, without asking. A symbolic link is
// removed itself, never followed. False when nothing was there or something stayed.
bool ShellDelete(const QString& path);

// Deletes the files directly inside the folder; subfolders and their contents stay.
void ClearFolder(const QString& folder);

// Names (without folder) of the entries of the folder that match the wildcard, letter case
// ignored as on Windows, skipping names that start with "."; sorted ignoring case.
QStringList ListFiles(const QString& folder, const QString& wildcard);

// Fills the target (created or replaced) with the source's bytes, as CopyWholeFile does;
// throws std::runtime_error naming the file that failed.
void CopyFileData(const QString& source, const QString& target);

// --- Names and text -----------------------------------------------------------------------

// The file name without folder ("/" or "\" separate folders) and without its extension.
QString NameWithoutExt(const QString& path);

// Every occurrence replaced, left to right; the replacement is not searched again.
// An empty pattern leaves the text unchanged.
QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement);

// Every occurrence removed, checking each position from the end towards the start, so a
// pattern that forms where a removal joins two pieces is removed too ("aabb" less "ab"
// gives ""). An empty pattern leaves the text unchanged.
QString RemoveAll(const QString& text, const QString& pattern);

// Every blank (space or tab) removed.
QString RemoveSpaces(const QString& text);

// Zeros added on the left up to the width; longer texts come back unchanged.
QString PadZeros(const QString& numberText, int width);

int ClampByte(int value);

// The palette trailer of a PCX image: its last 768 bytes, in file order. Empty when the
// data is shorter than a palette.
QByteArray PaletteOfImageStream(const QByteArray& pcxBytes);

// --- Script text ---------------------------------------------------------------------------
// Engine text files are bytes of unknown code page; these work on bytes and only ever look
// at ASCII.

// Removes bytes with codes up to 32 at both ends.
QByteArray TrimText(const QByteArray& text);

// Folds A-Z to a-z; every other byte stays.
QByteArray LowerAscii(const QByteArray& text);

// Whether `text` begins with `lowerPrefix`, ASCII letters of `text` compared lower-cased (the
// prefix is taken as given: an upper-case letter in it never matches). Nothing is copied.
inline bool StartsWithNoCase(QByteArrayView text, QByteArrayView lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (qsizetype i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// Whether the text starts with a UTF-16 byte-order mark (either byte order). The engine reads
// 8-bit text only; such a file read as bytes would look empty.
bool StartsWithUtf16Mark(QByteArrayView text);

// The text before the first ";".
QByteArray CutComment(const QByteArray& text);

// Splits at CR LF, lone LF or lone CR; the terminators are dropped. A last line without a
// terminator is kept, but a line break at the very end does not start an empty line: a
// file's lines are the same whether or not its editor added a final newline.
QList<QByteArray> SplitLines(const QByteArray& text);

// `relative` inside `folder`, with either slash as separator; when the exact name is absent,
// each part is matched ignoring letter case, as files named on Windows expect. Empty when
// nothing matches.
QString ResolvePathIgnoringCase(const QString& folder, QString relative);
