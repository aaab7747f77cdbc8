// The installed tree: this build installed with DESTDIR into a throw-away folder, as a
// package build does, and the installed program started from there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "app/Associations.h"
#include "support/TestSupport.h"

namespace {

const QString kSource = QStringLiteral(MV_SOURCE_DIR);

// Files below `folder` as paths relative to it, sorted.
QStringList FilesBelow(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

// Every entry below `folder` with its size and time, for a before/after comparison.
QStringList Listing(const QString& folder) {
  QStringList out;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    out << QStringLiteral("%1 %2 %3")
               .arg(QDir(folder).relativeFilePath(info.filePath()))
               .arg(info.size())
               .arg(info.lastModified().toMSecsSinceEpoch());
  }
  out.sort();
  return out;
}

// Sets or clears the write bits of a folder and everything below it.
void SetWritable(const QString& folder, bool writable) {
  const QFile::Permissions write =
      QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
  QStringList paths{folder};
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) paths << it.next();
  for (const QString& path : paths) {
    if (QFileInfo(path).isSymLink()) continue;
    const QFile::Permissions now = QFile::permissions(path);
    QFile::setPermissions(path,
                          writable ? now | QFile::WriteOwner | QFile::WriteUser : now & ~write);
  }
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Temp_.isValid());
    Root_ = Temp_.filePath("root");
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), Root_);
    install.setProcessEnvironment(env);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(MV_CMAKE), {"--install", MV_BINARY_DIR, "--prefix", "/usr"});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    Program_ = Root_ + "/usr/lib/morvane";
  }
  void TearDown() override {
    if (QFileInfo(Program_).isDir()) SetWritable(Program_, true);
  }
  QString Usr(const QString& relative) const { return Root_ + "/usr/" + relative; }

  QTemporaryDir Temp_;
  QString Root_;
  QString Program_;
};

}  // namespace

TEST_F(InstallTest, TheProgramFolderLaunchersMenuEntryTypesAndIconsAreInstalled) {
  struct TExpected {
    QString path;  // below usr/
    bool present;
  };
  std::vector<TExpected> expected = {
      {"lib/morvane/mv32", true},
      {"lib/morvane/mvtool", true},
      {"lib/morvane/Patchrunner", true},
      {"share/applications/morvane-mv32.desktop", true},
      {"share/mime/packages/morvane.xml", true},
      // What a user writes is never part of the installed tree, nor are the tests' tools.
      {"lib/morvane/Temp", false},
      {"lib/morvane/Config.mvc", false},
      {"lib/morvane/History.mvc", false},
      {"lib/morvane/Tools/ProbeKind0.so", false},
  };
  // Every data entry keeps its place in the program folder, and every built tool goes along.
  for (const QString& file : FilesBelow(kSource + "/data"))
    expected.push_back({"lib/morvane/" + file, true});
  const QStringList tools = FilesBelow(QStringLiteral(MV_BIN_DIR "/Tools"));
  ASSERT_FALSE(tools.isEmpty());
  for (const QString& tool : tools) expected.push_back({"lib/morvane/Tools/" + tool, true});
  const QStringList icons = FilesBelow(kSource + "/data/icons/hicolor");
  ASSERT_FALSE(icons.isEmpty());
  for (const QString& icon : icons) expected.push_back({"share/icons/hicolor/" + icon, true});
  for (const TExpected& e : expected)
    EXPECT_EQ(QFileInfo::exists(Usr(e.path)), e.present) << e.path.toStdString();
  for (const char* program : {"mv32", "mvtool", "Patchrunner"})
    EXPECT_TRUE(QFileInfo(Usr("lib/morvane/") + program).isExecutable()) << program;

  // The launchers point into the program folder by a relative link, so the tree works
  // wherever it is unpacked.
  for (const QString& program : {QStringLiteral("mv32"), QStringLiteral("mvtool")}) {
    SCOPED_TRACE(program.toStdString());
    const QFileInfo launcher(Usr("bin/" + program));
    ASSERT_TRUE(launcher.isSymLink());
    char target[4096] = {};
    ASSERT_GT(
        readlink(QFile::encodeName(launcher.filePath()).constData(), target, sizeof target - 1), 0);
    EXPECT_TRUE(QDir::isRelativePath(QString::fromLocal8Bit(target))) << target;
    EXPECT_EQ(launcher.canonicalFilePath(),
              QFileInfo(Program_ + "/" + program).canonicalFilePath());
  }

  // The menu entry opens every type of ours with the launcher, under our icon.
  const QList<QByteArray> entry =
      mvtest::ReadAll(Usr("share/applications/morvane-mv32.desktop")).split('\n');
  for (const QByteArray& line :
       {QByteArray("[Desktop Entry]"), QByteArray("Exec=mv32 %f"), QByteArray("Icon=morvane"),
        QByteArray("Categories=Graphics;Development;")})
    EXPECT_TRUE(entry.contains(line)) << line.toStdString();
  QSet<QString> listed;
  for (const QByteArray& line : entry)
    if (line.startsWith("MimeType="))
      for (const QByteArray& mime : line.mid(9).split(';'))
        if (!mime.isEmpty()) listed.insert(QString::fromLatin1(mime));
  QSet<QString> ours;
  for (const TAssocType& type : AssocTypes()) ours.insert(QString::fromLatin1(type.mimeType));
  EXPECT_EQ(listed, ours);
  ASSERT_EQ(ours.size(), 8);

  // The MIME package describes the same types, each with an icon that is installed.
  QXmlStreamReader xml(mvtest::ReadAll(Usr("share/mime/packages/morvane.xml")));
  QMap<QString, QString> iconOf;
  QString current;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"mime-type") current = xml.attributes().value("type").toString();
    if (xml.name() == u"icon") iconOf[current] = xml.attributes().value("name").toString();
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(QSet<QString>(iconOf.keyBegin(), iconOf.keyEnd()), ours);
  const QStringList sizes =
      QDir(Usr("share/icons/hicolor")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  ASSERT_FALSE(sizes.isEmpty());
  for (const QString& size : sizes) {
    EXPECT_TRUE(QFileInfo(Usr("share/icons/hicolor/" + size + "/apps/morvane.png")).isFile());
    for (const QString& icon : iconOf)
      EXPECT_TRUE(
          QFileInfo(Usr("share/icons/hicolor/" + size + "/mimetypes/" + icon + ".png")).isFile())
          << size.toStdString() << " " << icon.toStdString();
  }
}

TEST_F(InstallTest, TheInstalledProgramRunsFromItsReadOnlyFolderAndWritesOnlyToTheUsers) {
  // A shipped Config.mvc is where every user's settings start.
  const QByteArray shipped = "[Main]\r\nLanguage=English-USA\r\n";
  mvtest::WriteAll(Program_ + "/Config.mvc", shipped);
  const QString sample = Temp_.filePath("sample");
  ASSERT_TRUE(QDir().mkpath(sample));
  for (const QString& file : FilesBelow(kSource + "/data/Templates/Sample"))
    ASSERT_TRUE(QFile::copy(kSource + "/data/Templates/Sample/" + file, sample + "/" + file));
  SetWritable(Program_, false);
  const QStringList before = Listing(Program_);

  const QString home = Temp_.filePath("home");
  const QString grab = Temp_.filePath("window.png");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.remove("XDG_DATA_HOME");
  env.insert("XDG_CONFIG_HOME", home + "/.config");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  // Saves the window once it is up and ends the program.
  env.insert("MV32_GRAB", grab);
  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::MergedChannels);
  program.start(Usr("bin/mv32"), {"-anw", sample + "/sample.def"});
  ASSERT_TRUE(program.waitForFinished(120000));
  const std::string output = program.readAll().toStdString();
  ASSERT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(program.exitCode(), 0) << output;
  EXPECT_GT(QFileInfo(grab).size(), 0) << output;

  EXPECT_EQ(Listing(Program_), before);
  const QString user = home + "/.local/share/Morvane";
  EXPECT_TRUE(QFileInfo(user + "/Temp").isDir());
  EXPECT_TRUE(mvtest::ReadAll(user + "/Config.mvc").startsWith(shipped));
  EXPECT_TRUE(mvtest::ReadAll(user + "/History.mvc").contains((sample + "/sample.def").toUtf8()));
}
