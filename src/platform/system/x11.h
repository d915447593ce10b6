// What a window carries on X11 beyond the properties Qt sets itself.
//
// Qt writes a window's icon name only as _NET_WM_ICON_NAME; task bars and
// pagers that follow the older ICCCM read WM_ICON_NAME. This writes that one
// through Qt's own X connection.
//
// Qt also learns of a new window frame (the window manager's
// _NET_FRAME_EXTENTS) without telling the widget: QWidget::frameGeometry()
// keeps the old frame until the next move or resize of the window.
// WatchX11FrameExtents reports the change itself.
//
// Qt sends no request for a place it believes the window already has, which
// may not be where the window manager is about to put it (a window just
// mapped and kept on the screen by the window manager, the move still on its
// way); RequestX11FramePosition sends the request all the same.
//
// Before Qt starts, X11ScreenHasVisual asks an X display of its own whether
// a visual id names one of its screen's visuals (see RefuseUnknownVisual).
//
// On every other platform, and when the program was built without the xcb
// library, all four do nothing (the last answers nothing).
#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// Sets WM_ICON_NAME of a top-level window whose native window exists (as
// STRING when the name is Latin-1, otherwise as UTF8_STRING).
void SetX11IconName(QWidget& window, const QString& name);

// Calls `changed` each time the window manager sets the frame extents of the
// top-level `window`'s native window, once Qt has taken the event in (so that
// QWindow::frameMargins() gives the new frame). The watch lives as long as
// the window.
void WatchX11FrameExtents(QWidget& window, std::function<void()> changed);

// Asks the window manager (_NET_MOVERESIZE_WINDOW) to put the frame's
// top-left corner of the shown top-level `window` at `frameTopLeft`, in Qt's
// logical pixels like every place the program works out: the request goes out
// in native pixels, to the pixel where Qt's own move there would put the
// frame (platform/system/native_pixels.h). Without a window manager nobody reads the
// request; the window is then where Qt has it.
void RequestX11FramePosition(QWidget& window, QPoint frameTopLeft);

// Whether the screen that the X display `displayName` opens on (DISPLAY when
// null; the screen the name gives, as Qt's windows open there) offers the
// visual `id`, through a connection of its own that is closed again; nothing
// when the display cannot be opened.
std::optional<bool> X11ScreenHasVisual(const char* displayName, std::uint32_t id);

}  // namespace platform
