#pragma once
// The sprite archive (SFF, format version 1) and its sprite records.
//
// File header (512 bytes, little-endian):
//   0   12  "ElecbyteSpr" and a zero byte
//   12  4   version bytes (0, 1, 0, 1 when we start the archive)
//   16  4   group count
//   20  4   number of sprites
//   24  4   offset of the first subfile (512)
//   28  4   size of a subfile header (32)
//   32  1   palette mode: 1 shared ("global"), 0 individual
//   33  3   kept as read
//   36  476 comment area
// Each subfile: a 32-byte header followed by its payload (a PCX file):
//   0  4  offset of the next subfile     4  4  payload length (0 = linked sprite; see below)
//   8  2  x axis (signed)               10  2  y axis (signed)
//   12 2  group                         14  2  image
//   16 2  link: position of the sprite whose picture a linked sprite shows
//   18 1  same palette: 1 = the payload's 768 palette bytes were removed
//   19 13 comment: a length byte (0-12) and up to 12 characters
//
// Headers are kept as read; writing recomputes only the offsets, the lengths and the
// counts, so an archive made by any tool comes back byte for byte. An archive started here
// (no signature in its header yet) gets our signature, version bytes and comment. The
// engine's own tools count a same-palette sprite's removed palette in its length (768
// more than the payload); a sprite read with such a length keeps that way of counting.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <stdexcept>
#include <vector>

class TPCX;
// Reading stopped because the file is damaged or not a version 1 archive. The sprites
// read before the damage stay in the archive.
class ESFFError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file is a version 2 archive: readable by TSFFv2 (sprites/SffV2.h) and convertible.
class ESFFVersion2 : public ESFFError {
 public:
  using ESFFError::ESFFError;
};

// True for bytes starting with the signature and version bytes of a version 2 archive.
bool IsSffV2(const QByteArray& bytes);

inline constexpr int kSffHeaderSize = 512;
inline constexpr int kSubfileHeaderSize = 32;

struct TSFFSprite {
  std::array<quint8, kSubfileHeaderSize> Header{};
  // The PCX file of the picture; empty for a linked sprite. With SamePalette set it lacks
  // its trailing 768 palette bytes (the 0x0C marker is still there).
  QByteArray Payload;

  bool HasPayload() const { return !Payload.isEmpty(); }

  quint32 NextOffset() const { return U32(0); }
  quint32 DataLength() const { return U32(4); }
  qint16 XAxis() const { return static_cast<qint16>(U16(8)); }
  qint16 YAxis() const { return static_cast<qint16>(U16(10)); }
  quint16 Group() const { return U16(12); }
  quint16 Image() const { return U16(14); }
  quint16 LinkIndex() const { return U16(16); }
  bool SamePalette() const { return Header[18] == 1; }
  quint8 SamePaletteByte() const { return Header[18]; }
  // The comment's characters (at most 12).
  QByteArray Comment() const;

  void SetXAxis(int v) { SetU16(8, static_cast<quint16>(v)); }
  void SetYAxis(int v) { SetU16(10, static_cast<quint16>(v)); }
  void SetGroup(int v) { SetU16(12, static_cast<quint16>(v)); }
  void SetImage(int v) { SetU16(14, static_cast<quint16>(v)); }
  void SetLinkIndex(int v) { SetU16(16, static_cast<quint16>(v)); }
  void SetSamePaletteFlag(bool on) { Header[18] = on ? 1 : 0; }
  // Longer comments keep their first 12 characters; the bytes after them are kept.
  void SetComment(const QByteArray& text);

  bool Is(int group, int image) const { return Group() == group && Image() == image; }
  // 9000,0 (the small portrait) and 0,0 are always shown with the current palette.
  bool UsesCurrentPalette() const { return Is(9000, 0) || Is(0, 0); }

  quint32 U32(int at) const {
    return Header[at] | (Header[at + 1] << 8) | (Header[at + 2] << 16) |
           (static_cast<quint32>(Header[at + 3]) << 24);
  }
  quint16 U16(int at) const { return static_cast<quint16>(Header[at] | (Header[at + 1] << 8)); }
  void SetU16(int at, quint16 v) {
    Header[at] = v & 0xFF;
    Header[at + 1] = v >> 8;
  }
  void SetU32(int at, quint32 v) {
    for (int i = 0; i < 4; ++i) Header[at + i] = (v >> (8 * i)) & 0xFF;
  }
};

class TSFF {
 public:
  std::array<quint8, kSffHeaderSize> Header{};
  std::vector<TSFFSprite> Sprites;
  qint32 GroupCount = 0;

  int Count() const { return static_cast<int>(Sprites.size()); }
  quint8 PaletteMode() const { return Header[32]; }
  void SetPaletteMode(quint8 mode) { Header[32] = mode; }
  bool GlobalPalette() const { return Header[32] == 1; }

  // Replaces the sprites with the file's. A file without the signature leaves the
  // archive empty (false). Throws ESFFError for damaged or version 2 files, keeping the
  // sprites read so far.
  bool LoadFromFile(const QString& path);
  bool LoadFromBytes(const QByteArray& bytes);
  QByteArray SaveToBytes() const;
  // Through a temporary file: a failed save leaves the previous file intact. Throws
  // ESFFError.
  void SaveToFile(const QString& path) const;

  // Position of the first sprite with these numbers, or -1.
  int Find(int group, int image) const;

  // The sprite holding the picture that `position` shows: itself when it has a payload,
  // otherwise its link followed until a payload or position 0 is reached.
  int ResolveLink(int position) const;

  // The palette in effect before `position` (768 bytes, image order).
  QByteArray PaletteBefore(int position, const QByteArray& currentPalette) const;
  // The current palette right after opening: sprite 0's own palette when it carries one,
  // otherwise black (the user is then asked for a palette file).
  QByteArray OpeningPalette() const;
  // The palette an 8-bit sprite is shown with.
  QByteArray DisplayPalette(int position, const QByteArray& currentPalette) const;
  // The picture a sprite shows (following its link), 8-bit pictures with the palette they
  // are shown with. A null image when there is nothing to show.
  QImage DisplayImage(int position, const QByteArray& currentPalette) const;
  // The same for a picture already decoded from the payload of `position`'s holder.
  QImage ShownImage(int position, const TPCX& decoded, const QByteArray& currentPalette) const;

  // The palette every sprite is shown with (DisplayPalette of each position), in one pass.
  std::vector<QByteArray> ShownPalettes(const QByteArray& currentPalette) const;
  // After sprites were inserted, removed or moved: every sprite with an 8-bit picture that
  // is now shown with other colours, because it takes its palette from the sprites before
  // it, gets the palette it was shown with as its own. `shownBefore` holds ShownPalettes of
  // the list before the change; `from[i]` the former position of the sprite now at `i` (-1
  // for a new one). Returns how many sprites got their palette back.
  int KeepShownPalettes(const std::vector<QByteArray>& shownBefore, const std::vector<int>& from,
                        const QByteArray& currentPalette);

  // Where the palette of the sprite at `position` comes from.
  enum class TPaletteSource {
    None,      // nothing to show, or a true-colour picture
    Current,   // 0,0 and 9000,0: the current palette
    Previous,  // the palette in effect before it
    Own,       // its picture's own palette
    Linked,    // the own palette of the picture it is linked to
  };
  TPaletteSource PaletteSource(int position) const;

  // The previous-palette switch of a sprite: cuts or restores the payload's palette.
  void SetSamePalette(int position, bool on, const QByteArray& currentPalette);

  // What optimising did: the bytes saved, and the palettes that stayed and why.
  struct TStripReport {
    qint32 Saved{};
    int Stripped{};
    // Palettes that differ from the one the sprite would take without them.
    int KeptDifferent{};
    // Palettes kept by rule: the first sprite's (opening the archive takes the current
    // palette from it), group 9000's, and image 0's of every group with individual palettes.
    int KeptByRule{};
  };
  // Optimise: drops the palettes that are redundant, and only those: a sprite gives up its
  // palette when the palette it then takes from the sprites before it (or the current
  // palette, for 0,0 and 9000,0) is the same, with `currentPalette` and with the one opening
  // the archive gives, so no picture changes colour now or after saving and opening again.
  // False for an empty archive.
  bool StripPalettes(const QByteArray& currentPalette, TStripReport* report);

  // Link maintenance: links are positions, so every change of the list keeps them
  // designating the same sprites.
  void ShiftLinks(int position, int delta);
  void RehomeLinks(int position);
  QStringList SaveLinks() const;
  void RestoreLinks(const QStringList& saved);
  void MaterializeForwardLinks();

  // A new archive: individual palettes, one blank sprite.
  void Reset();

 private:
  QByteArray LastPaletteBytes(int position) const;
  QByteArray DecodedPalette(int position) const;
  // PaletteBefore and DisplayPalette using `known`, PaletteBefore of the first positions
  // of the list as it is now, instead of walking back through them.
  QByteArray PaletteBefore(int position, const QByteArray& current,
                           const std::vector<QByteArray>* known) const;
  QByteArray DisplayPalette(int position, const QByteArray& current,
                            const std::vector<QByteArray>* known) const;
  // Gives the sprite at `position` `palette` as its own; false when it has no 8-bit picture.
  bool GivePalette(int position, const QByteArray& palette);
};

// Operations that decode every picture of an archive (extracting, exporting, thumbnails)
// draw on one budget of decoded bytes. Each picture is plausible for its data on its own;
// the budget keeps them all together from growing a small file into gigabytes.
inline constexpr qint64 kArchivePictureBudget = 1ll << 30;

class TPictureBudget {
 public:
  explicit TPictureBudget(qint64 bytes = kArchivePictureBudget) : Budget_(bytes) {}
  // Takes what the picture shown at `position` (following its link) decodes to. Throws
  // ESFFError naming the sprite when the budget does not cover it.
  void Draw(const TSFF& sff, int position);
  // Draws every picture the archive holds (each sprite with its own payload once), so that
  // an operation decoding them all is refused before it starts.
  void DrawAll(const TSFF& sff);

 private:
  qint64 Budget_;
  qint64 Used_ = 0;
};

// Decodes the picture of every sprite that has its own payload, on every core, and hands
// each to `use` (called from several threads at once, in no particular order; the picture
// is valid during the call only). A payload that does not decode goes to `failed` with the
// decoder's reason, under the same rules.
void DecodeAllPictures(const TSFF& sff, const std::function<void(int position, const TPCX&)>& use,
                       const std::function<void(int position, const QString& error)>& failed = {});
