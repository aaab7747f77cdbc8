/*
 * Carries pictures between image files and sprite records in both directions. On the way in, a
 * file becomes a QImage, is reduced to 8 bits where it has no palette, is encoded as PCX and is
 * inserted into the archive with the palettes and links of the other sprites kept in step. On the
 * way out, a picture is encoded completely in memory and then written in one go. The picture
 * operations between the two treat palette entry 0, or black where there is no palette, as
 * transparent. Failures leave as std::runtime_error carrying a message for the user, so callers
 * must be ready to catch it.
 */
#include "sprites/SprImage.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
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

// A failed read shows up as a null picture, so callers past this point can rely on having a real
// one.
QImage ReadPicture(const QString& path, const char* format) {
  QImageReader reader(path, format);
  QImage picture = reader.read();
  if (picture.isNull())
    Fail(QStringLiteral("Cannot read the picture \"%1\": %2").arg(path, reader.errorString()));
  return picture;
}

// WriteWholeFile reports failure as text, and an empty text counts as success; here it becomes an
// exception like the other failures.
void SaveBytes(const QString& path, const QByteArray& bytes) {
  if (const QString error = WriteWholeFile(path, bytes); !error.isEmpty()) Fail(error);
}

// A 256-entry table of opaque colours; missing entries are black.
QList<QRgb> OpaqueTable(const QList<QRgb>& table) {
  // The full 256 entries let callers look up any pixel byte without a range check. A table of 16
  // colours gives those 16 followed by 240 black ones, and entries past 256 are dropped.
  QList<QRgb> out(256, qRgb(0, 0, 0));
  for (qsizetype i = 0; i < table.size() && i < 256; ++i)
    out[i] = qRgb(qRed(table[i]), qGreen(table[i]), qBlue(table[i]));
  return out;
}

// The picture as 24-bit colour, translucent pixels shown over black, as drawing onto a new
// bitmap would show them.
QImage FlattenedRgb888(const QImage& picture) {
  if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_RGB888);
  // Premultiplied components are already scaled by alpha, which is exactly what drawing over black
  // gives: red 200 at alpha 128 comes out as about 100. Copying them without their alpha therefore
  // finishes the blend.
  const QImage premultiplied = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage out(picture.size(), QImage::Format_RGB888);
  for (int y = 0; y < out.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
    // Rows may be padded at the end, so the write pointer is fetched anew for each row and not
    // carried over from the last one.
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

// Linear search over the whole table. The largest distance, 3 * 255 * 255 = 195075, fits an int
// easily. An empty table gives 0, so a caller that uses the result as an index must supply at
// least one entry.
int NearestColorIndex(const QList<QRgb>& table, QRgb color) {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < table.size(); ++i) {
    const int dr = qRed(table[i]) - qRed(color), dg = qGreen(table[i]) - qGreen(color),
              db = qBlue(table[i]) - qBlue(color);
    const int distance = dr * dr + dg * dg + db * db;
    // The strict comparison is what keeps the lowest index on ties; with <= the last equal entry
    // would win, and a colour repeated in the table would change its index.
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
  // The table must have at most 256 entries, because the indices found are stored as bytes. It
  // stays unchanged for the object's life, which is what keeps the cached answers valid.
  explicit TNearestColor(const QList<QRgb>& table) : Table_(table) {}

  uchar Index(uchar r, uchar g, uchar b) {
    // One byte per component, so different colours never share a key: (1, 2, 3) becomes 0x010203.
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
// octree palette instead of the arbitrary system colours a plain drawing would pick, with
// the background colour alone at entry 0.
QImage PngTo8Bit(const QImage& png, const std::optional<QRgb>& background) {
  switch (png.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: {
      // One byte per pixel from here on, whichever bit order the one-bit formats used; the pixel
      // values stay palette indices.
      QImage out = png.convertToFormat(QImage::Format_Indexed8);
      out.setColorTable(OpaqueTable(out.colorTable()));
      return out;
    }
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16: {
      // 16-bit greys are cut to 8 bits first, so that each grey value can serve as its own index:
      // 77 is stored as 77 and the ramp shows it as (77, 77, 77).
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
      // No palette to copy: the background gets entry 0, the transparent one.
      return ConvertTo8BitOnBackground(png, background ? *background : CornerColour(png));
  }
}

// Records the bytes giflib hands out, so the file itself is written in one go.
int AppendToArray(GifFileType* gif, const GifByteType* data, int length) {
  // giflib passes back the pointer given to EGifOpen as UserData, here the output array. It
  // compares the returned count with the length it asked for, so anything less would count as a
  // write error.
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

}  // namespace

// ---------------------------------------------------------------- bringing pictures in

QByteArray FileNameComment(const QString& path) {
  // There are no short 8.3 names here; the plain name, cut, is the nearest equivalent.
  QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
  if (name.size() <= 12) return name;
  // name[cut] is the first byte dropped. If it is a UTF-8 continuation byte (10xxxxxx), the cut
  // would split a character, so it moves back to that character's start. With 11 plain letters
  // followed by a two-byte letter, byte 12 is a continuation byte and the cut becomes 11, leaving
  // the letter out whole.
  int cut = 12;
  while (cut > 0 && (static_cast<uchar>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.left(cut);
}

// The extension alone, in any letter case, decides how the file is treated. An empty path gives a
// record with its numbers but no picture and no comment. The background matters only for PNG files
// without a palette or grey ramp.
TSFFSprite ImportSpriteFile(const QString& path, int group, int image,
                            const std::optional<QRgb>& background) {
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
    sprite.Payload = EncodePCX(PngTo8Bit(ReadPicture(path, "png"), background));
  } else {
    Fail(QStringLiteral("\"%1\" is not a PCX, BMP or PNG file.").arg(path));
  }
  sprite.SetComment(FileNameComment(path));
  return sprite;
}

// One more than the highest number in the group, not the first gap: images 0, 1 and 5 give 6, and
// an empty group gives 0. The result is capped at 65535, the largest number a 16-bit field holds.
int NextFreeImage(const TSFF& sff, int group) {
  int next = 0;
  for (const TSFFSprite& s : sff.Sprites)
    if (s.Group() == group) next = std::max(next, s.Image() + 1);
  return std::min(next, 65535);
}

// Steps through the same start and step sequence as AddImageFiles, so it can tell beforehand which
// numbers would collide with sprites of that group. The answer is sorted and names each number
// once. Starting at 65534 with step 1, four files are checked as 65534, 65535, 0 and 1.
QList<int> ImageNumbersInUse(const TSFF& sff, const TAddOptions& options, int count) {
  QSet<int> used;
  for (const TSFFSprite& s : sff.Sprites)
    if (s.Group() == options.group) used.insert(s.Image());
  QList<int> taken;
  for (int n = 0, image = options.startImage; n < count; ++n, image += options.step)
    // The archive keeps 16-bit numbers: a number past 65535 lands on a small one.
    if (used.contains(image & 0xFFFF) && !taken.contains(image & 0xFFFF)) taken << (image & 0xFFFF);
  std::sort(taken.begin(), taken.end());
  return taken;
}

// The new sprite goes right after the current one. With 5 sprites, current 2 gives 3, current 4
// gives 5 (the end), and -1 for no selection gives 0. An empty archive gives 0 in every case.
int InsertPosition(int current, int count, bool addEnd) {
  if (addEnd || current >= count - 1) return count;
  return std::max(current, -1) + 1;
}

int InsertSprite(TSFF& sff, TSFFSprite sprite, int current, bool addEnd,
                 const QByteArray& currentPalette) {
  const int position = InsertPosition(current, sff.Count(), addEnd);
  // Taken before anything moves: this records which palette each sprite shows now, and
  // KeepShownPalettes below needs it to compare against.
  const std::vector<QByteArray> shown = sff.ShownPalettes(currentPalette);
  // Shifting before the insertion leaves the new record's own link as the caller set it.
  if (position < sff.Count()) sff.ShiftLinks(position, +1);
  sff.Sprites.insert(sff.Sprites.begin() + position, std::move(sprite));
  // The sprite that followed may have taken its palette from the one it now follows.
  std::vector<int> from(sff.Count());
  // Builds, for each new position, the old position of the sprite there, or -1 for the new one.
  // Inserting at 2 among 4 sprites, the first fill gives -1 0 1 2 3, the second overwrites the
  // start to give 0 1 1 2 3, and the last assignment leaves 0 1 -1 2 3. The vector's size is the
  // count after the insertion.
  std::iota(from.begin(), from.end(), -1);
  std::iota(from.begin(), from.begin() + position, 0);
  from[position] = -1;
  sff.KeepShownPalettes(shown, from, currentPalette);
  return position;
}

// Files are taken one at a time and inserted at once, so an exception on a later file leaves the
// earlier ones in the archive. currentPalette is both input and output: with shared palettes it
// ends up as the last palette taken from a file.
void AddImageFiles(TSFF& sff, QByteArray& currentPalette, const QStringList& files,
                   const TAddOptions& options, int currentPosition, const TProgress& progress) {
  int current = currentPosition;
  int image = options.startImage;
  for (int n = 0; n < files.size(); ++n, image += options.step) {
    TSFFSprite sprite = ImportSpriteFile(files[n], options.group, image, options.background);
    // Replaces the file name that ImportSpriteFile put there, even when the chosen comment is
    // empty.
    sprite.SetComment(options.comment);

    // A PCX file that does not decode is kept as it is, with size 0 for the axis choice.
    TPCX decoded;
    QSize size;
    if (decoded.LoadFromBytes(sprite.Payload)) {
      QImage picture = decoded.ToImage();
      if (options.crop) {
        // Only cropping encodes the picture again; otherwise a PCX file keeps its exact bytes.
        picture = CropToContent(picture, nullptr);
        sprite.Payload = EncodePCX(picture);
      }
      size = picture.size();
    }
    if (options.shared && HasPaletteTrailer(sprite.Payload)) {
      // The palette moves out of the sprite's data into currentPalette, and the flag marks the
      // sprite as using a palette held elsewhere. It must be copied before chop removes it, and
      // both must happen before InsertSprite, which receives the updated palette.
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
        // Whole-number division rounds down: a 25 by 40 picture gets the axis (12, 20).
        axis = {w / 2, h / 2};
        break;
      case TAxisChoice::CenterBase:
        axis = {w / 2, h};
        break;
    }
    sprite.SetXAxis(axis.x());
    sprite.SetYAxis(axis.y());

    const int position =
        InsertSprite(sff, std::move(sprite), current, options.addEnd, currentPalette);
    // Moving on to the sprite just inserted keeps the files in list order; with a fixed position
    // each one would land before the previous. At the end of the archive the position follows from
    // the count, so current is not needed.
    if (!options.addEnd) current = position;
    if (progress) progress(n + 1, static_cast<int>(files.size()));
  }
}

// ---------------------------------------------------------------- picture operations

QRect ContentRect(const QImage& picture) {
  if (picture.isNull()) return {};
  const int w = picture.width(), h = picture.height();
  // The bounds start inside out, so the first marked pixel sets all four, and right stays at -1 if
  // nothing is ever marked.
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
      // The top byte of an RGB32 pixel is not colour, so it is masked off before the comparison
      // with black.
      for (int x = 0; x < w; ++x)
        if ((row[x] & 0x00FFFFFF) != 0) mark(x, y);
    }
  }
  if (right < 0) return {};
  // QRect built from two points includes both corners: left 3 and right 7 give a width of 5.
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// offset may be null; otherwise it receives where the cropped picture's top left corner lay in the
// original. A picture with no content is returned whole with offset (0, 0), so cropping never
// turns a real picture into an empty one.
QImage CropToContent(const QImage& picture, QPoint* offset) {
  const QRect content = ContentRect(picture);
  if (offset) *offset = content.isNull() ? QPoint(0, 0) : content.topLeft();
  if (content.isNull()) return picture;
  return picture.copy(content);
}

// Uses the shared palette if there is one, else a palette made from the picture itself. Any entry
// may be chosen, including 0, so a figure pixel can land on the transparent entry;
// ConvertTo8BitOnBackground is the variant that keeps entry 0 apart.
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

QRgb CornerColour(const QImage& picture) {
  if (picture.isNull()) return qRgb(0, 0, 0);
  const QImage rgb = FlattenedRgb888(picture);
  // These are the last valid coordinates, not the size. In a picture one pixel wide or high,
  // corners coincide and are simply counted more than once.
  const int w = rgb.width() - 1, h = rgb.height() - 1;
  const QRgb corners[] = {rgb.pixel(0, 0), rgb.pixel(w, 0), rgb.pixel(0, h), rgb.pixel(w, h)};
  // The one most corners share; on a tie the first met, from the top left.
  QRgb best = corners[0];
  long bestCount = 0;
  for (const QRgb c : corners) {
    const long count = std::count(std::begin(corners), std::end(corners), c);
    // Only a strictly higher count replaces the choice. Red, blue, blue, green gives blue with 2;
    // red, blue, red, blue is a tie and stays red.
    if (count > bestCount) {
      best = c;
      bestCount = count;
    }
  }
  return best;
}

// Counts the pixels of the background colour that a fill from the border cannot reach, which would
// turn transparent within the figure. The fill moves in four directions only, so a gap touching
// the outside just at a corner counts as inside. A 3 by 3 ring around one background pixel gives
// 1.
int BackgroundInsideFigure(const QImage& picture, QRgb background) {
  if (picture.isNull()) return 0;
  const QImage rgb = FlattenedRgb888(picture);
  const int w = rgb.width(), h = rgb.height();
  // pixel() on an RGB888 picture returns full alpha, so the wanted colour needs it too or nothing
  // would match.
  const QRgb wanted = background | 0xFF000000u;
  const auto is = [&rgb, wanted](int x, int y) { return rgb.pixel(x, y) == wanted; };
  // Everything of that colour reached from the border without crossing another colour is
  // the background around the figure; the rest of that colour lies inside it.
  std::vector<uchar> outside(static_cast<size_t>(w) * h, 0);
  std::vector<QPoint> stack;
  const auto reach = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h || outside[size_t(y) * w + x] || !is(x, y)) return;
    // Marked when pushed, not when popped, so each pixel enters the stack at most once and the
    // stack never outgrows the picture.
    outside[size_t(y) * w + x] = 1;
    stack.emplace_back(x, y);
  };
  for (int x = 0; x < w; ++x) reach(x, 0), reach(x, h - 1);
  for (int y = 0; y < h; ++y) reach(0, y), reach(w - 1, y);
  while (!stack.empty()) {
    const QPoint p = stack.back();
    stack.pop_back();
    reach(p.x() + 1, p.y());
    reach(p.x() - 1, p.y());
    reach(p.x(), p.y() + 1);
    reach(p.x(), p.y() - 1);
  }
  int inside = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) inside += is(x, y) && !outside[size_t(y) * w + x];
  return inside;
}

// Only pixels exactly equal to the background, after flattening over black, become index 0; a
// colour one step away belongs to the figure. Two passes are needed, because the palette must be
// complete before pixels can be matched to it.
QImage ConvertTo8BitOnBackground(const QImage& picture, QRgb background) {
  if (picture.isNull()) return {};
  const QImage rgb = FlattenedRgb888(picture);
  const uchar br = static_cast<uchar>(qRed(background)),
              bg = static_cast<uchar>(qGreen(background)),
              bb = static_cast<uchar>(qBlue(background));
  const auto isBackground = [&](const uchar* p) { return p[0] == br && p[1] == bg && p[2] == bb; };
  // At most 255 colours for the figure: the quantiser fills the table from its end, so
  // entry 0 stays free for the background.
  TColorQuantizer quantizer(255, TColorQuantizer::kMaxColorBits);
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* src = rgb.constScanLine(y);
    // Leaving the background out of the count keeps a large empty area from using up colours the
    // figure needs.
    for (int x = 0; x < rgb.width(); ++x, src += 3)
      if (!isBackground(src)) quantizer.AddColor(src[0], src[1], src[2]);
  }
  const std::array<quint8, 768> bgr = quantizer.ColorTable();
  QList<QRgb> figure;
  // The quantiser's table is stored blue first, so the components are swapped here. Entry 0 is
  // skipped, which leaves 255 figure colours.
  for (int i = 1; i < 256; ++i) figure << qRgb(bgr[i * 3 + 2], bgr[i * 3 + 1], bgr[i * 3]);
  QImage out(rgb.size(), QImage::Format_Indexed8);
  out.setColorTable(QList<QRgb>{qRgb(br, bg, bb)} + figure);
  // Figure pixels take the nearest of entries 1-255, never the transparent one.
  TNearestColor nearest(figure);
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* src = rgb.constScanLine(y);
    uchar* dst = out.scanLine(y);
    // The figure list starts at palette entry 1, so its index 0 to 254 is raised by one to give 1
    // to 255, which still fits a byte.
    for (int x = 0; x < rgb.width(); ++x, src += 3)
      dst[x] = isBackground(src) ? 0 : nearest.Index(src[0], src[1], src[2]) + 1;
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

// Palette pictures keep their indices, so transparentIndex refers to the picture's own palette.
// Other pictures are quantised first, and the index then refers to the new palette. An index
// outside 0 to 255 means no transparency.
QByteArray EncodeGIF(const QImage& picture, int transparentIndex) {
  if (picture.isNull()) Fail(QStringLiteral("There is no picture to write as GIF."));
  // GIF stores width and height as 16-bit numbers.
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
  // Filled up to 256 entries because the colour map is made with exactly that many and the screen
  // is declared as 8 bits deep.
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
  // Must come before the screen description, which writes the file's signature. The transparency
  // extension belongs to the newer GIF89a form, so that is requested only when it is used.
  EGifSetGifVersion(gif, transparent);
  bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map.get()) != GIF_ERROR;
  if (ok && transparent) {
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, transparentIndex};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    // A graphics control extension applies to the image that follows it, so it has to be written
    // before the image description.
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_ERROR;
  }
  // No palette of its own: the image uses the global one given with the screen description.
  ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_ERROR;
  std::vector<GifPixelType> line(w);
  for (int y = 0; ok && y < h; ++y) {
    // EGifPutLine takes a writable buffer, so each row is copied out of the const picture first,
    // without its padding.
    std::memcpy(line.data(), indexed.constScanLine(y), w);
    ok = EGifPutLine(gif, line.data(), w) != GIF_ERROR;
  }
  // Read before closing, since the handle is gone afterwards. An error from closing is used only
  // if everything before it succeeded, so the first cause is the one reported.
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

// The file is written only after encoding has succeeded, so a picture that cannot be encoded
// leaves a file already at that path untouched.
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
    // Adds the path to encoder messages, which do not know it. SaveBytes stands outside the try
    // block, so its own message is passed on as it is.
    Fail(QStringLiteral("Cannot write \"%1\": %2").arg(path, QString::fromLocal8Bit(e.what())));
  }
  SaveBytes(path, bytes);
}

QString SaveAllImageName(const QString& baseName, int position, const QString& extension) {
  QString suffix = extension;
  // The dot is optional in the extension given: "gif" and ".gif" end the same way, while an empty
  // one adds no dot at all.
  if (!suffix.isEmpty() && !suffix.startsWith(QLatin1Char('.'))) suffix.prepend(QLatin1Char('.'));
  return baseName + PadZeros(QString::number(position), 3) + suffix;
}
