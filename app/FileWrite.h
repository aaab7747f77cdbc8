#pragma once
// Every file the program writes goes through here, so that no save can leave less than the
// author had.
#include <QByteArray>
#include <QString>

// Replaces the file with the bytes. They go to a temporary file beside it that is renamed
// over the target only once every byte was accepted by the system; a full disk or a failing
// device leaves the previous file exactly as it was. Answers an empty text on success,
// otherwise "Cannot write "path": " and the system's reason ("No space left on device").
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

class QImage;

// The picture encoded in `format` (by default the one the path's extension names: png, bmp,
// jpg, ...) and written as WriteWholeFile writes. Answers an empty text on success, otherwise
// what went wrong, naming the file.
QString WriteImageFile(const QImage& image, const QString& path, const QByteArray& format = {});

// Fills the target (created or replaced) with the source's bytes, read and written a piece at
// a time so a large archive is never held whole, and replaced as WriteWholeFile replaces.
// Answers an empty text on success, otherwise what went wrong, naming the file.
QString CopyWholeFile(const QString& source, const QString& target);

// The source's bytes as a new file named `target`, made only while nothing has that name, not
// even a link (a dangling one included): it never replaces a file and never writes through a
// link. The copy is written aside first and given its name in one step once complete, so no
// half-written file ever carries the name. Answers an empty text on success, otherwise what
// went wrong; `taken`, when given, tells whether it failed only because the name was taken.
QString CopyToNewFile(const QString& source, const QString& target, bool* taken = nullptr);

// Why saving to `target` must not go ahead: it is a link (or a chain of links, or sits in a
// folder reached through one) that leads out of `characterFolder`, so writing there would
// change a file that is not the character's. Answers an empty text when the target may be
// written: a plain file, a file not made yet, a link that stays inside the folder, or any
// target when no character folder is given.
QString LinkOutsideRefusal(const QString& target, const QString& characterFolder);
