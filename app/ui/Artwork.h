#pragma once
// Pictures the program draws itself: the program icon, the splash picture and the
// toolbar glyphs. Nothing is loaded from disk, so the program folder stays small.
#include <QIcon>
#include <QPixmap>

QIcon AppIcon();
QPixmap SplashPixmap();
// A page badge for the toolbar: the page's short name on a coloured tile.
QIcon PageIcon(const QString& shortName, const QColor& tint);
