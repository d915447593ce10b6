#include "platform/controls/calendar.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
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

// The grid's lines and cells in device pixels. At scale 1 a line is the one
// pixel after each column and row that CellRect leaves. Scaled (QT_SCALE_FACTOR
// or a high-density screen), a logical pixel covers a fraction of device
// pixels, and lines placed by logical pixels alone come out one or two device
// pixels wide by turns. Here every line starts on a device pixel and is the
// same whole number of them wide (the scale rounded, at least one), inside
// the widget, and a cell's fill runs from the line before it to the line
// after it, so lines stay sharp and alike and the highlight meets them
// without a gap. Values are logical coordinates of the widget; the lines'
// logical places are the pixel after each cell of CellRect.
class DeviceGrid {
 public:
  explicit DeviceGrid(const TCalendar& grid)
      : grid_(grid),
        scale_(grid.devicePixelRatioF()),
        origin_(QPointF(grid.mapTo(grid.window(), QPoint(0, 0))) * scale_),
        devicePixels_(std::max<qreal>(1, std::round(scale_))),
        thickness_(devicePixels_ / scale_) {}

  qreal Thickness() const { return thickness_; }
  qreal Left() const { return Snap(0, origin_.x()); }
  qreal Top() const { return Snap(0, origin_.y()); }
  // The line after column i (row i).
  qreal LineX(int i) const {
    return Line(grid_.CellRect(i, 0).right() + 1, origin_.x(), grid_.width());
  }
  qreal LineY(int i) const {
    return Line(grid_.CellRect(0, i).bottom() + 1, origin_.y(), grid_.height());
  }
  QRectF Cell(int column, int row) const {
    const qreal left = column == 0 ? Left() : LineX(column - 1) + thickness_;
    const qreal top = row == 0 ? Top() : LineY(row - 1) + thickness_;
    return {left, top, LineX(column) - left, LineY(row) - top};
  }

 private:
  // The logical coordinate of the device pixel edge nearest to a logical one.
  qreal Snap(int logical, qreal originOnDevice) const {
    return (std::round(originOnDevice + logical * scale_) - originOnDevice) / scale_;
  }
  // A line's start, moved back where its whole width would leave the widget
  // (the last line, when the scale rounds it outwards).
  qreal Line(int logical, qreal originOnDevice, int extent) const {
    const qreal start = std::round(originOnDevice + logical * scale_);
    const qreal last = std::floor(originOnDevice + extent * scale_) - devicePixels_;
    return (std::min(start, last) - originOnDevice) / scale_;
  }

  const TCalendar& grid_;
  qreal scale_;
  QPointF origin_;      // the widget's top-left corner in the window, device pixels
  qreal devicePixels_;  // a line's width in device pixels
  qreal thickness_;
};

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
  CacheHolidays(false);
  update();
  NotifyCalendarDateChanged(this);
}

void TCalendar::SetHolidayNames(HolidayNames names) {
  holidayNames_ = std::move(names);
  CacheHolidays(true);
  update();
}

void TCalendar::CacheHolidays(bool always) {
  const std::chrono::year_month month{core_.Date().year(), core_.Date().month()};
  if (!always && month == holidayMonth_) return;
  holidayMonth_ = month;
  const int days = core_.DaysInMonth();
  for (int d = 1; d <= 31; ++d) {
    QString& name = holidays_[static_cast<std::size_t>(d - 1)];
    name.clear();
    if (d > days || !holidayNames_) continue;
    name = ToQString(holidayNames_(month / std::chrono::day(unsigned(d))));
  }
}

QString TCalendar::HolidayNameAt(int column, int row) const {
  const int day = row == 0 ? 0 : core_.DayAt(column, row);
  return day == 0 ? QString() : holidays_[static_cast<std::size_t>(day - 1)];
}

DayKind TCalendar::KindAt(int column, int row) const {
  if (column < 0 || column >= CalendarCore::kColumns || row < 0 || row >= CalendarCore::kRows) {
    return DayKind::Weekday;
  }
  if (row != 0 && core_.DayAt(column, row) == 0) return DayKind::Weekday;
  const int weekday = core_.WeekdayOfColumn(column);
  if (weekday == 0 || !HolidayNameAt(column, row).isEmpty()) return DayKind::SundayOrHoliday;
  return weekday == 6 ? DayKind::Saturday : DayKind::Weekday;
}

const DayInk& TCalendar::Ink(const QColor& background) {
  if (!inkMade_ || background.rgb() != inkBackground_) {
    ink_ = DayInkOn(background);
    inkBackground_ = background.rgb();
    inkMade_ = true;
  }
  return ink_;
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

void TCalendar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  painter.fillRect(rect(), pal.color(QPalette::Button));
  const int w = ColumnWidth();
  const int h = RowHeight();
  if (w == 0 || h == 0) return;

  // One-pixel lines after every column and row, on whole device pixels.
  const DeviceGrid grid(*this);
  const QColor line = pal.color(QPalette::Dark);
  const qreal gridRight = grid.LineX(CalendarCore::kColumns - 1) + grid.Thickness();
  const qreal gridBottom = grid.LineY(CalendarCore::kRows - 1) + grid.Thickness();
  for (int i = 0; i < CalendarCore::kColumns; ++i) {
    painter.fillRect(QRectF(grid.LineX(i), grid.Top(), grid.Thickness(), gridBottom - grid.Top()),
                     line);
  }
  for (int i = 0; i < CalendarCore::kRows; ++i) {
    painter.fillRect(QRectF(grid.Left(), grid.LineY(i), gridRight - grid.Left(), grid.Thickness()),
                     line);
  }

  const int currentColumn = core_.CurrentColumn();
  const int currentRow = core_.CurrentRow();
  const DayInk& ink = Ink(pal.color(QPalette::Button));
  for (int r = 0; r < CalendarCore::kRows; ++r) {
    for (int c = 0; c < CalendarCore::kColumns; ++c) {
      QString cellText;
      if (r == 0) {
        cellText = headerNames_[static_cast<std::size_t>(core_.WeekdayOfColumn(c))];
      } else if (const int n = core_.DayAt(c, r); n != 0) {
        cellText = QString::number(n);
      } else {
        continue;
      }
      const QRect cell = CellRect(c, r);
      const bool current = c == currentColumn && r == currentRow;
      if (current) painter.fillRect(grid.Cell(c, r), pal.color(QPalette::Highlight));
      const DayKind kind = KindAt(c, r);
      painter.setPen(current                            ? pal.color(QPalette::HighlightedText)
                     : kind == DayKind::SundayOrHoliday ? ink.red
                     : kind == DayKind::Saturday        ? ink.blue
                                                        : pal.color(QPalette::ButtonText));
      painter.drawText(cell, Qt::AlignCenter, cellText);
    }
  }

  if (hasFocus()) {
    // A dotted frame just inside the highlighted cell, visible on the highlight
    // whatever the style.
    painter.setPen(QPen(pal.color(QPalette::HighlightedText), 1, Qt::DotLine));
    painter.drawRect(CellRect(currentColumn, currentRow).adjusted(1, 1, -2, -2));
  }
}

bool TCalendar::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  int column = 0;
  int row = 0;
  const QString name = CellAt(help->pos(), &column, &row) ? HolidayNameAt(column, row) : QString();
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
