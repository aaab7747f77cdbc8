#pragma once
// Where the main window goes on start: the place saved last time, brought onto the screens
// there are now (a monitor unplugged, a resolution changed, a hand-edited configuration).
#include <QList>
#include <QRect>
#include <QSize>

// `wanted` moved (and shrunk when larger) into the available area of the screen it overlaps
// most; onto `screens[0]` (the primary screen) when it overlaps none. `wanted` itself when
// there is no screen. A window cannot be smaller than its `minimum` size: a smaller saved size
// is placed as the size the window will take, so all of it lands on the screen.
QRect PlaceOnScreens(const QRect& wanted, const QList<QRect>& screens,
                     const QSize& minimum = QSize(0, 0));
