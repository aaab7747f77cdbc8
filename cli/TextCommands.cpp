// mvtool text: the engine's text files as the editor reads them.
#include <QFile>
#include <algorithm>

#include "cli/Cli.h"
#include "scripts/CodePage.h"

namespace {

// Prints the code page (detected or chosen) on the first line, then the text as UTF-8. Bytes
// the code page does not hold show as U+FFFD and are counted on the first line.
void Decode(const QStringList& arguments, QTextStream& out) {
  QStringList args = arguments;
  const QString choice = TakeOption(args, QStringLiteral("--codepage"), QStringLiteral("auto"));
  ExpectArguments(args, 1);
  std::optional<TCodePage> page;
  if (choice.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0) {
    page = CodePageFromName(choice);
    if (!page)
      throw EUsage(QStringLiteral("unknown code page \"%1\" (auto, 1252, sjis or latin1)")
                       .arg(choice)
                       .toStdString());
  }
  QFile file(args[0]);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        QStringLiteral("Cannot read %1: %2").arg(args[0], file.errorString()).toStdString());
  const QByteArray bytes = file.readAll();
  const bool detected = !page;
  if (!page) page = DetectCodePage(bytes);
  QString text = DecodeText(bytes, *page);
  const auto kept =
      std::count_if(text.begin(), text.end(), [](QChar c) { return IsKeptByte(c.unicode()); });
  for (QChar& c : text)
    if (IsKeptByte(c.unicode())) c = QChar::ReplacementCharacter;
  out << "code page: " << CodePageName(*page) << (detected ? " (detected)" : " (chosen)");
  if (kept > 0) out << ", " << kept << (kept == 1 ? " byte" : " bytes") << " not valid in it";
  out << '\n' << text;
}

}  // namespace

const TCommand kTextCommands[] = {
    {"decode", "text decode FILE [--codepage auto|1252|sjis|latin1]",
     "the code page (detected unless chosen) on the first line, then the text as UTF-8", Decode},
};
const int kTextCommandCount = static_cast<int>(std::size(kTextCommands));
