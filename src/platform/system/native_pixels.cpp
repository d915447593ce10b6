/*
 * Converts logical lengths to native ones, and shifts a window by the least that brings its centre
 * onto a screen.
 */
#include "platform/system/native_pixels.h"

#include <algorithm>
#include <cmath>

namespace platform {

QSize NativeSize(QSize size, qreal ratio) {
  return {NativePixels(size.width(), ratio), NativePixels(size.height(), ratio)};
}

int NativePixels(int logical, qreal ratio) {
  return static_cast<int>(std::floor(logical * ratio + 0.5));
}

QPoint KeepCentreOn(QPoint topLeft, QSize size, const QRect& screen) {
  if (screen.isEmpty()) return topLeft;
  // QRect::center() of the window's rectangle, as Qt takes it.
  const QRect window(topLeft, size);
  const QPoint centre = window.center();
  const QPoint onScreen(std::clamp(centre.x(), screen.left(), screen.right()),
                        std::clamp(centre.y(), screen.top(), screen.bottom()));
  // On a screen spanning x 0 to 1919, a window 101 wide at 1900 has its centre at 1950, clamped to
  // 1919, so the corner moves to 1869.
  return topLeft + (onScreen - centre);
}

}  // namespace platform
