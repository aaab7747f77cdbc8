/*
 * Works out where a test copy of the open character goes, writes it there from the documents in
 * memory, and builds the command that starts the engine on it; running that command is left to the
 * caller. CopyCharacterTo overwrites files but clears nothing, so ClearTestFolder has to run first
 * if leftovers of an earlier run must not mix with the new copy. Each name taken from the
 * definition or a page is resolved against the test folder: one inside it becomes a write target,
 * one outside it is only referred to by the new definition.
 */
#include "app/TestRun.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "app/Helpers.h"
#include "app/Workspace.h"
#include "palettes/act2.h"
#include "scripts/CodePage.h"
#include "scripts/TextFiles.h"

QString TestFolderFor(const QString& engineExecutable) {
  const QDir engine = QFileInfo(engineExecutable).absoluteDir();
  if (engineExecutable.isEmpty() || !engine.exists()) return {};
  QString chars = QStringLiteral("chars");
  // The existing spelling is reused because on a case-sensitive file system "chars" beside "Chars"
  // would be a second folder.
  for (const QString& entry : engine.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (entry.compare(chars, Qt::CaseInsensitive) == 0) chars = entry;
  return engine.filePath(chars + QLatin1Char('/') + QLatin1String(kTestFolderName));
}

QStringList TestRunArguments(const QString& pattern) {
  QString text = pattern;
  // Replaced before the split, so a "%1" inside double quotes stays within one argument: -p1 "%1"
  // -s gives -p1, mvchartest and -s.
  text.replace(QLatin1String("%1"), QLatin1String(kTestFolderName));
  return QProcess::splitCommand(text);
}

TLaunch EngineLaunch(const QString& executable, const QStringList& arguments, bool dosBuild,
                     const std::function<QString(const QString&)>& find) {
  TLaunch launch;
  launch.WorkingFolder = QFileInfo(executable).absolutePath();
  // Tested before the file ending, since a DOS program may end in ".exe" too and would otherwise
  // go to wine.
  if (dosBuild) {
    // The DOS build runs inside dosbox, which mounts the engine's folder as drive C.
    const QString dosbox = find(QStringLiteral("dosbox"));
    if (dosbox.isEmpty()) {
      launch.Refusal = QStringLiteral(
          "The DOS build of the engine needs dosbox, which is not installed (Debian: apt-get "
          "install dosbox).");
      return launch;
    }
    launch.Program = dosbox;
    // Each "-c" hands dosbox one command, run in order. The program is named without its path
    // because its folder is the root of c: by then. Trimming drops the space left over when there
    // are no arguments.
    launch.Arguments = {
        QStringLiteral("-c"),
        QStringLiteral("mount c \"%1\"").arg(launch.WorkingFolder),
        QStringLiteral("-c"),
        QStringLiteral("c:"),
        QStringLiteral("-c"),
        (QFileInfo(executable).fileName() + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')))
            .trimmed()};
    return launch;
  }
  if (executable.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
    const QString wine = find(QStringLiteral("wine"));
    if (wine.isEmpty()) {
      launch.Refusal =
          QStringLiteral(
              "\"%1\" is a Windows program and needs wine, which is not installed (Debian: "
              "apt-get install wine).")
              .arg(QFileInfo(executable).fileName());
      return launch;
    }
    launch.Program = wine;
    launch.Arguments = QStringList{executable} + arguments;
    return launch;
  }
  launch.Program = executable;
  launch.Arguments = arguments;
  return launch;
}

namespace {

// An empty field counts as commented out, so callers have one test for "names no file".
bool Commented(const QByteArray& field) {
  const QByteArray t = field.trimmed();
  return t.isEmpty() || t.startsWith(';');
}

// Latin-1 turns each byte into one character, so a name in any 8-bit code page converts.
// Backslashes become slashes because only on Windows do paths treat them as separators.
QString Slashed(const QByteArray& field) {
  return QString::fromLatin1(field.trimmed()).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

ECopyError Outside(const QString& name) {
  return ECopyError(QStringLiteral("The test run only writes inside its own folder; \"%1\" "
                                   "would be written outside it, so the test run stops.")
                        .arg(name)
                        .toStdString());
}

// Where `relative` lands inside `folder`; empty when it leads outside.
QString InsidePath(const QDir& folder, const QByteArray& relative) {
  const QString name = Slashed(relative);
  const QString path = QDir::cleanPath(folder.absoluteFilePath(name));
  // The closing slash keeps a sibling with the same beginning out: for /e/chars/t, the name
  // "../t2/a.sff" cleans to /e/chars/t2/a.sff, which does not start with "/e/chars/t/".
  const QString root = QDir::cleanPath(folder.absolutePath()) + QLatin1Char('/');
  if (QDir::isAbsolutePath(name) || !path.startsWith(root)) return {};
  return path;
}

// The file `relative` names inside `folder`, its folders made. Refused when the name leads
// out, or a link on the way (or the file itself) would take the write elsewhere.
QString Target(const QDir& folder, const QByteArray& relative) {
  const QString path = InsidePath(folder, relative);
  if (path.isEmpty()) throw Outside(Slashed(relative));
  const QString parent = QFileInfo(path).absolutePath();
  QDir().mkpath(parent);
  // InsidePath compares text only, so the real paths are compared here to catch links. A canonical
  // path is empty when the folder does not exist, which leaves just "/" and is refused by the size
  // test below.
  const QString root = QFileInfo(folder.absolutePath()).canonicalFilePath() + QLatin1Char('/');
  const QString real = QFileInfo(parent).canonicalFilePath() + QLatin1Char('/');
  if (root.size() < 2 || !real.startsWith(root) || QFileInfo(path).isSymLink())
    throw Outside(Slashed(relative));
  return path;
}

// A workspace file's path relative to the definition's folder.
QByteArray RelativeTo(const QString& definitionFolder, const QString& file) {
  // A file elsewhere comes out with a leading "..", which the caller's outside test then
  // recognises.
  return QDir(definitionFolder).relativeFilePath(file).toLatin1();
}

// The field that names, from `testFolder`, the file `field` names from the definition's
// folder, with the field's own kind of slash. Real paths on both sides, so a link on
// either side does not change where ".." leads.
QByteArray FromTestFolder(const QString& testFolder, const QString& definitionFolder,
                          const QByteArray& field) {
  QString file = ResolveDefinitionField(definitionFolder, field);
  if (file.isEmpty()) file = QDir(definitionFolder).filePath(Slashed(field));
  QString real = QFileInfo(file).canonicalFilePath();
  // A file that does not exist has no canonical path; its cleaned absolute path still gives a
  // usable name.
  if (real.isEmpty()) real = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
  QString from = QFileInfo(testFolder).canonicalFilePath();
  if (from.isEmpty()) from = testFolder;
  QString name = QDir(from).relativeFilePath(real);
  // With the test folder /e/chars/mvchartest and the file /work/common/c.cns the name is
  // "../../../work/common/c.cns", or the same with backslashes if the field used only those.
  if (field.contains('\\') && !field.contains('/'))
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
  return name.toLatin1();
}

}  // namespace

void ClearTestFolder(const QString& folder) {
  auto present = [&folder] {
    // exists() follows links and is false for one whose target is gone, so links are asked about
    // separately.
    const QFileInfo info(folder);
    return info.exists() || info.isSymLink();
  };
  if (present()) ShellDelete(folder);
  if (present())
    throw ECopyError(QStringLiteral("The test folder \"%1\" could not be removed, so the test "
                                    "run stops.")
                         .arg(folder)
                         .toStdString());
}

QStringList CopyCharacterTo(const QString& folder, const TCharacterCopy& copy, Workspace& ws,
                            const QString& notRunText) {
  // A copy, because fields are rewritten further down while the caller's definition must keep its
  // own names.
  TDefinition def = copy.Definition;
  if (Commented(def.Sprite) || Commented(def.Anim) || Commented(def.Cmd))
    throw ECopyError(notRunText.toStdString());
  // Target measures against the folder's real path, so it would accept a folder that is itself a
  // link; that case has to be refused here.
  if (QFileInfo(folder).isSymLink()) throw Outside(folder);
  QDir().mkpath(folder);
  const QDir dir(folder);
  // Files outside the character's folder are not copied; the test definition names them
  // where they are.
  auto outside = [&dir](const QByteArray& field) {
    return !Commented(field) && InsidePath(dir, field).isEmpty();
  };
  auto copied = [&](const QByteArray& field) {
    return Commented(field) || outside(field) ? QString() : Target(dir, field);
  };
  // Every target is checked before anything is written, so a refused one leaves nothing
  // half-written behind.
  const QString sprite = copied(def.Sprite);
  const QString anim = copied(def.Anim);
  const QString cmd = copied(def.Cmd);
  const QString sound = copied(def.Sound);
  QList<std::pair<QString, QByteArray>> palettes;
  for (int i = 0; i < static_cast<int>(ws.Palettes.Pages.size()); ++i) {
    const TPalFiles& page = ws.Palettes.Pages[i];
    QByteArray name =
        page.FileName.isEmpty() ? QByteArray() : RelativeTo(copy.DefinitionFolder, page.FileName);
    // The definition's palette field at the same position wins over the page's own file name. A
    // page with neither is skipped.
    if (i < def.Palettes.size() && !def.Palettes[i].trimmed().isEmpty()) name = def.Palettes[i];
    if (!name.isEmpty() && !outside(name)) palettes.append({Target(dir, name), page.Colors});
  }
  QList<std::pair<QString, QByteArray>> texts;
  for (const TTxtFiles& page : ws.Scripts.Pages) {
    if (page.FileName.isEmpty()) continue;
    const QByteArray name = RelativeTo(copy.DefinitionFolder, page.FileName);
    if (!outside(name)) texts.append({Target(dir, name), page.Text});
  }
  const QString definition = dir.filePath(dir.dirName() + QStringLiteral(".def"));
  // This name does not pass through Target. The file lies directly in the folder, so only a link
  // in its own place could lead the write elsewhere.
  if (QFileInfo(definition).isSymLink()) throw Outside(definition);
  QStringList left;
  auto rename = [&](QByteArray& field) {
    // Commented-out and empty fields are not "outside" and stay untouched, as do fields whose
    // files are copied.
    if (!outside(field)) return;
    const QByteArray name = field.trimmed();
    if (const QString shown = DecodeText(name, DetectCodePage(name)); !left.contains(shown))
      left << shown;
    field = FromTestFolder(folder, copy.DefinitionFolder, field);
  };
  // Done after the targets are settled, since those need the fields as the definition wrote them.
  for (QByteArray TDefinition::*field :
       {&TDefinition::Sprite, &TDefinition::Sound, &TDefinition::Anim, &TDefinition::Cmd,
        &TDefinition::Cns, &TDefinition::St, &TDefinition::StCommon, &TDefinition::IntroStoryboard,
        &TDefinition::EndingStoryboard})
    rename(def.*field);
  for (QByteArray& line : def.Palettes) rename(line);
  for (QByteArray& line : def.ExtraStates) rename(line);

  // The text goes first because it replaces the whole file; in the other order it would undo the
  // rewritten fields.
  WriteTextFile(definition, copy.DefinitionText);
  WriteDefinition(definition, def);
  if (!sprite.isEmpty()) ws.Sprites.Sff.SaveToFile(sprite);
  if (!anim.isEmpty()) ws.Animation.Air.SaveToFile(anim);
  if (!cmd.isEmpty()) WriteTextFile(cmd, copy.CommandText);
  for (const auto& [path, colors] : palettes) WriteACT(path, ReverseEntries(colors));
  for (const auto& [path, text] : texts) WriteTextFile(path, text);
  if (!sound.isEmpty()) ws.Sounds.Snd.SaveToFile(sound);
  return left;
}
