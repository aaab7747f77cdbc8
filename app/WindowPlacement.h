#pragma once
// Where the main window goes on start: the place saved last time, brought onto the screens
// there are now (a monitor unplugged, a resolution changed, a hand-edited configuration).
#include <QList>
#include <QRect>

// `wanted` moved (and shrunk when larger) into the available area of the screen it overlaps
// most; onto `screens[0]` (the primary screen) when it overlaps none. `wanted` itself when
// there is no screen.
QRect PlaceOnScreens(const QRect& wanted, const QList<QRect>& screens);
