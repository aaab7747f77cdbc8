/*
 * Holds 256 opaque colours with a set of selected slots and does the arithmetic on them. Clicks
 * build the selection, and most colour operations then change just the marked slots, while Merge,
 * RemoveDuplicates and AddNewColors ignore the marks. Hue and Offsets read BaseColors and write
 * Colors, so the reference must be set before they are used. File errors come back as text,
 * whereas bad arguments throw.
 */
#include "plugins/huewright/HuePalette.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/Helpers.h"
#include "palettes/PaletteEffects.h"
#include "palettes/act2.h"

namespace {

void CheckSlot(int slot) {
  if (slot < 0 || slot >= kHueSlots)
    throw std::out_of_range("palette slot " + std::to_string(slot) + " is outside 0-255");
}

// Channel start + (end - start) x g / n; C++ division already truncates toward zero.
int Step(int start, int end, int g, int n) {
  // Multiplying before dividing keeps small spans alive: from 10 to 13 over 4 slots gives 10, 10,
  // 11, 12, while dividing first would add 0 each time.
  return start + (end - start) * g / n;
}

int Halfway(int a, int b) {
  return std::min(a, b) + std::abs(a - b) / 2;
}

}  // namespace

THuePalette::THuePalette() {
  // qRgb sets alpha to 255, whereas the zeroed arrays would hold transparent black, which compares
  // unequal to opaque black.
  Colors.fill(qRgb(0, 0, 0));
  BaseColors.fill(qRgb(0, 0, 0));
}

THuePalette::TClick THuePalette::Click(int slot, Qt::MouseButton button,
                                       Qt::KeyboardModifiers modifiers) {
  CheckSlot(slot);
  if (button == Qt::RightButton) {
    Selected.reset(slot);
    return TClick::Deselected;
  }
  // Keypad and group-switch flags say where a key sits, not what the user held down.
  const Qt::KeyboardModifiers held =
      modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  LastClicked = slot;
  if (held == Qt::ControlModifier) {
    Selected.set(slot);
    return TClick::Added;
  }
  Selected.reset();
  if (held == Qt::ShiftModifier) {
    // Anchor stays put here, so after a plain click on 10, Shift on 14 selects 10-14 and Shift on
    // 6 then selects 6-10.
    for (int k = std::min(Anchor, slot); k <= std::max(Anchor, slot); ++k) Selected.set(k);
    return TClick::Range;
  }
  Selected.set(slot);
  Anchor = slot;
  return TClick::Single;
}

QList<QRgb> THuePalette::ColorTable() const {
  QList<QRgb> table(kHueSlots);
  for (int i = 0; i < kHueSlots; ++i) table[i] = Colors[kHueSlots - 1 - i] | 0xff000000u;
  return table;
}

void THuePalette::SetColorTable(const QList<QRgb>& table) {
  for (int i = 0; i < kHueSlots; ++i)
    Colors[kHueSlots - 1 - i] =
        i < table.size() ? qRgb(qRed(table[i]), qGreen(table[i]), qBlue(table[i])) : qRgb(0, 0, 0);
}

QByteArray THuePalette::ActBytes() const {
  QByteArray act(kActBytes, '\0');
  for (int k = 0; k < kHueSlots; ++k) {
    act[3 * k] = static_cast<char>(qRed(Colors[k]));
    act[3 * k + 1] = static_cast<char>(qGreen(Colors[k]));
    act[3 * k + 2] = static_cast<char>(qBlue(Colors[k]));
  }
  return act;
}

void THuePalette::SetActBytes(const QByteArray& act) {
  // The size is checked before a slot changes, so a refused palette leaves the old one whole.
  if (act.size() != kActBytes)
    throw std::invalid_argument("a palette is 768 bytes, not " + std::to_string(act.size()));
  const auto* b = reinterpret_cast<const quint8*>(act.constData());
  for (int k = 0; k < kHueSlots; ++k) Colors[k] = qRgb(b[3 * k], b[3 * k + 1], b[3 * k + 2]);
}

QString THuePalette::LoadAct(const QString& path) {
  try {
    SetActBytes(ReadACT(path));
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  }
  return {};
}

QString THuePalette::SaveAct(const QString& path) const {
  try {
    WriteACT(path, ActBytes());
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  }
  return {};
}

void THuePalette::SetSelected(QRgb color) {
  const QRgb opaque = qRgb(qRed(color), qGreen(color), qBlue(color));
  for (int k = 0; k < kHueSlots; ++k)
    if (Selected.test(k)) Colors[k] = opaque;
}

void THuePalette::Gradient(QRgb start, QRgb end) {
  // With nothing selected n is 0, but Step is then not reached, so nothing divides by it. Three
  // selected slots from 0 to 90 get 0, 30 and 60.
  const int n = static_cast<int>(Selected.count());
  int g = 0;
  for (int k = 0; k < kHueSlots; ++k) {
    if (!Selected.test(k)) continue;
    Colors[k] = qRgb(Step(qRed(start), qRed(end), g, n), Step(qGreen(start), qGreen(end), g, n),
                     Step(qBlue(start), qBlue(end), g, n));
    ++g;
  }
}

void THuePalette::Effect(int number) {
  if (number < 1 || number > kColorEffectCount)
    throw std::invalid_argument("colour effect " + std::to_string(number) + " is not 1-9");
  for (int k = 0; k < kHueSlots; ++k)
    if (Selected.test(k)) Colors[k] = qRgb(0, 0, 0) | ColorEffect(number, Colors[k]);
}

void THuePalette::RemoveDuplicates(QRgb color) {
  // The inner loop may start at 0: an earlier slot equal to slot i can only hold `color` already,
  // since its own turn replaced the other copies. Red, blue, red, red with white gives red, blue,
  // white, white.
  const QRgb opaque = qRgb(qRed(color), qGreen(color), qBlue(color));
  for (int i = 0; i < kHueSlots; ++i)
    for (int j = 0; j < kHueSlots; ++j)
      if (j != i && Colors[j] == Colors[i]) Colors[j] = opaque;
}

QRgb WithHue(QRgb color, int degrees) {
  const int r = qRed(color), g = qGreen(color), b = qBlue(color);
  const int high = std::max({r, g, b}), low = std::min({r, g, b});
  const double s = high == 0 ? 0.0 : static_cast<double>(high - low) / high;
  // Unequal channels give a saturation of at least 1/255, about 0.0039, so only exact greys end
  // here.
  if (s <= 0.0002) return qRgb(0, 0, 0);
  const double v = high;
  // The double remainder brings negatives into 0-359: -30 becomes 330. For (200, 100, 50) at 90
  // degrees, s is 0.75, h is 1.5, sector is 1 and f is 0.5, so p is 50, q is 125 and the result is
  // (125, 200, 50).
  const double h = (degrees % 360 + 360) % 360 / 60.0;
  const int sector = static_cast<int>(h);
  const double f = h - sector;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double rr = 0, gg = 0, bb = 0;
  switch (sector) {
    case 0:
      rr = v, gg = t, bb = p;
      break;
    case 1:
      rr = q, gg = v, bb = p;
      break;
    case 2:
      rr = p, gg = v, bb = t;
      break;
    case 3:
      rr = p, gg = q, bb = v;
      break;
    case 4:
      rr = t, gg = p, bb = v;
      break;
    default:
      rr = v, gg = p, bb = q;
      break;
  }
  // The current rounding mode is to nearest with halves to even.
  return qRgb(ClampByte(static_cast<int>(std::nearbyint(rr))),
              ClampByte(static_cast<int>(std::nearbyint(gg))),
              ClampByte(static_cast<int>(std::nearbyint(bb))));
}

void THuePalette::Hue(int degrees) {
  for (int k = 0; k < kHueSlots; ++k)
    if (Selected.test(k)) Colors[k] = WithHue(BaseColors[k], degrees);
}

// Works from the base, so clamping loses nothing: 250 + 10 shows 255, and offset 0 later shows 250
// again.
void THuePalette::Offsets(int red, int green, int blue) {
  for (int k = 0; k < kHueSlots; ++k)
    if (Selected.test(k))
      Colors[k] =
          qRgb(ClampByte(qRed(BaseColors[k]) + red), ClampByte(qGreen(BaseColors[k]) + green),
               ClampByte(qBlue(BaseColors[k]) + blue));
}

void THuePalette::Merge(const TColors& other) {
  for (int k = 0; k < kHueSlots; ++k)
    Colors[k] =
        qRgb(Halfway(qRed(Colors[k]), qRed(other[k])), Halfway(qGreen(Colors[k]), qGreen(other[k])),
             Halfway(qBlue(Colors[k]), qBlue(other[k])));
}

void THuePalette::TakeSelectedColors(const THuePalette& from) {
  // With 3, 8 and 9 selected here and 20 and 40 there, 3 takes the colour of 20, 8 that of 40, and
  // 9 keeps its own.
  int source = 0;
  for (int k = 0; k < kHueSlots; ++k) {
    if (!Selected.test(k)) continue;
    while (source < kHueSlots && !from.Selected.test(source)) ++source;
    if (source == kHueSlots) return;
    Colors[k] = from.Colors[source++];
  }
}

int THuePalette::AddNewColors(const THuePalette& from) {
  // Compared with the palette as it was before, plus what was added: a colour overwritten
  // here is not new, and one the image repeats is added once.
  QSet<QRgb> known(Colors.begin(), Colors.end());
  int added = 0;
  for (int k = 0; k < kHueSlots && added < kHueSlots - 1; ++k) {
    const QRgb color = from.Colors[k];
    if (known.contains(color)) continue;
    known.insert(color);
    // The first new colour goes to slot 254, and the limit of 255 additions ends at slot 0.
    Colors[kHueSlots - 2 - added] = color;
    ++added;
  }
  return added;
}
