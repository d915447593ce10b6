/*
 * Fills a row or column one pixel thick when the painter at most shifts by whole pixels; scaling,
 * a fractional shift, antialiasing or a slanted line gets a pen stroke.
 */
#include "platform/drawing/pixel_lines.h"

#include <QPainter>
#include <QRect>
#include <QTransform>
#include <algorithm>

namespace platform {

void DrawPixelLine(QPainter& painter, QPoint from, QPoint to, const QColor& colour) {
  const QTransform& device = painter.deviceTransform();
  const bool onDevicePixels = device.type() <= QTransform::TxTranslate &&
                              device.dx() == static_cast<int>(device.dx()) &&
                              device.dy() == static_cast<int>(device.dy());
  if (!onDevicePixels || painter.testRenderHint(QPainter::Antialiasing) ||
      (from.x() != to.x() && from.y() != to.y())) {
    painter.setPen(colour);
    painter.drawLine(from, to);
    return;
  }
  // The ends may come in either order: (5,2) to (1,2) becomes columns 1 to 5 of row 2.
  const QPoint topLeft(std::min(from.x(), to.x()), std::min(from.y(), to.y()));
  const QPoint bottomRight(std::max(from.x(), to.x()), std::max(from.y(), to.y()));
  painter.fillRect(QRect(topLeft, bottomRight), colour);
}

}  // namespace platform
