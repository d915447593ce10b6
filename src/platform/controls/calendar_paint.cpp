// The month grid's painting: its lines on whole device pixels and its cells
// by the priorities written at TCalendar::paintEvent.
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "platform/controls/calendar.h"

namespace platform {
namespace {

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

// A frame `width` wide just inside `outer`.
void FillFrame(QPainter& painter, const QRectF& outer, qreal width, const QColor& colour) {
  const qreal inner = outer.height() - 2 * width;
  painter.fillRect(QRectF(outer.left(), outer.top(), outer.width(), width), colour);
  painter.fillRect(QRectF(outer.left(), outer.bottom() - width, outer.width(), width), colour);
  painter.fillRect(QRectF(outer.left(), outer.top() + width, width, inner), colour);
  painter.fillRect(QRectF(outer.right() - width, outer.top() + width, width, inner), colour);
}

}  // namespace

const TCalendar::Ink& TCalendar::InkFor(const QPalette& pal) {
  const QColor face = pal.color(QPalette::Button);
  const QColor highlight = pal.color(QPalette::Highlight);
  if (!inkMade_ || face.rgb() != inkFace_ || highlight.rgb() != inkHighlight_) {
    // The palette's highlight is its accent colour (the selection's fill).
    ink_ = {DayInkOn(face), MarkInkOn(face, highlight), MarkInkOn(highlight, highlight)};
    inkFace_ = face.rgb();
    inkHighlight_ = highlight.rgb();
    inkMade_ = true;
  }
  return ink_;
}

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

  // A cell is painted by these priorities, each where those above it leave
  // room, never over them:
  //   1. the highlight: the current cell is filled with Highlight and its
  //      text drawn in HighlightedText;
  //   2. today's mark: a frame two lines wide, three lines inside today's
  //      cell, in the accent colour (the palette's highlight) made for the
  //      cell's fill, the face or the highlight (MarkInkOn); it leaves the
  //      middle of the cell to the text and the line just inside the cell to
  //      the focus frame;
  //   3. red and blue: the text of a Sunday or a holiday red, of a Saturday
  //      blue, as the program's rule gave their kinds (the header's by
  //      weekday);
  //   4. plain: any other text in ButtonText.
  // The focus frame, dotted just inside the current cell, comes last.
  const int currentColumn = core_.CurrentColumn();
  const int currentRow = core_.CurrentRow();
  const Ink& ink = InkFor(pal);
  const qreal markInset = 3 * grid.Thickness();
  const qreal markWidth = 2 * grid.Thickness();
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
      const bool current = c == currentColumn && r == currentRow;
      if (current) painter.fillRect(grid.Cell(c, r), pal.color(QPalette::Highlight));
      if (IsTodayAt(c, r)) {
        FillFrame(painter, grid.Cell(c, r).adjusted(markInset, markInset, -markInset, -markInset),
                  markWidth, current ? ink.markHighlight : ink.mark);
      }
      const DayKind kind = KindAt(c, r);
      painter.setPen(current ? pal.color(QPalette::HighlightedText)
                     : kind == DayKind::Sunday || kind == DayKind::Holiday ? ink.day.red
                     : kind == DayKind::Saturday                           ? ink.day.blue
                                                 : pal.color(QPalette::ButtonText));
      painter.drawText(CellRect(c, r), Qt::AlignCenter, cellText);
    }
  }

  if (hasFocus()) {
    // A dotted frame just inside the highlighted cell, visible on the highlight
    // whatever the style.
    painter.setPen(QPen(pal.color(QPalette::HighlightedText), 1, Qt::DotLine));
    painter.drawRect(CellRect(currentColumn, currentRow).adjusted(1, 1, -2, -2));
  }
}

}  // namespace platform
