#include "platform/system/application.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <exception>
#include <new>
#include <utility>

#include "platform/drawing/qtext.h"
#include "text/errors.h"
#include "text/messages.h"
#include "text/sjis.h"

namespace platform {
namespace {

int dispatchDepth = 0;

std::function<void(const std::string&)>& ErrorBoxOverride() {
  static std::function<void(const std::string&)> box;
  return box;
}

// A box text in both forms: the Shift-JIS bytes a replaced box receives, and
// the text shown.
struct BoxText {
  std::string sjis;
  QString shown;
};

QString FromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

BoxText ProgramText(const text::ProgramError& error) {
  std::string sjis = ErrorBoxText(error.Message());
  QString shown = ToQString(sjis);
  return {std::move(sjis), std::move(shown)};
}

// A failure that carries no message of the program's own: its text is shown
// from UTF-8, without the Shift-JIS converter, which may be what failed. Only
// a replaced box (the tests') is handed the Shift-JIS form, converted then.
BoxText FixedBoxText(std::string_view utf8) {
  std::string sjis = ErrorBoxOverride() ? ErrorBoxText(text::Utf8ToSjis(utf8)) : std::string();
  return {std::move(sjis), FromUtf8(ErrorBoxText(utf8))};
}

// A message from a library rather than the program: the standard library's
// are ASCII, others UTF-8; Qt replaces whatever is not valid UTF-8.
BoxText ForeignText(const char* what) {
  std::string text = ErrorBoxText(what);
  QString shown = FromUtf8(text);
  return {std::move(text), std::move(shown)};
}

// The box text for the exception being handled.
BoxText CurrentErrorText() {
  try {
    throw;
  } catch (const text::ProgramError& error) {
    return ProgramText(error);
  } catch (const std::bad_alloc&) {
    return FixedBoxText(text::messages::OutOfMemoryUtf8());
  } catch (const std::exception& error) {
    return ForeignText(error.what());
  } catch (...) {
    return FixedBoxText(text::messages::UnknownErrorUtf8());
  }
}

// The caption, made from the executable's path in UTF-8 without the
// Shift-JIS converter: the title rule changes only ASCII bytes and cuts at an
// ASCII full stop, and UTF-8 uses neither inside other characters.
QString BoxTitle() {
  const QByteArray path = QCoreApplication::applicationFilePath().toUtf8();
  return FromUtf8(ApplicationTitle(std::string_view(path.constData(), std::size_t(path.size()))));
}

void ShowErrorBox(const BoxText& text) {
  if (ErrorBoxOverride()) {
    ErrorBoxOverride()(text.sjis);
    return;
  }
  QMessageBox box(QMessageBox::Critical, BoxTitle(), text.shown, QMessageBox::Ok);
  box.exec();
}

// Shows the box for the exception being handled. When making or showing it
// fails in turn (a message the converter cannot take, no memory for the box),
// the new failure is reported instead; past that there is nothing left to
// report with.
void ReportCurrentError() noexcept {
  try {
    ShowErrorBox(CurrentErrorText());
  } catch (...) {
    try {
      ShowErrorBox(CurrentErrorText());
    } catch (...) {
    }
  }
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
    Depth depth;
    handler();
  } catch (...) {
    ReportCurrentError();
  }
}

bool InDispatch() { return dispatchDepth > 0; }

bool StepsReportingFirstFailure::Run(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (...) {
    if (!reported_) ReportCurrentError();
    reported_ = true;
    return false;
  }
}

bool RunStartStep(const std::function<void()>& step) {
  return StepsReportingFirstFailure().Run(step);
}

std::string ErrorBoxText(std::string_view message) {
  std::string out(message);
  if (!out.empty() && static_cast<unsigned char>(out.back()) > 0x2E) out += '.';
  return out;
}

std::string ApplicationTitle(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  name = name.substr(0, name.find('.'));
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
  }
  return name;
}

std::string ApplicationTitle() {
  return ApplicationTitle(FromQString(QCoreApplication::applicationFilePath()));
}

void SetErrorBox(std::function<void(const std::string&)> box) {
  ErrorBoxOverride() = std::move(box);
}

}  // namespace platform
