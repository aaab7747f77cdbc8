#include "app/CmdSummary.h"

#include <QHash>

#include "app/Helpers.h"

namespace {

bool LineStartsWith(const QByteArray& line, const char* lowerPrefix) {
  return LowerAscii(TrimText(line)).startsWith(lowerPrefix);
}

QByteArray RemoveBlanks(const QByteArray& text) {
  QByteArray result = text;
  result.removeIf([](char c) { return c == ' ' || c == '\t'; });
  return result;
}

// The text between the first two double quotes (or after a lone one), trimmed.
QByteArray QuotedText(const QByteArray& text) {
  const qsizetype open = text.indexOf('"');
  if (open < 0) return {};
  const qsizetype close = text.indexOf('"', open + 1);
  return TrimText(close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1));
}

// "[State -1, Fireball] ; ..." names the controller "Fireball". False when the header
// gives no name, so that an earlier match keeps its label.
bool ControllerName(const QByteArray& header, QByteArray* name) {
  const QByteArray text = CutComment(header);
  const qsizetype comma = text.indexOf(',');
  if (comma < 0) return false;
  const qsizetype close = text.indexOf(']', comma + 1);
  *name = TrimText(close < 0 ? text.mid(comma + 1) : text.mid(comma + 1, close - comma - 1));
  return true;
}

// For every command name that a trigger tests with command = "name", the name of the
// state -1 controller holding the last such trigger. Triggers are compared without blanks;
// commented-out triggers do not count, and the closing quote must follow the name so that
// "QCF" does not pick up the label of a controller testing "QCF_x".
QHash<QByteArray, QByteArray> ControllerLabels(const QList<QByteArray>& lines) {
  static const QByteArray kNeedle = "command=\"";
  QHash<QByteArray, QByteArray> labels;
  qsizetype header = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray flat = RemoveBlanks(CutComment(lines[i]));
    const QByteArray lower = LowerAscii(flat);
    QByteArray label;
    bool haveLabel = false;
    bool labelRead = false;
    for (qsizetype at = lower.indexOf(kNeedle); at >= 0; at = lower.indexOf(kNeedle, at)) {
      at += kNeedle.size();
      const qsizetype close = flat.indexOf('"', at);
      if (close < 0) break;
      if (header >= 0 && !labelRead) {
        haveLabel = ControllerName(lines[header], &label);
        labelRead = true;
      }
      if (haveLabel) labels.insert(flat.mid(at, close - at), label);
      at = close + 1;
    }
    // A header is "above" the lines after it only.
    if (LineStartsWith(lines[i], "[state -1")) header = i;
  }
  return labels;
}

}  // namespace

TCmdSummary SummarizeCommands(const QList<QByteArray>& lines) {
  TCmdSummary summary;
  QHash<QByteArray, QByteArray> labels;
  bool labelsRead = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!LineStartsWith(lines[i], "[command]")) continue;
    QByteArray name;
    QByteArray motion;
    bool nameFound = false;
    bool motionFound = false;
    for (qsizetype j = i + 1; j < lines.size() && !TrimText(lines[j]).startsWith('['); ++j) {
      const QByteArray text = CutComment(lines[j]);
      if (!nameFound && LineStartsWith(text, "name")) {
        name = QuotedText(text);
        nameFound = true;
      } else if (!motionFound && LineStartsWith(text, "command")) {
        const qsizetype equals = text.indexOf('=');
        if (equals >= 0) motion = TrimText(text.mid(equals + 1));
        motionFound = true;
      }
    }
    if (!labelsRead) {
      labels = ControllerLabels(lines);
      labelsRead = true;
    }
    // A nameless command would match every trigger; it keeps its empty name.
    const QByteArray key = RemoveBlanks(name);
    summary.Labels.append(key.isEmpty() ? name : labels.value(key, name));
    summary.Motions.append(motion);
  }
  return summary;
}
