#include "sprites/SffExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "app/Definition.h"
#include "app/FileWrite.h"
#include "app/Helpers.h"
#include "app/TextSearch.h"
#include "sprites/gfx_pcx.h"

namespace {

// No sprite picture comes near this; a name pointing at something huge (or endless, like a
// device) must not be read whole.
constexpr qint64 kMaxImageFileSize = 256ll * 1024 * 1024;

void SaveBytes(const QString& path, const QByteArray& bytes) {
  if (const QString error = WriteWholeFile(path, bytes); !error.isEmpty())
    throw std::runtime_error(error.toStdString());
}

QString ImageName(const QString& baseName, const TSFFSprite& sprite) {
  return QStringLiteral("%1-%2,%3.pcx").arg(baseName).arg(sprite.Group()).arg(sprite.Image());
}

// ---------------------------------------------------------------- export

// The image file each sprite names: its own for sprites with a picture, the one of the
// sprite it shows for linked ones.
std::vector<QString> ImageNames(const TSFF& sff, const QString& baseName) {
  std::vector<QString> names(sff.Count());
  QSet<QString> taken;
  for (int i = 0; i < sff.Count(); ++i) {
    const TSFFSprite& sprite = sff.Sprites[i];
    if (!sprite.HasPayload()) continue;
    QString name = ImageName(baseName, sprite);
    for (int k = 2; taken.contains(name); ++k)
      name = QStringLiteral("%1-%2,%3.%4.pcx")
                 .arg(baseName)
                 .arg(sprite.Group())
                 .arg(sprite.Image())
                 .arg(k);
    taken.insert(name);
    names[i] = name;
  }
  for (int i = 0; i < sff.Count(); ++i) {
    if (sff.Sprites[i].HasPayload()) continue;
    const int holder = sff.ResolveLink(i);
    names[i] =
        sff.Sprites[holder].HasPayload() ? names[holder] : ImageName(baseName, sff.Sprites[holder]);
  }
  return names;
}

// The picture as shown, so 8-bit files carry the palette in effect. A payload the decoder
// cannot read is written as it is (completed with the palette in effect), so exporting
// never loses it.
QByteArray ExportedPicture(const TSFF& sff, int position, const QByteArray& currentPalette) {
  const QImage shown = sff.DisplayImage(position, currentPalette);
  if (!shown.isNull()) return EncodePCX(shown);
  const TSFFSprite& sprite = sff.Sprites[position];
  QByteArray bytes = sprite.Payload;
  if (sprite.SamePalette()) bytes += sff.DisplayPalette(position, currentPalette);
  return bytes;
}

QByteArray Line(const QByteArray& text) {
  return text + "\r\n";
}
QByteArray Line(const char* key, qint64 value) {
  return Line(QByteArray(key) + QByteArray::number(value));
}

QByteArray DefinitionText(const TSFF& sff, const std::vector<QString>& names) {
  QByteArray text = Line(";SFF Palette type") + Line("palettetype = ", sff.PaletteMode()) +
                    Line(";0 use sprlinks, 1 no link sprites") + Line("nolink = 0");
  for (int i = 0; i < sff.Count(); ++i) {
    const TSFFSprite& s = sff.Sprites[i];
    text += Line("") + Line(";Sprite ", i + 1) + Line("[SpriteDef]") + Line("group = ", s.Group()) +
            Line("image = ", s.Image()) + Line("xaxis = ", s.XAxis()) +
            Line("yaxis = ", s.YAxis()) + Line("pcximage = " + QFile::encodeName(names[i])) +
            Line("prevpalette = ", s.SamePalette() ? 1 : 0);
  }
  return text;
}

QByteArray SpriteMakerText(const TSFF& sff, const std::vector<QString>& names,
                           const QString& baseName) {
  QByteArray text = Line(";Options") + Line("#") + Line(";Palette") + Line("1") +
                    Line(";Shared palette") + Line("", sff.PaletteMode() + 1) + Line(";Filename:") +
                    Line(QFile::encodeName(baseName + ".sff"));
  for (int i = 0; i < sff.Count(); ++i) {
    const TSFFSprite& s = sff.Sprites[i];
    text += Line("#") + Line("1") + Line("", s.SamePalette() ? 2 : 1) +
            Line(QFile::encodeName(names[i])) + Line("", s.Group()) + Line("", s.Image()) +
            Line("", s.XAxis()) + Line("", s.YAxis());
  }
  return text;
}

// ---------------------------------------------------------------- build

QByteArray ValueAfterEquals(const QByteArray& line) {
  const qsizetype equals = line.indexOf('=');
  return equals < 0 ? QByteArray() : TrimText(line.mid(equals + 1));
}

int IntegerAfterEquals(const QByteArray& line) {
  bool ok = false;
  const int value = ValueAfterEquals(line).toInt(&ok);
  return ok ? value : 0;
}

// "<base>-<group>,<image>.pcx": the group between the first "-" and the first ",", the
// image between that "," and the next ".".
bool ParseLinkName(const QByteArray& name, int* group, int* image) {
  const qsizetype dash = name.indexOf('-');
  const qsizetype comma = name.indexOf(',');
  if (dash < 0 || comma <= dash) return false;
  const qsizetype dot = name.indexOf('.', comma + 1);
  bool groupOk = false, imageOk = false;
  *group = name.mid(dash + 1, comma - dash - 1).toInt(&groupOk);
  *image = name.mid(comma + 1, dot < 0 ? -1 : dot - comma - 1).toInt(&imageOk);
  return groupOk && imageOk;
}

class TBuilder {
 public:
  TBuilder(TSFF& sff, const QString& definitionPath)
      : Sff_(sff),
        DefinitionPath_(definitionPath),
        Folder_(QFileInfo(definitionPath).absolutePath()) {}

  void Run(const QList<QByteArray>& lines, const TProgress& progress) {
    // Where each image name first appears in the text: a name that appears on an earlier line
    // (any line, comments too) makes a link. Found for all names in one pass.
    QList<QByteArray> names;
    for (const QByteArray& raw : lines)
      if (const QByteArray line = TrimText(raw); LowerAscii(line).startsWith("pcximage"))
        names << ValueAfterEquals(line);
    FirstLines_ = FirstLinesContaining(lines, names);
    for (int n = 0; n < lines.size(); ++n) {
      Follow(n, TrimText(lines[n]));
      if (progress) progress(n + 1, static_cast<int>(lines.size()));
    }
    FinishSprite();
  }

  TBuildResult Result;

 private:
  void Follow(int n, const QByteArray& line) {
    const QByteArray key = LowerAscii(line);
    if (key.startsWith("palettetype")) {
      Sff_.SetPaletteMode(static_cast<quint8>(IntegerAfterEquals(line)));
    } else if (key.startsWith("nolink")) {
      NoLink_ = IntegerAfterEquals(line) != 0;
    } else if (key.startsWith("[spritedef]")) {
      FinishSprite();
      Sff_.Sprites.emplace_back();
      Target_ = Sff_.Count() - 1;
      SawPrevPalette_ = false;
    } else if (Target_ < 0) {
      return;
    } else if (key.startsWith("group")) {
      Sprite().SetGroup(IntegerAfterEquals(line));
    } else if (key.startsWith("image")) {
      Sprite().SetImage(IntegerAfterEquals(line));
    } else if (key.startsWith("xaxis")) {
      Sprite().SetXAxis(IntegerAfterEquals(line));
    } else if (key.startsWith("yaxis")) {
      Sprite().SetYAxis(IntegerAfterEquals(line));
    } else if (key.startsWith("pcximage")) {
      SetPicture(n, ValueAfterEquals(line));
    } else if (key.startsWith("prevpalette")) {
      Sprite().SetSamePaletteFlag(IntegerAfterEquals(line) != 0);
      SawPrevPalette_ = true;
    }
  }

  TSFFSprite& Sprite() { return Sff_.Sprites[Target_]; }

  void SetPicture(int n, const QByteArray& name) {
    TSFFSprite& sprite = Sprite();
    sprite.Payload.clear();
    sprite.SetLinkIndex(0);
    // Every line contains the empty name; an empty name simply means no picture.
    if (name.isEmpty()) return;
    if (NoLink_ || FirstLines_.value(LowerAscii(name), n) >= n) {
      Load(name);
      return;
    }
    int group = 0, image = 0;
    if (!ParseLinkName(name, &group, &image)) {
      // The sprite being built is incomplete; only the finished ones stay.
      Sff_.Sprites.pop_back();
      Target_ = -1;
      throw ESpriteBuildError(
          QStringLiteral("\"%1\", line %2: the image name \"%3\" repeats an earlier one, but "
                         "no group and image can be read from it (expected "
                         "name-group,image.pcx).")
              .arg(DefinitionPath_)
              .arg(n + 1)
              .arg(QFile::decodeName(name)),
          Result);
    }
    // Of the sprites with these numbers, the one that loaded this very file: numbers may
    // repeat in an archive, the names export gives the files do not.
    const auto loader = Loaders_.constFind(LowerAscii(name));
    if (loader != Loaders_.cend() && Sff_.Sprites[*loader].Is(group, image)) {
      sprite.SetLinkIndex(*loader);
      return;
    }
    // Links designate earlier sprites only: a link to itself or to a sprite not yet built
    // could never be shown.
    const int linked = FirstNumbered_.value({group, image}, -1);
    if (linked >= 0) {
      sprite.SetLinkIndex(linked);
      return;
    }
    const bool loaded = Load(name);
    Result.unresolvedLinks << QStringLiteral(
                                  "Line %1: \"%2\" names sprite %3,%4, which does not come "
                                  "before it; %5")
                                  .arg(n + 1)
                                  .arg(QFile::decodeName(name))
                                  .arg(group)
                                  .arg(image)
                                  .arg(loaded ? QStringLiteral("the file was loaded instead.")
                                              : QStringLiteral("no picture was loaded either."));
  }

  bool Load(const QByteArray& name) {
    const QString path = ResolvePathIgnoringCase(Folder_, QFile::decodeName(name));
    QFile file(path);
    QByteArray bytes;
    bool ok = !path.isEmpty() && QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
    // Read in pieces: some system files announce no size and never end.
    while (ok && !file.atEnd() && bytes.size() <= kMaxImageFileSize) {
      const QByteArray piece = file.read(1 << 20);
      ok = !piece.isEmpty();
      bytes += piece;
    }
    if (!ok || bytes.size() > kMaxImageFileSize) {
      Result.missingFiles << QFile::decodeName(name);
      return false;
    }
    // Whatever the name says, only a picture becomes a sprite's picture.
    TPCX picture;
    if (!picture.LoadFromBytes(bytes)) {
      Result.refusedFiles << QStringLiteral("%1: not a PCX picture (%2)")
                                 .arg(QFile::decodeName(name), picture.Error());
      return false;
    }
    Sprite().Payload = bytes;
    const QByteArray key = LowerAscii(name);
    if (!Loaders_.contains(key)) Loaders_.insert(key, Target_);
    return true;
  }

  // Palette rules applied once a sprite's lines are all read, so that their order inside
  // the section does not matter.
  void FinishSprite() {
    if (Target_ < 0) return;
    TSFFSprite& sprite = Sprite();
    // Links find the first finished sprite with their numbers.
    const QPair<int, int> numbers(sprite.Group(), sprite.Image());
    if (!FirstNumbered_.contains(numbers)) FirstNumbered_.insert(numbers, Target_);
    if (!SawPrevPalette_) return;
    if (!HasPaletteTrailer(sprite.Payload)) return;
    if (sprite.Is(0, 1)) Result.currentPalette = sprite.Payload.right(kPaletteSize);
    if (sprite.SamePalette()) sprite.Payload.chop(kPaletteSize);
  }

  TSFF& Sff_;
  QString DefinitionPath_;
  QString Folder_;
  bool NoLink_ = false;
  int Target_ = -1;
  // Lower-case image name -> the first sprite that loaded that file.
  QHash<QByteArray, int> Loaders_;
  // Lower-case image name -> the first line that contains it.
  QHash<QByteArray, int> FirstLines_;
  // Group and image -> the first finished sprite with these numbers.
  QHash<QPair<int, int>, int> FirstNumbered_;
  bool SawPrevPalette_ = false;
};

// The text's lines: bytes of whatever code page the author used; only ASCII is ever
// interpreted.
QList<QByteArray> DefinitionLines(const QString& definitionPath) {
  QFile file(definitionPath);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("Cannot read \"%1\": %2")
                                 .arg(definitionPath, file.errorString())
                                 .toStdString());
  return SplitLines(file.readAll());
}

QStringList FilesOutside(const QString& definitionPath, const QList<QByteArray>& lines) {
  const QString folder = QFileInfo(definitionPath).absolutePath();
  QStringList outside;
  for (const QByteArray& raw : lines) {
    const QByteArray line = TrimText(raw);
    if (!LowerAscii(line).startsWith("pcximage")) continue;
    const QByteArray name = ValueAfterEquals(line);
    if (name.isEmpty()) continue;
    const QString shown = QFile::decodeName(name);
    if (!outside.contains(shown) &&
        NameLeavesFolder(folder, name, ResolvePathIgnoringCase(folder, shown)))
      outside << shown;
  }
  return outside;
}

}  // namespace

void ExportSprites(const TSFF& sff, const QByteArray& currentPalette, const QString& definitionPath,
                   bool spriteMakerFormat, const TProgress& progress, qint64 pictureBudget) {
  TPictureBudget(pictureBudget).DrawAll(sff);
  const QString baseName = NameWithoutExt(definitionPath);
  const QDir folder = QFileInfo(definitionPath).absoluteDir();
  const std::vector<QString> names = ImageNames(sff, baseName);
  for (int i = 0; i < sff.Count(); ++i) {
    if (sff.Sprites[i].HasPayload())
      SaveBytes(folder.filePath(names[i]), ExportedPicture(sff, i, currentPalette));
    if (progress) progress(i + 1, sff.Count());
  }
  SaveBytes(definitionPath,
            spriteMakerFormat ? SpriteMakerText(sff, names, baseName) : DefinitionText(sff, names));
}

QStringList SpriteFilesOutside(const QString& definitionPath) {
  return FilesOutside(definitionPath, DefinitionLines(definitionPath));
}

TBuildResult BuildSprites(TSFF& sff, const QString& definitionPath, const TProgress& progress,
                          bool allowOutside) {
  const QList<QByteArray> lines = DefinitionLines(definitionPath);
  if (!allowOutside) {
    if (const QStringList outside = FilesOutside(definitionPath, lines); !outside.isEmpty())
      throw std::runtime_error(QStringLiteral("\"%1\" names files outside its folder, which are "
                                              "not read: %2")
                                   .arg(definitionPath, outside.join(QStringLiteral(", ")))
                                   .toStdString());
  }
  sff = TSFF();
  TBuilder builder(sff, definitionPath);
  builder.Run(lines, progress);
  return builder.Result;
}
