/*
 * Turns the bytes of a version 1 sprite archive into a list of headers and PCX payloads and back,
 * and works out which picture and which palette each position shows. Loading fills Header,
 * GroupCount and Sprites, and the other methods work on those; payloads stay encoded until a
 * picture is asked for. Links and palettes both depend on list order: ResolveLink follows links,
 * PaletteBefore walks back through the list, and DisplayPalette combines the two. Code that
 * inserts, removes or moves sprites therefore takes ShownPalettes first, mends the links, and only
 * then calls KeepShownPalettes. Decoding in bulk comes last and shares one archive, read-only,
 * between threads.
 */
#include "sprites/Sff.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "app/FileRead.h"
#include "app/FileWrite.h"
#include "sprites/gfx_pcx.h"

namespace {

// Copies and comparisons use its 11 characters without the terminator; the zero byte that must
// follow them in a header is cleared or tested separately.
constexpr char kSignature[] = "ElecbyteSpr";
constexpr char kComment[] = "Made in Kaldrin Morvane";

// Little-endian, so 00 02 00 00 reads as 512. The top byte is made unsigned before its shift
// because a value of 128 or more would not fit a signed int.
quint32 ReadU32(const quint8* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<quint32>(p[3]) << 24);
}

// Lowest byte first: 544 (0x220) is stored as 20 02 00 00.
void WriteU32(quint8* p, quint32 v) {
  for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}

// A palette of exactly 768 bytes: shorter ones are filled with black.
QByteArray Full(const QByteArray& palette) {
  if (palette.size() == kPaletteSize) return palette;
  // Longer palettes are cut to their first 768 bytes; the padding appended next is then empty.
  QByteArray out = palette.left(kPaletteSize);
  out.append(QByteArray(kPaletteSize - out.size(), '\0'));
  return out;
}

bool SignatureMatches(const quint8* header) {
  // The characters up to the first zero byte within the first 12 must be the signature.
  const char* text = reinterpret_cast<const char*>(header);
  // Twelve characters without a zero byte give length 12 and fail, so byte 11 has to be zero. The
  // caller must supply at least 12 readable bytes.
  const int length = static_cast<int>(strnlen(text, 12));
  return length == 11 && std::memcmp(text, kSignature, 11) == 0;
}

}  // namespace

QByteArray TSFFSprite::Comment() const {
  // The length byte can say up to 255, but only bytes 20 to 31 remain in the 32-byte header, hence
  // the limit of 12.
  const int length = std::min<int>(Header[19], 12);
  return QByteArray(reinterpret_cast<const char*>(Header.data() + 20), length);
}

void TSFFSprite::SetComment(const QByteArray& text) {
  const QByteArray kept = text.left(12);
  // Only the length byte marks where the text ends: writing "ab" over "hello" stores 2 and leaves
  // "llo" behind it.
  Header[19] = static_cast<quint8>(kept.size());
  std::memcpy(Header.data() + 20, kept.constData(), kept.size());
}

// The size test has to come first, since the signature test reads up to 12 bytes and the version
// is taken from byte 15.
bool IsSffV2(const QByteArray& bytes) {
  return bytes.size() >= 16 &&
         SignatureMatches(reinterpret_cast<const quint8*>(bytes.constData())) &&
         static_cast<quint8>(bytes[15]) == 2;
}

// ---------------------------------------------------------------- reading and writing

bool TSFF::LoadFromFile(const QString& path) {
  QString error;
  const QByteArray bytes = ReadWholeFile(path, &error);
  // Failure is judged by the error text, not by missing bytes; empty bytes without an error go on
  // to LoadFromBytes, which returns false for them.
  if (!error.isEmpty()) throw ESFFError(error.toStdString());
  return LoadFromBytes(bytes);
}

bool TSFF::LoadFromBytes(const QByteArray& bytes) {
  Sprites.clear();
  GroupCount = 0;
  Header.fill(0);
  const auto* data = reinterpret_cast<const quint8*>(bytes.constData());
  const qint64 size = bytes.size();
  // Copying only what is there lets short input be tested for the signature first: 100 bytes
  // without it return false, 100 bytes with it throw.
  std::memcpy(Header.data(), data, std::min<qint64>(size, kSffHeaderSize));
  if (!SignatureMatches(Header.data())) {
    // Foreign bytes must not stay in the header, or a later save would write them out where it
    // does not overwrite them.
    Header.fill(0);
    return false;
  }
  if (size < kSffHeaderSize) throw ESFFError("The archive ends inside its 512-byte header.");
  if (Header[15] >= 2) {
    const QString text = QStringLiteral(
                             "This is a version %1 sprite archive; only version 1 archives "
                             "can be opened.")
                             .arg(Header[15]);
    // Version 2 gets its own exception type so that a caller can tell it from damage and turn to
    // the other reader. Catch it before ESFFError, its base class.
    if (Header[15] == 2) throw ESFFVersion2(text.toStdString());
    throw ESFFError(text.toStdString());
  }
  GroupCount = static_cast<qint32>(ReadU32(Header.data() + 16));
  const quint32 count = ReadU32(Header.data() + 20);
  // The count comes from the file, so the reservation is capped by how many headers the file could
  // hold: a 3,200-byte file reserves at most 100, whatever it claims.
  Sprites.reserve(std::min<qint64>(count, size / kSubfileHeaderSize));

  // Subfiles follow one another from the end of the header; the payload runs up to the
  // next subfile's offset (the length field is not trusted: some tools count the removed
  // palette in it).
  qint64 pos = kSffHeaderSize;
  for (quint32 i = 0; i < count; ++i) {
    if (pos + kSubfileHeaderSize > size)
      throw ESFFError(QStringLiteral("Sprite %1 of %2: the file ends inside its header.")
                          .arg(i)
                          .arg(count)
                          .toStdString());
    TSFFSprite sprite;
    std::memcpy(sprite.Header.data(), data + pos, kSubfileHeaderSize);
    pos += kSubfileHeaderSize;
    // A linked sprite has no payload, so its offset field is not consulted and the next header is
    // read directly behind this one.
    if (sprite.DataLength() != 0) {
      const qint64 next = sprite.NextOffset();
      // An offset must lie beyond the current position, which keeps the payload non-empty and the
      // loop moving forward. Equal to the file size is allowed, as for the last sprite. With the
      // first header at 512, pos is 544 here, and an offset of 1544 gives a 1000-byte payload.
      if (next <= pos || next > size)
        throw ESFFError(QStringLiteral("Sprite %1 (%2,%3): its picture should end at offset %4, "
                                       "but the file has %5 bytes.")
                            .arg(i)
                            .arg(sprite.Group())
                            .arg(sprite.Image())
                            .arg(next)
                            .arg(size)
                            .toStdString());
      sprite.Payload = SharedSlice(bytes, pos, next - pos);
      pos = next;
    }
    Sprites.push_back(std::move(sprite));
  }
  return true;
}

QByteArray TSFF::SaveToBytes() const {
  std::array<quint8, kSffHeaderSize> header = Header;
  // A header that was read (it has the signature) keeps its version bytes and comment area,
  // whoever wrote them; only an archive started here gets ours.
  if (!SignatureMatches(header.data())) {
    std::memset(header.data(), 0, 12);
    std::memcpy(header.data(), kSignature, 11);
    const quint8 version[4] = {0, 1, 0, 1};
    std::memcpy(header.data() + 12, version, 4);
    // Clearing starts at byte 36 so that the palette mode in byte 32, which may already have been
    // chosen, survives.
    std::memset(header.data() + 36, 0, kSffHeaderSize - 36);
    std::memcpy(header.data() + 36, kComment, sizeof(kComment) - 1);
  }
  WriteU32(header.data() + 16, static_cast<quint32>(GroupCount));
  WriteU32(header.data() + 20, static_cast<quint32>(Sprites.size()));
  WriteU32(header.data() + 24, kSffHeaderSize);
  WriteU32(header.data() + 28, kSubfileHeaderSize);

  qint64 total = kSffHeaderSize;
  for (const TSFFSprite& s : Sprites) total += kSubfileHeaderSize + s.Payload.size();
  // Offsets in the format are 32 bits wide. Checking the total before anything is written means
  // the casts below cannot wrap.
  if (total > 0xFFFFFFFFll) throw ESFFError("The archive would be larger than 4 GB.");
  QByteArray out;
  out.reserve(total);
  out.append(reinterpret_cast<const char*>(header.data()), kSffHeaderSize);
  for (const TSFFSprite& s : Sprites) {
    std::array<quint8, kSubfileHeaderSize> sub = s.Header;
    const quint32 length = static_cast<quint32>(s.Payload.size());
    // The output size at this moment is where the subfile starts: a 1000-byte payload on the first
    // sprite gives 512 + 32 + 1000 = 1544. A link points just past its own header, and the last
    // sprite's offset equals the archive size.
    WriteU32(sub.data(), static_cast<quint32>(out.size()) + kSubfileHeaderSize + length);
    // The engine's own tools count the palette a same-palette sprite leaves out in its
    // length; a sprite read that way keeps counting it, so its archive comes back unchanged.
    const bool countsPalette =
        s.HasPayload() && s.SamePalette() && s.DataLength() == length + kPaletteSize;
    // With a 5,000-byte same-palette payload, a stored length of 5,768 is written back as 5,768,
    // and any other stored length becomes 5,000. A link gets 0, which is how loading recognises
    // it.
    WriteU32(sub.data() + 4, countsPalette ? length + kPaletteSize : length);
    out.append(reinterpret_cast<const char*>(sub.data()), kSubfileHeaderSize);
    out.append(s.Payload);
  }
  return out;
}

void TSFF::SaveToFile(const QString& path) const {
  // The bytes are built before the writer is called, so an archive that is too large throws
  // without touching the file.
  if (const QString error = WriteWholeFile(path, SaveToBytes()); !error.isEmpty())
    throw ESFFError(error.toStdString());
}

void TSFF::Reset() {
  Header.fill(0);
  GroupCount = 0;
  // The sprite is 0,0 without a payload and links to position 0, itself. Together with the header
  // cleared above, which has no signature, this makes SaveToBytes treat the archive as started
  // here.
  Sprites.assign(1, TSFFSprite());
}

// ---------------------------------------------------------------- lookups and palettes

int TSFF::Find(int group, int image) const {
  // The stored numbers are unsigned 16-bit, so arguments outside 0 to 65535 match nothing and give
  // -1.
  for (int i = 0; i < Count(); ++i)
    if (Sprites[i].Is(group, image)) return i;
  return -1;
}

// The result is not guaranteed to have a payload: a link past the end returns the sprite holding
// it, and position 0 is returned even when empty. Callers that need a picture must test the
// result. An invalid position comes back unchanged and must not be used as an index.
int TSFF::ResolveLink(int position) const {
  if (position < 0 || position >= Count()) return position;
  // Bounded by the sprite count: links that go round in a circle end somewhere.
  for (int steps = 0; steps <= Count(); ++steps) {
    if (Sprites[position].HasPayload() || position == 0) return position;
    const int next = Sprites[position].LinkIndex();
    if (next >= Count()) return position;
    position = next;
  }
  // Reached only by circular links. With three sprites where 1 and 2 link to each other, starting
  // at 1 takes four steps and ends at 1 again, without a payload.
  return position;
}

// Takes the last 768 bytes without looking for the marker, unlike DecodedPalette. It serves for
// what a sprite passes on to those after it, and DecodedPalette for what a sprite itself is shown
// with.
QByteArray TSFF::LastPaletteBytes(int position) const {
  const QByteArray& payload = Sprites[position].Payload;
  if (payload.size() < kPaletteSize) return QByteArray(kPaletteSize, '\0');
  return payload.right(kPaletteSize);
}

QByteArray TSFF::DecodedPalette(int position) const {
  // As the decoder sees it: the trailer only counts behind its marker byte.
  const QByteArray& payload = Sprites[position].Payload;
  const qsizetype size = payload.size();
  // The marker sits 769 bytes from the end, and at least one byte must precede it. In a 1000-byte
  // payload it is at index 231 and the palette fills 232 to 999.
  if (size >= 770 && static_cast<quint8>(payload[size - 769]) == 0x0C)
    return payload.right(kPaletteSize);
  return QByteArray(kPaletteSize, '\0');
}

QByteArray TSFF::PaletteBefore(int position, const QByteArray& currentPalette) const {
  return PaletteBefore(position, currentPalette, nullptr);
}

// Walks back from the position until some sprite settles the palette. If sprite 1 has its own
// palette and 2 and 3 are same-palette pictures, none of them 0,0 or 9000,0, asking for position 4
// passes over 3 and 2 and returns the palette of 1.
QByteArray TSFF::PaletteBefore(int position, const QByteArray& currentPalette,
                               const std::vector<QByteArray>* known) const {
  const QByteArray current = Full(currentPalette);
  const auto remembered = [known](int a) {
    return known && a >= 0 && a < static_cast<int>(known->size());
  };
  int a = position;
  // Following a link can move the walk forward in the list, so it could go round in a circle; the
  // step limit ends that with a black palette.
  for (int steps = 0; steps <= Count() + 1; ++steps) {
    if (a < 1 || a >= Count()) return current;
    // The entries of known must belong to the first positions of the list as it stands now,
    // because a hit ends the walk without checking further.
    if (remembered(a)) return (*known)[a];
    const int p = a - 1;
    const TSFFSprite& before = Sprites[p];
    // A sprite shown with the current palette also hands that one on, even if its payload holds
    // another.
    if (before.UsesCurrentPalette()) return current;
    if (before.SamePalette()) {
      a = p;
      continue;
    }
    if (before.HasPayload()) return LastPaletteBytes(p);
    // The neighbour is a link, so the sprite holding its picture decides. If that one has no
    // palette of its own, the walk goes on from the holder's place, not the link's.
    const int rp = ResolveLink(p);
    const TSFFSprite& holder = Sprites[rp];
    if (holder.UsesCurrentPalette()) return current;
    if (!holder.SamePalette()) return LastPaletteBytes(rp);
    a = rp;
  }
  return QByteArray(kPaletteSize, '\0');
}

QByteArray TSFF::OpeningPalette() const {
  if (Sprites.empty() || !Sprites[0].HasPayload() || Sprites[0].SamePalette())
    return QByteArray(kPaletteSize, '\0');
  return LastPaletteBytes(0);
}

QByteArray TSFF::DisplayPalette(int position, const QByteArray& currentPalette) const {
  return DisplayPalette(position, currentPalette, nullptr);
}

QByteArray TSFF::DisplayPalette(int position, const QByteArray& currentPalette,
                                const std::vector<QByteArray>* known) const {
  if (position < 0 || position >= Count()) return Full(currentPalette);
  const int rp = ResolveLink(position);
  const TSFFSprite& sprite = Sprites[position];
  // The numbers of the holder decide, not those of the sprite asked about: a link to the picture
  // of 0,0 takes the current palette too.
  if (Sprites[rp].UsesCurrentPalette()) return Full(currentPalette);
  // The sprite's own flag comes before the holder's. A flagged link takes the palette before
  // itself, while an unflagged link to a flagged picture takes the one before that picture.
  if (sprite.SamePalette()) return PaletteBefore(position, currentPalette, known);
  if (sprite.HasPayload()) return DecodedPalette(position);
  if (Sprites[rp].SamePalette()) return PaletteBefore(rp, currentPalette, known);
  return DecodedPalette(rp);
}

std::vector<QByteArray> TSFF::ShownPalettes(const QByteArray& currentPalette) const {
  // Each sprite's palette before it comes from its neighbour's, so the list is walked once.
  std::vector<QByteArray> before, shown;
  before.reserve(Count());
  shown.reserve(Count());
  for (int i = 0; i < Count(); ++i) {
    QByteArray palette = PaletteBefore(i, currentPalette, &before);
    // The size of the vector tells which positions are known, so the entry for i may be added only
    // once it is computed. DisplayPalette below then finds it without walking back.
    before.push_back(std::move(palette));
    shown.push_back(DisplayPalette(i, currentPalette, &before));
  }
  return shown;
}

bool TSFF::GivePalette(int position, const QByteArray& palette) {
  TSFFSprite& s = Sprites[position];
  if (!s.HasPayload()) {
    // A link cannot hold a palette: it becomes a copy of the picture it showed.
    const int rp = ResolveLink(position);
    // Resolving to itself means the link leads to no other sprite, so there is no picture to copy.
    if (rp == position || !IsEightBitPCX(Sprites[rp].Payload)) return false;
    s.Payload = Sprites[rp].Payload;
    // The flag travels with the payload, since the code below uses it to decide whether to
    // overwrite a palette or append one.
    s.SetSamePaletteFlag(Sprites[rp].SamePalette());
    s.SetLinkIndex(0);
  }
  if (!IsEightBitPCX(s.Payload)) return false;
  if (!s.SamePalette() && HasPaletteTrailer(s.Payload)) {
    s.Payload.replace(s.Payload.size() - kPaletteSize, kPaletteSize, Full(palette));
    return true;
  }
  // A payload that gave up its palette normally keeps the marker byte in front of it.
  if (static_cast<quint8>(s.Payload.back()) != 0x0C) s.Payload.append('\x0C');
  // A 5,000-byte payload ending in the marker grows to 5,768 bytes; one without it grows to 5,769.
  // The flag must be cleared along with this, or the new palette would be ignored.
  s.Payload.append(Full(palette));
  s.SetSamePaletteFlag(false);
  return true;
}

// Links must already point at the right sprites when this runs, because both passes resolve them.
int TSFF::KeepShownPalettes(const std::vector<QByteArray>& shownBefore,
                            const std::vector<int>& from, const QByteArray& currentPalette) {
  int given = 0;
  // Pictures first, then the links: a link showing a picture that got its palette back
  // shows the right colours again without becoming a copy.
  for (const bool links : {false, true}) {
    // Rebuilt for each pass, since palettes given back to pictures in the first change what the
    // links see in the second.
    std::vector<QByteArray> before;
    before.reserve(Count());
    for (int i = 0; i < Count(); ++i) {
      // Computed after the earlier sprites were mended, so a repair carries forward: when three
      // same-palette pictures move together behind different colours, the first gets its palette
      // back and the next two take it from there and stay as they are.
      QByteArray palette = PaletteBefore(i, currentPalette, &before);
      before.push_back(std::move(palette));
      const int was = i < static_cast<int>(from.size()) ? from[i] : -1;
      if (was < 0 || was >= static_cast<int>(shownBefore.size())) continue;
      // The first pass skips links and the second skips pictures.
      if (Sprites[i].HasPayload() == links) continue;
      if (!IsEightBitPCX(Sprites[ResolveLink(i)].Payload)) continue;
      if (DisplayPalette(i, currentPalette, &before) == shownBefore[was]) continue;
      if (GivePalette(i, shownBefore[was])) ++given;
    }
  }
  return given;
}

// The tests follow the order of those in DisplayPalette, so the answer names the branch taken
// there. A change to one needs the matching change in the other.
TSFF::TPaletteSource TSFF::PaletteSource(int position) const {
  if (position < 0 || position >= Count()) return TPaletteSource::None;
  const int rp = ResolveLink(position);
  const TSFFSprite& holder = Sprites[rp];
  if (!IsEightBitPCX(holder.Payload)) return TPaletteSource::None;
  if (holder.UsesCurrentPalette()) return TPaletteSource::Current;
  const TSFFSprite& sprite = Sprites[position];
  if (sprite.SamePalette() || holder.SamePalette()) return TPaletteSource::Previous;
  return sprite.HasPayload() ? TPaletteSource::Own : TPaletteSource::Linked;
}

QImage TSFF::DisplayImage(int position, const QByteArray& currentPalette) const {
  if (position < 0 || position >= Count()) return {};
  const int rp = ResolveLink(position);
  if (!Sprites[rp].HasPayload()) return {};
  TPCX pcx;
  // A payload that does not decode gives a null image as well, not an exception.
  if (!pcx.LoadFromBytes(Sprites[rp].Payload)) return {};
  return ShownImage(position, pcx, currentPalette);
}

QImage TSFF::ShownImage(int position, const TPCX& decoded, const QByteArray& currentPalette) const {
  QImage image = decoded.ToImage();
  if (decoded.Bits() == 8 && !image.isNull()) {
    // The pixels are indexes, so replacing the colour table recolours the picture without decoding
    // it again. DisplayPalette returns 768 bytes, which covers the highest index used, 255 * 3 + 2
    // = 767.
    const QByteArray palette = DisplayPalette(position, currentPalette);
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
      table[i] = qRgb(static_cast<quint8>(palette[i * 3]), static_cast<quint8>(palette[i * 3 + 1]),
                      static_cast<quint8>(palette[i * 3 + 2]));
    image.setColorTable(table);
  }
  return image;
}

void TSFF::SetSamePalette(int position, bool on, const QByteArray& currentPalette) {
  if (position < 0 || position >= Count()) return;
  TSFFSprite& sprite = Sprites[position];
  const bool was = sprite.SamePalette();
  sprite.SetSamePaletteFlag(on);
  // Setting the state a sprite already has must not cut or append another 768 bytes. For a link
  // only the flag changes, as there are no bytes to move.
  if (was == on || !sprite.HasPayload() || currentPalette.size() != kPaletteSize) return;
  // Only 8-bit pictures carry a palette after their pixels; the bytes at the end of any
  // other kind are pixels.
  if (on) {
    if (HasPaletteTrailer(sprite.Payload)) sprite.Payload.chop(kPaletteSize);
  } else if (IsEightBitPCX(sprite.Payload)) {
    // No marker is added because cutting leaves it in place. The palette put back is the one
    // passed in, not the one that was cut.
    sprite.Payload.append(currentPalette);
  }
}

bool TSFF::StripPalettes(const QByteArray& currentPalette, TStripReport* report) {
  *report = {};
  const bool global = GlobalPalette();
  const QByteArray current = Full(currentPalette);
  // Sprite 0 keeps its palette, so opening the archive again gives this current palette.
  const QByteArray opening = OpeningPalette();
  // The palette before each sprite, with the palette held now and with the one opening
  // the archive gives. A palette dropped equals them, so the ones after it do not change.
  std::vector<QByteArray> now, reopened;
  now.reserve(Count());
  reopened.reserve(Count());
  for (int i = 0; i < Count(); ++i) {
    QByteArray before = PaletteBefore(i, current, &now);
    now.push_back(std::move(before));
    before = PaletteBefore(i, opening, &reopened);
    reopened.push_back(std::move(before));
    TSFFSprite& s = Sprites[i];
    // Links, sprites already without a palette and pictures without a trailer are passed over and
    // appear in none of the report's counts.
    if (!s.HasPayload() || s.SamePalette() || !HasPaletteTrailer(s.Payload)) continue;
    if (i == 0 || s.Group() == 9000 || (!global && s.Image() == 0)) {
      ++report->KeptByRule;
      continue;
    }
    const QByteArray own = LastPaletteBytes(i);
    // Both comparisons are needed. Say sprite 0 is 9000,0 with palette A, sprite 1 also carries A,
    // and the user has loaded B: after reopening, sprite 1 would take A, but right now it would
    // turn to B, so it keeps its own.
    const bool redundant = s.UsesCurrentPalette() ? own == current && own == opening
                                                  : own == now[i] && own == reopened[i];
    if (!redundant) {
      ++report->KeptDifferent;
      continue;
    }
    s.Payload.chop(kPaletteSize);
    s.SetSamePaletteFlag(true);
    report->Saved += kPaletteSize;
    ++report->Stripped;
  }
  // True does not mean that anything was dropped; the report's Stripped tells that.
  return !Sprites.empty();
}

// ---------------------------------------------------------------- link maintenance
// Only sprites without a picture are links; the link field of the others is left as the
// file had it.

void TSFF::ShiftLinks(int position, int delta) {
  // Inserting one sprite at 3 turns link 3 into 4 and leaves 2 alone. Removing the one at 3 turns
  // link 4 into 3 but leaves link 3 as it is, so RehomeLinks has to deal with links to the removed
  // sprite beforehand.
  for (TSFFSprite& s : Sprites) {
    if (s.HasPayload()) continue;
    const int link = s.LinkIndex();
    if (delta > 0 && link >= position) s.SetLinkIndex(link + delta);
    if (delta < 0 && link > position) s.SetLinkIndex(link + delta);
  }
}

namespace {
// A sprite that takes over a picture also takes its palette state, so that a payload
// without palette bytes is always flagged as such.
void TakePicture(TSFFSprite& heir, const TSFFSprite& holder) {
  heir.Payload = holder.Payload;
  if (holder.SamePalette()) heir.SetSamePaletteFlag(true);
  heir.SetLinkIndex(0);
}
}  // namespace

// Run it while the sprite to be removed is still in the list, as its payload is copied from there.
// If 4, 7 and 9 link to 2, sprite 4 takes the picture and 7 and 9 are linked to 4. Links that
// reach it through another link need no change.
void TSFF::RehomeLinks(int position) {
  if (position < 0 || position >= Count() || !Sprites[position].HasPayload()) return;
  int heir = -1;
  for (int i = 0; i < Count(); ++i) {
    TSFFSprite& s = Sprites[i];
    if (i == position || s.HasPayload() || s.LinkIndex() != position) continue;
    if (heir < 0) {
      heir = i;
      TakePicture(s, Sprites[position]);
    } else {
      s.SetLinkIndex(heir);
    }
  }
}

// Records links by group and image instead of position, so they can outlast a reordering. A sprite
// 5,1 linked to 0,3 gives "5,1,0,3"; the picture 0,3 gives "0,3,-1,-1", as does a link past the
// end with its own numbers in front.
QStringList TSFF::SaveLinks() const {
  QStringList lines;
  lines.reserve(Count());
  for (const TSFFSprite& s : Sprites) {
    QString line = QStringLiteral("%1,%2,").arg(s.Group()).arg(s.Image());
    const int link = s.LinkIndex();
    if (s.HasPayload() || link >= Count())
      line += QStringLiteral("-1,-1");
    else
      line += QStringLiteral("%1,%2").arg(Sprites[link].Group()).arg(Sprites[link].Image());
    lines << line;
  }
  return lines;
}

void TSFF::RestoreLinks(const QStringList& saved) {
  for (const QString& line : saved) {
    const QStringList f = line.split(QLatin1Char(','));
    if (f.size() != 4 || f[2] == QLatin1String("-1")) continue;
    // A target that is no longer found becomes position 0. Sprites are matched by number only, so
    // the numbers must not change between saving and restoring, and links sharing the same numbers
    // all get the same target.
    const int target = std::max(0, Find(f[2].toInt(), f[3].toInt()));
    const int group = f[0].toInt(), image = f[1].toInt();
    for (TSFFSprite& s : Sprites)
      if (!s.HasPayload() && s.Is(group, image)) s.SetLinkIndex(target);
  }
}

// Afterwards no link points past its own position. If 2 links to 5, it becomes a copy of the
// picture that 5 resolves to; a forward link that leads to no picture is set to 0.
void TSFF::MaterializeForwardLinks() {
  for (int i = 0; i < Count(); ++i) {
    TSFFSprite& s = Sprites[i];
    if (s.HasPayload() || s.LinkIndex() <= i) continue;
    const int rp = ResolveLink(i);
    if (rp != i && Sprites[rp].HasPayload())
      TakePicture(s, Sprites[rp]);
    else
      s.SetLinkIndex(0);
  }
}

// ---------------------------------------------------------------- decoding every picture

namespace {
// Division rounds down, so 1,536 bytes reads "1 KB"; the default budget reads "1024 MB".
QString SizeText(qint64 bytes) {
  if (bytes >= 1024 * 1024) return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
  if (bytes >= 1024) return QStringLiteral("%1 KB").arg(bytes / 1024);
  return QStringLiteral("%1 bytes").arg(bytes);
}
}  // namespace

void TPictureBudget::Draw(const TSFF& sff, int position) {
  if (position < 0 || position >= sff.Count()) return;
  const QByteArray& payload = sff.Sprites[sff.ResolveLink(position)].Payload;
  const qint64 bytes = PCXDecodedBytes(payload);
  // Comparing with what is left avoids a sum that could overflow. A refusal throws before Used_
  // changes, and drawing the same picture twice charges it twice.
  if (bytes > Budget_ - Used_) {
    const TSFFSprite& s = sff.Sprites[position];
    int width = 0, height = 0, bits = 0;
    PeekPCX(payload, &width, &height, &bits);
    throw ESFFError(QStringLiteral("Sprite %1 (%2,%3): its picture of %4 x %5 pixels would take "
                                   "the pictures decoded from this archive past %6; refused.")
                        .arg(position)
                        .arg(s.Group())
                        .arg(s.Image())
                        .arg(width)
                        .arg(height)
                        .arg(SizeText(Budget_))
                        .toStdString());
  }
  Used_ += bytes;
}

// If one picture is refused, those before it stay charged to the budget.
void TPictureBudget::DrawAll(const TSFF& sff) {
  for (int i = 0; i < sff.Count(); ++i)
    if (sff.Sprites[i].HasPayload()) Draw(sff, i);
}

void DecodeAllPictures(const TSFF& sff, const std::function<void(int position, const TPCX&)>& use,
                       const std::function<void(int position, const QString& error)>& failed) {
  // Workers take positions from this shared counter, so no picture is decoded twice and quick
  // workers simply take more.
  std::atomic<int> next{0};
  // Each worker reuses one decoder, so its buffers are allocated once.
  auto work = [&] {
    TPCX pcx;
    for (int i = next++; i < sff.Count(); i = next++) {
      if (!sff.Sprites[i].HasPayload()) continue;
      if (pcx.LoadFromBytes(sff.Sprites[i].Payload))
        use(i, pcx);
      else if (failed)
        failed(i, pcx.Error());
    }
  };
  // The calling thread works too, so it is subtracted, and each helper needs 32 sprites to be
  // worth starting: 100 sprites on 8 cores give 3 helpers. An unknown core count is reported as 0
  // and gives -1, so the caller decodes everything alone.
  const int helpers =
      std::min(static_cast<int>(std::thread::hardware_concurrency()) - 1, sff.Count() / 32);
  std::vector<std::thread> threads;
  for (int t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  // The workers use this function's locals by reference, so it must wait for them. The callbacks
  // must not throw, since an exception leaving a std::thread ends the program, and the archive
  // must not change until this returns.
  for (std::thread& t : threads) t.join();
}
