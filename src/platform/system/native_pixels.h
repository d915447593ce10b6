// Where a window goes in the window system's own pixels.
//
// With a scale factor (QT_SCALE_FACTOR, or a desktop's Xft.dpi above 96) Qt
// works in logical pixels: native pixels divided by the window's device pixel
// ratio, about the screen's top-left corner, which is the same point in both.
// A request written to the X server by hand (_NET_MOVERESIZE_WINDOW) takes
// native pixels, and it must land where Qt's own move to the same logical
// place lands, to the pixel, so that the program reads back the place it
// asked for.
#pragma once

#include <QMargins>
#include <QPoint>

namespace platform {

// The native top-left corner of a frame that Qt would place at the logical
// `frameTopLeft`. Qt moves the client area, whose logical corner lies the
// logical frame margins inside the frame's, to
// (corner - screenOrigin) * ratio + screenOrigin, each coordinate rounded to
// the nearest pixel (halves away from zero); the frame then begins the native
// frame margins (the window manager's own) before that.
QPoint NativeFrameTopLeft(QPoint frameTopLeft, QMargins logicalMargins, QMargins nativeMargins,
                          qreal ratio, QPoint screenOrigin);

}  // namespace platform
