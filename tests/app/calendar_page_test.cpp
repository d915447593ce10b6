// The calendar page: picking a day, stepping the month, the full date text
// and the copy to the clipboard.
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <tuple>
#include <utility>

#include "app/form_fixture.h"

namespace {

class CalendarPage : public FormTest {
 protected:
  TForm1& OpenOnCalendar() {
    TForm1& form = Open();  // first start: the calendar page
    form.show();
    QApplication::setActiveWindow(&form);
    return form;
  }
  // The cell showing `day` in the current month.
  static QPoint CellOf(TForm1& form, int day) {
    for (int row = 1; row <= 6; ++row) {
      for (int column = 0; column <= 6; ++column) {
        if (form.Calendar1->CellText(column, row) == std::to_string(day)) {
          return form.Calendar1->CellRect(column, row).center();
        }
      }
    }
    ADD_FAILURE() << "no cell for " << day;
    return {};
  }
  static void DoubleClick(TForm1& form, QPoint at) {
    QTest::mouseClick(form.Calendar1, Qt::LeftButton, {}, at);
    QTest::mouseDClick(form.Calendar1, Qt::LeftButton, {}, at);
  }
  static std::string Edit(TForm1& form) { return Utf8(form.Edit1->Text()); }
};

TEST_F(CalendarPage, DoubleClickGivesTheFullDateText) {
  TForm1& form = OpenOnCalendar();
  DoubleClick(form, CellOf(form, 15));
  EXPECT_EQ(Edit(form), "2024年5月15日(水)");
  DoubleClick(form, CellOf(form, 10));
  EXPECT_EQ(Edit(form), "2024年5月10日(金)");
  EXPECT_EQ(Utf8(form.Panel2->Caption()), "2024年5月");  // picking a day leaves the caption
  // An empty cell (May 2024 starts on a Wednesday) or the header keeps the day.
  DoubleClick(form, form.Calendar1->CellRect(0, 1).center());
  EXPECT_EQ(Edit(form), "2024年5月10日(金)");
  DoubleClick(form, form.Calendar1->CellRect(3, 0).center());
  EXPECT_EQ(Edit(form), "2024年5月10日(金)");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(CalendarPage, WeekdayComesFromTheLocaleHeader) {
  struct Row {
    QLocale locale;
    const char* expected;
  };
  // Korean and Thai names have no Shift-JIS form: the header's own name, not
  // "(?)" or "(??.)".
  const Row rows[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "2024年5月15日(Wed)"},
                      {QLocale(QLocale::German, QLocale::Germany), "2024年5月15日(Mi.)"},
                      {QLocale(QLocale::Korean, QLocale::SouthKorea), "2024年5月15日(Wed)"},
                      {QLocale(QLocale::Thai, QLocale::Thailand), "2024年5月15日(Wed)"}};
  for (const Row& row : rows) {
    platform::SetLocale(row.locale);
    TForm1& form = OpenOnCalendar();
    DoubleClick(form, CellOf(form, 15));
    EXPECT_EQ(Edit(form), row.expected);
  }
}

TEST_F(CalendarPage, CaptionTextIsTakenAsDisplayed) {
  // The grid's month changed through its setter, not a step button: the
  // caption still shows May, and the text takes it as it is.
  TForm1& form = OpenOnCalendar();
  form.Calendar1->SetMonth(8);
  DoubleClick(form, CellOf(form, 15));
  EXPECT_EQ(Edit(form), "2024年5月15日(木)");
}

// The grid shows the holidays of whatever month it reaches: May 2024 at the
// start, September after four steps forward, and none in a month before
// the law.
TEST_F(CalendarPage, GridNamesTheHolidaysOfTheMonthShown) {
  TForm1& form = OpenOnCalendar();
  const auto holiday = [&form](int day) {
    const QPoint cell = CellOf(form, day);
    int column = 0;
    int row = 0;
    form.Calendar1->CellAt(cell, &column, &row);
    return form.Calendar1->DescriptionAt(column, row).toStdString();
  };
  EXPECT_EQ(holiday(3), "憲法記念日");
  EXPECT_EQ(holiday(4), "みどりの日");
  EXPECT_EQ(holiday(6), "振替休日");
  EXPECT_EQ(holiday(7), "");
  for (int i = 0; i < 4; ++i) {
    QTest::mouseClick(form.findChild<QPushButton*>("Button12"), Qt::LeftButton);
  }
  ASSERT_EQ(Utf8(form.Panel2->Caption()), "2024年9月");
  EXPECT_EQ(holiday(16), "敬老の日");
  EXPECT_EQ(holiday(22), "秋分の日");
  EXPECT_EQ(holiday(23), "振替休日");
  EXPECT_EQ(holiday(4), "");
  form.Calendar1->SetYear(1948);
  form.Calendar1->SetMonth(5);
  EXPECT_EQ(holiday(3), "");  // before the law of 20 July 1948
  EXPECT_TRUE(errors_.empty());
}

// Today is marked by the date rules, on a holiday too ("今日、憲法記念日"), in
// the month that holds it whatever day is picked, and in no other month.
TEST_F(CalendarPage, TodayIsMarkedWhereverTheSelectionGoes) {
  SetToday(2024, 5, 3);
  TForm1& form = OpenOnCalendar();
  const auto cellOf = [&form](int day) {
    int column = 0;
    int row = 0;
    form.Calendar1->CellAt(CellOf(form, day), &column, &row);
    return std::pair(column, row);
  };
  const auto marked = [&form, &cellOf](int day) {
    const auto [column, row] = cellOf(day);
    return form.Calendar1->IsTodayAt(column, row);
  };
  const auto description = [&form, &cellOf](int day) {
    const auto [column, row] = cellOf(day);
    return form.Calendar1->DescriptionAt(column, row).toStdString();
  };
  EXPECT_TRUE(marked(3));
  EXPECT_EQ(description(3), "今日、憲法記念日");
  EXPECT_EQ(description(4), "みどりの日");
  QTest::mouseClick(form.Calendar1, Qt::LeftButton, {}, CellOf(form, 20));
  EXPECT_EQ(form.Calendar1->Day(), 20);
  EXPECT_TRUE(marked(3));
  EXPECT_FALSE(marked(20));
  QTest::mouseClick(form.findChild<QPushButton*>("Button12"), Qt::LeftButton);
  for (int day = 1; day <= 30; ++day) EXPECT_FALSE(marked(day)) << "June " << day;
  QTest::mouseClick(form.findChild<QPushButton*>("Button11"), Qt::LeftButton);
  EXPECT_EQ(Utf8(form.Panel2->Caption()), "2024年5月");
  EXPECT_EQ(form.Calendar1->Day(), 20);
  EXPECT_TRUE(marked(3));
  EXPECT_TRUE(errors_.empty());
}

// A new day moves the mark; the grid's date, the caption, the date text and
// the base date stay where they were.
TEST_F(CalendarPage, ANewDayMovesTheMarkAndNothingElse) {
  SetToday(2024, 5, 31);
  TForm1& form = OpenOnCalendar();
  DoubleClick(form, CellOf(form, 30));
  const std::string text = Edit(form);
  SetToday(2024, 6, 1);
  form.DayTimer1->Check();  // as the alarm at midnight does
  for (int row = 1; row <= 6; ++row) {
    for (int column = 0; column <= 6; ++column) {
      EXPECT_FALSE(form.Calendar1->IsTodayAt(column, row)) << "May has no today now";
    }
  }
  EXPECT_EQ(form.Calendar1->Day(), 30);
  EXPECT_EQ(form.Calendar1->Month(), 5);
  EXPECT_EQ(Utf8(form.Panel2->Caption()), "2024年5月");
  EXPECT_EQ(Edit(form), text);
  EXPECT_EQ(std::tuple(form.SpinEdit1->Value(), form.SpinEdit2->Value(), form.SpinEdit3->Value()),
            std::tuple(2024, 5, 31));
  QTest::mouseClick(form.findChild<QPushButton*>("Button12"), Qt::LeftButton);
  int column = 0;
  int row = 0;
  form.Calendar1->CellAt(CellOf(form, 1), &column, &row);
  EXPECT_TRUE(form.Calendar1->IsTodayAt(column, row));
  EXPECT_EQ(form.Calendar1->Day(), 30);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(CalendarPage, StepButtonsKeepTheDayValid) {
  struct Row {
    const char* name;
    int year, month, day;
    const char* button;
    int toYear, toMonth, toDay;
    const char* caption;
  };
  const Row rows[] = {
      {"31 January forward", 2024, 1, 31, "Button12", 2024, 2, 28, "2024年2月"},
      {"31 March back", 2024, 3, 31, "Button11", 2024, 2, 28, "2024年2月"},
      {"31 May back", 2024, 5, 31, "Button11", 2024, 4, 30, "2024年4月"},
      {"15 December forward", 2024, 12, 15, "Button12", 2025, 1, 15, "2025年1月"},
      {"10 January back", 2025, 1, 10, "Button11", 2024, 12, 10, "2024年12月"},
      {"January of year 2 back", 2, 1, 5, "Button11", 1, 12, 5, "1年12月"},
  };
  TForm1& form = OpenOnCalendar();
  for (const Row& row : rows) {
    form.Calendar1->SetDay(1);
    form.Calendar1->SetMonth(row.month);
    form.Calendar1->SetYear(row.year);
    form.Calendar1->SetDay(row.day);
    QTest::mouseClick(form.findChild<QPushButton*>(row.button), Qt::LeftButton);
    EXPECT_EQ(form.Calendar1->Year(), row.toYear) << row.name;
    EXPECT_EQ(form.Calendar1->Month(), row.toMonth) << row.name;
    EXPECT_EQ(form.Calendar1->Day(), row.toDay) << row.name;
    EXPECT_EQ(Utf8(form.Panel2->Caption()), row.caption) << row.name;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(CalendarPage, LeapDayReachedByClickingIsKeptWhenStepping) {
  TForm1& form = OpenOnCalendar();
  form.Calendar1->SetMonth(2);
  QTest::mouseClick(form.Calendar1, Qt::LeftButton, {}, CellOf(form, 29));
  ASSERT_EQ(form.Calendar1->Day(), 29);
  QTest::mouseClick(form.Button12, Qt::LeftButton);
  EXPECT_EQ(form.Calendar1->Month(), 3);
  EXPECT_EQ(form.Calendar1->Day(), 29);
}

// Past either end of the year range a step is refused: the error box, and
// the date and caption stay. Back from January of year 1 must not land in
// December of year 1, which would be a step forward.
TEST_F(CalendarPage, StepPastEitherEndFailsAndKeepsDateAndCaption) {
  struct Row {
    const char* name;
    int year, month, day;
    const char* button;
  };
  const Row rows[] = {
      {"forward from December 9999", 9999, 12, 31, "Button12"},
      {"back from January of year 1", 1, 1, 31, "Button11"},
  };
  TForm1& form = OpenOnCalendar();
  for (const Row& row : rows) {
    errors_.clear();
    form.Calendar1->SetDay(1);
    form.Calendar1->SetMonth(row.month);
    form.Calendar1->SetYear(row.year);
    form.Calendar1->SetDay(row.day);
    QTest::mouseClick(form.findChild<QPushButton*>(row.button), Qt::LeftButton);
    EXPECT_EQ(errors_, std::vector<std::string>{"日付に変換できない値が渡されました."}) << row.name;
    EXPECT_EQ(form.Calendar1->Year(), row.year) << row.name;
    EXPECT_EQ(form.Calendar1->Month(), row.month) << row.name;
    EXPECT_EQ(form.Calendar1->Day(), row.day) << row.name;
    EXPECT_EQ(Utf8(form.Panel2->Caption()), "2024年5月") << row.name;  // not refreshed
    EXPECT_TRUE(form.isVisible()) << row.name;                         // and the program goes on
  }
}

TEST_F(CalendarPage, CopyPutsTheWholeEditTextOnTheClipboard) {
  TForm1& form = OpenOnCalendar();
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->setText("before");
  QTest::mouseClick(form.Button13, Qt::LeftButton);  // empty edit: nothing to copy
  EXPECT_EQ(clipboard->text(), "before");

  DoubleClick(form, CellOf(form, 15));
  form.Edit1->setFocus();
  form.Edit1->setCursorPosition(0);
  QTest::keyClicks(form.Edit1, "Memo ");  // the user may edit the text
  QTest::mouseClick(form.Button13, Qt::LeftButton);
  EXPECT_EQ(clipboard->text().toStdString(), "Memo 2024年5月15日(水)");
  EXPECT_EQ(form.Edit1->selectedText(), form.Edit1->text());
}

}  // namespace
