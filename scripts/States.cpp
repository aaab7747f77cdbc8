/*
 * Lists the state headers of a script text, finds a listed header's line again and builds the cell
 * texts of both lists. Scan and Locate each split the text they are given, and entries carry no
 * line number, so a jump searches the current text anew. The cell functions need only one entry
 * and give an empty string for other columns.
 */
#include "scripts/States.h"

#include "app/Helpers.h"
#include "scripts/ScriptLines.h"

namespace {

const QByteArray kStatedef = QByteArrayLiteral("[statedef");
const QByteArray kState = QByteArrayLiteral("[state ");

}  // namespace

void TStateDef::Scan(const QByteArray& text) {
  Items.clear();
  Text = text;
  const QList<QByteArray> lines = SplitLines(text);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!LineHasKey(lines[i], kStatedef)) continue;
    const QByteArray header = TrimText(lines[i]);
    TStateItem item;
    // "[Statedef 200]" leaves " 200]", trimmed to "200]" and cut to "200". A header without the
    // blank, "[Statedef200]", gives the same number.
    item.Number = BeforeBracket(TrimText(header.mid(kStatedef.size())));
    // The search starts below the header, which is itself a section line and would end it at once.
    item.Detail = ReadType(i + 1, lines);
    Items.append(item);
  }
}

QByteArray TStateDef::ReadType(qsizetype firstLine, const QList<QByteArray>& lines) {
  for (qsizetype i = qMax<qsizetype>(firstLine, 0); i < lines.size(); ++i) {
    // The comment is cut off before the value is taken: "type = S ; stand" becomes "type = S",
    // then "S".
    if (LineHasKey(lines[i], "type"))
      return TrimText(AfterEquals(TextBefore(TrimText(lines[i]), ';')));
    if (IsSectionLine(lines[i])) break;
  }
  return {};
}

void TStateDef::Locate(const QByteArray& number, const QByteArray& text) {
  const QByteArray key = "[statedef " + number;
  const QList<QByteArray> lines = SplitLines(text);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (LineHasKey(lines[i], key)) {
      FoundLine = static_cast<int>(i);
      return;
    }
  }
}

void TState::Scan(const QByteArray& text) {
  Items.clear();
  Text = text;
  for (const QByteArray& line : SplitLines(text)) {
    if (!LineHasKey(line, kState)) continue;
    // "[State -1, Fireball]" leaves "-1, Fireball]". The number keeps a blank written before
    // the comma; the label keeps one written before the bracket.
    const QByteArray rest = TrimText(TrimText(line).mid(kState.size() - 1));
    TStateItem item;
    const qsizetype comma = rest.indexOf(',');
    if (comma < 0) {
      item.Number = BeforeBracket(rest);
    } else {
      // Only the first comma splits: "[State 200, Hit, Low]" gives "200" and the label "Hit, Low".
      item.Number = rest.left(comma);
      item.Detail = BeforeBracket(TrimText(rest.mid(comma + 1)));
    }
    Items.append(item);
  }
}

void TState::Locate(int ordinal, const QByteArray& text) {
  FoundLine = 0;
  const QList<QByteArray> lines = SplitLines(text);
  int seen = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Headers are counted by the same test as in Scan, so for the same text entry i of Items has
    // ordinal i + 1. An ordinal below 1 matches nothing.
    if (LineHasKey(lines[i], kState) && ++seen == ordinal) {
      FoundLine = static_cast<int>(i);
      return;
    }
  }
}

TStateTypeLabels TStateTypeLabels::FromLookup(const std::function<QString(const QString&)>& text) {
  return {text(QStringLiteral("zStand")), text(QStringLiteral("zCrouch")),
          text(QStringLiteral("zCAir")), text(QStringLiteral("zPrev"))};
}

QString StateTypeText(const QByteArray& detail, const TStateTypeLabels& labels) {
  // The lower-cased copy serves the comparison alone; the result shows the type as written, "s" as
  // "Stand (s)".
  const QByteArray type = LowerAscii(detail);
  const QString* label = nullptr;
  if (type == "s") {
    label = &labels.Stand;
  } else if (type == "c") {
    label = &labels.Crouch;
  } else if (type == "a") {
    label = &labels.Air;
  } else if (type == "u") {
    label = &labels.Previous;
  } else {
    return {};
  }
  return *label + QStringLiteral(" (") + QString::fromLatin1(detail) + QLatin1Char(')');
}

QString StateDefCellText(const TStateItem& item, int column, const TStateTypeLabels& labels) {
  switch (column) {
    case 0:
      return QString::fromLatin1(item.Number);
    case 1:
      return StateTypeText(item.Detail, labels);
    default:
      return {};
  }
}

QString CmdStateCellText(const TStateItem& item, int column, TCodePage page) {
  switch (column) {
    case 0:
      return DecodeText(item.Number, page);
    case 1:
      return DecodeText(item.Detail, page);
    default:
      return {};
  }
}
