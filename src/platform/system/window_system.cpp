#include "platform/system/window_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/system/application.h"
#include "platform/system/x11.h"
#include "text/messages.h"

namespace platform {
namespace {

// Qt reads "-platform NAME" and, since it takes "--x" for "-x", also
// "--platform NAME"; a flag without a value is ignored.
bool PlatformArgument(int argc, const char* const* argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (argv[i] == nullptr) continue;
    const std::string_view arg = argv[i];
    if (arg == "-platform" || arg == "--platform") return true;
  }
  return false;
}

// A message Qt gave while the application object was being made, kept until
// it is known whether the program can start at all.
struct HeldMessage {
  QtMsgType type;
  std::string file, function, category;
  int line;
  QString text;
};

struct StartupMessages {
  std::mutex mutex;
  std::vector<HeldMessage> held;
  std::string noDisplayLine;
  QtMessageHandler previous = nullptr;  // the handler to give the messages to
};

StartupMessages& Startup() {
  static StartupMessages messages;
  return messages;
}

QMessageLogContext ContextOf(const HeldMessage& m) {
  return QMessageLogContext(m.file.empty() ? nullptr : m.file.c_str(), m.line,
                            m.function.empty() ? nullptr : m.function.c_str(),
                            m.category.empty() ? nullptr : m.category.c_str());
}

// Installed while the application object is made. Qt reports that no platform
// could be started with a fatal message and then aborts (leaving a core dump);
// here that message ends the program with status 1 instead. When a display
// that could not be opened is what stopped it, the program says so in one
// line; any other reason (a platform plugin not found, or failing otherwise)
// is Qt's own to give, so its messages go out as they came, the fatal one
// last. The other messages are held and passed on once the start has
// succeeded, so that a start without a display prints nothing but that line.
void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  StartupMessages& startup = Startup();
  const std::lock_guard lock(startup.mutex);
  if (type == QtFatalMsg) {
    const bool noDisplay = std::any_of(startup.held.begin(), startup.held.end(),
                                       [](const HeldMessage& m) { return SaysNoDisplay(m.text); });
    if (noDisplay) {
      std::fprintf(stderr, "%s\n", startup.noDisplayLine.c_str());
    } else {
      // The handler itself, not qt_message_output(), which would abort on
      // the fatal message and takes none from inside a handler.
      for (const HeldMessage& m : startup.held) startup.previous(m.type, ContextOf(m), m.text);
      startup.previous(type, context, text);
    }
    std::fflush(stderr);
    std::_Exit(1);
  }
  startup.held.push_back({type, context.file ? context.file : "",
                          context.function ? context.function : "",
                          context.category ? context.category : "", context.line, text});
}

// Gives the held messages to the handler installed again.
void PassOnHeldMessages() {
  StartupMessages& startup = Startup();
  std::vector<HeldMessage> held;
  {
    const std::lock_guard lock(startup.mutex);
    held.swap(startup.held);
  }
  for (const HeldMessage& m : held) qt_message_output(m.type, ContextOf(m), m.text);
}

}  // namespace

std::string PlatformRequest(const EnvironmentReader& environment, int argc,
                            const char* const* argv) {
  if (!environment("QT_QPA_PLATFORM").empty() || PlatformArgument(argc, argv)) return {};
  const bool waylandSession =
      environment("XDG_SESSION_TYPE") == "wayland" || !environment("WAYLAND_DISPLAY").empty();
  if (!waylandSession || environment("DISPLAY").empty()) return {};
  return "xcb;wayland";
}

bool SaysNoDisplay(const QString& message) {
  return message.startsWith(QLatin1String("could not connect to display")) ||
         message.startsWith(QLatin1String("Failed to create wl_display"));
}

bool X11TriedFirst(const EnvironmentReader& environment, const CommandLine& line) {
  const std::string chosen = line.platform ? *line.platform : environment("QT_QPA_PLATFORM");
  if (chosen.empty()) return true;
  // "name[:arguments][;name…]": Qt tries the names in order.
  const std::string first = chosen.substr(0, chosen.find(';'));
  return first.substr(0, first.find(':')) == "xcb";
}

std::optional<std::uint32_t> VisualId(const std::string& value) {
  bool ok = false;
  const uint id = QByteArray::fromStdString(value).toUInt(&ok, 0);
  if (!ok) return std::nullopt;
  return static_cast<std::uint32_t>(id);
}

std::optional<int> RefuseUnknownVisual(int argc, const char* const* argv) {
  const CommandLine line = ReadCommandLine(argc, argv);
  if (line.request != CommandLine::Request::Run || !line.visual) return std::nullopt;
  const EnvironmentReader environment = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  if (!X11TriedFirst(environment, line)) return std::nullopt;
  const std::optional<std::uint32_t> id = VisualId(*line.visual);
  // A value that is no number names no visual either; Qt would quietly use
  // the default one.
  const std::optional<bool> found =
      X11ScreenHasVisual(line.display ? line.display->c_str() : nullptr, id ? *id : 0);
  if (!found) return std::nullopt;  // no display: Qt says so itself
  if (id && *found) return std::nullopt;
  const std::string message =
      text::messages::UnknownVisualLine(
          MessagesInJapanese(),
          ApplicationTitle(argc > 0 && argv[0] != nullptr && *argv[0] != '\0' ? argv[0]
                                                                              : "Calendar"),
          *line.visual) +
      "\n";
  std::fputs(message.c_str(), stderr);
  return 2;
}

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv) {
  const std::string request = PlatformRequest(
      [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
      },
      argc, argv);
  if (!request.empty()) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(request));
  // GTK, loaded by Qt's GTK platform theme, starts its own accessibility
  // bridge unless NO_AT_BRIDGE=1, and that bridge then registers this process
  // on the accessibility bus in place of Qt's: screen readers would see an
  // application without any window. Qt's own bridge does not read the
  // variable. A value the user set is left alone.
  if (!qEnvironmentVariableIsSet("NO_AT_BRIDGE")) qputenv("NO_AT_BRIDGE", "1");

  StartupMessages& startup = Startup();
  startup.noDisplayLine = text::messages::NoDisplayLine(
      MessagesInJapanese(), ApplicationTitle(argc > 0 && argv[0] ? argv[0] : "Calendar"));
  {
    const std::lock_guard lock(startup.mutex);
    startup.previous = qInstallMessageHandler(HoldStartupMessage);
  }
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(startup.previous);
  PassOnHeldMessages();
  return application;
}

}  // namespace platform
