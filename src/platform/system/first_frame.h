// The moment a window's first frame has been painted and handed to the window
// system: for work that should not delay it, and, on request, for a benchmark
// timing the start of the program from the outside on any Qt platform (X11,
// offscreen).
#pragma once

#include <functional>

class QWidget;

namespace platform {

// Call before `window` is shown: `then` runs once, from the event loop, after
// the first expose or update request of the window's native window that
// painted the window has been handled (the backing store is flushed at the end
// of that same event).
void AfterFirstFrame(QWidget& window, std::function<void()> then);

// Call before `window` is shown. Unless the environment variable
// CALENDAR_REPORT_FIRST_FRAME is set, nothing is installed and nothing
// changes. When it is set: at that same first frame (before any work left for
// after it), writes
//   first-frame <CLOCK_MONOTONIC nanoseconds>
// as one line to stderr and ends the process at once (std::_Exit(0)).
void ReportFirstFrameIfAsked(QWidget& window);

}  // namespace platform
