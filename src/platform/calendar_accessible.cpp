/*
 * Presents the calendar grid to assistive tools as a table whose children are its cells, header
 * row included. The installed factory makes the table for a TCalendar; the table makes and
 * registers cells on demand and keeps their ids for reuse and deletion. Children, the current cell
 * and events share one row-by-row index, so its order must stay the same in all of them. Texts,
 * positions and selection are read from the calendar at each request, and the notify functions
 * tell active tools when to ask again.
 */
#include "platform/calendar_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <array>

#include "platform/calendar.h"
#include "platform/qtext.h"

namespace platform {
namespace {

constexpr int kColumns = CalendarCore::kColumns;
constexpr int kRows = CalendarCore::kRows;
constexpr int kCells = kColumns * kRows;

// Counts row by row: with seven columns, column 2 of row 1 is 1 × 7 + 2 = 9.
// CalendarAccessible::child() reverses this with / and %.
int CellIndex(int column, int row) { return row * kColumns + column; }

int CurrentIndex(const TCalendar& calendar) {
  return CellIndex(calendar.Core().CurrentColumn(), calendar.Core().CurrentRow());
}

// One cell of the grid. Cells have no QObject of their own; they are owned by
// the table interface and registered with QAccessible under an id.
class CalendarCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  CalendarCellAccessible(TCalendar* calendar, int column, int row)
      : calendar_(calendar), column_(column), row_(row) {}

  const TCalendar* calendar() const { return calendar_; }
  int index() const { return CellIndex(column_, row_); }

  bool isValid() const override { return !calendar_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    // A child widget usually has no native window of its own, so the handle comes from its
    // top-level window.
    return calendar_ ? calendar_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return calendar_ ? QAccessible::queryAccessibleInterface(calendar_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    if (!calendar_ || t != QAccessible::Name) return {};
    return ToQString(calendar_->CellText(column_, row_));
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!calendar_) return {};
    const QRect cell = calendar_->CellRect(column_, row_);
    // QAccessible expects screen coordinates. The rectangle leaves out the grid lines, although
    // CellAt counts a line as part of the cell before it.
    return {calendar_->mapToGlobal(cell.topLeft()), cell.size()};
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!calendar_) {
      s.invalid = true;
      return s;
    }
    if (!calendar_->isVisible()) s.invisible = true;
    // A cell without a day is not offered for selection or focus.
    if (calendar_->Core().DayAt(column_, row_) != 0) {
      s.selectable = true;
      s.focusable = true;
    }
    if (isSelected()) {
      s.selected = true;
      if (calendar_->hasFocus()) s.focused = true;
    }
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast matters: the caller gets a void pointer, which must point at the table-cell base
    // and not at the start of the object.
    if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  // Selection is not stored; the selected cell is the core's current one, so it follows the date
  // without any update here.
  bool isSelected() const override { return calendar_ && CurrentIndex(*calendar_) == index(); }
  // Goes through the table so that the header cell returned is the registered one and not a second
  // object. Header cells have no header themselves.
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

 private:
  // Becomes null when the widget is destroyed, so a cell that outlives it reports itself invalid
  // instead of reaching a dead calendar.
  QPointer<TCalendar> calendar_;
  int column_;
  int row_;
};

// The grid as a table. The cells are made on first request and live as long as
// this interface, which QAccessible deletes with the widget.
class CalendarAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit CalendarAccessible(TCalendar* calendar) : QAccessibleWidget(calendar, QAccessible::Table) {}
  // Cells were handed to QAccessible at registration, so they are deleted through their ids. An id
  // of 0 marks a cell that was never requested.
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
    return cellAt(index / kColumns, index % kColumns);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* cell = dynamic_cast<const CalendarCellAccessible*>(child);
    // The cast gives null for a null pointer or another kind of interface, and a cell of a
    // different calendar is turned away too; both give −1.
    return cell && cell->calendar() == calendar() ? cell->index() : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    int column = 0;
    int row = 0;
    // The point arrives in screen coordinates, while CellAt works in the widget's own. CellAt
    // hands back column then row, but cellAt takes the row first.
    if (!calendar()->CellAt(calendar()->mapFromGlobal(QPoint(x, y)), &column, &row)) return nullptr;
    return cellAt(row, column);
  }
  QAccessibleInterface* focusChild() const override {
    // The cells are not widgets, so focus on the calendar is reported as focus on its current
    // cell.
    if (calendar()->hasFocus()) return child(CurrentIndex(*calendar()));
    return QAccessibleWidget::focusChild();
  }

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return nullptr;
    // A reference into the array, so the id assigned below is kept and later requests return the
    // same interface.
    QAccessible::Id& id = cellIds_[static_cast<std::size_t>(CellIndex(column, row))];
    if (id == 0) {
      id = QAccessible::registerAccessibleInterface(
          new CalendarCellAccessible(calendar(), column, row));
    }
    return QAccessible::accessibleInterface(id);
  }
  int selectedCellCount() const override { return 1; }
  QList<QAccessibleInterface*> selectedCells() const override {
    return {child(CurrentIndex(*calendar()))};
  }
  QString columnDescription(int column) const override {
    // Row 0 is the header row.
    return ToQString(calendar()->CellText(column, 0));
  }
  QString rowDescription(int) const override { return {}; }
  // The selection is a single cell, so no whole row or column counts as selected, and requests to
  // select or unselect one are refused.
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
  // The cast holds because the constructor accepts nothing but a TCalendar.
  TCalendar* calendar() const { return static_cast<TCalendar*>(widget()); }

  // Mutable because cells are registered from const methods such as cellAt().
  mutable std::array<QAccessible::Id, kCells> cellIds_{};
};

// QAccessible asks the factories with the class name from the object's meta
// object (Q_OBJECT), namespace included: renaming TCalendar or its namespace,
// or dropping its Q_OBJECT, silently turns this interface off.
QAccessibleInterface* CalendarFactory(const QString& key, QObject* object) {
  // A null result tells QAccessible that this factory does not handle the class.
  if (key != QLatin1String("platform::TCalendar")) return nullptr;
  auto* calendar = qobject_cast<TCalendar*>(object);
  return calendar ? new CalendarAccessible(calendar) : nullptr;
}

void SendCellEvent(TCalendar* calendar, QAccessible::Event type) {
  QAccessibleEvent event(calendar, type);
  // The event names the widget and a child index, which must be the index child() understands,
  // since the cell is looked up by it.
  event.setChild(CurrentIndex(*calendar));
  QAccessible::updateAccessibility(&event);
}

}  // namespace

void InstallCalendarAccessibility() {
  // The static's initializer runs once, however many calendars are constructed.
  static const bool installed = [] {
    QAccessible::installFactory(&CalendarFactory);
    return true;
  }();
  (void)installed;
}

void NotifyCalendarDateChanged(TCalendar* calendar) {
  if (!QAccessible::isActive()) return;
  // A new date can change the text of many cells, so the whole grid is reported before the
  // selected cell.
  QAccessibleEvent texts(calendar, QAccessible::VisibleDataChanged);
  QAccessible::updateAccessibility(&texts);
  SendCellEvent(calendar, QAccessible::Selection);
  // Without the focus check, a date set by the program would announce focus on the calendar while
  // the user is in another control.
  if (calendar->hasFocus()) SendCellEvent(calendar, QAccessible::Focus);
}

void NotifyCalendarFocus(TCalendar* calendar) {
  if (QAccessible::isActive()) SendCellEvent(calendar, QAccessible::Focus);
}

}  // namespace platform
