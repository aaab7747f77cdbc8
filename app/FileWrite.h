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
