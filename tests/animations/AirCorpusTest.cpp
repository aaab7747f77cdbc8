/*
 * Runs the animation reader and writer over the scripts found in a corpus folder and checks them
 * in four ways. A count made from the raw text is compared with one made from the loaded model, so
 * that a reader that drops lines cannot confirm itself. The other tests save again: unchanged, in
 * the fixed layout, and after one small edit. Without the corpus the tests skip instead of
 * failing. Loops over files or cases name the current one through SCOPED_TRACE, so a failure tells
 * which input caused it.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <iostream>

#include "animations/Air.h"
#include "animations/BoxEditor.h"
#include "support/TestSupport.h"

namespace {

QStringList CorpusScripts() {
  QStringList files;
  // An absent corpus gives an empty list, which the calling tests turn into a skip.
  if (mvtest::CorpusDir().isEmpty()) return files;
  QDirIterator it(mvtest::CorpusDir(), {"*.air", "*.AIR"}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  // Directory iteration promises no order; sorting keeps runs and their printed counts comparable.
  files.sort();
  return files;
}

// The two counting functions fill the same tallies from independent sources, so they can be
// compared field by field.
struct TCounts {
  int actions = 0, frames = 0, boxes = 0, loopStarts = 0;
};

// Counted straight from the text with patterns of the usual layout, without the reader:
// headers in column 1, frame lines starting with two numbers, box lines "ClsnN[". An
// action with no frame line gets one frame when another action follows it.
TCounts CountFromText(const QByteArray& bytes) {
  static const QRegularExpression header("^\\[begin action",
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression frame("^\\s*-?\\d+\\s*,\\s*-?\\d+\\s*,");
  static const QRegularExpression box("^\\s*clsn[12]\\s*\\[",
                                      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression loop("^\\s*loopstart", QRegularExpression::CaseInsensitiveOption);
  TCounts counts;
  // Below zero means no header has been met, and lines up there are ignored even when they look
  // like frames. From the first header on it holds the number of frame lines of the current
  // action.
  int framesOfAction = -1;  // no action yet
  // The CRLF alternative comes first so that a Windows line end splits once, not into an extra
  // empty line. Latin-1 maps each byte to one character, so no code page can make the decoding
  // fail.
  for (const QString& line : QString::fromLatin1(bytes).split(QRegularExpression("\r\n|\r|\n"))) {
    // Only the part before the first semicolon is matched, so a commented-out header or frame is
    // not counted.
    const QString content = line.section(';', 0, 0);
    if (header.match(content).hasMatch()) {
      // The filler frame is added when the next header arrives, so a last action without frames
      // adds none: headers 1, 2 and 3 with a single frame line under 2 give two frames.
      if (framesOfAction == 0) ++counts.frames;
      ++counts.actions;
      framesOfAction = 0;
    } else if (framesOfAction < 0) {
      continue;
    } else if (frame.match(content).hasMatch() && !content.contains('=')) {
      ++counts.frames;
      ++framesOfAction;
    } else if (box.match(content).hasMatch()) {
      ++counts.boxes;
    } else if (loop.match(content).hasMatch()) {
      ++counts.loopStarts;
    }
  }
  return counts;
}

TCounts CountFromModel(const TAIR& air) {
  TCounts counts;
  counts.actions = air.Count();
  for (const TAIRAction& a : air.Actions) {
    counts.boxes += static_cast<int>(a.Clsn1Default.size() + a.Clsn2Default.size());
    for (const TAIRFrame& f : a.Frames) {
      ++counts.frames;
      // A frame without its own list and one with an empty list both add nothing.
      counts.boxes +=
          static_cast<int>((f.Clsn1 ? f.Clsn1->size() : 0) + (f.Clsn2 ? f.Clsn2->size() : 0));
      counts.loopStarts += f.LoopStart;
    }
  }
  return counts;
}

// What a saved action keeps: default blocks declared after the last frame and empty box
// lists are not written.
TAIRAction AsWritten(TAIRAction a) {
  // Frame tags count from zero: with two frames, default boxes tagged 0 or 1 stay and one tagged 2
  // is dropped.
  const auto frames = static_cast<qint32>(a.Frames.size());
  for (TAIRClsnList* defaults : {&a.Clsn1Default, &a.Clsn2Default})
    std::erase_if(*defaults, [&](const TAIRClsn& b) { return b.FrameTag >= frames; });
  // An empty list and no list compare as different, though both are written as nothing, so empty
  // ones become absent here.
  for (TAIRFrame& f : a.Frames)
    for (std::optional<TAIRClsnList>* boxes : {&f.Clsn1, &f.Clsn2})
      if (*boxes && (*boxes)->empty()) boxes->reset();
  return a;
}

TEST(AirCorpus, EveryScriptReadsAllItsActionsFramesAndBoxes) {
  const QStringList files = CorpusScripts();
  if (files.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    TAIR air;
    air.LoadFromFile(path);
    const TCounts expected = CountFromText(mvtest::ReadAll(path));
    const TCounts found = CountFromModel(air);
    // Without this, a file in which neither side finds anything would pass.
    EXPECT_GT(expected.actions, 0);
    EXPECT_EQ(found.actions, expected.actions);
    EXPECT_EQ(found.frames, expected.frames);
    EXPECT_EQ(found.boxes, expected.boxes);
    EXPECT_EQ(found.loopStarts, expected.loopStarts);
    // Names and comments are the file's own bytes, whatever their code page.
    const QByteArray raw = mvtest::ReadAll(path);
    for (const TAIRAction& a : air.Actions) {
      EXPECT_TRUE(raw.contains(';' + a.Name)) << a.Name.toStdString();
      // Comment lines are looked up one at a time because blank lines between them in the file are
      // not part of the comment, so the whole need not occur as one run of bytes.
      for (const QByteArray& line : a.Comment.split('\n'))
        EXPECT_TRUE(raw.contains(line)) << line.toStdString();
    }
    std::cout << "[          ] " << path.toStdString() << ": " << found.actions << " actions, "
              << found.frames << " frames, " << found.boxes << " boxes, " << found.loopStarts
              << " loop starts\n";
  }
}

TEST(AirCorpus, EveryScriptSavedUnchangedIsTheSameFile) {
  const QStringList files = CorpusScripts();
  if (files.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  QTemporaryDir dir;
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    const QString copy = dir.filePath("copy.air");
    TAIR air;
    air.LoadFromFile(path);
    air.SaveToFile(copy);
    // Compared as a plain condition, so a mismatch does not print two whole files.
    EXPECT_TRUE(mvtest::ReadAll(copy) == mvtest::ReadAll(path));
  }
}

TEST(AirCorpus, EveryScriptSurvivesTheFixedLayout) {
  const QStringList files = CorpusScripts();
  if (files.isEmpty()) GTEST_SKIP() << "corpus folder absent";
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    TAIR air;
    air.LoadFromFile(path);
    const QByteArray first = air.SaveToBytes(TAIRLayout::Fixed);
    TAIR back;
    back.LoadFromBytes(first);
    // The fixed layout need not equal the source text, but it must be stable: reading it and
    // writing it again may change nothing.
    EXPECT_EQ(back.SaveToBytes(TAIRLayout::Fixed), first) << "the second save equals the first";
    // Stops here on a mismatch, since the loop below indexes both lists by the same position.
    ASSERT_EQ(back.Count(), air.Count());
    for (int i = 0; i < air.Count(); ++i) {
      const TAIRAction& a = back.Actions[i];
      // Only the expected side is reduced to what a save keeps; the action read back must already
      // look like that.
      const TAIRAction b = AsWritten(air.Actions[i]);
      EXPECT_EQ(a.Number, b.Number) << "action " << i;
      EXPECT_EQ(a.Name, b.Name) << "action " << i;
      EXPECT_EQ(a.Comment, b.Comment) << "action " << i;
      EXPECT_EQ(a.Frames, b.Frames) << "action " << i;
      EXPECT_EQ(a.Clsn1Default, b.Clsn1Default) << "action " << i;
      EXPECT_EQ(a.Clsn2Default, b.Clsn2Default) << "action " << i;
    }
  }
}

// One edit of kfm's animations, saved: the file differs from the one read in exactly the
// line the edit is about, blank lines, comments and the layout of every other line kept.
TEST(AirCorpus, OneEditChangesOnlyItsLineOfKfm) {
  const QString file = mvtest::CorpusDir() + "/kfm/kfm.air";
  if (mvtest::CorpusDir().isEmpty() || !QFile::exists(file)) GTEST_SKIP() << "kfm absent";
  const QByteArray original = mvtest::ReadAll(file);
  // A box moved one pixel right the way the page moves it: shown, picked, stepped, stored.
  const auto nudgeBox = [](TAIRAction& action, int frame, QPoint at) {
    TBoxEditor boxes;
    boxes.Show(action, frame, {300, 300}, 2, true, true);
    // The editor shows the axis at (300, 300) with zoom 2, so a point in sprite coordinates is
    // doubled and added: (0, -85) becomes (300, 130), inside the box from (-7, -93) to (5, -79). A
    // failed assertion leaves only this lambda; the action then stays unedited and the check for
    // one differing line fails too.
    ASSERT_GE(boxes.PickAt(QPoint(300, 300) + at * 2), 0);
    boxes.Arrow(1, 0, false);
    boxes.Commit(action, frame);
  };
  // The expected box lines also show that a rewritten box has its corners ordered: 5,-79, -7,-93
  // moved one to the right becomes -6, -93, 6, -79.
  const struct {
    const char* what;
    int action;  // by number
    std::function<void(TAIRAction&)> edit;
    const char* before;
    const char* after;
  } cases[] = {
      {"a frame time of the first action", 0, [](TAIRAction& a) { a.Frames[3].Time = 9; },
       "0,3, 0,0, 7", "0,3, 0,0, 9"},
      {"a default box, seen on a later frame", 0,
       [&](TAIRAction& a) {
         nudgeBox(a, 2, {0, -85});
       },
       " Clsn2[1] =   5,-79, -7,-93", " Clsn2[1] = -6, -93, 6, -79"},
      {"a box of the frame", 10,
       [&](TAIRAction& a) {
         nudgeBox(a, 1, {-10, -10});
       },
       " Clsn2[0] = -12,-52, 17,  0", " Clsn2[0] = -11, -52, 18, 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TAIR air;
    air.LoadFromBytes(original);
    TAIRAction& action = air.Actions[air.FindAction(QByteArray::number(c.action))];
    ASSERT_EQ(action.Number, c.action);
    c.edit(action);
    const QByteArray saved = air.SaveToBytes();
    const QList<QByteArray> was = original.split('\n'), now = saved.split('\n');
    // Equal line counts let the loop below pair lines by index; an added or dropped line would
    // shift the rest and report them all as different.
    ASSERT_EQ(now.size(), was.size()) << "lines added or dropped";
    QList<qsizetype> differ;
    for (qsizetype i = 0; i < was.size(); ++i)
      if (was[i] != now[i]) differ << i;
    ASSERT_EQ(differ.size(), 1);
    // Splitting at the line feed leaves the carriage return on each line, so it is part of the
    // expected text and the rewritten line must keep it.
    EXPECT_EQ(was[differ[0]].toStdString(), std::string(c.before) + "\r");
    EXPECT_EQ(now[differ[0]].toStdString(), std::string(c.after) + "\r");
    TAIR again;
    again.LoadFromBytes(saved);
    // The saved text must also read back as the edited model, not merely look right.
    EXPECT_EQ(again.Actions, air.Actions);
  }
}

}  // namespace
