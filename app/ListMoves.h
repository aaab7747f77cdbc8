#pragma once
// Moving a selection of rows up or down a list, as the organiser's arrow buttons do. Moved
// rows keep their order among themselves and never pass each other; a row already at the
// end it is pushed to stays there, and so does the whole move when it would leave the list.
#include <QList>
#include <algorithm>
#include <vector>

// Moves each of `rows` by `by` places (negative: up). Returns the rows' new positions,
// sorted, without duplicates.
template <class T>
QList<int> MoveListRows(std::vector<T>& list, QList<int> rows, int by) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (by == 0 || rows.isEmpty()) return rows;
  const int last = static_cast<int>(list.size()) - 1;
  auto move = [&list](int from, int to) {
    T moved = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moved));
  };
  // Up: from the top down; down: from the bottom up, so moved rows never pass each other.
  if (by < 0) {
    for (int& row : rows) {
      const int to = row + by;
      if (row > 0 && row <= last && to >= 0) {
        move(row, to);
        row = to;
      }
    }
  } else {
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      const int to = *it + by;
      if (*it >= 0 && *it < last && to <= last) {
        move(*it, to);
        *it = to;
      }
    }
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Moves the selection so that its first row becomes the list's first.
template <class T>
QList<int> MoveListRowsToTop(std::vector<T>& list, const QList<int>& rows) {
  if (rows.isEmpty()) return rows;
  return MoveListRows(list, rows, -*std::min_element(rows.begin(), rows.end()));
}

// Moves the selection so that its last row becomes the list's last.
template <class T>
QList<int> MoveListRowsToBottom(std::vector<T>& list, const QList<int>& rows) {
  if (rows.isEmpty()) return rows;
  return MoveListRows(
      list, rows, static_cast<int>(list.size()) - 1 - *std::max_element(rows.begin(), rows.end()));
}
