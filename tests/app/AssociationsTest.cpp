/*
 * Exercises taking over a file type in the desktop's MIME settings and giving it back, by writing
 * the list file, calling Associate or Restore and comparing bytes. Associate changes the default
 * line in mimeapps.list, keeps the former default in a file of its own, and writes a desktop
 * entry, a MIME package and icons. Restore relies on that saved default, so the order of calls
 * matters. The fixture points the user folders at a temporary directory through xdg, new for each
 * test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "app/Associations.h"
#include "support/TestSupport.h"

namespace {

// Both user folders point into a throw-away folder while a test runs.
class AssociationsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString MimeApps() const { return dir.filePath("config/mimeapps.list"); }

  // Must stay above xdg, whose initializer reads dir.path(). Members are built in order of
  // declaration and destroyed in reverse, so the folder outlives the redirection.
  QTemporaryDir dir;
  mvtest::XdgFoldersIn xdg{dir.path()};
};

// A list another desktop tool wrote: several sections, a comment, a blank line and the
// type's default held by another program.
QByteArray ListOwnedByOther(const char* mime) {
  return QByteArray("# written by the desktop\n[Added Associations]\n") + mime +
         "=other.desktop;\n\n[Default Applications]\nimage/png=viewer.desktop\n" + mime +
         "=other.desktop;\ntext/plain=editor.desktop;\n";
}

}  // namespace

TEST_F(AssociationsTest, TheFoldersComeFromTheEnvironment) {
  EXPECT_EQ(AssocMimeAppsFile(), MimeApps());
  EXPECT_EQ(AssocDesktopFile(), dir.filePath("data/applications/morvane-mv32.desktop"));
  EXPECT_EQ(AssocMimePackageFile(), dir.filePath("data/mime/packages/morvane.xml"));
  EXPECT_TRUE(AssocPreviousFile().startsWith(dir.filePath("config/")));
}

TEST_F(AssociationsTest, AssociatingTwiceThenRestoringGivesBackTheFirstDefault) {
  for (const TAssocType& type : AssocTypes()) {
    SCOPED_TRACE(type.ext);
    const QByteArray before = ListOwnedByOther(type.mimeType);
    mvtest::WriteAll(MimeApps(), before);
    ASSERT_FALSE(Associated(type));

    ASSERT_EQ(Associate(type, "/opt/mv32", {}), QString());
    // The second call finds our own entry as the default. If it saved that as the previous one,
    // Restore would put us back and other.desktop would be lost.
    ASSERT_EQ(Associate(type, "/opt/mv32", {}), QString());
    EXPECT_TRUE(Associated(type));
    // Only the default line changed: every other line, the other section's one included.
    QByteArray expected = before;
    // The search text runs on into the text/plain line, which follows the type in the default
    // section alone, so the same entry under Added Associations is not replaced. The expected line
    // also loses its closing semicolon.
    expected.replace(QByteArray(type.mimeType) + "=other.desktop;\ntext/plain",
                     QByteArray(type.mimeType) + "=morvane-mv32.desktop\ntext/plain");
    EXPECT_EQ(mvtest::ReadAll(MimeApps()), expected);

    ASSERT_EQ(Restore(type), QString());
    EXPECT_FALSE(Associated(type));
    EXPECT_EQ(mvtest::ReadAll(MimeApps()), before);
  }
}

TEST_F(AssociationsTest, RestoringWithNoPreviousDefaultRemovesOnlyOurLine) {
  const TAssocType& cns = *FindAssocType("CNS");
  const QByteArray before = "[Default Applications]\nimage/png=viewer.desktop\n";
  mvtest::WriteAll(MimeApps(), before);
  ASSERT_EQ(Associate(cns, "/opt/mv32", {}), QString());
  EXPECT_EQ(mvtest::ReadAll(MimeApps()), before + "application/x-mugen-cns=morvane-mv32.desktop\n");
  // With no former default the whole line goes. An empty value left behind would make the bytes
  // differ from before.
  ASSERT_EQ(Restore(cns), QString());
  EXPECT_EQ(mvtest::ReadAll(MimeApps()), before);
}

TEST_F(AssociationsTest, RestoringATypeNeverTakenChangesNothing) {
  const TAssocType& air = *FindAssocType("air");
  struct Case {
    const char* name;
    QByteArray list;      // mimeapps.list before, empty for none
    QByteArray previous;  // our saved defaults before, empty for none
  };
  const Case cases[] = {
      {"no list at all", {}, {}},
      {"another program is the default", ListOwnedByOther(air.mimeType), {}},
      {"another program took it after us", ListOwnedByOther(air.mimeType),
       "[Previous]\napplication/x-mugen-air=older.desktop\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files go before each case, or the list and the saved default of one case would leak
    // into the next.
    QFile::remove(MimeApps());
    QFile::remove(AssocPreviousFile());
    if (!c.list.isEmpty()) mvtest::WriteAll(MimeApps(), c.list);
    if (!c.previous.isEmpty()) mvtest::WriteAll(AssocPreviousFile(), c.previous);
    // In the last case older.desktop is saved but other.desktop holds the type now, and Restore
    // must leave that newer choice alone. In the first case it must not create a list.
    ASSERT_EQ(Restore(air), QString());
    EXPECT_EQ(QFile::exists(MimeApps()), !c.list.isEmpty());
    EXPECT_EQ(mvtest::ReadAll(MimeApps()), c.list);
  }
}

TEST_F(AssociationsTest, OnlyOurEntryFirstInTheDefaultCountsAsAssociated) {
  const TAssocType& st = *FindAssocType("st");
  const struct {
    QByteArray value;
    bool ours;
  } cases[] = {
      {"other.desktop", false},
      {"other.desktop;morvane-mv32.desktop;", false},
      {"morvane-mv32.desktop;other.desktop;", true},
      {"morvane-mv32.desktop", true},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    // Our entry also appears under Added Associations and as the default of the sff type. Neither
    // may count: the answer rests on the first name in the st line of the default section.
    mvtest::WriteAll(MimeApps(),
                     "[Added Associations]\napplication/x-mugen-st=morvane-mv32.desktop;\n"
                     "[Default Applications]\napplication/x-mugen-st=" +
                         c.value + "\napplication/x-mugen-sff=morvane-mv32.desktop\n");
    EXPECT_EQ(Associated(st), c.ours);
  }
  QFile::remove(MimeApps());
  EXPECT_FALSE(Associated(st));
}

TEST_F(AssociationsTest, TheDesktopEntryAndTheMimePackageNameEveryType) {
  const QMap<QString, QString> descriptions = {{"zSFFExt", "Sprite file"},
                                               {"zPalette", "Palette & colours"}};
  // The path is quoted because of its space. In the second case the $ and each inner quote get two
  // backslashes in the file: one for the quoting, doubled because the value is itself an escaped
  // string.
  const struct {
    QString program;
    QByteArray exec;
  } cases[] = {
      {"/opt/My Tools/mv32", "Exec=\"/opt/My Tools/mv32\" %f"},
      {"/opt/a$b \"c\"/mv32", "Exec=\"/opt/a\\\\$b \\\\\"c\\\\\"/mv32\" %f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program.toStdString());
    ASSERT_EQ(Associate(*FindAssocType("def"), c.program, descriptions), QString());

    const QList<QByteArray> entry = mvtest::ReadAll(AssocDesktopFile()).split('\n');
    EXPECT_TRUE(entry.contains("[Desktop Entry]"));
    EXPECT_TRUE(entry.contains(c.exec));
    QByteArray mimeLine;
    // "MimeType=" has 9 characters, so mid(9) starts at the list itself.
    for (const QByteArray& line : entry)
      if (line.startsWith("MimeType=")) mimeLine = line.mid(9);
    QSet<QByteArray> listed;
    // A closing semicolon makes split give an empty last piece, which is no type.
    for (const QByteArray& m : mimeLine.split(';'))
      if (!m.isEmpty()) listed.insert(m);
    QSet<QByteArray> ours;
    for (const TAssocType& type : AssocTypes()) ours.insert(type.mimeType);
    EXPECT_EQ(listed, ours);
  }

  // Each type once, with both spellings of its extension and its description.
  QXmlStreamReader xml(mvtest::ReadAll(AssocMimePackageFile()));
  QMap<QString, QStringList> globs;
  QMap<QString, QString> comments;
  QString current;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"mime-type") {
      current = xml.attributes().value("type").toString();
      EXPECT_FALSE(globs.contains(current)) << current.toStdString();
      // operator[] adds an empty entry, so a type without a glob is still counted and a second
      // mime-type element of the same name is caught by the check above.
      globs[current];
    } else if (xml.name() == u"glob") {
      globs[current] << xml.attributes().value("pattern").toString();
    } else if (xml.name() == u"comment") {
      comments[current] = xml.readElementText();
    }
  }
  // atEnd() is also true after a parse error, so without this check a broken file could pass as a
  // short one.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  ASSERT_EQ(globs.size(), AssocTypes().size());
  for (const TAssocType& type : AssocTypes()) {
    const QString ext = QString::fromLatin1(type.ext);
    EXPECT_EQ(globs.value(type.mimeType), QStringList({"*." + ext, "*." + ext.toUpper()}));
  }
  EXPECT_EQ(comments.value("application/x-mugen-sff"), "Sprite file");
  EXPECT_EQ(comments.value("application/x-mugen-act"), "Palette & colours");
  // No description was passed for this type, so its extension in capitals serves instead.
  EXPECT_EQ(comments.value("application/x-mugen-st"), "ST");
}

TEST_F(AssociationsTest, TheTypesIconsGoToTheUsersThemeAndTheMimePackageNamesThem) {
  // The source data folder is what the program folder holds beside mv32.
  const QString programFolder = QStringLiteral(MV_SOURCE_DIR "/data");
  const QString shipped = programFolder + "/icons/hicolor";
  const QStringList sizes = QDir(shipped).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // With no size folders the loops below would have nothing to compare and would pass.
  ASSERT_FALSE(sizes.isEmpty());
  const TAssocType& sff = *FindAssocType("sff");
  const TAssocType& cns = *FindAssocType("cns");
  ASSERT_EQ(Associate(sff, programFolder + "/mv32", {}), QString());

  const struct {
    QString piece;  // below <size>/
    bool expected;
  } cases[] = {
      {"mimetypes/application-x-mugen-sff.png", true},
      {"apps/morvane.png", true},
      {"mimetypes/application-x-mugen-cns.png", false},  // a type not taken
  };
  for (const QString& size : sizes)
    for (const auto& c : cases) {
      SCOPED_TRACE((size + "/" + c.piece).toStdString());
      const QString copy = AssocIconFolder() + "/" + size + "/" + c.piece;
      EXPECT_EQ(QFileInfo(copy).isFile(), c.expected);
      if (c.expected) {
        const QByteArray original = mvtest::ReadAll(shipped + "/" + size + "/" + c.piece);
        EXPECT_FALSE(original.isEmpty());
        EXPECT_EQ(mvtest::ReadAll(copy), original);
      }
    }
  EXPECT_EQ(AssocIconFolder(), dir.filePath("data/icons/hicolor"));
  EXPECT_EQ(AssocIconName(cns), "application-x-mugen-cns");

  QXmlStreamReader xml(mvtest::ReadAll(AssocMimePackageFile()));
  QMap<QString, QString> icons;
  QString current;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"mime-type") current = xml.attributes().value("type").toString();
    if (xml.name() == u"icon") icons[current] = xml.attributes().value("name").toString();
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // The package names an icon for every type although sff is the one type taken, so the count is
  // that of AssocTypes() and not 1.
  ASSERT_EQ(icons.size(), AssocTypes().size());
  for (const TAssocType& type : AssocTypes()) {
    const QString name = "application-x-mugen-" + QString::fromLatin1(type.ext);
    EXPECT_EQ(icons.value(type.mimeType), name);
    // Every named icon is one the program folder has at each size.
    for (const QString& size : sizes)
      EXPECT_TRUE(QFileInfo(shipped + "/" + size + "/mimetypes/" + name + ".png").isFile())
          << size.toStdString() << " " << name.toStdString();
  }
}
