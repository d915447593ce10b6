/*
 * Presents the month grid to assistive technology as a table whose cells keep only a column and a
 * row and read text, place and state from the TCalendar when asked. Requests by index, screen
 * position, focus or selection all end in cellAt, which makes and registers a cell the first time
 * and afterwards finds it by its id. The notifications send cell numbers counted the same way as
 * the table's children, and they read the current cell when called, so the calendar must already
 * hold its new date.
 */
#include "platform/controls/calendar_accessible.h"

#include <QAccessibleWidget>
#include <array>

#include "platform/controls/accessible.h"
#include "platform/controls/calendar.h"
#include "platform/drawing/qtext.h"

namespace platform {
namespace {

constexpr int kColumns = CalendarCore::kColumns;
constexpr int kRows = CalendarCore::kRows;
constexpr int kCells = kColumns * kRows;

// Counts row by row with the header included: column 3 of row 2 is 2 * 7 + 3 = 17, and the first
// day row starts at 7. child() undoes this by division, so the two must change together.
int CellIndex(int column, int row) { return row * kColumns + column; }

int CurrentIndex(const TCalendar& calendar) {
  return CellIndex(calendar.Core().CurrentColumn(), calendar.Core().CurrentRow());
}

// One cell of the grid.
class CalendarCellAccessible : public AccessiblePart<TCalendar>,
                               public QAccessibleTableCellInterface {
 public:
  CalendarCellAccessible(TCalendar* calendar, int column, int row)
      : AccessiblePart(calendar), column_(column), row_(row) {}

  const TCalendar* calendar() const { return widget(); }
  int index() const { return CellIndex(column_, row_); }

  QAccessible::Role role() const override { return QAccessible::Cell; }
  // The cast is needed because the class has two bases: it moves the pointer to the table cell
  // part, which a plain conversion of this to void* would not do.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableCellInterface)
      return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  // QAccessibleTableCellInterface
  bool isSelected() const override { return widget() && CurrentIndex(*widget()) == index(); }
  // A day cell's header is the row 0 cell of its column, fetched through the parent table so that
  // the registered cell is returned and no second one is made. A header cell has none itself.
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    if (row_ == 0) return {};
    QAccessibleInterface* grid = parent();
    QAccessibleTableInterface* table = grid ? grid->tableInterface() : nullptr;
    if (!table) return {};
    return {table->cellAt(0, column_)};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 protected:
  QString Name(const TCalendar& grid) const override {
    return ToQString(grid.CellText(column_, row_));
  }
  // What the program's rule says of the day ("今日、こどもの日"), empty for
  // most days.
  QString Description(const TCalendar& grid) const override {
    return grid.DescriptionAt(column_, row_);
  }
  QRect Place(const TCalendar& grid) const override { return grid.CellRect(column_, row_); }
  void AddState(const TCalendar& grid, QAccessible::State& s) const override {
    // Header and empty cells have day 0 and stay neither selectable nor focusable.
    if (grid.Core().DayAt(column_, row_) != 0) {
      s.selectable = true;
      s.focusable = true;
    }
    if (CurrentIndex(grid) == index()) {
      s.selected = true;
      if (grid.hasFocus()) s.focused = true;
    }
  }

 private:
  int column_;
  int row_;
};

// The grid as a table. The cells are made on first request and live as long as
// this interface, which QAccessible deletes with the widget.
class CalendarAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit CalendarAccessible(TCalendar* calendar)
      : QAccessibleWidget(calendar, QAccessible::Table) {}
  // Cells are registered under their own ids, so they are deleted here one by one; an id of 0
  // marks a cell that was never requested.
  ~CalendarAccessible() override {
    for (QAccessible::Id id : cellIds_) {
      if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  int childCount() const override { return kCells; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= kCells) return nullptr;
    // Index 24 gives row 3, column 3.
    return cellAt(index / kColumns, index % kColumns);
  }
  // Accepts only a cell made for this same calendar; any other interface, null included, gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* cell = dynamic_cast<const CalendarCellAccessible*>(child);
    return cell && cell->calendar() == calendar() ? cell->index() : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    int column = 0;
    int row = 0;
    // Qt asks in screen coordinates, while CellAt works in the widget's own.
    if (!calendar()->CellAt(calendar()->mapFromGlobal(QPoint(x, y)), &column, &row)) return nullptr;
    return cellAt(row, column);
  }
  // The keyboard focus belongs to the widget as a whole, so the current cell is reported in its
  // place.
  QAccessibleInterface* focusChild() const override {
    if (calendar()->hasFocus()) return child(CurrentIndex(*calendar()));
    return QAccessibleWidget::focusChild();
  }

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return nullptr;
    // A reference, so the id assigned below is stored in the array and the next request finds the
    // same cell.
    QAccessible::Id& id = cellIds_[static_cast<std::size_t>(CellIndex(column, row))];
    if (id == 0) {
      id = QAccessible::registerAccessibleInterface(
          new CalendarCellAccessible(calendar(), column, row));
    }
    return QAccessible::accessibleInterface(id);
  }
  // One cell is current at any time, so this count is fixed and must agree with selectedCells.
  int selectedCellCount() const override { return 1; }
  QList<QAccessibleInterface*> selectedCells() const override {
    return {child(CurrentIndex(*calendar()))};
  }
  QString columnDescription(int column) const override {
    return ToQString(calendar()->CellText(column, 0));
  }
  QString rowDescription(int) const override { return {}; }
  // The selection is a single cell, so no whole row or column ever counts as selected, and
  // requests to select one are refused with false.
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return kColumns; }
  int rowCount() const override { return kRows; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  // The cast holds because the constructor takes nothing but a TCalendar.
  TCalendar* calendar() const { return static_cast<TCalendar*>(widget()); }

  // Zero means not made yet; mutable because the const cellAt fills it in.
  mutable std::array<QAccessible::Id, kCells> cellIds_{};
};

}  // namespace

void InstallCalendarAccessibility() { InstallAccessibleFactory<TCalendar, CalendarAccessible>(); }

// Leaves early when accessibility is off, before the current cell is worked out. The changed texts
// are announced first, then the selection, and the focus only if the grid has it.
void NotifyCalendarDateChanged(TCalendar* calendar) {
  if (!QAccessible::isActive()) return;
  SendAccessibleEvent(calendar, QAccessible::VisibleDataChanged);
  SendAccessibleEvent(calendar, QAccessible::Selection, CurrentIndex(*calendar));
  if (calendar->hasFocus()) NotifyCalendarFocus(calendar);
}

void NotifyCalendarTextsChanged(TCalendar* calendar) {
  SendAccessibleEvent(calendar, QAccessible::VisibleDataChanged);
}

void NotifyCalendarFocus(TCalendar* calendar) {
  SendAccessibleEvent(calendar, QAccessible::Focus, CurrentIndex(*calendar));
}

}  // namespace platform
