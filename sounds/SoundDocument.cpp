/*
 * Keeps the archive and the current position consistent and announces each change. Every method
 * updates its state before announcing, so listeners read the new values.
 */
#include "sounds/SoundDocument.h"

#include <algorithm>

void TSoundDocument::SetPosition(int index) {
  // The empty case comes first because clamp needs an upper bound not below the lower one. With 5
  // sounds, index 9 gives 4.
  const int position = Count() == 0 ? -1 : std::clamp(index, 0, Count() - 1);
  if (position == Position_) return;
  Position_ = position;
  Announce(TChangeKind::Current, Position_);
}

void TSoundDocument::SetNumbers(int index, quint32 group, quint32 sample) {
  if (index < 0 || index >= Count()) return;
  TSNDSound& sound = Snd.Sounds[index];
  if (sound.Group == group && sound.Sample == sample) return;
  sound.Group = group;
  sound.Sample = sample;
  Announce(TChangeKind::Item, index);
}

void TSoundDocument::New() {
  Snd.Reset();
  Position_ = 0;
  Announce(TChangeKind::Reset);
}

void TSoundDocument::Open(const QString& path) {
  TSND loaded;
  bool isArchive = false;
  try {
    isArchive = loaded.LoadFromFile(path);
  } catch (const ESNDError& e) {
    // Not a sound of the file could be read: the archive open until now stays as it was.
    if (loaded.Sounds.empty()) throw EDocumentNotOpened(e.what());
    // Some sounds were read before the damage: they replace the old archive, and the rethrow still
    // reports the error.
    Take(std::move(loaded));
    throw;
  }
  if (!isArchive)
    throw EDocumentNotOpened(
        QStringLiteral("\"%1\" is not a sound archive.").arg(path).toStdString());
  Take(std::move(loaded));
}

void TSoundDocument::Take(TSND&& loaded) {
  TBatch batch(*this);
  Snd = std::move(loaded);
  Position_ = Snd.Count() == 0 ? -1 : 0;
  Announce(TChangeKind::Reset);
}
