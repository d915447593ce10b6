// The day the program marks as today, kept up with the clock: a component
// with no window that holds today's local date and tells when it changes, at
// local midnight, also after a suspend, when the system clock is set and when
// the time zone has changed.
//
// It exists because the grid's today is the one thing on screen that follows
// the clock (the grid's own date, the caption and the base date do not).
// It does so with one alarm to the next local midnight and nothing that
// polls:
// - the alarm is a timerfd on CLOCK_REALTIME set to an absolute time, so it
//   goes off at midnight by the wall clock however long the machine slept
//   (a timer on the monotonic clock, as QTimer's, stops during a suspend and
//   would come late by the time slept);
// - TFD_TIMER_CANCEL_ON_SET makes the kernel wake it whenever the clock is
//   set (by hand, by NTP stepping it, or at resume), and the date is read
//   again and the alarm made anew;
// - the kernel says nothing of a new time zone, so the date is read again and
//   the alarm made anew each time it goes off and each time the watched
//   window is shown again or activated: after a change of zone the mark is
//   right as soon as the user comes back to the window, and at the latest at
//   the old zone's midnight.
// Where no timerfd can be made, a precise QTimer to the next midnight stands
// in (right but for suspends and clock changes).
//
// Promises: Today() is platform::Today() as last read (so tests replacing the
// clock get their day); OnNewDay runs through platform::Dispatch, once per
// change, never for a read that finds the same day.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>

class QSocketNotifier;
class QTimer;
class QWidget;

namespace platform {

class TDayTimer : public QObject {
  Q_OBJECT

 public:
  // Reads today's date and sets the alarm; `window` (not owned, may be null)
  // is watched for being shown or activated.
  explicit TDayTimer(QWidget* window);
  ~TDayTimer() override;
  TDayTimer(const TDayTimer&) = delete;
  TDayTimer& operator=(const TDayTimer&) = delete;

  std::chrono::year_month_day Today() const { return today_; }

  // Runs when Today() has changed.
  std::function<void()> OnNewDay;

  // Reads today's date again and sets the alarm for the next local midnight;
  // OnNewDay when the date is another. What the alarm, a clock change and the
  // window's showing do; tests call it after replacing the clock.
  void Check();

  // Whether the alarm is a timerfd (false: the QTimer stands in).
  bool OnWallClock() const { return fd_ >= 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Arm();
  void AlarmReadable();
  void UseQTimer();
  void CloseAlarm();

  std::chrono::year_month_day today_;
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* fallback_ = nullptr;
};

}  // namespace platform
