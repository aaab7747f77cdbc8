#pragma once
// "Insert the palette into images": each listed picture is redrawn with one palette and
// written beside the chosen file as an 8-bit PCX.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class THuePalette;

struct TBurnResult {
  QStringList written;                         // target files, in list order
  QList<std::pair<QString, QString>> skipped;  // source file and why it was skipped
};

// The file row `position` of the list goes to: with `useName`, the chosen file's folder + the
// row's file name without its extension + ".pcx"; otherwise the chosen file's folder and name
// without extension + the position + ".pcx". Only the row's file name counts, so a row never
// leads outside the chosen file's folder.
QString BurnTarget(const QString& row, int position, const QString& chosenFile, bool useName);

// Reads each file by its extension (".bmp" as a bitmap, ".pcx" with the PCX reader), draws it
// onto an 8-bit picture with the palette (each pixel the nearest colour) and writes it to
// BurnTarget as an 8-bit PCX, replacing any file there. A file that cannot be read or written
// is skipped and the rest still written. `done` (may be empty) hears how many rows are through
// after each row.
TBurnResult BurnPalette(const QStringList& files, const QString& chosenFile, bool useName,
                        const THuePalette& palette, const std::function<void(int)>& done = {});
