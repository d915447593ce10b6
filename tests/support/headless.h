// The environment every widget test and benchmark runs its QApplication in:
// the offscreen platform unless the caller chose another, and no session bus
// unless the caller gave one (with none, Qt on X would launch a bus daemon
// that outlives the run). Call before the QApplication is made.
#pragma once

#include <QtGlobal>

inline void UseHeadlessEnvironment() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
  }
}
