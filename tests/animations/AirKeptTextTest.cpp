// Saving keeps the author's text: unchanged actions go back as they were read, edited and
// new ones take the fixed layout.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <string>

#include "animations/Air.h"
#include "animations/AirOps.h"
#include "support/TestSupport.h"

namespace {

TAIR Read(const QByteArray& text) {
  TAIR air;
  air.LoadFromBytes(text);
  return air;
}

std::string Std(const QByteArray& b) {
  return b.toStdString();
}

// An action alone in the fixed layout, as it stands between kept pieces.
QByteArray Fixed(const TAIRAction& action) {
  TAIR one;
  one.Actions = {action};
  return one.SaveToBytes(TAIRLayout::Fixed).chopped(2);  // without the file's last line
}

// Comments on header and frame lines, as authors write them.
const QByteArray kThree =
    ";name 0\r\n[Begin Action 0] ; c\r\n0,0, 0,0, 5 ; frame\r\n"
    ";name 1\r\n[Begin Action 1] ; c\r\n0,0, 0,0, 5 ; frame\r\n"
    ";name 2\r\n[Begin Action 2] ; c\r\n0,0, 0,0, 5 ; frame\r\n";

TEST(AirKeptText, CommentsOnHeaderAndFrameLinesStayWithTheirAction) {
  QByteArray text = kThree;
  for (int save = 0; save < 3; ++save) {
    const TAIR air = Read(text);
    ASSERT_EQ(air.Count(), 3);
    for (int i = 0; i < 3; ++i) {
      const TAIRAction& a = air.Actions[i];
      EXPECT_EQ(Std(a.Name), "name " + std::to_string(i));
      EXPECT_EQ(Std(a.Comment), "") << "action " << i << ": nothing above its name is its own";
      EXPECT_EQ(Std(a.HeaderComment), "; c");
      ASSERT_EQ(a.Frames.size(), 1u);
      EXPECT_EQ(Std(a.Frames[0].Comment), "; frame");
    }
    text = air.SaveToBytes();
    EXPECT_EQ(Std(text), Std(kThree)) << "save " << save + 1;
  }
}

// The line right above a header names the action only when no action before it holds
// that line; comment lines are looked for above it down to that action.
TEST(AirKeptText, NameAndCommentStopAtTheActionBefore) {
  const struct {
    const char* what;
    QByteArray text;
    const char* name;
    const char* comment;
  } cases[] = {
      {"a frame line with a comment right above the header",
       "[Begin Action 0]\n0,0, 0,0, 5 ; frame\n[Begin Action 1]\n0,0, 0,0, 5\n", "", ""},
      {"a header with a comment right above the header",
       "[Begin Action 0] ; zero\n[Begin Action 1] ; passed over\n[Begin Action 2]\n0,0,0,0,5\n", "",
       ""},
      {"a box line with a comment, then comment lines",
       "[Begin Action 0]\nClsn2: 1\n Clsn2[0] = 1,2,3,4 ; head\n0,0, 0,0, 5 ; f\n\n; walking\n"
       ";Walk\n[Begin Action 20]\n0,0, 0,0, 5\n",
       "Walk", "; walking"},
      {"comment lines between frames belong to the next action only below the last frame",
       "[Begin Action 0]\n0,0, 0,0, 5\n; inside\n0,0, 0,0, 5 ; f\n; below\n\n; more\n;Run\n"
       "[Begin Action 21]\n0,0, 0,0, 5\n",
       "Run", "; below\r\n; more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TAIR air = Read(c.text);
    ASSERT_GE(air.Count(), 2);
    EXPECT_EQ(Std(air.Actions.back().Name), c.name);
    EXPECT_EQ(Std(air.Actions.back().Comment), c.comment);
    EXPECT_EQ(Std(air.SaveToBytes()), Std(c.text));
  }
}

// Texts of every shape come back byte for byte, and what they write reads as they did.
TEST(AirKeptText, UnchangedTextsComeBackByteForByte) {
  const QByteArray texts[] = {
      kThree,
      QByteArray(kThree).replace("\r\n", "\n"),
      kThree.chopped(2),  // no line end at the end of the file
      QByteArray(kThree).replace("\r\n", "\r"),
      "; file header\r\n\r\n\r\n;Stand\r\n[Begin Action 0]\r\nClsn2Default: 1 ; body\r\n"
      "  Clsn2[0] = -13, 0, 16, -79 ; whole\r\n0,0, 0,0, 10\r\n\r\n\r\n\r\n; between\r\n"
      "0,1,0,0,-1,h,a ; last\r\n\r\n; end of file\r\n\r\n",
      "[Begin Action 0]\n0,0,0,0,1\n\tLoopstart   ; x\n0,1,0,0,2\n\n\n",
      "\xEF\xBB\xBF; \x82\xA0\x82\xA2\r\n;\xC9L\xC8VE\r\n[Begin Action 5]\r\n1,1, 0,0, 5\r\n",
      "",
      "\r\n\r\n",
      "; only comments, no action\r\n",
      // Files the reader reads in odd ways.
      "[Begin Action 1]\n\n[Begin Action 2]\n0,0, 0,0, 3\n[Begin Action 3]",
      "[Begin Action 0]\n0,0,0,0,1\nClsn1: 1\n Clsn1[0] = 1,2,3,4\nLoopstart\n[Begin Action 1]\n"
      "0,1,0,0,1\n",
      "[Begin Action 1]\n[Begin Action 2]\n0,0,0,0,1\n",
      "0,0,0,0,1\nClsn1: 1\n;x\n[Begin Action 3]\n1,1,1,1,1\nClsn1: 9\n Clsn1[0] = 1,2,3,4",
  };
  for (const QByteArray& text : texts) {
    SCOPED_TRACE(Std(text));
    const TAIR air = Read(text);
    const QByteArray saved = air.SaveToBytes();
    EXPECT_EQ(Std(saved), Std(text));
    EXPECT_EQ(Read(saved).Actions, air.Actions);
  }
}

// A text of pieces, each standing for one action's lines in the file.
const QByteArray kPreamble = "\r\n";
const QByteArray kPieces[] = {
    "; standing\r\n;Stand ; idle\r\n[Begin Action 0] ; stand\r\nClsn2Default: 1\r\n"
    "  Clsn2[0] = -13, 0, 16, -79 ; body\r\n0,0, 0,0, 10 ; first\r\n0,1, 0,0, 10\r\n\r\n",
    ";Walk\r\n[Begin Action 20]\r\n20,0,  5,0, 6 ; step\r\n20,1,  5,0, 6,H\r\n\r\n\r\n",
    "; hits\r\n;Punch\r\n[Begin Action 200]\r\nClsn1: 1\r\n  Clsn1[0] = 10, -60, 40, -50\r\n"
    "200,0, 0,0, 3 ; hit\r\n",
};
const QByteArray kTail = "\r\n; end\r\n";

QByteArray Text(const std::vector<int>& order) {
  QByteArray text = kPreamble;
  for (int i : order) text += kPieces[i];
  return text + kTail;
}

// An edited action keeps its lines: only those of what changed are written anew, and the
// other actions keep theirs.
TEST(AirKeptText, AnEditedActionChangesOnlyTheLinesOfWhatChanged) {
  const struct {
    const char* what;
    int action;
    std::function<void(TAIRAction&)> edit;
    QByteArray from, to;  // in the action's piece
  } cases[] = {
      {"a frame time", 1, [](TAIRAction& a) { a.Frames[0].Time = 7; }, "20,0,  5,0, 6 ; step",
       "20,0, 5,0, 7 ; step"},
      {"a frame added", 0, [](TAIRAction& a) { AddFrame(a, 0); }, "; first\r\n",
       "; first\r\n-1,-1, 0,0, 0\r\n"},
      {"a frame deleted", 1, [](TAIRAction& a) { DeleteFrame(a, 1); }, "20,1,  5,0, 6,H\r\n", ""},
      {"a box moved", 2, [](TAIRAction& a) { a.Frames[0].Clsn1->front().X1 += 1; },
       "Clsn1[0] = 10,", "Clsn1[0] = 11,"},
      {"a box added", 2,
       [](TAIRAction& a) {
         a.Frames[0].Clsn1->push_back({1, 2, 3, 4, 0});
       },
       "Clsn1: 1\r\n  Clsn1[0] = 10, -60, 40, -50\r\n",
       "Clsn1: 2\r\n  Clsn1[0] = 10, -60, 40, -50\r\n  Clsn1[1] = 1, 2, 3, 4\r\n"},
      {"the boxes of a frame gone", 2, [](TAIRAction& a) { a.Frames[0].Clsn1.reset(); },
       "Clsn1: 1\r\n  Clsn1[0] = 10, -60, 40, -50\r\n", ""},
      {"boxes for a frame that had none", 1,
       [](TAIRAction& a) {
         a.Frames[1].Clsn2 = TAIRClsnList{{-5, -9, 5, 0, 1}};
       },
       "20,1,", "Clsn2: 1\r\n  Clsn2[0] = -5, -9, 5, 0\r\n20,1,"},
      {"a default box moved", 0, [](TAIRAction& a) { a.Clsn2Default.front().Y2 = 0; },
       "16, -79 ; body", "16, 0 ; body"},
      {"a loop start", 1, [](TAIRAction& a) { a.Frames[1].LoopStart = true; }, "20,1,",
       "Loopstart\r\n20,1,"},
      {"the name", 2, [](TAIRAction& a) { a.Name = "Jab"; }, ";Punch", ";Jab"},
      {"the number", 1, [](TAIRAction& a) { a.Number = 21; }, "Action 20]", "Action 21]"},
      {"the flip of all frames", 1, [](TAIRAction& a) { ApplyFlipToAll(a, "V"); },
       "20,0,  5,0, 6 ; step\r\n20,1,  5,0, 6,H", "20,0, 5,0, 6,V ; step\r\n20,1, 5,0, 6,V"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TAIR air = Read(Text({0, 1, 2}));
    c.edit(air.Actions[c.action]);
    QByteArray piece = kPieces[c.action];
    ASSERT_EQ(piece.count(c.from), 1);
    piece.replace(c.from, c.to);
    QByteArray expected = kPreamble;
    for (int i = 0; i < 3; ++i) expected += i == c.action ? piece : kPieces[i];
    expected += kTail;
    const QByteArray saved = air.SaveToBytes();
    EXPECT_EQ(Std(saved), Std(expected));
    EXPECT_EQ(Read(saved).Actions, air.Actions);
  }

  // Lines that cannot say what the action became (a name where the action has no name
  // line) give the action the fixed layout.
  TAIR air = Read("[Begin Action 0]\r\n0,0, 0,0, 5\r\n");
  air.Actions[0].Name = "Stand";
  EXPECT_EQ(Std(air.SaveToBytes()), Std(Fixed(air.Actions[0])));

  // Comments on lines that survive the edit are written with them.
  air = Read(Text({0, 1, 2}));
  air.Actions[0].Frames[1].Time = 11;
  EXPECT_EQ(Std(Fixed(air.Actions[0])),
            "; standing\r\n;Stand ; idle\r\n[Begin Action 0] ; stand\r\nClsn2Default: 1\r\n"
            "  Clsn2[0] = -13, 0, 16, -79\r\n0,0, 0,0, 10 ; first\r\n0,1, 0,0, 11\r\n\r\n");
}

TEST(AirKeptText, NewMovedAndDeletedActionsLeaveTheOthersAsTheyWere) {
  {
    TAIR air = Read(Text({0, 1, 2}));
    const int added = AddAction(air, 0);
    EXPECT_EQ(Std(air.SaveToBytes()), Std(kPreamble + kPieces[0] + Fixed(air.Actions[added]) +
                                          kPieces[1] + kPieces[2] + kTail));
  }
  {
    TAIR air = Read(Text({1, 0, 2}));
    SortActions(air);
    EXPECT_EQ(Std(air.SaveToBytes()), Std(Text({0, 1, 2}))) << "each action keeps its lines";
  }
  {
    TAIR air = Read(Text({0, 1, 2}));
    DeleteAction(air, 1);
    EXPECT_EQ(Std(air.SaveToBytes()), Std(Text({0, 2})));
  }
  {
    // The last action's text goes elsewhere; a line end is added only where the file had
    // none and more text follows.
    TAIR air = Read(kThree.chopped(2));
    std::swap(air.Actions[1], air.Actions[2]);
    const QByteArray saved = air.SaveToBytes();
    EXPECT_EQ(Std(saved), Std(";name 0\r\n[Begin Action 0] ; c\r\n0,0, 0,0, 5 ; frame\r\n"
                              ";name 2\r\n[Begin Action 2] ; c\r\n0,0, 0,0, 5 ; frame\r\n"
                              ";name 1\r\n[Begin Action 1] ; c\r\n0,0, 0,0, 5 ; frame\r\n"));
  }
  {
    // Edited back in as text without a change, an action is still the one read.
    TAIR air = Read(Text({0, 1, 2}));
    ReplaceActionWithText(air, 1, air.ActionToLines(1));
    EXPECT_EQ(Std(air.SaveToBytes()), Std(Text({0, 1, 2})));
  }
  {
    // The fixed layout on request.
    const TAIR air = Read(Text({0, 1, 2}));
    EXPECT_EQ(Std(air.SaveToBytes(TAIRLayout::Fixed)),
              Std(Fixed(air.Actions[0]) + Fixed(air.Actions[1]) + Fixed(air.Actions[2]) + "\r\n"));
  }
}

// Texts where what one action's lines say depends on the lines around them. Whatever is
// moved, dropped, added or edited, the text saved reads back as the document.
TEST(AirKeptText, PiecesThatNeedTheirNeighboursAreNotSeparated) {
  const QByteArray texts[] = {
      // Boxes and a loop start after the last frame go to the next action's first frame.
      "[Begin Action 0]\n0,0,0,0,1\nClsn1: 1\n Clsn1[0] = 1,2,3,4\nLoopstart\n\n;One\n"
      "[Begin Action 1]\n0,1,0,0,1\n;Two\n[Begin Action 2]\n0,2,0,0,1\n",
      // ... through an action without frames.
      "[Begin Action 0]\n0,0,0,0,1\nClsn2: 1\n Clsn2[0] = 1,2,3,4\n[Begin Action 1]\n\n"
      "[Begin Action 2]\n0,2,0,0,1\n",
      // An action without frames gets its filler frame from the header after it.
      "[Begin Action 0]\n;One\n[Begin Action 1]\n0,1,0,0,1\n[Begin Action 2]\n0,2,0,0,1\n",
      // A header ending its action's lines, and one starting them.
      "[Begin Action 0]\n0,0,0,0,1\n[Begin Action 1]\n;x\n[Begin Action 2]\n0,2,0,0,1\n",
      // A header passed over, right below another.
      "[Begin Action 0]\n[Begin Action 7]\n0,0,0,0,1\n[Begin Action 1]\n[Begin Action 8]\n"
      "0,1,0,0,1",
      // A box block cut short by the end of the file reads the lines after it.
      ";a\n[Begin Action 0]\n0,0,0,0,1\n;b\n[Begin Action 1]\n0,1,0,0,1\nClsn1: 5\n"
      " Clsn1[0] = 1,2,3,4",
      // Last lines that change how the next line reads: a line neither empty nor read (it
      // would name a header right below it), a box header without boxes, and one passed
      // over by another.
      "; note\ngarbage\n;c\n[Begin Action 0]\n0,0,0,0,1\n[Begin Action 1]\n0,1,0,0,1\n",
      "[Begin Action 0]\n0,0,0,0,1\n; aside\nstray\n;n1\n[Begin Action 1]\n0,1,0,0,1\n"
      "[Begin Action 2]\n0,2,0,0,1\n",
      "[Begin Action 0]\n0,0,0,0,1\nClsn1Default: 1\n;n\n[Begin Action 1]\n0,1,0,0,1\n"
      "[Begin Action 2]\n0,2,0,0,1\n",
      "[Begin Action 0]\n0,0,0,0,1\nClsn1Default: 1\nClsn1Default: 1\n[Begin Action 1]\n"
      "0,1,0,0,1\n",
      // Lines above the first header that would be frames anywhere else.
      "1,1,1,1,1 ; above\n;First\n[Begin Action 0]\n0,0,0,0,1\n;Second\n[Begin Action 1]\n"
      "0,1,0,0,1\n",
  };
  using TChange = std::function<void(TAIR&, int)>;
  const struct {
    const char* what;
    TChange change;
  } changes[] = {
      {"moved to the front",
       [](TAIR& air, int i) {
         std::rotate(air.Actions.begin(), air.Actions.begin() + i, air.Actions.begin() + i + 1);
       }},
      {"moved to the end",
       [](TAIR& air, int i) {
         std::rotate(air.Actions.begin() + i, air.Actions.begin() + i + 1, air.Actions.end());
       }},
      {"deleted", [](TAIR& air, int i) { air.Actions.erase(air.Actions.begin() + i); }},
      {"edited", [](TAIR& air, int i) { air.Actions[i].Number += 100; }},
      {"a new action after it", [](TAIR& air, int i) { AddAction(air, i); }},
      {"a new action before it", [](TAIR& air, int i) { AddAction(air, i - 1); }},
  };
  for (const QByteArray& text : texts) {
    const int count = Read(text).Count();
    for (const auto& c : changes)
      for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(Std(text) + " / action " + std::to_string(i) + " " + c.what);
        TAIR air = Read(text);
        c.change(air, i);
        const QByteArray saved = air.SaveToBytes();
        // Compared in the fixed layout: boxes handed to the next action keep the frame tag
        // of the action they were read in, which is none of the layout's business.
        EXPECT_EQ(Std(Read(saved).SaveToBytes(TAIRLayout::Fixed)),
                  Std(air.SaveToBytes(TAIRLayout::Fixed)))
            << Std(saved);
      }
  }
}

// Every action with inline comments; reading costs no more than the text.
TEST(AirKeptText, TenThousandActionsWithInlineCommentsComeBackAsRead) {
  QByteArray text;
  for (int i = 0; i < 10000; ++i) {
    const QByteArray n = QByteArray::number(i);
    text += ";name " + n + "\r\n[Begin Action " + n + "] ; c\r\n0,0, 0,0, 5 ; frame\r\n" +
            (i % 3 == 0 ? "\r\n" : "");
  }
  const TAIR air = Read(text);
  ASSERT_EQ(air.Count(), 10000);
  EXPECT_TRUE(air.Actions.back().Comment.isEmpty());
  EXPECT_EQ(Std(air.Actions.back().Name), "name 9999");
  const QByteArray saved = air.SaveToBytes();
  EXPECT_EQ(saved.size(), text.size());
  EXPECT_TRUE(saved == text);
}

TEST(AirKeptText, SavingTwiceToAFileKeepsItsBytes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("three.air");
  mvtest::WriteAll(path, kThree);
  for (int save = 0; save < 3; ++save) {
    TAIR air;
    air.LoadFromFile(path);
    air.SaveToFile(path);
    EXPECT_EQ(Std(mvtest::ReadAll(path)), Std(kThree)) << "save " << save + 1;
  }
}

}  // namespace
