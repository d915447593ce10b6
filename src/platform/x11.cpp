/*
 * Replaces WM_ICON_NAME on a window's native X window, choosing bytes and property type together
 * from the name's characters, and returns without writing when a precondition fails.
 */
#include "platform/x11.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(CALENDAR_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#endif

namespace platform {

#if defined(CALENDAR_HAVE_XCB) && QT_CONFIG(xcb)

namespace {

xcb_atom_t Utf8StringAtom(xcb_connection_t* connection) {
  static constexpr char name[] = "UTF8_STRING";
  // The 0 lets the server create the atom if it does not exist yet.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

void SetX11IconName(QWidget& window, const QString& name) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  // winId() below would create a missing native window, so a widget without one is turned away
  // first.
  if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created)) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (connection == nullptr) return;

  // WM_ICON_NAME and STRING are predefined atoms: no round trip for a
  // Latin-1 name.
  const bool latin1 = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() <= 0xFF; });
  const QByteArray bytes = latin1 ? name.toLatin1() : name.toUtf8();
  const xcb_atom_t type = latin1 ? xcb_atom_t{XCB_ATOM_STRING} : Utf8StringAtom(connection);
  if (type == XCB_ATOM_NONE) return;
  // Format 8 makes the length a count of bytes: "é" is one under STRING, "予" three under
  // UTF8_STRING.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      XCB_ATOM_WM_ICON_NAME, type, 8, static_cast<std::uint32_t>(bytes.size()),
                      bytes.constData());
  // xcb only queues the request; unflushed, it could wait until something else is sent.
  xcb_flush(connection);
}

#else

void SetX11IconName(QWidget&, const QString&) {}

#endif

}  // namespace platform
