#pragma once
// Contrast as the accessibility guidelines (WCAG 2.x) define it, written out apart from the
// program's own, so that the colour tests measure with a ruler of their own.
#include <QColor>
#include <algorithm>
#include <cmath>

namespace mvtest {

inline double WcagLuminance(const QColor& color) {
  auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const QColor c = color.toRgb();
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

inline double WcagContrast(const QColor& a, const QColor& b) {
  const double la = WcagLuminance(a), lb = WcagLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace mvtest
