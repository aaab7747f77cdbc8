#pragma once
// The sound document: the open sound archive and the current sound. A new current sound
// is announced as Current, one sound's numbers or data as Item, list edits as List.
#include "app/Document.h"
#include "sounds/Snd.h"

class TSoundDocument : public TDocument {
  Q_OBJECT
 public:
  TSND Snd;

  int Position() const { return Position_; }
  int Count() const { return Snd.Count(); }
  bool Valid() const { return Position_ >= 0 && Position_ < Count(); }
  TSNDSound& Current() { return Snd.Sounds[Position_]; }
  // Moves to `index` (clamped; -1 for an empty archive); announced when it moved.
  void SetPosition(int index);
  // Stores a sound's numbers; announced as a change of that sound.
  void SetNumbers(int index, quint32 group, quint32 sample);

  // A new archive with one empty sound, at its start.
  void New();
  // Replaces the sounds with the file's, from the first. Throws EDocumentNotOpened when
  // nothing of the file could be read (the document is then untouched), ESNDError for a
  // damaged archive (the document then holds what was read).
  void Open(const QString& path);

 private:
  void Take(TSND&& loaded);

  int Position_ = 0;
};
