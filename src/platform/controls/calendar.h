// The month grid TCalendar: one month as a 7 × 7 table (weekday header, six
// rows of days) painted by hand, holding one date read and set through its
// Year, Month and Day elements.
//
// It exists because the program relies on the exact cell layout, element
// setters and keyboard moves of a classic month grid, which no Qt widget
// provides. The rules live in CalendarCore; this class paints them, turns mouse,
// key and wheel input into moves of the current cell, and exposes the grid to
// screen readers as a table of its 49 cell texts. What a day is marked as
// (its colour, today's frame, the words a tooltip and a screen reader give)
// comes from the program's rule (SetDayMarks): the grid paints the marks it
// is given and decides none of them (which day is a Sunday, a holiday or
// today).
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
#include <unordered_map>

#include "platform/controls/calendar_colours.h"
#include "platform/controls/calendar_core.h"

namespace platform {

// What a day is, for the colour of its number: plain, a Saturday (blue), a
// Sunday or a holiday (red).
enum class DayKind { Weekday, Saturday, Sunday, Holiday };

// The marks the program gives a day of the grid.
struct DayMarks {
  DayKind kind = DayKind::Weekday;
  bool today = false;       // framed in the accent colour
  std::string description;  // Shift-JIS: the cell's tooltip and accessible description
};

// The program's rule for the marks: those of a day of the month shown, and
// the kind of a weekday (0 = Sunday … 6 = Saturday) for its header cell.
struct DayMarkRule {
  std::function<DayMarks(std::chrono::year_month_day)> day;
  std::function<DayKind(int weekday)> weekday;
};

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

  // The rule for the marks. The grid asks it for each day of the month shown
  // whenever the month changes (not on every paint or move within the
  // month), and at once here, with the header's seven weekdays; without a
  // rule no day is marked.
  void SetDayMarks(DayMarkRule rule);
  // Asks the rule again for the month shown, when what it answers has
  // changed (a new day has begun), and repaints.
  void RefreshDayMarks();
  // The marks of a cell as the rule gave them: a day cell has its day's; a
  // header cell, an empty cell and cells outside the grid have none.
  const DayMarks& MarksAt(int column, int row) const;
  // Of those, the kind (a header cell: its weekday's) and today's mark.
  DayKind KindAt(int column, int row) const;
  bool IsTodayAt(int column, int row) const;
  // The description: the cell's tooltip and accessible description.
  QString DescriptionAt(int column, int row) const;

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
  bool event(QEvent* event) override;  // the tooltip of a cell with a description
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
  // The shown month's marks, when the month is not the one cached.
  void CacheMarks(bool always);
  // A description as Qt shows it.
  const QString& Converted(const std::string& sjis);
  // The day of the month shown in a cell, 0 for a header, empty or outside cell.
  int DayOf(int column, int row) const;

  // The colours the cells are painted in, made for the palette.
  struct Ink {
    DayInk day;            // red and blue on the face
    QColor mark;           // today's frame on the face
    QColor markHighlight;  // today's frame on the highlight
  };
  const Ink& InkFor(const QPalette& palette);

  CalendarCore core_;
  std::array<QString, 7> headerNames_;  // Sunday first, ready to paint
  DayMarkRule rule_;
  std::array<DayKind, 7> headerKinds_{};  // Sunday first
  // The marks of the month cached, day 1 first, and their descriptions as Qt
  // shows them; month 0 is never a shown month.
  std::array<DayMarks, 31> marks_;
  std::array<QString, 31> descriptions_;
  // Each description converted once: a month's are mostly holiday names,
  // which come again every year, so a month change rarely converts one.
  std::unordered_map<std::string, QString> converted_;
  std::chrono::year_month marksMonth_{std::chrono::year{0}, std::chrono::month{0}};
  Ink ink_;  // for the face and highlight below
  QRgb inkFace_ = 0;
  QRgb inkHighlight_ = 0;
  bool inkMade_ = false;
  int wheelRemainder_ = 0;  // eighths of a degree not yet a notch
  bool releaseEndsDoubleClick_ = false;
};

}  // namespace platform
