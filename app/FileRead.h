#pragma once
// Reading whole files at the speed the system delivers them, and parts of a file's bytes that
// share them instead of copying.
#include <QByteArray>
#include <QString>

// The whole file in one buffer, read with one call. A large file goes into memory backed by
// 2 MB pages where the system offers them: filling sixteen megabytes of fresh 4 KB pages costs
// four thousand page faults, far more than the read itself. Answers a null array and the
// system's reason in `error` ("Cannot read "path": ...") when the file cannot be read whole.
QByteArray ReadWholeFile(const QString& path, QString* error);

// `length` bytes of `whole` from `position`, sharing its storage: no copy and no allocation.
// The storage lives as long as any part of it does; writing to a part copies that part first,
// as for any shared array. The position and length must lie within `whole`.
QByteArray SharedSlice(const QByteArray& whole, qsizetype position, qsizetype length);
