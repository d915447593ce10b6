// What a screen reader sees of the month grid: a table of seven columns and
// seven rows whose cells carry the grid's texts (the weekday header, then the
// day numbers, what the day is marked as in words as its cell's description:
// "今日", a holiday's name), the current day's cell selected and, while the
// grid has the keyboard focus, focused.
//
// Nothing is built at start-up: installing the factory only records a function
// pointer, and the table and its cells are made when an assistive technology
// first asks for them.
#pragma once

namespace platform {

class TCalendar;

// Registers the factory that answers for TCalendar (once per run; later calls
// do nothing).
void InstallCalendarAccessibility();

// Tells an active assistive technology that the grid shows another date: the
// cell texts may have changed and the current cell has moved. Does nothing
// while accessibility is off.
void NotifyCalendarDateChanged(TCalendar* calendar);

// Tells an active assistive technology that the cells' descriptions may have
// changed, the date and the current cell staying as they were.
void NotifyCalendarTextsChanged(TCalendar* calendar);

// Tells an active assistive technology that the current cell has the focus.
void NotifyCalendarFocus(TCalendar* calendar);

}  // namespace platform
