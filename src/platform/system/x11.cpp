#include "platform/system/x11.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(CALENDAR_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#if defined(CALENDAR_HAVE_XCB_RANDR)
#include <dlfcn.h>
#include <xcb/randr.h>
#endif

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#endif

namespace platform {

#if defined(CALENDAR_HAVE_XCB) && QT_CONFIG(xcb)

namespace {

xcb_connection_t* QtConnection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t AtomReply(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

xcb_intern_atom_cookie_t InternAtom(xcb_connection_t* connection, std::string_view name) {
  return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
}

xcb_atom_t Utf8StringAtom(xcb_connection_t* connection) {
  return AtomReply(connection, InternAtom(connection, "UTF8_STRING"));
}

// _NET_FRAME_EXTENTS, asked of the server once (a round trip) and kept: an
// atom's number stays the same as long as the connection does, and the
// program has one, Qt's.
xcb_atom_t FrameExtentsAtom(xcb_connection_t* connection) {
  static const xcb_atom_t atom =
      AtomReply(connection, InternAtom(connection, "_NET_FRAME_EXTENTS"));
  return atom;
}

// The frame the window manager has put around `window` (_NET_FRAME_EXTENTS:
// left, right, top, bottom), in native pixels; nothing while it has set none.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window,
                                     xcb_atom_t extents) {
  if (extents == XCB_ATOM_NONE) return std::nullopt;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
      nullptr);
  std::optional<QMargins> margins;
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    margins = QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]),
                       static_cast<int>(values[1]), static_cast<int>(values[3]));
  }
  std::free(reply);
  return margins;
}

// Sees every X event before Qt does (native event filters run first), picks
// the PropertyNotify of _NET_FRAME_EXTENTS on the watched window and posts the
// report, which therefore runs after Qt has marked its frame margins stale.
// A child of the window: destroyed with it, and a destroyed filter takes
// itself off the application.
class FrameExtentsWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  FrameExtentsWatch(QWidget& window, xcb_connection_t* connection, std::function<void()> changed)
      : QObject(&window),
        window_(window),
        connection_(connection),
        // Asked now and read at the first property event, so that the
        // start-up waits for no reply.
        atomCookie_(InternAtom(connection, "_NET_FRAME_EXTENTS")),
        changed_(std::move(changed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~FrameExtentsWatch() override {
    if (!atomKnown_) xcb_discard_reply(connection_, atomCookie_.sequence);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (!window_.testAttribute(Qt::WA_WState_Created) ||
        property->window != static_cast<xcb_window_t>(window_.internalWinId()))
      return false;
    if (!atomKnown_) {
      atom_ = AtomReply(connection_, atomCookie_);
      atomKnown_ = true;
    }
    if (atom_ != XCB_ATOM_NONE && property->atom == atom_)
      QMetaObject::invokeMethod(this, changed_, Qt::QueuedConnection);
    return false;  // Qt reads the event as well
  }

 private:
  QWidget& window_;
  xcb_connection_t* connection_;
  xcb_intern_atom_cookie_t atomCookie_;
  bool atomKnown_ = false;
  xcb_atom_t atom_ = XCB_ATOM_NONE;
  std::function<void()> changed_;
};

}  // namespace

void SetX11IconName(QWidget& window, const QString& name) {
  if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created)) return;
  xcb_connection_t* connection = QtConnection();
  if (connection == nullptr) return;

  // WM_ICON_NAME and STRING are predefined atoms: no round trip for a
  // Latin-1 name.
  const bool latin1 =
      std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() <= 0xFF; });
  const QByteArray bytes = latin1 ? name.toLatin1() : name.toUtf8();
  const xcb_atom_t type = latin1 ? xcb_atom_t{XCB_ATOM_STRING} : Utf8StringAtom(connection);
  if (type == XCB_ATOM_NONE) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      XCB_ATOM_WM_ICON_NAME, type, 8, static_cast<std::uint32_t>(bytes.size()),
                      bytes.constData());
  xcb_flush(connection);
}

void WatchX11FrameExtents(QWidget& window, std::function<void()> changed) {
  xcb_connection_t* connection = QtConnection();
  if (connection == nullptr || !window.isWindow()) return;
  new FrameExtentsWatch(window, connection, std::move(changed));
}

#if defined(CALENDAR_HAVE_XCB_RANDR)
namespace {

// The RandR calls of libxcb-randr, which Qt's X11 platform links: found in
// the library already loaded, never loading it (and never linked, so that a
// start on an unscaled screen, which needs none of them, pays nothing).
struct RandrCalls {
  xcb_extension_t* id = nullptr;
  decltype(&xcb_randr_get_monitors) getMonitors = nullptr;
  decltype(&xcb_randr_get_monitors_reply) getMonitorsReply = nullptr;
  decltype(&xcb_randr_get_monitors_monitors_iterator) monitors = nullptr;
  decltype(&xcb_randr_monitor_info_next) next = nullptr;
};

const RandrCalls* Randr() {
  static const RandrCalls calls = [] {
    RandrCalls found;
    void* library = dlopen("libxcb-randr.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) return found;
    found.id = static_cast<xcb_extension_t*>(dlsym(library, "xcb_randr_id"));
    found.getMonitors =
        reinterpret_cast<decltype(found.getMonitors)>(dlsym(library, "xcb_randr_get_monitors"));
    found.getMonitorsReply = reinterpret_cast<decltype(found.getMonitorsReply)>(
        dlsym(library, "xcb_randr_get_monitors_reply"));
    found.monitors = reinterpret_cast<decltype(found.monitors)>(
        dlsym(library, "xcb_randr_get_monitors_monitors_iterator"));
    found.next =
        reinterpret_cast<decltype(found.next)>(dlsym(library, "xcb_randr_monitor_info_next"));
    return found;
  }();
  const bool complete =
      calls.id && calls.getMonitors && calls.getMonitorsReply && calls.monitors && calls.next;
  return complete ? &calls : nullptr;
}

}  // namespace

std::optional<QRect> X11ScreenRect(const QScreen& screen) {
  xcb_connection_t* connection = QtConnection();
  const RandrCalls* randr = connection ? Randr() : nullptr;
  if (randr == nullptr) return std::nullopt;
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, randr->id);
  if (extension == nullptr || !extension->present) return std::nullopt;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_randr_get_monitors_reply_t* reply =
      randr->getMonitorsReply(connection, randr->getMonitors(connection, root, 1), nullptr);
  if (reply == nullptr) return std::nullopt;  // RandR before 1.5
  const QPoint corner = screen.geometry().topLeft();
  std::optional<QRect> found;
  for (auto it = randr->monitors(reply); it.rem > 0; randr->next(&it)) {
    const xcb_randr_monitor_info_t& monitor = *it.data;
    if (QPoint(monitor.x, monitor.y) != corner) continue;
    // Of monitors sharing a corner (mirrors), the primary one.
    if (!found || monitor.primary)
      found = QRect(monitor.x, monitor.y, monitor.width, monitor.height);
  }
  std::free(reply);
  return found;
}
#else
std::optional<QRect> X11ScreenRect(const QScreen&) { return std::nullopt; }
#endif

std::optional<QMargins> X11FrameExtents(const QWidget& window) {
  if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  xcb_connection_t* connection = QtConnection();
  if (connection == nullptr) return std::nullopt;
  return FrameExtents(connection, static_cast<xcb_window_t>(window.internalWinId()),
                      FrameExtentsAtom(connection));
}

std::optional<QSize> X11WindowSize(const QWidget& window) {
  if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  xcb_connection_t* connection = QtConnection();
  if (connection == nullptr) return std::nullopt;
  xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
      connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window.internalWinId())),
      nullptr);
  if (reply == nullptr) return std::nullopt;
  const QSize size(reply->width, reply->height);
  std::free(reply);
  return size;
}

bool MoveX11Frame(QWidget& window, QPoint frameTopLeft) {
  if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created)) return false;
  xcb_connection_t* connection = QtConnection();
  if (connection == nullptr) return false;
  const auto native = static_cast<xcb_window_t>(window.internalWinId());
  const QMargins frame = X11FrameExtents(window).value_or(QMargins());
  // The window carries static gravity (Qt's own moves give it that), so the
  // window manager reads the request's x and y as the client area's corner.
  const QPoint client = frameTopLeft + QPoint(frame.left(), frame.top());
  const std::uint32_t values[] = {static_cast<std::uint32_t>(client.x()),
                                  static_cast<std::uint32_t>(client.y())};
  xcb_configure_window(connection, native, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  xcb_flush(connection);
  return true;
}

bool ResizeX11Window(QWidget& window, QSize size, std::optional<QPoint> topLeft) {
  QWindow* handle = window.windowHandle();
  if (!window.isWindow() || handle == nullptr || handle->handle() == nullptr) return false;
  xcb_connection_t* connection = QtConnection();
  if (connection == nullptr) return false;
  // Qt writes the size hints, in native pixels for the ratio the window has
  // now, whenever a limit changes: changed and set back, the limits are the
  // same and the hints are new.
  const QSize lowest = handle->minimumSize();
  handle->setMinimumSize(QSize());
  handle->setMinimumSize(lowest);
  std::uint16_t mask = XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
  std::uint32_t values[4];
  int n = 0;
  if (topLeft) {
    mask |= XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y;
    values[n++] = static_cast<std::uint32_t>(topLeft->x());
    values[n++] = static_cast<std::uint32_t>(topLeft->y());
  }
  values[n++] = static_cast<std::uint32_t>(std::max(1, size.width()));
  values[n++] = static_cast<std::uint32_t>(std::max(1, size.height()));
  xcb_configure_window(connection, static_cast<xcb_window_t>(window.internalWinId()), mask, values);
  xcb_flush(connection);
  return true;
}

std::optional<bool> X11ScreenHasVisual(const char* displayName, std::uint32_t id) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(displayName, &screenNumber);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return std::nullopt;
  }
  bool found = false;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem > 0) {
    for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(screens.data);
         depths.rem > 0 && !found; xcb_depth_next(&depths)) {
      for (xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data);
           visuals.rem > 0; xcb_visualtype_next(&visuals)) {
        if (visuals.data->visual_id == id) {
          found = true;
          break;
        }
      }
    }
  }
  xcb_disconnect(connection);
  return found;
}

#else

std::optional<bool> X11ScreenHasVisual(const char*, std::uint32_t) { return std::nullopt; }
void SetX11IconName(QWidget&, const QString&) {}
void WatchX11FrameExtents(QWidget&, std::function<void()>) {}
std::optional<QRect> X11ScreenRect(const QScreen&) { return std::nullopt; }
std::optional<QMargins> X11FrameExtents(const QWidget&) { return std::nullopt; }
std::optional<QSize> X11WindowSize(const QWidget&) { return std::nullopt; }
bool MoveX11Frame(QWidget&, QPoint) { return false; }
bool ResizeX11Window(QWidget&, QSize, std::optional<QPoint>) { return false; }

#endif

}  // namespace platform
