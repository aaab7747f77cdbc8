#pragma once
// "Exportar para RTF": a script text as a Rich Text document coloured the way the editor
// shows it. The writer is ours and small: one font ("Courier New" at 10 pt, the nearest
// half-point size to the editor's 13 pixels at 96 dpi), one colour table, the title
// "Untitled" and the editor's background behind the text.
//
// The text is 8-bit text of an unknown code page (Windows-1252 or Shift-JIS bytes); it is
// declared as code page 1252 and every byte from 0x80 up goes out as \'hh, so the bytes
// come back unchanged from any reader that keeps the code page.
#include <QByteArray>
#include <QColor>
#include <array>

#include "scripts/CodePage.h"
#include "scripts/MugenTokens.h"

// The RTF font size in half points: 13 px at 96 dpi is 9.75 pt, rounded to 10 pt.
inline constexpr int kRtfFontHalfPoints = 20;

// `colors` holds the colour of each token kind in the order of TMugenTokenKind; an
// invalid colour means the foreground. Bold and italic follow the kinds' default styles.
// An invalid foreground leaves the reader's automatic colour; an invalid background puts
// no shading behind the text. Line ends (CR LF, LF or CR) become \par. The file's bytes are
// read in `page`; characters past ASCII are written as Unicode.
QByteArray MugenTextToRtf(const QByteArray& bytes, TCodePage page, const TMugenWords& words,
                          const std::array<QColor, kMugenTokenKindCount>& colors, QColor foreground,
                          QColor background);
