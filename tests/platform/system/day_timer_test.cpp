// The day timer: today's date, read again at local midnight and when the
// window is shown again, and told only when it is another.
#include "platform/system/day_timer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/system/environment.h"

namespace platform {
namespace {

using namespace std::chrono;

// Each test may set the time zone (TZ) and the clock; both are put back.
class DayTimerTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone;
  }
  void TearDown() override {
    if (savedZone_) {
      setenv("TZ", savedZone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    SetClock({});
  }

  static void SetToday(year_month_day date) {
    SetClock([date] { return date; });
  }

  // A POSIX zone whose local time is the UTC time plus `offset` seconds
  // (less than a day either way), so that a test can put local midnight
  // where it needs it.
  static void SetZoneAhead(long offset) {
    const long size = std::labs(offset);
    char zone[32];
    std::snprintf(zone, sizeof zone, "TST%c%ld:%02ld:%02ld", offset >= 0 ? '-' : '+', size / 3600,
                  size / 60 % 60, size % 60);
    setenv("TZ", zone, 1);
    tzset();
  }

  // The seconds of the UTC day now, with their fraction.
  static double UtcSecondsOfDay() {
    const auto now = system_clock::now().time_since_epoch();
    return std::fmod(duration<double>(now).count(), 86400.0);
  }

  std::optional<std::string> savedZone_;
};

TEST_F(DayTimerTest, TellsOfANewDayOnlyWhenTheDateChanges) {
  SetToday(2026y / May / 5d);
  TDayTimer timer(nullptr);
  int told = 0;
  timer.OnNewDay = [&] { ++told; };
  EXPECT_EQ(timer.Today(), 2026y / May / 5d);
  timer.Check();
  EXPECT_EQ(told, 0);
  SetToday(2026y / May / 6d);
  timer.Check();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(timer.Today(), 2026y / May / 6d);
  timer.Check();
  EXPECT_EQ(told, 1);
}

TEST_F(DayTimerTest, AWindowShownOrActivatedAgainReadsTheDate) {
  SetToday(2026y / May / 5d);
  QWidget window;
  TDayTimer timer(&window);
  int told = 0;
  timer.OnNewDay = [&] { ++told; };
  SetToday(2026y / May / 6d);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(told, 1);
  SetToday(2026y / May / 7d);
  QEvent activated(QEvent::WindowActivate);
  QApplication::sendEvent(&window, &activated);
  EXPECT_EQ(told, 2);
  window.hide();
  SetToday(2026y / May / 8d);
  window.show();
  EXPECT_EQ(told, 3);
  EXPECT_EQ(timer.Today(), 2026y / May / 8d);
}

// On the system clock, in a zone whose midnight is a second or two away: the
// alarm goes off then, and the next day is told.
TEST_F(DayTimerTest, GoesOffAtLocalMidnight) {
  SetZoneAhead(static_cast<long>(std::ceil(86398 - UtcSecondsOfDay())));
  TDayTimer timer(nullptr);
#ifdef __linux__
  EXPECT_TRUE(timer.OnWallClock());
#endif
  int told = 0;
  timer.OnNewDay = [&] { ++told; };
  const year_month_day first = timer.Today();
  EXPECT_TRUE(QTest::qWaitFor([&] { return told == 1; }, 5000)) << "no alarm at midnight";
  EXPECT_EQ(timer.Today(), year_month_day{sys_days{first} + days{1}});
}

// A zone changed while the window was hidden is taken when it is shown
// again: the zone at first has noon now, so its midnight is hours away; the
// next one has the same date and midnight in a second or two. Shown again,
// the timer finds the same day and sets the alarm for the new zone's
// midnight, which then goes off.
TEST_F(DayTimerTest, AZoneChangedWhileHiddenIsTakenWhenShownAgain) {
  SetZoneAhead(std::lround(43200 - UtcSecondsOfDay()));
  QWidget window;
  TDayTimer timer(&window);
  int told = 0;
  timer.OnNewDay = [&] { ++told; };
  const year_month_day first = timer.Today();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.hide();
  SetZoneAhead(static_cast<long>(std::ceil(86398 - UtcSecondsOfDay())));
  window.show();
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return told == 1; }, 5000)) << "no alarm at the new midnight";
  EXPECT_EQ(timer.Today(), year_month_day{sys_days{first} + days{1}});
}

}  // namespace
}  // namespace platform
