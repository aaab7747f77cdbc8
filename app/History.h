#pragma once
// The recent-files list ("History.mvc"): one full path per line, newest first.
#include <QString>
#include <QStringList>

class THistory {
 public:
  static constexpr int kMaxEntries = 20;

  const QStringList& Entries() const { return Entries_; }

  // An entry equal to `path` (case-sensitive) moves to the top; a new path goes on top,
  // and when the list is already full the entry at position 20 makes room for it. A
  // relative path is stored as the absolute path it names from the working folder.
  void AddToHistory(const QString& path);
  void Remove(int index);
  void Clear() { Entries_.clear(); }

  // A missing file gives an empty list; lines past the 20th are dropped.
  void Load(const QString& fileName);
  // Throws std::runtime_error when the file cannot be written.
  void Save(const QString& fileName) const;

 private:
  QStringList Entries_;
};

// How the recent-files menu names each entry: the file name with as many of its folders
// as it takes to tell it from every other entry (at least the folder it is in, which for a
// character is its name), "kfm/kfm.def", "old/kfm/kfm.def".
QStringList RecentFileCaptions(const QStringList& paths);

// Lines of a small text file without empty lines; empty when the file is missing.
QStringList ReadTextLines(const QString& fileName);

// A template line "Name\path.def" is shown as "Name"; a line without "\" has no caption.
QString TemplateCaption(const QString& line);
