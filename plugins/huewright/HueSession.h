#pragma once
// Everything Huewright's window holds apart from its widgets: the character palette and picture
// on the left, the second palette and picture on the right, the colours the hue effect falls back
// to, the slider positions, and the operations behind the buttons. Widgets only show the result.
//
// The character picture is kept as opened (8-bit pictures keep their pixel indices, others their
// true colours) and shown through the character palette. The right picture is kept in 24 bits;
// what is shown of it is the picture as opened or an 8-bit rendering with the image palette.
#include <QImage>
#include <QPoint>
#include <QString>

#include "plugins/huewright/HuePalette.h"

// Reads a PCX file (by the program's PCX reader) or, for ".bmp", a bitmap, as it is stored:
// palette pictures stay 8-bit. Throws std::runtime_error naming the file and the fault.
QImage ReadHuePicture(const QString& path);

class THueSession {
 public:
  THuePalette Char;   // the character palette, under the character picture
  THuePalette Image;  // the second palette, under the right picture

  // The colours the character palette had after the last operation that set the reference;
  // switching the hue effect off goes back to them.
  THuePalette::TColors SavedColors{};

  THueSession();

  // --- pictures
  const QImage& CharBitmap() const { return CharBitmap_; }
  const QImage& CharShown() const { return CharShown_; }
  const QImage& ImageBitmap() const { return ImageBitmap_; }
  const QImage& ImageShown() const { return ImageShown_; }

  // The sprite the program had selected when the window opened: its palette becomes the
  // character palette (the reference too). An empty picture changes nothing.
  void Start(const QImage& sprite);
  // An opened character picture: an 8-bit one gives its palette, any other gets an octree
  // palette of its colours. The reference is set and the picture shown.
  void SetCharPicture(const QImage& picture);
  // An opened right picture: an 8-bit one gives its palette to the image palette; the picture
  // is kept in 24 bits and shown as opened.
  void SetImagePicture(const QImage& picture);
  // Shows the character picture through the character palette (nothing to show: nothing done).
  void RefreshChar();

  // --- palette operations (each leaves the character picture refreshed)
  // BaseColors := Colors and SavedColors := Colors on the character palette.
  void KeepReference();
  // Reads the character palette from an ACT file; empty on success, otherwise why not, with
  // nothing changed.
  QString LoadAct(const QString& path);
  // The image palette's selected colours into the character palette's selected slots.
  void TakeColorsFromImage();
  // The character palette's selected colours into the image palette's selected slots; a right
  // picture is then shown again through the image palette.
  void GiveColorsToImage();
  void Merge();
  // Colours of the image palette missing from the character palette, into slots 254 down.
  int AddNewColors();
  // Later duplicates of every colour become white.
  void RemoveDuplicates();
  void DefineColor(QRgb color);
  void Gradient(QRgb start, QRgb end);
  // Effect 1-9 from the program's palette effects on the selected slots.
  void ApplyEffect(int number);

  // --- sliders
  bool HueEnabled() const { return HueEnabled_; }
  int HueDegrees() const { return HueDegrees_; }
  int Red() const { return Red_; }
  int Green() const { return Green_; }
  int Blue() const { return Blue_; }
  // On: the hue of the track position, which becomes the new base, then the channel offsets.
  // Off: the colours saved at the last reference come back, then the channel offsets.
  void SetHueEnabled(bool on);
  // The track moved: with the effect on, its hue becomes the selected slots' and the base.
  void MoveHue(int degrees);
  // Each selected slot := base + offsets.
  void SetOffsets(int red, int green, int blue);

  // --- the right picture (nothing happens without one)
  // Shown as an 8-bit rendering with an octree palette, which the image palette takes.
  void Optimise();
  // Shown in grey (pixels equal to the top-left one keep their colour) with a small octree
  // palette, which the image palette takes. The kept picture does not change.
  void Grey();
  // The shown right picture as an 8-bit picture for saving: as shown when it is 8-bit,
  // otherwise with an octree palette. Empty without a picture.
  QImage ImageForSaving() const;

  // --- picking: `at` is a position on the picture as drawn at zoom `zoom`. Selects (or with
  // `select` false deselects) the palette slot of the pixel's colour. False when `at` is off
  // the picture.
  bool PickOnChar(QPoint at, int zoom, bool select);
  bool PickOnImage(QPoint at, int zoom, bool select);

  // The shown character picture with the colour of every selected slot replaced by `swatch`.
  QImage MaskedChar(QRgb swatch) const;

 private:
  static bool Pick(const QImage& shown, THuePalette& palette, QPoint at, int zoom, bool select);
  void ShowImageThrough(const QByteArray& imageOrderPalette);

  QImage CharBitmap_;
  QImage CharShown_;
  QImage ImageBitmap_;
  QImage ImageShown_;
  bool HueEnabled_ = false;
  int HueDegrees_ = 0;
  int Red_ = 0;
  int Green_ = 0;
  int Blue_ = 0;
};
