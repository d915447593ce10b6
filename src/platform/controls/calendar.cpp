#include "platform/controls/calendar.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/controls/calendar_accessible.h"
#include "platform/drawing/qtext.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"

namespace platform {
namespace {

constexpr int kNotch = 120;  // one wheel notch in eighths of a degree

std::optional<CalendarMove> MoveForKey(int key, bool ctrl) {
  switch (key) {
    case Qt::Key_Left: return CalendarMove::Left;
    case Qt::Key_Right: return CalendarMove::Right;
    case Qt::Key_Up: return CalendarMove::Up;
    case Qt::Key_Down: return CalendarMove::Down;
    case Qt::Key_Home: return ctrl ? CalendarMove::FirstCell : CalendarMove::RowStart;
    case Qt::Key_End: return ctrl ? CalendarMove::LastCell : CalendarMove::RowEnd;
    case Qt::Key_PageUp: return ctrl ? CalendarMove::FirstRow : CalendarMove::PageUp;
    case Qt::Key_PageDown: return ctrl ? CalendarMove::LastRow : CalendarMove::PageDown;
    default: return std::nullopt;
  }
}

}  // namespace

TCalendar::TCalendar(QWidget* parent) : QWidget(parent), core_(Today()) {
  std::array<std::string, 7> names;
  for (int weekday = 0; weekday < 7; ++weekday) {
    names[static_cast<std::size_t>(weekday)] = ShortDayName(weekday);
  }
  core_.SetHeaderNames(std::move(names));
  CacheHeaderNames();
  core_.SetChangeHook([this](CalendarCore::Change change) { Changed(change); });
  setFocusPolicy(Qt::StrongFocus);
  setBackgroundRole(QPalette::Button);  // as paintEvent fills it
  InstallCalendarAccessibility();
}

void TCalendar::CacheHeaderNames() {
  for (int weekday = 0; weekday < 7; ++weekday) {
    headerNames_[static_cast<std::size_t>(weekday)] = ToQString(core_.WeekdayName(weekday));
  }
}

void TCalendar::Changed(CalendarCore::Change change) {
  if (change == CalendarCore::Change::Header) CacheHeaderNames();
  CacheMarks(false);
  update();
  NotifyCalendarDateChanged(this);
}

void TCalendar::SetDayMarks(DayMarkRule rule) {
  rule_ = std::move(rule);
  for (int weekday = 0; weekday < 7; ++weekday) {
    headerKinds_[static_cast<std::size_t>(weekday)] =
        rule_.weekday ? rule_.weekday(weekday) : DayKind::Weekday;
  }
  CacheMarks(true);
  update();
}

void TCalendar::RefreshDayMarks() {
  CacheMarks(true);
  update();
  NotifyCalendarTextsChanged(this);
}

void TCalendar::CacheMarks(bool always) {
  const std::chrono::year_month month{core_.Date().year(), core_.Date().month()};
  if (!always && month == marksMonth_) return;
  marksMonth_ = month;
  const int days = core_.DaysInMonth();
  for (int d = 1; d <= 31; ++d) {
    const auto i = static_cast<std::size_t>(d - 1);
    DayMarks& marks = marks_[i];
    marks = d <= days && rule_.day ? rule_.day(month / std::chrono::day(unsigned(d))) : DayMarks();
    descriptions_[i] = marks.description.empty() ? QString() : Converted(marks.description);
  }
}

const QString& TCalendar::Converted(const std::string& sjis) {
  // Texts the rule makes up (a user's own notes, one day) could be many:
  // the cache is bounded, and starts again when full.
  constexpr std::size_t kMostKept = 256;
  if (const auto found = converted_.find(sjis); found != converted_.end()) return found->second;
  if (converted_.size() >= kMostKept) converted_.clear();
  return converted_.emplace(sjis, ToQString(sjis)).first->second;
}

int TCalendar::DayOf(int column, int row) const { return row == 0 ? 0 : core_.DayAt(column, row); }

const DayMarks& TCalendar::MarksAt(int column, int row) const {
  static const DayMarks none;
  const int day = DayOf(column, row);
  return day == 0 ? none : marks_[static_cast<std::size_t>(day - 1)];
}

DayKind TCalendar::KindAt(int column, int row) const {
  if (row == 0 && column >= 0 && column < CalendarCore::kColumns) {
    return headerKinds_[static_cast<std::size_t>(core_.WeekdayOfColumn(column))];
  }
  return MarksAt(column, row).kind;
}

bool TCalendar::IsTodayAt(int column, int row) const { return MarksAt(column, row).today; }

QString TCalendar::DescriptionAt(int column, int row) const {
  const int day = DayOf(column, row);
  return day == 0 ? QString() : descriptions_[static_cast<std::size_t>(day - 1)];
}

int TCalendar::ColumnWidth() const { return std::max(0, (width() - 6) / 7); }
int TCalendar::RowHeight() const { return std::max(0, (height() - 6) / 7); }

QRect TCalendar::CellRect(int column, int row) const {
  const int w = ColumnWidth();
  const int h = RowHeight();
  return {column * (w + 1), row * (h + 1), w, h};
}

bool TCalendar::CellAt(QPoint point, int* column, int* row) const {
  const int w = ColumnWidth();
  const int h = RowHeight();
  if (w == 0 || h == 0 || point.x() < 0 || point.y() < 0) return false;
  const int c = point.x() / (w + 1);
  const int r = point.y() / (h + 1);
  if (c >= CalendarCore::kColumns || r >= CalendarCore::kRows) return false;
  *column = c;
  *row = r;
  return true;
}

QSize TCalendar::sizeHint() const { return {361, 224}; }

bool TCalendar::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  int column = 0;
  int row = 0;
  const QString name = CellAt(help->pos(), &column, &row) ? DescriptionAt(column, row) : QString();
  if (name.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(help->globalPos(), name, this, CellRect(column, row));
  }
  return true;
}

void TCalendar::UserMove(const std::function<bool()>& move) {
  Dispatch([&] {
    const auto before = core_.Date();
    move();
    if (core_.Date() != before && OnChange) OnChange();
  });
}

void TCalendar::mousePressEvent(QMouseEvent* event) {
  releaseEndsDoubleClick_ = false;
  event->accept();  // the grid takes the press; its release picks the cell
}

void TCalendar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // The release that ends a double-click picks nothing: the first click did.
  if (std::exchange(releaseEndsDoubleClick_, false)) return;
  int column = 0;
  int row = 0;
  if (!CellAt(event->position().toPoint(), &column, &row)) return;
  UserMove([&] { return core_.MoveTo(column, row); });
}

void TCalendar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
  releaseEndsDoubleClick_ = true;
  if (OnDblClick) Dispatch(OnDblClick);
}

void TCalendar::keyPressEvent(QKeyEvent* event) {
  // Tab and Backtab never arrive here: QWidget moves the focus on before.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    if (OnReturn) Dispatch(OnReturn);
    return;
  }
  const auto move = MoveForKey(event->key(), event->modifiers().testFlag(Qt::ControlModifier));
  if (!move) return QWidget::keyPressEvent(event);
  event->accept();
  UserMove([&] { return core_.Move(*move); });
}

void TCalendar::wheelEvent(QWheelEvent* event) {
  event->accept();
  // Whole notches move one row each; finer wheels add up until they make one.
  // The grid has six day rows, so more than six notches at once change nothing
  // more, and the clamp keeps the sum far from overflowing.
  const int delta = std::clamp(event->angleDelta().y(), -7 * kNotch, 7 * kNotch);
  wheelRemainder_ += delta;
  const int notches = std::clamp(wheelRemainder_ / kNotch, -6, 6);
  wheelRemainder_ %= kNotch;
  for (int i = 0; i < std::abs(notches); ++i) {
    UserMove([&] { return core_.Move(notches > 0 ? CalendarMove::Up : CalendarMove::Down); });
  }
}

void TCalendar::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
  // Qt reports the focus on the grid as a whole once this event is handled;
  // the current cell's report must come after it, or screen readers stay on
  // the table and say nothing of the selected day.
  NotifyCalendarFocus(this);
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (hasFocus()) NotifyCalendarFocus(this);
      },
      Qt::QueuedConnection);
}

void TCalendar::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace platform
