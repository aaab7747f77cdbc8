#pragma once
// Colours as the settings file stores them: a 32-bit value laid out 0x00BBGGRR, written as
// a colour name when it has one and otherwise as "$" plus eight hex digits. Values with the
// top byte 0xFF stand for the desktop's current system colours ("clBtnFace", ...);
// `clNone` means "no colour of its own".
#include <QColor>
#include <QPalette>
#include <QString>
#include <QtGlobal>

using TColor = qint32;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor RGBToColor(int r, int g, int b) {
  return r | (g << 8) | (b << 16);
}

// Name or "$00BBGGRR".
QString ColorToString(TColor color);
// Accepts names (any letter case), "$hex", "0xhex" and decimal numbers; false when the
// text is none of these.
bool StringToColor(const QString& text, TColor* color);

// The colour to paint with; invalid for clNone/clDefault so callers fall back to their own.
QColor ToQColor(TColor color, const QPalette& palette = QPalette());
TColor FromQColor(const QColor& color);
