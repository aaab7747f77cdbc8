#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "animations/Air.h"
#include "app/FileWrite.h"
#include "app/Helpers.h"
#include "app/IniFile.h"
#include "palettes/act2.h"
#include "sounds/Snd.h"
#include "sprites/Sff.h"
#include "sprites/gfx_pcx.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"

namespace {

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

// Every saver of the program, small files (kept in a write buffer before) and large ones: on a
// full disk each keeps the previous file and says why.
TEST(WriteWholeFile, FullDiskKeepsThePreviousFileAndGivesTheReason) {
  MVTEST_FULL_DISK_OR_SKIP(disk);
  struct Case {
    const char* name;
    std::function<void(const QString&)> save;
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
         TIniFile ini(p);
         ini.WriteString("S", "k", "v");  // written at once
       }},
  };
  for (const Case& c : cases) mvtest::WriteAll(disk.FilePath(c.name), kOld);
  mvtest::WriteAll(disk.FilePath("copied.bin"), kOld);
  mvtest::WriteAll(disk.FilePath("copied.bin.bak"), "older backup");
  disk.Fill();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = disk.FilePath(c.name);
    try {
      c.save(path);
      ADD_FAILURE() << "a save onto a full disk reported success";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(mvtest::ReadAll(path), kOld);
  }
  // A backup copy.
  EXPECT_FALSE(BackupFile(disk.FilePath("copied.bin")));
  EXPECT_EQ(mvtest::ReadAll(disk.FilePath("copied.bin.bak")), "older backup");
}

}  // namespace
