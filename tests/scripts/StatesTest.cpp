/*
 * Checks the two header indexes, TStateDef and TState, and the rows that show them. Scan fills
 * Items with a Number and a Detail for each header, while Locate searches a text and sets
 * FoundLine. The input is short handwritten script text with comments, odd spacing, broken headers
 * and mixed line breaks. The models read an index through a pointer and keep their own row count,
 * which follows a new Scan only after Refresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Helpers.h"
#include "scripts/StateListModel.h"
#include "scripts/States.h"
#include "support/TestSupport.h"

namespace {

using TRows = std::vector<std::pair<std::string, std::string>>;

// Turns a scan into plain pairs, so that one comparison covers all rows and GoogleTest can print
// both sides.
TRows Rows(const QList<TStateItem>& items) {
  TRows rows;
  for (const TStateItem& item : items)
    rows.emplace_back(item.Number.toStdString(), item.Detail.toStdString());
  return rows;
}

// Headers in every layout the index meets, with all three kinds of line break.
const QByteArray kCnsText =
    "; [Statedef 1] only in a comment\r\n"
    "  [STATEDEF 200]\r\n"
    "type = S\n"
    "[Statedef 201\r"
    ";type = C\r\n"
    "Type=A;air\r\n"
    "[Statedef 202, foo] ; two\n"
    "movetype = A\n"
    "type = L\n"
    "type = S\n"
    "[Statedef 203]\n"
    "[State 203, 1]\n"
    "type = ChangeState\n"
    "[statedef 204]\n"
    "  tYPE  =  u  ; previous\n"
    "[Statedef \xE9t\xE9]\r\n"
    "type\r\n";

// The commented header gives no row. "[Statedef 201" has no bracket, so its number is empty; its
// commented type is passed over and "Type=A;air" gives A. 202 skips movetype and takes the first
// type, L, not the later S. The type below 203 belongs to the [State section, so 203 has none. In
// the last state a line without "=" gives the word "type" itself.
TEST(StateDefTest, ScanListsEveryHeaderWithTheFirstTypeOfItsState) {
  TStateDef index;
  index.Scan(kCnsText);
  EXPECT_EQ(Rows(index.Items), (TRows{{"200", "S"},
                                      {"", "A"},
                                      {"202, foo", "L"},
                                      {"203", ""},
                                      {"204", "u"},
                                      {"\xE9t\xE9", "type"}}));
  EXPECT_EQ(index.Text, kCnsText);

  // A new scan replaces the rows of the one before, also when the text is empty.
  index.Scan("");
  EXPECT_TRUE(index.Items.isEmpty());
}

TEST(StateDefTest, ReadTypeStopsAtTheNextSection) {
  const QList<QByteArray> lines = {"[Statedef 1]", "anim = 1", "[State 1, 0]", "type = VarSet"};
  // Reading starts at the given line, so 1 passes "anim = 1" and stops at [State 1, 0]. Starting
  // at 3, already inside that section, finds VarSet, and a start past the last line gives an empty
  // type.
  EXPECT_EQ(TStateDef::ReadType(1, lines), "");
  EXPECT_EQ(TStateDef::ReadType(3, lines), "VarSet");
  EXPECT_EQ(TStateDef::ReadType(lines.size(), lines), "");
}

TEST(StateDefTest, LocateComparesAPrefixAsLongAsTheKey) {
  const QByteArray text =
      "[Statedef 200]\r\n"    // 0
      "type = S\r\n"          // 1
      "[Statedef 20]\r\n"     // 2
      "[Statedef  30]\r\n"    // 3
      "[Statedef30]\r\n"      // 4
      "   [STATEDEF 40]\r\n"  // 5
      "[Statedef A1]\r\n";    // 6
  const struct {
    const char* number;
    int line;  // -1: not found, FoundLine stays
  } cases[] = {{"200", 0}, {"20", 0}, {"2", 0}, {"40", 5}, {"30", -1}, {"A1", -1}, {"7", -1}};
  for (const auto& c : cases) {
    TStateDef index;
    index.FoundLine = 99;
    index.Locate(c.number, text);
    EXPECT_EQ(index.FoundLine, c.line < 0 ? 99 : c.line) << c.number;
  }
}

TEST(StateTest, ScanListsNumberAndLabelOfEveryStateHeader) {
  TState index;
  // A missing comma or closing bracket gives an empty label. The blank after the comma is dropped,
  // but those before the comma and the bracket stay, as in "-1 " and "Two words ". "[State]", a
  // tab in place of the blank, and commented headers are not listed.
  index.Scan(
      "[Statedef -1]\r\n"
      "[State -1, Fireball]\r\n"
      "  [STATE -1] ; comment\r\n"
      "[State 200,1]\n"
      "[State -1 , Two words ]\r"
      "[State -1, no bracket\r\n"
      "[State]\r\n"
      "[State\t-1, tab]\r\n"
      ";[State -1, commented]\r\n");
  EXPECT_EQ(
      Rows(index.Items),
      (TRows{{"-1", "Fireball"}, {"-1", ""}, {"200", "1"}, {"-1 ", "Two words "}, {"-1", ""}}));
}

TEST(StateTest, LocateFindsTheNthHeaderEvenWhenLabelsRepeat) {
  const QByteArray text =
      "[Statedef -1]\n"      // 0
      "[State -1, Punch]\n"  // 1
      "value = 200\n"        // 2
      "[State -1, Punch]\n"  // 3
      "\n"                   // 4
      "[State -1, Kick]\n";  // 5
  // Ordinals count from 1. For 4 and 0, which match no header, FoundLine becomes 0, where
  // TStateDef::Locate would leave it as it was.
  const struct { int ordinal, line; } cases[] = {{1, 1}, {2, 3}, {3, 5}, {4, 0}, {0, 0}};
  for (const auto& c : cases) {
    TState index;
    index.FoundLine = 99;
    index.Locate(c.ordinal, text);
    EXPECT_EQ(index.FoundLine, c.line) << c.ordinal;
  }
}

TEST(StateRowsTest, TypeColumnNamesTheFourKnownTypes) {
  const TStateTypeLabels labels{"Stand", "Crouch", "Air", "Previous"};
  // The letter in brackets keeps the case it was typed in. Unknown letters and longer texts give
  // an empty cell.
  const struct {
    const char* detail;
    const char* text;
  } cases[] = {
      {"S", "Stand (S)"}, {"c", "Crouch (c)"}, {"A", "Air (A)"}, {"U", "Previous (U)"}, {"L", ""},
      {"", ""},           {"SA", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(StateTypeText(c.detail, labels), QString::fromLatin1(c.text)) << c.detail;
    EXPECT_EQ(StateDefCellText({"200", c.detail}, 1, labels), QString::fromLatin1(c.text));
  }
  // TStateDef cells take no code page. The command cells are given one, and it decides how the
  // label bytes read: C9 is É in Windows-1252, while the six Shift-JIS bytes below make three
  // characters.
  EXPECT_EQ(StateDefCellText({"\xE9", "S"}, 0, labels), QStringLiteral("\u00E9"));
  EXPECT_EQ(CmdStateCellText({"-1", "Kung \xC9"}, 0, TCodePage::Windows1252), QStringLiteral("-1"));
  EXPECT_EQ(CmdStateCellText({"-1", "Kung \xC9"}, 1, TCodePage::Windows1252),
            QStringLiteral("Kung \u00C9"));
  // "波動拳" in Shift-JIS.
  EXPECT_EQ(CmdStateCellText({"-1", "\x94\x67\x93\xae\x8c\x9d"}, 1, TCodePage::ShiftJis),
            QStringLiteral(u"波動拳"));
}

TEST(StateRowsTest, LabelsComeFromTheirLanguageKeys) {
  // The lookup returns the key with a mark added, so each label shows which key it was asked for
  // and two swapped ones would fail. The key for Air is zCAir, unlike the other three.
  const TStateTypeLabels labels =
      TStateTypeLabels::FromLookup([](const QString& key) { return key + QLatin1Char('!'); });
  EXPECT_EQ(labels.Stand, "zStand!");
  EXPECT_EQ(labels.Crouch, "zCrouch!");
  EXPECT_EQ(labels.Air, "zCAir!");
  EXPECT_EQ(labels.Previous, "zPrev!");
}

TEST(StateListModelTest, RowsFollowTheIndexAfterRefresh) {
  TStateDef states;
  states.Scan("[Statedef 0]\ntype = S\n[Statedef 10]\ntype = A\n");
  // The model reads states through this pointer, so the index has to outlive it.
  TStateDefListModel model(&states);
  model.SetLabels({"Stand", "Crouch", "Air", "Previous"});
  ASSERT_EQ(model.rowCount(), 2);
  ASSERT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole), "StateDef");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole), "Tipo");
  EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole), "10");
  EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole), "Air (A)");

  // A new scan shows only after Refresh; rows the index lost read as empty until then.
  states.Scan("[Statedef 5]\n");
  EXPECT_EQ(model.rowCount(), 2);
  // The index now holds one item while the model still counts two rows, so row 1 must give an
  // invalid value and not read past the list.
  EXPECT_FALSE(model.data(model.index(1, 0), Qt::DisplayRole).isValid());
  model.Refresh();
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole), "5");

  TState entries;
  entries.Scan("[State -1, Fireball]\n[State -1, Palm]\n");
  // No Refresh is needed here, because the entries were scanned before the model was made.
  TCmdStateListModel cmdModel(&entries);
  ASSERT_EQ(cmdModel.rowCount(), 2);
  EXPECT_EQ(cmdModel.headerData(0, Qt::Horizontal, Qt::DisplayRole), "State");
  EXPECT_EQ(cmdModel.headerData(1, Qt::Horizontal, Qt::DisplayRole), "Nome");
  EXPECT_EQ(cmdModel.data(cmdModel.index(1, 1), Qt::DisplayRole), "Palm");
}

}  // namespace
