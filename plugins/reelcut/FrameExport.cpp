/*
 * Writes a list of video frames to numbered picture files, one after another, and collects the
 * outcome in one TFrameExport. A frame that cannot be decoded still gets a file, filled with
 * black, so the numbering has no gaps.
 */
#include "plugins/reelcut/FrameExport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "app/FileWrite.h"
#include "plugins/reelcut/VideoFile.h"
#include "sprites/gfx_pcx.h"

QString FrameTarget(const QString& chosenFile, int frame, TFrameFormat format) {
  const QFileInfo chosen(chosenFile);
  const QString extension =
      format == TFrameFormat::Pcx ? QStringLiteral(".pcx") : QStringLiteral(".bmp");
  // Only the last extension is dropped: "walk.v2.pcx" with frame 7 becomes "walk.v27.pcx".
  return QDir(chosen.absolutePath())
      .filePath(chosen.completeBaseName() + QString::number(frame) + extension);
}

TFrameExport ExportFrames(TVideoFile& video, const QList<int>& frames, const QString& chosenFile,
                          TFrameFormat format, const std::function<bool(int)>& done) {
  TFrameExport result;
  int through = 0;
  for (const int frame : frames) {
    bool decoded = false;
    QImage picture = video.Frame(frame, &decoded);
    if (picture.isNull()) picture = QImage(video.FrameSize(), QImage::Format_RGB888);
    if (!decoded) {
      picture.fill(Qt::black);
      result.BlackFrames << frame;
    }
    const QString target = FrameTarget(chosenFile, frame, format);
    if (format == TFrameFormat::Pcx) {
      try {
        TPCXFile pcx;
        pcx.Assign(picture.convertToFormat(QImage::Format_RGB888));
        pcx.SaveToFile(target);
      } catch (const std::exception& e) {
        // The exception becomes text here, so both formats leave the loop through the same test
        // below.
        result.Error = QString::fromUtf8(e.what());
      }
    } else {
      result.Error = WriteImageFile(picture.convertToFormat(QImage::Format_RGB888), target, "BMP");
    }
    if (!result.Error.isEmpty()) break;
    result.Written << target;
    ++through;
    // An answer of false after the last frame does not count as stopped, since nothing was left to
    // write.
    if (done && !done(through) && through < frames.size()) {
      result.Stopped = true;
      break;
    }
  }
  return result;
}
