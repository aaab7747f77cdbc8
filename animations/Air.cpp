#include "animations/Air.h"

#include <QFile>
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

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

// The comment of the action whose header is at `header`: the ";" lines above its name
// line, up to the first line that is neither empty nor a comment. Found upwards, then
// copied downwards in one piece, so long comment runs cost no more than their bytes.
QByteArray CommentAbove(const QList<QByteArray>& lines, qsizetype header) {
  qsizetype top = header - 1;
  while (top - 1 >= 0 && (lines[top - 1].isEmpty() || lines[top - 1].contains(';'))) --top;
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
  out.append("[Begin Action " + QByteArray::number(action.Number) + ']');
  for (int i = 0; i < static_cast<int>(action.Frames.size()); ++i) {
    const TAIRFrame& frame = action.Frames[i];
    AppendDefaults(out, "Clsn1", action.Clsn1Default, i);
    AppendDefaults(out, "Clsn2", action.Clsn2Default, i);
    if (frame.Clsn1 && !frame.Clsn1->empty()) AppendBoxes(out, "Clsn1", "Clsn1: ", *frame.Clsn1);
    if (frame.Clsn2 && !frame.Clsn2->empty()) AppendBoxes(out, "Clsn2", "Clsn2: ", *frame.Clsn2);
    if (frame.LoopStart) out.append("Loopstart");
    out.append(FrameLine(frame));
  }
  out.append(QByteArray());
}

}  // namespace

// ---------------------------------------------------------------- reading

void TAIR::LoadFromFile(const QString& path) {
  Actions.clear();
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
  LoadFromLines(SplitLines(bytes));
}

void TAIR::LoadFromLines(const QList<QByteArray>& lines) {
  Actions.clear();
  Read(lines, std::nullopt);
}

void TAIR::InsertFromLines(int position, const QList<QByteArray>& lines) {
  Read(lines, std::clamp(position, 0, Count()));
}

// One pass over the lines. Choices of ours where files can be read more than one way:
// - Lines before the first header only feed its name and comment; boxes, loop starts and
//   frames there are ignored.
// - A default block leaves a pending per-frame list of its kind alone.
// - The line right after a header is never taken as a header itself, so two headers in a
//   row make one action and the second number is lost.
// - A box block reads at most up to the last line of the text. The line after a box
//   header is never a header itself, even when no box is read from it.
// - Numbers that do not read count as 0.
// Pending boxes and loop starts are not reset by a header: a block after the last frame
// of an action goes to the first frame of the next one.
void TAIR::Read(const QList<QByteArray>& text, std::optional<int> insertAt) {
  // Padded so that line k of the text has index k and every header has a line above it.
  QList<QByteArray> lines;
  lines.reserve(text.size() + 2);
  lines.append(QByteArray());
  lines.append(text);
  lines.append(QByteArray());
  const qsizetype count = lines.size();

  std::optional<size_t> current;
  std::optional<TAIRClsnList> pending1, pending2;
  bool pendingLoopStart = false;

  for (qsizetype i = 0; i < count - 1; ++i) {
    QByteArray content = Content(lines[i]);

    if (content.contains("[begin action")) {
      if (!insertAt && !Actions.empty() && Actions.back().Frames.empty())
        Actions.back().Frames.push_back(FillerFrame());
      TAIRAction action;
      // The number sits after "[Begin Action" (13 characters), so the header must start
      // in column 1.
      action.Number = IntOrZero(Before(lines[i].mid(13), ']'));
      const QByteArray& above = lines[i - 1];
      const qsizetype semicolon = above.indexOf(';');
      if (semicolon >= 0) action.Name = above.mid(semicolon + 1);
      action.Comment = CommentAbove(lines, i);
      if (insertAt) {
        Actions.insert(Actions.begin() + *insertAt, std::move(action));
        current = *insertAt;
      } else {
        Actions.push_back(std::move(action));
        current = Actions.size() - 1;
      }
      ++i;
      content = Content(lines[i]);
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
          for (; read < wanted; ++read)
            boxes.push_back(ReadBox(Content(lines[i + read]), frameCount));
        }
        // Back on the last box line, or on the line after the header when none was read:
        // the pass goes on with that line as a possible loop start or frame.
        i = header + std::max<qsizetype>(read, 1);
        content = Content(lines[i]);
      }
    }

    if (content.contains("loopstart")) pendingLoopStart = true;

    if (content.contains(',') && !content.contains('=')) {
      TAIRFrame frame;
      frame.Clsn1 = std::move(pending1);
      frame.Clsn2 = std::move(pending2);
      pending1.reset();
      pending2.reset();
      frame.LoopStart = std::exchange(pendingLoopStart, false);
      ReadFrameFields(content, frame);
      action.Frames.push_back(std::move(frame));
    }
  }
}

// ---------------------------------------------------------------- writing

QList<QByteArray> TAIR::SaveToLines() const {
  QList<QByteArray> out;
  for (const TAIRAction& action : Actions) AppendAction(out, action);
  out.append(QByteArray());
  return out;
}

QByteArray TAIR::SaveToBytes() const {
  QByteArray bytes;
  for (const QByteArray& line : SaveToLines()) bytes += line + kCrLf;
  return bytes;
}

void TAIR::SaveToFile(const QString& path) const {
  if (const QString error = WriteWholeFile(path, SaveToBytes()); !error.isEmpty())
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
