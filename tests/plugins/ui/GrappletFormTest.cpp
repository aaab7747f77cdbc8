// Grapplet's window without a program: empty lists, and the checks on what is typed.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include "plugins/grapplet/ui/GrappletForm.h"
#include "support/UiSupport.h"

namespace {

// Drives the throw form directly with only a data folder, so its lists are empty and its text
// comes from defaults. Edits reach the form through its child widgets, found by object name, and
// the result is read back from Text(). Message boxes are caught by a handler, since a modal box
// would otherwise block the test.
TEST(GrappletForm, AGrabStateThatIsNoNumberIsToldOnceAndChangesNothing) {
  TForm1 form(QStringLiteral(MV_SOURCE_DIR "/data"));
  form.Show();
  const QString good = form.Text();
  ASSERT_TRUE(good.startsWith("[Statedef 800]\r\n"));
  EXPECT_TRUE(good.contains("trigger1 = AnimElem = 0\r\n")) << "no opponent elements";

  auto* state = form.findChild<QLineEdit*>("p1SDef");
  state->setText("8OO");
  QStringList told;
  // Set up before the signal is emitted, because the box runs its own event loop inside that call.
  mvtest::EveryModal boxes([&](QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) told << box->text();
    w->close();
  });
  // setText alone does not emit editingFinished, so the end of typing is signalled by hand.
  emit state->editingFinished();
  form.findChild<QSpinBox*>("TBX")->setValue(12);  // any later change tries again
  QApplication::processEvents();
  EXPECT_EQ(told.size(), 1) << told.join(" | ").toStdString();
  EXPECT_TRUE(told.value(0).contains("8OO"));
  // The 12 put in TBX is held back too: while the number is bad, the whole text stays as it was.
  EXPECT_EQ(form.Text(), good);

  state->setText("1200");
  emit state->editingFinished();
  EXPECT_TRUE(form.Text().startsWith("[Statedef 1200]\r\n"));
}

TEST(GrappletForm, TextsComeFromTheLanguageFileOrTheFormsOwn) {
  struct TCase {
    QString file, title, insert, release;
  };
  const TCase cases[] = {
      {"", "Grapplet", "Insert", "Release"},
      {MV_SOURCE_DIR "/data/Languages/Portugues-Brasil.mvl", "Grapplet (criador de arremessos)",
       "Inserir", "Soltura"},
  };
  // A new form for each case, so texts set by one language cannot pass for the result of the next.
  for (const TCase& c : cases) {
    TForm1 form(QStringLiteral(MV_SOURCE_DIR "/data"));
    form.ApplyLanguage(c.file, "DejaVu Serif");
    EXPECT_EQ(form.windowTitle(), c.title);
    EXPECT_EQ(form.findChild<QPushButton*>("Insert")->text(), c.insert);
    EXPECT_EQ(form.findChild<QGroupBox*>("EndBox")->title(), c.release);
    EXPECT_EQ(form.font().families().value(0), "DejaVu Serif") << "the host's font";
  }
}

}  // namespace
