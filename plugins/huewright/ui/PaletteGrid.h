#pragma once
// The palette grid: 16 x 16 cells of 14 x 14 pixels showing the 256 slots of a THuePalette
// (slot k at column k mod 16, row k div 16). A selected cell is drawn flat, the others raised;
// each cell's hint is its red, green and blue. Clicks act on release, as THuePalette::Click
// says; the grid never changes colours itself.
#include <QtGui/qrgb.h>

#include <QByteArray>
#include <QList>
#include <QWidget>

class THuePalette;

class TPaleta : public QWidget {
  Q_OBJECT
  // The 768 bytes of the shown slots, in ACT order.
  Q_PROPERTY(QByteArray act READ Act)

 public:
  static constexpr int kCell = 14;
  static constexpr int kColumns = 16;

  // `palette` outlives the grid.
  TPaleta(THuePalette& palette, QWidget* parent = nullptr);

  THuePalette& Palette() const { return Palette_; }
  QByteArray Act() const;
  // The colours as an image's colour table (entry i is slot 255 - i), and back; repaints.
  QList<QRgb> Paleta() const;
  void SetPaleta(const QList<QRgb>& table);

  // The slot under a point of the grid; -1 outside the cells.
  static int SlotAt(QPoint at);
  // The cell of a slot.
  static QRect CellRect(int slot);

 signals:
  void OnColorClick(int slot);
  void OnColorDblClick(int slot);
  // Ctrl added a slot to the selection.
  void OnSelColorClick(int slot);
  // Shift selected a range ending at the slot.
  void OnMultiColorClick(int slot);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  THuePalette& Palette_;
};
