/*
 * Keeps two palettes with a picture each and renders the shown picture again as the palettes
 * change. Renderings are built from the kept CharBitmap_ and ImageBitmap_, so repeated edits do
 * not pile up losses. The character colours exist in three stages: SavedColors, which switching
 * the hue off restores, BaseColors, which the sliders compute from, and Colors, which is shown.
 * KeepReference sets the first two together, while MoveHue moves BaseColors and leaves SavedColors
 * alone.
 */
#include "plugins/huewright/HueSession.h"

#include <QFileInfo>
#include <stdexcept>

#include "palettes/Quantizer.h"
#include "palettes/act2.h"
#include "sprites/SprImage.h"
#include "sprites/gfx_pcx.h"

namespace {

// The octree's depth for the grey rendering: eight levels of grey are plenty for a preview.
constexpr int kGreyColorBits = 3;

bool IsEightBit(const QImage& picture) {
  return picture.format() == QImage::Format_Indexed8;
}

QRgb Opaque(QRgb color) {
  return qRgb(qRed(color), qGreen(color), qBlue(color));
}

QByteArray ImageOrder(const THuePalette& palette) {
  return ColorTableToPalette(palette.ColorTable());
}

}  // namespace

QImage ReadHuePicture(const QString& path) {
  QImage picture;
  // Only the extension decides: anything but .bmp, in upper or lower case, goes to the PCX reader.
  // Its errors are thrown again with the path in front.
  if (QFileInfo(path).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) {
    if (!picture.load(path, "BMP"))
      throw std::runtime_error(
          QStringLiteral("\"%1\" is not a readable bitmap").arg(path).toStdString());
  } else {
    TPCXFile pcx;
    try {
      pcx.LoadFromFile(path);
    } catch (const std::exception& e) {
      throw std::runtime_error(
          QStringLiteral("\"%1\": %2").arg(path, QString::fromStdString(e.what())).toStdString());
    }
    picture = pcx.Bitmap();
  }
  if (picture.isNull())
    throw std::runtime_error(QStringLiteral("\"%1\" holds no picture").arg(path).toStdString());
  // One-bit and 16-colour bitmaps are worked on as true colour, like any other non-8-bit one.
  if (!IsEightBit(picture)) picture = picture.convertToFormat(QImage::Format_RGB888);
  return picture;
}

THueSession::THueSession() {
  SavedColors = Char.Colors;
}

void THueSession::Start(const QImage& sprite) {
  if (sprite.isNull()) return;
  SetCharPicture(sprite);
}

void THueSession::SetCharPicture(const QImage& picture) {
  if (picture.isNull()) return;
  if (IsEightBit(picture)) {
    CharBitmap_ = picture;
    Char.SetColorTable(picture.colorTable());
  } else {
    CharBitmap_ = picture.convertToFormat(QImage::Format_RGB888);
    Char.SetColorTable(PaletteToColorTable(QuantizePalette(CharBitmap_)));
  }
  KeepReference();
  RefreshChar();
}

void THueSession::SetImagePicture(const QImage& picture) {
  if (picture.isNull()) return;
  // A picture that is not 8-bit leaves the Image palette as it was; Optimise or Grey derives one
  // from it.
  if (IsEightBit(picture)) Image.SetColorTable(picture.colorTable());
  ImageShown_ = picture;
  ImageBitmap_ = picture.convertToFormat(QImage::Format_RGB888);
}

void THueSession::RefreshChar() {
  if (CharBitmap_.isNull()) return;
  if (IsEightBit(CharBitmap_)) {
    // The pixel indices stay and just the table is swapped, so two slots of equal colour remain
    // separate. A true-colour picture is matched afresh against the palette instead.
    CharShown_ = CharBitmap_;
    CharShown_.setColorTable(Char.ColorTable());
  } else {
    const QByteArray palette = ImageOrder(Char);
    CharShown_ = ConvertTo8Bit(CharBitmap_, &palette);
  }
}

void THueSession::KeepReference() {
  Char.KeepReference();
  SavedColors = Char.Colors;
}

QString THueSession::LoadAct(const QString& path) {
  const QString failure = Char.LoadAct(path);
  if (!failure.isEmpty()) return failure;
  // The loaded colours are what the sliders start from; otherwise the next slider move would
  // bring back the palette that was there before.
  KeepReference();
  RefreshChar();
  return {};
}

void THueSession::TakeColorsFromImage() {
  Char.TakeSelectedColors(Image);
  KeepReference();
  RefreshChar();
}

void THueSession::GiveColorsToImage() {
  Image.TakeSelectedColors(Char);
  // Without a right picture the palette has still taken the colours; there is just nothing to
  // draw.
  if (ImageBitmap_.isNull()) return;
  ShowImageThrough(ImageOrder(Image));
}

void THueSession::Merge() {
  Char.Merge(Image.Colors);
  KeepReference();
  RefreshChar();
}

int THueSession::AddNewColors() {
  const int added = Char.AddNewColors(Image);
  RefreshChar();
  return added;
}

void THueSession::RemoveDuplicates() {
  Char.KeepReference();
  Char.RemoveDuplicates(qRgb(255, 255, 255));
  RefreshChar();
}

void THueSession::DefineColor(QRgb color) {
  Char.SetSelected(color);
  KeepReference();
  RefreshChar();
}

void THueSession::Gradient(QRgb start, QRgb end) {
  Char.KeepReference();
  Char.Gradient(start, end);
  KeepReference();
  RefreshChar();
}

void THueSession::ApplyEffect(int number) {
  Char.KeepReference();
  Char.Effect(number);
  RefreshChar();
}

void THueSession::SetHueEnabled(bool on) {
  // The flag must be set first, because MoveHue only stores the position while it is off.
  HueEnabled_ = on;
  if (on) {
    MoveHue(HueDegrees_);
  } else {
    Char.Colors = SavedColors;
    // Both arrays go back, since the SetOffsets call below computes the selected slots from
    // BaseColors and would otherwise bring the hue back.
    Char.BaseColors = SavedColors;
  }
  SetOffsets(Red_, Green_, Blue_);
}

void THueSession::MoveHue(int degrees) {
  HueDegrees_ = degrees;
  if (!HueEnabled_) return;
  // Each move starts from the result of the one before, with saturation and value carried over up
  // to rounding. The channel offsets are not in the result; SetHueEnabled puts them on with
  // SetOffsets.
  Char.Hue(degrees);
  Char.KeepReference();
  RefreshChar();
}

void THueSession::SetOffsets(int red, int green, int blue) {
  Red_ = red;
  Green_ = green;
  Blue_ = blue;
  // Offsets are absolute: 10 followed by 20 gives base + 20, not base + 30.
  Char.Offsets(red, green, blue);
  RefreshChar();
}

void THueSession::ShowImageThrough(const QByteArray& imageOrderPalette) {
  ImageShown_ = ConvertTo8Bit(ImageBitmap_, &imageOrderPalette);
  // Taking the rendering's own table keeps the palette in step with the colours on show, which
  // PickOnImage relies on to find a slot.
  Image.SetColorTable(ImageShown_.colorTable());
}

void THueSession::Optimise() {
  if (ImageBitmap_.isNull()) return;
  ShowImageThrough(QuantizePalette(ImageBitmap_));
}

void THueSession::Grey() {
  if (ImageBitmap_.isNull()) return;
  // This copy shares its pixels with ImageBitmap_ until the first scanLine call detaches it, so
  // the kept picture stays in colour.
  QImage grey = ImageBitmap_.convertToFormat(QImage::Format_RGB888);
  const QRgb background = Opaque(grey.pixel(0, 0));
  for (int y = 0; y < grey.height(); ++y) {
    // Rows are fetched one by one because they are padded to 4 bytes: 5 pixels take 15 bytes in a
    // row of 16.
    uchar* p = grey.scanLine(y);
    for (int x = 0; x < grey.width(); ++x, p += 3) {
      if (qRgb(p[0], p[1], p[2]) == background) continue;
      const auto level = static_cast<uchar>((p[0] + p[1] + p[2]) / 3);
      p[0] = p[1] = p[2] = level;
    }
  }
  const QByteArray palette = QuantizePalette(grey, 256, kGreyColorBits);
  ImageShown_ = ConvertTo8Bit(grey, &palette);
  Image.SetColorTable(ImageShown_.colorTable());
}

QImage THueSession::ImageForSaving() const {
  if (ImageShown_.isNull() || IsEightBit(ImageShown_)) return ImageShown_;
  return ConvertTo8Bit(ImageShown_, nullptr);
}

bool THueSession::Pick(const QImage& shown, THuePalette& palette, QPoint at, int zoom,
                       bool select) {
  // Negative positions are refused before the division, which would turn -3 / 4 into pixel 0. At
  // zoom 4, (25, 9) is pixel (6, 2).
  if (shown.isNull() || zoom < 1 || at.x() < 0 || at.y() < 0) return false;
  const QPoint pixel(at.x() / zoom, at.y() / zoom);
  if (!shown.valid(pixel)) return false;
  const QList<QRgb> table = IsEightBit(shown) ? shown.colorTable() : palette.ColorTable();
  const int index = NearestColorIndex(table, Opaque(shown.pixel(pixel)));
  const int slot = kHueSlots - 1 - index;
  // The bitset throws for a position past 255, and an index of -1 would give slot 256.
  if (slot < 0 || slot >= kHueSlots) return false;
  palette.Selected.set(static_cast<std::size_t>(slot), select);
  return true;
}

bool THueSession::PickOnChar(QPoint at, int zoom, bool select) {
  return Pick(CharShown_, Char, at, zoom, select);
}

bool THueSession::PickOnImage(QPoint at, int zoom, bool select) {
  return Pick(ImageShown_, Image, at, zoom, select);
}

QImage THueSession::MaskedChar(QRgb swatch) const {
  if (CharShown_.isNull()) return {};
  QImage masked = CharShown_;
  QList<QRgb> table = masked.colorTable();
  for (int i = 0; i < table.size() && i < kHueSlots; ++i)
    if (Char.Selected.test(static_cast<std::size_t>(kHueSlots - 1 - i)))
      table[i] = Opaque(swatch) | 0xff000000u;
  // setColorTable detaches the copy, so CharShown_ keeps its own colours.
  masked.setColorTable(table);
  return masked;
}
