/*
 * Fits a saved window rectangle onto one current screen: the largest overlap picks the screen,
 * then size is clamped before position.
 */
#include "app/WindowPlacement.h"

#include <algorithm>

QRect PlaceOnScreens(const QRect& asSaved, const QList<QRect>& screens, const QSize& minimum) {
  if (screens.isEmpty()) return asSaved;
  const QRect wanted(asSaved.topLeft(), asSaved.size().expandedTo(minimum));
  QRect screen = screens.first();
  qint64 best = 0;
  for (const QRect& s : screens) {
    const QRect shared = s.intersected(wanted);
    const qint64 area = shared.isEmpty() ? 0 : qint64(shared.width()) * shared.height();
    if (area > best) {
      best = area;
      screen = s;
    }
  }
  const int width = std::clamp(wanted.width(), 1, screen.width());
  const int height = std::clamp(wanted.height(), 1, screen.height());
  // QRect::right() is left + width - 1, so an 800 wide window on a screen spanning 0 to 1919 gets
  // a left of at most 1120.
  const int left = std::clamp(wanted.left(), screen.left(), screen.right() - width + 1);
  const int top = std::clamp(wanted.top(), screen.top(), screen.bottom() - height + 1);
  return QRect(left, top, width, height);
}
