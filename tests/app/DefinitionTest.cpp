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
