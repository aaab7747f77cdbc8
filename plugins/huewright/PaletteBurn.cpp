/*
 * Redraws a list of pictures with one palette and saves each as an 8-bit PCX. BurnPalette converts
 * the palette once, then reads, converts, names and saves row by row, taking each target path from
 * BurnTarget. Exceptions are caught inside the loop, so a failing row ends only itself and its
 * reason is kept.
 */
#include "plugins/huewright/PaletteBurn.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <stdexcept>

#include "palettes/act2.h"
#include "plugins/huewright/HuePalette.h"
#include "plugins/huewright/HueSession.h"
#include "sprites/SprImage.h"
#include "sprites/gfx_pcx.h"

namespace {

// The picture in 24 bits; throws with the reason when it cannot be read.
QImage ReadPicture(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix != QLatin1String("pcx") && suffix != QLatin1String("bmp"))
    throw std::runtime_error(
        QStringLiteral("\"%1\" is neither a PCX file nor a bitmap").arg(path).toStdString());
  return ReadHuePicture(path).convertToFormat(QImage::Format_RGB888);
}

}  // namespace

QString BurnTarget(const QString& row, int position, const QString& chosenFile, bool useName) {
  const QFileInfo chosen(chosenFile);
  const QString name = useName ? QFileInfo(QFileInfo(row).fileName()).completeBaseName()
                               : chosen.completeBaseName() + QString::number(position);
  return QDir(chosen.absolutePath()).filePath(name + QStringLiteral(".pcx"));
}

TBurnResult BurnPalette(const QStringList& files, const QString& chosenFile, bool useName,
                        const THuePalette& palette, const std::function<void(int)>& done) {
  TBurnResult result;
  const QByteArray imageOrder = ColorTableToPalette(palette.ColorTable());
  for (int position = 0; position < files.size(); ++position) {
    const QString& file = files[position];
    try {
      const QImage rendered = ConvertTo8Bit(ReadPicture(file), &imageOrder);
      TPCXFile pcx;
      pcx.Assign(rendered);
      const QString target = BurnTarget(file, position, chosenFile, useName);
      pcx.SaveToFile(target);
      // Reached only when the save did not throw, so a row lands in written or in skipped, not
      // both.
      result.written.append(target);
    } catch (const std::exception& e) {
      result.skipped.append({file, QString::fromStdString(e.what())});
    }
    // Skipped rows count too: three files report 1, 2 and 3.
    if (done) done(position + 1);
  }
  return result;
}
