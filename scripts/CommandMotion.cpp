#include "scripts/CommandMotion.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "scripts/ScriptLines.h"
#include "scripts/TextDocument.h"
#include "scripts/cComandos.h"

namespace {

bool IsModifierOrDigit(const QByteArray& token) {
  const TTokenClass kind = TokenClass(token);
  return kind == TTokenClass::Digit || kind == TTokenClass::Modifier;
}

// The character at `at`, or 0 outside the text.
char At(const QByteArray& text, qsizetype at) {
  return at >= 0 && at < text.size() ? text[at] : '\0';
}

bool EndsDirection(char c) {
  return c == '+' || c == ',';
}

// The text between the first two double quotes (to the end when the second is missing).
QByteArray Quoted(const QByteArray& line) {
  const qsizetype open = line.indexOf('"');
  if (open < 0) return {};
  const qsizetype close = line.indexOf('"', open + 1);
  return close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1);
}

// "type = ChangeState ; why" gives ChangeState.
QByteArray SettingValue(const QByteArray& line) {
  return TrimText(TextBefore(AfterEquals(line), ';'));
}

// The line of the k-th "[State -1" header (from 0), or -1.
qsizetype EntryHeader(const QList<QByteArray>& lines, int k) {
  for (qsizetype i = 0, n = k; i < lines.size() && n >= 0; ++i)
    if (LineHasKey(lines[i], "[state -1") && n-- == 0) return i;
  return -1;
}

// "[State -1, Fire ball] ; strong" gives "Fire ball"; no label without a comma.
QByteArray HeaderLabel(const QByteArray& line) {
  const QByteArray text = TrimText(line);
  const qsizetype comma = text.indexOf(',');
  return comma < 0 ? QByteArray() : TextBefore(TrimText(text.mid(comma + 1)), ']');
}

QByteArray CommentText(const QByteArray& line) {
  return TrimText(TrimText(line).mid(1));
}

// The comment naming the entry at `header`: the comment line right above it, blank lines
// between allowed; -1 when there is none. A comment further up, with other lines between, is
// part of what stands above (a commented-out trigger of the entry before, say), not a name.
qsizetype MoveCommentLine(const QList<QByteArray>& lines, qsizetype header) {
  for (qsizetype i = header - 1; i >= 0; --i) {
    if (IsEmptyLine(lines[i])) continue;
    return IsCommentLine(lines[i]) ? i : -1;
  }
  return -1;
}

// A line as the state dialog shows it: the head lines as the preview writes them from their
// values, every other line trimmed. Two lines that show alike say the same.
QByteArray ShownLine(const QByteArray& line) {
  const QByteArray text = TrimText(line);
  if (IsCommentLine(text)) return ';' + CommentText(text);
  TStateEntry head;
  if (LineHasKey(text, "[state -1")) {
    head.Label = HeaderLabel(text);
    return EntryHeadLines(head).value(0);
  }
  if (LineHasKey(text, "type")) return "type = " + SettingValue(text);
  if (LineHasKey(text, "value")) return "value = " + SettingValue(text);
  return text;
}

// The pairs (old, new) of a longest common subsequence of `a` and `b`, in order.
QList<std::pair<qsizetype, qsizetype>> CommonLines(const QList<QByteArray>& a,
                                                   const QList<QByteArray>& b) {
  const qsizetype n = a.size(), m = b.size();
  std::vector<std::vector<int>> longest(n + 1, std::vector<int>(m + 1, 0));
  for (qsizetype i = n - 1; i >= 0; --i)
    for (qsizetype j = m - 1; j >= 0; --j)
      longest[i][j] =
          a[i] == b[j] ? longest[i + 1][j + 1] + 1 : std::max(longest[i + 1][j], longest[i][j + 1]);
  QList<std::pair<qsizetype, qsizetype>> pairs;
  for (qsizetype i = 0, j = 0; i < n && j < m;) {
    if (a[i] == b[j]) {
      pairs.append({i++, j++});
    } else if (longest[i + 1][j] >= longest[i][j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  return pairs;
}

}  // namespace

const QList<QByteArray>& MotionTokens() {
  static const QList<QByteArray> tokens{"UB", "U", "UF", "B", "F", "DB", "D", "DF", "a", "b",
                                        "c",  "x", "y",  "z", "s", "0",  "1", "2",  "3", "4",
                                        "5",  "6", "7",  "8", "9", "/",  "~", "$",  "+"};
  return tokens;
}

const QList<QList<QByteArray>>& KeypadRows() {
  static const QList<QList<QByteArray>> rows{{"UB", "U", "UF", "a", "c", "b", "1", "2", "3"},
                                             {"B", "s", "F", "x", "z", "y", "4", "5", "6", "0"},
                                             {"DB", "D", "DF", "/", "~", "$", "+", "7", "8", "9"}};
  return rows;
}

TTokenClass TokenClass(const QByteArray& token) {
  if (token.size() == 1) {
    const char c = token[0];
    if (c >= '0' && c <= '9') return TTokenClass::Digit;
    if (QByteArrayView("/~$+").contains(c)) return TTokenClass::Modifier;
    if (QByteArrayView("abcxyzs").contains(c)) return TTokenClass::Button;
  }
  return TTokenClass::Direction;
}

QByteArray ComposeMotion(const QList<QByteArray>& tokens) {
  QByteArray motion;
  for (qsizetype i = 0; i < tokens.size(); ++i) {
    motion += tokens[i];
    const bool last = i == tokens.size() - 1;
    if (!last && !IsModifierOrDigit(tokens[i]) && tokens[i + 1] != "+") motion += ',';
  }
  return motion;
}

QList<QByteArray> SplitMotion(const QByteArray& motion) {
  const QByteArray text = motion + ',';
  QList<QByteArray> tokens;
  for (qsizetype p = 0; p < text.size(); ++p) {
    const char c = text[p];
    const char next = At(text, p + 1);
    const char prev = At(text, p - 1);
    if ((c >= '0' && c <= '9') || QByteArrayView("/~$+abcxyzs").contains(c)) {
      tokens.append(QByteArray(1, c));
    } else if (c == 'U' || c == 'D') {
      // "UF", "UB", "DF", "DB" are read at their first letter; the second one is passed
      // over below because of the letter before it.
      if (EndsDirection(next)) {
        tokens.append(QByteArray(1, c));
      } else if ((next == 'F' || next == 'B') && EndsDirection(At(text, p + 2))) {
        tokens.append(QByteArray(1, c) + next);
      }
    } else if ((c == 'F' || c == 'B') && EndsDirection(next) && prev != 'U' && prev != 'D') {
      tokens.append(QByteArray(1, c));
    }
  }
  return tokens;
}

QList<TTokenPlace> StripLayout(const QList<QByteArray>& tokens, const QList<QSize>& sizes,
                               int boxHeight) {
  QList<TTokenPlace> places;
  int x = 0;
  for (const QByteArray& token : tokens) {
    const QSize size = sizes.value(static_cast<int>(TokenClass(token)));
    // Integer division truncates toward zero, also when the picture is taller than the box.
    places.append({token, x, (boxHeight - size.height()) / 2});
    x += size.width() + 2;
  }
  return places;
}

QStringList CommandItems(const TComandos& commands, const QString& sizeWord, TCodePage page) {
  QStringList items;
  if (commands.Commands.size() != commands.Names.size()) return items;
  for (qsizetype i = 0; i < commands.Names.size(); ++i) {
    const QByteArray& motion = commands.Commands[i];
    const auto size =
        std::count_if(motion.begin(), motion.end(), [](char c) { return c != ' ' && c != '\t'; });
    items.append(DecodeText(commands.Names[i], page) + QStringLiteral(" (") + sizeWord +
                 QStringLiteral(" = ") + QString::number(size) + QLatin1Char(')'));
  }
  return items;
}

QString CommandItemName(const QString& item) {
  const qsizetype at = item.indexOf(QStringLiteral(" ("));
  return at < 0 ? item : item.left(at);
}

const QStringList& StateControllerTypes() {
  static const QStringList types =
      QStringLiteral(
          "AfterImage AfterImageTime AllPalFX AngleAdd AngleDraw AngleMul AngleSet "
          "AppendToClipboard AssertSpecial AttackDist AttackMulSet BGPalFX BindToParent BindToRoot "
          "BindToTarget ChangeAnim ChangeAnim2 ChangeState ClearClipboard Clsn2 CtrlSet "
          "DefenceMulSet DestroySelf DisplayToClipboard EnvColor EnvShake Explod ExplodBindTime "
          "FallEnvShake ForceFeedback GameMakeAnim Gravity Helper HitAdd HitBy HitDef "
          "HitFallDamage HitFallSet HitFallVel HitOverride HitVelSet LifeAdd LifeSet MakeDust "
          "ModifyExplod MoveHitReset NotHitBy Null Offset PalFX ParentVarAdd ParentVarSet Pause "
          "PlayerPush PlaySnd PosAdd PosFreeze PosSet PowerAdd PowerSet Projectile RemoveExplod "
          "ReversalDef ScreenBound SelfState SndPan SprPriority StateTypeSet StopSnd SuperPause "
          "TargetBind TargetDrop TargetFacing TargetLifeAdd TargetPowerAdd TargetState "
          "TargetVelAdd TargetVelSet Turn VarAdd VarRandom VarRangeSet VarSet VelAdd VelMul "
          "VelSet Width")
          .split(QLatin1Char(' '));
  return types;
}

TStateEntry ClearedStateEntry() {
  TStateEntry entry;
  entry.Triggers = {"triggerall = command = \"\"", "trigger1 = (statetype = s) && ctrl"};
  return entry;
}

TStateEntry LoadStateEntry(const QList<QByteArray>& lines, int k) {
  TStateEntry entry;
  entry.Index = k;
  entry.Type.clear();
  const qsizetype header = EntryHeader(lines, k);
  if (header < 0) return entry;

  entry.Label = HeaderLabel(lines[header]);
  const qsizetype move = MoveCommentLine(lines, header);
  if (move >= 0) entry.MoveName = CommentText(lines[move]);

  for (qsizetype i = header + 1; i < lines.size() && !IsSectionLine(lines[i]); ++i) {
    const QByteArray line = TrimText(lines[i]);
    if (LineHasKey(line, "type"))
      entry.Type = SettingValue(line);
    else if (LineHasKey(line, "value"))
      entry.Value = SettingValue(line);
    else if (!line.isEmpty() && !line.startsWith(';'))
      entry.Triggers.append(line);
  }

  for (const QByteArray& line : entry.Triggers) {
    if (!line.toLower().contains("command")) continue;
    entry.CommandName = TrimText(Quoted(line));
    break;
  }
  return entry;
}

bool UpdateStateEntry(QList<QByteArray>& lines, int k, const QList<QByteArray>& newLines) {
  const qsizetype header = EntryHeader(lines, k);
  if (header < 0) return false;

  // The lines the dialog showed, in file order, and how each showed.
  QList<qsizetype> shownAt;
  const qsizetype move = MoveCommentLine(lines, header);
  if (move >= 0) shownAt.append(move);
  shownAt.append(header);
  for (qsizetype i = header + 1; i < lines.size() && !IsSectionLine(lines[i]); ++i)
    if (!IsEmptyLine(lines[i]) && !IsCommentLine(lines[i])) shownAt.append(i);
  QList<QByteArray> oldShown, newShown;
  for (const qsizetype at : shownAt) oldShown.append(ShownLine(lines[at]));
  for (const QByteArray& line : newLines) newShown.append(ShownLine(line));

  // Lines shown alike stay. Those the diff leaves over but that are still there elsewhere
  // (the preview writes type before value, the author may not have) stay too.
  const QList<std::pair<qsizetype, qsizetype>> common = CommonLines(oldShown, newShown);
  std::vector<bool> oldKept(oldShown.size(), false), newKept(newShown.size(), false);
  for (const auto& [o, n] : common) oldKept[o] = newKept[n] = true;
  for (qsizetype n = 0; n < newShown.size(); ++n) {
    if (newKept[n]) continue;
    for (qsizetype o = 0; o < oldShown.size(); ++o) {
      if (oldKept[o] || oldShown[o] != newShown[n]) continue;
      oldKept[o] = newKept[n] = true;
      break;
    }
  }

  // Between two kept lines, the old lines that went are replaced in order by the new lines
  // that came, where they stood; new lines left over follow the last of them, or the kept
  // line before (at the start, they go ahead of the first kept line).
  struct TChange {
    qsizetype At;
    QList<QByteArray> Put;
    bool Removes;
  };
  QList<TChange> changes;
  auto hunk = [&](qsizetype oldFrom, qsizetype oldTo, qsizetype newFrom, qsizetype newTo,
                  qsizetype after, qsizetype before) {
    QList<qsizetype> gone;
    for (qsizetype o = oldFrom; o < oldTo; ++o)
      if (!oldKept[o]) gone.append(shownAt[o]);
    QList<QByteArray> came;
    for (qsizetype n = newFrom; n < newTo; ++n)
      if (!newKept[n]) came.append(newLines[n]);
    for (qsizetype i = 0; i < gone.size(); ++i)
      changes.append(
          {gone[i], i < came.size() ? QList<QByteArray>{came[i]} : QList<QByteArray>{}, true});
    if (came.size() <= gone.size()) return;
    const QList<QByteArray> rest = came.mid(gone.size());
    if (!gone.isEmpty())
      changes.append({gone.last() + 1, rest, false});
    else if (after >= 0)
      changes.append({after + 1, rest, false});
    else
      changes.append({before, rest, false});
  };
  qsizetype oldFrom = 0, newFrom = 0, after = -1;
  for (const auto& [o, n] : common) {
    hunk(oldFrom, o, newFrom, n, after, shownAt[o]);
    oldFrom = o + 1;
    newFrom = n + 1;
    after = shownAt[o];
  }
  hunk(oldFrom, oldShown.size(), newFrom, newShown.size(), after, header);

  // No two changes share a line; made from the bottom up, each finds its line where it was.
  std::sort(changes.begin(), changes.end(),
            [](const TChange& a, const TChange& b) { return a.At > b.At; });
  for (const TChange& change : changes) {
    if (change.Removes) lines.remove(change.At);
    for (qsizetype i = change.Put.size() - 1; i >= 0; --i) lines.insert(change.At, change.Put[i]);
  }
  return true;
}

QList<QByteArray> EntryHeadAsWritten(const QList<QByteArray>& lines, int k) {
  const qsizetype header = EntryHeader(lines, k);
  if (header < 0) return {};
  QList<QByteArray> head;
  if (const qsizetype move = MoveCommentLine(lines, header); move >= 0) head.append(lines[move]);
  head.append(lines[header]);
  for (qsizetype i = header + 1; i < lines.size() && !IsSectionLine(lines[i]); ++i)
    if (LineHasKey(lines[i], "type") || LineHasKey(lines[i], "value")) head.append(lines[i]);
  return head;
}

QList<QByteArray> EntryHeadLines(const TStateEntry& entry) {
  QList<QByteArray> lines;
  if (!entry.MoveName.isEmpty()) lines.append(';' + entry.MoveName);
  lines.append(entry.Label.isEmpty() ? QByteArray("[State -1]")
                                     : "[State -1, " + entry.Label + ']');
  lines.append("type = " + entry.Type);
  if (!entry.Value.isEmpty()) lines.append("value = " + entry.Value);
  return lines;
}

int LastTriggerNumber(const QList<QByteArray>& triggers) {
  int number = 0;
  for (const QByteArray& line : triggers) {
    if (line.size() < 7 || line.left(7).toLower() != "trigger") continue;
    if (line.mid(7, 3).toLower() == "all") continue;
    const qsizetype equals = line.indexOf('=');
    const QByteArray digits = TrimText(equals < 0 ? line.mid(7) : line.mid(7, equals - 8));
    bool ok = false;
    const int read = digits.toInt(&ok);
    number = ok ? read : 1;
  }
  return number;
}

QList<QByteArray> ComboTriggerLines(const QList<QByteArray>& triggers,
                                    const QList<QByteArray>& stateValues,
                                    const QByteArray& comboTrigger) {
  QList<QByteArray> lines;
  const int last = LastTriggerNumber(triggers);
  for (qsizetype j = 1; j <= stateValues.size(); ++j) {
    const QByteArray trigger = "trigger" + QByteArray::number(last + j);
    lines.append(trigger + " = stateno = " + stateValues[j - 1]);
    lines.append(trigger + " = " + comboTrigger);
  }
  return lines;
}

void ReplaceChangedLines(TTextBuffer& buffer, const QList<QByteArray>& lines) {
  const QList<QByteArray> old = SplitLines(buffer.Bytes());
  const qsizetype shorter = std::min(old.size(), lines.size());
  qsizetype head = 0;
  while (head < shorter && old[head] == lines[head]) ++head;
  qsizetype tail = 0;
  while (tail < shorter - head && old[old.size() - 1 - tail] == lines[lines.size() - 1 - tail])
    ++tail;
  for (qsizetype i = head; i < old.size() - tail; ++i) buffer.DeleteLine(static_cast<int>(head));
  for (qsizetype i = head; i < lines.size() - tail; ++i)
    buffer.InsertLine(static_cast<int>(i), lines[i]);
}
