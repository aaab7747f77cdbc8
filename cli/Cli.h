#pragma once
// Shared pieces of the command-line companion: how it reports, and the commands.
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <stdexcept>

// Wrong arguments: exit code 2 and the usage of the command.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command's help text and its body; the body reads the remaining arguments.
struct TCommand {
  const char* name;
  const char* usage;    // "sff info FILE"
  const char* summary;  // one line
  void (*run)(const QStringList& args, QTextStream& out);
};

extern const TCommand kSffCommands[];
extern const int kSffCommandCount;
extern const TCommand kImageCommands[];
extern const int kImageCommandCount;
extern const TCommand kAirCommands[];
extern const int kAirCommandCount;
extern const TCommand kSndCommands[];
extern const int kSndCommandCount;
extern const TCommand kCharCommands[];
extern const int kCharCommandCount;
extern const TCommand kTextCommands[];
extern const int kTextCommandCount;

// Takes "--name VALUE" out of args; the default when absent.
QString TakeOption(QStringList& args, const QString& name, const QString& def = QString());
// Takes "--name" out of args; whether it was there.
bool TakeFlag(QStringList& args, const QString& name);
// Exactly `count` positional arguments remain, none of them an unknown option.
void ExpectArguments(const QStringList& args, int count);
// A definition text that names files outside its folder is refused, naming them, unless
// `allowOutside` (--allow-outside) was given.
void RefuseFilesOutside(const QString& text, const QStringList& outside, bool allowOutside);
