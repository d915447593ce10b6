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
// Places and sizes are the window system's own (native) pixels here: Qt's
// logical pixels go through a rounding each way on a scaled screen, and a
// window placed or sized through them can miss by a pixel (see
// platform/system/native_pixels.h). So the program asks the X server itself,
// in native pixels, for the screen's rectangle (RandR monitors), the frame's
// extents, a move and a resize.
//
// Before Qt starts, X11ScreenHasVisual asks an X display of its own whether
// a visual id names one of its screen's visuals (see RefuseUnknownVisual).
//
// On every other platform, and when the program was built without the xcb
// libraries, each of these does nothing (or knows nothing) and says so.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QScreen;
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

// The native rectangle of `screen`: the RandR monitor whose corner is the
// screen's (Qt keeps a screen's corner in native pixels); nothing off X11 or
// when the server lists no such monitor.
std::optional<QRect> X11ScreenRect(const QScreen& screen);

// The frame the window manager has put around the top-level `window`
// (_NET_FRAME_EXTENTS) in native pixels; nothing while it has set none, and
// off X11.
std::optional<QMargins> X11FrameExtents(const QWidget& window);

// The size of the top-level `window`'s native window as the X server has it
// (a window manager may have given it another than Qt asked for: mutter
// keeps to the size increments Qt writes, 2 pixels at a ratio of 1.5);
// nothing off X11 or before the native window exists.
std::optional<QSize> X11WindowSize(const QWidget& window);

// Puts the frame's top-left corner of the top-level `window`, whose native
// window exists, at the native `frameTopLeft`: a configure request for the
// client area's corner, that far inside the frame the window manager has put
// around it (_NET_FRAME_EXTENTS; none yet, or no window manager: the corner
// itself). The window carries static gravity, as Qt's own moves give it, so
// that window managers read the request as the client area's place; Qt's own
// move would be rounded through its logical pixels, and is left out when Qt
// believes the window is there already. False off X11.
bool MoveX11Frame(QWidget& window, QPoint frameTopLeft);

// Gives the top-level `window` the native `size`, its corner moved to
// `topLeft` only when that differs from where it is. Qt's size hints
// (WM_NORMAL_HINTS) are written again first, for the window's present device
// pixel ratio, so that a window manager lets a fixed-size window take the new
// size. False off X11.
bool ResizeX11Window(QWidget& window, QSize size, std::optional<QPoint> topLeft);

// Whether the screen that the X display `displayName` opens on (DISPLAY when
// null; the screen the name gives, as Qt's windows open there) offers the
// visual `id`, through a connection of its own that is closed again; nothing
// when the display cannot be opened.
std::optional<bool> X11ScreenHasVisual(const char* displayName, std::uint32_t id);

}  // namespace platform
