// mvtool air ...: animation scripts.
#include "animations/Air.h"
#include "cli/Cli.h"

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
  air.SaveToFile(arguments[1]);
  out << air.Count() << " actions written to " << arguments[1] << '\n';
}

}  // namespace

const TCommand kAirCommands[] = {
    {"info", "air info FILE [--frames]",
     "one line per action (index, number, frames, default boxes, name); --frames adds each frame",
     Info},
    {"format", "air format IN OUT", "read and write again in the canonical layout", Format},
};
const int kAirCommandCount = static_cast<int>(std::size(kAirCommands));
