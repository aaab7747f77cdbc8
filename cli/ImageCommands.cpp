// mvtool pcx ... and mvtool act ...: single pictures and palettes.
#include <QFile>
#include <QImageReader>

#include "app/FileWrite.h"
#include "cli/Cli.h"
#include "palettes/act2.h"
#include "sprites/gfx_pcx.h"

namespace {

void Decode(const QStringList& args, QTextStream&) {
  ExpectArguments(args, 2);
  QFile file(args[0]);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        QStringLiteral("Cannot read %1: %2").arg(args[0], file.errorString()).toStdString());
  const QImage image = DecodePCX(file.readAll());
  // The error comes back as a string, empty on success; throwing it makes main end with 1.
  if (const QString error = WriteImageFile(image, args[1]); !error.isEmpty())
    throw std::runtime_error(error.toStdString());
}

void Encode(const QStringList& args, QTextStream&) {
  ExpectArguments(args, 2);
  QImageReader reader(args[0]);
  const QImage image = reader.read();
  // A failed read shows as a null image, with the reason kept in the reader.
  if (image.isNull())
    throw std::runtime_error(
        QStringLiteral("Cannot read %1: %2").arg(args[0], reader.errorString()).toStdString());
  // Palette pictures stay 8-bit with their palette; true colour becomes a 24-bit PCX.
  TPCXFile pcx;
  pcx.Assign(image);
  pcx.SaveToFile(args[1]);
}

void Dump(const QStringList& args, QTextStream& out) {
  ExpectArguments(args, 1);
  const QByteArray colors = ReadACT(args[0]);
  // Colour i takes bytes 3i to 3i+2, so the last one ends at byte 767. The cast to quint8 makes
  // the stream print a number from 0 to 255; a plain char would come out as a character.
  for (int i = 0; i < 256; ++i)
    out << static_cast<quint8>(colors[i * 3]) << ' ' << static_cast<quint8>(colors[i * 3 + 1])
        << ' ' << static_cast<quint8>(colors[i * 3 + 2]) << '\n';
}

}  // namespace

// Two topics share this table: Topics gives the first two rows to pcx and the rest to act, so a
// row may not move across that border.
const TCommand kImageCommands[] = {
    {"decode", "pcx decode IN.pcx OUT.png|bmp", "decode a PCX picture", Decode},
    {"encode", "pcx encode IN.png|bmp OUT.pcx", "encode a picture as PCX", Encode},
    {"dump", "act dump FILE", "the 256 colours of an ACT palette as r g b, in file order", Dump},
};
const int kImageCommandCount = static_cast<int>(std::size(kImageCommands));
