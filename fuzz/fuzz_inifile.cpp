// Settings and language files come from users and translators: any bytes must read
// without a crash, and a write must keep every other line.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "app/Config.h"
#include "app/IniFile.h"
#include "app/Lang.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  TIniFile ini(path);
  const TConfig config = ReadConfig(ini);
  TzLang lang(path);
  TMessages messages;
  messages.Fill(lang);
  // Rewriting a key never drops lines.
  const qsizetype before = ini.ToBytes().count('\n');
  ini.WriteString(QStringLiteral("Main"), QStringLiteral("Language"),
                  config.Language + QLatin1Char('x'));
  if (ini.ToBytes().count('\n') < before) abort();
  return 0;
}
