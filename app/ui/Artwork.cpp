/*
 * Paints the program's pictures into pixmaps at run time. The icon and the splash picture share
 * one monogram routine, which derives all its measures from the rectangle it is given, while page
 * badges are drawn on their own. As with all pixmaps, the application object has to exist first.
 */
#include "app/ui/Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/Product.h"

namespace {
void DrawMonogram(QPainter& p, const QRectF& r) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, QColor(58, 36, 110));
  g.setColorAt(1, QColor(170, 40, 70));
  QPainterPath path;
  path.addRoundedRect(r, r.width() * 0.18, r.height() * 0.18);
  p.fillPath(path, g);
  QFont f = p.font();
  f.setBold(true);
  // For the 16 pixel icon the rectangle is 15 high, so the letter is 9 pixels (9.3 cut down).
  f.setPixelSize(static_cast<int>(r.height() * 0.62));
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, QStringLiteral("M"));
}
}  // namespace

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset keeps the antialiased edge inside the pixmap: size 16 spans 0.5 to
    // 15.5.
    DrawMonogram(p, QRectF(0.5, 0.5, size - 1, size - 1));
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

QPixmap SplashPixmap() {
  QPixmap pm(420, 220);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, 0, pm.height());
  bg.setColorAt(0, QColor(30, 24, 48));
  bg.setColorAt(1, QColor(70, 28, 52));
  // A new pixmap starts with undefined content, so the background must cover all of it.
  p.fillRect(pm.rect(), bg);
  DrawMonogram(p, QRectF(28, 52, 96, 96));
  QFont title = p.font();
  title.setPixelSize(44);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(144, 60, 260, 56), Qt::AlignLeft | Qt::AlignVCenter, ProductName());
  QFont sub = p.font();
  sub.setPixelSize(15);
  sub.setBold(false);
  p.setFont(sub);
  p.setPen(QColor(220, 210, 235));
  p.drawText(QRect(146, 116, 260, 40), Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("Character workshop for MUGEN"));
  return pm;
}

QIcon PageIcon(const QString& shortName, const QColor& tint) {
  constexpr int kW = 40, kH = 24;
  QPixmap pm(kW, kH);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(0.5, 0.5, kW - 1, kH - 1), 5, 5);
  p.fillPath(path, tint);
  QFont f = p.font();
  f.setBold(true);
  // Names longer than three characters, such as "CNS/ST", get the smaller font to fit the 40 pixel
  // tile.
  f.setPixelSize(shortName.size() > 3 ? 9 : 11);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(pm.rect(), Qt::AlignCenter, shortName);
  return QIcon(pm);
}
