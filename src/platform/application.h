// The application: entry, message loop, error box and title.
//
// Errors are exceptions (text::ProgramError). They are caught in exactly one
// place: Dispatch(), which every control uses when an event arrives from the
// window system. Nested reactions (a program write inside a handler setting off
// another handler) run inside the outer dispatch, so a failure deep inside ends
// every handler around it and the box is shown once. No exception crosses back
// into Qt.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "text/errors.h"

namespace platform {

// Runs an event handler that enters the program from the window system. At the
// outermost level a ProgramError is caught and reported; inside another
// dispatch the error propagates to the outer one.
void Dispatch(const std::function<void()>& handler);

// True while a dispatched handler runs.
bool InDispatch();

// Shows an error the way every error reaches the user: a modal box with the
// stop icon and an OK button, the message with its full stop, the application
// title as caption.
void ReportError(const text::ProgramError& error);

// Replaces the error box (tests); an empty function restores the real box. The
// function receives the box text (Shift-JIS, full stop included).
void SetErrorBox(std::function<void(const std::string& sjisText)> box);

// The message as the box shows it: a full stop "." is added unless the message
// is empty or its last byte is 0x2E or below.
std::string ErrorBoxText(std::string_view sjisMessage);

// The application title from the executable's path: the file name up to its
// first full stop, every character after the first in lower case.
std::string ApplicationTitle(std::string_view executablePath);

// The title of this run (from QCoreApplication's executable path).
std::string ApplicationTitle();

}  // namespace platform
