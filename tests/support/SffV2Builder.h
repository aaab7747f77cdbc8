#pragma once
// Builds small version 2 sprite archives in memory, laid out as the engine's tools lay them
// out: header, sprite nodes, palette nodes, literal block (palettes, then literal pictures),
// translated block.
#include <QByteArray>
#include <QtGlobal>
#include <vector>

namespace mvtest {

struct TV2Sprite {
  quint16 group = 0, image = 0, width = 0, height = 0;
  qint16 x = 0, y = 0;
  quint16 link = 0;
  quint8 format = 0, depth = 8;
  // Empty: a linked sprite.
  QByteArray data;
  quint16 palette = 0;
  bool translated = false;
  // When set, written into the node instead of the real place of the data.
  qint64 forcedOffset = -1;
};

struct TV2Palette {
  quint16 group = 1, number = 1;
  // Red, green, blue per colour; empty with `link` for a linked palette.
  QByteArray rgb;
  quint16 link = 0;
};

inline void PutU16(QByteArray& b, int at, quint16 v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
inline void PutU32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The 4-byte decoded size in front of compressed and PNG data.
inline QByteArray WithSize(quint32 size, const QByteArray& data) {
  QByteArray out(4, '\0');
  PutU32(out, 0, size);
  return out + data;
}

inline QByteArray BuildSffV2(const std::vector<TV2Sprite>& sprites,
                             const std::vector<TV2Palette>& palettes, quint8 minor = 1) {
  const int spriteNodes = 512;
  const int paletteNodes = spriteNodes + 28 * static_cast<int>(sprites.size());
  const int literalStart = paletteNodes + 16 * static_cast<int>(palettes.size());
  QByteArray literal, translated;
  std::vector<quint32> paletteOffsets, spriteOffsets;
  for (const TV2Palette& p : palettes) {
    paletteOffsets.push_back(static_cast<quint32>(literal.size()));
    for (int c = 0; c + 2 < p.rgb.size(); c += 3) literal += p.rgb.mid(c, 3) + QByteArray(1, '\0');
  }
  for (const TV2Sprite& s : sprites) {
    QByteArray& block = s.translated ? translated : literal;
    spriteOffsets.push_back(static_cast<quint32>(block.size()));
    block += s.data;
  }
  QByteArray out(literalStart, '\0');
  out.replace(0, 12, QByteArray("ElecbyteSpr\0", 12));
  out[12] = 0;
  out[13] = static_cast<char>(minor);
  out[14] = 0;
  out[15] = 2;
  PutU32(out, 36, spriteNodes);
  PutU32(out, 40, static_cast<quint32>(sprites.size()));
  PutU32(out, 44, paletteNodes);
  PutU32(out, 48, static_cast<quint32>(palettes.size()));
  PutU32(out, 52, literalStart);
  PutU32(out, 56, static_cast<quint32>(literal.size()));
  PutU32(out, 60, literalStart + static_cast<quint32>(literal.size()));
  PutU32(out, 64, static_cast<quint32>(translated.size()));
  for (size_t i = 0; i < sprites.size(); ++i) {
    const TV2Sprite& s = sprites[i];
    const int at = spriteNodes + 28 * static_cast<int>(i);
    PutU16(out, at, s.group);
    PutU16(out, at + 2, s.image);
    PutU16(out, at + 4, s.width);
    PutU16(out, at + 6, s.height);
    PutU16(out, at + 8, static_cast<quint16>(s.x));
    PutU16(out, at + 10, static_cast<quint16>(s.y));
    PutU16(out, at + 12, s.link);
    out[at + 14] = static_cast<char>(s.format);
    out[at + 15] = static_cast<char>(s.depth);
    PutU32(out, at + 16,
           s.forcedOffset >= 0 ? static_cast<quint32>(s.forcedOffset) : spriteOffsets[i]);
    PutU32(out, at + 20, static_cast<quint32>(s.data.size()));
    PutU16(out, at + 24, s.palette);
    PutU16(out, at + 26, s.translated ? 1 : 0);
  }
  for (size_t i = 0; i < palettes.size(); ++i) {
    const TV2Palette& p = palettes[i];
    const int at = paletteNodes + 16 * static_cast<int>(i);
    PutU16(out, at, p.group);
    PutU16(out, at + 2, p.number);
    PutU16(out, at + 4, static_cast<quint16>(p.rgb.size() / 3));
    PutU16(out, at + 6, p.link);
    PutU32(out, at + 8, paletteOffsets[i]);
    PutU32(out, at + 12, static_cast<quint32>(p.rgb.size() / 3 * 4));
  }
  return out + literal + translated;
}

}  // namespace mvtest
