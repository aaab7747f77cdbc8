#pragma once
// The palette grid: 256 colours as 16 rows of 16 cells of 13 x 13 pixels, in ACT order,
// so the bottom-right cell is image colour 0, the transparent one. It keeps one undo copy,
// a selected cell, a Ctrl-picked second cell for swapping and a Shift-picked range for
// blending. The owner reacts to the signals (colour dialog, showing the sprite again).
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QWidget>

#include "palettes/PaletteGrid.h"

class TACTPalette : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCellSize = 13;
  static constexpr int kColumns = 16;

  explicit TACTPalette(QWidget* parent = nullptr);

  QSize sizeHint() const override { return {kColumns * kCellSize, kColumns * kCellSize}; }

  // Files and streams. Loading and saving replace the undo copy. A failing load leaves
  // the grid as it was; errors are the std::runtime_error of the ACT reader and writer.
  void LoadACT(const QString& path);
  void SaveACT(const QString& path);
  // `imageOrder`: a palette as the sprites index it; its last 768 bytes are taken.
  // Throws std::invalid_argument when it holds fewer.
  void LoadFromPaletteStream(const QByteArray& imageOrder);
  // The grid's colours in image order. Only reading: the undo copy stays, so handing the
  // palette to the sprites does not cost the user their last undo.
  QByteArray SaveToPaletteStream() const;

  // Colours in ACT order. SetColors takes an undo copy first (effects go through it);
  // throws std::invalid_argument unless given 768 bytes.
  const QByteArray& Colors() const { return Colors_; }
  void SetColors(const QByteArray& actOrder);
  QColor ColorAt(int cell) const { return EntryColor(Colors_, cell); }
  void SetColor(int cell, const QColor& color);

  // Selects a cell as a plain click would, without raising any signal. Out-of-range
  // indexes are ignored.
  void SelectIndex(int index);
  // Blends the Shift-picked range from `a` (lower index) to `b` (higher index).
  void Gradient(const QColor& a, const QColor& b);
  // Exchanges the selected and the second cell; no undo copy, since swapping back is the
  // undo. Does nothing unless both exist.
  void SwapSelected();
  // Restores the undo copy and keeps it, so a second undo changes nothing.
  void Undo();

  int SelectedCell() const { return Selection_.selected; }
  int SecondCell() const { return Selection_.second; }
  int RangeStart() const { return Selection_.rangeStart; }
  int RangeEnd() const { return Selection_.rangeEnd; }
  bool IsFramed(int cell) const;
  // How the current selection was made: a Shift range asks for two colours.
  TCellClick LastClick() const { return LastClick_; }

  // The grid cell under a widget position, -1 outside the grid.
  int CellAt(const QPoint& pos) const;
  QRect CellRect(int cell) const;

  // The handlers behind the mouse and the keyboard, public so that owners and tests can
  // drive them without synthesising input.
  void CellReleased(int cell, Qt::KeyboardModifiers modifiers);
  virtual void CellDoubleClicked(int cell);
  virtual void RequestSelectColor();

 signals:
  void Clicked();
  void ColorClicked(int cell);
  void ColorDoubleClicked(int cell);
  void SelectColorRequested();
  void MultiColorClicked();
  // The selected cell changed (or was chosen again); -1 for none.
  void SelectionChanged(int cell);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void MoveSelection(int dx, int dy);

  QByteArray Colors_;
  QByteArray UndoCopy_;
  TPaletteSelection Selection_;
  TCellClick LastClick_ = TCellClick::Plain;
  int PressedCell_ = -1;  // the release belongs to the cell pressed, wherever it happens
};
