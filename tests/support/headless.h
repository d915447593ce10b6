// The environment every widget test and benchmark runs its QApplication in:
// the offscreen platform and no session bus, whatever the desktop the run was
// started from sets (a QT_QPA_PLATFORM=wayland or xcb in a desktop session
// would put real windows on the screen and let the window manager move them;
// with a bus, Qt on X would launch a bus daemon that outlives the run, or talk
// to the user's accessibility bus). CALENDAR_TEST_PLATFORM names another
// platform for a run meant to be watched, e.g. CALENDAR_TEST_PLATFORM=xcb.
// Call before the QApplication is made.
#pragma once

#include <QtGlobal>

inline void UseHeadlessEnvironment() {
  const QByteArray chosen = qgetenv("CALENDAR_TEST_PLATFORM");
  qputenv("QT_QPA_PLATFORM", chosen.isEmpty() ? QByteArray("offscreen") : chosen);
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
}
