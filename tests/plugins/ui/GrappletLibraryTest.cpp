// The built Tools/Grapplet.so, run by the program's throw button on the corpus character.
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <set>

#include "ToolLibrarySupport.h"
#include "plugins/common/HostLink.h"
#include "scripts/ui/TextEditor.h"
#include "scripts/ui/TextPages.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

// Runs the built tool library, first with no host and then from the main window's throw button.
// The tool's window is modal, so each test hands a handler to WhenModal before starting the tool;
// the handler works the widgets and copies what it sees into locals, which are checked once the
// tool has returned. The fixture lays out a scratch folder with the tool and the character before
// the window starts, so the tests change copies and not the corpus.
QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

// Sends press, move and release straight to the widget, so no real pointer is needed. The move
// carries the left button as held and the release carries none, as Qt reports a real drag.
void Drag(QWidget* on, QPoint from, QPoint to) {
  auto send = [on](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), on->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(on, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST(GrappletExports, IsACnsMenuToolThatRunsWithoutAProgram) {
  mvtest::TToolLibrary tool("Grapplet.so");
  ASSERT_TRUE(tool.Load());
  EXPECT_EQ(tool.Type(), 2);
  EXPECT_FALSE(QString::fromUtf8(tool.Name()).isEmpty());
  // No host: empty lists, and still a text with empty animation numbers.
  QString text;
  // Starts at -1, so that a handler that never ran cannot be taken for an empty list.
  int actions = -1;
  mvtest::WhenModal([&](QWidget* w) {
    actions = w->findChild<QComboBox*>("p1Anim")->count();
    text = w->findChild<QsciScintilla*>("Editor")->text();
    w->close();
  });
  // Blocks until the handler closes the window, so actions and text are filled in when this
  // returns.
  EXPECT_EQ(tool.Exec(nullptr), 0);
  EXPECT_EQ(actions, 0);
  EXPECT_TRUE(text.startsWith("[Statedef 800]\r\n")) << text.left(80).toStdString();
  EXPECT_TRUE(text.contains("anim = \r\n")) << "no animation to name";
}

struct GrappletLibrary : mvtest::MainWindowTest {
  bool Prepare() {
    // The corpus is optional: without it the tests are skipped, not failed. Prepare must come
    // before StartWindow, so that the tool is already in the Tools folder when the window is made.
    if (mvtest::CorpusDir().isEmpty()) return false;
    QDir().mkpath(dir.filePath("Tools"));
    QDir().mkpath(dir.filePath("kfm"));
    EXPECT_TRUE(QFile::copy(MV_BIN_DIR "/Tools/Grapplet.so", dir.filePath("Tools/Grapplet.so")));
    const QDir source(mvtest::CorpusDir() + "/kfm");
    for (const QString& name : source.entryList(QDir::Files))
      QFile::copy(source.filePath(name), dir.filePath("kfm/" + name));
    return true;
  }
};

// The throw button on the CNS page: kfm's actions in the lists, a drag of the opponent moves
// the bind of its element, and Insert puts the throw at the caret of the script.
TEST_F(GrappletLibrary, BuildsAThrowFromTheCharactersAnimationsAndInsertsIt) {
  if (!Prepare()) GTEST_SKIP() << "corpus folder absent";
  StartWindow();
  ASSERT_TRUE(form->OpenCharacter(dir.filePath("kfm/kfm.def"), false));
  form->ShowPage(TPageButton::Txt);
  TMugenEditor* script = Page<TScriptPage>()->Editor();
  script->setCursorPosition(3, 0);
  const QByteArray before = script->Bytes();
  qsizetype lineThree = 0;
  // Steps over three line ends to get the byte offset of that caret: in "a\r\nb\r\nc\r\nd" it goes
  // 3, 6, 9. The script must have at least three CRLF line ends, as a failed search gives -1 and
  // the offset would start over from 1.
  for (int line = 0; line < 3; ++line) lineThree = before.indexOf("\r\n", lineThree) + 2;

  // The set sorts the numbers and drops duplicates, which is the order and content the tool's list
  // must show.
  std::set<int> numbers;
  for (const auto& action : form->Ws().Animation.Air.Actions) numbers.insert(action.Number);
  QStringList expectedActions;
  for (const int number : numbers) expectedActions << QString::number(number);

  QStringList actions;
  QString selected[3];
  QString boundBefore, boundAfter, generated;
  mvtest::WhenModal([&](QWidget* w) {
    auto* grab = w->findChild<QComboBox*>("p1Anim");
    actions = Items(grab);
    selected[0] = grab->currentText();
    selected[1] = w->findChild<QComboBox*>("p1AAnim")->currentText();
    selected[2] = w->findChild<QComboBox*>("p2aAnim")->currentText();
    auto* x = w->findChild<QSpinBox*>("TBX");
    auto* y = w->findChild<QSpinBox*>("TBY");
    boundBefore = QStringLiteral("pos = %1, %2").arg(x->value()).arg(y->value());
    QWidget* stage = w->findChild<QWidget*>("Stage");
    // The opponent is drawn at the bind position right of the cross: grab it there.
    const QPoint grabAt = stage->property("opponentCentre").toPoint();
    // 20 left and 10 down takes the bind from 50, 0 to 30, 10, so a pixel of drag is one unit of
    // position here.
    Drag(stage, grabAt, grabAt + QPoint(-20, 10));
    boundAfter = QStringLiteral("pos = %1, %2").arg(x->value()).arg(y->value());
    generated = w->findChild<QsciScintilla*>("Editor")->text();
    // The slider steps both fighters; each element keeps its own bind.
    auto* slider = w->findChild<QSlider*>("PlayAnim");
    EXPECT_GE(slider->maximum(), 1);
    slider->setValue(1);
    EXPECT_EQ(w->findChild<QComboBox*>("p1aFrame")->currentIndex(), 1);
    EXPECT_EQ(w->findChild<QComboBox*>("p2aFrame")->currentIndex(), 1);
    // The second element still has 50, as the drag was made while the first was shown; going back
    // to the first brings 30 again.
    EXPECT_EQ(x->value(), 50);
    slider->setValue(0);
    EXPECT_EQ(x->value(), 30);
    // The last step, with no close after it: the text was read earlier, while the editor was still
    // there.
    w->findChild<QPushButton*>("Insert")->click();
  });
  Find<QAction>("ThrowBut")->trigger();

  EXPECT_EQ(actions, expectedActions);
  EXPECT_EQ(selected[0], "800");
  EXPECT_EQ(selected[1], "810");
  EXPECT_EQ(selected[2], "820");
  EXPECT_EQ(boundBefore, "pos = 50, 0");
  EXPECT_EQ(boundAfter, "pos = 30, 10");
  EXPECT_TRUE(
      generated.contains("[State 810, Bind 1]\r\ntype = TargetBind\r\n"
                         "trigger1 = AnimElem = 1\r\npos = 30, 10\r\n"))
      << "the drag moved the bind of element 1";
  // Compared as bytes, so a changed line end or encoding anywhere in the script fails too.
  EXPECT_EQ(script->Bytes(), before.left(lineThree) + generated.toLatin1() + before.mid(lineThree))
      << "inserted at the caret";
}

// Animations whose sprites are missing: blank previews, and the throw is still written.
TEST_F(GrappletLibrary, MissingSpritesLeaveThePreviewsBlankAndTheTextWhole) {
  if (!Prepare()) GTEST_SKIP() << "corpus folder absent";
  StartWindow();
  // One action of two elements, numbered unlike the 800, 810 and 820 the tool looks for first, so
  // the lists must fall back to it.
  mvtest::WriteAll(dir.filePath("lone.air"),
                   "[Begin Action 5]\r\n9,9, 0,0, 4\r\n9,8, 0,0, 4, H\r\n");
  form->Ws().Animation.Open(dir.filePath("lone.air"));
  form->ShowPage(TPageButton::Txt);

  QString generated, grab;
  bool blank = false;
  mvtest::WhenModal([&](QWidget* w) {
    grab = w->findChild<QComboBox*>("p2aAnim")->currentText();
    blank = w->findChild<QWidget*>("Stage")->property("blank").toBool();
    generated = w->findChild<QsciScintilla*>("Editor")->text();
    w->close();
  });
  Find<QAction>("ThrowBut")->trigger();
  EXPECT_EQ(grab, "5") << "the first action when 820 is missing";
  EXPECT_TRUE(blank);
  // Bind 2 belongs to the second element, which shows that missing sprites do not cut the elements
  // short.
  EXPECT_TRUE(generated.contains("[State 810, Bind 2]\r\n")) << generated.toStdString();
  EXPECT_TRUE(generated.contains("anim = 5\r\n"));
}

}  // namespace
