#include "app/TestRun.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "app/Workspace.h"
#include "palettes/act2.h"
#include "scripts/TextFiles.h"

QString TestFolderFor(const QString& engineExecutable) {
  const QDir engine = QFileInfo(engineExecutable).absoluteDir();
  if (engineExecutable.isEmpty() || !engine.exists()) return {};
  QString chars = QStringLiteral("chars");
  for (const QString& entry : engine.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (entry.compare(chars, Qt::CaseInsensitive) == 0) chars = entry;
  return engine.filePath(chars + QLatin1Char('/') + QLatin1String(kTestFolderName));
}

QStringList TestRunArguments(const QString& pattern) {
  QString text = pattern;
  text.replace(QLatin1String("%1"), QLatin1String(kTestFolderName));
  return QProcess::splitCommand(text);
}

TLaunch EngineLaunch(const QString& executable, const QStringList& arguments, bool dosBuild,
                     const std::function<QString(const QString&)>& find) {
  TLaunch launch;
  launch.WorkingFolder = QFileInfo(executable).absolutePath();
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
    launch.Arguments = {QStringLiteral("-c"), QStringLiteral("mount c \"%1\"").arg(launch.WorkingFolder),
                        QStringLiteral("-c"), QStringLiteral("c:"), QStringLiteral("-c"),
                        (QFileInfo(executable).fileName() + QLatin1Char(' ') +
                         arguments.join(QLatin1Char(' ')))
                            .trimmed()};
    return launch;
  }
  if (executable.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
    const QString wine = find(QStringLiteral("wine"));
    if (wine.isEmpty()) {
      launch.Refusal = QStringLiteral(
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

bool Commented(const QByteArray& field) {
  const QByteArray t = field.trimmed();
  return t.isEmpty() || t.startsWith(';');
}

// The file `relative` names inside `folder`, its folders made; refused when it leads out.
QString Target(const QDir& folder, QByteArray relative) {
  relative.replace('\\', '/');
  const QString name = QString::fromLatin1(relative.trimmed());
  const QString path = QDir::cleanPath(folder.absoluteFilePath(name));
  const QString root = QDir::cleanPath(folder.absolutePath()) + QLatin1Char('/');
  if (QDir::isAbsolutePath(name) || !path.startsWith(root))
    throw ECopyError(QStringLiteral("The test run only writes inside its own folder; \"%1\" "
                                    "would be written outside it, so the test run stops.")
                         .arg(name)
                         .toStdString());
  QDir().mkpath(QFileInfo(path).absolutePath());
  return path;
}

// A workspace file's path relative to the definition's folder.
QByteArray RelativeTo(const QString& definitionFolder, const QString& file) {
  return QDir(definitionFolder).relativeFilePath(file).toLatin1();
}

}  // namespace

void CopyCharacterTo(const QString& folder, const TCharacterCopy& copy, Workspace& ws,
                     const QString& notRunText) {
  const TDefinition& def = copy.Definition;
  if (Commented(def.Sprite) || Commented(def.Anim) || Commented(def.Cmd))
    throw ECopyError(notRunText.toStdString());
  QDir().mkpath(folder);
  const QDir dir(folder);
  // Every target is checked before anything is written, so a refused field leaves nothing
  // half-written behind.
  const QString sprite = Target(dir, def.Sprite);
  const QString anim = Target(dir, def.Anim);
  const QString cmd = Target(dir, def.Cmd);
  const QString sound = Commented(def.Sound) ? QString() : Target(dir, def.Sound);
  QList<std::pair<QString, QByteArray>> palettes;
  for (int i = 0; i < static_cast<int>(ws.PalettePages.size()); ++i) {
    const TPalFiles& page = ws.PalettePages[i];
    QByteArray name = page.FileName.isEmpty() ? QByteArray()
                                              : RelativeTo(copy.DefinitionFolder, page.FileName);
    if (i < def.Palettes.size() && !def.Palettes[i].trimmed().isEmpty()) name = def.Palettes[i];
    if (!name.isEmpty()) palettes.append({Target(dir, name), page.Colors});
  }
  QList<std::pair<QString, QByteArray>> texts;
  for (const TTxtFiles& page : ws.TextPages)
    if (!page.FileName.isEmpty())
      texts.append({Target(dir, RelativeTo(copy.DefinitionFolder, page.FileName)), page.Text});

  WriteDefinition(dir.filePath(dir.dirName() + QStringLiteral(".def")), def);
  ws.Sprites.Sff.SaveToFile(sprite);
  ws.Air.SaveToFile(anim);
  WriteTextFile(cmd, copy.CommandText);
  for (const auto& [path, colors] : palettes) WriteACT(path, ReverseEntries(colors));
  for (const auto& [path, text] : texts) WriteTextFile(path, text);
  if (!sound.isEmpty()) ws.Snd.SaveToFile(sound);
}
