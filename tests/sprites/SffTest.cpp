#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <mutex>
#include <vector>

#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

namespace {

// A palette whose every colour is `shade`, to tell palettes apart.
QByteArray Palette(int shade) {
  return QByteArray(768, static_cast<char>(shade));
}

// An 8-bit PCX of 2 x 1 pixels whose palette is Palette(shade).
QByteArray Picture(int shade) {
  QImage image(2, 1, QImage::Format_Indexed8);
  image.setColorTable(QVector<QRgb>(256, qRgb(shade, shade, shade)));
  image.fill(1);
  return EncodePCX(image);
}

TSFFSprite Sprite(int group, int image, const QByteArray& payload = {}, int link = 0,
                  bool same = false) {
  TSFFSprite s;
  s.SetGroup(group);
  s.SetImage(image);
  s.Payload = payload;
  s.SetLinkIndex(link);
  s.SetSamePaletteFlag(same);
  if (same && !payload.isEmpty()) s.Payload.chop(768);
  return s;
}

quint32 U32(const QByteArray& b, qint64 at) {
  const auto* p = reinterpret_cast<const quint8*>(b.constData() + at);
  return p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24;
}

TEST(Sff, WritesTheLayoutAndReadsItBack) {
  TSFF sff;
  sff.Sprites = {Sprite(0, 0, Picture(1)), Sprite(0, 1, {}, 0), Sprite(5, 2, Picture(2))};
  sff.Sprites[2].SetXAxis(-12);
  sff.Sprites[2].SetComment("fifteen chars!!");
  sff.GroupCount = 2;
  sff.SetPaletteMode(1);
  sff.Header[33] = 0xAB;
  const QByteArray bytes = sff.SaveToBytes();

  EXPECT_EQ(bytes.left(12), QByteArray("ElecbyteSpr\0", 12));
  EXPECT_EQ(bytes.mid(12, 4), QByteArray::fromHex("00010001"));
  EXPECT_EQ(U32(bytes, 16), 2u);
  EXPECT_EQ(U32(bytes, 20), 3u);
  EXPECT_EQ(U32(bytes, 24), 512u);
  EXPECT_EQ(U32(bytes, 28), 32u);
  EXPECT_EQ(bytes.mid(36, 24), QByteArray("Made in Kaldrin Morvane\0", 24));
  const qint64 second = 512 + 32 + sff.Sprites[0].Payload.size();
  EXPECT_EQ(U32(bytes, second), second + 32) << "a linked sprite takes exactly 32 bytes";
  EXPECT_EQ(U32(bytes, second + 4), 0u);
  EXPECT_EQ(U32(bytes, second + 32), static_cast<quint32>(bytes.size()))
      << "the last subfile points at the end of the file";

  TSFF back;
  ASSERT_TRUE(back.LoadFromBytes(bytes));
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.PaletteMode(), 1);
  EXPECT_EQ(back.Header[33], 0xAB);
  EXPECT_EQ(back.Sprites[2].XAxis(), -12);
  EXPECT_EQ(back.Sprites[2].Comment(), "fifteen char");
  EXPECT_FALSE(back.Sprites[1].HasPayload());
  EXPECT_EQ(back.Sprites[2].Payload, sff.Sprites[2].Payload);
  EXPECT_EQ(back.SaveToBytes(), bytes);
}

// An archive that was read keeps its header: only the counts and the two layout fields
// are written anew. One started here (or started again) gets our signature, version and
// comment.
TEST(Sff, AReadHeaderKeepsItsBytesAndANewOneGetsOurs) {
  TSFF made;
  made.Sprites = {Sprite(0, 0, Picture(1)), Sprite(0, 1, {}, 0), Sprite(5, 2, Picture(2))};
  made.GroupCount = 2;
  const QByteArray ours = made.SaveToBytes();
  EXPECT_EQ(ours.mid(36, 24), QByteArray("Made in Kaldrin Morvane\0", 24));
  QByteArray spare(512 - 33, '\0');
  for (int i = 0; i < spare.size(); ++i) spare[i] = static_cast<char>(i * 7 + 1);
  const struct {
    const char* what;
    qint64 at;
    QByteArray bytes;
  } foreign[] = {
      {"another tool's comment", 36, QByteArray("Made with M.C.M. (c)1999 s.s\xe9s\0\x01\x02", 32)},
      {"other version bytes", 12, QByteArray("\0\0\0\1", 4)},
      {"every spare byte", 33, spare},
  };
  for (const auto& f : foreign) {
    SCOPED_TRACE(f.what);
    QByteArray file = ours;
    file.replace(f.at, f.bytes.size(), f.bytes);
    TSFF sff;
    ASSERT_TRUE(sff.LoadFromBytes(file));
    EXPECT_EQ(sff.SaveToBytes(), file);
    // Sprites added: the counts follow, nothing else of the header moves.
    sff.Sprites.push_back(Sprite(7, 0, Picture(3)));
    sff.GroupCount = 3;
    const QByteArray grown = sff.SaveToBytes();
    EXPECT_EQ(U32(grown, 16), 3u);
    EXPECT_EQ(U32(grown, 20), 4u);
    EXPECT_EQ(grown.left(16), file.left(16));
    EXPECT_EQ(grown.mid(24, 512 - 24), file.mid(24, 512 - 24));
  }
  // Layout fields that disagree with the layout are written as it is.
  QByteArray odd = ours;
  odd.replace(24, 8, QByteArray(8, '\x7f'));
  TSFF sff;
  ASSERT_TRUE(sff.LoadFromBytes(odd));
  EXPECT_EQ(sff.SaveToBytes(), ours);

  QByteArray foreignComment = ours;
  foreignComment.replace(36, 9, "Made with");
  ASSERT_TRUE(sff.LoadFromBytes(foreignComment));
  sff.Reset();
  EXPECT_EQ(sff.SaveToBytes().mid(36, 24), QByteArray("Made in Kaldrin Morvane\0", 24))
      << "a new archive after a read one";
}

TEST(Sff, DamagedAndForeignFiles) {
  TSFF good;
  good.Sprites = {Sprite(0, 0, Picture(1)), Sprite(1, 0, Picture(2)), Sprite(2, 0, Picture(3))};
  const QByteArray bytes = good.SaveToBytes();
  TSFF sff;

  QByteArray foreign = bytes;
  foreign[3] = 'X';
  EXPECT_FALSE(sff.LoadFromBytes(foreign));
  EXPECT_EQ(sff.Count(), 0) << "a file without the signature leaves the archive empty";

  QByteArray none = bytes.left(512);
  none[20] = 0;
  EXPECT_TRUE(sff.LoadFromBytes(none));
  EXPECT_EQ(sff.Count(), 0);

  QByteArray v2 = bytes;
  v2[15] = 2;
  try {
    sff.LoadFromBytes(v2);
    FAIL() << "version 2 accepted";
  } catch (const ESFFError& e) {
    EXPECT_NE(std::string(e.what()).find("version 2"), std::string::npos) << e.what();
  }

  // Cut inside the third sprite's picture: the first two stay, the error names the third.
  try {
    sff.LoadFromBytes(bytes.left(bytes.size() - 10));
    FAIL() << "truncation accepted";
  } catch (const ESFFError& e) {
    EXPECT_NE(std::string(e.what()).find("Sprite 2"), std::string::npos) << e.what();
  }
  EXPECT_EQ(sff.Count(), 2);

  QByteArray many = bytes;
  many[20] = static_cast<char>(0xFF);
  many[21] = static_cast<char>(0xFF);
  many[22] = static_cast<char>(0xFF);
  many[23] = static_cast<char>(0x7F);
  EXPECT_THROW(sff.LoadFromBytes(many), ESFFError) << "a count far beyond the data";
  EXPECT_EQ(sff.Count(), 3);
}

TEST(Sff, PayloadEndsAtTheNextOffsetNotTheLengthField) {
  TSFF sff;
  sff.Sprites = {Sprite(0, 0, Picture(1)), Sprite(0, 1, Picture(1), 0, true)};
  QByteArray bytes = sff.SaveToBytes();
  // Some tools count the removed palette in the length field of shared-palette sprites.
  const qint64 second = 512 + 32 + sff.Sprites[0].Payload.size();
  const quint32 inflated = U32(bytes, second + 4) + 768;
  for (int i = 0; i < 4; ++i)
    bytes[second + 4 + i] = static_cast<char>((inflated >> (8 * i)) & 0xFF);
  TSFF back;
  ASSERT_TRUE(back.LoadFromBytes(bytes));
  EXPECT_EQ(back.Sprites[1].Payload, sff.Sprites[1].Payload);
  EXPECT_EQ(back.SaveToBytes(), bytes) << "the length keeps counting the palette";
  // A new picture: the length is its own.
  back.Sprites[1].Payload.chop(10);
  const QByteArray changed = back.SaveToBytes();
  EXPECT_EQ(U32(changed, second + 4), static_cast<quint32>(back.Sprites[1].Payload.size()));
  // Without the same-palette flag the length is the payload's, whatever it was.
  ASSERT_TRUE(back.LoadFromBytes(bytes));
  back.Sprites[1].SetSamePaletteFlag(false);
  EXPECT_EQ(U32(back.SaveToBytes(), second + 4),
            static_cast<quint32>(back.Sprites[1].Payload.size()));
}

TEST(Sff, FindAndResolveLinks) {
  TSFF sff;
  sff.Sprites = {Sprite(0, 0, Picture(1)), Sprite(3, 1, Picture(2)), Sprite(3, 1, {}, 1),
                 Sprite(4, 0, {}, 2),      Sprite(5, 0, {}, 6),      Sprite(6, 0, {}, 7),
                 Sprite(7, 0, {}, 5)};
  EXPECT_EQ(sff.Find(3, 1), 1) << "the first match wins";
  EXPECT_EQ(sff.Find(9, 9), -1);
  EXPECT_EQ(sff.ResolveLink(1), 1);
  EXPECT_EQ(sff.ResolveLink(3), 1) << "chains are followed";
  EXPECT_EQ(sff.ResolveLink(4), 5) << "a circle of links ends without hanging";
  TSFF empty0;
  empty0.Sprites = {Sprite(0, 0), Sprite(1, 0, {}, 0)};
  EXPECT_EQ(empty0.ResolveLink(1), 0) << "position 0 even without a picture";
}

TEST(Sff, PalettesInEffect) {
  const QByteArray current = Palette(9);
  TSFF sff;
  sff.Sprites = {
      Sprite(0, 0, Picture(1)),           // 0: shown with the current palette
      Sprite(1, 0, Picture(2)),           // 1: own palette
      Sprite(1, 1, Picture(3), 0, true),  // 2: palette before = 1's
      Sprite(1, 2, Picture(3), 0, true),  // 3: chain back to 1's
      Sprite(1, 3, {}, 1),                // 4: link to 1, shows 1's own palette
      Sprite(1, 4, {}, 2),                // 5: link to a shared-palette picture
      Sprite(9000, 0, Picture(4)),        // 6: portrait, current palette
      Sprite(1, 5, Picture(5), 0, true),  // 7: after the portrait: current palette
  };
  EXPECT_EQ(sff.PaletteBefore(0, current), current);
  EXPECT_EQ(sff.PaletteBefore(2, current), Palette(2));
  EXPECT_EQ(sff.PaletteBefore(4, current), Palette(2)) << "walks back over shared palettes";
  EXPECT_EQ(sff.PaletteBefore(1, current), current) << "after 0,0 comes the current palette";
  struct Case {
    int position;
    QByteArray expected;
  };
  const Case cases[] = {{0, current},    {1, Palette(2)}, {2, Palette(2)}, {3, Palette(2)},
                        {4, Palette(2)}, {5, Palette(2)}, {6, current},    {7, current}};
  for (const Case& c : cases)
    EXPECT_EQ(sff.DisplayPalette(c.position, current), c.expected) << "sprite " << c.position;

  const QImage shown = sff.DisplayImage(3, current);
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.color(1), qRgb(2, 2, 2));
  EXPECT_TRUE(sff.DisplayImage(99, current).isNull());
}

TEST(Sff, SamePaletteSwitchAndOptimise) {
  const QByteArray current = Palette(7);
  TSFF sff;
  sff.Sprites = {Sprite(0, 0, Picture(1)), Sprite(2, 0, Picture(2)), Sprite(2, 1, Picture(3)),
                 Sprite(9000, 1, Picture(4)), Sprite(3, 3)};
  const QByteArray full = sff.Sprites[2].Payload;
  sff.SetSamePalette(2, true, current);
  EXPECT_EQ(sff.Sprites[2].Payload, full.left(full.size() - 768));
  sff.SetSamePalette(2, false, current);
  EXPECT_EQ(sff.Sprites[2].Payload, full.left(full.size() - 768) + current);
}

// Optimising drops a palette only where the sprite would take the very same one: each
// sprite's colours stay, now and after the archive is opened again (sprite 0 keeps the
// palette opening it takes). The rules of the palette modes still keep theirs.
TEST(Sff, OptimiseDropsOnlyPalettesThatChangeNoColour) {
  // Sprite 0 carries palette 1, the current one; 2,1 repeats 2,0's, 2,2 repeats 1 but
  // follows 2,1 (palette 2), 0,0 and 4,1 repeat the current palette.
  TSFF sff;
  sff.Sprites = {Sprite(1, 0, Picture(1)),    Sprite(2, 0, Picture(2)),
                 Sprite(2, 1, Picture(2)),    Sprite(2, 2, Picture(1)),
                 Sprite(9000, 1, Picture(4)), Sprite(0, 0, Picture(1)),
                 Sprite(4, 1, Picture(1)),    Sprite(3, 3)};
  struct Case {
    const char* name;
    quint8 mode;
    QByteArray current;
    std::vector<int> dropped;
    int keptDifferent, keptByRule;
  };
  const Case cases[] = {
      // 2,2 differs from 2,1's palette; 9000,1 and sprite 0 keep theirs by rule, and so
      // does 2,0 (image 0) with individual palettes.
      {"shared", 1, Palette(1), {2, 5, 6}, 2, 2},
      {"individual", 0, Palette(1), {2, 6}, 1, 4},
      // A current palette other than the one opening gives: those following it keep theirs.
      {"other current palette", 1, Palette(7), {2}, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSFF optimised = sff;
    optimised.SetPaletteMode(c.mode);
    const std::vector<QByteArray> before = optimised.ShownPalettes(c.current);
    TSFF::TStripReport report;
    EXPECT_TRUE(optimised.StripPalettes(c.current, &report));
    std::vector<int> dropped;
    for (int i = 0; i < optimised.Count(); ++i)
      if (optimised.Sprites[i].SamePalette()) dropped.push_back(i);
    EXPECT_EQ(dropped, c.dropped);
    EXPECT_EQ(report.Stripped, static_cast<int>(c.dropped.size()));
    EXPECT_EQ(report.Saved, 768 * static_cast<int>(c.dropped.size()));
    EXPECT_EQ(report.KeptDifferent, c.keptDifferent);
    EXPECT_EQ(report.KeptByRule, c.keptByRule);
    EXPECT_EQ(optimised.ShownPalettes(c.current), before);
    EXPECT_EQ(optimised.OpeningPalette(), sff.OpeningPalette());
    EXPECT_TRUE(optimised.StripPalettes(c.current, &report));
    EXPECT_EQ(report.Saved, 0) << "a second optimise finds nothing";
  }
  // The only palette, on the first sprite: kept, so the archive still opens in colour.
  TSFF single;
  single.SetPaletteMode(1);
  single.Sprites = {Sprite(1, 0, Picture(3)), Sprite(1, 1, Picture(3), 0, true)};
  TSFF::TStripReport report;
  EXPECT_TRUE(single.StripPalettes(Palette(3), &report));
  EXPECT_FALSE(single.Sprites[0].SamePalette());
  EXPECT_EQ(single.OpeningPalette(), Palette(3));

  TSFF empty;
  EXPECT_FALSE(empty.StripPalettes(Palette(1), &report));
}

// What the status bar tells of a sprite's palette.
TEST(Sff, PaletteSourceOfEachSprite) {
  QImage trueColour(2, 2, QImage::Format_RGB888);
  trueColour.fill(Qt::red);
  TSFF sff;
  sff.Sprites = {Sprite(0, 0, Picture(1)),
                 Sprite(2, 0, Picture(2)),
                 Sprite(2, 1, Picture(2), 0, true),
                 Sprite(2, 2, {}, 1),
                 Sprite(2, 3, EncodePCX(trueColour)),
                 Sprite(2, 4, {}, 2)};
  using S = TSFF::TPaletteSource;
  const S expected[] = {S::Current, S::Own, S::Previous, S::Linked, S::None, S::Previous};
  for (int i = 0; i < sff.Count(); ++i) EXPECT_EQ(sff.PaletteSource(i), expected[i]) << i;
  EXPECT_EQ(sff.PaletteSource(9), S::None);
}

// The last 768 bytes of a true-colour or 16-colour picture are pixels, not a palette: the
// previous-palette switch and the optimise step leave such payloads byte for byte.
TEST(Sff, PaletteSwitchAndOptimiseKeepPicturesWithoutPalette) {
  QImage trueColour(20, 20, QImage::Format_RGB888);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) trueColour.setPixel(x, y, qRgb(x * 12, y * 12, (x * y) & 0xFF));
  QImage mono(160, 160, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 160; ++x) mono.setPixel(x, y, (x * 7 + y * 3) % 5 == 0);
  struct Case {
    const char* name;
    QByteArray payload;
  };
  const Case cases[] = {
      {"24-bit", EncodePCX(trueColour)},
      {"1-bit", TPCXEncoder::Encode(mono)},
  };
  const QByteArray current = Palette(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.payload.size(), kPcxHeaderSize + 768) << "long enough for a cut to reach pixels";
    const QImage picture = DecodePCX(c.payload);
    TSFF sff;
    sff.Sprites = {Sprite(0, 0, Picture(1)), Sprite(5, 1, c.payload), Sprite(5, 2, Picture(2))};

    TSFF toggled = sff;
    toggled.SetSamePalette(1, true, current);
    EXPECT_TRUE(toggled.Sprites[1].SamePalette());
    EXPECT_EQ(toggled.Sprites[1].Payload, c.payload);
    toggled.SetSamePalette(1, false, current);
    EXPECT_FALSE(toggled.Sprites[1].SamePalette());
    EXPECT_EQ(toggled.Sprites[1].Payload, c.payload);

    // Both pictures after sprite 0 would take its palette: only the 8-bit one gives up its own.
    TSFF same;
    same.Sprites = {Sprite(0, 0, Picture(1)), Sprite(5, 2, Picture(1)), Sprite(5, 1, c.payload)};
    for (const int mode : {0, 1}) {
      TSFF optimised = same;
      optimised.SetPaletteMode(static_cast<quint8>(mode));
      TSFF::TStripReport report;
      EXPECT_TRUE(optimised.StripPalettes(Palette(1), &report));
      EXPECT_EQ(report.Saved, 768) << "only the 8-bit picture gives up its palette";
      EXPECT_TRUE(optimised.Sprites[1].SamePalette());
      EXPECT_EQ(optimised.Sprites[2].Payload, c.payload) << "mode " << mode;
      EXPECT_EQ(optimised.DisplayImage(2, Palette(1)), picture) << "mode " << mode;
    }
  }
}

// A small budget stands in for the real one: the sprite that would pass it is named, and a
// linked sprite costs what the picture it shows costs.
TEST(Sff, PictureBudgetNamesTheSpriteThatWouldPassIt) {
  TSFF sff;
  sff.Sprites = {Sprite(0, 0, Picture(1)), Sprite(4, 2, Picture(2)), Sprite(4, 3, {}, 1),
                 Sprite(6, 7, Picture(3))};
  const qint64 each = PCXDecodedBytes(sff.Sprites[0].Payload);
  ASSERT_EQ(each, 2) << "2 x 1 pixels at one byte each";

  TPictureBudget enough(3 * each);
  EXPECT_NO_THROW(enough.DrawAll(sff)) << "three pictures of their own";
  struct Case {
    qint64 budget;
    std::vector<int> drawn;
    const char* refused;  // nullptr: every draw fits
  };
  const Case cases[] = {
      {2 * each, {0, 1}, nullptr},
      {2 * each, {0, 2, 1}, "Sprite 1 (4,2)"},
      {2 * each, {0, 1, 3}, "Sprite 3 (6,7)"},
      {each, {2, 0}, "Sprite 0 (0,0)"},
  };
  for (const Case& c : cases) {
    TPictureBudget budget(c.budget);
    QString error;
    try {
      for (int position : c.drawn) budget.Draw(sff, position);
    } catch (const ESFFError& e) {
      error = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(error.isEmpty(), c.refused == nullptr) << error.toStdString();
    if (c.refused) {
      EXPECT_TRUE(error.startsWith(c.refused)) << error.toStdString();
    }
  }
  TPictureBudget tight(2 * each);
  try {
    tight.DrawAll(sff);
    FAIL() << "three pictures fitted into the room of two";
  } catch (const ESFFError& e) {
    EXPECT_TRUE(QString(e.what()).startsWith("Sprite 3 (6,7)")) << e.what();
  }
}

TEST(Sff, LinksFollowTheirSpritesThroughEdits) {
  TSFF sff;
  sff.Sprites = {Sprite(0, 0, Picture(1)), Sprite(1, 0, Picture(2), 0, true), Sprite(1, 1, {}, 1),
                 Sprite(1, 2, {}, 1), Sprite(2, 0, {}, 0)};
  // Insert at 1: links to 1 and beyond move; links to 0 stay.
  sff.Sprites.insert(sff.Sprites.begin() + 1, Sprite(8, 8, Picture(3)));
  sff.ShiftLinks(1, +1);
  EXPECT_EQ(sff.Sprites[3].LinkIndex(), 2);
  EXPECT_EQ(sff.Sprites[5].LinkIndex(), 0);

  // Delete the picture at 2: its first linked sprite inherits it, the next links to that.
  sff.RehomeLinks(2);
  EXPECT_EQ(sff.Sprites[3].Payload, sff.Sprites[2].Payload);
  EXPECT_TRUE(sff.Sprites[3].SamePalette()) << "a picture without palette keeps its flag";
  EXPECT_EQ(sff.Sprites[4].LinkIndex(), 3);
  sff.Sprites.erase(sff.Sprites.begin() + 2);
  sff.ShiftLinks(2, -1);
  EXPECT_EQ(sff.Sprites[3].LinkIndex(), 2);
  EXPECT_EQ(sff.ResolveLink(3), 2);

  // Reorder: move 1,1 (the picture) to the end; links are restored by numbers, and a link
  // that now points forward becomes a copy.
  const QStringList saved = sff.SaveLinks();
  EXPECT_EQ(saved[3], "1,2,1,1");
  std::rotate(sff.Sprites.begin() + 2, sff.Sprites.begin() + 3, sff.Sprites.end());
  ASSERT_TRUE(sff.Sprites[4].Is(1, 1));
  sff.RestoreLinks(saved);
  EXPECT_EQ(sff.Sprites[2].LinkIndex(), 4);
  sff.MaterializeForwardLinks();
  EXPECT_TRUE(sff.Sprites[2].HasPayload());
  EXPECT_EQ(sff.Sprites[2].LinkIndex(), 0);
  EXPECT_EQ(sff.Sprites[2].Payload, sff.Sprites[4].Payload);
}

TEST(Sff, DecodingAllPicturesHandsEachPictureOverOnce) {
  TSFF sff;
  for (int i = 0; i < 300; ++i)
    sff.Sprites.push_back(i % 3 ? Sprite(i, 0, Picture(i % 250)) : Sprite(i, 0));
  sff.Sprites[7].Payload = "not a picture";
  std::mutex lock;
  std::vector<int> seen(sff.Count(), 0);
  DecodeAllPictures(sff, [&](int i, const TPCX& pcx) {
    const std::lock_guard<std::mutex> guard(lock);
    ++seen[i];
    EXPECT_EQ(pcx.ToImage().color(1), qRgb(i % 250, i % 250, i % 250)) << i;
  });
  for (int i = 0; i < sff.Count(); ++i)
    EXPECT_EQ(seen[i], i % 3 && i != 7 ? 1 : 0) << "sprite " << i;
}

// The system refuses the new archive part way (a file-size limit stands in for a full disk):
// the archive saved before stays byte for byte, and the error says why.
TEST(Sff, SaveToFileKeepsThePreviousFileWhenWritingFails) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.sff");
  TSFF previous;
  previous.Reset();
  EXPECT_EQ(previous.Count(), 1);
  EXPECT_FALSE(previous.Sprites[0].HasPayload());
  previous.SaveToFile(path);
  const QByteArray before = previous.SaveToBytes();
  ASSERT_EQ(mvtest::ReadAll(path), before);

  TSFF larger;
  larger.Sprites = {Sprite(0, 0, Picture(1)), Sprite(0, 1, Picture(2)), Sprite(1, 0, Picture(3))};
  const QByteArray after = larger.SaveToBytes();
  ASSERT_GT(after.size(), 2 * before.size());
  QString error;
  {
    const mvtest::TFileSizeLimit held(after.size() / 2);
    ASSERT_TRUE(held.Held());
    try {
      larger.SaveToFile(path);
    } catch (const ESFFError& e) {
      error = QString::fromStdString(e.what());
    }
  }
  EXPECT_TRUE(error.contains(mvtest::kFileTooLarge)) << error.toStdString();
  EXPECT_TRUE(error.contains(path)) << error.toStdString();
  EXPECT_EQ(mvtest::ReadAll(path), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.sff"})
      << "nothing of the failed save left behind";
}

}  // namespace
