/*
 * Checks that writing files either succeeds in full or leaves the disk as it was, and that saves
 * through links leading out of a character's folder are refused. The failure tests hold a file
 * size limit while a saver or backup runs, so that the system itself refuses the bytes, then lift
 * it and compare file contents and folder listings. Savers report failure in different ways, some
 * by throwing and some by returning a text, and SaveError brings both to one text. The link test
 * builds a tree of links in a temporary folder and compares the refusal text for each target.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "animations/Air.h"
#include "app/Backups.h"
#include "app/FileWrite.h"
#include "app/Helpers.h"
#include "app/IniFile.h"
#include "palettes/act2.h"
#include "sounds/Snd.h"
#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

namespace {

// Put at the target before a save that must fail; reading it back shows the file was neither
// emptied nor partly overwritten.
const QByteArray kOld = "the author's bytes, which must survive";

TEST(WriteWholeFile, ReplacesTheFileAndCreatesNewOnes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.bin");
  mvtest::WriteAll(path, kOld);
  const QByteArray bytes(70000, 'x');  // larger than any write buffer
  EXPECT_EQ(WriteWholeFile(path, bytes), QString());
  EXPECT_EQ(mvtest::ReadAll(path), bytes);
  EXPECT_EQ(WriteWholeFile(dir.filePath("new.bin"), "n"), QString());
  EXPECT_EQ(mvtest::ReadAll(dir.filePath("new.bin")), "n");
  const QString error = WriteWholeFile(dir.filePath("no/such/folder/x.bin"), "x");
  EXPECT_TRUE(error.contains("no/such/folder/x.bin")) << error.toStdString();
}

// What a save threw, or an empty text when it went through.
using TSaver = std::function<void(const QString&)>;
// Savers that return their error as text are wrapped in lambdas that throw it, so failures of
// either sort arrive here as exceptions.
QString SaveError(const TSaver& save, const QString& path) {
  try {
    save(path);
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  }
  return {};
}

// Everything directly in the folder, hidden names included: a temporary copy left behind shows.
QStringList NamesIn(const QString& folder) {
  // Sorting by name gives a fixed order, so listings taken before and after a save can be compared
  // directly.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void ExpectTheSystemsReason(const QString& error) {
  EXPECT_TRUE(error.contains(mvtest::kFileTooLarge)) << error.toStdString();
  EXPECT_FALSE(error.contains("Unknown error")) << error.toStdString();
}

// Every saver of the program, small files (kept in a write buffer before) and large ones: when
// the system refuses the bytes, from the first one or part way, each keeps the previous file,
// leaves nothing of its own beside it and says why.
TEST(WriteWholeFile, AFailedWriteKeepsThePreviousFileAndGivesTheReason) {
  // The copy's source lives in a folder of its own and is written before any limit is held, so
  // only the copy can fail and the source stays out of the listings.
  QTemporaryDir sources;
  const QString copySource = sources.filePath("source.snd");
  mvtest::WriteAll(copySource, QByteArray(5000, 'c'));
  struct Case {
    const char* name;
    TSaver save;
  };
  const Case cases[] = {
      {"tiny.bin",
       [](const QString& p) {
         if (const QString e = WriteWholeFile(p, "0123456789"); !e.isEmpty())
           throw std::runtime_error(e.toStdString());
       }},
      {"large.bin",
       [](const QString& p) {
         if (const QString e = WriteWholeFile(p, QByteArray(300000, 'L')); !e.isEmpty())
           throw std::runtime_error(e.toStdString());
       }},
      {"pal.act", [](const QString& p) { WriteACT(p, mvtest::RampPalette()); }},
      {"anim.air",
       [](const QString& p) {
         TAIR air;
         air.LoadFromBytes("[Begin Action 0]\r\n0,0, 0,0, 5\r\n");
         air.SaveToFile(p);
       }},
      {"sounds.snd",
       [](const QString& p) {
         TSND snd;
         snd.Reset();
         snd.SaveToFile(p);
       }},
      {"sprites.sff",
       [](const QString& p) {
         TSFF sff;
         sff.Reset();
         sff.SaveToFile(p);
       }},
      {"pic.pcx",
       [](const QString& p) {
         QImage image(8, 8, QImage::Format_RGB888);
         image.fill(Qt::red);
         TPCXFile pcx;
         pcx.Assign(image);
         pcx.SaveToFile(p);
       }},
      {"pic.png",
       [](const QString& p) {
         QImage image(8, 8, QImage::Format_RGB888);
         image.fill(Qt::blue);
         if (const QString e = WriteImageFile(image, p); !e.isEmpty())
           throw std::runtime_error(e.toStdString());
       }},
      {"settings.ini",
       [](const QString& p) {
         // The write happens inside WriteString, so its failure can be thrown from there and reach
         // SaveError.
         TIniFile ini(p);
         ini.WriteString("S", "k", "v");  // written at once
       }},
      {"copied.snd", [&copySource](const QString& p) { CopyFileData(copySource, p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir free;
    const QString sized = free.filePath(c.name);
    ASSERT_EQ(SaveError(c.save, sized), QString());
    // A first save without a limit tells how large the result is, so that half of it cuts the
    // write part way: 5 of 10 bytes for tiny.bin, 150000 of 300000 for large.bin. The size must
    // exceed 1, since half of 1 rounds down to 0 and would repeat the first limit.
    const qint64 size = QFileInfo(sized).size();
    ASSERT_GT(size, 1);
    for (const qint64 limit : {qint64(0), size / 2}) {
      SCOPED_TRACE(limit);
      QTemporaryDir dir;
      const QString path = dir.filePath(c.name);
      mvtest::WriteAll(path, kOld);
      const QStringList before = NamesIn(dir.path());
      QString error;
      {
        // The limit lasts for this block alone. The old file is written before it and the checks
        // run after it, because the limit would hit the test's own writes too.
        const mvtest::TFileSizeLimit held(limit);
        ASSERT_TRUE(held.Held());
        error = SaveError(c.save, path);
      }
      ExpectTheSystemsReason(error);
      EXPECT_TRUE(error.contains(path)) << error.toStdString();
      EXPECT_EQ(mvtest::ReadAll(path), kOld);
      EXPECT_EQ(NamesIn(dir.path()), before);
    }
  }
}

// Backups copy a piece at a time; a copy the system cuts short leaves no backup that is only
// part of the file, neither beside it nor in the store, and an older backup stays whole.
TEST(WriteWholeFile, AFailedBackupLeavesNoPartOfTheFile) {
  QTemporaryDir dir;
  const mvtest::UserDataIn userData(dir.filePath("user"));
  const QString path = dir.filePath("chars/kfm.sff");
  const QByteArray large(200000, 'n');
  for (const qint64 limit : {qint64(0), large.size() / 2}) {
    SCOPED_TRACE(limit);
    mvtest::WriteAll(path, large);
    // Starts as true, so that only a false returned by BackupFile can satisfy the check after the
    // limit is lifted.
    bool backedUp = true;
    {
      const mvtest::TFileSizeLimit held(limit);
      ASSERT_TRUE(held.Held());
      backedUp = BackupFile(path);
    }
    EXPECT_FALSE(backedUp);
    EXPECT_EQ(NamesIn(dir.filePath("chars")), QStringList{"kfm.sff"});
    EXPECT_TRUE(BackupGenerations(path).empty());
    EXPECT_TRUE(NamesIn(BackupStoreFolderFor(path)).isEmpty());

    QString error;
    {
      const mvtest::TFileSizeLimit held(limit);
      error = CopyToNewFile(path, path + ".copy");
    }
    ExpectTheSystemsReason(error);
    EXPECT_EQ(NamesIn(dir.filePath("chars")), QStringList{"kfm.sff"});
  }

  // With a backup of an earlier edit kept, a failing one leaves it as it was.
  mvtest::WriteAll(path, "first edit");
  ASSERT_TRUE(BackupFile(path));
  const std::vector<TBackupGeneration> kept = BackupGenerations(path);
  // One successful backup gives two generations here, both holding the same bytes, and the failing
  // backup must leave both in place.
  ASSERT_EQ(kept.size(), 2u);
  mvtest::WriteAll(path, large);
  bool backedUp = true;
  {
    const mvtest::TFileSizeLimit held(large.size() / 2);
    backedUp = BackupFile(path);
  }
  EXPECT_FALSE(backedUp);
  const std::vector<TBackupGeneration> after = BackupGenerations(path);
  ASSERT_EQ(after.size(), kept.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].Path, kept[i].Path);
    EXPECT_EQ(mvtest::ReadAll(after[i].Path), "first edit");
  }
}

// Links made in the test, each named inside the character's folder unless said otherwise.
struct TLinkCase {
  const char* what;
  QString target;
  // The character's folder as the caller names it, possibly through a link; when empty, nothing is
  // refused.
  QString folder;
  QString leadsTo;  // empty when the save may go ahead
};

TEST(LinkOutsideRefusal, RefusesEveryWayOutOfTheCharacterAndNothingElse) {
  QTemporaryDir temp;
  // The temporary folder may itself be reached through a link. Resolving it first makes the
  // expected paths match the resolved ones in the refusal.
  const QString root = QFileInfo(temp.path()).canonicalFilePath();
  const QString character = root + "/chars/kfm";
  const QString elsewhere = root + "/elsewhere";
  mvtest::WriteAll(character + "/kfm.sff", "sprites");
  mvtest::WriteAll(character + "/sub/inner.cns", "states");
  mvtest::WriteAll(elsewhere + "/victim.act", "someone else's palette");
  mvtest::WriteAll(elsewhere + "/x.air", "someone else's animation");
  const struct {
    QString link, leadsTo;
  } links[] = {
      {character + "/out.act", elsewhere + "/victim.act"},
      {character + "/chain.act", character + "/out.act"},
      {character + "/relative.act", "../../elsewhere/victim.act"},
      {character + "/dangling.act", elsewhere + "/not-yet.act"},
      {character + "/dangling-in.act", character + "/not-yet.act"},
      {character + "/in.cns", character + "/sub/inner.cns"},
      {character + "/chain-in.cns", character + "/in.cns"},
      {character + "/linked", elsewhere},
      {character + "/sublink", character + "/sub"},
      {character + "/loop1", character + "/loop2"},
      {character + "/loop2", character + "/loop1"},
      {elsewhere + "/to-char.sff", character + "/kfm.sff"},
      {elsewhere + "/to-victim.act", elsewhere + "/victim.act"},
      {root + "/charlink", character},
  };
  // The target comes first in this call and the link's own name second. Some targets do not exist
  // when their link is made, which the dangling links and the loop need.
  for (const auto& l : links) ASSERT_TRUE(QFile::link(l.leadsTo, l.link)) << l.link.toStdString();

  // What counts is whether a link takes the save out of the folder. A plain file outside is
  // accepted, as is an outside link leading in. For a new file below a linked folder, the folder's
  // link decides. A loop has no final target, so words stand in its place.
  const TLinkCase cases[] = {
      {"a plain file", character + "/kfm.sff", character, {}},
      {"a file not made yet", character + "/new.sff", character, {}},
      {"a file in a subfolder", character + "/sub/inner.cns", character, {}},
      {"a link that stays inside", character + "/in.cns", character, {}},
      {"a link to a link that stays inside", character + "/chain-in.cns", character, {}},
      {"a dangling link that stays inside", character + "/dangling-in.act", character, {}},
      {"a folder link that stays inside", character + "/sublink/inner.cns", character, {}},
      {"no character folder", character + "/out.act", {}, {}},
      {"a plain file outside", elsewhere + "/x.air", character, {}},
      {"a link from outside into the folder", elsewhere + "/to-char.sff", character, {}},
      {"the folder named through a link", root + "/charlink/kfm.sff", root + "/charlink", {}},
      {"a link leading out", character + "/out.act", character, elsewhere + "/victim.act"},
      {"a link to a link leading out", character + "/chain.act", character,
       elsewhere + "/victim.act"},
      {"a relative link leading out", character + "/relative.act", character,
       elsewhere + "/victim.act"},
      {"a dangling link leading out", character + "/dangling.act", character,
       elsewhere + "/not-yet.act"},
      {"a file in a folder link leading out", character + "/linked/x.air", character,
       elsewhere + "/x.air"},
      {"a new file in a folder link leading out", character + "/linked/new.air", character,
       elsewhere + "/new.air"},
      {"a link outside leading elsewhere", elsewhere + "/to-victim.act", character,
       elsewhere + "/victim.act"},
      {"a link leading out of a folder named through a link", root + "/charlink/out.act",
       root + "/charlink", elsewhere + "/victim.act"},
      {"a loop of links", character + "/loop1", character, "a loop of links"},
  };
  for (const TLinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QString refusal = LinkOutsideRefusal(c.target, c.folder);
    if (c.leadsTo.isEmpty()) {
      EXPECT_EQ(refusal, QString());
      continue;
    }
    // The target and folder appear as the caller gave them, while the middle name is the end of
    // the chain: chain.act reports victim.act, not out.act. Passing the three names in one arg
    // call keeps a percent sign in a path from being taken for a placeholder.
    EXPECT_EQ(refusal, QStringLiteral("\"%1\" is a link to \"%2\", outside the character's "
                                      "folder \"%3\"; not saved.")
                           .arg(c.target, c.leadsTo, c.folder));
  }
  // Asking for a refusal must not touch the file a link leads to.
  EXPECT_EQ(mvtest::ReadAll(elsewhere + "/victim.act"), "someone else's palette");
}

}  // namespace
