// Which platform the program asks Qt for, from the session's environment and
// the command line.
#include "platform/system/window_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/x11.h"

namespace {

struct RequestCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::vector<const char*> arguments;  // after the program's name
  const char* request;                 // "" when Qt's own choice stands
};

TEST(PlatformRequest, X11FirstOnlyInAWaylandSessionWithAnXDisplayAndNoChoiceMade) {
  const std::vector<RequestCase> rows = {
      {"Wayland session with XWayland",
       {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       {},
       "xcb;wayland"},
      {"session type alone says Wayland",
       {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}},
       {},
       "xcb;wayland"},
      {"Wayland socket alone says Wayland",
       {{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":1"}},
       {},
       "xcb;wayland"},
      {"Wayland without an X display",
       {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}},
       {},
       ""},
      {"empty DISPLAY is no X display",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}},
       {},
       ""},
      {"X11 session", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, {}, ""},
      {"no session at all", {}, {}, ""},
      {"user's QT_QPA_PLATFORM wins",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
       {},
       ""},
      {"empty QT_QPA_PLATFORM is no choice",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}},
       {},
       "xcb;wayland"},
      {"user's -platform wins",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       {"-platform", "wayland"},
       ""},
      {"user's --platform wins",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       {"--platform", "wayland"},
       ""},
      {"-platform after other arguments",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       {"file", "-reverse", "-platform", "xcb"},
       ""},
      {"-platform without a value is ignored, as Qt ignores it",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       {"-platform"},
       "xcb;wayland"},
      {"-platformtheme is another flag",
       {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
       {"-platformtheme", "gtk3"},
       "xcb;wayland"},
  };
  for (const RequestCase& row : rows) {
    const auto environment = [&row](const char* name) {
      const auto found = row.environment.find(name);
      return found == row.environment.end() ? std::string() : found->second;
    };
    std::vector<const char*> argv{"/usr/bin/Calendar"};
    argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
    EXPECT_EQ(platform::PlatformRequest(environment, static_cast<int>(argv.size()), argv.data()),
              row.request)
        << row.name;
  }
}

// The messages Qt 6.4 gives before its fatal one when no platform could be
// started: only those of a display that cannot be opened make the program's
// one line; for any other reason Qt's own messages are shown.
TEST(NoDisplay, OnlyADisplayThatCannotBeOpenedSaysSo) {
  const std::vector<std::pair<const char*, bool>> rows = {
      {"could not connect to display ", true},
      {"could not connect to display :99", true},
      {"Failed to create wl_display (No such file or directory)", true},
      {"Could not find the Qt platform plugin \"bogus\" in \"\"", false},
      {"Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.", false},
      {"This application failed to start because no Qt platform plugin could be initialized. "
       "Reinstalling the application may fix this problem.",
       false},
  };
  for (const auto& [message, noDisplay] : rows) {
    EXPECT_EQ(platform::SaysNoDisplay(QString::fromUtf8(message)), noDisplay) << message;
  }
}

// A -visual id is checked only where Qt is to try X11 first: no platform
// chosen, or one whose first entry is xcb; -platform wins over the
// environment, as in Qt.
TEST(VisualCheck, OnlyWhereX11IsTriedFirst) {
  struct Row {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<const char*> arguments;
    bool x11;
  };
  const std::vector<Row> rows = {
      {"no choice", {}, {}, true},
      {"xcb chosen", {{"QT_QPA_PLATFORM", "xcb"}}, {}, true},
      {"xcb first of two", {{"QT_QPA_PLATFORM", "xcb;wayland"}}, {}, true},
      {"xcb with arguments", {}, {"-platform", "xcb:nograb"}, true},
      {"Wayland first", {{"QT_QPA_PLATFORM", "wayland;xcb"}}, {}, false},
      {"offscreen by argument", {}, {"-platform", "offscreen"}, false},
      {"the argument over the environment",
       {{"QT_QPA_PLATFORM", "offscreen"}},
       {"--platform", "xcb"},
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<const char*> argv = {"/usr/bin/Calendar"};
    argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
    const platform::CommandLine line =
        platform::ReadCommandLine(static_cast<int>(argv.size()), argv.data());
    const auto environment = [&](const char* name) {
      const auto found = row.environment.find(name);
      return found == row.environment.end() ? std::string() : found->second;
    };
    EXPECT_EQ(platform::X11TriedFirst(environment, line), row.x11);
  }
}

// A -visual value is read as Qt's X11 platform reads it.
TEST(VisualCheck, VisualIdsReadAsQtReadsThem) {
  const std::vector<std::pair<const char*, std::optional<std::uint32_t>>> rows = {
      {"33", 33},
      {"0x21", 0x21},
      {"0X21", 0x21},
      {"041", 041},
      {" 33 ", 33},
      {"4294967295", 0xFFFFFFFFU},
      {"12345", 12345},
      {"", std::nullopt},
      {"foo", std::nullopt},
      {"-1", std::nullopt},
      {"0x", std::nullopt},
      {"4294967296", std::nullopt},
      {"33a", std::nullopt},
  };
  for (const auto& [value, id] : rows) EXPECT_EQ(platform::VisualId(value), id) << value;
}

// Without a display to ask, nothing is refused: Qt gives its own reason.
TEST(VisualCheck, NoDisplayRefusesNothing) {
  EXPECT_EQ(platform::X11ScreenHasVisual("unix:/nonexistent/socket:0", 0x21), std::nullopt);
}

}  // namespace
