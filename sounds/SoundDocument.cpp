#include "sounds/SoundDocument.h"

#include <algorithm>

void TSoundDocument::SetPosition(int index) {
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

bool TSoundDocument::Open(const QString& path) {
  TBatch batch(*this);
  Announce(TChangeKind::Reset);
  Position_ = 0;
  return Snd.LoadFromFile(path);
}
