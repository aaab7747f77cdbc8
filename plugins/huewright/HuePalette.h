#pragma once
// Huewright's palette grid without the widget: 256 colours in ACT order (slot k holds colour
// 255 - k of an 8-bit image, so slot 255 is the transparent colour 0), a selection, and the
// colour operations the tool's buttons run on the selected slots.
//
// BaseColors is the reference the hue and channel-offset sliders start from: moving a slider
// back to where it was gives back the colours exactly, however often it was moved.
#include <QtGui/qrgb.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <Qt>
#include <array>
#include <bitset>

inline constexpr int kHueSlots = 256;

class THuePalette {
 public:
  using TColors = std::array<QRgb, kHueSlots>;

  // Both start black, nothing selected.
  TColors Colors{};
  TColors BaseColors{};
  std::bitset<kHueSlots> Selected;
  int Anchor = 0;       // slot of the last plain click, where a Shift range starts
  int LastClicked = 0;  // slot of the last click of any kind

  THuePalette();

  // What a mouse release on a cell did.
  enum class TClick { Added, Range, Single, Deselected };
  // Left with Ctrl alone adds the slot; left with Shift alone selects Anchor..slot (either
  // way, inclusive) and nothing else; any other left click selects only this slot and makes
  // it the Anchor; the right button deselects it. Every left click makes it LastClicked.
  // Throws std::out_of_range for a slot outside 0-255.
  TClick Click(int slot, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

  // The image's colour table: entry i is slot 255 - i (256 opaque colours).
  QList<QRgb> ColorTable() const;
  // Entry i of the table goes to slot 255 - i; entries missing from a short table are black.
  void SetColorTable(const QList<QRgb>& table);

  // The 768 bytes of an ACT file (slots 0-255, red, green, blue).
  QByteArray ActBytes() const;
  // Takes 768 bytes in slot order; other sizes are refused with std::invalid_argument.
  void SetActBytes(const QByteArray& act);
  // Reads the last 768 bytes of the file into the slots. Empty on success, otherwise why not
  // (a file shorter than 768 bytes holds no palette and changes nothing).
  QString LoadAct(const QString& path);
  // Writes the slots as the whole file; a failed write leaves the previous file as it was.
  QString SaveAct(const QString& path) const;

  // Every selected slot takes the colour.
  void SetSelected(QRgb color);
  // The g-th of n selected slots (slot order, g from 0) gets start + (end - start) x g / n per
  // channel, truncated toward zero: the last one stops a step short of `end`.
  void Gradient(QRgb start, QRgb end);
  // The program's colour effect `number` (1-9) on every selected slot, slot 255 included.
  void Effect(int number);
  // For each slot in order, every later slot of the same colour takes `color`.
  void RemoveDuplicates(QRgb color);
  // Each selected slot gets the hue `degrees` (0-360, 360 = 0) on BaseColors' saturation and
  // value; a slot that is grey (saturation at most 0.0002) becomes black.
  void Hue(int degrees);
  // Each selected slot := BaseColors + the offsets, clamped to 0-255 per channel.
  void Offsets(int red, int green, int blue);
  // Every slot becomes, per channel, the lower value plus half the difference.
  void Merge(const TColors& other);
  QRgb AnchorColor() const { return Colors[Anchor]; }

  // BaseColors := Colors (after an operation whose result becomes the new reference).
  void KeepReference() { BaseColors = Colors; }

  // The j-th selected slot of `from` gives its colour to the j-th selected slot here, for as
  // many pairs as both selections have.
  void TakeSelectedColors(const THuePalette& from);
  // The selection flags of `from`; the colours stay.
  void TakeSelection(const THuePalette& from) { Selected = from.Selected; }
  // Each colour of `from`, in slot order, that occurred nowhere here is written into slots 254,
  // 253, ... downwards; slot 255, the transparent colour, stays. Answers how many were added
  // (at most 255; further ones are dropped).
  int AddNewColors(const THuePalette& from);
};

// Hexcone hue change of one colour as Hue does it.
QRgb WithHue(QRgb color, int degrees);
