#include "platform/system/day_timer.h"

#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "platform/system/application.h"
#include "platform/system/environment.h"

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace platform {

TDayTimer::TDayTimer(QWidget* window) : QObject(window), today_(platform::Today()) {
#ifdef __linux__
  fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
#endif
  if (fd_ >= 0) {
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { AlarmReadable(); });
  } else {
    UseQTimer();
  }
  if (window != nullptr) window->installEventFilter(this);
  Arm();
}

TDayTimer::~TDayTimer() { CloseAlarm(); }

void TDayTimer::CloseAlarm() {
  delete notifier_;  // before the descriptor it watches is closed
  notifier_ = nullptr;
#ifdef __linux__
  if (fd_ >= 0) close(fd_);
#endif
  fd_ = -1;
}

void TDayTimer::UseQTimer() {
  CloseAlarm();
  fallback_ = new QTimer(this);
  fallback_->setSingleShot(true);
  fallback_->setTimerType(Qt::PreciseTimer);  // a coarse one may come minutes late
  connect(fallback_, &QTimer::timeout, this, [this] { Check(); });
}

void TDayTimer::Arm() {
  const auto at = NextLocalMidnight();
#ifdef __linux__
  if (fd_ >= 0) {
    const auto sinceEpoch = at.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    itimerspec alarm{};
    alarm.it_value.tv_sec = static_cast<time_t>(seconds.count());
    alarm.it_value.tv_nsec = static_cast<long>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count());
    // Set again at every check, so a change of the clock or the zone since
    // the last one is taken into account.
    if (timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &alarm, nullptr) == 0) {
      return;
    }
    UseQTimer();  // refused: the QTimer stands in
  }
#endif
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(at - std::chrono::system_clock::now());
  // A millisecond late rather than early, so that the new day has begun;
  // never more than a day of 25 hours (the clocks put back an hour) and a
  // spare one.
  fallback_->start(
      std::clamp<std::chrono::milliseconds::rep>(left.count() + 1, 1, 26 * 3600 * 1000));
}

void TDayTimer::AlarmReadable() {
#ifdef __linux__
  // 8 bytes when the alarm went off; ECANCELED when the clock was set (the
  // alarm is then void); EAGAIN when there was nothing after all. Each is a
  // reason to look at the date again.
  std::uint64_t expirations = 0;
  [[maybe_unused]] const ssize_t got = read(fd_, &expirations, sizeof expirations);
#endif
  Check();
}

void TDayTimer::Check() {
  const std::chrono::year_month_day now = platform::Today();
  Arm();
  if (now == today_) return;
  today_ = now;
  if (OnNewDay) Dispatch(OnNewDay);
}

bool TDayTimer::eventFilter(QObject* watched, QEvent* event) {
  // The window shown again (after being minimised, or on another desktop) or
  // made active: the user looks at it, and a new zone may have made another
  // day.
  if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) Check();
  return QObject::eventFilter(watched, event);
}

}  // namespace platform
