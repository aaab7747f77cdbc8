#pragma once
// Saving chosen frames of a video as numbered pictures beside a chosen file name: frame k of
// "D/walk.pcx" goes to "D/walk<k>.pcx" (PCX) or "D/walk<k>.bmp" (Windows bitmap), in 24 bits.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TVideoFile;

enum class TFrameFormat { Pcx, Bmp };

// Where frame `frame` goes for the chosen name: its folder, its name without extension, the
// frame number in decimal, and the format's extension.
QString FrameTarget(const QString& chosenFile, int frame, TFrameFormat format);

struct TFrameExport {
  QStringList Written;     // in the order written
  QList<int> BlackFrames;  // frames that could not be decoded and were written black
  QString Error;           // the write error that ended the loop; empty when all were written
  bool Stopped = false;    // `done` asked to stop before every frame was written
};

// Writes the frames in the order given. A write error stops there: what was written stays.
// `done` (may be empty) hears how many frames are through after each, and answers false to
// stop there (what was written stays).
TFrameExport ExportFrames(TVideoFile& video, const QList<int>& frames, const QString& chosenFile,
                          TFrameFormat format, const std::function<bool(int)>& done = {});
