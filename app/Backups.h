#pragma once
// The user's backup store: the last few copies of every file the program backed up, each
// named by the time it was made, so that opening an edited file again never loses the copy
// of an earlier day. Beside the store stays the ".bak" next to the file, which holds the file
// as it was first opened.
#include <QDateTime>
#include <QString>
#include <vector>

// The folder holding the copies of `path`: UserBackupFolder() and the file's whole path below
// it, ":" dropped ("/a/b/kfm.sff" keeps its copies in "<backups>/a/b/kfm.sff/"), so files of
// the same name in different folders never meet.
QString BackupStoreFolderFor(const QString& path);

// Adds the file's present bytes to the store as its newest copy,
// "kfm.sff.<yyyyMMdd-HHmmss-zzz>.bak" (universal time, so the names sort as they were made
// whatever the clocks do), and then deletes the oldest beyond `keep`. Bytes identical to the
// newest copy make no new one. Answers the copy's path (the newest one's when none was
// needed), empty when the file could not be copied.
QString AddBackupGeneration(const QString& path, int keep = 10);

struct TBackupGeneration {
  QString Path;
  QDateTime Time;
  qint64 Size = 0;
  // The ".bak" beside the file rather than a copy in the store.
  bool FirstOpened = false;
};

// Every kept copy of `path`, newest first: the store's, timed by their names, and the ".bak"
// beside the file, timed by its last change. A ".bak" that is a link is none of ours and is
// left out.
std::vector<TBackupGeneration> BackupGenerations(const QString& path);
