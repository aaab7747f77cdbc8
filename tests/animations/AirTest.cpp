/*
 * Pins down how animation text is read into actions and written back, down to single bytes. Many
 * tests follow one path: text goes through Read(), and the actions are then compared field by
 * field or saved again and compared as text. The reader carries state from line to line, such as
 * the comment and name above a header or the boxes waiting for the next frame, so the order of
 * lines in the inputs matters. Further tests cover inserting actions from lines, lookups by number
 * or name, and file errors.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "animations/Air.h"
#include "app/Helpers.h"
#include "support/TestSupport.h"

namespace {

// Test texts are written with "\n"; files and the writer use CR LF.
QByteArray Crlf(QByteArray text) {
  // The text must not contain CR LF yet, because each "\n" is replaced and an existing pair would
  // become CR CR LF.
  return text.replace("\n", "\r\n");
}

TAIR Read(const QByteArray& text) {
  TAIR air;
  air.LoadFromBytes(text);
  return air;
}

// The tag is the index of the frame that the box stands before in the text, and it is not part of
// the written line.
TAIRClsn Box(qint32 x1, qint32 y1, qint32 x2, qint32 y2, qint32 tag) {
  return {x1, y1, x2, y2, tag};
}

TAIRFrame Frame(qint32 group, qint32 image, qint32 time) {
  TAIRFrame f;
  f.Group = group;
  f.Image = image;
  f.Time = time;
  return f;
}

// Holds one plain frame, so that an action made here is not empty. Tests that need another number
// of frames change the list afterwards.
TAIRAction Action(qint32 number, const QByteArray& name = {}) {
  TAIRAction a;
  a.Number = number;
  a.Name = name;
  a.Frames.push_back(Frame(0, 0, 1));
  return a;
}

// As a std::string a mismatch is printed by the test framework as readable text, and the bytes are
// carried over unchanged.
std::string Std(const QByteArray& b) {
  return b.toStdString();
}

// An action with a comment, a default body box from frame 0, an attack box on frame 1 and
// a loop start at frame 1, line by line as the writer lays it out.
TEST(Air, WritesTheCanonicalLayout) {
  TAIRAction stand;
  stand.Comment = "; Standing animations";
  stand.Name = "Stand";
  stand.Number = 0;
  // Tag 0 places the default block in front of frame 0, which is why it is expected directly below
  // the header. The attack box has tag 1 to match its place in frame 1.
  stand.Clsn2Default = {Box(-13, 0, 16, -79, 0)};
  stand.Frames = {Frame(0, 0, 10), Frame(0, 1, 10)};
  stand.Frames[1].Clsn1 = TAIRClsnList{Box(10, -60, 40, -50, 1)};
  stand.Frames[1].LoopStart = true;
  stand.Frames[1].Flip = "H";
  stand.Frames[1].Trans = "A";
  TAIR air;
  air.Actions = {stand};

  const QList<QByteArray> expected = {"; Standing animations",
                                      ";Stand",
                                      "[Begin Action 0]",
                                      "Clsn2Default: 1",
                                      "  Clsn2[0] = -13, 0, 16, -79",
                                      "0,0, 0,0, 10",
                                      "Clsn1: 1",
                                      "  Clsn1[0] = 10, -60, 40, -50",
                                      "Loopstart",
                                      "0,1, 0,0, 10,H, A",
                                      ""};
  // The lines for a single action end with two more entries than the list above, the first of them
  // a line break in itself, while the whole document ends with just one empty entry more.
  EXPECT_EQ(air.ActionToLines(0), expected + QList<QByteArray>({"\r\n", ""}));
  EXPECT_EQ(air.SaveToLines(), expected + QList<QByteArray>({""}));
  // Every line is closed by CR LF, the last one too. The two empty entries after the final frame
  // line therefore appear as two blank lines at the end of the file.
  EXPECT_EQ(air.SaveToBytes(), expected.join("\r\n") + "\r\n\r\n");

  // What the writer wrote reads back into the same action.
  const TAIR back = Read(air.SaveToBytes());
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Actions[0], stand);
  // Saving what was read must change nothing more, so repeated loading and saving does not let a
  // file drift.
  EXPECT_EQ(back.SaveToBytes(), air.SaveToBytes());
}

// Each text read and written again in the fixed layout, which shows what the reader must
// have understood.
TEST(Air, ReadsForgivingly) {
  // Some values traced: offsets keep 16 bits, so 70000 - 65536 = 4464 and -32769 + 65536 = 32767.
  // Flip keeps the first 10 of its 12 characters. In the block that counts two boxes, the second
  // line is a frame line, which gives a box of four zeros and is then read again as a frame. The
  // count of 1000000000 must not be trusted as a size: reading ends with the text, and the box is
  // dropped since no frame follows it.
  const struct {
    const char* what;
    QByteArray input;
    // An action without comment and name is written with an empty line and a lone ";" above its
    // header, and two blank lines close the text. This is why the expected texts share the same
    // start and end.
    QByteArray written;
  } cases[] = {
      {"an empty action before another gets a filler frame; the last one stays empty",
       "[Begin Action 1]\n\n[Begin Action 2]\n0,0, 0,0, 3\n[Begin Action 3]\n",
       "\n;\n[Begin Action 1]\n0,0, 0,0, 1\n\n\n;\n[Begin Action 2]\n0,0, 0,0, 3\n\n"
       "\n;\n[Begin Action 3]\n\n\n"},
      {"the header is recognised in any letter case", "[BEGIN ACTION 5]\n1,1,1,1,1",
       "\n;\n[Begin Action 5]\n1,1, 1,1, 1\n\n\n"},
      {"the number is read from column 14 on, so an indented header does not give it",
       " [Begin Action 5]\n1,1,1,1,1", "\n;\n[Begin Action 0]\n1,1, 1,1, 1\n\n\n"},
      {"comment lines and commented-out headers are dropped; header and frame lines keep "
       "their comments",
       "[Begin Action 0] ;head\n0,0, 0,0, 5 ; hit\n; between\n0,1, 0,0, 6\n; [Begin Action 7]\n"
       "0,2, 0,0, 7;last",
       "\n;\n[Begin Action 0] ;head\n0,0, 0,0, 5 ; hit\n0,1, 0,0, 6\n0,2, 0,0, 7 ;last\n\n\n"},
      {"a box block reads exactly its count of lines, even a frame line, which then still "
       "makes its frame",
       "[Begin Action 0]\nClsn2: 2\n Clsn2[0] = 1, 2, 3, 4\n0,0, 0,0, 5\n0,1, 0,0, 6",
       "\n;\n[Begin Action 0]\nClsn2: 2\n  Clsn2[0] = 1, 2, 3, 4\n  Clsn2[1] = 0, 0, 0, 0\n"
       "0,0, 0,0, 5\n0,1, 0,0, 6\n\n\n"},
      {"box numbers may have blanks before them and need no box index",
       "[Begin Action 0]\nclsn1: 1\n  CLSN1[7]=  -13,  0,\t16,-79\n0,0,0,0,1",
       "\n;\n[Begin Action 0]\nClsn1: 1\n  Clsn1[0] = -13, 0, 16, -79\n0,0, 0,0, 1\n\n\n"},
      {"a count that does not read starts no block",
       "[Begin Action 0]\nClsn1: many\n Clsn1[0] = 1,2,3,4\n0,0,0,0,1",
       "\n;\n[Begin Action 0]\n0,0, 0,0, 1\n\n\n"},
      {"flip and transparency are upper-cased", "[Begin Action 0]\n1,2, 3,4, 5,h, as256d0",
       "\n;\n[Begin Action 0]\n1,2, 3,4, 5,H, AS256D0\n\n\n"},
      {"transparency without flip keeps an empty flip field", "[Begin Action 0]\n1,2,3,4,5,,a",
       "\n;\n[Begin Action 0]\n1,2, 3,4, 5,, A\n\n\n"},
      {"only the whole ticks count", "[Begin Action 0]\n1,2, 3,4, 5.5",
       "\n;\n[Begin Action 0]\n1,2, 3,4, 5\n\n\n"},
      {"offsets wrap at 16 bits", "[Begin Action 0]\n1,2, 70000,-32769, 5",
       "\n;\n[Begin Action 0]\n1,2, 4464,32767, 5\n\n\n"},
      {"flip and transparency keep 10 characters; transparency takes the rest of the line",
       "[Begin Action 0]\n1,2,3,4,5, hvhvhvhvhvhv , as1,d2",
       "\n;\n[Begin Action 0]\n1,2, 3,4, 5,HVHVHVHVHV, AS1,D2\n\n\n"},
      {"a default block after the last frame is not written back",
       "[Begin Action 0]\n0,0, 0,0, 5\nClsn2Default: 1\n Clsn2[0] = 1,2,3,4\n",
       "\n;\n[Begin Action 0]\n0,0, 0,0, 5\n\n\n"},
      {"a default block goes back in front of the frame it was declared before",
       "[Begin Action 0]\n0,0, 0,0, 5\nClsn1Default: 1\n Clsn1[0] = 1,2,3,4\n0,1, 0,0, 5",
       "\n;\n[Begin Action 0]\n0,0, 0,0, 5\nClsn1Default: 1\n  Clsn1[0] = 1, 2, 3, 4\n"
       "0,1, 0,0, 5\n\n\n"},
      {"a default block leaves the frame's own boxes of its kind alone",
       "[Begin Action 0]\nClsn1: 1\n Clsn1[0] = 1,2,3,4\nClsn1Default: 1\n Clsn1[0] = 5,6,7,8\n"
       "0,0,0,0,1",
       "\n;\n[Begin Action 0]\nClsn1Default: 1\n  Clsn1[0] = 5, 6, 7, 8\nClsn1: 1\n"
       "  Clsn1[0] = 1, 2, 3, 4\n0,0, 0,0, 1\n\n\n"},
      {"loop start marks the next frame", "[Begin Action 0]\n0,0,0,0,1\nLOOPSTART\n0,1,0,0,-1",
       "\n;\n[Begin Action 0]\n0,0, 0,0, 1\nLoopstart\n0,1, 0,0, -1\n\n\n"},
      {"a header right below a header is taken as the line after it",
       "[Begin Action 1]\n[Begin Action 2]\n0,0,0,0,1", "\n;\n[Begin Action 1]\n0,0, 0,0, 1\n\n\n"},
      {"lines before the first header make no frames or boxes",
       "0,0,0,0,1\nClsn1: 1\n Clsn1[0] = 1,2,3,4\nLoopstart\n[Begin Action 3]\n1,1,1,1,1",
       "\n;\n[Begin Action 3]\n1,1, 1,1, 1\n\n\n"},
      {"a box count past the end of the text reads what is there",
       "[Begin Action 0]\n0,0,0,0,1\nClsn1: 1000000000\n Clsn1[0] = 1,2,3,4",
       "\n;\n[Begin Action 0]\n0,0, 0,0, 1\n\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The input is read with bare "\n" as it stands, while the expected text has to be converted
    // because the writer puts out CR LF.
    EXPECT_EQ(Std(Read(c.input).SaveToBytes(TAIRLayout::Fixed)), Std(Crlf(c.written)));
  }
}

TEST(Air, EmptyBoxBlockGivesTheNextFrameAnEmptyListNotNone) {
  // The one line that the block counts is the first frame line, which is no box. The block still
  // leaves a list behind, and that list goes to the frame made from the same line.
  const TAIR air = Read("[Begin Action 0]\nClsn1: 1\n0,0, 0,0, 5\n0,1, 0,0, 5");
  ASSERT_EQ(air.Count(), 1);
  ASSERT_EQ(air.Actions[0].Frames.size(), 2u);
  // An empty list and no list are different states: the first means that a block stood before the
  // frame, the second that there was none.
  EXPECT_EQ(air.Actions[0].Frames[0].Clsn1, TAIRClsnList{});
  EXPECT_FALSE(air.Actions[0].Frames[0].Clsn2.has_value());
  EXPECT_FALSE(air.Actions[0].Frames[1].Clsn1.has_value()) << "a pending list serves one frame";
}

TEST(Air, BoxesAreTaggedWithTheFrameTheyStandBefore) {
  const TAIR air = Read(
      "[Begin Action 9]\n"
      "Clsn2Default: 1\n Clsn2[0] = -1,-2,-3,-4\n"
      "0,0, 0,0, 5\n"
      "Clsn1: 2\n Clsn1[0] = 1,2,3,4\n Clsn1[1] = 40,30,20,10\n"
      "Clsn2Default: 1\n Clsn2[0] = 5,6,7,8\n"
      "0,1, -5,6, 5\n");
  ASSERT_EQ(air.Count(), 1);
  const TAIRAction& a = air.Actions[0];
  EXPECT_EQ(a.Number, 9);
  // Both default blocks end up in the one list of the action. Their tags 0 and 1 preserve which
  // frame each was declared before, which the order in the list alone would not tell.
  EXPECT_EQ(a.Clsn2Default, (TAIRClsnList{Box(-1, -2, -3, -4, 0), Box(5, 6, 7, 8, 1)}));
  EXPECT_TRUE(a.Clsn1Default.empty());
  ASSERT_EQ(a.Frames.size(), 2u);
  // The second box runs from 40 to 20 and from 30 to 10, so sorting the corners while reading
  // would show up here.
  EXPECT_EQ(a.Frames[1].Clsn1, (TAIRClsnList{Box(1, 2, 3, 4, 1), Box(40, 30, 20, 10, 1)}))
      << "corners stay in file order";
  EXPECT_EQ(a.Frames[1].X, -5);
  EXPECT_EQ(a.Frames[1].Y, 6);
}

TEST(Air, NameAndCommentComeFromTheLinesAbove) {
  const TAIR air = Read(
      "; file header\n"
      "\n"
      "stray text ends the comment\n"
      "; three\n"
      "\n"
      "0,0 ; four\n"
      ";  Light Punch ; second\n"
      "[Begin Action 200]\n"
      "200,0, 0,0, 3\n"
      "\n"
      ";not a name because the line above the header is empty\n"
      "\n"
      "[Begin Action 201]\n"
      "200,1, 0,0, 3\n");
  ASSERT_EQ(air.Count(), 2);
  // The line directly above the header is the name. It loses its first semicolon, while the blanks
  // behind it and the second semicolon stay.
  EXPECT_EQ(Std(air.Actions[0].Name), "  Light Punch ; second");
  // The line without a semicolon discards the file header collected so far. A blank line does not,
  // and "0,0 ; four" adds the part from its semicolon on.
  EXPECT_EQ(Std(air.Actions[0].Comment), "; three\r\n; four");
  // The line directly above this header is blank, so there is no name and the commented line
  // higher up goes into the comment instead.
  EXPECT_EQ(Std(air.Actions[1].Name), "");
  EXPECT_EQ(Std(air.Actions[1].Comment), ";not a name because the line above the header is empty");
}

// Comments and names are bytes of whatever code page the author used.
TEST(Air, EightBitTextComesBackByteForByte) {
  const QByteArray shiftJis = "; \x82\xA0\x82\xA2 \x85\x83WAMP";  // 0x85 is no line break
  const QByteArray latin1 = "Caf\xE9 \xC9L\xC8VE";
  // The header and frame lines are already spelled the way the writer spells them, so the saved
  // text can be compared with this one byte for byte.
  const QByteArray file = shiftJis + "\r\n;" + latin1 + "\r\n[Begin Action 3]\r\n1,1, 0,0, 5\r\n";
  const TAIR air = Read(file);
  ASSERT_EQ(air.Count(), 1);
  EXPECT_EQ(air.Actions[0].Comment, shiftJis);
  EXPECT_EQ(air.Actions[0].Name, latin1);
  const QByteArray saved = air.SaveToBytes();
  // Checks the beginning only, because the writer adds blank lines after the last frame. A failure
  // prints hex, since these bytes may not be readable as text.
  EXPECT_TRUE(saved.startsWith(file)) << Std(saved.toHex());

  QTemporaryDir dir;
  const QString path = dir.filePath("eight.air");
  air.SaveToFile(path);
  // Saving to a file and saving to bytes must agree, so no text conversion may touch the line ends
  // or the eight-bit characters on the way to disk.
  EXPECT_EQ(mvtest::ReadAll(path), saved);
  TAIR back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.Actions, air.Actions);
}

TEST(Air, EveryLineEndReadsTheSame) {
  const QByteArray lf = ";c\n;n\n[Begin Action 1]\nClsn1: 1\n Clsn1[0] = 1,2,3,4\n0,0, 0,0, 5\n";
  const TAIR expected = Read(lf);
  // Without these two checks the test would pass even if each variant were read as an empty
  // document.
  ASSERT_EQ(expected.Count(), 1);
  ASSERT_EQ(expected.Actions[0].Frames.size(), 1u);
  // The variants are CR LF, CR alone, LF without the final line end, and CR LF without the final
  // pair.
  for (const QByteArray& text :
       {Crlf(lf), QByteArray(lf).replace('\n', '\r'), lf.chopped(1), Crlf(lf).chopped(2)}) {
    EXPECT_EQ(Read(text).Actions, expected.Actions) << Std(text.toHex());
  }
}

TEST(Air, InsertFromLinesPutsEachActionAtThePosition) {
  TAIR air;
  air.Actions = {Action(1), Action(2)};
  // Both actions are inserted at position 1 in the order they are read, so 11 pushes 10 down to
  // index 2. Action 10 has no frame lines, and unlike loading a whole text, this adds no filler
  // frame to it.
  air.InsertFromLines(1, SplitLines(";Ten\n[Begin Action 10]\n"
                                    "\n;Eleven\n[Begin Action 11]\n0,0, 0,0, 4\n"));
  ASSERT_EQ(air.Count(), 4);
  EXPECT_EQ(air.Actions[0].Number, 1);
  EXPECT_EQ(air.Actions[1].Number, 11) << "the last action read lands first";
  EXPECT_EQ(air.Actions[2].Number, 10);
  EXPECT_EQ(air.Actions[3].Number, 2);
  EXPECT_TRUE(air.Actions[2].Frames.empty()) << "no filler frame when inserting";
  EXPECT_EQ(air.Actions[1].Frames.size(), 1u) << "frames belong to the action read last";
  EXPECT_EQ(Std(air.Actions[1].Name), "Eleven");

  // An action's lines, edited back in, give the same action.
  air.InsertFromLines(0, air.ActionToLines(1));
  // The copy went in at index 0 and moved its source from index 1 to index 2, which is why these
  // two are compared.
  EXPECT_EQ(air.Actions[0], air.Actions[2]);
  air.InsertFromLines(99, {"[Begin Action 12]"});
  EXPECT_EQ(air.Actions.back().Number, 12) << "a position past the end appends";
}

TEST(Air, ActionToLinesPastTheEndIsOneEmptyEntry) {
  TAIR air;
  // Leaves exactly one action, so index 1 is the first one past the end.
  air.NewDocument();
  EXPECT_EQ(air.ActionToLines(1), QList<QByteArray>{QByteArray()});
  EXPECT_EQ(air.ActionToLines(-1), QList<QByteArray>{QByteArray()});
}

TEST(Air, FindActionByNumberOrName) {
  TAIR air;
  // The action numbered -32768 stands before the one that has this text in its name. A match by
  // number would give index 2, so the expected 3 shows that the names were searched.
  air.Actions = {Action(0, "Stand"), Action(200, " Light Punch"), Action(-32768, "odd"),
                 Action(5, "minus -32768"), Action(200, "Turn")};
  const struct {
    QByteArray query;
    int index;
  } cases[] = {
      {"200", 1},           // the first of two with that number
      {"  200", 1},         // blanks before a number
      {"5", 3},             //
      {"999", 0},           // a number nobody has: the first action
      {"punch", 1},         // names ignore letter case
      {"TURN", 4},          //
      {"200 ", 0},          // not a number, and no name holds it
      {"-32768", 3},        // stands for "not a number", so it is searched in the names
      {"no such name", 0},  //
  };
  for (const auto& c : cases) EXPECT_EQ(air.FindAction(c.query), c.index) << Std(c.query);
  // Index 0 is also the answer when there are no actions, so a caller must check the count before
  // using it, and cannot take 0 as proof of a match.
  EXPECT_EQ(TAIR().FindAction("1"), 0);
}

TEST(Air, ActionNumbersAreDistinctAndOrderedByPaddedText) {
  TAIR air;
  // Up to eight digits, padding makes the text order equal the numeric order: 5 counts as 00000005
  // and comes before 00000200. The returned strings carry no padding, and the repeated 5 and 200
  // appear once.
  for (qint32 n : {200, 5, 0, 5, 1000, 12345678, 99999999, 123456789, 200})
    air.Actions.push_back(Action(n));
  EXPECT_EQ(ActionNumbers(air),
            QStringList({"0", "5", "200", "1000", "12345678", "123456789", "99999999"}))
      << "numbers longer than eight digits sort as text";
  EXPECT_TRUE(ActionNumbers(TAIR()).isEmpty());
}

TEST(Air, FrameIndicesOfTheActionFound) {
  TAIR air;
  air.Actions = {Action(0), Action(20)};
  // Action 20 gets three frames while action 0 keeps its one, so the length of the result tells
  // which action was used.
  air.Actions[1].Frames.resize(3);
  EXPECT_EQ(FrameIndices(air, 20), QStringList({"0", "1", "2"}));
  EXPECT_EQ(FrameIndices(air, 7), QStringList({"0"})) << "unknown numbers fall back to action 0";
  // The fallback needs an action to fall back to, so with none the list is empty.
  EXPECT_TRUE(FrameIndices(TAIR(), 0).isEmpty());
}

TEST(Air, NewDocumentHoldsOneFrameWithoutSprite) {
  TAIR air;
  // Two actions are there beforehand, so the test also shows that a new document replaces the old
  // content and does not add to it.
  air.Actions = {Action(4), Action(5)};
  air.NewDocument();
  EXPECT_EQ(Std(air.SaveToBytes()), Std(Crlf("\n;\n[Begin Action 0]\n-1,-1, 0,0, 0\n\n\n")));
  ASSERT_EQ(air.Count(), 1);
  const TAIRFrame& f = air.Actions[0].Frames.at(0);
  // The text above has no trace of these fields, but an empty box list could differ from none in
  // memory, so they are checked on the frame itself.
  EXPECT_FALSE(f.LoopStart || f.Clsn1 || f.Clsn2 || !f.Flip.isEmpty() || !f.Trans.isEmpty());
}

TEST(Air, FileErrorsNameTheFile) {
  QTemporaryDir dir;
  TAIR air;
  // Gives the document some content first. Otherwise the check that the failed load has emptied it
  // would prove nothing.
  air.NewDocument();
  const QString missing = dir.filePath("missing.air");
  try {
    air.LoadFromFile(missing);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The message carries the path as UTF-8, so it is decoded that way before the search.
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(missing)) << e.what();
  }
  EXPECT_TRUE(air.Actions.empty()) << "cleared before the file is opened";

  air.NewDocument();
  // The folders in this path do not exist, so the file cannot be created and saving has to report
  // it by throwing.
  const QString blocked = dir.filePath("no/such/folder/out.air");
  EXPECT_THROW(air.SaveToFile(blocked), std::runtime_error);
  // Saving over an existing file must replace its whole content, which the comparison with the
  // saved bytes shows.
  mvtest::WriteAll(dir.filePath("keep.air"), "old");
  air.SaveToFile(dir.filePath("keep.air"));
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("keep.air")), air.SaveToBytes());
}

}  // namespace
