#pragma once
// Indexes of the state headers in script text, shown in the lists beside the editors:
//
//   TStateDef   every "[Statedef 200]" of a CNS/ST text, with the state's "type" value
//   TState      every "[State -1, Fireball]" of a CMD text, with its label
//
// Both are rebuilt from the whole text on every refresh and never change the text. Lines
// are matched the forgiving way (see ScriptLines.h). Numbers and labels are kept as bytes of
// the file's code page; the lists show them as Latin-1, as the editors do.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "scripts/CodePage.h"

struct TStateItem {
  // The text between the keyword and the closing bracket, or the first comma in a CMD.
  QByteArray Number;
  // TStateDef: the state's type as written ("S"); TState: the label after the comma.
  QByteArray Detail;

  bool operator==(const TStateItem&) const = default;
};

class TStateDef {
 public:
  QList<TStateItem> Items;
  QByteArray Text;    // the text last scanned
  int FoundLine = 0;  // 0-based line found by the last Locate

  // One entry per line starting with "[statedef", in text order.
  void Scan(const QByteArray& text);

  // The value of the state's first "type" line, searched from `firstLine` up to the next
  // section header; empty when there is none. Comment lines never count.
  static QByteArray ReadType(qsizetype firstLine, const QList<QByteArray>& lines);

  // FoundLine becomes the first line whose trimmed start, lower-cased, reads
  // "[statedef " + number. The compare covers only that many characters, so 20 also finds
  // an earlier "[Statedef 200]"; a header with two blanks or none after the keyword is
  // never found. Without a match FoundLine keeps its value.
  void Locate(const QByteArray& number, const QByteArray& text);
};

class TState {
 public:
  QList<TStateItem> Items;
  QByteArray Text;
  int FoundLine = 0;

  // One entry per line starting with "[state " (so never a "[Statedef" line).
  void Scan(const QByteArray& text);

  // FoundLine becomes the line of the ordinal-th (1-based) "[state " header, 0 when there
  // are fewer. Labels may repeat, so the list jumps by position, not by name.
  void Locate(int ordinal, const QByteArray& text);
};

// --- Rows of the two lists -----------------------------------------------------------------

// The language texts that name the state types in the "Tipo" column.
struct TStateTypeLabels {
  QString Stand;     // zStand
  QString Crouch;    // zCrouch
  QString Air;       // zCAir
  QString Previous;  // zPrev

  // Fills the four texts through a lookup by language key, such as TzLang::Text.
  static TStateTypeLabels FromLookup(const std::function<QString(const QString&)>& text);
};

// "Stand (S)" for the types s, c, a and u in either case; empty for any other type
// (such as L) and for a state without one.
QString StateTypeText(const QByteArray& detail, const TStateTypeLabels& labels);

// Column 0 "StateDef" (the number) and column 1 "Tipo" (StateTypeText) of the CNS/ST list.
QString StateDefCellText(const TStateItem& item, int column, const TStateTypeLabels& labels);

// Column 0 "State" (the number) and column 1 "Nome" (the label) of the CMD list, in the
// command file's code page.
QString CmdStateCellText(const TStateItem& item, int column, TCodePage page);
