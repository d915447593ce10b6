// The grid of the marks' tests: May 2024 with a fake program's rule, and how
// a test reads the colours a cell was painted in.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/calendar.h"
#include "platform/system/environment.h"
#include "text/sjis.h"

namespace platform::testing_marks {

using namespace std::chrono;
using namespace text::literals;

// May 2024 on a grid whose marks come from a fake program: 3 (a Friday), 4
// (a Saturday), 5 (a Sunday) and 6 (a Monday) are holidays, and 20 June;
// Sundays and Saturdays go by their weekday; today is `today`. It counts how
// often the grid asks.
class CalendarMarksTest : public testing::Test {
 protected:
  void SetUp() override {
    SetClock([] { return year{2024} / May / day{15}; });
    SetLocale(QLocale("ja_JP"));
    calendar = std::make_unique<TCalendar>();
    calendar->resize(361, 224);
    calendar->SetDayMarks({[this](year_month_day date) { return Marks(date); },
                           [this](int weekday) {
                             ++weekdaysAsked;
                             return weekday == 0   ? DayKind::Sunday
                                    : weekday == 6 ? DayKind::Saturday
                                                   : DayKind::Weekday;
                           }});
  }
  void TearDown() override {
    calendar.reset();
    SetClock({});
    ResetLocale();
  }

  DayMarks Marks(year_month_day date) {
    ++asked;
    std::string holiday;
    if (date == 2024y / May / 3d) holiday = "憲法記念日"_sj;
    if (date == 2024y / May / 4d) holiday = "みどりの日"_sj;
    if (date == 2024y / May / 5d) holiday = "こどもの日"_sj;
    if (date == 2024y / May / 6d) holiday = "振替休日"_sj;
    if (date == 2024y / June / 20d) holiday = "夏至"_sj;
    const weekday w{sys_days{date}};
    DayMarks marks;
    marks.kind = !holiday.empty() ? DayKind::Holiday
                 : w == Sunday    ? DayKind::Sunday
                 : w == Saturday  ? DayKind::Saturday
                                  : DayKind::Weekday;
    marks.today = date == today;
    marks.description =
        marks.today ? "今日"_sj + (holiday.empty() ? "" : "、"_sj + holiday) : holiday;
    return marks;
  }
  // Today is a day of May 2024 (0: none shown), as a new day tells the grid.
  void MarkToday(int dayOfMay) {
    today = year{2024} / May / day{static_cast<unsigned>(dayOfMay)};
    calendar->RefreshDayMarks();
  }

  // The cell of a day of May 2024 (the 1st is a Wednesday, column 3).
  static std::pair<int, int> MayCell(int day) { return {(day + 2) % 7, (day + 2) / 7 + 1}; }
  QRect MayRect(int day) const {
    const auto [column, row] = MayCell(day);
    return calendar->CellRect(column, row);
  }

  std::unique_ptr<TCalendar> calendar;
  year_month_day today{};  // none
  int asked = 0;
  int weekdaysAsked = 0;
};

// Which of the pens drew the ink of a cell on `face`: each inked pixel is
// the face blended with the pen (the glyphs' edges antialiased), so the pen
// whose blends lie nearest to the inked pixels is the one; -1 when the cell
// has no ink.
inline int PenOfCell(const QImage& image, QRect cell, QColor face,
                     const std::vector<QColor>& pens) {
  std::vector<double> misfit(pens.size(), 0.0);
  int inked = 0;
  for (int y = cell.top() + 2; y <= cell.bottom() - 2; ++y) {
    for (int x = cell.left() + 2; x <= cell.right() - 2; ++x) {
      const QColor p = image.pixelColor(x, y);
      const double d[3] = {double(p.red() - face.red()), double(p.green() - face.green()),
                           double(p.blue() - face.blue())};
      if (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]) < 60) continue;
      ++inked;
      for (std::size_t i = 0; i < pens.size(); ++i) {
        const double v[3] = {double(pens[i].red() - face.red()),
                             double(pens[i].green() - face.green()),
                             double(pens[i].blue() - face.blue())};
        const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        const double t = std::clamp((d[0] * v[0] + d[1] * v[1] + d[2] * v[2]) / vv, 0.0, 1.0);
        double rest = 0;
        for (int k = 0; k < 3; ++k) rest += (d[k] - t * v[k]) * (d[k] - t * v[k]);
        misfit[i] += std::sqrt(rest);
      }
    }
  }
  if (inked == 0) return -1;
  return static_cast<int>(std::min_element(misfit.begin(), misfit.end()) - misfit.begin());
}

// Adwaita:dark's colours for the grid.
inline QPalette DarkGridPalette() {
  QPalette p = QApplication::palette();
  p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xec));
  p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
  p.setColor(QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
  p.setColor(QPalette::HighlightedText, Qt::white);
  return p;
}

}  // namespace platform::testing_marks
