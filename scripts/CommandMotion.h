#pragma once
// What the two command editor dialogs compute, apart from their widgets: the keypad tokens
// a motion is built from, turning tokens into a motion line and a motion line back into
// tokens, where the token pictures go in the strip, and the fields of one "[State -1" entry
// of the state section as the state dialog shows and writes them.
//
// Everything here takes and gives the CMD text's bytes (lines without their line ends).
#include <QByteArray>
#include <QList>
#include <QSize>
#include <QStringList>

#include "scripts/CodePage.h"

class TComandos;
class TTextBuffer;

// ---------------------------------------------------------------- motion tokens

// The four kinds of keypad token; each kind has one picture size.
enum class TTokenClass { Direction, Button, Digit, Modifier };

// The 29 tokens, directions first, then buttons, digits and modifiers.
const QList<QByteArray>& MotionTokens();
// The keypad rows, left to right.
const QList<QList<QByteArray>>& KeypadRows();
// The kind of a token; anything unknown counts as a direction, as wide as the widest.
TTokenClass TokenClass(const QByteArray& token);

// The motion written for the tokens: directions and buttons are separated by "," except
// before "+"; modifiers and digits stick to what follows ("~D,DF,F,x", "a+b", "~30a").
QByteArray ComposeMotion(const QList<QByteArray>& tokens);
// The tokens of a motion line as written by hand. Only a direction followed directly by
// "," or "+" (or the end) is a token, so "D ,DF" gives DF alone; blanks, ">", and
// capital button letters give nothing.
QList<QByteArray> SplitMotion(const QByteArray& motion);

// Where each token's picture goes in a strip `boxHeight` high: from the left edge, each
// centred vertically (the half of the spare height truncated toward zero), the next one 2
// pixels after it.
struct TTokenPlace {
  QByteArray Token;
  int X = 0;
  int Y = 0;
  bool operator==(const TTokenPlace&) const = default;
};
// `sizes` holds the picture size of each TTokenClass, in enum order.
QList<TTokenPlace> StripLayout(const QList<QByteArray>& tokens, const QList<QSize>& sizes,
                               int boxHeight);

// ---------------------------------------------------------------- command items

// One item per command for the command drop-down: "QCF_x (<sizeWord> = 9)", the motion
// counted without its blanks, the name read in `page`. Empty unless every command has its
// name.
QStringList CommandItems(const TComandos& commands, const QString& sizeWord, TCodePage page);
// The command name an item shows: its text before " (".
QString CommandItemName(const QString& item);

// ---------------------------------------------------------------- state entries

// The controllers the type drop-down offers, in order.
const QStringList& StateControllerTypes();

struct TStateEntry {
  int Index = -1;       // the entry among the "[State -1" lines; -1 for a new one
  QByteArray MoveName;  // the comment right above the header (blank lines between allowed)
  QByteArray Label;     // "[State -1, <label>]"
  QByteArray Type = "ChangeState";
  QByteArray Value;
  QList<QByteArray> Triggers;  // every other line of the entry
  QByteArray CommandName;      // of the first trigger line that names a command
};

// A new entry, as the dialog starts one: a ChangeState on the ready-stance trigger.
TStateEntry ClearedStateEntry();
// Entry `k` (0-based among the lines starting with "[State -1"); an entry not there loads
// empty fields with its index kept.
TStateEntry LoadStateEntry(const QList<QByteArray>& lines, int k);
// Puts `newLines` (what the dialog writes: head lines, triggers, combo triggers) in place of
// entry `k`, changing only what differs from what the dialog loaded from it: a line that
// shows as one of the new lines keeps its bytes (its spacing, the comment after a value),
// a changed line is replaced where it stands, and the lines the dialog never shows (blank
// lines, comment lines inside the entry, such as a commented-out trigger) stay where they
// are. False, changing nothing, when there is no entry `k`.
bool UpdateStateEntry(QList<QByteArray>& lines, int k, const QList<QByteArray>& newLines);
// The head of entry `k` as the text has it: the comment naming it, its header, its type and
// value lines. Written back with UpdateStateEntry, they change nothing.
QList<QByteArray> EntryHeadAsWritten(const QList<QByteArray>& lines, int k);
// The lines written above the triggers: the move comment, header, type and value.
QList<QByteArray> EntryHeadLines(const TStateEntry& entry);
// The number of the last numbered trigger line (the last one wins, 1 when it does not
// read); 0 without any.
int LastTriggerNumber(const QList<QByteArray>& triggers);
// Two trigger lines for each chained state value, numbered on after the last trigger.
QList<QByteArray> ComboTriggerLines(const QList<QByteArray>& triggers,
                                    const QList<QByteArray>& stateValues,
                                    const QByteArray& comboTrigger);

// ---------------------------------------------------------------- writing

// Makes the buffer's lines `lines` by deleting and inserting only the lines that differ,
// so that the bytes of every other line (and its line end) stay as they were.
void ReplaceChangedLines(TTextBuffer& buffer, const QList<QByteArray>& lines);
