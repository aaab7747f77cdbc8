// mvtool: the headless companion of the editor. Inspects, converts and rebuilds sprite
// archives, PCX pictures, palettes, animation scripts, sound archives and the text files'
// code pages from the command line.
//   exit 0: done   exit 1: bad input (one line on stderr)   exit 2: bad usage
#include <QCoreApplication>
#include <QtPlugin>
#include <cstdio>

#include "cli/Cli.h"

// Registers a statically linked Qt plugin, so that Qt's image classes can find it. The macro has
// to stand outside any namespace.
Q_IMPORT_PLUGIN(TPcxImagePlugin)

namespace {

struct TTopic {
  const char* name;
  const TCommand* commands;
  int count;
};

const TTopic* Topics(int* count) {
  // Static because the address is handed out, and PrintUsage tells the wanted topic by comparing
  // addresses. pcx and act share one table: 2 is the number of pcx rows at its start, and has to
  // follow when rows are added there.
  static const TTopic topics[] = {{"sff", kSffCommands, kSffCommandCount},
                                  {"pcx", kImageCommands, 2},
                                  {"act", kImageCommands + 2, kImageCommandCount - 2},
                                  {"air", kAirCommands, kAirCommandCount},
                                  {"snd", kSndCommands, kSndCommandCount},
                                  {"char", kCharCommands, kCharCommandCount},
                                  {"text", kTextCommands, kTextCommandCount}};
  *count = static_cast<int>(std::size(topics));
  return topics;
}

void PrintUsage(QTextStream& out, const TTopic* only = nullptr) {
  out << "Usage: mvtool <topic> <command> [arguments]   (--help on every level)\n\n";
  int count = 0;
  const TTopic* topics = Topics(&count);
  for (int t = 0; t < count; ++t) {
    if (only && only != &topics[t]) continue;
    for (int c = 0; c < topics[t].count; ++c) {
      const TCommand& cmd = topics[t].commands[c];
      // Pads to 44 characters to line up the summaries; a longer usage is not cut and just pushes
      // its summary to the right.
      out << "  mvtool " << QString::fromLatin1(cmd.usage).leftJustified(44) << ' ' << cmd.summary
          << '\n';
    }
  }
  out.flush();
}

bool IsHelp(const QString& arg) {
  return arg == "--help" || arg == "-h" || arg == "help";
}

}  // namespace

int main(int argc, char** argv) {
  // Pictures are read and written without any window system.
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QTextStream out(stdout), err(stderr);

  if (args.isEmpty() || IsHelp(args[0])) {
    // Help that was asked for goes to stdout with 0; the same text for missing arguments goes to
    // stderr with 2.
    PrintUsage(args.isEmpty() ? err : out);
    return args.isEmpty() ? 2 : 0;
  }
  int count = 0;
  const TTopic* topics = Topics(&count);
  const TTopic* topic = nullptr;
  for (int t = 0; t < count; ++t)
    if (args[0] == QLatin1String(topics[t].name)) topic = &topics[t];
  if (!topic) {
    err << "mvtool: unknown topic \"" << args[0] << "\"\n";
    PrintUsage(err);
    return 2;
  }
  if (args.size() < 2 || IsHelp(args[1])) {
    PrintUsage(args.size() < 2 ? err : out, topic);
    return args.size() < 2 ? 2 : 0;
  }
  const TCommand* command = nullptr;
  for (int c = 0; c < topic->count; ++c)
    if (args[1] == QLatin1String(topic->commands[c].name)) command = &topic->commands[c];
  if (!command) {
    err << "mvtool: unknown command \"" << args[0] << ' ' << args[1] << "\"\n";
    PrintUsage(err, topic);
    return 2;
  }
  QStringList rest = args.mid(2);
  // Looked for before the command runs, so asking for help starts no work. The bare word help is
  // not tested here and can still be a file name.
  if (rest.contains("--help") || rest.contains("-h")) {
    out << "Usage: mvtool " << command->usage << "\n" << command->summary << "\n";
    return 0;
  }
  try {
    command->run(rest, out);
    out.flush();
    return 0;
  } catch (const EUsage& e) {
    out.flush();
    err << "mvtool: " << e.what() << "\nUsage: mvtool " << command->usage << "\n";
    return 2;
  } catch (const std::exception& e) {
    // Flushed first, so that a list of failed sprites comes out ahead of the error.
    out.flush();
    // simplified turns line breaks and runs of blanks into single spaces, which keeps the error on
    // one line.
    err << "mvtool: " << QString::fromUtf8(e.what()).simplified() << "\n";
    return 1;
  }
}
