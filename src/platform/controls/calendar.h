// The month grid TCalendar: one month as a 7 × 7 table (weekday header, six
// rows of days) painted by hand, holding one date read and set through its
// Year, Month and Day elements.
//
// It exists because the program relies on the exact cell layout, element
// setters and keyboard moves of a classic month grid, which no Qt widget
// provides. The rules live in CalendarCore; this class paints them, turns mouse,
// key and wheel input into moves of the current cell, and exposes the grid to
// screen readers as a table of its 49 cell texts. Day numbers are coloured as
// on Japanese calendars (Sundays and holidays red, Saturdays blue); the
// holidays come from the program, which knows them.
//
// Promises: the date is today's when the grid is created and changes only
// through the setters or the user's moves (which change only the Day); every
// cell is visible at any size, with no scroll bars; events from Qt reach the
// program's handlers only through platform::Dispatch.
#pragma once

#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/controls/calendar_colours.h"
#include "platform/controls/calendar_core.h"

namespace platform {

class TCalendar : public QWidget {
  Q_OBJECT

 public:
  // The date is platform::Today(), taken once; the header names are the
  // locale's abbreviated weekday names, also taken once.
  explicit TCalendar(QWidget* parent = nullptr);

  std::int32_t Year() const { return core_.Year(); }
  std::int32_t Month() const { return core_.Month(); }
  std::int32_t Day() const { return core_.Day(); }
  // Element setters (see CalendarCore): may raise text::RangeError, which the
  // caller's Dispatch reports; the date then stays as it was.
  void SetYear(std::int32_t value) { core_.SetYear(value); }
  void SetMonth(std::int32_t value) { core_.SetMonth(value); }
  void SetDay(std::int32_t value) { core_.SetDay(value); }

  int StartOfWeek() const { return core_.StartOfWeek(); }
  void SetStartOfWeek(int weekday) { core_.SetStartOfWeek(weekday); }

  // Shift-JIS text of a cell; row 0 is the header.
  std::string CellText(int column, int row) const { return core_.CellText(column, row); }

  // The Shift-JIS name of the holiday on a day, empty on other days. The grid
  // asks it for each day of the month shown whenever the month changes (not
  // on every paint), and once when it is set; without it no day is a holiday.
  using HolidayNames = std::function<std::string_view(std::chrono::year_month_day)>;
  void SetHolidayNames(HolidayNames names);
  // The holiday name of a cell's day: its tooltip and its accessible
  // description. Empty for other days, the header and empty cells.
  QString HolidayNameAt(int column, int row) const;
  // What a cell shows: a header cell is the kind of its weekday; an empty
  // cell is a weekday.
  DayKind KindAt(int column, int row) const;

  // Runs through platform::Dispatch on every double-click on the grid, after
  // the first click's release has picked its cell.
  std::function<void()> OnDblClick;
  // Runs through platform::Dispatch when Return or Enter is pressed while the
  // grid has the focus.
  std::function<void()> OnReturn;
  // Runs through platform::Dispatch when the user's move changed the date.
  std::function<void()> OnChange;

  // The rules behind the grid, to read (the date changes only through the
  // setters above and the user's moves).
  const CalendarCore& Core() const { return core_; }

  // Where a cell is drawn, in widget coordinates: columns of width
  // (width − 6) div 7 and rows of height (height − 6) div 7, one-pixel lines
  // between them.
  QRect CellRect(int column, int row) const;
  // The cell under a widget point (a grid line counts to the cell before it);
  // false beyond the cells or when the cells have no size.
  bool CellAt(QPoint point, int* column, int* row) const;

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;  // the tooltip of a holiday's cell
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int ColumnWidth() const;
  int RowHeight() const;
  // A move made by the user: applied inside Dispatch, OnChange when the date
  // changed.
  void UserMove(const std::function<bool()>& move);
  void Changed(CalendarCore::Change change);
  void CacheHeaderNames();
  // The shown month's holiday names, when the month is not the one cached.
  void CacheHolidays(bool always);
  const DayInk& Ink(const QColor& background);

  CalendarCore core_;
  std::array<QString, 7> headerNames_;  // Sunday first, ready to paint
  HolidayNames holidayNames_;
  std::array<QString, 31> holidays_;  // of the month cached, day 1 first
  // The month cached; month 0 is never a shown month.
  std::chrono::year_month holidayMonth_{std::chrono::year{0}, std::chrono::month{0}};
  DayInk ink_;  // for the background below
  QRgb inkBackground_ = 0;
  bool inkMade_ = false;
  int wheelRemainder_ = 0;  // eighths of a degree not yet a notch
  bool releaseEndsDoubleClick_ = false;
};

}  // namespace platform
