#include "animations/Air.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "app/FileRead.h"
#include "app/FileWrite.h"
#include "app/Helpers.h"

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");
constexpr qint32 kNotANumber = -32768;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// A decimal number with an optional sign. Blanks may come before it, nothing after it.
std::optional<qint32> ToInt(const QByteArray& text) {
  qsizetype i = 0;
  const qsizetype size = text.size();
  while (i < size && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == size) return std::nullopt;
  qint64 value = 0;
  for (; i < size; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > qint64(1) << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<qint32>::max()) return std::nullopt;
  return static_cast<qint32>(value);
}

// A field that does not read as a number counts as 0; the record it belongs to is kept.
qint32 IntOrZero(const QByteArray& text) {
  return ToInt(text).value_or(0);
}

QByteArray UpperAscii(QByteArray text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

QByteArray Before(const QByteArray& text, char stop) {
  const qsizetype at = text.indexOf(stop);
  return at < 0 ? text : text.left(at);
}

// What the reader looks at: ASCII letters lowered, the comment dropped.
QByteArray Content(const QByteArray& line) {
  return LowerAscii(CutComment(line));
}

// The text up to the next comma, taken out of `rest`; all of it when there is no comma.
QByteArray TakeField(QByteArray& rest) {
  const qsizetype comma = rest.indexOf(',');
  QByteArray field;
  if (comma < 0) {
    field = rest;
    rest.clear();
  } else {
    field = rest.left(comma);
    rest.remove(0, comma + 1);
  }
  return field;
}

// "Clsn1[0] = x1, y1, x2, y2". The first three numbers may have blanks before them only.
TAIRClsn ReadBox(const QByteArray& content, qint32 frameTag) {
  QByteArray rest = TrimText(content.mid(content.indexOf('=') + 1));
  TAIRClsn box;
  box.X1 = IntOrZero(TakeField(rest));
  box.Y1 = IntOrZero(TakeField(rest));
  box.X2 = IntOrZero(TakeField(rest));
  box.Y2 = IntOrZero(rest);
  box.FrameTag = frameTag;
  return box;
}

// Engines accept fractional ticks ("5.5"); only the whole part counts.
qint32 ReadTime(const QByteArray& field) {
  return IntOrZero(Before(TrimText(field), '.'));
}

// "group, image, x, y, time[, flip[, trans]]". Trans is everything after the sixth comma.
void ReadFrameFields(const QByteArray& content, TAIRFrame& frame) {
  QByteArray rest = TrimText(UpperAscii(content));
  frame.Group = IntOrZero(TrimText(TakeField(rest)));
  frame.Image = IntOrZero(TrimText(TakeField(rest)));
  // Offsets are 16-bit in the engine; larger values wrap.
  frame.X = static_cast<qint16>(IntOrZero(TrimText(TakeField(rest))));
  frame.Y = static_cast<qint16>(IntOrZero(TrimText(TakeField(rest))));
  const qsizetype timeEnd = rest.indexOf(',');
  if (timeEnd < 0) {
    frame.Time = ReadTime(rest);
    return;
  }
  frame.Time = ReadTime(rest.left(timeEnd));
  rest.remove(0, timeEnd + 1);
  const qsizetype flipEnd = rest.indexOf(',');
  if (flipEnd < 0) {
    frame.Flip = TrimText(rest).left(kAIRFrameTextLength);
    return;
  }
  frame.Flip = TrimText(rest.left(flipEnd)).left(kAIRFrameTextLength);
  frame.Trans = TrimText(rest.mid(flipEnd + 1)).left(kAIRFrameTextLength);
}

// The comment of the action whose header is at `header` and whose name and comment lines
// begin at `top`: the ";" lines above its name line.
QByteArray CommentAbove(const QList<QByteArray>& lines, qsizetype top, qsizetype header) {
  QByteArray comment;
  bool first = true;
  for (qsizetype j = top; j <= header - 2; ++j) {
    const QByteArray& line = lines[j];
    const qsizetype semicolon = line.indexOf(';');
    if (semicolon < 0) continue;
    if (!first) comment += kCrLf;
    comment.append(line.constData() + semicolon, line.size() - semicolon);
    first = false;
  }
  return comment;
}

// Empty actions in the middle of a file get this frame, as the engine expects a frame.
TAIRFrame FillerFrame() {
  TAIRFrame frame;
  frame.Time = 1;
  return frame;
}

void AppendBoxes(QList<QByteArray>& out, const char* kind, const QByteArray& header,
                 const TAIRClsnList& boxes) {
  out.append(header + QByteArray::number(static_cast<qsizetype>(boxes.size())));
  int n = 0;
  for (const TAIRClsn& box : boxes)
    out.append(QByteArray("  ") + kind + '[' + QByteArray::number(n++) +
               "] = " + QByteArray::number(box.X1) + ", " + QByteArray::number(box.Y1) + ", " +
               QByteArray::number(box.X2) + ", " + QByteArray::number(box.Y2));
}

// The default boxes that apply from frame `index` on, or nothing when there are none.
void AppendDefaults(QList<QByteArray>& out, const char* kind, const TAIRClsnList& defaults,
                    int index) {
  TAIRClsnList here;
  for (const TAIRClsn& box : defaults)
    if (box.FrameTag == index) here.push_back(box);
  if (!here.empty()) AppendBoxes(out, kind, QByteArray(kind) + "Default: ", here);
}

// The text from the line's ";" on, or nothing.
QByteArray CommentOf(const QByteArray& line) {
  const qsizetype semicolon = line.indexOf(';');
  return semicolon < 0 ? QByteArray() : line.mid(semicolon);
}

// A line of the fixed layout keeps the comment its line had, one blank after the text.
QByteArray WithComment(QByteArray line, const QByteArray& comment) {
  if (!comment.isEmpty()) line += ' ' + comment;
  return line;
}

QByteArray FrameLine(const TAIRFrame& frame) {
  QByteArray line = QByteArray::number(frame.Group) + ',' + QByteArray::number(frame.Image) + ", " +
                    QByteArray::number(frame.X) + ',' + QByteArray::number(frame.Y) + ", " +
                    QByteArray::number(frame.Time);
  if (!frame.Flip.isEmpty())
    line += ',' + frame.Flip;
  else if (!frame.Trans.isEmpty())
    line += ',';
  if (!frame.Trans.isEmpty()) line += ", " + frame.Trans;
  return line;
}

void AppendAction(QList<QByteArray>& out, const TAIRAction& action) {
  out.append(action.Comment);
  out.append(';' + action.Name);
  out.append(WithComment("[Begin Action " + QByteArray::number(action.Number) + ']',
                         action.HeaderComment));
  for (int i = 0; i < static_cast<int>(action.Frames.size()); ++i) {
    const TAIRFrame& frame = action.Frames[i];
    AppendDefaults(out, "Clsn1", action.Clsn1Default, i);
    AppendDefaults(out, "Clsn2", action.Clsn2Default, i);
    if (frame.Clsn1 && !frame.Clsn1->empty()) AppendBoxes(out, "Clsn1", "Clsn1: ", *frame.Clsn1);
    if (frame.Clsn2 && !frame.Clsn2->empty()) AppendBoxes(out, "Clsn2", "Clsn2: ", *frame.Clsn2);
    if (frame.LoopStart) out.append("Loopstart");
    out.append(WithComment(FrameLine(frame), frame.Comment));
  }
  out.append(QByteArray());
}

// Would the reader take this content as part of an action, were it below a header?
bool ReadAsActionLine(const QByteArray& content) {
  return (content.contains("clsn") && content.contains(':')) || content.contains("loopstart") ||
         (content.contains(',') && !content.contains('='));
}

QByteArray FixedLayout(const TAIRAction& action) {
  QList<QByteArray> lines;
  AppendAction(lines, action);
  QByteArray bytes;
  for (const QByteArray& line : lines) bytes += line + kCrLf;
  return bytes;
}

}  // namespace

// What an action keeps of the file it was read from. A file is cut into pieces that follow
// each other: the text before the first action, one piece per action, and the text after
// the last. An action's piece runs from its comment block (or its name line, or its header
// when it has neither) to the line before the next action's piece; the last action's ends
// with the last line the reader used, the rest of the file being the text after it.
struct TAIRSourceText {
  QByteArray Bytes;  // line ends included
  TAIRAction Read;   // the action as read from the piece
  quint64 Load = 0;  // which reading it came from
  int Ordinal = 0;   // its place among the actions of that reading
  int Count = 0;     // how many actions that reading found
  // What the piece needs around it to read the same again:
  // - NeedsPrevious: its action took boxes or a loop start from the text above it; or, first
  //   in the file, lines above its header would be read as part of an action above them.
  // - NeedsNext: it hands boxes or a loop start to the next action, or it ends in a box
  //   block cut short by the end of the file.
  // - NeedsFollower: its action has no frame of its own; the filler frame comes from a
  //   header after it.
  bool NeedsPrevious = false, NeedsNext = false, NeedsFollower = false;
  // Its last line would change how the text after it reads: a header or a box header
  // without boxes (the line after either is never a header, and a box line after a box
  // header is read as a box), or a line that is neither empty nor read (right above a
  // header, it would be taken as the name line and the comment looked for above it).
  bool OpenEnd = false;
};

struct TAIR::TFileText {
  QByteArray Preamble, Tail;
  quint64 Load = 0;
  int Count = 0;
  bool PreambleOpenEnd = false;  // as for a piece
};

// The text as the reader goes through it: the lines without their ends, with an empty line
// added before the first and after the last so that line k of the text has index k and
// every header has a line above it. For a text whose actions keep their pieces, also where
// each line starts in it.
struct TAIR::TLines {
  QList<QByteArray> Lines;
  const QByteArray* Bytes = nullptr;
  QList<qsizetype> Starts;  // the added lines start at 0 and at the end of the text

  // Line ends as SplitLines has them: CR LF, CR or LF; a last line end starts no line.
  static TLines Of(const QByteArray& bytes) {
    TLines text;
    text.Bytes = &bytes;
    text.Lines.append(QByteArray());
    text.Starts.append(0);
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
      const char c = bytes[i];
      if (c != '\r' && c != '\n') continue;
      text.Lines.append(SharedSlice(bytes, start, i - start));
      text.Starts.append(start);
      if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') ++i;
      start = i + 1;
    }
    if (start < size) {
      text.Lines.append(SharedSlice(bytes, start, size - start));
      text.Starts.append(start);
    }
    text.Lines.append(QByteArray());
    text.Starts.append(size);
    return text;
  }

  static TLines Of(const QList<QByteArray>& lines) {
    TLines text;
    text.Lines.reserve(lines.size() + 2);
    text.Lines.append(QByteArray());
    text.Lines.append(lines);
    text.Lines.append(QByteArray());
    return text;
  }

  // Lines from..to-1 with their line ends.
  QByteArray Piece(qsizetype from, qsizetype to) const {
    return SharedSlice(*Bytes, Starts[from], Starts[to] - Starts[from]);
  }
};

// What the reader took a line for. Box headers and box lines carry the block they belong to
// (numbered in reading order); Frame is the frame a line stands before (for a frame line,
// the frame itself; for a default block, the frame it applies from).
struct TAIR::TLineRole {
  enum TKind : quint8 { Other, Name, Header, BoxHeader, Box, LoopStart, FrameLine };
  TKind Kind = Other;
  bool Default = false;
  bool Attack = false;
  int Frame = 0;
  int Block = -1;
};

// ---------------------------------------------------------------- reading

void TAIR::LoadFromFile(const QString& path) {
  Actions.clear();
  File_.reset();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()).toStdString());
  const QByteArray bytes = file.readAll();
  if (StartsWithUtf16Mark(bytes))
    throw std::runtime_error(
        QStringLiteral("\"%1\" is saved as UTF-16 (Unicode) text, which the engine cannot read. "
                       "Save it as ANSI text in a text editor, then open it again.")
            .arg(path)
            .toStdString());
  LoadFromBytes(bytes);
}

void TAIR::LoadFromBytes(const QByteArray& bytes) {
  if (StartsWithUtf16Mark(bytes))
    throw std::runtime_error(
        "This animation text is saved as UTF-16 (Unicode) text, which the engine cannot read.");
  Actions.clear();
  Read(TLines::Of(bytes), std::nullopt);
}

void TAIR::LoadFromLines(const QList<QByteArray>& lines) {
  QByteArray bytes;
  for (const QByteArray& line : lines) bytes += line + kCrLf;
  Actions.clear();
  Read(TLines::Of(bytes), std::nullopt);
}

void TAIR::InsertFromLines(int position, const QList<QByteArray>& lines) {
  Read(TLines::Of(lines), std::clamp(position, 0, Count()));
}

// One pass over the lines. Choices of ours where files can be read more than one way:
// - Lines before the first header only feed its name and comment; boxes, loop starts and
//   frames there are ignored.
// - An action's name and comment are looked for only below the last line the reader took
//   as part of the action before it (its header, boxes, loop starts, frames), so a comment
//   at the end of such a line stays with it.
// - A default block leaves a pending per-frame list of its kind alone.
// - The line right after a header is never taken as a header itself, so two headers in a
//   row make one action and the second number is lost.
// - A box block reads at most up to the last line of the text. The line after a box
//   header is never a header itself, even when no box is read from it.
// - Numbers that do not read count as 0.
// Pending boxes and loop starts are not reset by a header: a block after the last frame
// of an action goes to the first frame of the next one.
void TAIR::Read(const TLines& text, std::optional<int> insertAt, std::vector<TLineRole>* roles) {
  const QList<QByteArray>& lines = text.Lines;
  const qsizetype count = lines.size();
  if (roles) roles->assign(count, TLineRole{});
  auto mark = [roles](qsizetype line, TLineRole role) {
    if (roles) (*roles)[line] = role;
  };
  int blocks = 0;
  // A document read whole keeps the text; actions edited in as text keep none.
  const bool keep = !insertAt && text.Bytes;
  struct TPiece {
    qsizetype Start = 0, LastUsed = 0;
    bool LastOpen = false;
    bool NeedsPrevious = false, NeedsNext = false, NeedsFollower = false;
  };
  std::vector<TPiece> pieces;  // one per action when keeping the text

  std::optional<size_t> current;
  std::optional<TAIRClsnList> pending1, pending2;
  bool pendingLoopStart = false;
  // The last line taken as part of an action, and whether the line after it is kept from
  // being a header (it is a header, or a box header without boxes).
  qsizetype lastUsed = 0;
  bool lastOpen = false;
  auto use = [&](qsizetype line, bool open) {
    lastUsed = line;
    lastOpen = open;
  };

  for (qsizetype i = 0; i < count - 1; ++i) {
    QByteArray content = Content(lines[i]);

    if (content.contains("[begin action")) {
      const bool carried = pending1 || pending2 || pendingLoopStart;
      if (keep && !pieces.empty()) {
        pieces.back().LastUsed = lastUsed;
        pieces.back().LastOpen = lastOpen;
      }
      if (!insertAt && !Actions.empty() && Actions.back().Frames.empty()) {
        Actions.back().Frames.push_back(FillerFrame());
        if (keep) pieces.back().NeedsFollower = true;
      }
      TAIRAction action;
      // The number sits after "[Begin Action" (13 characters), so the header must start
      // in column 1.
      action.Number = IntOrZero(Before(lines[i].mid(13), ']'));
      action.HeaderComment = CommentOf(lines[i]);
      // The name line and the comment lines above it, none of them the action's before.
      qsizetype top = i;
      if (i - 1 > lastUsed) {
        top = i - 1;
        const qsizetype semicolon = lines[top].indexOf(';');
        if (semicolon >= 0) {
          action.Name = lines[top].mid(semicolon + 1);
          mark(top, {TLineRole::Name});
        }
        while (top - 1 > lastUsed && (lines[top - 1].isEmpty() || lines[top - 1].contains(';')))
          --top;
        action.Comment = CommentAbove(lines, top, i);
      }
      if (keep) {
        TPiece piece;
        piece.Start = i;
        // Blank lines above the comment stay with the text before it.
        for (qsizetype j = top; j < i; ++j) {
          if (lines[j].isEmpty()) continue;
          if (piece.Start == i) piece.Start = j;
          if (pieces.empty() && ReadAsActionLine(Content(lines[j]))) piece.NeedsPrevious = true;
        }
        if (carried) {
          pieces.back().NeedsNext = true;
          piece.NeedsPrevious = true;
        }
        pieces.push_back(piece);
      }
      if (insertAt) {
        Actions.insert(Actions.begin() + *insertAt, std::move(action));
        current = *insertAt;
      } else {
        Actions.push_back(std::move(action));
        current = Actions.size() - 1;
      }
      mark(i, {TLineRole::Header});
      use(i, true);
      ++i;
      content = Content(lines[i]);
      // A header passed over stays with the one above it.
      if (content.contains("[begin action")) use(i, false);
    }
    if (!current) continue;
    TAIRAction& action = Actions[*current];
    const auto frameCount = static_cast<qint32>(action.Frames.size());

    if (content.contains("clsn") && content.contains(':')) {
      if (const std::optional<qint32> n = ToInt(TrimText(content.mid(content.indexOf(':') + 1)))) {
        const bool isDefault = content.contains("default");
        const bool attack = content.contains("clsn1");
        const qsizetype header = i++;
        std::optional<TAIRClsnList>& pending = attack ? pending1 : pending2;
        if (!isDefault) pending.emplace();
        TAIRClsnList& boxes =
            isDefault ? (attack ? action.Clsn1Default : action.Clsn2Default) : *pending;
        qsizetype read = 0;
        const QByteArray next = Content(lines[i]);
        if (next.contains("clsn") && next.contains('[')) {
          // Exactly n lines, whatever they hold, as long as the text has them.
          const qsizetype wanted = std::min<qsizetype>(std::max(*n, 0), count - 1 - i);
          if (keep && wanted < *n) pieces.back().NeedsNext = true;
          for (; read < wanted; ++read) {
            boxes.push_back(ReadBox(Content(lines[i + read]), frameCount));
            mark(i + read, {TLineRole::Box, isDefault, attack, frameCount, blocks});
          }
        }
        mark(header, {TLineRole::BoxHeader, isDefault, attack, frameCount, blocks++});
        if (read > 0) {
          use(header + read, false);
        } else {
          use(header, true);
          // A header or box header passed over stays with the box header above it.
          const QByteArray passed = Content(lines[header + 1]);
          if (passed.contains("[begin action") || (passed.contains("clsn") && passed.contains(':')))
            use(header + 1, false);
        }
        // Back on the last box line, or on the line after the header when none was read:
        // the pass goes on with that line as a possible loop start or frame.
        i = header + std::max<qsizetype>(read, 1);
        content = Content(lines[i]);
      }
    }

    if (content.contains("loopstart")) {
      mark(i, {TLineRole::LoopStart, false, false, static_cast<int>(action.Frames.size())});
      pendingLoopStart = true;
      use(i, false);
    }

    if (content.contains(',') && !content.contains('=')) {
      TAIRFrame frame;
      frame.Clsn1 = std::move(pending1);
      frame.Clsn2 = std::move(pending2);
      pending1.reset();
      pending2.reset();
      frame.LoopStart = std::exchange(pendingLoopStart, false);
      ReadFrameFields(content, frame);
      frame.Comment = CommentOf(lines[i]);
      mark(i, {TLineRole::FrameLine, false, false, static_cast<int>(action.Frames.size())});
      action.Frames.push_back(std::move(frame));
      use(i, false);
    }
  }
  if (!keep) return;

  // Cut the text into the pieces, which together give it back.
  auto file = std::make_shared<TFileText>();
  const qsizetype end = count - 1;  // the added last line
  if (pieces.empty()) {
    file->Preamble = text.Piece(1, end);
    File_ = std::move(file);
    return;
  }
  pieces.back().LastUsed = lastUsed;
  pieces.back().LastOpen = lastOpen;
  if (pending1 || pending2 || pendingLoopStart) pieces.back().NeedsNext = true;
  static std::atomic<quint64> loads{0};
  const int found = static_cast<int>(pieces.size());
  file->Load = ++loads;
  file->Count = found;
  file->Preamble = text.Piece(1, pieces.front().Start);
  file->PreambleOpenEnd = pieces.front().Start > 1 && !lines[pieces.front().Start - 1].isEmpty();
  for (int k = 0; k < found; ++k) {
    const TPiece& piece = pieces[k];
    const qsizetype to = k + 1 < found ? pieces[k + 1].Start : lastUsed + 1;
    auto source = std::make_shared<TAIRSourceText>();
    source->Bytes = text.Piece(piece.Start, to);
    source->Read = Actions[k];
    source->Load = file->Load;
    source->Ordinal = k;
    source->Count = found;
    source->NeedsPrevious = piece.NeedsPrevious;
    source->NeedsNext = piece.NeedsNext;
    source->NeedsFollower = piece.NeedsFollower;
    source->OpenEnd = to - 1 > piece.LastUsed ? !lines[to - 1].isEmpty() : piece.LastOpen;
    Actions[k].Source.Text = std::move(source);
  }
  file->Tail = text.Piece(lastUsed + 1, end);
  File_ = std::move(file);
}

// ---------------------------------------------------------------- edited actions

namespace {

bool SameBox(const TAIRClsn& a, const TAIRClsn& b) {
  return a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2;
}

bool SameFrameLine(const TAIRFrame& a, const TAIRFrame& b) {
  return a.Group == b.Group && a.Image == b.Image && a.X == b.X && a.Y == b.Y && a.Time == b.Time &&
         a.Flip == b.Flip && a.Trans == b.Trans && a.Comment == b.Comment;
}

// What an action reads as, whatever order its default blocks were written in and whatever
// its own boxes were tagged with before frames moved.
TAIRAction Reading(TAIRAction action) {
  action.Source = {};
  for (size_t i = 0; i < action.Frames.size(); ++i)
    for (auto* list : {&action.Frames[i].Clsn1, &action.Frames[i].Clsn2})
      if (*list)
        for (TAIRClsn& box : **list) box.FrameTag = static_cast<qint32>(i);
  const auto byTag = [](const TAIRClsn& a, const TAIRClsn& b) { return a.FrameTag < b.FrameTag; };
  std::stable_sort(action.Clsn1Default.begin(), action.Clsn1Default.end(), byTag);
  std::stable_sort(action.Clsn2Default.begin(), action.Clsn2Default.end(), byTag);
  return action;
}

QByteArray BoxLine(const QByteArray& indent, const char* kind, int n, const TAIRClsn& box) {
  return indent + kind + '[' + QByteArray::number(n) + "] = " + QByteArray::number(box.X1) + ", " +
         QByteArray::number(box.Y1) + ", " + QByteArray::number(box.X2) + ", " +
         QByteArray::number(box.Y2);
}

// The text's last line, without its line end.
QByteArray LastLine(QByteArray text) {
  if (text.endsWith("\r\n"))
    text.chop(2);
  else if (text.endsWith('\n') || text.endsWith('\r'))
    text.chop(1);
  return text.mid(std::max(text.lastIndexOf('\n'), text.lastIndexOf('\r')) + 1);
}

QByteArray BlockHeader(const char* kind, bool isDefault, qsizetype count) {
  return QByteArray(kind) + (isDefault ? "Default: " : ": ") + QByteArray::number(count);
}

}  // namespace

std::optional<TAIR::TPatched> TAIR::Patched(const TAIRSourceText& source,
                                            const TAIRAction& action) {
  const TAIRAction& old = source.Read;
  const int oldFrames = static_cast<int>(old.Frames.size());
  const int newFrames = static_cast<int>(action.Frames.size());
  if (action.Comment != old.Comment || oldFrames == 0 || newFrames == 0) return std::nullopt;
  const TLines text = TLines::Of(source.Bytes);
  std::vector<TLineRole> roles;
  {
    TAIR again;
    again.Read(text, std::nullopt, &roles);
    if (again.Count() != 1 || !(again.Actions[0] == old)) return std::nullopt;
  }
  const QList<QByteArray>& lines = text.Lines;
  const qsizetype last = lines.size() - 2;  // lines 1..last are the piece's
  auto ending = [&](qsizetype k) { return text.Piece(k, k + 1).mid(lines[k].size()); };
  QByteArray eol = last >= 1 ? ending(1) : kCrLf;
  if (eol.isEmpty()) eol = kCrLf;

  // Frames kept at the start and at the end pair up; so do those between, by position, and
  // what is left between was deleted or added.
  const int common = std::min(oldFrames, newFrames);
  int head = 0;
  while (head < common && old.Frames[head] == action.Frames[head]) ++head;
  int tail = 0;
  while (tail < common - head &&
         old.Frames[oldFrames - 1 - tail] == action.Frames[newFrames - 1 - tail])
    ++tail;
  std::vector<int> toNew(oldFrames, -1);
  std::vector<bool> fromOld(newFrames, false);
  for (int i = 0; i < oldFrames; ++i) {
    int j = -1;
    if (i < head)
      j = i;
    else if (i >= oldFrames - tail)
      j = i - oldFrames + newFrames;
    else if (i - head < newFrames - tail - head)
      j = i;
    toNew[i] = j;
    if (j >= 0) fromOld[j] = true;
  }
  const int addedFrom = head + std::max(0, oldFrames - tail - head);
  const int addedTo = newFrames - tail;  // frames addedFrom..addedTo-1 are new

  // Where each old frame's own lines (box blocks, loop starts, its line) start, which box
  // block of each kind it reads, and whether it had a loop start line.
  std::vector<qsizetype> segment(oldFrames, -1);
  std::vector<int> live1(oldFrames, -1), live2(oldFrames, -1);
  std::vector<bool> hadLoop(oldFrames, false);
  qsizetype lastFrameLine = -1;
  for (qsizetype k = 1; k <= last; ++k) {
    const TLineRole& r = roles[k];
    const bool own = (r.Kind == TLineRole::BoxHeader && !r.Default) ||
                     r.Kind == TLineRole::LoopStart || r.Kind == TLineRole::FrameLine;
    if (!own || r.Frame >= oldFrames) continue;
    if (segment[r.Frame] < 0) segment[r.Frame] = k;
    if (r.Kind == TLineRole::BoxHeader) (r.Attack ? live1 : live2)[r.Frame] = r.Block;
    if (r.Kind == TLineRole::LoopStart) hadLoop[r.Frame] = true;
    if (r.Kind == TLineRole::FrameLine) lastFrameLine = k;
  }

  // Default boxes: each block of the file keeps the boxes of its frame tag, shared out over
  // the blocks of that tag in order; tags no block had get a block of their own.
  struct TBlockBoxes {
    TAIRClsnList Old, New;
  };
  std::map<int, TBlockBoxes> defaultBlocks;
  std::map<int, TAIRClsnList> newDefaults1, newDefaults2;  // by tag, for tags no block had
  for (const bool attack : {true, false}) {
    const TAIRClsnList& was = attack ? old.Clsn1Default : old.Clsn2Default;
    const TAIRClsnList& now = attack ? action.Clsn1Default : action.Clsn2Default;
    std::map<int, TAIRClsnList> byTag;
    for (const TAIRClsn& box : now) byTag[box.FrameTag].push_back(box);
    std::map<int, std::vector<int>> blocksOfTag;
    size_t next = 0;
    for (qsizetype k = 1; k <= last; ++k) {
      const TLineRole& r = roles[k];
      if (r.Kind != TLineRole::BoxHeader || !r.Default || r.Attack != attack) continue;
      TBlockBoxes& block = defaultBlocks[r.Block];
      for (qsizetype b = k + 1; b <= last && roles[b].Kind == TLineRole::Box &&
                                roles[b].Block == r.Block && next < was.size();
           ++b)
        block.Old.push_back(was[next++]);
      blocksOfTag[r.Frame].push_back(r.Block);
    }
    for (auto& [tag, boxes] : byTag) {
      const auto found = blocksOfTag.find(tag);
      if (found == blocksOfTag.end()) {
        if (tag < 0 || tag >= newFrames) return std::nullopt;
        (attack ? newDefaults1 : newDefaults2)[tag] = boxes;
        continue;
      }
      size_t at = 0;
      const std::vector<int>& ids = found->second;
      for (size_t b = 0; b < ids.size(); ++b) {
        TBlockBoxes& block = defaultBlocks[ids[b]];
        const size_t take =
            b + 1 == ids.size() ? boxes.size() - at : std::min(block.Old.size(), boxes.size() - at);
        block.New.assign(boxes.begin() + at, boxes.begin() + at + take);
        at += take;
      }
    }
  }

  QByteArray out;
  auto newLine = [&out, &eol](const QByteArray& line) {
    if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r')) out += eol;
    out += line + eol;
  };
  auto block = [&newLine](const char* kind, bool isDefault, const TAIRClsnList& boxes) {
    newLine(BlockHeader(kind, isDefault, boxes.size()));
    for (size_t n = 0; n < boxes.size(); ++n)
      newLine(BoxLine("  ", kind, static_cast<int>(n), boxes[n]));
  };
  // What frame j needs right before its line that the file does not have yet.
  auto missing = [&](int j, int i) {
    const TAIRFrame& frame = action.Frames[j];
    for (const auto& [defaults, kind] :
         {std::pair{&newDefaults1, "Clsn1"}, std::pair{&newDefaults2, "Clsn2"}})
      if (const auto it = defaults->find(j); it != defaults->end()) block(kind, true, it->second);
    if (frame.Clsn1 && (i < 0 || live1[i] < 0)) block("Clsn1", false, *frame.Clsn1);
    if (frame.Clsn2 && (i < 0 || live2[i] < 0)) block("Clsn2", false, *frame.Clsn2);
    if (frame.LoopStart && (i < 0 || !hadLoop[i])) newLine("Loopstart");
  };
  auto added = [&] {
    for (int j = addedFrom; j < addedTo; ++j) {
      missing(j, -1);
      newLine(WithComment(FrameLine(action.Frames[j]), action.Frames[j].Comment));
    }
  };

  bool named = action.Name == old.Name;
  for (qsizetype k = 1; k <= last; ++k) {
    const TLineRole& r = roles[k];
    if (tail > 0 && addedFrom < addedTo && k == segment[oldFrames - tail]) added();
    switch (r.Kind) {
      case TLineRole::Name:
        if (action.Name != old.Name) {
          out += lines[k].left(lines[k].indexOf(';') + 1) + action.Name + ending(k);
          named = true;
          continue;
        }
        break;
      case TLineRole::Header:
        if (action.Number != old.Number || action.HeaderComment != old.HeaderComment) {
          out += WithComment("[Begin Action " + QByteArray::number(action.Number) + ']',
                             action.HeaderComment) +
                 ending(k);
          continue;
        }
        break;
      case TLineRole::BoxHeader: {
        qsizetype end = k + 1;
        while (end <= last && roles[end].Kind == TLineRole::Box && roles[end].Block == r.Block)
          ++end;
        const char* kind = r.Attack ? "Clsn1" : "Clsn2";
        const TAIRClsnList* was = nullptr;
        std::optional<TAIRClsnList> now;
        if (r.Default) {
          const TBlockBoxes& boxes = defaultBlocks[r.Block];
          was = &boxes.Old;
          // A block that read no box stays as it is when it still gets none.
          if (!boxes.New.empty() || boxes.Old.empty()) now = boxes.New;
        } else if (r.Frame < oldFrames && (r.Attack ? live1 : live2)[r.Frame] == r.Block) {
          const int j = toNew[r.Frame];
          was = &*(r.Attack ? old.Frames[r.Frame].Clsn1 : old.Frames[r.Frame].Clsn2);
          if (j >= 0) now = r.Attack ? action.Frames[j].Clsn1 : action.Frames[j].Clsn2;
        } else {
          break;  // a block a later one of its kind replaces: it means nothing
        }
        if (!now) {
          k = end - 1;
          continue;
        }
        if (now->size() == was->size() && static_cast<qsizetype>(was->size()) == end - k - 1)
          out += text.Piece(k, k + 1);
        else
          out += WithComment(BlockHeader(kind, r.Default, now->size()), CommentOf(lines[k])) +
                 ending(k);
        QByteArray indent = "  ";
        if (end > k + 1) {
          const QByteArray& first = lines[k + 1];
          qsizetype blanks = 0;
          while (blanks < first.size() && IsBlank(first[blanks])) ++blanks;
          indent = first.left(blanks);
        }
        for (size_t n = 0; n < now->size(); ++n) {
          const qsizetype line = k + 1 + static_cast<qsizetype>(n);
          if (line < end && n < was->size() && SameBox((*was)[n], (*now)[n]))
            out += text.Piece(line, line + 1);
          else if (line < end)
            out += WithComment(BoxLine(indent, kind, static_cast<int>(n), (*now)[n]),
                               CommentOf(lines[line])) +
                   ending(line);
          else
            newLine(BoxLine(indent, kind, static_cast<int>(n), (*now)[n]));
        }
        k = end - 1;
        continue;
      }
      case TLineRole::LoopStart:
        if (r.Frame < oldFrames && (toNew[r.Frame] < 0 || !action.Frames[toNew[r.Frame]].LoopStart))
          continue;
        break;
      case TLineRole::FrameLine: {
        const int j = toNew[r.Frame];
        if (j < 0) continue;
        missing(j, r.Frame);
        if (SameFrameLine(old.Frames[r.Frame], action.Frames[j]))
          out += text.Piece(k, k + 1);
        else
          out += WithComment(FrameLine(action.Frames[j]), action.Frames[j].Comment) + ending(k);
        if (k == lastFrameLine && tail == 0) added();
        continue;
      }
      case TLineRole::Box:
      case TLineRole::Other:
        break;
    }
    out += text.Piece(k, k + 1);
  }
  if (!named) return std::nullopt;

  // Whatever the lines were made into, they must read as the action, by themselves.
  TAIR check;
  check.Read(TLines::Of(out), std::nullopt);
  if (check.Count() != 1 || !(Reading(check.Actions[0]) == Reading(action))) return std::nullopt;
  const TAIRSourceText& piece = *check.Actions[0].Source.Text;
  if (piece.NeedsPrevious || piece.NeedsNext || piece.NeedsFollower) return std::nullopt;
  // The lines after the last one read are the text's tail when read alone.
  const QByteArray& after = check.File_->Tail;
  return TPatched{out, after.isEmpty() ? piece.OpenEnd : !LastLine(after).isEmpty()};
}

// ---------------------------------------------------------------- writing

QList<QByteArray> TAIR::SaveToLines() const {
  QList<QByteArray> out;
  for (const TAIRAction& action : Actions) AppendAction(out, action);
  out.append(QByteArray());
  return out;
}

QByteArray TAIR::SaveToBytes(TAIRLayout layout) const {
  if (layout == TAIRLayout::Kept) return SaveKept();
  QByteArray bytes;
  for (const QByteArray& line : SaveToLines()) bytes += line + kCrLf;
  return bytes;
}

// Each action that still holds what its piece of the file says goes back as that piece,
// when what stands around it lets the piece read the same again; the others, and the
// pieces their neighbours need, take the fixed layout.
QByteArray TAIR::SaveKept() const {
  const int n = Count();
  std::vector<const TAIRSourceText*> kept(n, nullptr);
  std::unordered_set<const TAIRSourceText*> used;  // copies of an action share its piece
  for (int i = 0; i < n; ++i) {
    const TAIRSourceText* source = Actions[i].Source.Text.get();
    if (source && Actions[i] == source->Read && used.insert(source).second) kept[i] = source;
  }
  // An edited action whose piece reads the same wherever it stands keeps its piece with the
  // changed lines written anew.
  std::vector<std::optional<TPatched>> patched(n);
  for (int i = 0; i < n; ++i) {
    const TAIRSourceText* source = Actions[i].Source.Text.get();
    if (!source || kept[i] || used.contains(source) || source->NeedsPrevious || source->NeedsNext ||
        source->NeedsFollower)
      continue;
    patched[i] = Patched(*source, Actions[i]);
    if (!patched[i]) continue;
    used.insert(source);
    kept[i] = source;
  }
  // Kept piece j stood right after kept piece i in the file.
  auto follows = [&kept](int i, int j) {
    return kept[i] && kept[j] && kept[i]->Load == kept[j]->Load &&
           kept[i]->Ordinal + 1 == kept[j]->Ordinal;
  };
  auto fits = [&](int i) {
    const TAIRSourceText& s = *kept[i];
    if (s.NeedsPrevious && !(s.Ordinal == 0 ? i == 0 : i > 0 && follows(i - 1, i))) return false;
    if (s.NeedsNext && !(s.Ordinal + 1 == s.Count ? i + 1 == n : i + 1 < n && follows(i, i + 1)))
      return false;
    return !(s.NeedsFollower && i + 1 == n);
  };
  // An action given the fixed layout can unsettle its neighbours, and theirs in turn.
  std::vector<int> check(n);
  for (int i = 0; i < n; ++i) check[i] = i;
  while (!check.empty()) {
    const int i = check.back();
    check.pop_back();
    if (!kept[i] || fits(i)) continue;
    kept[i] = nullptr;
    if (i > 0) check.push_back(i - 1);
    if (i + 1 < n) check.push_back(i + 1);
  }

  const TFileText* file = File_.get();
  QByteArray out = file ? file->Preamble : QByteArray();
  // Only the end of the file may lack a line end; what follows such a piece starts a line.
  auto add = [&out](const QByteArray& piece) {
    if (piece.isEmpty()) return;
    if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r')) out += kCrLf;
    out += piece;
  };
  // A piece whose last line changes how the next line reads gets an empty line after it,
  // unless what follows is what followed it in the file.
  bool open = file && file->PreambleOpenEnd;
  quint64 load = file ? file->Load : 0;
  int ordinal = -1;
  for (int i = 0; i < n; ++i) {
    const TAIRSourceText* s = kept[i];
    if (!s) {
      add(FixedLayout(Actions[i]));
      open = false;
      continue;
    }
    if (open && !(s->Load == load && s->Ordinal == ordinal + 1)) add(kCrLf);
    if (patched[i]) {
      add(patched[i]->Bytes);
      open = patched[i]->OpenEnd;
    } else {
      add(s->Bytes);
      open = s->OpenEnd;
    }
    load = s->Load;
    ordinal = s->Ordinal;
  }
  if (!file) {
    add(kCrLf);  // the fixed layout's last line
    return out;
  }
  if (open && !(load == file->Load && ordinal + 1 == file->Count)) add(kCrLf);
  add(file->Tail);
  return out;
}

void TAIR::SaveToFile(const QString& path, TAIRLayout layout) const {
  if (const QString error = WriteWholeFile(path, SaveToBytes(layout)); !error.isEmpty())
    throw std::runtime_error(error.toStdString());
}

QList<QByteArray> TAIR::ActionToLines(int index) const {
  QList<QByteArray> out;
  if (index < 0 || index >= Count()) return {QByteArray()};
  AppendAction(out, Actions[index]);
  out.append(kCrLf);
  out.append(QByteArray());
  return out;
}

// ---------------------------------------------------------------- finding

int TAIR::FindAction(const QByteArray& query) const {
  const qint32 number = ToInt(query).value_or(kNotANumber);
  if (number != kNotANumber) {
    for (int i = 0; i < Count(); ++i)
      if (Actions[i].Number == number) return i;
    return 0;
  }
  const QByteArray needle = LowerAscii(query);
  for (int i = 0; i < Count(); ++i)
    if (LowerAscii(Actions[i].Name).contains(needle)) return i;
  return 0;
}

void TAIR::NewDocument() {
  File_.reset();
  TAIRFrame frame;
  frame.Group = -1;
  frame.Image = -1;
  TAIRAction action;
  action.Frames.push_back(frame);
  Actions.assign(1, action);
}

QStringList ActionNumbers(const TAIR& air) {
  // Ordered by the zero-padded text, compared character by character.
  std::map<QString, qint32> sorted;
  for (const TAIRAction& action : air.Actions)
    sorted.emplace(PadZeros(QString::number(action.Number), 8), action.Number);
  QStringList numbers;
  for (const auto& entry : sorted) numbers.append(QString::number(entry.second));
  return numbers;
}

QStringList FrameIndices(const TAIR& air, qint32 number) {
  QStringList indices;
  if (air.Actions.empty()) return indices;
  const TAIRAction& action = air.Actions[air.FindAction(QByteArray::number(number))];
  for (size_t i = 0; i < action.Frames.size(); ++i) indices.append(QString::number(i));
  return indices;
}
