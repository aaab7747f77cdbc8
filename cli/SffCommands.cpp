// mvtool sff ...: sprite archives.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mutex>
#include <vector>

#include "app/FileRead.h"
#include "app/FileWrite.h"
#include "cli/Cli.h"
#include "palettes/act2.h"
#include "sprites/Sff.h"
#include "sprites/SffExport.h"
#include "sprites/SffV2.h"
#include "sprites/gfx_pcx.h"

namespace {

// Gives back a loaded version 1 archive or throws, so the commands below need no check of their
// own. A version 2 file and a file without the signature end with different messages, since only
// the first can be helped by convert.
TSFF Load(const QString& path) {
  TSFF sff;
  bool loaded = false;
  try {
    loaded = sff.LoadFromFile(path);
  } catch (const ESFFVersion2& e) {
    throw std::runtime_error(QStringLiteral("%1 (mvtool sff convert writes it as version 1)")
                                 .arg(QString::fromUtf8(e.what()))
                                 .toStdString());
  }
  if (!loaded)
    throw std::runtime_error(QStringLiteral("%1 is not a sprite archive (no ElecbyteSpr signature)")
                                 .arg(path)
                                 .toStdString());
  return sff;
}

// Success is judged by the error string and not by the bytes, so an empty file that reads without
// error comes back as an empty array.
QByteArray ReadAll(const QString& path) {
  QString error;
  QByteArray bytes = ReadWholeFile(path, &error);
  if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
  return bytes;
}

// Version 2 archives are recognised by their header; everything else goes the version 1 way.
bool IsVersion2File(const QString& path) {
  QFile file(path);
  // Sixteen bytes are enough to reach the version bytes, which Info prints from offsets 12 to 15.
  // A file that cannot be opened counts as not version 2, so the version 1 loader is the one to
  // deal with it.
  return file.open(QIODevice::ReadOnly) && IsSffV2(file.read(16));
}

TSFFv2 LoadV2(const QString& path) {
  TSFFv2 sff;
  if (!sff.LoadFromBytes(ReadAll(path)))
    throw std::runtime_error(QStringLiteral("%1 is not a sprite archive (no ElecbyteSpr signature)")
                                 .arg(path)
                                 .toStdString());
  return sff;
}

void InfoV2(const QString& path, QTextStream& out) {
  const TSFFv2 sff = LoadV2(path);
  out << "file: " << path << '\n'
      << "version bytes: " << sff.Version[0] << ' ' << sff.Version[1] << ' ' << sff.Version[2]
      << ' ' << sff.Version[3] << '\n'
      << "sprites: " << sff.Count() << '\n'
      << "palettes: " << sff.Palettes.size() << '\n'
      << "index group image x y link format depth palette bytes width height\n";
  for (int i = 0; i < sff.Count(); ++i) {
    const TSFFv2Sprite& s = sff.Sprites[i];
    out << i << ' ' << s.Group << ' ' << s.Image << ' ' << s.XAxis << ' ' << s.YAxis << ' '
        << s.LinkIndex << ' ' << s.Format << ' ' << s.ColorDepth << ' ' << s.PaletteIndex << ' '
        << s.DataLength << ' ' << s.Width << ' ' << s.Height << '\n';
  }
}

// One extracted picture as PCX or in the format its extension names; the error, or empty.
QString WriteExtracted(const QImage& image, const QString& file, const QString& format) {
  // WriteImageFile reports by a returned string while TPCXFile may throw; the catch brings both to
  // the same form. Extract relies on that, as it calls this from a decoding callback, where it
  // notes a reason per sprite and goes on.
  if (format != QLatin1String("pcx")) return WriteImageFile(image, file, format.toLatin1());
  try {
    TPCXFile pcx;
    pcx.Assign(image);
    pcx.SaveToFile(file);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

// Works through the sprites one by one and stops at the first that fails, leaving the pictures
// already written in the folder. The version 1 way in Extract goes on and lists its failures
// instead.
void ExtractV2(const QString& path, const QString& folder, const QString& format,
               QTextStream& out) {
  const TSFFv2 sff = LoadV2(path);
  QDir dir(folder);
  if (!dir.mkpath(QStringLiteral(".")))
    throw std::runtime_error(
        QStringLiteral("Cannot create the folder %1").arg(folder).toStdString());
  // Refused before anything is written when the pictures add up to more than any character.
  qint64 budget = kArchivePictureBudget;
  for (const TSFFv2Sprite& s : sff.Sprites) {
    if (s.Linked()) continue;
    // One byte per pixel for an indexed picture, four otherwise: 640 by 480 takes 307200 or
    // 1228800 bytes off the budget. Widening Width first makes the whole product 64-bit, so a
    // large size does not overflow an int on the way.
    budget -= qint64(s.Width) * s.Height * (s.Indexed() ? 1 : 4);
    if (budget < 0)
      throw std::runtime_error("The pictures of this archive add up to more than 1 GB.");
  }
  int written = 0;
  for (int i = 0; i < sff.Count(); ++i) {
    const TSFFv2Sprite& s = sff.Sprites[i];
    if (s.Linked()) continue;
    const QImage image = sff.Picture(i);
    // The index comes first to keep names apart when two sprites share group and image: sprite 12
    // with group 200 and image 3 becomes 12_200_3.png.
    const QString file =
        dir.filePath(QStringLiteral("%1_%2_%3.%4").arg(i).arg(s.Group).arg(s.Image).arg(format));
    const QString error = WriteExtracted(image, file, format);
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
    ++written;
  }
  out << written << " pictures written to " << dir.path() << '\n';
}

void Info(const QStringList& arguments, QTextStream& out) {
  ExpectArguments(arguments, 1);
  if (IsVersion2File(arguments[0])) return InfoV2(arguments[0], out);
  const TSFF sff = Load(arguments[0]);
  out << "file: " << arguments[0] << '\n'
      << "version bytes: " << sff.Header[12] << ' ' << sff.Header[13] << ' ' << sff.Header[14]
      << ' ' << sff.Header[15] << '\n'
      << "groups: " << sff.GroupCount << '\n'
      << "sprites: " << sff.Count() << '\n'
      << "palette mode: " << sff.PaletteMode()
      << (sff.GlobalPalette() ? " (shared palette)" : " (individual palettes)") << '\n'
      << "index group image x y link samepalette bytes width height bpp\n";
  for (int i = 0; i < sff.Count(); ++i) {
    const TSFFSprite& s = sff.Sprites[i];
    int w = 0, h = 0, bits = 0;
    // A linked sprite is measured by the picture its link resolves to, while the bytes column
    // shows the size of its own payload.
    PeekPCX(sff.Sprites[sff.ResolveLink(i)].Payload, &w, &h, &bits);
    out << i << ' ' << s.Group() << ' ' << s.Image() << ' ' << s.XAxis() << ' ' << s.YAxis() << ' '
        << s.LinkIndex() << ' ' << s.SamePaletteByte() << ' ' << s.Payload.size() << ' ' << w << ' '
        << h << ' ' << bits << '\n';
  }
}

// Goes through Load, so it takes version 1 archives only, and prints nothing when it succeeds.
void Copy(const QStringList& arguments, QTextStream&) {
  ExpectArguments(arguments, 2);
  Load(arguments[0]).SaveToFile(arguments[1]);
}

void Extract(const QStringList& arguments, QTextStream& out) {
  // A working copy, because taking an option removes it from the list.
  QStringList args = arguments;
  const QString format = TakeOption(args, "--format", "png").toLower();
  const QString act = TakeOption(args, "--act");
  ExpectArguments(args, 2);
  if (format != "png" && format != "pcx" && format != "bmp")
    throw EUsage("--format must be png, pcx or bmp");
  if (IsVersion2File(args[0])) {
    if (!act.isEmpty()) throw EUsage("--act applies to version 1 archives only");
    return ExtractV2(args[0], args[1], format, out);
  }
  const TSFF sff = Load(args[0]);
  // The palette the editor would hold right after opening, or the one given.
  const QByteArray current = act.isEmpty() ? sff.OpeningPalette() : ReverseEntries(ReadACT(act));
  QDir dir(args[1]);
  if (!dir.mkpath(QStringLiteral(".")))
    throw std::runtime_error(
        QStringLiteral("Cannot create the folder %1").arg(args[1]).toStdString());
  // Refused before anything is written when the pictures add up to more than any character.
  TPictureBudget().DrawAll(sff);
  // Pictures are decoded and written on every core.
  std::vector<char> done(sff.Count(), 0);
  // One slot per sprite lets the results arrive in any order and still be reported by index. An
  // empty reason means nothing went wrong.
  std::vector<QString> reasons(sff.Count());
  std::mutex lock;
  DecodeAllPictures(
      sff,
      [&](int i, const TPCX& decoded) {
        // Several of these can run at once. Building and writing the picture stay outside the lock
        // so that the cores do not wait for each other, and the index in the name gives each
        // sprite its own file.
        const TSFFSprite& s = sff.Sprites[i];
        const QImage image = sff.ShownImage(i, decoded, current);
        const QString file = dir.filePath(
            QStringLiteral("%1_%2_%3.%4").arg(i).arg(s.Group()).arg(s.Image()).arg(format));
        const QString error = WriteExtracted(image, file, format);
        const std::lock_guard<std::mutex> guard(lock);
        if (error.isEmpty())
          done[i] = 1;
        else
          reasons[i] = error;
      },
      [&](int i, const QString& error) {
        const std::lock_guard<std::mutex> guard(lock);
        reasons[i] = QStringLiteral("not a readable PCX picture: %1").arg(error);
      });
  // A linked sprite shares the file of the picture it shows; one that shows none cannot be
  // written, and is named too.
  for (int i = 0; i < sff.Count(); ++i) {
    const TSFFSprite& s = sff.Sprites[i];
    if (s.HasPayload()) continue;
    const int link = s.LinkIndex();
    // The order of the tests matters: ResolveLink is asked last, after a link to itself and one
    // past the end are ruled out. With 10 sprites, a link to 12 is reported as past the last
    // sprite (9).
    if (i == 0 || link == i)
      reasons[i] = QStringLiteral("has no picture");
    else if (link >= sff.Count())
      reasons[i] = QStringLiteral("linked to sprite %1, past the last sprite (%2)")
                       .arg(link)
                       .arg(sff.Count() - 1);
    else if (!sff.Sprites[sff.ResolveLink(i)].HasPayload())
      reasons[i] = QStringLiteral("linked to sprite %1, which shows no picture").arg(link);
  }
  // A sprite with a working link is neither written nor failed, so the two need not add up to the
  // sprite count: of 10 sprites with 2 good links and 1 broken one, 7 are written and 1 fails.
  int written = 0, failed = 0;
  for (int i = 0; i < sff.Count(); ++i) {
    written += done[i];
    if (reasons[i].isEmpty()) continue;
    ++failed;
    const TSFFSprite& s = sff.Sprites[i];
    out << "sprite " << i << " (" << s.Group() << ',' << s.Image() << "): " << reasons[i] << '\n';
  }
  out << written << " pictures written to " << dir.path() << '\n';
  // Thrown only after the list and the total are in the stream, which main flushes before it
  // prints the error and ends with 1.
  if (failed > 0)
    throw std::runtime_error(QStringLiteral("%1 of %2 sprites could not be written")
                                 .arg(failed)
                                 .arg(sff.Count())
                                 .toStdString());
}

void Export(const QStringList& arguments, QTextStream& out) {
  QStringList args = arguments;
  const bool spriteMaker = TakeFlag(args, "--sprmaker");
  ExpectArguments(args, 2);
  const TSFF sff = Load(args[0]);
  ExportSprites(sff, sff.OpeningPalette(), args[1], spriteMaker, {});
  out << sff.Count() << " sprites exported to " << args[1] << '\n';
}

void Build(const QStringList& arguments, QTextStream& out) {
  QStringList args = arguments;
  const bool allowOutside = TakeFlag(args, "--allow-outside");
  ExpectArguments(args, 2);
  // isFile is false for a folder as well as for a missing path, so both stop here, before the text
  // is searched for file names.
  if (!QFileInfo(args[0]).isFile())
    throw std::runtime_error(QStringLiteral("Cannot read %1").arg(args[0]).toStdString());
  // Pictures from outside the text's folder only when asked for.
  RefuseFilesOutside(args[0], SpriteFilesOutside(args[0]), allowOutside);
  TSFF sff;
  // Fills the empty archive in memory. Files it refuses come back in the result, not as an
  // exception, which is why they are looked at before SaveToFile.
  const TBuildResult result = BuildSprites(sff, args[0], {}, allowOutside);
  // A refused file would leave its sprite without a picture: nothing is written rather than
  // less.
  if (!result.refusedFiles.isEmpty())
    throw std::runtime_error(QStringLiteral("%1; nothing written")
                                 .arg(result.refusedFiles.join(QStringLiteral("; ")))
                                 .toStdString());
  sff.SaveToFile(args[1]);
  out << sff.Count() << " sprites written to " << args[1] << '\n';
}

void Optimize(const QStringList& arguments, QTextStream& out) {
  ExpectArguments(arguments, 2);
  TSFF sff = Load(arguments[0]);
  TSFF::TStripReport report;
  // With the palette the editor holds right after opening the archive.
  sff.StripPalettes(sff.OpeningPalette(), &report);
  sff.SaveToFile(arguments[1]);
  out << report.Saved << " bytes saved: " << report.Stripped << " palettes dropped; "
      << report.KeptDifferent << " kept as they differ from the palette the sprite would take, "
      << report.KeptByRule
      << " kept by rule (the first sprite, group 9000, image 0 of each group with individual "
         "palettes)\n";
}

void Convert(const QStringList& arguments, QTextStream& out) {
  ExpectArguments(arguments, 2);
  const QFileInfo in(arguments[0]), target(arguments[1]);
  // Canonical paths see through links and different spellings of one file. They are empty for a
  // missing file, so both must exist before the comparison means anything.
  if (target.exists() && in.exists() && in.canonicalFilePath() == target.canonicalFilePath())
    throw std::runtime_error(
        QStringLiteral("%1 would overwrite the archive being converted; give another name")
            .arg(arguments[1])
            .toStdString());
  const QByteArray bytes = ReadAll(arguments[0]);
  if (!IsSffV2(bytes)) {
    TSFF v1;
    // Loading as version 1 serves only to choose the message. Bytes that are neither version pass
    // on to the loader below, whose false return reports the missing signature.
    if (v1.LoadFromBytes(bytes))
      throw std::runtime_error(
          QStringLiteral("%1 is already a version 1 archive").arg(arguments[0]).toStdString());
  }
  TSFFv2 source;
  if (!source.LoadFromBytes(bytes))
    throw std::runtime_error(QStringLiteral("%1 is not a sprite archive (no ElecbyteSpr signature)")
                                 .arg(arguments[0])
                                 .toStdString());
  const TSFF converted = ConvertToV1(source);
  converted.SaveToFile(arguments[1]);
  out << converted.Count() << " sprites written to " << arguments[1] << '\n';
}

// Every picture decoded (on every core for version 1); each that fails is told with its
// index, group and number, and the command fails when any does.
void Verify(const QStringList& arguments, QTextStream& out) {
  ExpectArguments(arguments, 1);
  // Kept outside the branches because each archive is gone when its branch ends, while the report
  // below needs the reasons and the group and image numbers for either version. Both lists are
  // indexed by sprite.
  std::vector<QString> reasons;
  std::vector<std::pair<int, int>> numbers;
  if (IsVersion2File(arguments[0])) {
    const TSFFv2 sff = LoadV2(arguments[0]);
    reasons.resize(sff.Count());
    for (int i = 0; i < sff.Count(); ++i) {
      numbers.emplace_back(sff.Sprites[i].Group, sff.Sprites[i].Image);
      try {
        // The picture itself is thrown away; what counts is whether making it throws.
        sff.Picture(i);
      } catch (const std::exception& e) {
        reasons[i] = QString::fromUtf8(e.what());
      }
    }
  } else {
    const TSFF sff = Load(arguments[0]);
    reasons.resize(sff.Count());
    for (const TSFFSprite& s : sff.Sprites) numbers.emplace_back(s.Group(), s.Image());
    std::mutex lock;
    DecodeAllPictures(
        sff, [](int, const TPCX&) {},
        [&](int i, const QString& error) {
          const std::lock_guard<std::mutex> guard(lock);
          reasons[i] = error;
        });
  }
  int failed = 0;
  for (size_t i = 0; i < reasons.size(); ++i) {
    if (reasons[i].isEmpty()) continue;
    ++failed;
    out << "sprite " << i << " (" << numbers[i].first << ',' << numbers[i].second
        << "): " << reasons[i] << '\n';
  }
  if (failed > 0)
    throw std::runtime_error(QStringLiteral("%1 of %2 sprites do not decode")
                                 .arg(failed)
                                 .arg(reasons.size())
                                 .toStdString());
  // Reached only when no reason was noted, which includes an archive with no sprites at all: it
  // prints 0 sprites.
  out << reasons.size() << " sprites, every picture decodes\n";
}

}  // namespace

// main finds a row by its name, so the order matters only for the usage listing. The usage text is
// also what a usage error and --help print.
const TCommand kSffCommands[] = {
    {"info", "sff info FILE", "header fields and one line per sprite (version 1 or 2)", Info},
    {"copy", "sff copy IN OUT", "load and save again (checks a round trip)", Copy},
    {"extract", "sff extract IN DIR [--format png|pcx|bmp] [--act PALETTE.act]",
     "every picture, with the palette it is shown with, as <index>_<group>_<image>.<ext>", Extract},
    {"export", "sff export IN OUT.mvd [--sprmaker]",
     "one PCX per picture and the sprite definition text (or the sprite-maker text)", Export},
    {"build", "sff build IN.mvd OUT.sff [--allow-outside]",
     "build an archive from a sprite definition text; pictures outside the text's folder are "
     "refused unless --allow-outside",
     Build},
    {"convert", "sff convert IN OUT",
     "write a version 2 archive as version 1 (PCX pictures, 24/32-bit ones reduced to 8 bits)",
     Convert},
    {"optimize", "sff optimize IN OUT",
     "drop the palettes equal to the one their sprite would take anyway (no colour changes)",
     Optimize},
    {"verify", "sff verify FILE",
     "decode every picture; each that fails is listed (index, group, number), exit 1 if any",
     Verify},
};
const int kSffCommandCount = static_cast<int>(std::size(kSffCommands));
