// The window system the program runs on, chosen before Qt starts, and the
// start of the application object itself.
//
// Only X11 lets a program place its own window, and the window's start
// position is one of its settings. In a Wayland session that also offers an X
// display (XWayland), the program therefore asks Qt for X11 first and Wayland
// second; Qt tries them in that order. A platform the user chose always wins.
//
// Promises: when no window system can be started the program exits with
// status 1, instead of Qt's abort. When the reason is a display that cannot be
// opened it prints one line (text::messages::NoDisplayLine, in the messages
// locale's language, worded as scripts/run's own); for any other reason (a platform plugin that
// cannot be found or loaded) Qt's own messages say why. Every other message Qt gives while starting
// reaches the usual message handler unchanged.
#pragma once

#include <QApplication>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/system/command_line.h"

namespace platform {

// Reads one environment variable; empty when it is unset.
using EnvironmentReader = std::function<std::string(const char* name)>;

// The platform list to ask Qt for, or empty when Qt's own choice stands:
// "xcb;wayland" in a Wayland session (XDG_SESSION_TYPE=wayland or
// WAYLAND_DISPLAY set) with DISPLAY set, unless the user chose a platform
// (QT_QPA_PLATFORM not empty, or a -platform or --platform argument with a
// value, as Qt reads them).
std::string PlatformRequest(const EnvironmentReader& environment, int argc,
                            const char* const* argv);

// Whether a message Qt gives while starting says that a display could not be
// opened, as its X11 platform ("could not connect to display …") and its
// Wayland platform ("Failed to create wl_display …") say it.
bool SaysNoDisplay(const QString& message);

// Whether Qt is to try X11 first: the user chose no platform (QT_QPA_PLATFORM
// empty and no -platform before the options end; Qt's own choice is X11, and
// so is the program's in a Wayland session with an X display), or chose one
// whose first entry is xcb.
bool X11TriedFirst(const EnvironmentReader& environment, const CommandLine& line);

// The visual id a -visual value names, read as Qt's X11 platform reads it
// (decimal, 0x hexadecimal or 0 octal, blanks around it ignored); nothing when
// it is no such number.
std::optional<std::uint32_t> VisualId(const std::string& value);

// Qt's X11 platform makes every window with the visual -visual ID names, and
// crashes (SIGSEGV) when the screen has no such visual. Before Qt is given
// it, the value is checked against the visuals of the screen the X display
// opens on (-display NAME, else DISPLAY); a value that names none of them is
// refused with text::messages::UnknownVisualLine on standard error and status
// 2, as an unknown option is. Nothing is checked without -visual, when X11 is
// not tried first, or when the display cannot be opened (Qt then says why).
std::optional<int> RefuseUnknownVisual(int argc, const char* const* argv);

// Makes the application object on the chosen platform (see above). Sets
// NO_AT_BRIDGE=1 when it is unset, so that GTK, if a platform theme loads it,
// leaves the accessibility bus to Qt.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv);

}  // namespace platform
