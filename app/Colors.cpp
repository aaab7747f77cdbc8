/*
 * Converts colour values to and from text and QColor. A plain value holds red in its lowest byte,
 * then green, then blue; a top byte of FF marks a system colour instead, with its index in the
 * lowest byte. One name table serves both text directions and is tried before the numeric forms.
 * System colours are looked up in the palette passed with each call, so one value can give
 * different QColors.
 */
#include "app/Colors.h"

#include <array>
#include <iterator>

namespace {

struct NamedColor {
  const char* name;
  TColor value;
};

// Or-ing in an index gives the whole value: clWindow is 0xFF000005. ToQColor tests for this same
// top byte.
constexpr TColor kSystem = static_cast<TColor>(0xFF000000);

// Plain colours first, then the system colours by their index, then the two specials.
const NamedColor kNames[] = {
    {"clBlack", RGBToColor(0, 0, 0)},
    {"clMaroon", RGBToColor(128, 0, 0)},
    {"clGreen", RGBToColor(0, 128, 0)},
    {"clOlive", RGBToColor(128, 128, 0)},
    {"clNavy", RGBToColor(0, 0, 128)},
    {"clPurple", RGBToColor(128, 0, 128)},
    {"clTeal", RGBToColor(0, 128, 128)},
    {"clGray", RGBToColor(128, 128, 128)},
    {"clSilver", RGBToColor(192, 192, 192)},
    {"clRed", RGBToColor(255, 0, 0)},
    {"clLime", RGBToColor(0, 255, 0)},
    {"clYellow", RGBToColor(255, 255, 0)},
    {"clBlue", RGBToColor(0, 0, 255)},
    {"clFuchsia", RGBToColor(255, 0, 255)},
    {"clAqua", RGBToColor(0, 255, 255)},
    {"clWhite", RGBToColor(255, 255, 255)},
    {"clMoneyGreen", RGBToColor(192, 220, 192)},
    {"clSkyBlue", RGBToColor(166, 202, 240)},
    {"clCream", RGBToColor(255, 251, 240)},
    {"clMedGray", RGBToColor(160, 160, 164)},
    {"clScrollBar", kSystem | 0},
    {"clBackground", kSystem | 1},
    {"clActiveCaption", kSystem | 2},
    {"clInactiveCaption", kSystem | 3},
    {"clMenu", kSystem | 4},
    {"clWindow", kSystem | 5},
    {"clWindowFrame", kSystem | 6},
    {"clMenuText", kSystem | 7},
    {"clWindowText", kSystem | 8},
    {"clCaptionText", kSystem | 9},
    {"clActiveBorder", kSystem | 10},
    {"clInactiveBorder", kSystem | 11},
    {"clAppWorkSpace", kSystem | 12},
    {"clHighlight", kSystem | 13},
    {"clHighlightText", kSystem | 14},
    {"clBtnFace", kSystem | 15},
    {"clBtnShadow", kSystem | 16},
    {"clGrayText", kSystem | 17},
    {"clBtnText", kSystem | 18},
    {"clInactiveCaptionText", kSystem | 19},
    {"clBtnHighlight", kSystem | 20},
    {"cl3DDkShadow", kSystem | 21},
    {"cl3DLight", kSystem | 22},
    {"clInfoText", kSystem | 23},
    {"clInfoBk", kSystem | 24},
    {"clHotLight", kSystem | 26},
    {"clGradientActiveCaption", kSystem | 27},
    {"clGradientInactiveCaption", kSystem | 28},
    {"clMenuHighlight", kSystem | 29},
    {"clMenuBar", kSystem | 30},
    {"clNone", clNone},
    {"clDefault", clDefault},
};

// The palette role that best stands for each system colour index (-1: a fixed colour).
QColor SystemColor(int index, const QPalette& p) {
  // An index without a case of its own, such as 15 (clBtnFace) or the unnamed 25, takes the Window
  // role.
  switch (index) {
    case 5:
      return p.color(QPalette::Base);
    case 7:
    case 8:
    case 18:
      return p.color(QPalette::Text);
    case 9:
    case 14:
      return p.color(QPalette::HighlightedText);
    case 13:
    case 29:
    case 2:
    case 27:
      return p.color(QPalette::Highlight);
    case 16:
    case 6:
      return p.color(QPalette::Dark);
    case 17:
    case 19:
      return p.color(QPalette::PlaceholderText);
    case 20:
    case 22:
      return p.color(QPalette::Light);
    case 21:
      return p.color(QPalette::Shadow);
    case 23:
      return p.color(QPalette::ToolTipText);
    case 24:
      return p.color(QPalette::ToolTipBase);
    case 26:
      return p.color(QPalette::Link);
    default:
      return p.color(QPalette::Window);
  }
}

}  // namespace

QString ColorToString(TColor color) {
  for (const NamedColor& n : kNames)
    if (n.value == color) return QString::fromLatin1(n.name);
  // A value without a name becomes eight zero-padded hex digits: system index 25 gives
  // "$FF000019", which StringToColor reads back to the same value.
  return QStringLiteral("$%1").arg(static_cast<quint32>(color), 8, 16, QLatin1Char('0')).toUpper();
}

// Writes *color only on success, so the caller's earlier value survives text that cannot be read.
bool StringToColor(const QString& text, TColor* color) {
  const QString t = text.trimmed();
  for (const NamedColor& n : kNames) {
    if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
      *color = n.value;
      return true;
    }
  }
  // Hex is read as unsigned, decimal as signed 32 bits: "$FF" and "255" both give pure red,
  // "-16777211" gives 0xFF000005 (clWindow), and a decimal above 2147483647 fails, as does empty
  // text.
  bool ok = false;
  quint32 v = 0;
  if (t.startsWith(QLatin1Char('$')))
    v = t.mid(1).toUInt(&ok, 16);
  else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = t.mid(2).toUInt(&ok, 16);
  else
    v = static_cast<quint32>(t.toInt(&ok, 10));
  if (ok) *color = static_cast<TColor>(v);
  return ok;
}

QColor ToQColor(TColor color, const QPalette& palette) {
  // Both become an invalid QColor, which FromQColor turns into clNone, so clDefault does not
  // survive the way there and back.
  if (color == clNone || color == clDefault) return QColor();
  const auto v = static_cast<quint32>(color);
  // Any top byte other than FF is ignored and the lower three are unpacked: 0x00563412 is red 18,
  // green 52, blue 86.
  if ((v & 0xFF000000u) == 0xFF000000u) return SystemColor(static_cast<int>(v & 0xFF), palette);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF));
}

// A system colour that went through ToQColor comes back as the fixed RGB it had in that palette;
// alpha is dropped.
TColor FromQColor(const QColor& color) {
  if (!color.isValid()) return clNone;
  return RGBToColor(color.red(), color.green(), color.blue());
}
