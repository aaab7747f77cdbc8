#pragma once
// What a document knows of its file since it last read or wrote it, so that a save can refuse
// to overwrite a file another window or program changed meanwhile, and a changed file can be
// offered for reloading.
//
// Limit: a rewrite that keeps the file's size and its modification time (to the millisecond,
// and file systems stamp with the coarser tick of their clock) is not seen. Reading every file
// on every check to rule that out would cost a full read of an 18 MB archive each time.
#include <QByteArray>
#include <QDateTime>
#include <QString>

struct TFileStamp {
  // False for a default stamp: the document never read or wrote a file, so nothing can have
  // changed under it. A stamp of a missing file is known (the file may appear).
  bool Known = false;
  bool Exists = false;
  qint64 Size = -1;
  QDateTime Modified;  // UTC
  QByteArray Hash;     // SHA-256 of the content

  bool operator==(const TFileStamp&) const = default;
};

// The stamp right after reading or writing `bytes` at `path`: size and time from the file
// system now, the hash from the bytes (the file is not read again).
TFileStamp StampOfBytes(const QString& path, const QByteArray& bytes);

// Reads the file and stamps it. A missing file gives a known stamp with Exists false; one that
// cannot be read, a stamp without a hash (any later change of its time then counts).
TFileStamp StampOfFile(const QString& path);

// The file at `path` is no longer what `known` describes: deleted, appeared, of another size,
// or of another content. A file whose time alone moved (touched, or rewritten with the same
// bytes) has not changed; only then is it read, to compare the hash.
bool ChangedOnDisk(const TFileStamp& known, const QString& path);

// The stamp of the file as the file system describes it, without reading it (no hash): any
// later change of its time counts as a change. What a document takes when it binds a file it
// has just read, so that opening an 18 MB archive does not read it twice.
TFileStamp StampOfMetadata(const QString& path);
