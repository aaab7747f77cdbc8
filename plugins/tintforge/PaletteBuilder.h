#pragma once
// Tintforge's model: one ACT palette that covers the colours of a set of 8-bit pictures.
// Every picture's palette trailer gives its colours (entry 0, the transparent colour, aside);
// each distinct colour is kept once, in the order first met. When the colours are many, the
// program's octree quantiser folds them into at most 255, leaving the last ACT entry for the
// transparent colour.
#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QSet>
#include <QString>

class TPaletteBuilder {
 public:
  // What Generate does when the pictures hold more colours than a palette has entries.
  enum TOption {
    OnlyWhenTheyFit = 0,   // build nothing, only say how many there are
    OptimiseWhenMore = 1,  // fold them into the palette's entries
  };
  static constexpr int kActSize = 768;
  static constexpr int kPaletteColors = 256;
  // Generated colours: the last entry belongs to the transparent colour.
  static constexpr int kGeneratedColors = 255;

  // Adds the colours of entries 1-255 of the file's last 768 bytes, read as red, green, blue
  // triples whatever the file holds before them, and remembers its entry 0. A file that
  // cannot be read, or holds fewer than 768 bytes, adds nothing and answers false.
  bool AddFile(const QString& path);
  // The same for the 768 bytes themselves (fewer add nothing and answer false).
  bool AddPalette(const QByteArray& palette);

  // The distinct colours so far, in the order first met (alpha is always opaque).
  const QList<QRgb>& Colors() const { return Colors_; }
  int ColorCount() const { return static_cast<int>(Colors_.size()); }
  // Entry 0 of the last palette added; black before any.
  QRgb TransparentColor() const { return Transparent_; }

  // Whether a palette is built with `option`: never without colours; with OnlyWhenTheyFit
  // only while they fit a palette.
  bool Proceeds(TOption option) const;

  // The ACT file's 768 bytes: the quantised colours first, in the quantiser's palette order,
  // black up to entry 254, and the transparent colour last.
  QByteArray Act() const;
  // Writes Act() to `path` through the program's safe writer; a failure leaves any previous
  // file as it was. Empty on success, otherwise the reason.
  QString WriteAct(const QString& path) const;

  void Clear();

 private:
  QList<QRgb> Colors_;
  QSet<QRgb> Seen_;
  QRgb Transparent_ = qRgb(0, 0, 0);
};
