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

// Call before `window` is shown: `work` runs once, at the first of
// - the window's first frame: in the same event, right after the frame has
//   been painted and flushed, so before the event loop looks at anything
//   else (input already queued included);
// - an event for the window or any of its widgets that a user acts through
//   (keys, mouse, wheel, touch, tablet, input method, context menu, drop),
//   or, while an assistive technology is active, one that the accessibility
//   bridge tells it of (the keyboard focus, the window's activation): `work`
//   runs just before that event is delivered.
// For work that completes the window where its first frame does not show it,
// so that nobody, by hand or through a screen reader, meets the window
// before it is complete. The benchmark's report (below) comes before it.
void FinishAtFirstFrame(QWidget& window, std::function<void()> work);

// Call before `window` is shown. Unless the environment variable
// CALENDAR_REPORT_FIRST_FRAME is set, nothing is installed and nothing
// changes. When it is set: at that same first frame (before any work left for
// after it), writes
//   first-frame <CLOCK_MONOTONIC nanoseconds>
// as one line to stderr and ends the process at once (std::_Exit(0)).
void ReportFirstFrameIfAsked(QWidget& window);

}  // namespace platform
