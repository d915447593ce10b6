/*
 * Runs event handlers inside one error boundary, counting the nesting in dispatchDepth, and turns
 * an error that reaches the outermost level into box text, shown in a modal box or handed to the
 * installed override.
 */
#include "platform/application.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <utility>

#include "platform/qtext.h"

namespace platform {
namespace {

int dispatchDepth = 0;

std::function<void(const std::string&)>& ErrorBoxOverride() {
  static std::function<void(const std::string&)> box;
  return box;
}

}  // namespace

void Dispatch(const std::function<void()>& handler) {
  if (dispatchDepth > 0) {
    handler();
    return;
  }
  struct Depth {
    Depth() { ++dispatchDepth; }
    ~Depth() { --dispatchDepth; }
  };
  try {
    // Unwinding destroys this before the catch body runs, so the depth is back at 0 while the
    // error box is open and events arriving then get an outermost dispatch of their own.
    Depth depth;
    handler();
  } catch (const text::ProgramError& error) {
    ReportError(error);
  }
}

bool InDispatch() { return dispatchDepth > 0; }

std::string ErrorBoxText(std::string_view message) {
  std::string out(message);
  // Without the cast, bytes from 0x80 up would be negative where char is signed and Japanese text
  // would get no full stop.
  if (!out.empty() && static_cast<unsigned char>(out.back()) > 0x2E) out += '.';
  return out;
}

std::string ApplicationTitle(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  name = name.substr(0, name.find('.'));
  // Starts at 1 to keep the first character's case: "/opt/MyTool.bin" gives "Mytool".
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
  }
  return name;
}

std::string ApplicationTitle() {
  return ApplicationTitle(FromQString(QCoreApplication::applicationFilePath()));
}

void ReportError(const text::ProgramError& error) {
  const std::string boxText = ErrorBoxText(error.Message());
  if (ErrorBoxOverride()) {
    ErrorBoxOverride()(boxText);
    return;
  }
  QMessageBox box(QMessageBox::Critical, ToQString(ApplicationTitle()), ToQString(boxText),
                  QMessageBox::Ok);
  box.exec();
}

void SetErrorBox(std::function<void(const std::string&)> box) {
  ErrorBoxOverride() = std::move(box);
}

}  // namespace platform
