/*
 * Drives a grid of 256 colour cells with synthetic mouse and key events and checks which cells end
 * up selected and framed, which signals come out, and how colours are loaded, saved, edited,
 * painted and undone. The fixture gives each test a fresh grid, and its helpers build the Qt
 * events and hand them straight to the widget. A ramp palette with a different colour at every
 * index exposes a shifted, reversed or swapped entry. Where announcements matter, a recorder is
 * attached and its ordered log compared.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTemporaryDir>
#include <stdexcept>
#include <utility>
#include <vector>

#include "palettes/ui/ActPalette.h"
#include "support/TestSupport.h"

namespace {

QByteArray Ramp() {
  return mvtest::RampPalette();
}

// Red equals the index, so no two entries match: entry 0 is (0, 255, 90) and entry 255 is (255, 0,
// 165). It has to agree with the bytes of Ramp(), since the tests compare the two.
QColor RampColor(int i) {
  return QColor(i, 255 - i, i ^ 0x5A);
}

// Everything the grid announces, in order, e.g. "multi", "color 19", "click". Listens only
// while it lives.
struct Recorder {
  std::vector<QString> log;
  // Context object of the connections: destroying it disconnects them. Being declared after log,
  // it goes first, so no slot can write to a dead vector.
  QObject alive;
  explicit Recorder(TACTPalette& grid) {
    // The slots copy this lambda, which holds the recorder's address, so the recorder has to stay
    // where it was built.
    const auto note = [this](QString text) { log.push_back(text); };
    QObject::connect(&grid, &TACTPalette::Clicked, &alive, [=] { note("click"); });
    QObject::connect(&grid, &TACTPalette::ColorClicked, &alive,
                     [=](int c) { note(QString("color %1").arg(c)); });
    QObject::connect(&grid, &TACTPalette::ColorDoubleClicked, &alive,
                     [=](int c) { note(QString("double %1").arg(c)); });
    QObject::connect(&grid, &TACTPalette::SelectColorRequested, &alive,
                     [=] { note("select colour"); });
    QObject::connect(&grid, &TACTPalette::MultiColorClicked, &alive, [=] { note("multi"); });
  }
};

struct ActPaletteTest : ::testing::Test {
  TACTPalette grid;
  QTemporaryDir dir;

  QPointF Centre(int cell) const { return QRectF(grid.CellRect(cell)).center(); }
  // Delivery is synchronous, so the handlers have run when this returns. A release reports no
  // button still held, while its button argument names the one let go.
  void Mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier,
             Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(type, at, grid.mapToGlobal(at), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, mods);
    QApplication::sendEvent(&grid, &e);
  }
  void Click(int cell, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, Centre(cell), mods);
    Mouse(QEvent::MouseButtonRelease, Centre(cell), mods);
  }
  void Key(int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&grid, &e);
  }
  // Scans upwards, so the result is sorted by index whatever the order of picking: 20 followed by
  // Shift on 19 gives {19, 20}.
  std::vector<int> Framed() const {
    std::vector<int> cells;
    for (int i = 0; i < 256; ++i)
      if (grid.IsFramed(i)) cells.push_back(i);
    return cells;
  }
};

// Sixteen cells of 13 pixels make 208 a side, so (13, 13) is row 1, column 1, cell 17. An x of 208
// would divide to column 16 and must give -1, not run on into the next row.
TEST_F(ActPaletteTest, IsTheFixedSizeGridTestsFindByName) {
  QWidget owner;
  auto* inner = new TACTPalette(&owner);
  EXPECT_EQ(owner.findChild<TACTPalette*>("ACTPalette"), inner);
  EXPECT_EQ(inner->size(), QSize(208, 208));
  EXPECT_EQ(inner->CellAt({0, 0}), 0);
  EXPECT_EQ(inner->CellAt({207, 0}), 15);
  EXPECT_EQ(inner->CellAt({13, 13}), 17);
  EXPECT_EQ(inner->CellAt({207, 207}), 255);
  EXPECT_EQ(inner->CellAt({208, 3}), -1);
}

TEST_F(ActPaletteTest, MouseClicksFollowTheModifierRulesAndAnnounceThemselves) {
  Recorder rec(grid);
  Click(20);
  EXPECT_EQ(grid.SelectedCell(), 20);
  EXPECT_EQ(Framed(), std::vector<int>{20});

  Click(19, Qt::ShiftModifier);
  EXPECT_EQ(grid.SelectedCell(), 20);
  EXPECT_EQ(grid.RangeStart(), 20);
  EXPECT_EQ(grid.RangeEnd(), 19);
  EXPECT_EQ(Framed(), (std::vector<int>{19, 20}));

  // Ctrl drops the Shift range: 19 loses its frame, and the selected and second cells are the ones
  // framed.
  Click(40, Qt::ControlModifier);
  EXPECT_EQ(grid.SecondCell(), 40);
  EXPECT_EQ(Framed(), (std::vector<int>{20, 40}));

  // Ctrl+Shift is neither rule: a plain pick, which forgets the second cell.
  Click(33, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(grid.SelectedCell(), 33);
  EXPECT_EQ(grid.SecondCell(), -1);
  EXPECT_EQ(Framed(), std::vector<int>{33});

  // The Shift and Ctrl clicks announce "multi" ahead of their colour; the plain and Ctrl+Shift
  // clicks do not.
  const std::vector<QString> expected = {"color 20", "click", "multi",    "color 19", "click",
                                         "color 40", "click", "color 33", "click"};
  EXPECT_EQ(rec.log, expected);
}

TEST_F(ActPaletteTest, TheCellPressedOwnsTheRelease) {
  Mouse(QEvent::MouseButtonPress, Centre(5));
  Mouse(QEvent::MouseButtonRelease, Centre(90));
  EXPECT_EQ(grid.SelectedCell(), 5);
  // A release outside the grid still belongs to the pressed cell.
  Mouse(QEvent::MouseButtonPress, Centre(6));
  Mouse(QEvent::MouseButtonRelease, QPointF(300, -20));
  EXPECT_EQ(grid.SelectedCell(), 6);
}

TEST_F(ActPaletteTest, DoubleClickSelectsAndAsksForTheColour) {
  Click(40, Qt::ControlModifier);
  // Attached after the Ctrl click to keep that click's signals out of the log.
  Recorder rec(grid);
  Mouse(QEvent::MouseButtonDblClick, Centre(77));
  EXPECT_EQ(grid.SelectedCell(), 77);
  EXPECT_EQ(grid.SecondCell(), -1);
  EXPECT_EQ(Framed(), std::vector<int>{77});
  EXPECT_EQ(rec.log, std::vector<QString>{"double 77"});
}

TEST_F(ActPaletteTest, ArrowsMoveTheSelectionAndEnterAsksForTheColour) {
  struct Case {
    int from, key, to;
  };
  // Left and right step by 1, up and down by 16. The cases that start at an edge stay put: Left
  // from 16 does not wrap back to 15.
  const Case cases[] = {
      {17, Qt::Key_Left, 16}, {17, Qt::Key_Right, 18},  {17, Qt::Key_Up, 1},
      {17, Qt::Key_Down, 33}, {16, Qt::Key_Left, 16},   {15, Qt::Key_Right, 15},
      {3, Qt::Key_Up, 3},     {255, Qt::Key_Down, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from * 1000 + c.key);
    grid.SelectIndex(c.from);
    Recorder rec(grid);
    Key(c.key);
    EXPECT_EQ(grid.SelectedCell(), c.to);
    EXPECT_EQ(Framed(), std::vector<int>{c.to});
    // A key that cannot move the selection announces nothing; one that does reports the colour
    // without a "click".
    EXPECT_EQ(rec.log, c.from == c.to ? std::vector<QString>{}
                                      : std::vector<QString>{QString("color %1").arg(c.to)});
  }
  Recorder rec(grid);
  Key(Qt::Key_Return);
  EXPECT_EQ(rec.log, std::vector<QString>{"select colour"});
}

TEST_F(ActPaletteTest, ImageOrderStreamsAreReversedOnTheWayInAndOut) {
  // A sprite payload: picture bytes in front, the palette (image order) at the end.
  grid.LoadFromPaletteStream(QByteArray(1000, '\x11') + Ramp());
  EXPECT_EQ(grid.ColorAt(255), RampColor(0));  // image colour 0, the transparent one
  EXPECT_EQ(grid.ColorAt(0), RampColor(255));
  // Cell i holds image colour 255 - i, hence 155 here.
  EXPECT_EQ(grid.ColorAt(100), RampColor(155));
  EXPECT_EQ(grid.SaveToPaletteStream(), Ramp());

  // One byte short of the 768 that 256 three-byte entries take. The failed load must leave the
  // earlier colours in place.
  EXPECT_THROW(grid.LoadFromPaletteStream(QByteArray(767, '\x22')), std::runtime_error);
  EXPECT_EQ(grid.SaveToPaletteStream(), Ramp());
}

TEST_F(ActPaletteTest, ActFilesAreReadFromTheirEndAndSavedUnreversed) {
  const QString in = dir.filePath("long.act"), out = dir.filePath("out.act");
  // The four leading bytes would shift every entry if reading began at the front; the last 768
  // bytes are what counts.
  mvtest::WriteAll(in, QByteArray("\x01\x02\x03\x04", 4) + Ramp());  // 772 bytes
  grid.LoadACT(in);
  EXPECT_EQ(grid.Colors(), Ramp());
  EXPECT_EQ(grid.ColorAt(0), RampColor(0));
  grid.SaveACT(out);
  EXPECT_EQ(mvtest::ReadAll(out), Ramp());

  EXPECT_THROW(grid.LoadACT(dir.filePath("missing.act")), std::runtime_error);
  EXPECT_EQ(grid.Colors(), Ramp());
}

TEST_F(ActPaletteTest, ShiftRangeGradientGoesFromLowerToHigherIndex) {
  grid.SetColors(Ramp());
  Click(20);
  Click(19, Qt::ShiftModifier);
  const QColor a(200, 10, 60), b(0, 90, 250);
  // The range starts at 20 and ends at 19, yet the first colour belongs to 19. Two cells leave
  // nothing to interpolate between them.
  grid.Gradient(a, b);
  EXPECT_EQ(grid.ColorAt(19), a);
  EXPECT_EQ(grid.ColorAt(20), b);
  EXPECT_EQ(grid.ColorAt(18), RampColor(18));
  EXPECT_EQ(grid.ColorAt(21), RampColor(21));
  grid.Undo();
  EXPECT_EQ(grid.Colors(), Ramp());
}

TEST_F(ActPaletteTest, SwapNeedsBothCellsAndTakesNoUndoCopy) {
  grid.SetColors(Ramp());
  grid.SetColor(100, Qt::red);  // undo copy: the ramp
  Click(3);
  grid.SwapSelected();  // no second cell yet
  EXPECT_EQ(grid.ColorAt(3), RampColor(3));
  Click(9, Qt::ControlModifier);
  grid.SwapSelected();
  EXPECT_EQ(grid.ColorAt(3), RampColor(9));
  EXPECT_EQ(grid.ColorAt(9), RampColor(3));
  // The copy still predates the colour change, so undo drops both it and the swap.
  grid.Undo();
  EXPECT_EQ(grid.Colors(), Ramp());
}

TEST_F(ActPaletteTest, UndoKeepsOneLevelAndRepeatingItChangesNothing) {
  grid.SetColors(Ramp());
  grid.SetColor(7, Qt::red);
  grid.SetColor(8, Qt::blue);
  // The second SetColor replaced the copy taken by the first, so cell 8 reverts while cell 7 stays
  // red.
  grid.Undo();
  EXPECT_EQ(grid.ColorAt(8), RampColor(8));
  EXPECT_EQ(grid.ColorAt(7), QColor(Qt::red));
  const QByteArray once = grid.Colors();
  // Undo is no toggle: a second call must not bring the blue back.
  grid.Undo();
  EXPECT_EQ(grid.Colors(), once);

  // Loading replaces the undo copy: nothing to go back to.
  grid.LoadFromPaletteStream(Ramp());
  grid.Undo();
  EXPECT_EQ(grid.SaveToPaletteStream(), Ramp());
}

TEST_F(ActPaletteTest, PaintsColoursFramesAndBevels) {
  grid.SetColor(37, QColor(12, 200, 99));
  grid.SetColor(38, QColor(240, 240, 240));
  grid.SetColor(39, QColor(10, 10, 10));
  Click(38);
  Click(39, Qt::ShiftModifier);
  const QImage shot = grid.grab().toImage();
  // Offsets run from 0 to 12 inside a cell. Building a QColor from the pixel value ignores its
  // alpha, so colours compare by RGB.
  const auto at = [&](int cell, int dx, int dy) {
    const QRect r = grid.CellRect(cell);
    return QColor(shot.pixel(r.x() + dx, r.y() + dy));
  };
  EXPECT_EQ(at(37, 6, 6), QColor(12, 200, 99));
  // Framed cells: a 1-pixel frame 3 pixels in, dark on light colours and light on dark.
  const std::pair<int, QColor> framed[] = {{38, Qt::black}, {39, Qt::white}};
  for (const auto& [cell, frame] : framed) {
    const QColor fill = grid.ColorAt(cell);
    SCOPED_TRACE(cell);
    // Offsets 3 and 9 lie on opposite sides of the frame (12 - 3 = 9), and 6 is the middle, inside
    // it.
    EXPECT_EQ(at(cell, 3, 6), frame);
    EXPECT_EQ(at(cell, 9, 9), frame);
    EXPECT_EQ(at(cell, 6, 6), fill);
    EXPECT_EQ(at(cell, 0, 0), fill);  // no bevel on a framed cell
  }
  // Unframed cells: sunken, dark along the top and left, light along the bottom and right.
  EXPECT_EQ(at(37, 0, 6), QColor(grid.palette().color(QPalette::Dark).rgb()));
  EXPECT_EQ(at(37, 12, 6), QColor(grid.palette().color(QPalette::Light).rgb()));
  EXPECT_EQ(at(37, 3, 6), QColor(12, 200, 99));
}

}  // namespace
