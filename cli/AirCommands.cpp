// mvtool air ...: animation scripts.

#include "animations/Air.h"
#include "animations/AnimatedGif.h"
#include "app/FileWrite.h"
#include "app/Helpers.h"
#include "cli/Cli.h"
#include "palettes/act2.h"
#include "scripts/TextFiles.h"
#include "sprites/Sff.h"

namespace {

// Names and flips are bytes of unknown code page; they are shown as Latin-1, as in the
// editor.
QString Text(const QByteArray& bytes) {
  return bytes.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(bytes);
}

// "-" for a frame without its own boxes of that kind, else how many (0 for an empty block).
QString BoxCount(const std::optional<TAIRClsnList>& boxes) {
  return boxes ? QString::number(boxes->size()) : QStringLiteral("-");
}

TAIR Load(const QString& path) {
  TAIR air;
  air.LoadFromFile(path);
  return air;
}

void Info(const QStringList& arguments, QTextStream& out) {
  QStringList args = arguments;
  const bool frames = TakeFlag(args, "--frames");
  ExpectArguments(args, 1);
  const TAIR air = Load(args[0]);
  out << "file: " << args[0] << '\n'
      << "actions: " << air.Count() << '\n'
      << "index number frames clsn1default clsn2default name\n";
  if (frames) out << "  frame group image x y time flip trans clsn1 clsn2 loopstart\n";
  for (int i = 0; i < air.Count(); ++i) {
    const TAIRAction& a = air.Actions[i];
    out << i << ' ' << a.Number << ' ' << a.Frames.size() << ' ' << a.Clsn1Default.size() << ' '
        << a.Clsn2Default.size();
    if (!a.Name.isEmpty()) out << ' ' << QString::fromLatin1(a.Name);
    out << '\n';
    if (!frames) continue;
    for (size_t k = 0; k < a.Frames.size(); ++k) {
      const TAIRFrame& f = a.Frames[k];
      out << "  " << k << ' ' << f.Group << ' ' << f.Image << ' ' << f.X << ' ' << f.Y << ' '
          << f.Time << ' ' << Text(f.Flip) << ' ' << Text(f.Trans) << ' ' << BoxCount(f.Clsn1)
          << ' ' << BoxCount(f.Clsn2) << ' ' << (f.LoopStart ? "loopstart" : "-") << '\n';
    }
  }
}

void Format(const QStringList& arguments, QTextStream& out) {
  ExpectArguments(arguments, 2);
  const TAIR air = Load(arguments[0]);
  // A text that holds something but no action is not an animation script as far as the
  // reader can tell; writing it out would throw that something away.
  if (air.Count() == 0 && !TrimText(ReadTextFile(arguments[0])).isEmpty())
    throw std::runtime_error(QStringLiteral("No action was found in %1; nothing was written.")
                                 .arg(arguments[0])
                                 .toStdString());
  air.SaveToFile(arguments[1], TAIRLayout::Fixed);
  out << air.Count() << " actions written to " << arguments[1] << '\n';
}

// What the editor's Save writes for a script opened and saved without a change.
void Copy(const QStringList& arguments, QTextStream& out) {
  ExpectArguments(arguments, 2);
  const TAIR air = Load(arguments[0]);
  air.SaveToFile(arguments[1]);
  out << air.Count() << " actions written to " << arguments[1] << '\n';
}

void Gif(const QStringList& arguments, QTextStream& out) {
  QStringList args = arguments;
  const QString act = TakeOption(args, "--act");
  bool speedOk = false;
  const int speed = TakeOption(args, "--speed", QString::number(kGifFullSpeed)).toInt(&speedOk);
  ExpectArguments(args, 4);
  if (!speedOk || speed < 1 || speed > kGifFullSpeed) throw EUsage("--speed must be 1 to 10");
  const TAIR air = Load(args[0]);
  TSFF sff;
  if (!sff.LoadFromFile(args[1]))
    throw std::runtime_error(QStringLiteral("%1 is not a sprite archive (no ElecbyteSpr signature)")
                                 .arg(args[1])
                                 .toStdString());
  // FindAction falls back to the first action; here a missing action is an error.
  const QByteArray query = args[2].toLatin1();
  bool isNumber = false;
  const qint32 number = args[2].toInt(&isNumber);
  const int index = air.Count() > 0 ? air.FindAction(query) : -1;
  const bool found =
      index >= 0 && (isNumber ? air.Actions[index].Number == number
                              : air.Actions[index].Name.toLower().contains(query.toLower()));
  if (!found)
    throw std::runtime_error(
        QStringLiteral("%1 has no action %2").arg(args[0], args[2]).toStdString());
  const TAIRAction& action = air.Actions[index];
  // The palette the editor would hold right after opening, or the one given.
  const QByteArray current = act.isEmpty() ? sff.OpeningPalette() : ReverseEntries(ReadACT(act));
  const QByteArray gif = BuildAnimatedGif(action, sff, current, speed);
  if (gif.isEmpty())
    throw std::runtime_error(QStringLiteral("action %1 has %2 frame(s); an animation needs two")
                                 .arg(args[2])
                                 .arg(action.Frames.size())
                                 .toStdString());
  if (const QString error = WriteWholeFile(args[3], gif); !error.isEmpty())
    throw std::runtime_error(error.toStdString());
  out << action.Frames.size() << " frames written to " << args[3] << '\n';
}

}  // namespace

const TCommand kAirCommands[] = {
    {"info", "air info FILE [--frames]",
     "one line per action (index, number, frames, default boxes, name); --frames adds each frame",
     Info},
    {"format", "air format IN OUT", "read and write again in the canonical layout", Format},
    {"copy", "air copy IN OUT",
     "read and write again as the editor saves: actions keep their text as read", Copy},
    {"gif", "air gif AIR SFF ACTION OUT.gif [--act PALETTE.act] [--speed 1-10]",
     "the action (by number or name) as an animated GIF, as the editor exports it", Gif},
};
const int kAirCommandCount = static_cast<int>(std::size(kAirCommands));
