#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/Definition.h"
#include "app/IniStream.h"
#include "support/TestSupport.h"

namespace {

TINIStream Ini(const QByteArray& text) {
  TINIStream ini;
  ini.LoadFromBytes(text);
  return ini;
}

}  // namespace

TEST(Definition, ReadsFieldsAsTheEngineWritesThem) {
  const TINIStream ini = Ini(
      "; a comment\r\n[Info]\r\nname = \"Kung Fu Man\" ;the name\r\ndisplayname=\"K\x93" "F\"\r\n"
      "author = \"Elec\"\r\n[Info]\r\nname = Second\r\n"
      "[Files]\r\nsprite = kfm.sff   \r\ncns = kfm.cns\r\nst = kfm.cns\r\nstcommon=common1.cns\r\n"
      "pal10 = ten.act\r\nst2 = extra.st\r\n[Arcade]\r\nintro.storyboard = intro.def\r\n");
  const TDefinition def = ReadDefinition(ini, QDate(2026, 12, 15));
  EXPECT_EQ(def.Name, "Kung Fu Man") << "quotes and comment go, the second [Info] is ignored";
  EXPECT_EQ(def.DisplayName, "K\x93" "F");
  EXPECT_EQ(def.Sprite, "kfm.sff");
  EXPECT_EQ(def.St, "kfm.cns");
  EXPECT_EQ(def.Palettes, QList<QByteArray>{"ten.act"}) << "pal1 is not found in pal10's line";
  EXPECT_EQ(def.ExtraStates, QList<QByteArray>{"extra.st"});
  EXPECT_EQ(def.IntroStoryboard, "intro.def");
  EXPECT_EQ(def.Date, "12,15,2026") << "absent: today";
  EXPECT_EQ(def.PalDefaults, "1,2,3,4,5");
  EXPECT_EQ(DefinitionKindOf(ini), TDefinitionKind::Character);
  EXPECT_EQ(DefinitionKindOf(Ini("[StageInfo]\r\n[SceneDef]\r\n")), TDefinitionKind::Stage);
  EXPECT_EQ(DefinitionKindOf(Ini("[SceneDef]\r\nspr = a/b.sff\r\n")), TDefinitionKind::Storyboard);
}

TEST(Definition, WritingKeepsOtherLinesAndMovesRewrittenPalettesToTheEnd) {
  QTemporaryDir dir;
  const QString path = dir.filePath("c.def");
  mvtest::WriteAll(path,
                   "; Sample\r\n[Info]\r\nname = \"Old\"  ; old name\r\n"
                   "localcoord = 320,240\r\n\r\n[Files]\r\npal1 = a.act\r\npal2 = b.act\r\n"
                   "pal3 = c.act\r\npal4 = d.act\r\npal5 = e.act\r\nsprite = old.sff\r\n");
  TDefinition def = ReadDefinition(Ini(mvtest::ReadAll(path)));
  def.Name = "New \x82\xa0";
  def.Palettes = {"x.act", "y.act", "z.act"};
  def.Sprite = "new.sff";
  WriteDefinition(path, def);
  const QByteArray written = mvtest::ReadAll(path);
  EXPECT_TRUE(written.startsWith("; Sample\r\n[Info]\r\nname=\"New \x82\xa0\"\r\nlocalcoord = 320,240"))
      << written.toStdString();
  const qsizetype files = written.indexOf("[Files]");
  const QByteArray filesPart = written.mid(files, written.indexOf("[Arcade]") - files);
  EXPECT_EQ(filesPart,
            "[Files]\r\npal4 = d.act\r\npal5 = e.act\r\nsprite=new.sff\r\nsound=\r\nanim=\r\n"
            "cmd=\r\ncns=\r\nst=\r\nstcommon=\r\npal1=x.act\r\npal2=y.act\r\npal3=z.act\r\n\r\n");
  // What was written reads back as it was given.
  const TDefinition back = ReadDefinition(Ini(written));
  EXPECT_EQ(back.Name, def.Name);
  EXPECT_EQ(back.Palettes, (QList<QByteArray>{"x.act", "y.act", "z.act", "d.act", "e.act"}));
}

TEST(Definition, StageAndStoryboardSpritesAndLooseFileNames) {
  EXPECT_EQ(StageSpriteField(Ini("[StageInfo]\r\n[BGdef]\r\nspr = stages/kfm.sff\r\n")), "kfm.sff");
  EXPECT_EQ(StageSpriteField(Ini("[BGdef]\r\nspr = Stages\\sub/a.sff\r\n")), "sub\\a.sff");
  EXPECT_EQ(StoryboardSpriteField(Ini("[SceneDef]\r\nspr = data/intro.sff\r\n")),
            "data\\intro.sff");

  QTemporaryDir dir;
  QDir(dir.path()).mkpath("Sub");
  mvtest::WriteAll(dir.filePath("Sub/KFM.SFF"), "x");
  EXPECT_EQ(ResolveDefinitionField(dir.path(), "sub\\kfm.sff"), dir.filePath("Sub/KFM.SFF"));
  EXPECT_TRUE(ResolveDefinitionField(dir.path(), "missing.sff").isEmpty());
  EXPECT_TRUE(ResolveDefinitionField(dir.path(), "  ").isEmpty());
}

TEST(Definition, ReadAsWrittenLeavesAbsentFieldsEmpty) {
  const TINIStream ini = Ini("[Info]\r\nname = \"Lone\"\r\n[Files]\r\nsprite = lone.sff\r\n");
  const TDefinition def = ReadDefinitionAsWritten(ini);
  EXPECT_EQ(def.Name, "Lone");
  EXPECT_EQ(def.Sprite, "lone.sff");
  EXPECT_TRUE(def.Date.isEmpty()) << def.Date.toStdString();
  EXPECT_TRUE(def.PalDefaults.isEmpty()) << def.PalDefaults.toStdString();
  EXPECT_TRUE(def.MugenVersion.isEmpty());
  const TDefinition full =
      ReadDefinitionAsWritten(Ini("[Info]\r\nversiondate = 01,02,2003\r\npal.defaults = 3\r\n"));
  EXPECT_EQ(full.Date, "01,02,2003");
  EXPECT_EQ(full.PalDefaults, "3");
}

TEST(Definition, FieldTextsAreWindows1252AndKeepEveryByte) {
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  const QString shown = DefinitionFieldText(all);
  ASSERT_EQ(shown.size(), 256);
  EXPECT_EQ(DefinitionFieldBytes(shown), all);
  EXPECT_TRUE(FirstUnstorable(shown).isEmpty());

  const struct {
    char16_t character;
    quint8 byte;
  } table[] = {{u'\u20AC', 0x80}, {u'\u201A', 0x82}, {u'\u0192', 0x83}, {u'\u2026', 0x85},
               {u'\u0160', 0x8A}, {u'\u017D', 0x8E}, {u'\u2018', 0x91}, {u'\u201D', 0x94},
               {u'\u2014', 0x97}, {u'\u2122', 0x99}, {u'\u0178', 0x9F}, {u'\u00E9', 0xE9},
               {u'\u00A0', 0xA0}, {u'\u0081', 0x81}, {u'\u009D', 0x9D}, {u'A', 'A'}};
  for (const auto& t : table) {
    const QString text(QChar(t.character));
    SCOPED_TRACE(int(t.byte));
    EXPECT_EQ(DefinitionFieldBytes(text), QByteArray(1, static_cast<char>(t.byte)));
    EXPECT_EQ(DefinitionFieldText(QByteArray(1, static_cast<char>(t.byte))), text);
  }
  EXPECT_EQ(DefinitionFieldBytes(QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC")), "Caf\xE9 \x80");

  EXPECT_EQ(FirstUnstorable(QString::fromUtf8("ab\xCE\xA9"
                                              "c")),
            QString::fromUtf8("\xCE\xA9"));
  EXPECT_EQ(FirstUnstorable(QString::fromUtf8("x\xF0\x9F\x98\x80")),
            QString::fromUtf8("\xF0\x9F\x98\x80"))
      << "a surrogate pair whole";
  EXPECT_EQ(FirstUnstorable(QString::fromUtf8("\xE6\x97\xA5")), QString::fromUtf8("\xE6\x97\xA5"));
}
