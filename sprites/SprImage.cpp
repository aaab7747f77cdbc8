#include "sprites/SprImage.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/FileWrite.h"
#include "app/Helpers.h"
#include "palettes/Quantizer.h"
#include "palettes/act2.h"

namespace {

[[noreturn]] void Fail(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    Fail(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
  return file.readAll();
}

QImage ReadPicture(const QString& path, const char* format) {
  QImageReader reader(path, format);
  QImage picture = reader.read();
  if (picture.isNull())
    Fail(QStringLiteral("Cannot read the picture \"%1\": %2").arg(path, reader.errorString()));
  return picture;
}

void SaveBytes(const QString& path, const QByteArray& bytes) {
  if (const QString error = WriteWholeFile(path, bytes); !error.isEmpty()) Fail(error);
}

// A 256-entry table of opaque colours; missing entries are black.
QList<QRgb> OpaqueTable(const QList<QRgb>& table) {
  QList<QRgb> out(256, qRgb(0, 0, 0));
  for (qsizetype i = 0; i < table.size() && i < 256; ++i)
    out[i] = qRgb(qRed(table[i]), qGreen(table[i]), qBlue(table[i]));
  return out;
}

// The picture as 24-bit colour, translucent pixels shown over black, as drawing onto a new
// bitmap would show them.
QImage FlattenedRgb888(const QImage& picture) {
  if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_RGB888);
  const QImage premultiplied = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage out(picture.size(), QImage::Format_RGB888);
  for (int y = 0; y < out.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
    uchar* dst = out.scanLine(y);
    for (int x = 0; x < out.width(); ++x, dst += 3) {
      dst[0] = static_cast<uchar>(qRed(src[x]));
      dst[1] = static_cast<uchar>(qGreen(src[x]));
      dst[2] = static_cast<uchar>(qBlue(src[x]));
    }
  }
  return out;
}

}  // namespace

int NearestColorIndex(const QList<QRgb>& table, QRgb color) {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < table.size(); ++i) {
    const int dr = qRed(table[i]) - qRed(color), dg = qGreen(table[i]) - qGreen(color),
              db = qBlue(table[i]) - qBlue(color);
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

namespace {

// Nearest palette entry by squared RGB distance, the lowest index on ties. Sprites have few
// distinct colours, so each one is searched once.
class TNearestColor {
 public:
  explicit TNearestColor(const QList<QRgb>& table) : Table_(table) {}

  uchar Index(uchar r, uchar g, uchar b) {
    const quint32 key = (quint32(r) << 16) | (quint32(g) << 8) | b;
    const auto found = Cache_.constFind(key);
    if (found != Cache_.constEnd()) return *found;
    const int best = NearestColorIndex(Table_, qRgb(r, g, b));
    Cache_.insert(key, static_cast<uchar>(best));
    return static_cast<uchar>(best);
  }

 private:
  QList<QRgb> Table_;
  QHash<quint32, uchar> Cache_;
};

// A PNG as an 8-bit picture. Palette PNGs keep their indices and colours; grey PNGs take
// their grey ramp as palette. True-colour PNGs have no palette to copy, so they get an
// octree palette instead of the arbitrary system colours a plain drawing would pick.
QImage PngTo8Bit(const QImage& png) {
  switch (png.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: {
      QImage out = png.convertToFormat(QImage::Format_Indexed8);
      out.setColorTable(OpaqueTable(out.colorTable()));
      return out;
    }
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16: {
      const QImage grey = png.convertToFormat(QImage::Format_Grayscale8);
      QImage out(grey.size(), QImage::Format_Indexed8);
      QList<QRgb> ramp(256);
      for (int i = 0; i < 256; ++i) ramp[i] = qRgb(i, i, i);
      out.setColorTable(ramp);
      for (int y = 0; y < grey.height(); ++y)
        std::memcpy(out.scanLine(y), grey.constScanLine(y), grey.width());
      return out;
    }
    default:
      return ConvertTo8Bit(png, nullptr);
  }
}

// Records the bytes giflib hands out, so the file itself is written in one go.
int AppendToArray(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

}  // namespace

// ---------------------------------------------------------------- bringing pictures in

QByteArray FileNameComment(const QString& path) {
  // There are no short 8.3 names here; the plain name, cut, is the nearest equivalent.
  QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
  if (name.size() <= 12) return name;
  int cut = 12;
  while (cut > 0 && (static_cast<uchar>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.left(cut);
}

TSFFSprite ImportSpriteFile(const QString& path, int group, int image) {
  TSFFSprite sprite;
  sprite.SetGroup(group);
  sprite.SetImage(image);
  if (path.isEmpty()) return sprite;
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension == QLatin1String("pcx")) {
    // Stored as it is; a damaged file shows up when the sprite is shown.
    sprite.Payload = ReadFileBytes(path);
  } else if (extension == QLatin1String("bmp")) {
    sprite.Payload = EncodePCX(ReadPicture(path, "bmp"));
  } else if (extension == QLatin1String("png")) {
    sprite.Payload = EncodePCX(PngTo8Bit(ReadPicture(path, "png")));
  } else {
    Fail(QStringLiteral("\"%1\" is not a PCX, BMP or PNG file.").arg(path));
  }
  sprite.SetComment(FileNameComment(path));
  return sprite;
}

int InsertPosition(int current, int count, bool addEnd) {
  if (addEnd || current >= count - 1) return count;
  return std::max(current, -1) + 1;
}

int InsertSprite(TSFF& sff, TSFFSprite sprite, int current, bool addEnd) {
  const int position = InsertPosition(current, sff.Count(), addEnd);
  // Shifting before the insertion leaves the new record's own link as the caller set it.
  if (position < sff.Count()) sff.ShiftLinks(position, +1);
  sff.Sprites.insert(sff.Sprites.begin() + position, std::move(sprite));
  return position;
}

void AddImageFiles(TSFF& sff, QByteArray& currentPalette, const QStringList& files,
                   const TAddOptions& options, int currentPosition, const TProgress& progress) {
  int current = currentPosition;
  int image = options.startImage;
  for (int n = 0; n < files.size(); ++n, image += options.step) {
    TSFFSprite sprite = ImportSpriteFile(files[n], options.group, image);
    sprite.SetComment(options.comment);

    // A PCX file that does not decode is kept as it is, with size 0 for the axis choice.
    TPCX decoded;
    QSize size;
    if (decoded.LoadFromBytes(sprite.Payload)) {
      QImage picture = decoded.ToImage();
      if (options.crop) {
        picture = CropToContent(picture, nullptr);
        sprite.Payload = EncodePCX(picture);
      }
      size = picture.size();
    }
    if (options.shared && HasPaletteTrailer(sprite.Payload)) {
      currentPalette = sprite.Payload.right(kPaletteSize);
      sprite.Payload.chop(kPaletteSize);
      sprite.SetSamePaletteFlag(true);
    }

    sprite.SetLinkIndex(0);
    const int w = size.width(), h = size.height();
    QPoint axis;
    switch (options.axis) {
      case TAxisChoice::Custom:
        axis = options.customAxis;
        break;
      case TAxisChoice::LeftTop:
        axis = {0, 0};
        break;
      case TAxisChoice::LeftBase:
        axis = {0, h};
        break;
      case TAxisChoice::RightTop:
        axis = {w, 0};
        break;
      case TAxisChoice::RightBase:
        axis = {w, h};
        break;
      case TAxisChoice::Center:
        axis = {w / 2, h / 2};
        break;
      case TAxisChoice::CenterBase:
        axis = {w / 2, h};
        break;
    }
    sprite.SetXAxis(axis.x());
    sprite.SetYAxis(axis.y());

    const int position = InsertSprite(sff, std::move(sprite), current, options.addEnd);
    if (!options.addEnd) current = position;
    if (progress) progress(n + 1, static_cast<int>(files.size()));
  }
}

// ---------------------------------------------------------------- picture operations

QRect ContentRect(const QImage& picture) {
  if (picture.isNull()) return {};
  const int w = picture.width(), h = picture.height();
  int left = w, top = h, right = -1, bottom = -1;
  auto mark = [&](int x, int y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  };
  const bool indexed = picture.format() == QImage::Format_Indexed8 ||
                       picture.format() == QImage::Format_Mono ||
                       picture.format() == QImage::Format_MonoLSB;
  if (indexed) {
    const QImage eight = picture.convertToFormat(QImage::Format_Indexed8);
    // Compared by colour, not index: an entry repeating entry 0's colour is transparent too.
    const QList<QRgb> table = OpaqueTable(eight.colorTable());
    bool transparent[256];
    for (int i = 0; i < 256; ++i) transparent[i] = table[i] == table[0];
    for (int y = 0; y < h; ++y) {
      const uchar* row = eight.constScanLine(y);
      for (int x = 0; x < w; ++x)
        if (!transparent[row[x]]) mark(x, y);
    }
  } else {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
      for (int x = 0; x < w; ++x)
        if ((row[x] & 0x00FFFFFF) != 0) mark(x, y);
    }
  }
  if (right < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage CropToContent(const QImage& picture, QPoint* offset) {
  const QRect content = ContentRect(picture);
  if (offset) *offset = content.isNull() ? QPoint(0, 0) : content.topLeft();
  if (content.isNull()) return picture;
  return picture.copy(content);
}

QImage ConvertTo8Bit(const QImage& picture, const QByteArray* sharedPalette) {
  if (picture.isNull()) return {};
  const QImage rgb = FlattenedRgb888(picture);
  // An empty palette means there is none yet (nothing loaded), not an all-black one.
  const bool given = sharedPalette && !sharedPalette->isEmpty();
  const QList<QRgb> table = PaletteToColorTable(given ? *sharedPalette : QuantizePalette(rgb));
  QImage out(rgb.size(), QImage::Format_Indexed8);
  out.setColorTable(table);
  TNearestColor nearest(table);
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* src = rgb.constScanLine(y);
    uchar* dst = out.scanLine(y);
    for (int x = 0; x < rgb.width(); ++x, src += 3) dst[x] = nearest.Index(src[0], src[1], src[2]);
  }
  return out;
}

// ---------------------------------------------------------------- pictures out

QString PictureExtension(TPictureType type) {
  switch (type) {
    case TPictureType::Pcx:
      return QStringLiteral(".pcx");
    case TPictureType::Bmp:
      return QStringLiteral(".bmp");
    case TPictureType::Gif:
      return QStringLiteral(".gif");
    case TPictureType::Jpeg:
      return QStringLiteral(".jpg");
  }
  return {};
}

QByteArray EncodeGIF(const QImage& picture, int transparentIndex) {
  if (picture.isNull()) Fail(QStringLiteral("There is no picture to write as GIF."));
  if (picture.width() > 0xFFFF || picture.height() > 0xFFFF)
    Fail(QStringLiteral("A GIF picture can be at most 65535 pixels wide and high."));
  QImage indexed;
  switch (picture.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
      indexed = picture.convertToFormat(QImage::Format_Indexed8);
      break;
    default:
      indexed = ConvertTo8Bit(picture, nullptr);
      break;
  }
  const QList<QRgb> table = OpaqueTable(indexed.colorTable());
  GifColorType colors[256];
  for (int i = 0; i < 256; ++i)
    colors[i] = {static_cast<GifByteType>(qRed(table[i])),
                 static_cast<GifByteType>(qGreen(table[i])),
                 static_cast<GifByteType>(qBlue(table[i]))};
  const std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
      GifMakeMapObject(256, colors), GifFreeMapObject);
  if (!map) throw std::bad_alloc();

  QByteArray out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendToArray, &error);
  if (!gif) Fail(QStringLiteral("GIF error: %1").arg(QString::fromLatin1(GifErrorString(error))));
  const int w = indexed.width(), h = indexed.height();
  const bool transparent = transparentIndex >= 0 && transparentIndex <= 255;
  EGifSetGifVersion(gif, transparent);
  bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map.get()) != GIF_ERROR;
  if (ok && transparent) {
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, transparentIndex};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_ERROR;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_ERROR;
  std::vector<GifPixelType> line(w);
  for (int y = 0; ok && y < h; ++y) {
    std::memcpy(line.data(), indexed.constScanLine(y), w);
    ok = EGifPutLine(gif, line.data(), w) != GIF_ERROR;
  }
  if (!ok) error = gif->Error;
  // Closing writes the trailer and frees the handle even when it reports an error.
  int closeError = 0;
  if (EGifCloseFile(gif, &closeError) == GIF_ERROR && ok) {
    ok = false;
    error = closeError;
  }
  if (!ok) Fail(QStringLiteral("GIF error: %1").arg(QString::fromLatin1(GifErrorString(error))));
  return out;
}

void WritePicture(const QImage& picture, const QString& path, TPictureType type) {
  if (picture.isNull()) Fail(QStringLiteral("There is no picture to write to \"%1\".").arg(path));
  QByteArray bytes;
  try {
    switch (type) {
      case TPictureType::Pcx:
        bytes = EncodePCX(picture);
        break;
      case TPictureType::Gif:
        bytes = EncodeGIF(picture);
        break;
      case TPictureType::Bmp:
      case TPictureType::Jpeg: {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.save(&buffer, type == TPictureType::Bmp ? "BMP" : "JPG"))
          Fail(QStringLiteral("the picture could not be encoded"));
        break;
      }
    }
  } catch (const std::runtime_error& e) {
    Fail(QStringLiteral("Cannot write \"%1\": %2").arg(path, QString::fromLocal8Bit(e.what())));
  }
  SaveBytes(path, bytes);
}

QString SaveAllImageName(const QString& baseName, int position, const QString& extension) {
  QString suffix = extension;
  if (!suffix.isEmpty() && !suffix.startsWith(QLatin1Char('.'))) suffix.prepend(QLatin1Char('.'));
  return baseName + PadZeros(QString::number(position), 3) + suffix;
}
