// Sprite-definition texts are written by hand as often as by the export: any bytes must
// build without a crash, and every link built must designate an earlier sprite.
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "sprites/SffExport.h"
#include "sprites/gfx_pcx.h"

namespace {

// A folder with one real picture, so names in the input can find a file.
const QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  static const bool ready = [] {
    QImage picture(3, 2, QImage::Format_Indexed8);
    picture.setColorCount(256);
    picture.fill(1);
    QFile file(dir.filePath(QStringLiteral("a-0,0.pcx")));
    return file.open(QIODevice::WriteOnly) && file.write(EncodePCX(picture)) > 0;
  }();
  (void)ready;
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = Folder().filePath(QStringLiteral("fuzz.mvd"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  TSFF sff;
  try {
    BuildSprites(sff, path);
  } catch (const std::exception&) {
  }
  for (int i = 0; i < sff.Count(); ++i) {
    const TSFFSprite& s = sff.Sprites[i];
    if (!s.HasPayload() && s.LinkIndex() != 0 && s.LinkIndex() >= i) abort();
  }
  return 0;
}
