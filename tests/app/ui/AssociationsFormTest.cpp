/*
 * Drives the file association dialog against a mimeapps.list in a temporary folder. Show reads
 * that list into the tick boxes; Execute runs the dialog and, after OK, writes the changed
 * associations back. Execute is modal, so a test queues its clicks with WhenModal beforehand and
 * checks the files once Execute has returned.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/Associations.h"
#include "app/Lang.h"
#include "app/ui/AssociationsForm.h"
#include "support/TestSupport.h"
#include "support/UiSupport.h"

namespace {

class AssociationsFormTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString MimeApps() const { return dir.filePath("config/mimeapps.list"); }
  // The result of FindAssocType is dereferenced unchecked, so ext must be one of the known types.
  QCheckBox* Box(const char* ext) const { return form.Box(*FindAssocType(ext)); }

  QTemporaryDir dir;
  // Declared after dir, whose path it needs, and before form, so the redirected folders are in
  // place for the form's whole life.
  mvtest::XdgFoldersIn xdg{dir.path()};
  TAssociationsForm form;
};

}  // namespace

TEST_F(AssociationsFormTest, ShowTicksTheTypesTheProgramOpens) {
  mvtest::WriteAll(MimeApps(),
                   "[Default Applications]\n"
                   "application/x-mugen-sff=morvane-mv32.desktop\n"
                   "application/x-mugen-snd=other.desktop;\n"
                   "application/x-mugen-cns=morvane-mv32.desktop;other.desktop;\n");
  // Ticking everything first proves that Show also clears boxes. Of the listed types, snd belongs
  // to another program, and cns counts because this program comes first in its list.
  for (const TAssocType& type : AssocTypes()) form.Box(type)->setChecked(true);
  form.Show();
  for (const TAssocType& type : AssocTypes()) {
    const QString ext = QString::fromLatin1(type.ext);
    EXPECT_EQ(form.Box(type)->isChecked(), ext == "sff" || ext == "cns") << type.ext;
  }
}

TEST_F(AssociationsFormTest, OkTakesTheTickedTypesAndGivesBackTheUnticked) {
  const QByteArray before =
      "[Default Applications]\napplication/x-mugen-act=gimp.desktop\n"
      "application/x-mugen-air=other.desktop\n";
  mvtest::WriteAll(MimeApps(), before);
  // Takes act over from gimp.desktop, so the dialog opens with it ticked and unticking it has an
  // earlier owner to give it back to.
  ASSERT_EQ(Associate(*FindAssocType("act"), "/opt/mv32", {}), QString());
  const TzLang lang(QStringLiteral(MV_SOURCE_DIR "/data/Languages/English-USA.mvl"));

  struct Seen {
    QString title, sff, def, act, explanation;
    bool actTicked = false;
  } seen;
  // The values are captured while the dialog is open and checked after Execute; seen is held by
  // reference and outlives the call.
  mvtest::WhenModal([this, &seen](QWidget* w) {
    seen.title = w->windowTitle();
    seen.sff = Box("sff")->text();
    seen.def = Box("def")->text();
    seen.act = Box("act")->text();
    seen.explanation = w->findChild<QLabel*>("Explanation")->text();
    seen.actTicked = Box("act")->isChecked();
    Box("act")->setChecked(false);
    Box("sff")->setChecked(true);
    w->findChild<QPushButton*>("OKBut")->click();
  });
  form.Execute("/opt/bin/mv32", lang);

  EXPECT_EQ(seen.title, lang.Text("zAssociations"));
  EXPECT_EQ(seen.sff, "Sprite File Format (*.sff)");
  EXPECT_EQ(seen.def, lang.Text("zDef") + " (*.def)");
  EXPECT_EQ(seen.act, lang.Text("zPalette") + " (*.act)");
  EXPECT_EQ(seen.explanation, lang.Text("zAssocSelect"));
  EXPECT_TRUE(seen.actTicked);

  for (const TAssocType& type : AssocTypes())
    EXPECT_EQ(Associated(type), QByteArray(type.ext) == "sff") << type.ext;
  // The act line is back to gimp.desktop and the air line was never touched, so the only
  // difference from the starting text is the added sff line.
  EXPECT_EQ(mvtest::ReadAll(MimeApps()), before + "application/x-mugen-sff=morvane-mv32.desktop\n");
  // The command carries the path given to Execute, not the /opt/mv32 used by the earlier Associate
  // call.
  EXPECT_TRUE(mvtest::ReadAll(AssocDesktopFile()).contains("Exec=\"/opt/bin/mv32\" %f\n"));
  EXPECT_TRUE(mvtest::ReadAll(AssocMimePackageFile())
                  .contains("<comment>" + lang.Text("zSFFExt").toUtf8() + "</comment>"));
}

TEST_F(AssociationsFormTest, CancelChangesNothing) {
  const QByteArray before = "[Default Applications]\napplication/x-mugen-cmd=other.desktop\n";
  mvtest::WriteAll(MimeApps(), before);
  const TzLang lang(QStringLiteral(MV_SOURCE_DIR "/data/Languages/English-USA.mvl"));
  mvtest::WhenModal([this](QWidget* w) {
    // Ticks every box so that Cancel has changes to discard; with none, an unchanged list would
    // prove nothing.
    for (const TAssocType& type : AssocTypes()) form.Box(type)->setChecked(true);
    w->findChild<QPushButton*>("CancelBut")->click();
  });
  form.Execute("/opt/bin/mv32", lang);
  EXPECT_EQ(mvtest::ReadAll(MimeApps()), before);
  EXPECT_FALSE(QFile::exists(AssocDesktopFile()));
}
