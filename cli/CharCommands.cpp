// mvtool char ...: whole characters by their definition file.
#include <QFile>
#include <QFileInfo>

#include "animations/Air.h"
#include "app/Definition.h"
#include "app/IniStream.h"
#include "cli/Cli.h"
#include "scripts/CodePage.h"
#include "sounds/Snd.h"
#include "sprites/Sff.h"
#include "sprites/SffV2.h"

namespace {

// The count of what a file holds, or why it could not be counted.
template <class Count>
QString Counted(const QString& path, const char* what, Count count) {
  // The count runs inside the try, so a reader that throws costs only its own field: the reason
  // lands in the parentheses and the report goes on. Twelve sprites give " (12 sprites)".
  try {
    return QStringLiteral(" (%1 %2)").arg(count(path)).arg(QLatin1String(what));
  } catch (const std::exception& e) {
    return QStringLiteral(" (unreadable: %1)").arg(QString::fromUtf8(e.what()));
  }
}

void Info(const QStringList& arguments, QTextStream& out) {
  // All checks that throw here come before the first output, so a refused file leaves no
  // half-written report.
  ExpectArguments(arguments, 1);
  TINIStream ini;
  if (!ini.Load(arguments[0])) throw std::runtime_error(ini.LoadError().toStdString());
  if (DefinitionKindOf(ini) != TDefinitionKind::Character)
    throw std::runtime_error(QStringLiteral("%1 defines a stage or storyboard, not a character")
                                 .arg(arguments[0])
                                 .toStdString());
  const TDefinition def = ReadDefinition(ini);
  const QString folder = QFileInfo(arguments[0]).absolutePath();
  // Names and values in the file's own encoding: UTF-8 when the whole file is, otherwise the
  // code page its bytes read as (Windows-1252 or Shift-JIS).
  const QByteArray all = ini.Lines().join('\n');
  // One decision for the whole file: plain ASCII passes as UTF-8, while a single invalid sequence
  // anywhere switches every shown value to the detected code page.
  const bool utf8 = QByteArrayView(all).isValidUtf8();
  const TCodePage page = DetectCodePage(all);
  auto shown = [utf8, page](const QByteArray& value) {
    return utf8 ? QString::fromUtf8(value) : DecodeText(value, page);
  };
  out << "name: " << shown(def.Name) << '\n';
  // Prints one line per field, "key: value -> " and then the outcome. The count in `extra` appears
  // only after a resolved path.
  auto field = [&](const char* key, const QByteArray& value, const QString& extra = {}) {
    const QString path = ResolveDefinitionField(folder, value);
    out << key << ": " << shown(value) << " -> ";
    if (!path.isEmpty())
      out << path + extra << '\n';
    else if (HasFileNamedInLegacyBytes(folder, value))
      // Unpacked with its legacy name kept: there, but not to be opened by that name.
      out << QStringLiteral(
                 "present under a name in %1 bytes, which cannot be opened here: "
                 "rename it to %2\n")
                 .arg(CodePageName(page), shown(value));
    else
      out << "missing\n";
    return path;
  };
  auto sprites = [](const QString& p) {
    // The first 16 bytes choose the reader. A file that cannot be opened falls through to the
    // version 1 reader.
    if (QFile file(p); file.open(QIODevice::ReadOnly) && IsSffV2(file.read(16))) {
      TSFFv2 v2;
      v2.LoadFromFile(p);
      return v2.Count();
    }
    TSFF sff;
    sff.LoadFromFile(p);
    return sff.Count();
  };
  auto actions = [](const QString& p) {
    TAIR air;
    air.LoadFromFile(p);
    return air.Count();
  };
  auto sounds = [](const QString& p) {
    TSND snd;
    snd.LoadFromFile(p);
    return snd.Count();
  };
  // Resolved ahead of the field call because the count is one of its arguments. An empty path
  // skips the counting, so no reader is handed a file that was not found.
  const QString sff = ResolveDefinitionField(folder, def.Sprite);
  field("sprite", def.Sprite, sff.isEmpty() ? QString() : Counted(sff, "sprites", sprites));
  const QString air = ResolveDefinitionField(folder, def.Anim);
  field("anim", def.Anim, air.isEmpty() ? QString() : Counted(air, "actions", actions));
  const QString snd = ResolveDefinitionField(folder, def.Sound);
  field("sound", def.Sound, snd.isEmpty() ? QString() : Counted(snd, "sounds", sounds));
  field("cmd", def.Cmd);
  field("cns", def.Cns);
  field("st", def.St);
  field("stcommon", def.StCommon);
  // Keys are numbered from 1, so the first extra state prints as "st1", apart from the plain "st"
  // above. The temporary byte array behind constData() lives until the call returns, which is as
  // long as the key is needed.
  for (int i = 0; i < def.ExtraStates.size(); ++i)
    field(QStringLiteral("st%1").arg(i + 1).toLatin1().constData(), def.ExtraStates[i]);
  for (int i = 0; i < def.Palettes.size(); ++i)
    field(QStringLiteral("pal%1").arg(i + 1).toLatin1().constData(), def.Palettes[i]);
  // What the main program opens with the character, by the same rule.
  const TCharacterFiles files = CharacterFiles(def, folder);
  for (const QString& script : files.Scripts) out << "opens script: " << script << '\n';
  for (const QString& palette : files.Palettes) out << "opens palette: " << palette << '\n';
}

}  // namespace

// A const array at namespace scope is local to its file by default; the extern declaration in
// Cli.h is what lets other files link to it.
const TCommand kCharCommands[] = {
    {"info", "char info FILE.def",
     "each file of the definition with the path it resolves to (or \"missing\"), and the "
     "sprite, action and sound counts; then the script and palette files the main program "
     "opens with it (each once)",
     Info},
};
// Taken from the array, so an added row is counted without an edit here.
const int kCharCommandCount = static_cast<int>(std::size(kCharCommands));
