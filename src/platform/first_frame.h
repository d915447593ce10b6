// Start-up measurement: on request, reports the moment a window's first frame
// has been painted and handed to the window system, then ends the run.
//
// It exists so that a benchmark can time the start of the program from the
// outside on any Qt platform (X11, offscreen). Unless the environment variable
// CALENDAR_REPORT_FIRST_FRAME is set, nothing is installed and nothing changes.
#pragma once

class QWidget;

namespace platform {

// Call before `window` is shown. When CALENDAR_REPORT_FIRST_FRAME is set: once
// the first expose or update request of the window's native window has been
// handled and the window was painted during it (the backing store is flushed
// at the end of that same event), writes
//   first-frame <CLOCK_MONOTONIC nanoseconds>
// as one line to stderr and ends the process at once (std::_Exit(0)).
void ReportFirstFrameIfAsked(QWidget& window);

}  // namespace platform
