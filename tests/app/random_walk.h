// The random walk over the window: the rules it checks against, worked out
// from the rules alone (the text a number field settles on once its change
// reaction has run, the value a step writes, where a month step lands, which
// day a grid cell shows), and the fixture that drives the window.
#pragma once

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "app/form_fixture.h"
#include "daterules/wrap.h"
#include "platform/controls/calendar.h"
#include "text/integer.h"

namespace walk {

// How a field's change reaction treats the value it reads.
enum class FieldRule { BaseYear, Month, Day, Free };

// The text a field shows once its text became `typed` and its reaction has run:
// the base year turns into 2000 outside 1900…9999, a month into 12 at or below
// 0 and into 1 above 12, a day into 31 at or below 0 and into 1 from 32 on. A
// text that is not an integer reads as the field's lowest value.
inline std::string SettledText(FieldRule rule, const std::string& typed, std::int32_t lowest) {
  const std::int32_t v = text::TryStrToInt(typed).value_or(lowest);
  switch (rule) {
    case FieldRule::BaseYear: return v < 1900 || v > 9999 ? "2000" : typed;
    case FieldRule::Month: return v <= 0 ? "12" : v > 12 ? "1" : typed;
    case FieldRule::Day: return v <= 0 ? "31" : v >= 32 ? "1" : typed;
    case FieldRule::Free: break;
  }
  return typed;
}

// The value a step writes: the value read plus delta, wrapping in 32 bits, then
// brought into lowest…highest when those differ.
inline std::int32_t SteppedValue(std::int32_t value, std::int32_t delta, std::int32_t lowest,
                                 std::int32_t highest) {
  std::int32_t v = daterules::WrapAdd(value, delta);
  if (lowest != highest) {
    if (v < lowest) {
      v = lowest;
    } else if (v > highest) {
      v = highest;
    }
  }
  return v;
}

struct Ymd {
  std::int32_t year;
  std::int32_t month;
  std::int32_t day;
  friend bool operator==(const Ymd&, const Ymd&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Ymd& d) {
    return os << d.year << '-' << d.month << '-' << d.day;
  }
};

// The date a month step by delta (+1 or −1) leaves on the grid: the next or
// previous month, the day kept where the target month has it, except that
// February takes 28 for 29, 30 and 31 (also in leap years) and a 31 becomes 30
// in a month of 30 days. Nothing past either end of the year range (forward
// from December 9999, back from January of year 1): the step fails and leaves
// the date as it was.
inline std::optional<Ymd> MonthStep(Ymd from, int delta) {
  Ymd to = from;
  if (delta > 0) {
    if (from.month == 12 && from.year == 9999) return std::nullopt;
    to.month = from.month == 12 ? 1 : from.month + 1;
    if (from.month == 12) ++to.year;
  } else {
    if (from.month == 1 && from.year == 1) return std::nullopt;
    to.month = from.month == 1 ? 12 : from.month - 1;
    if (from.month == 1) --to.year;
  }
  if (from.day >= 29) {
    const bool thirtyDays = to.month == 4 || to.month == 6 || to.month == 9 || to.month == 11;
    if (to.month == 2) {
      to.day = 28;
    } else if (from.day == 31 && thirtyDays) {
      to.day = 30;
    }
  }
  return to;
}

// The day number a grid cell of rows 1 to 6 shows; nothing for the header, an
// empty cell or a place off the grid.
inline std::optional<std::int32_t> ShownDay(const platform::TCalendar& grid, int column, int row) {
  if (column < 0 || column > 6 || row < 1 || row > 6) return std::nullopt;
  return text::TryStrToInt(grid.CellText(column, row));
}

// The cell that shows the grid's current day (every day stands in one cell).
struct Cell {
  int column = -1;
  int row = -1;
};
inline Cell CellOfDay(const platform::TCalendar& grid) {
  const std::string day = text::IntToStr(grid.Day());
  for (int row = 1; row <= 6; ++row) {
    for (int column = 0; column <= 6; ++column) {
      if (grid.CellText(column, row) == day) return {column, row};
    }
  }
  return {};
}

// The window opened by FormTest, driven by seeded random user actions.
class RandomWalk : public FormTest {
 protected:
  struct Field {
    platform::TSpinEdit* edit;
    FieldRule rule;
    const char* name;
    std::string known{};  // the text as last reported (or shown at the start)
    long reports = 0;
  };

  void Start();
  void Run(std::uint64_t seed, std::uint64_t actions);
  std::string Act();

  // Actions; each returns a short description for the failure report.
  std::string ClickTab();
  std::string TypeKey(Field& field);
  std::string ReplaceAll(Field& field);
  std::string PasteAtCaret(Field& field);
  std::string ClickArrow(Field& field);
  std::string ClickEra();
  std::string ClickCell();
  std::string PressGridKey();
  std::string TurnWheel();
  std::string DoubleClickGrid();
  std::string StepMonth(int delta);
  std::string StepAtAnEnd();
  std::string EditFullDate();
  std::string Copy();
  std::string ClickSettingsButton();
  std::string UpdateSettings();

  // Input helpers.
  void FocusByClickOrTab(QWidget* target);
  void TabTo(QWidget* target);
  // Text committed by an input method, as typed with a Japanese keyboard.
  QString PasteText();
  QPoint GridPoint();
  std::int32_t DayPickedAt(QPoint point) const;

  // Checks.
  void CheckSettled();
  void CheckErrors();
  void ExpectText(const std::string& shown, const std::string& expected, const char* what);
  // The field shows what its rule leaves of the edit's text `typed`.
  void ExpectSettled(const Field& field, const QString& typed, const char* what);
  std::string WorkingText() const { return line0_ + "\r\n" + line1_ + "\r\n"; }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Pick(100) < percent; }
  template <class T, std::size_t N>
  const T& OneOf(const T (&items)[N]) {
    return items[static_cast<std::size_t>(Pick(static_cast<int>(N)))];
  }
  void Count(const char* kind) { ++counts_[kind]; }

  std::mt19937_64 rng_;
  TForm1* f_ = nullptr;
  std::array<Field, 7> fields_{};
  std::int32_t western_ = 0;  // SpinEdit7 as the last birth-year report must have set it
  bool captionFresh_ = true;  // Panel2 written since the grid's month last changed
  std::string line0_ = "5";   // the working lines as the settings buttons left them
  std::string line1_ = "0";
  std::optional<std::string> expectedError_;  // UTF-8, as the box shows it
  bool writesBirthYear_ = false;              // the action writes SpinEdit4 itself
  std::map<std::string, long> counts_;
};

}  // namespace walk
