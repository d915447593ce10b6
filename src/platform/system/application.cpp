#include "platform/system/application.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <exception>
#include <new>
#include <utility>

#include "platform/drawing/qtext.h"
#include "text/errors.h"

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

// A text for failures that carry no message of the program's own, written out
// in both encodings: the Shift-JIS converter may be what failed.
struct FixedText {
  std::string_view sjis;
  std::string_view utf8;
};

constexpr FixedText kOutOfMemory{
    "\x83\x81\x83\x82\x83\x8A\x82\xAA\x95\x73\x91\xAB\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7",
    "メモリが不足しています"};
constexpr FixedText kUnknownError{
    "\x8C\xB4\x88\xF6\x95\x73\x96\xBE\x82\xCC\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6"
    "\x82\xB5\x82\xDC\x82\xB5\x82\xBD",
    "原因不明のエラーが発生しました"};

QString FromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

BoxText ProgramText(const text::ProgramError& error) {
  std::string sjis = ErrorBoxText(error.Message());
  QString shown = ToQString(sjis);
  return {std::move(sjis), std::move(shown)};
}

BoxText FixedBoxText(const FixedText& text) {
  return {ErrorBoxText(text.sjis), FromUtf8(ErrorBoxText(text.utf8))};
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
    return FixedBoxText(kOutOfMemory);
  } catch (const std::exception& error) {
    return ForeignText(error.what());
  } catch (...) {
    return FixedBoxText(kUnknownError);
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
