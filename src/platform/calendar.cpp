/*
 * Draws a month grid and turns clicks, keys and wheel notches into moves of a CalendarCore, which
 * holds the date. Those moves pass through UserMove, which runs them inside Dispatch and calls
 * OnChange only if the date differs afterwards. Separately, the hook set on the core repaints the
 * grid and notifies assistive tools. Painting and hit testing take their cell size from the same
 * two functions, so a change to the layout must keep CellRect, CellAt and the painted lines in
 * agreement.
 */
#include "platform/calendar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/application.h"
#include "platform/calendar_accessible.h"
#include "platform/environment.h"
#include "platform/qtext.h"

namespace platform {
namespace {

constexpr int kNotch = 120;  // one wheel notch in eighths of a degree

// Ctrl changes only Home, End, Page Up and Page Down; the arrows ignore it. An empty result leaves
// the key to QWidget.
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
  // The change hook is not set yet, so the first names are cached by hand.
  CacheHeaderNames();
  core_.SetChangeHook([this](CalendarCore::Change change) { Changed(change); });
  setFocusPolicy(Qt::StrongFocus);
  InstallCalendarAccessibility();
}

void TCalendar::CacheHeaderNames() {
  for (int weekday = 0; weekday < 7; ++weekday) {
    headerNames_[static_cast<std::size_t>(weekday)] = ToQString(core_.WeekdayName(weekday));
  }
}

void TCalendar::Changed(CalendarCore::Change change) {
  // The cache is refreshed before the repaint is requested, since paintEvent draws the header from
  // it and not from the core.
  if (change == CalendarCore::Change::Header) CacheHeaderNames();
  update();
  NotifyCalendarDateChanged(this);
}

// Six pixels are set aside for the lines between seven cells. A width of 361 gives (361 − 6) / 7 =
// 50, so columns start every 51 pixels; the pixels left over stay as background at the right.
int TCalendar::ColumnWidth() const { return std::max(0, (width() - 6) / 7); }
int TCalendar::RowHeight() const { return std::max(0, (height() - 6) / 7); }

QRect TCalendar::CellRect(int column, int row) const {
  const int w = ColumnWidth();
  const int h = RowHeight();
  return {column * (w + 1), row * (h + 1), w, h};
}

// Leaves the outputs untouched when it returns false. Dividing by the cell size plus one counts
// the line after a cell as part of it: with 50-pixel columns, x = 50 is still column 0 and x = 51
// is column 1. Negative coordinates are refused first, because −1 / 51 truncates to 0 and would
// hit the first cell.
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

  // One-pixel lines after every column and row.
  const QColor line = pal.color(QPalette::Dark);
  const int gridWidth = CalendarCore::kColumns * (w + 1);
  const int gridHeight = CalendarCore::kRows * (h + 1);
  for (int i = 0; i < CalendarCore::kColumns; ++i) painter.fillRect(i * (w + 1) + w, 0, 1, gridHeight, line);
  for (int i = 0; i < CalendarCore::kRows; ++i) painter.fillRect(0, i * (h + 1) + h, gridWidth, 1, line);

  const int currentColumn = core_.CurrentColumn();
  const int currentRow = core_.CurrentRow();
  for (int r = 0; r < CalendarCore::kRows; ++r) {
    for (int c = 0; c < CalendarCore::kColumns; ++c) {
      QString cellText;
      if (r == 0) {
        // The names are stored by weekday, not by column, so the core maps the column first.
        cellText = headerNames_[static_cast<std::size_t>(core_.WeekdayOfColumn(c))];
      } else if (const int n = core_.DayAt(c, r); n != 0) {
        cellText = QString::number(n);
      } else {
        continue;
      }
      const QRect cell = CellRect(c, r);
      const bool current = c == currentColumn && r == currentRow;
      if (current) painter.fillRect(cell, pal.color(QPalette::Highlight));
      painter.setPen(pal.color(current ? QPalette::HighlightedText : QPalette::ButtonText));
      painter.drawText(cell, Qt::AlignCenter, cellText);
    }
  }

  if (hasFocus()) {
    // A dotted frame just inside the highlighted cell, visible on the highlight
    // whatever the style.
    painter.setPen(QPen(pal.color(QPalette::HighlightedText), 1, Qt::DotLine));
    // A one-pixel pen draws the right and bottom edges at left + width and top + height, hence −2
    // there: in a cell covering 0 to 49 the frame runs from 1 to 48.
    painter.drawRect(CellRect(currentColumn, currentRow).adjusted(1, 1, -2, -2));
  }
}

// Compares dates instead of using the move's result, so a move that ends on the same date stays
// silent. OnChange runs inside the dispatch too, and an error thrown by the move skips it.
void TCalendar::UserMove(const std::function<bool()>& move) {
  Dispatch([&] {
    const auto before = core_.Date();
    move();
    if (core_.Date() != before && OnChange) OnChange();
  });
}

void TCalendar::mousePressEvent(QMouseEvent* event) {
  // Qt sends a double-click event in place of the second press, so this clears only a flag left
  // over from a double-click whose release never arrived here.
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
  // The remainder keeps its sign and carries over: three deltas of 50 make 150, which is one notch
  // with 30 left.
  wheelRemainder_ += delta;
  const int notches = std::clamp(wheelRemainder_ / kNotch, -6, 6);
  wheelRemainder_ %= kNotch;
  for (int i = 0; i < std::abs(notches); ++i) {
    // Each notch is a dispatch of its own, so OnChange can run once for each row passed.
    UserMove([&] { return core_.Move(notches > 0 ? CalendarMove::Up : CalendarMove::Down); });
  }
}

void TCalendar::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The dotted frame depends on the focus, so gaining or losing it needs a repaint.
  update();
  NotifyCalendarFocus(this);
}

void TCalendar::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace platform
