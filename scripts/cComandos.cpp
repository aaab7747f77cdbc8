#include "scripts/cComandos.h"

#include <vector>

#include "app/Helpers.h"
#include "scripts/ScriptLines.h"

namespace {

const QByteArray kCommandHeader = QByteArrayLiteral("[command");
const QByteArray kStatedef = QByteArrayLiteral("[statedef");
const QByteArray kStateEntry = QByteArrayLiteral("[state -1");

QByteArray NameLine(const QByteArray& name) {
  return "name = \"" + name + '"';
}

QByteArray MotionLine(const QByteArray& motion) {
  return "command = " + motion;
}

// The line number of the n-th (0-based) line starting with `key`, or -1.
qsizetype FindNth(const QList<QByteArray>& lines, QByteArrayView key, qsizetype n = 0) {
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (LineHasKey(lines[i], key) && n-- == 0) return i;
  return -1;
}

// The first line after the header that opens another section, or the line count.
qsizetype SectionEnd(const QList<QByteArray>& lines, qsizetype header) {
  qsizetype i = header + 1;
  while (i < lines.size() && !IsSectionLine(lines[i])) ++i;
  return i;
}

// The line after the last line above `anchor` that is neither blank nor a comment: the end
// of the section before it, ahead of the blank lines and comments that introduce the anchor.
// -1 when only such lines lie above.
qsizetype AfterContentAbove(const QList<QByteArray>& lines, qsizetype anchor) {
  for (qsizetype i = anchor - 1; i >= 0; --i)
    if (!IsEmptyLine(lines[i]) && !IsCommentLine(lines[i])) return i + 1;
  return -1;
}

void InsertLines(QList<QByteArray>& lines, qsizetype at, const QList<QByteArray>& added) {
  lines.insert(at, added.size(), QByteArray());
  for (qsizetype i = 0; i < added.size(); ++i) lines[at + i] = added[i];
}

// "name = "QCF_x"" gives QCF_x; a name without its closing quote runs to the end, and a
// line without any quote is taken whole.
QByteArray QuotedName(const QByteArray& line) {
  const qsizetype open = line.indexOf('"');
  return open < 0 ? line : TextBefore(line.mid(open + 1), '"');
}

// The label of "[State -1, Fireball] ; ...": the text after the first comma up to "]".
QByteArray EntryLabel(const QByteArray& header) {
  const QByteArray text = TrimText(header);
  const qsizetype comma = text.indexOf(',');
  return comma < 0 ? QByteArray() : BeforeBracket(TrimText(text.mid(comma + 1)));
}

// A name or motion line as ScanCommands reads it: trimmed, without its comment.
QByteArray WithoutComment(const QByteArray& line) {
  const QByteArray text = TrimText(line);
  return text.contains(';') ? TrimText(TextBefore(text, ';')) : text;
}

// The motion without its blanks: the engine reads "~D, DF, F, x" as "~D,DF,F,x".
QByteArray Blankless(const QByteArray& motion) {
  QByteArray out;
  for (const char c : motion)
    if (!IsScriptBlank(c)) out += c;
  return out;
}

// Sets the name and motion lines of the block starting at `header` and its time. A line
// that already holds the value keeps its bytes (its spacing and the comment after it); a
// block missing its name or motion line gets one, so that what the user entered is never
// dropped.
void ChangeBlock(QList<QByteArray>& lines, qsizetype header, const QByteArray& name,
                 const QByteArray& motion, const QByteArray& timeLine) {
  const qsizetype end = SectionEnd(lines, header);
  qsizetype nameAt = -1, motionAt = -1, timeAt = -1;
  for (qsizetype i = header + 1; i < end; ++i) {
    if (LineHasKey(lines[i], "name")) {
      if (QuotedName(WithoutComment(lines[i])) != name) lines[i] = NameLine(name);
      if (nameAt < 0) nameAt = i;
    } else if (LineHasKey(lines[i], "command")) {
      if (Blankless(AfterEquals(WithoutComment(lines[i]))) != Blankless(motion))
        lines[i] = MotionLine(motion);
      if (motionAt < 0) motionAt = i;
    } else if (LineHasKey(lines[i], "time") && motionAt >= 0 && timeAt < 0) {
      timeAt = i;
    }
  }
  if (nameAt < 0) {
    lines.insert(header + 1, NameLine(name));
    nameAt = header + 1;
    if (motionAt >= 0) ++motionAt;
    if (timeAt >= 0) ++timeAt;
  }
  if (motionAt < 0) {
    motionAt = nameAt + 1;
    lines.insert(motionAt, MotionLine(motion));
  }
  if (timeAt >= 0) {
    lines[timeAt] = timeLine;
  } else if (!timeLine.isEmpty()) {
    lines.insert(motionAt + 1, timeLine);
  }
}

}  // namespace

void TComandos::ScanCommands(const QByteArray& text) {
  Names.clear();
  Commands.clear();
  Times.clear();
  Text = text;
  const QList<QByteArray> lines = SplitLines(text);

  // For each line, the first line from there on that is a time line or opens a section:
  // the time of a motion is found without walking its block again for every motion line.
  std::vector<qsizetype> timeOrSection(lines.size() + 1, -1);
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    const bool stop = IsSectionLine(lines[i]) || LineHasKey(lines[i], "time");
    timeOrSection[i] = stop ? i : timeOrSection[i + 1];
  }

  for (qsizetype i = 0; i < lines.size(); ++i) {
    QByteArray line = TrimText(lines[i]);
    if (line.contains(';')) line = TrimText(TextBefore(line, ';'));
    if (LineHasKey(line, "name")) {
      Names.append(QuotedName(line));
    } else if (LineHasKey(line, "command") && (line.size() < 8 || line[7] != '.')) {
      Commands.append(AfterEquals(line));
      const qsizetype stop = timeOrSection[i + 1];
      Times.append(stop < 0 || IsSectionLine(lines[stop]) ? QByteArray() : lines[stop]);
    }
  }
}

void TComandos::ScanStates(const QByteArray& text) {
  StateLabels.clear();
  StateValues.clear();
  Text = text;
  const QList<QByteArray> lines = SplitLines(text);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (LineHasKey(lines[i], kStateEntry) && ReadStateValues(i + 1, lines))
      StateLabels.append(EntryLabel(lines[i]));
  }
}

bool TComandos::ReadStateValues(qsizetype firstLine, const QList<QByteArray>& lines) {
  bool found = false;
  for (qsizetype i = qMax<qsizetype>(firstLine, 0); i < lines.size(); ++i) {
    if (IsSectionLine(lines[i])) break;
    if (!LineHasKey(lines[i], "value")) continue;
    StateValues.append(TrimText(AfterEquals(TextBefore(lines[i], ';'))));
    found = true;
  }
  return found;
}

void TComandos::WriteCommand(QList<QByteArray>& lines, const QByteArray& name,
                             const QByteArray& motion, const QByteArray& timeLine, int index) {
  QList<QByteArray> block{NameLine(name), MotionLine(motion)};
  if (!timeLine.isEmpty()) block.append(timeLine);

  if (index >= 0) {
    const qsizetype header = FindNth(lines, kCommandHeader, index);
    if (header >= 0) {
      ChangeBlock(lines, header, name, motion, timeLine);
      return;
    }
    // No such block: added after the last block, above the state section.
    const qsizetype anchor = FindNth(lines, kStatedef);
    if (anchor >= 0 && anchor < lines.size() - 1) {
      qsizetype at = AfterContentAbove(lines, anchor);
      if (at < 0) at = anchor + 1;
      InsertLines(lines, at, QList<QByteArray>{QByteArray(), "[command]"} + block);
      return;
    }
  } else {
    qsizetype anchor = FindNth(lines, kCommandHeader);
    if (anchor < 0) anchor = FindNth(lines, kStatedef);
    if (anchor >= 0) {
      qsizetype at = AfterContentAbove(lines, anchor);
      if (at < 0) at = anchor;
      InsertLines(lines, at,
                  QList<QByteArray>{"[command]"} + block + QList<QByteArray>{QByteArray()});
      return;
    }
  }
  lines << "[command]" << block << QByteArray() << "[statedef -1]" << QByteArray();
}

void TComandos::WriteState(QList<QByteArray>& lines, const QList<QByteArray>& newLines, int index) {
  const qsizetype header = index >= 0 ? FindNth(lines, kStateEntry, index) : -1;
  if (header >= 0) {
    // From the comment naming the entry (or the line after the previous entry's last line,
    // taking the blank lines between) ...
    qsizetype start = 0;
    for (qsizetype i = header - 1; i >= 0; --i) {
      if (IsEmptyLine(lines[i])) continue;
      start = IsCommentLine(lines[i]) ? i : i + 1;
      break;
    }
    // ... to the entry's last line, leaving the comments that introduce the next section.
    // The entry ends at any section, not only at the next entry, so that a different
    // section after the last entry survives.
    qsizetype last = SectionEnd(lines, header) - 1;
    while (last > header && (IsEmptyLine(lines[last]) || IsCommentLine(lines[last]))) --last;
    lines.remove(start, last - start + 1);
    InsertLines(lines, start, newLines);
    return;
  }

  const qsizetype statedef = FindNth(lines, kStatedef);
  if (index < 0 && statedef >= 0) {
    InsertLines(lines, statedef + 1, QList<QByteArray>{QByteArray()} + newLines);
    return;
  }
  if (statedef < 0) lines << "[statedef -1]" << QByteArray();
  lines << newLines;
}
