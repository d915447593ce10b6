// The application: entry, message loop, error box and title.
//
// Errors are exceptions. They are caught only here: in Dispatch(), which every
// control uses when an event arrives from the window system, in RunStartStep()
// for the building of the window, before any event, and in
// StepsReportingFirstFailure for the steps of the program's own sequence that
// must go on after a failing one (the start-up's settings steps). Nested reactions (a program write
// inside a handler setting off another handler) run inside the outer dispatch, so a failure deep
// inside ends every handler around it and the box is shown once. Every exception is caught there,
// the program's own errors and any other, and the program goes on: none crosses back into Qt.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Runs an event handler that enters the program from the window system. At the
// outermost level every exception is caught and reported in the error box;
// inside another dispatch it propagates to the outer one.
//
// The box is how every error reaches the user: modal, with the stop icon and
// an OK button, the message with its full stop, the application title as
// caption. What it says for each kind of exception (the texts are in
// text/messages.h):
// - text::ProgramError: its message;
// - std::bad_alloc: OutOfMemoryUtf8, shown without the Shift-JIS converter;
// - any other std::exception: its what(), shown as UTF-8 without the Shift-JIS
//   converter (which may be what failed);
// - anything else: UnknownErrorUtf8, shown without the converter too.
// Reporting never throws: when making or showing the box fails in turn, that
// failure is reported instead, and if that fails too nothing is shown.
void Dispatch(const std::function<void()>& handler);

// True while a dispatched handler runs.
bool InDispatch();

// Runs the steps of a sequence that goes on whether or not each succeeds (the
// settings steps of the window's start-up). The first exception escaping one
// of its steps is reported at once, as Dispatch reports it, also inside a
// dispatch; later ones are not, since they mostly follow from the first (the
// code lines of a file that could not be read). No exception goes further, so
// the handler around goes on.
class StepsReportingFirstFailure {
 public:
  // Runs one step; false when it threw.
  bool Run(const std::function<void()>& step);

 private:
  bool reported_ = false;
};

// Runs a step of the program's start that comes before any event, such as
// building the main window, outside any dispatch, so that the start-up
// sequence it runs still reports its own errors and goes on. An exception
// escaping the step is reported as Dispatch reports it, and false returned:
// the caller then ends the program.
bool RunStartStep(const std::function<void()>& step);

// Replaces the error box (tests); an empty function restores the real box. The
// function receives the box text (Shift-JIS, full stop included; a foreign
// what() as its bytes are).
void SetErrorBox(std::function<void(const std::string& sjisText)> box);

// The message as the box shows it: a full stop "." is added unless the message
// is empty or its last byte is 0x2E or below. The rule reads the same on UTF-8:
// the last byte of a character beyond ASCII is above 0x2E there too.
std::string ErrorBoxText(std::string_view sjisMessage);

// The application title from the executable's path: the file name up to its
// first full stop, every character after the first in lower case.
std::string ApplicationTitle(std::string_view executablePath);

// The title of this run (from QCoreApplication's executable path).
std::string ApplicationTitle();

}  // namespace platform
