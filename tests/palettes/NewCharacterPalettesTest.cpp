/*
 * Checks how a document's pages become palette files beside a character definition.
 * ListPalettesBeside both writes files and updates the document, so the tests look at the returned
 * list, the disk and the pages' names afterwards. The folders are prepared first, because the
 * chosen names depend on what already exists there.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "palettes/PaletteDocument.h"
#include "palettes/act2.h"
#include "support/TestSupport.h"

namespace {

TPalFiles Page(const QString& file, const QString& templateName, char shade) {
  TPalFiles page;
  page.FileName = file;
  page.TemplateName = templateName;
  page.Colors = QByteArray(768, shade);
  return page;
}

// A new character's palettes land beside its definition: template colours under the
// template's names, the author's own colours as palN.act, saved files inside the folder where
// they are, others copied in; nothing existing is written over and blank pages are left out.
TEST(NewCharacterPalettesTest, WritesAndListsEachPageBesideTheDefinition) {
  QTemporaryDir dir, elsewhere;
  const QString folder = dir.filePath("new");
  QDir().mkpath(folder + "/pals");
  mvtest::WriteAll(folder + "/kfm.act", "taken");  // an author's file of the template's name
  const QString inside = folder + "/pals/own.act";
  WriteACT(inside, QByteArray(768, 'i'));
  const QString outside = elsewhere.filePath("far.act");
  WriteACT(outside, QByteArray(768, 'o'));

  // Page 1 is all zero, so six pages give five files. The template name is wanted twice and
  // already taken on disk, hence kfm-2.act and kfm-3.act; pal3.act is third in the list although
  // its page is the fourth.
  TPaletteDocument palettes;
  palettes.Pages = {Page({}, "kfm.act", 'a'), Page({}, {}, 0),        Page(inside, {}, 'i'),
                    Page({}, {}, 'm'),        Page(outside, {}, 'o'), Page({}, "kfm.act", 'b')};
  // Page 0 alone is left modified, so the later check shows that writing cleared its mark; pages
  // 3, 4 and 5 must be written although they count as saved.
  for (int page = 0; page < palettes.Count(); ++page) palettes.MarkPageSaved(page);
  palettes.MarkPageModified(0);

  const QStringList listed = ListPalettesBeside(folder, palettes);
  EXPECT_EQ(listed, (QStringList{"kfm-2.act", "pals/own.act", "pal3.act", "far.act", "kfm-3.act"}));
  EXPECT_EQ(mvtest::ReadAll(folder + "/kfm.act"), "taken") << "never written over";
  // One shade per listed file, not per page: the blank page has no letter here.
  const char shades[] = {'a', 'i', 'm', 'o', 'b'};
  for (int n = 0; n < listed.size(); ++n)
    EXPECT_EQ(ReadACT(folder + "/" + listed[n]), QByteArray(768, shades[n]))
        << listed[n].toStdString();
  EXPECT_EQ(palettes.Pages[0].FileName, folder + "/kfm-2.act");
  EXPECT_TRUE(palettes.Pages[1].FileName.isEmpty()) << "the blank page stays untitled";
  EXPECT_EQ(palettes.Pages[2].FileName, inside);
  EXPECT_EQ(palettes.Pages[4].FileName, folder + "/far.act") << "the page is the copy now";
  EXPECT_FALSE(palettes.PageModified(0)) << "written pages count as saved";
  EXPECT_EQ(mvtest::ReadAll(outside).size(), 768) << "the outside file is left as it was";
}

TEST(NewCharacterPalettesTest, TwelveAtMostAndAFailedWriteNamesTheFile) {
  QTemporaryDir dir;
  TPaletteDocument palettes;
  // Starting at 'A' keeps every page non-blank, so the limit alone drops the last two; Pages[12]
  // is the first of them.
  for (int n = 0; n < 14; ++n) palettes.Pages.push_back(Page({}, {}, char('A' + n)));
  EXPECT_EQ(ListPalettesBeside(dir.path(), palettes).size(), 12);
  EXPECT_TRUE(palettes.Pages[12].FileName.isEmpty());

  TPaletteDocument one;
  one.Pages.push_back(Page({}, "kfm.act", 'x'));
  const QString missing = dir.filePath("no/such/folder");
  try {
    ListPalettesBeside(missing, one);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("kfm.act")) << e.what();
  }
  EXPECT_TRUE(one.Pages[0].FileName.isEmpty());
}

}  // namespace
