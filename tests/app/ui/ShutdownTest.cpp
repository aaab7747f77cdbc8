#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include "app/ui/MainForm.h"
#include "support/MainWindowTest.h"
#include "support/TestSupport.h"

namespace {

struct ShutdownTest : mvtest::MainWindowTest {
  void SetUp() override { StartWindow(); }

  // The window is the active one, so a box that takes the focus really has it.
  bool Activate() {
    form->activateWindow();
    QElapsedTimer clock;
    clock.start();
    while (QApplication::activeWindow() != form.get() && clock.elapsed() < 5000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    return QApplication::activeWindow() == form.get();
  }
};

// Ending the program with a number typed and the caret still in its box: the box loses the
// focus while the window is taken apart. Under the sanitizers any page code run then (on a
// page or a workspace already freed) ends the test program.
TEST_F(ShutdownTest, TheWindowGoesWithAFieldInEdit) {
  mvtest::WriteAll(dir.filePath("one.air"), "[Begin Action 0]\r\n0,0, 0,0, 5\r\n");
  const struct {
    TPageButton page;
    const char* box;
  } cases[] = {
      {TPageButton::Spr, "Grupo"},      {TPageButton::Spr, "XAxis"},
      {TPageButton::Spr, "Comentario"}, {TPageButton::Air, "AGrupo"},
      {TPageButton::Air, "AnimName"},   {TPageButton::Snd, "SndGrupo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    if (!form) StartWindow();
    form->OpenByName(dir.filePath("one.air"), TOpenSource::Recent);
    form->ShowPage(c.page);
    ASSERT_TRUE(Activate());
    auto* box = Find<QLineEdit>(c.box);
    ASSERT_NE(box, nullptr);
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box);
    box->setText(QStringLiteral("12"));
    box->setModified(true);
    form.reset();
  }
}

}  // namespace
