/*
 * Answers questions about the date, the locale and the screen, taking a replacement where one has
 * been set and asking Qt otherwise. Each replacement lives in a function-local static handed out
 * by reference, so setters and readers share one object for the whole process, with no lock around
 * it. Short dates, day names and the decimal separator all go through Locale(), so replacing the
 * locale changes them together.
 */
#include "platform/system/environment.h"

#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <optional>
#include <utility>

#include "platform/drawing/qtext.h"
#include "platform/system/native_pixels.h"
#include "platform/system/x11.h"
#include "text/sjis.h"

namespace platform {
namespace {

std::function<std::chrono::year_month_day()>& ClockOverride() {
  static std::function<std::chrono::year_month_day()> clock;
  return clock;
}

std::optional<QLocale>& LocaleOverride() {
  static std::optional<QLocale> locale;
  return locale;
}

QRect& ScreenOverride() {
  static QRect rect;
  return rect;
}

}  // namespace

std::chrono::year_month_day Today() {
  // The first call yields the stored function, which tests false when empty; the second pair of
  // parentheses runs it.
  if (ClockOverride()) return ClockOverride()();
  const QDate today = QDate::currentDate();
  return std::chrono::year_month_day{std::chrono::year{today.year()},
                                     std::chrono::month{static_cast<unsigned>(today.month())},
                                     std::chrono::day{static_cast<unsigned>(today.day())}};
}

void SetClock(std::function<std::chrono::year_month_day()> clock) {
  ClockOverride() = std::move(clock);
}

std::chrono::system_clock::time_point NextLocalMidnight() {
  // Steps by calendar day instead of adding 24 hours, since a local day lasts 23 or 25 hours when
  // the clocks change by one.
  const qint64 ms = QDate::currentDate().addDays(1).startOfDay().toMSecsSinceEpoch();
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
}

const QLocale& Locale() {
  // The system locale is read once and kept until ResetLocale() empties the slot, which also
  // destroys the object that earlier references point to.
  if (!LocaleOverride()) LocaleOverride() = QLocale::system();
  return *LocaleOverride();
}

void SetLocale(const QLocale& locale) { LocaleOverride() = locale; }
void ResetLocale() { LocaleOverride().reset(); }

std::string ShortDateText(std::chrono::year_month_day date) {
  const QDate d(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                static_cast<int>(unsigned(date.day())));
  return FromQString(Locale().toString(d, QLocale::ShortFormat));
}

std::string ShortDayName(int weekday) {
  // QLocale counts Monday = 1 … Sunday = 7.
  const int qtDay = weekday == 0 ? 7 : weekday;
  // Kept in a variable so that the bytes outlive the view made of them below.
  const QByteArray utf8 = Locale().dayName(qtDay, QLocale::ShortFormat).toUtf8();
  return text::Utf8ToSjisWhole(std::string_view(utf8.constData(), std::size_t(utf8.size())))
      .value_or(std::string());
}

QString DecimalSeparator() { return Locale().decimalPoint(); }

ScreenPixels PrimaryScreen() {
  if (ScreenOverride().isValid()) return {ScreenOverride(), 1};
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const qreal ratio = screen->devicePixelRatio();
  const QRect logical = screen->geometry();
  if (ratio == 1) return {logical, ratio};
  return {NativeScreenRect(*screen), ratio};
}

QRect NativeScreenRect(const QScreen& screen) {
  // Qt's logical size is the native one divided by the ratio and rounded;
  // multiplied back it can miss the native one by a pixel, so the X server is
  // asked where it can be.
  if (const std::optional<QRect> native = X11ScreenRect(screen)) return *native;
  const QRect logical = screen.geometry();
  // Only the size is scaled; the corner stays as Qt gives it.
  return {logical.topLeft(), NativeSize(logical.size(), screen.devicePixelRatio())};
}

void SetScreenRect(QRect rect) { ScreenOverride() = rect; }

}  // namespace platform
