/*
 * Edits the actions and frames of an AIR document, turns frames into pictures with the sprite
 * archive, and steps playback. The editing functions keep nothing between calls: the caller passes
 * the current index and takes back the one to select, since an insertion or removal shifts later
 * positions. NewFrame and AddFrame underlie the other ways frames are made, and IsFrame decides
 * what counts as a current frame. Only the player holds state. It is handed the action again at
 * each step, so the action may change between ticks, and Play has to come before Tick for frames
 * to advance.
 */
#include "animations/AirOps.h"

#include <QPainter>
#include <algorithm>
#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "app/Helpers.h"
#include "sprites/Sff.h"

namespace {

bool IsFrame(const TAIRAction& action, int index) {
  return index >= 0 && index < static_cast<int>(action.Frames.size());
}

// The text numbers are ordered by everywhere on this page.
QString NumberKey(qint64 number) {
  // 200 becomes "00000200", so it sorts after "00000009"; unpadded, "200" would come before "9" as
  // text.
  return PadZeros(QString::number(number), 8);
}

}  // namespace

// --- Frames and actions ---------------------------------------------------------------------

TAIRFrame NewFrame() {
  TAIRFrame frame;
  frame.Group = -1;
  frame.Image = -1;
  return frame;
}

int AddFrame(TAIRAction& action, int current) {
  const int at = IsFrame(action, current) ? current + 1 : static_cast<int>(action.Frames.size());
  // The insertion may move the whole vector, so references to frames taken earlier are no longer
  // valid; callers look the frame up again by the returned index. Default boxes keep their
  // FrameTag although the frames behind the new one move up by one.
  action.Frames.insert(action.Frames.begin() + at, NewFrame());
  return at;
}

int DeleteFrame(TAIRAction& action, int current) {
  if (action.Frames.size() < 2 || !IsFrame(action, current)) return current;
  action.Frames.erase(action.Frames.begin() + current);
  // Removing frame 3 selects 2; removing frame 0 selects 0, which is then the frame that followed
  // it.
  return std::max(current - 1, 0);
}

int AddAction(TAIR& air, int current) {
  TAIRAction action;
  action.Frames.push_back(NewFrame());
  const int at = current >= 0 && current < air.Count() ? current + 1 : air.Count();
  air.Actions.insert(air.Actions.begin() + at, std::move(action));
  return at;
}

int DeleteAction(TAIR& air, int current) {
  if (air.Count() < 2 || current < 0 || current >= air.Count()) return current;
  air.Actions.erase(air.Actions.begin() + current);
  return std::max(current - 1, 0);
}

void InterleaveSprite(TAIRAction& action, int group, int image, int x, int y, int time) {
  TAIRFrame added = NewFrame();
  added.Group = group;
  added.Image = image;
  added.X = static_cast<qint16>(x);
  added.Y = static_cast<qint16>(y);
  added.Time = time;
  std::vector<TAIRFrame> frames;
  frames.reserve(action.Frames.size() * 2);
  for (TAIRFrame& frame : action.Frames) {
    // The old frames are moved out, so action.Frames holds emptied frames until the new list
    // replaces it below.
    frames.push_back(std::move(frame));
    frames.push_back(added);
  }
  action.Frames = std::move(frames);
}

void SortActions(TAIR& air) {
  // By the number's zero-padded text, so non-negative numbers come out ascending. The sort
  // is stable: actions sharing a number keep their order, and repeated numbers cannot
  // leave the list unsorted.
  std::stable_sort(
      air.Actions.begin(), air.Actions.end(), [](const TAIRAction& a, const TAIRAction& b) {
        return QString::compare(NumberKey(a.Number), NumberKey(b.Number), Qt::CaseInsensitive) < 0;
      });
}

bool ApplyTimeToAll(TAIRAction& action, const QString& text) {
  if (action.Frames.size() < 2) return false;
  bool ok = false;
  qint32 time = text.trimmed().toInt(&ok);
  // A failed toInt leaves 0 in time, so the fallback has to be set here. Empty text and numbers
  // beyond 32 bits end up here too.
  if (!ok) time = 1;
  for (TAIRFrame& frame : action.Frames) frame.Time = time;
  return true;
}

bool ApplyFlipToAll(TAIRAction& action, const QByteArray& flip) {
  if (action.Frames.size() < 2) return false;
  for (TAIRFrame& frame : action.Frames) frame.Flip = flip.left(kAIRFrameTextLength);
  return true;
}

bool ApplyTransToAll(TAIRAction& action, const QByteArray& trans) {
  if (action.Frames.size() < 2) return false;
  for (TAIRFrame& frame : action.Frames) frame.Trans = trans.left(kAIRFrameTextLength);
  return true;
}

int ReplaceActionWithText(TAIR& air, int current, const QList<QByteArray>& lines) {
  const int before = air.Count();
  const bool replacing = current >= 0 && current < before;
  // With no current action the text is still inserted: an index of -1 puts it at the front, one
  // past the end appends it. Nothing is removed then, because replacing is false.
  const int at = std::clamp(current, 0, before);
  air.InsertFromLines(at, lines);
  const int inserted = air.Count() - before;
  if (replacing && air.Count() > 1) {
    // Text that reads back as the action it came from leaves that action in place, so it
    // keeps the file text it was read from.
    const bool unchanged = inserted == 1 && air.Actions[at] == air.Actions[at + 1];
    // The inserted actions push the old one back by their number: with current 2 and two actions
    // found, they take 2 and 3 and the old one sits at 4. When the text reads back unchanged, the
    // fresh copy at the insertion point goes instead and the old action slides back to its place.
    // The comparison ignores Source, so a copy without file text can still count as equal.
    air.Actions.erase(air.Actions.begin() + at + (unchanged ? 0 : inserted));
  }
  return at;
}

QString FramePositionText(const TAIRAction& action, int frame) {
  if (!IsFrame(action, frame)) return QStringLiteral("1 / 1 - 0 ticks");
  // Summed in 64 bits so that long times cannot overflow. Times 5, 5, -1 read "3 / 3 - 9 ticks" at
  // the last frame.
  qint64 ticks = 0;
  for (int i = 0; i <= frame; ++i) ticks += action.Frames[i].Time;
  return QStringLiteral("%1 / %2 - %3 ticks").arg(frame + 1).arg(action.Frames.size()).arg(ticks);
}

// --- Frames from the sprite archive --------------------------------------------------------

void AddFramesFromSprites(TAIRAction& action, int& current,
                          const QList<QPair<int, int>>& groupImage) {
  for (const auto& [group, image] : groupImage) {
    current = AddFrame(action, current);
    // Looked up anew in each round, since AddFrame may have moved the frames.
    TAIRFrame& frame = action.Frames[current];
    frame.Group = group;
    frame.Image = image;
    frame.Time = 10;
  }
}

int NewActionFromSprites(TAIR& air, int current, const QByteArray& name, qint32 number,
                         qint32 defaultTime, const QList<QPair<int, int>>& groupImage) {
  const int index = AddAction(air, current);
  // Taken only after AddAction, whose insertion may move the actions. The AddFrame calls below
  // change just this action's frames, so the reference stays valid.
  TAIRAction& action = air.Actions[index];
  action.Name = name;
  action.Number = number;
  int frameIndex = 0;
  for (qsizetype i = 0; i < groupImage.size(); ++i) {
    if (i > 0) frameIndex = AddFrame(action, frameIndex);
    TAIRFrame& frame = action.Frames[frameIndex];
    frame.Group = groupImage[i].first;
    frame.Image = groupImage[i].second;
    frame.Time = defaultTime;
  }
  return index;
}

QStringList GroupNumbers(const TSFF& sff) {
  // The map does both jobs: its padded keys give the order, and emplace ignores a group already
  // there. The plain number is kept as the value so it can be written without its zeros.
  std::map<QString, int> sorted;
  for (const TSFFSprite& sprite : sff.Sprites)
    sorted.emplace(NumberKey(sprite.Group()), sprite.Group());
  QStringList groups;
  for (const auto& entry : sorted) groups.append(QString::number(entry.second));
  return groups;
}

// --- Pictures ------------------------------------------------------------------------------

QImage MirrorImage(const QImage& image, bool horizontal, bool vertical) {
  if (!horizontal && !vertical) return image;
  return image.mirrored(horizontal, vertical);
}

TFrameFlip ParseFlip(const QByteArray& flip) {
  // The match is exact and case-sensitive: "h" or "H " flips nothing.
  const bool both = flip == "HV" || flip == "VH";
  return {both || flip == "H", both || flip == "V"};
}

TShownFrame ShownFrame(const TAIRFrame& frame, const TSFF& sff, const QByteArray& currentPalette) {
  TShownFrame shown;
  // Set before the early returns, so the flips are reported even when there is no sprite to show.
  shown.Flip = ParseFlip(frame.Flip);
  if (frame.Group == -1 || frame.Image == -1) return shown;
  const int at = sff.Find(frame.Group, frame.Image);
  if (at < 0) return shown;
  shown.Axis = QPoint(sff.Sprites[at].XAxis(), sff.Sprites[at].YAxis());
  shown.Picture =
      MirrorImage(sff.DisplayImage(at, currentPalette), shown.Flip.Horizontal, shown.Flip.Vertical);
  return shown;
}

QImage Thumbnail(const QImage& sprite, int size) {
  QImage thumbnail(size, size, QImage::Format_ARGB32_Premultiplied);
  thumbnail.fill(Qt::transparent);
  if (sprite.isNull()) return thumbnail;
  const int w = sprite.width();
  const int h = sprite.height();
  int width = w;
  int height = h;
  const bool fits = w <= size && h <= size;
  if (!fits && w > h) {
    width = size;
    // For a 200 x 100 sprite and size 68 this gives 68 x 34, drawn at 0,17. A square sprite that
    // is too large takes the other branch and fills the thumbnail.
    height = h * size / w;
  } else if (!fits) {
    height = size;
    width = w * size / h;
  }
  // Integer division can shrink a very thin sprite to nothing: 1 x 200 gives a width of 1 * 68 /
  // 200 = 0. The thumbnail then stays transparent.
  if (width <= 0 || height <= 0) return thumbnail;
  QPainter painter(&thumbnail);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, !fits);
  painter.drawImage(QRect((size - width) / 2, (size - height) / 2, width, height), sprite);
  return thumbnail;
}

TFramePicture FramePicture(const TAIR& air, const TSFF& sff, const QByteArray& currentPalette,
                           qint32 actionNumber, int frameIndex, bool flipH, bool flipV) {
  if (air.Actions.empty()) return {};
  // FindAction gives 0 when nothing matches, so an unknown number shows the first action. The
  // check for an empty list above is what makes that index valid.
  const TAIRAction& action = air.Actions[air.FindAction(QByteArray::number(actionNumber))];
  if (!IsFrame(action, frameIndex)) return {};
  const TAIRFrame& frame = action.Frames[frameIndex];
  if (frame.Group == -1 || frame.Image == -1) return {};
  const int position = sff.Find(frame.Group, frame.Image);
  if (position < 0) return {};
  const QImage picture = sff.DisplayImage(position, currentPalette);
  if (picture.isNull()) return {};
  const TSFFSprite& sprite = sff.Sprites[position];
  QPoint axis(sprite.XAxis(), sprite.YAxis());
  // The axis has to move with the mirrored pixels: in a picture 40 wide, an axis at 10 ends up at
  // 30. With a frame X of 5 the point's x is then 25. The frame's own offset is not mirrored, and
  // its Flip text plays no part here.
  if (flipH) axis.setX(picture.width() - axis.x());
  if (flipV) axis.setY(picture.height() - axis.y());
  return {MirrorImage(picture, flipH, flipV), axis - QPoint(frame.X, frame.Y)};
}

// --- Playback ------------------------------------------------------------------------------

TPlayerStep TAIRPlayer::Play(const TAIRAction& action) {
  // Set before Show, which may stop playback at once; set afterwards, a first frame lasting -1
  // would leave the player running.
  Playing_ = true;
  LoopMinimum_ = 0;
  if (action.Frames.empty()) {
    Stop();
    return {};
  }
  return Show(action, 0);
}

TPlayerStep TAIRPlayer::Tick(const TAIRAction& action) {
  // A timer event that arrives after Stop changes nothing and asks for no further tick.
  if (!Playing_) return {Current_, std::nullopt};
  const int count = static_cast<int>(action.Frames.size());
  if (count == 0) {
    Stop();
    return {};
  }
  // The action may have lost frames since the last tick; wrap as the scroll bar would.
  int next = Current_ >= count - 1 ? LoopMinimum_ : Current_ + 1;
  // Catches a loop minimum beyond the frames that are left, and a negative position given to Seek,
  // which does not check its argument.
  if (next < 0 || next >= count) next = 0;
  return Show(action, next);
}

void TAIRPlayer::Stop() {
  Playing_ = false;
  Current_ = 0;
  LoopMinimum_ = 0;
}

TPlayerStep TAIRPlayer::Show(const TAIRAction& action, int frame) {
  Current_ = frame;
  const TAIRFrame& shown = action.Frames[frame];
  // With four frames and a loop start at 2, the order is 0, 1, 2, 3, 2, 3. A later loop start
  // replaces this one as soon as it is shown.
  if (shown.LoopStart) LoopMinimum_ = frame;
  // Stop resets the position, so the step returned names frame 0 and not the frame that lasts
  // forever.
  if (shown.Time == -1) {
    Stop();
    return {};
  }
  TPlayerStep step{frame, std::nullopt};
  // Widened before multiplying: a time of 134217728 gives 2147483648, one more than an int holds,
  // and is left without an interval below. A time of 5 gives 80.
  const qint64 interval = static_cast<qint64>(shown.Time) * kTickMilliseconds;
  // 0 and the other negative times never fire (see TPlayerStep); nor does a time too long
  // for a timer.
  if (interval > 0 && interval <= INT_MAX) step.Interval = static_cast<int>(interval);
  return step;
}

// Compares the frames from both ends, so that what lies between the equal head and the equal tail
// is the change. Default boxes are looked at only when the frames are all equal.
int ChangedFrame(const TAIRAction& was, const TAIRAction& now, int current) {
  const int before = static_cast<int>(was.Frames.size());
  const int after = static_cast<int>(now.Frames.size());
  const int last = std::max(after - 1, 0);
  const auto inside = [last](int frame) { return std::clamp(frame, 0, last); };
  const int common = std::min(before, after);
  int head = 0;
  while (head < common && was.Frames[head] == now.Frames[head]) ++head;
  int tail = 0;
  // The limit keeps the tail from counting frames already in the head. When A, A becomes A, A, A
  // the head takes two, the tail none, and the changed frame is 2.
  while (tail < common - head && was.Frames[before - 1 - tail] == now.Frames[after - 1 - tail])
    ++tail;
  if (head < before || head < after) {
    const int end = after - tail;  // frames head..end-1 of `now` are the changed ones
    // Nothing of the new list lies between head and tail, so frames were only removed. A, B, C
    // becoming A, C has head 1, tail 1 and end 1, which selects frame 0.
    if (end == head) return inside(head - 1);
    return current >= head && current < end ? current : head;
  }
  // The earliest tag among the default boxes only one of the two has.
  std::optional<qint32> from;
  // Gathers boxes of the first list missing from the second, so it is run in both directions to
  // see removed and added ones. Equality includes FrameTag: a box moved from frame 4 to frame 2
  // differs both ways, and the earlier tag, 2, wins.
  const auto differ = [&from](const TAIRClsnList& a, const TAIRClsnList& b) {
    for (const TAIRClsn& box : a)
      if (std::find(b.begin(), b.end(), box) == b.end())
        from = from ? std::min(*from, box.FrameTag) : box.FrameTag;
  };
  differ(was.Clsn1Default, now.Clsn1Default);
  differ(now.Clsn1Default, was.Clsn1Default);
  differ(was.Clsn2Default, now.Clsn2Default);
  differ(now.Clsn2Default, was.Clsn2Default);
  // A default box applies from its tag onward, so a current frame at or behind the tag already
  // shows the change and stays selected. The tag is clamped because it may lie past the last
  // frame.
  if (from && !(current >= *from && current <= last)) return inside(*from);
  return inside(current);
}
