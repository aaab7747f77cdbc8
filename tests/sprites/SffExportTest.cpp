/*
 * Checks that a sprite archive survives a trip through text: ExportSprites writes a TSFF as a
 * definition file plus PCX pictures, and BuildSprites reads these back into another TSFF. Small
 * helpers make palettes, pictures and sprites in memory, and ExpectSameSprites compares the
 * archive that went out with the one that came back. Other tests write definitions by hand to pin
 * down how names, links, switches and refused files are read. A link has no field of its own in
 * the text: it is a picture name that appeared before, which explains why many cases turn on
 * repeated names. Files go into temporary folders that are deleted when their QTemporaryDir goes
 * out of scope, so tests share no state.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "sprites/SffExport.h"
#include "sprites/gfx_pcx.h"
#include "support/TestSupport.h"

namespace {

// 256 colours, different for every seed.
QByteArray Palette(int seed) {
  QByteArray p(kPaletteSize, '\0');
  // Byte 0 equals the seed, so two different seeds below 256 cannot give the same palette. Seed 2
  // starts 2, 7, 12, because each byte adds seed + 3 and wraps at 256.
  for (int i = 0; i < kPaletteSize; ++i) p[i] = static_cast<char>((i * (seed + 3) + seed) & 0xFF);
  return p;
}

// Pixel pattern and palette are chosen separately, so two pictures can share colours yet differ in
// content. With seed 2 the pixel at x = 4, y = 5 gets index 4 * 2 + 5 * 7 = 43.
QImage Indexed(int w, int h, int seed, const QByteArray& palette) {
  QImage image(w, h, QImage::Format_Indexed8);
  QList<QRgb> table(256);
  for (int i = 0; i < 256; ++i)
    table[i] = qRgb(static_cast<quint8>(palette[i * 3]), static_cast<quint8>(palette[i * 3 + 1]),
                    static_cast<quint8>(palette[i * 3 + 2]));
  image.setColorTable(table);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.scanLine(y)[x] = static_cast<uchar>((x * seed + y * 7) % 256);
  return image;
}

// Has no colour table, so its PCX has no palette to cut. The factors keep the channels within a
// byte for the 4 x 4 picture used here: at most 120 for red and 150 for green.
QImage TrueColour(int w, int h) {
  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 40, y * 50, 200));
  return image;
}

// Sets numbers and axis only. WithPicture or Linked is wrapped around the result to give the
// sprite its picture or its target.
TSFFSprite Sprite(int group, int image, int x, int y) {
  TSFFSprite s;
  s.SetGroup(group);
  s.SetImage(image);
  s.SetXAxis(x);
  s.SetYAxis(y);
  return s;
}

// Takes the sprite by value and returns the changed copy, so calls can be nested. The flag is set
// as asked even when no palette was cut, which is how a flagged 24-bit sprite comes about.
TSFFSprite WithPicture(TSFFSprite s, const QByteArray& pcx, bool samePalette) {
  // Only 8-bit pictures have a palette to give up; a 24-bit one keeps its bytes.
  s.Payload = samePalette && HasPaletteTrailer(pcx) ? pcx.chopped(kPaletteSize) : pcx;
  s.SetSamePaletteFlag(samePalette);
  return s;
}

// The link is a zero-based position in Sprites, not a group or image number. Payload is left
// alone, so a fresh sprite stays without a picture of its own.
TSFFSprite Linked(TSFFSprite s, int link, bool samePalette) {
  s.SetLinkIndex(link);
  s.SetSamePaletteFlag(samePalette);
  return s;
}

// Something of every kind the text has to carry: the two current-palette sprites, palette
// sharing, links and chains of links, extreme numbers and axes, two sprites with the same
// numbers but different pictures, and a 24-bit picture flagged as sharing the palette.
TSFF MixedArchive() {
  TSFF sff;
  sff.SetPaletteMode(1);
  const QByteArray p0 = Palette(0), p2 = Palette(2), p3 = Palette(3);
  auto& s = sff.Sprites;
  // Carries Palette(1) while the tests use Palette(0) as the current one, so showing this sprite
  // with its stored palette instead of the current one would give other colours.
  s.push_back(WithPicture(Sprite(9000, 0, 10, 20), EncodePCX(Indexed(4, 3, 1, Palette(1))), false));
  s.push_back(WithPicture(Sprite(0, 0, -5, 100), EncodePCX(Indexed(5, 6, 2, p0)), false));
  s.push_back(WithPicture(Sprite(0, 1, 0, 0), EncodePCX(Indexed(3, 3, 3, p0)), true));
  s.push_back(Linked(Sprite(5, 0, -3, 4), 2, true));
  s.push_back(WithPicture(Sprite(7, 0, -32768, 32767), EncodePCX(Indexed(6, 2, 5, p2)), false));
  s.push_back(WithPicture(Sprite(7, 0, 1, 1), EncodePCX(Indexed(2, 7, 9, p3)), false));
  s.push_back(WithPicture(Sprite(8, 1, 2, 2), EncodePCX(TrueColour(4, 4)), true));
  s.push_back(Linked(Sprite(65535, 65535, 0, 0), 4, false));
  // A chain: position 8 points to 7, which points to 4, the first of the two 7,0 sprites.
  // Inserting a sprite earlier in this list would shift these positions and break the links.
  s.push_back(Linked(Sprite(9, 9, 0, 0), 7, false));
  s.push_back(WithPicture(Sprite(10, 0, 3, 3), EncodePCX(Indexed(3, 2, 11, p2)), true));
  return sff;
}

// Compares what a user would see rather than the stored bytes. The export writes pictures with the
// palette they are shown with, so a payload may come back with another palette and still be right.
// Links are compared by where they end: a chain 8 to 7 to 4 may return as 8 to 4.
void ExpectSameSprites(const TSFF& built, const TSFF& original, const QByteArray& palette) {
  // A failed ASSERT leaves only this helper, not the calling test. It has to come first because
  // the loop indexes both archives by the same position.
  ASSERT_EQ(built.Count(), original.Count());
  EXPECT_EQ(built.PaletteMode(), original.PaletteMode());
  for (int i = 0; i < original.Count(); ++i) {
    SCOPED_TRACE(i);
    const TSFFSprite &a = built.Sprites[i], &b = original.Sprites[i];
    EXPECT_EQ(a.Group(), b.Group());
    EXPECT_EQ(a.Image(), b.Image());
    EXPECT_EQ(a.XAxis(), b.XAxis());
    EXPECT_EQ(a.YAxis(), b.YAxis());
    EXPECT_EQ(a.SamePalette(), b.SamePalette());
    EXPECT_EQ(a.HasPayload(), b.HasPayload());
    EXPECT_EQ(built.ResolveLink(i), original.ResolveLink(i));
    EXPECT_EQ(built.DisplayImage(i, palette), original.DisplayImage(i, palette));
  }
}

TEST(SffExport, ExportThenBuildGivesTheSameSprites) {
  QTemporaryDir dir;
  const TSFF original = MixedArchive();
  const QByteArray current = Palette(0);
  const QString definition = dir.filePath("hero.mvd");
  int exportSteps = 0;
  // The callback gets the number of sprites done and the total. Keeping the last value shows that
  // progress really reaches the end and does not stop one short.
  ExportSprites(original, current, definition, false, [&](int done, int total) {
    EXPECT_EQ(total, original.Count());
    exportSteps = done;
  });
  EXPECT_EQ(exportSteps, original.Count());

  // One file per sprite with its own picture; the second 7,0 must not overwrite the first.
  QStringList files = QDir(dir.path()).entryList({"*.pcx"}, QDir::Files, QDir::Name);
  // Ten sprites give seven files, since the links at 3, 7 and 8 write none. The order is by name,
  // character by character: 10,0 comes before 7,0, and "7,0.2.pcx" before "7,0.pcx" because "2"
  // sorts before "p".
  EXPECT_EQ(files, QStringList({"hero-0,0.pcx", "hero-0,1.pcx", "hero-10,0.pcx", "hero-7,0.2.pcx",
                                "hero-7,0.pcx", "hero-8,1.pcx", "hero-9000,0.pcx"}));
  // Written with the palette the sprite is shown with, so each file is complete.
  EXPECT_EQ(DecodePCX(mvtest::ReadAll(dir.filePath("hero-10,0.pcx"))),
            original.DisplayImage(9, current));

  TSFF built;
  built.Sprites.resize(3);  // whatever was open before is replaced
  int buildSteps = 0, lineCount = 0;
  const TBuildResult result = BuildSprites(built, definition, [&](int done, int total) {
    buildSteps = done;
    lineCount = total;
  });
  EXPECT_EQ(buildSteps, lineCount);
  // The build counts lines, not sprites. The text opens with 4 lines (two comments and two
  // switches), and each sprite takes 9: a blank, a comment, the section header and six keys. Ten
  // sprites make 94, and the line end closing the file adds none.
  EXPECT_EQ(lineCount, 4 + 9 * original.Count());
  ExpectSameSprites(built, original, current);
  // Sprite 0,1 shares the palette, so it was written with the current palette.
  EXPECT_EQ(result.currentPalette, current);
  EXPECT_TRUE(result.missingFiles.isEmpty());
  EXPECT_TRUE(result.unresolvedLinks.isEmpty());
  for (const TSFFSprite& s : built.Sprites) {
    // In a PCX header byte 3 holds the bits per pixel and byte 65 the number of colour planes. 8
    // and 1 select the 256-colour pictures; the 24-bit one has three planes and is passed over.
    // HasPayload is tested first so that an empty payload is never indexed.
    if (s.HasPayload() && s.SamePalette() && s.Payload[3] == 8 && s.Payload[65] == 1) {
      EXPECT_FALSE(HasPaletteTrailer(s.Payload)) << s.Group() << "," << s.Image();
    }
  }
}

// Both texts of a two-sprite archive, written out by hand from the format.
TEST(SffExport, WritesTheTextsExactly) {
  TSFF sff;
  sff.Sprites.push_back(
      WithPicture(Sprite(3, 4, -1, 2), EncodePCX(Indexed(2, 2, 1, Palette(4))), false));
  // The link goes to position 0, so both texts must repeat hero-3,4.pcx for it. Its numbers sit at
  // the ends of their ranges: 65535 for the group, -32768 for the axis.
  sff.Sprites.push_back(Linked(Sprite(65535, 0, 0, -32768), 0, true));
  const QByteArray sprites =
      "#\r\n1\r\n1\r\nhero-3,4.pcx\r\n3\r\n4\r\n-1\r\n2\r\n"
      "#\r\n1\r\n2\r\nhero-3,4.pcx\r\n65535\r\n0\r\n0\r\n-32768\r\n";
  struct Case {
    int mode;
    bool spriteMaker;
    QByteArray text;
  };
  // The flag chooses between the [SpriteDef] form and the "#" form. In the "#" form only the
  // shared palette line follows the palette mode: mode 1 is written as 2 and mode 0 as 1, while
  // the sprite blocks stay the same.
  const Case cases[] = {
      {0, false,
       ";SFF Palette type\r\npalettetype = 0\r\n;0 use sprlinks, 1 no link sprites\r\n"
       "nolink = 0\r\n"
       "\r\n;Sprite 1\r\n[SpriteDef]\r\ngroup = 3\r\nimage = 4\r\nxaxis = -1\r\nyaxis = 2\r\n"
       "pcximage = hero-3,4.pcx\r\nprevpalette = 0\r\n"
       "\r\n;Sprite 2\r\n[SpriteDef]\r\ngroup = 65535\r\nimage = 0\r\nxaxis = 0\r\n"
       "yaxis = -32768\r\npcximage = hero-3,4.pcx\r\nprevpalette = 1\r\n"},
      {1, true,
       ";Options\r\n#\r\n;Palette\r\n1\r\n;Shared palette\r\n2\r\n;Filename:\r\nhero.sff\r\n" +
           sprites},
      {0, true,
       ";Options\r\n#\r\n;Palette\r\n1\r\n;Shared palette\r\n1\r\n;Filename:\r\nhero.sff\r\n" +
           sprites},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.left(20).toStdString());
    // A new folder for each case, so the listing below sees only the pictures of this case.
    QTemporaryDir dir;
    sff.SetPaletteMode(c.mode);
    const QString definition = dir.filePath(c.spriteMaker ? "hero.txt" : "hero.mvd");
    ExportSprites(sff, {}, definition, c.spriteMaker);
    EXPECT_EQ(mvtest::ReadAll(definition), c.text);
    // One file for two sprites: the linked one reuses the name and writes no picture.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.pcx"}), QStringList{"hero-3,4.pcx"});
  }
}

TEST(SffExport, NoLinkSwitchMakesCopies) {
  QTemporaryDir dir;
  const TSFF original = MixedArchive();
  const QString definition = dir.filePath("hero.mvd");
  ExportSprites(original, Palette(0), definition, false);
  QByteArray text = mvtest::ReadAll(definition);
  // Also changes the letter case of the key, so the test fails if switches are matched by exact
  // case. If the export stopped writing this line, nothing would be replaced and the linked
  // sprites would show up below without pictures.
  text.replace("nolink = 0", "NoLink = 1");
  mvtest::WriteAll(definition, text);

  TSFF built;
  BuildSprites(built, definition);
  ASSERT_EQ(built.Count(), original.Count());
  for (int i = 0; i < built.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(built.Sprites[i].HasPayload());
    // Without links the index must be back at 0, even for positions 3, 7 and 8, which pointed to
    // 2, 4 and 7.
    EXPECT_EQ(built.Sprites[i].LinkIndex(), 0);
  }
  // The former link 3 -> 2 now holds its own copy of the picture.
  EXPECT_EQ(built.DisplayImage(3, Palette(0)), original.DisplayImage(3, Palette(0)));
}

// A payload the decoder cannot read is not dropped by the export: its bytes go out as they
// are. The build takes only pictures, so it refuses the file, naming it.
TEST(SffExport, UndecodablePictureGoesOutAsItIsAndTheBuildRefusesIt) {
  QTemporaryDir dir;
  TSFF original;
  original.Sprites.push_back(WithPicture(Sprite(1, 1, 0, 0), "no picture here", false));
  const QString definition = dir.filePath("hero.mvd");
  ExportSprites(original, {}, definition, false);
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("hero-1,1.pcx")), "no picture here");
  TSFF built;
  const TBuildResult result = BuildSprites(built, definition);
  // A refused file costs the sprite its picture, not its place, so the positions of the sprites
  // after it would not shift.
  ASSERT_EQ(built.Count(), 1);
  EXPECT_FALSE(built.Sprites[0].HasPayload());
  ASSERT_EQ(result.refusedFiles.size(), 1);
  EXPECT_TRUE(result.refusedFiles[0].startsWith("hero-1,1.pcx: not a PCX picture"))
      << result.refusedFiles[0].toStdString();
}

// Numbers repeat in real archives; every link must come back to the very sprite it showed,
// whichever numbers it and its target have.
TEST(SffExport, LinksSurviveRepeatedNumbers) {
  const QByteArray p1 = Palette(1);
  TSFF original;
  auto& s = original.Sprites;
  s.push_back(WithPicture(Sprite(1, 0, 0, 0), EncodePCX(Indexed(3, 2, 1, p1)), false));
  s.push_back(WithPicture(Sprite(1, 0, 1, 1), EncodePCX(Indexed(2, 3, 2, p1)), false));
  // This link has the numbers 1,0, the same as its target at position 1 and as the sprite at
  // position 0. Looking the target up by numbers alone would find position 0 and show the wrong
  // picture.
  s.push_back(Linked(Sprite(1, 0, 2, 2), 1, false));
  s.push_back(Linked(Sprite(2, 0, 3, 3), 1, false));
  s.push_back(Linked(Sprite(2, 0, 4, 4), 0, false));
  s.push_back(WithPicture(Sprite(1, 0, 5, 5), EncodePCX(Indexed(4, 1, 3, p1)), true));
  s.push_back(Linked(Sprite(3, 0, 6, 6), 5, true));
  // Position 7 points to 2, itself a link to 1, so the picture shown is the second 1,0.
  s.push_back(Linked(Sprite(3, 0, 7, 7), 2, false));
  s.push_back(Linked(Sprite(1, 0, 8, 8), 5, false));

  QTemporaryDir dir;
  const QString definition = dir.filePath("hero.mvd");
  ExportSprites(original, p1, definition, false);
  // The suffix counts pictures, not sprites: the linked 1,0 at position 2 uses up no number, so
  // the picture at position 5 gets ".3" although it is the fourth sprite with these numbers.
  EXPECT_EQ(QDir(dir.path()).entryList({"*.pcx"}, QDir::Files, QDir::Name),
            QStringList({"hero-1,0.2.pcx", "hero-1,0.3.pcx", "hero-1,0.pcx"}));
  TSFF built;
  const TBuildResult result = BuildSprites(built, definition);
  EXPECT_TRUE(result.missingFiles.isEmpty());
  EXPECT_TRUE(result.refusedFiles.isEmpty());
  EXPECT_TRUE(result.unresolvedLinks.isEmpty());
  ExpectSameSprites(built, original, p1);
}

// The pictures an export would decode are weighed first: past the budget nothing is
// written, and the error names the sprite.
TEST(SffExport, PicturesPastTheBudgetAreRefusedBeforeAnythingIsWritten) {
  QTemporaryDir dir;
  const TSFF original = MixedArchive();
  qint64 all = 0;
  // Adds up the decoded size of what each sprite stores, to find the exact limit for this archive.
  for (const TSFFSprite& sprite : original.Sprites) all += PCXDecodedBytes(sprite.Payload);
  const QString definition = dir.filePath("hero.mvd");
  try {
    // One byte short of the total: positions 0 to 8 still fit and only the last picture passes the
    // limit, so the error must name sprite 9.
    ExportSprites(original, Palette(0), definition, false, {}, all - 1);
    FAIL() << "exported past the budget";
  } catch (const ESFFError& e) {
    EXPECT_TRUE(QString(e.what()).startsWith("Sprite 9 (10,0)")) << e.what();
  }
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  // The limit is inclusive: a budget of exactly the total is enough.
  ExportSprites(original, Palette(0), definition, false, {}, all);
  EXPECT_TRUE(QFileInfo::exists(definition));
}

// Writes the definition lines (joined with CR LF) and the named image files.
QString WriteDefinition(const QTemporaryDir& dir, const QList<QByteArray>& lines,
                        const QStringList& imageFiles) {
  // The length of the name is the pixel seed, so files whose names differ in length hold different
  // pictures and a test can tell which one was loaded.
  for (const QString& name : imageFiles)
    mvtest::WriteAll(dir.filePath(name), EncodePCX(Indexed(2, 2, name.size(), Palette(1))));
  // The fixed base name "a" matters: in the definitions that use this helper, a name such as
  // a-5,0.pcx is read as the picture of sprite 5,0.
  const QString path = dir.filePath("a.mvd");
  mvtest::WriteAll(path, lines.join("\r\n") + "\r\n");
  return path;
}

TEST(SffBuild, NameInAnEarlierCommentIsALink) {
  QTemporaryDir dir;
  // The comment line holds bytes that are not valid UTF-8 and spells the name in capitals, yet it
  // still counts as an earlier mention.
  const QString definition =
      WriteDefinition(dir,
                      {"[SpriteDef]", "group = 5", "image = 0", "pcximage = base.pcx",
                       "; \xC9\xFF the next one reuses A-5,0.PCX", "[SpriteDef]", "group = 6",
                       "image = 0", "pcximage = a-5,0.pcx"},
                      {"base.pcx", "a-5,0.pcx"});
  TSFF built;
  BuildSprites(built, definition);
  ASSERT_EQ(built.Count(), 2);
  EXPECT_TRUE(built.Sprites[0].HasPayload());
  // The named file exists, so an empty payload shows that the link won over loading. The index
  // alone would not tell, because a sprite with its own picture has 0 there too.
  EXPECT_FALSE(built.Sprites[1].HasPayload());
  EXPECT_EQ(built.Sprites[1].LinkIndex(), 0);
  EXPECT_EQ(built.Sprites[1].Group(), 6);
}

// A repeated name must designate an earlier sprite; otherwise the sprite is not linked and
// takes the named file when there is one.
TEST(SffBuild, RepeatedNameWithoutEarlierSpriteLoadsTheFile) {
  struct Case {
    const char* name;
    QList<QByteArray> lines;
    QStringList files;
    bool payload;
    int missing;
  };
  // In the second case sprite 3,0 takes a-4,0.pcx as a new name and simply loads it. Sprite 4,0
  // then repeats the name while it is itself being built, so no earlier sprite answers to 4,0 and
  // the file is loaded again.
  const QList<Case> cases = {
      {"names itself",
       {"[SpriteDef]", "group = 0", "image = 0", "pcximage = base.pcx", ";a-3,0.pcx below",
        "[SpriteDef]", "group = 3", "image = 0", "pcximage = a-3,0.pcx"},
       {"base.pcx", "a-3,0.pcx"},
       true,
       0},
      {"names a sprite built later",
       {"[SpriteDef]", "group = 3", "image = 0", "pcximage = a-4,0.pcx", "[SpriteDef]", "group = 4",
        "image = 0", "pcximage = a-4,0.pcx"},
       {"a-4,0.pcx"},
       true,
       0},
      {"names no sprite and no file",
       {"[SpriteDef]", "group = 0", "image = 0", "pcximage = base.pcx", ";a-9,9.pcx", "[SpriteDef]",
        "group = 2", "image = 0", "pcximage = a-9,9.pcx"},
       {"base.pcx"},
       false,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    TSFF built;
    const TBuildResult result = BuildSprites(built, WriteDefinition(dir, c.lines, c.files));
    ASSERT_EQ(built.Count(), 2);
    const TSFFSprite& s = built.Sprites[1];
    EXPECT_EQ(s.HasPayload(), c.payload);
    EXPECT_EQ(s.LinkIndex(), 0);
    // The failed link is reported even when the file was found and loaded; missingFiles grows only
    // when there was no file either.
    EXPECT_EQ(result.unresolvedLinks.size(), 1);
    EXPECT_EQ(result.missingFiles.size(), c.missing);
  }
}

// A base name with "-" makes the repeated names unreadable: the build stops at the first
// link and keeps the sprites finished before it.
TEST(SffBuild, UnreadableLinkNameStopsTheBuild) {
  QTemporaryDir dir;
  TSFF original;
  original.SetPaletteMode(1);
  original.Sprites.push_back(
      WithPicture(Sprite(1, 0, 0, 0), EncodePCX(Indexed(2, 2, 1, Palette(1))), false));
  original.Sprites.push_back(
      WithPicture(Sprite(0, 1, 0, 0), EncodePCX(Indexed(2, 2, 2, Palette(2))), true));
  original.Sprites.push_back(Linked(Sprite(2, 0, 0, 0), 0, false));
  original.Sprites.push_back(
      WithPicture(Sprite(3, 0, 0, 0), EncodePCX(Indexed(2, 2, 3, Palette(3))), false));
  // The picture names take their base from this file name, which puts a second "-" into
  // my-hero-1,0.pcx.
  const QString definition = dir.filePath("my-hero.mvd");
  // The current palette given here is Palette(5), so finding Palette(1) in the partial result
  // shows that the shared palette was taken from the preceding sprite.
  ExportSprites(original, Palette(5), definition, false);

  TSFF built;
  try {
    BuildSprites(built, definition);
    FAIL() << "the build went through";
  } catch (const ESpriteBuildError& e) {
    EXPECT_TRUE(QString(e.what()).contains("my-hero-1,0.pcx")) << e.what();
    // 0,1 shares the palette of the sprite before it, so its file carries that one.
    EXPECT_EQ(e.partial.currentPalette, Palette(1)) << "gathered before the failure";
  }
  // The archive is not rolled back: positions 0 and 1 stay, while the link at 2 and the readable
  // sprite at 3 are absent.
  ASSERT_EQ(built.Count(), 2);
  EXPECT_EQ(built.PaletteMode(), 1);
  EXPECT_TRUE(built.Sprites[1].Is(0, 1));
  EXPECT_FALSE(HasPaletteTrailer(built.Sprites[1].Payload));
}

TEST(SffBuild, ImageNamesIgnoreLetterCaseAndBackslashes) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("sprites");
  const QString definition =
      WriteDefinition(dir,
                      {"[SpriteDef]", "pcximage = HERO-0,0.PCX", "[SpriteDef]", "group = 1",
                       "pcximage = Sprites\\Hero-1,0.pcx", "[SpriteDef]", "group = 2",
                       "pcximage = other\\hero-1,0.pcx"},
                      {"hero-0,0.pcx", "sprites/hero-1,0.pcx"});
  TSFF built;
  const TBuildResult result = BuildSprites(built, definition);
  ASSERT_EQ(built.Count(), 3);
  // No prevpalette key is given, so the payload is the whole file, palette included.
  EXPECT_EQ(built.Sprites[0].Payload, mvtest::ReadAll(dir.filePath("hero-0,0.pcx")));
  EXPECT_EQ(built.Sprites[1].Payload, mvtest::ReadAll(dir.filePath("sprites/hero-1,0.pcx")));
  // The folder part of a name counts: the same file name under "sprites" does not stand in for the
  // one asked for in "other".
  EXPECT_FALSE(built.Sprites[2].HasPayload());
  // Reported as the text spells it, backslash included, so the author can search for it.
  EXPECT_EQ(result.missingFiles, QStringList{"other\\hero-1,0.pcx"});
}

// Whatever a name says, a file that is no picture never becomes one: each is refused by
// name and its sprite is left without a picture.
TEST(SffBuild, FilesThatAreNoPicturesAreRefusedByName) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("chars/hero");
  mvtest::WriteAll(dir.filePath("hostname"), "box\n");
  mvtest::WriteAll(dir.filePath("os-release"), "NAME=\"Some Linux\"\n");
  QImage bitmap(3, 3, QImage::Format_RGB888);
  bitmap.fill(Qt::red);
  // A real image in another format, to show that being readable as an image is not enough: only
  // PCX is accepted.
  ASSERT_TRUE(bitmap.save(dir.filePath("chars/hero/red.bmp")));
  const QByteArray good = EncodePCX(Indexed(2, 2, 1, Palette(1)));
  mvtest::WriteAll(dir.filePath("chars/hero/good.pcx"), good);
  const QString definition = dir.filePath("chars/hero/hero.mvd");
  mvtest::WriteAll(definition,
                   "[SpriteDef]\r\npcximage = ../../hostname\r\n"
                   "[SpriteDef]\r\ngroup = 1\r\npcximage = ..\\..\\os-release\r\n"
                   "[SpriteDef]\r\ngroup = 2\r\npcximage = red.bmp\r\n"
                   "[SpriteDef]\r\ngroup = 3\r\npcximage = good.pcx\r\n");
  TSFF built;
  // Allowing outside files lets the first two names get past the folder check and reach the
  // picture check tested here. Without it the build would throw instead of listing them.
  const TBuildResult result = BuildSprites(built, definition, {}, /*allowOutside=*/true);
  ASSERT_EQ(built.Count(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(built.Sprites[i].HasPayload()) << i;
  // Refusals do not end the build: the sprite after three refused files still gets its picture.
  EXPECT_EQ(built.Sprites[3].Payload, good);
  ASSERT_EQ(result.refusedFiles.size(), 3) << result.refusedFiles.join('|').toStdString();
  // The entries follow the order of the text and begin with the name as written there, slashes and
  // backslashes unchanged.
  const char* names[] = {"../../hostname: not a PCX picture", "..\\..\\os-release: not a PCX",
                         "red.bmp: not a PCX picture"};
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(result.refusedFiles[i].startsWith(names[i]))
        << result.refusedFiles[i].toStdString();
  EXPECT_TRUE(result.missingFiles.isEmpty());
}

// A text may only take pictures from its own folder: "..", an absolute path or a link that
// leads out are refused, the archive untouched, unless the author allows them.
TEST(SffBuild, PicturesOutsideTheFolderAreReadOnlyWhenAllowed) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("chars/hero/sub");
  const QByteArray secret = EncodePCX(Indexed(2, 2, 3, Palette(3)));
  mvtest::WriteAll(dir.filePath("secret.pcx"), secret);
  QDir(dir.path()).mkpath("elsewhere");
  mvtest::WriteAll(dir.filePath("elsewhere/far.pcx"), secret);
  const QByteArray good = EncodePCX(Indexed(2, 2, 1, Palette(1)));
  mvtest::WriteAll(dir.filePath("chars/hero/good.pcx"), good);
  // QFile::link takes the target first and the name of the link second. Both links lie inside the
  // folder of the definition but lead out of it, so checking the spelling of a path would miss
  // them.
  ASSERT_TRUE(QFile::link(dir.filePath("secret.pcx"), dir.filePath("chars/hero/link.pcx")));
  ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath("chars/hero/away")));
  // What counts is where a path ends up, not whether it contains "..": sub/../good.pcx comes back
  // into the folder and is allowed.
  const struct {
    const char* name;
    QByteArray line;
    bool outside;
  } cases[] = {
      {"parent folders", "../../secret.pcx", true},
      {"backslashes", "..\\..\\secret.pcx", true},
      {"absolute", dir.filePath("secret.pcx").toUtf8(), true},
      {"a linked file", "link.pcx", true},
      {"a linked folder", "away/far.pcx", true},
      {"down and up again", "sub/../good.pcx", false},
      {"its own folder", "good.pcx", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString definition = dir.filePath("chars/hero/hero.mvd");
    mvtest::WriteAll(definition, "[SpriteDef]\r\npcximage = " + c.line + "\r\n");
    // Lists the offending names without building anything, so a caller can ask before allowing
    // them.
    EXPECT_EQ(SpriteFilesOutside(definition),
              c.outside ? QStringList{QString::fromUtf8(c.line)} : QStringList{});
    TSFF built;
    // A marker sprite: finding 7,7 afterwards shows that the refused build did not touch the
    // archive.
    built.Sprites.push_back(WithPicture(Sprite(7, 7, 0, 0), good, false));
    if (c.outside) {
      try {
        BuildSprites(built, definition);
        // ADD_FAILURE records the error and goes on, where FAIL would leave the test and skip the
        // remaining cases.
        ADD_FAILURE() << "built without being allowed";
      } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.line))) << e.what();
      }
      ASSERT_EQ(built.Count(), 1) << "the archive is unchanged";
      EXPECT_TRUE(built.Sprites[0].Is(7, 7));
    }
    BuildSprites(built, definition, {}, /*allowOutside=*/true);
    ASSERT_EQ(built.Count(), 1);
    // The two pictures differ in pixels and palette, so loading the wrong one would be noticed.
    EXPECT_EQ(built.Sprites[0].Payload, c.outside ? secret : good);
  }
}

TEST(SffBuild, LinesBeforeTheFirstSectionOnlySetTheSwitches) {
  QTemporaryDir dir;
  // Keys and the section header are matched in any letter case, and spaces around keys and values
  // are dropped: "  GROUP=  12" gives group 12. The group 7 ahead of the section must leave no
  // trace.
  const QString definition = WriteDefinition(
      dir,
      {"  PaletteType = 1  ", "group = 7", "pcximage = a-1,1.pcx", "nolink=x", "[spritedef]",
       "  GROUP=  12", "image = twelve", "xaxis = -4", "pcximage = a-1,1.pcx", "prevpalette = 1"},
      {"a-1,1.pcx"});
  TSFF built;
  BuildSprites(built, definition);
  EXPECT_EQ(built.PaletteMode(), 1);
  ASSERT_EQ(built.Count(), 1);
  const TSFFSprite& s = built.Sprites[0];
  EXPECT_EQ(s.Group(), 12);
  EXPECT_EQ(s.Image(), 0) << "not a number";
  EXPECT_EQ(s.XAxis(), -4);
  // The name appeared before, but that line came before any sprite existed: with no
  // earlier sprite to designate, the file is loaded and its palette cut.
  EXPECT_TRUE(s.HasPayload());
  EXPECT_TRUE(s.SamePalette());
  EXPECT_FALSE(HasPaletteTrailer(s.Payload));
}

TEST(SffExport, FailuresNameTheFile) {
  QTemporaryDir dir;
  const QString missingFolder = dir.filePath("absent/hero.mvd");
  try {
    ExportSprites(MixedArchive(), Palette(0), missingFolder, false);
    FAIL() << "exported into a folder that does not exist";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(QString(e.what()).contains(dir.filePath("absent/"))) << e.what();
  }
  TSFF sff = MixedArchive();
  // The failure has to come before the open archive is cleared or resized, as the count after it
  // shows.
  EXPECT_THROW(BuildSprites(sff, missingFolder), std::runtime_error);
  EXPECT_EQ(sff.Count(), MixedArchive().Count()) << "the open archive stays";
}

TEST(SffExport, CorpusArchiveComesBack) {
  // The corpus is optional, so its absence skips the test instead of failing it.
  if (mvtest::CorpusDir().isEmpty()) GTEST_SKIP() << "corpus folder absent";
  const QString path = mvtest::CorpusDir() + "/kfm/kfm.sff";
  if (!QFileInfo::exists(path)) GTEST_SKIP() << "kfm/kfm.sff absent from the corpus";
  TSFF original;
  ASSERT_TRUE(original.LoadFromFile(path));
  // As opening does: the first sprite's own palette becomes the current one.
  const QByteArray current = original.Sprites[0].Payload.right(kPaletteSize);
  QTemporaryDir dir;
  const QString definition = dir.filePath("kfm.mvd");
  ExportSprites(original, current, definition, false);
  TSFF built;
  const TBuildResult result = BuildSprites(built, definition);
  EXPECT_TRUE(result.missingFiles.isEmpty());
  EXPECT_TRUE(result.unresolvedLinks.isEmpty());
  ExpectSameSprites(built, original, current);
}

}  // namespace
