// What the program reads from its surroundings: today's date, the user's
// locale and the primary display's rectangle. Each can be replaced, so tests run on
// a fixed day, in a chosen locale and on a known screen.
#pragma once

#include <QLocale>
#include <QRect>
#include <chrono>
#include <functional>
#include <string>

class QScreen;

namespace platform {

// Today's local date (the date only).
std::chrono::year_month_day Today();
// Replaces the clock; an empty function restores the system clock.
void SetClock(std::function<std::chrono::year_month_day()> clock);
// When the next local day begins by the system clock, as the time zone now
// in force has it: its midnight, or its first moment where the clocks skip
// midnight. A replaced clock has no hours, so this is the system's even then.
std::chrono::system_clock::time_point NextLocalMidnight();

// The locale the program follows: QLocale::system() unless replaced.
const QLocale& Locale();
void SetLocale(const QLocale& locale);
void ResetLocale();

// Today's date in the locale's short-date format, as Shift-JIS (ja_JP gives
// "2024/03/05").
std::string ShortDateText(std::chrono::year_month_day date);
// The locale's abbreviated weekday name, weekday 0 = Sunday … 6 = Saturday, as
// Shift-JIS; empty when the locale has none or Shift-JIS cannot hold it whole
// (Korean, Thai): the name is not shown with '?' for its letters.
std::string ShortDayName(int weekday);
// The locale's decimal separator, which number fields accept while typing.
QString DecimalSeparator();

// The primary display: its full rectangle on the desktop in its own (native)
// pixels, no task bar subtracted, and its ratio of native to Qt's logical
// pixels (1 unless the desktop is scaled). With several monitors its top-left
// corner need not be 0, 0.
struct ScreenPixels {
  QRect rect;
  qreal ratio = 1;
};
ScreenPixels PrimaryScreen();

// The native rectangle of `screen`: its RandR monitor on X11, else its
// logical rectangle with the size made native.
QRect NativeScreenRect(const QScreen& screen);
// Replaces the primary display by an unscaled one of that rectangle; an
// invalid one restores the real one.
void SetScreenRect(QRect rect);

}  // namespace platform
