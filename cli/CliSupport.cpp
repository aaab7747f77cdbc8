/*
 * Takes options out of a command's argument list and checks what is left. Options have to be taken
 * first, because the final check rejects anything that still starts with two dashes and then
 * compares the count. Bad usage is thrown as EUsage, files refused for their place as a
 * runtime_error.
 */
#include "cli/Cli.h"

QString TakeOption(QStringList& args, const QString& name, const QString& def) {
  const int at = args.indexOf(name);
  if (at < 0) return def;
  if (at + 1 >= args.size())
    throw EUsage(QStringLiteral("%1 needs a value").arg(name).toStdString());
  const QString value = args[at + 1];
  // Name and value both go, so the later count sees positional arguments only.
  args.remove(at, 2);
  return value;
}

bool TakeFlag(QStringList& args, const QString& name) {
  return args.removeAll(name) > 0;
}

void ExpectArguments(const QStringList& args, int count) {
  for (const QString& a : args)
    if (a.startsWith(QLatin1String("--")))
      throw EUsage(QStringLiteral("unknown option %1").arg(a).toStdString());
  if (args.size() != count)
    throw EUsage(QStringLiteral("expected %1 argument(s), got %2")
                     .arg(count)
                     .arg(args.size())
                     .toStdString());
}

void RefuseFilesOutside(const QString& text, const QStringList& outside, bool allowOutside) {
  if (allowOutside || outside.isEmpty()) return;
  throw std::runtime_error(QStringLiteral("%1 names files outside its folder: %2; nothing "
                                          "written (--allow-outside reads them)")
                               .arg(text, outside.join(QStringLiteral(", ")))
                               .toStdString());
}
