#include "platform/system/native_pixels.h"

namespace platform {

QPoint NativeFrameTopLeft(QPoint frameTopLeft, QMargins logicalMargins, QMargins nativeMargins,
                          qreal ratio, QPoint screenOrigin) {
  const QPoint logicalClient = frameTopLeft + QPoint(logicalMargins.left(), logicalMargins.top());
  // QPoint * qreal rounds each coordinate with qRound, as Qt's own conversion
  // of a window's position does.
  const QPoint nativeClient = (logicalClient - screenOrigin) * ratio + screenOrigin;
  return nativeClient - QPoint(nativeMargins.left(), nativeMargins.top());
}

}  // namespace platform
