#pragma once
// ACT palette files and the two orders palettes come in.
//
// A palette here is 768 bytes: 256 colours of red, green, blue. In image order entry i is
// colour index i of the 8-bit sprites (the PCX trailer order). ACT files store ACT order,
// where entry i is image colour 255 - i, so the last entry of a file is the transparent
// colour 0. An ACT file has no header; files with extra bytes in front exist, so a reader
// takes the last 768 bytes.
#include <QtGui/qrgb.h>

#include <QByteArray>
#include <QList>
#include <QString>

inline constexpr qsizetype kActBytes = 768;

// The last 768 bytes of the file, in ACT order. Throws std::runtime_error naming the file
// when it cannot be read or holds fewer than 768 bytes.
QByteArray ReadACT(const QString& path);

// The last 768 bytes of a file's contents; empty when there are fewer than 768, since such
// a file holds no complete palette.
QByteArray ReadACTBytes(const QByteArray& fileBytes);

// Writes exactly the 768 bytes given (ACT order), replacing the file through a temporary
// one. Throws std::invalid_argument for any other size and std::runtime_error naming the
// file when it cannot be written; either way the previous file stays as it was.
void WriteACT(const QString& path, const QByteArray& actOrderColors);

// Image order to ACT order and back: entry i trades places with entry 255 - i, the three
// bytes of each colour keep their order. Applied twice it gives back its input. Other
// sizes reverse their whole 3-byte entries and keep any odd bytes at the end.
QByteArray ReverseEntries(const QByteArray& palette);

// A palette in image order as a QImage colour table of 256 opaque colours; entries missing
// from a short palette are black.
QList<QRgb> PaletteToColorTable(const QByteArray& imageOrder);

// A QImage colour table as a 768-byte palette in image order: alpha dropped, a short table
// padded with black, entries past 256 left out.
QByteArray ColorTableToPalette(const QList<QRgb>& colorTable);
