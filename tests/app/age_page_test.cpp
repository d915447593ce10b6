// The age page: resets and wraps of the fields, era choice, and the four
// result panels kept up to date by keyboard, mouse and program writes.
#include <QClipboard>
#include <QTest>

#include "app/form_fixture.h"
#include "support/input_method.h"

namespace {

using namespace Qt::Literals::StringLiterals;

class AgePage : public FormTest {
 protected:
  TForm1& OpenOnAgePage() {
    WriteBytes("5\r\n1\r\n");
    TForm1& form = Open();
    form.show();
    QApplication::setActiveWindow(&form);
    return form;
  }
  // Counts how often a field's reaction runs, around the window's own.
  static void Count(platform::TSpinEdit* field, int& runs) {
    auto inner = field->OnChange;
    field->OnChange = [inner, &runs] {
      ++runs;
      inner();
    };
  }
  static std::string Results(TForm1& form) {
    return Utf8(form.Panel5->Caption()) + "|" + Utf8(form.Panel6->Caption()) + "|" +
           Utf8(form.Panel7->Caption()) + "|" + Utf8(form.Panel9->Caption());
  }
  static void Type(platform::TSpinEdit* field, const char* keys) {
    field->Editor()->setFocus();
    field->Editor()->selectAll();
    QTest::keyClicks(field->Editor(), keys);
  }
};

TEST_F(AgePage, UpArrowOnMonthTwelveWrapsAndUpdatesTwice) {
  TForm1& form = OpenOnAgePage();
  form.SpinEdit5->SetValue(12);
  int monthRuns = 0;
  Count(form.SpinEdit5, monthRuns);
  // Counted apart from the month reactions: the age updates, by their writes
  // of Panel6's caption (the age). A panel ignores a write of the caption it
  // shows, and both updates write the same age; so when each month reaction
  // ends, a write since the last one is counted and the caption is set to a
  // mark, which the next update's write replaces. The nested reaction ends
  // between the two updates, so each is seen on its own.
  const std::string mark = "no age written";
  form.Panel6->SetCaption(mark);
  int ageWrites = 0;
  auto month = form.SpinEdit5->OnChange;
  form.SpinEdit5->OnChange = [&, month] {
    month();
    if (form.Panel6->Caption() != mark) ++ageWrites;
    form.Panel6->SetCaption(mark);
  };
  QTest::mouseClick(form.SpinEdit5->UpButton(), Qt::LeftButton);
  EXPECT_EQ(form.SpinEdit5->Text(), "1");
  EXPECT_EQ(monthRuns, 2);  // 13, then the nested 1
  EXPECT_EQ(ageWrites, 2);  // in the nested reaction, then after it in the outer one
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AgePage, ResetsActKeystrokeByKeystroke) {
  TForm1& form = OpenOnAgePage();
  Type(form.SpinEdit2, "0");
  EXPECT_EQ(form.SpinEdit2->Text(), "12");  // 0 → 12
  form.SpinEdit2->SetValue(1);
  form.SpinEdit2->Editor()->setCursorPosition(1);
  QTest::keyClick(form.SpinEdit2->Editor(), Qt::Key_3);
  EXPECT_EQ(form.SpinEdit2->Text(), "1");  // 13 → 1
  Type(form.SpinEdit1, "1");
  EXPECT_EQ(form.SpinEdit1->Text(), "2000");  // a first digit over the year
  form.SpinEdit3->SetValue(31);
  form.SpinEdit3->Editor()->setFocus();
  QTest::keyClick(form.SpinEdit3->Editor(), Qt::Key_Up);
  EXPECT_EQ(form.SpinEdit3->Text(), "1");  // 32 → 1
  form.SpinEdit6->Editor()->setFocus();
  form.SpinEdit6->Editor()->selectAll();
  QTest::keyClick(form.SpinEdit6->Editor(), Qt::Key_Delete);
  EXPECT_EQ(form.SpinEdit6->Text(), "31");  // cleared day
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AgePage, ResultsFollowEveryBirthChange) {
  TForm1& form = OpenOnAgePage();  // base 2024-05-15
  form.SpinEdit4->SetValue(1980);
  form.SpinEdit5->SetValue(5);
  form.SpinEdit6->SetValue(16);
  EXPECT_EQ(Results(form), "西暦 1980 年|年齢 43才11ヶ月|申|");
  Type(form.SpinEdit6, "15");
  EXPECT_EQ(Results(form), "西暦 1980 年|年齢 44才0ヶ月|申|");
  form.SpinEdit4->SetValue(2017);
  form.SpinEdit5->SetValue(4);
  form.SpinEdit6->SetValue(2);
  EXPECT_EQ(Results(form), "西暦 2017 年|年齢 7才1ヶ月|酉|小学1年");
  form.SpinEdit4->SetValue(2025);
  EXPECT_EQ(Results(form), "西暦 2025 年|生まれていない|巳|");
}

TEST_F(AgePage, PickingAnEraSetsLimitsAndDefaultYear) {
  TForm1& form = OpenOnAgePage();
  QTest::mouseClick(EraItem(form, "平成"), Qt::LeftButton);
  EXPECT_EQ(EraOffset, 1988);
  EXPECT_EQ(form.SpinEdit4->MinValue(), 1);
  EXPECT_EQ(form.SpinEdit4->MaxValue(), 50);
  EXPECT_EQ(form.SpinEdit4->Text(), "7");
  EXPECT_EQ(form.SpinEdit7->Value(), 1995);
  EXPECT_EQ(Utf8(form.Panel5->Caption()), "西暦 1995 年");
  EXPECT_EQ(Utf8(form.Panel7->Caption()), "亥");

  // 昭和's default year 50 over a shown 50: the field reports nothing, and the
  // Western year follows the new offset all the same.
  form.SpinEdit4->SetValue(50);
  EXPECT_EQ(form.SpinEdit7->Value(), 2038);
  QTest::mouseClick(EraItem(form, "昭和"), Qt::LeftButton);
  EXPECT_EQ(EraOffset, 1925);
  EXPECT_EQ(form.SpinEdit7->Value(), 1975);
  EXPECT_EQ(Utf8(form.Panel5->Caption()), "西暦 1975 年");
  form.SpinEdit4->SetValue(64);
  EXPECT_EQ(Utf8(form.Panel5->Caption()), "西暦 1989 年");
  form.SpinEdit4->SetValue(99);  // clamped to the era's highest year
  EXPECT_EQ(form.SpinEdit4->Text(), "64");
}

TEST_F(AgePage, ReiwaYearsBecomeWesternYears) {
  TForm1& form = OpenOnAgePage();  // base 2024-05-15
  QTest::mouseClick(EraItem(form, "令和"), Qt::LeftButton);
  EXPECT_EQ(EraOffset, 2018);
  EXPECT_EQ(form.SpinEdit4->MinValue(), 1);
  EXPECT_EQ(form.SpinEdit4->MaxValue(), 99);
  EXPECT_EQ(form.SpinEdit4->Text(), "1");
  EXPECT_EQ(Utf8(form.Panel5->Caption()), "西暦 2019 年");
  Type(form.SpinEdit4, "3");
  EXPECT_EQ(Results(form), "西暦 2021 年|年齢 3才0ヶ月|丑|乳幼児");
  // Typed past the era's limit the year converts as typed until the field is
  // left, which clamps it to 99.
  Type(form.SpinEdit4, "120");
  EXPECT_EQ(Utf8(form.Panel5->Caption()), "西暦 2138 年");
  form.SpinEdit5->Editor()->setFocus();
  EXPECT_EQ(form.SpinEdit4->Text(), "99");
  EXPECT_EQ(Utf8(form.Panel5->Caption()), "西暦 2117 年");
  // 平成 keeps its limit of 50, past the era's last year 31.
  QTest::mouseClick(EraItem(form, "平成"), Qt::LeftButton);
  form.SpinEdit4->SetValue(31);
  EXPECT_EQ(Utf8(form.Panel5->Caption()), "西暦 2019 年");
  form.SpinEdit4->SetValue(51);
  EXPECT_EQ(form.SpinEdit4->Text(), "50");
  EXPECT_TRUE(errors_.empty());
}

// With a Japanese input method in full-width mode the digits arrive as ０–９.
TEST_F(AgePage, FullWidthDigitsFillTheBirthYear) {
  TForm1& form = OpenOnAgePage();  // base 2024-05-15
  form.SpinEdit4->Editor()->setFocus();
  form.SpinEdit4->Editor()->selectAll();
  CommitText(form.SpinEdit4->Editor(), QString::fromUtf8("１９８５"));
  EXPECT_EQ(form.SpinEdit4->Text(), "1985");
  EXPECT_EQ(Results(form), "西暦 1985 年|年齢 39才0ヶ月|丑|");
  EXPECT_TRUE(errors_.empty());
}

// Digits composed by an input method over a field's whole text: the results
// stay as they were while the digits are composed, the commit gives what the
// same keys typed give, and a cancelled composition leaves field and results.
TEST_F(AgePage, ComposedDigitsCountOnlyWhenCommitted) {
  TForm1& form = OpenOnAgePage();  // base 2024-05-15
  struct Row {
    const char* name;
    platform::TSpinEdit* TForm1::*field;
    const char* keys;
    std::vector<QString> preedits;
  };
  const Row rows[] = {
      {"5 over 12 in the month", &TForm1::SpinEdit5, "5", {u"５"_s}},
      {"7 over 25 in the day", &TForm1::SpinEdit6, "7", {u"７"_s}},
      {"1985 over 2000 in the year",
       &TForm1::SpinEdit4,
       "1985",
       {u"１"_s, u"１９"_s, u"１９８"_s, u"１９８５"_s}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::TSpinEdit* field = form.*row.field;
    const auto begin = [&] {
      form.SpinEdit4->SetValue(2000);
      form.SpinEdit5->SetValue(12);
      form.SpinEdit6->SetValue(25);
      field->Editor()->setFocus();
      field->Editor()->selectAll();
    };
    begin();
    const std::string start = field->Text();
    const std::string before = Results(form);
    QTest::keyClicks(field->Editor(), row.keys);
    const std::string typed = field->Text() + " " + Results(form);

    begin();
    for (const QString& preedit : row.preedits) {
      Preedit(field->Editor(), preedit);
      EXPECT_EQ(Results(form), before);
    }
    CommitText(field->Editor(), row.preedits.back());
    EXPECT_EQ(field->Text() + " " + Results(form), typed);

    begin();
    Preedit(field->Editor(), row.preedits.front());
    CancelComposition(field->Editor());
    EXPECT_EQ(field->Text(), start);
    EXPECT_EQ(field->Editor()->selectedText().toStdString(), start);
    EXPECT_EQ(Results(form), before);
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AgePage, BeforeAnyEraTheBirthYearHasNoLimits) {
  TForm1& form = OpenOnAgePage();
  form.SpinEdit4->SetValue(-2147483647 - 1);
  EXPECT_EQ(form.SpinEdit7->Value(), -2147483647 - 1);
  EXPECT_EQ(Utf8(form.Panel5->Caption()), "西暦 -2147483648 年");
  EXPECT_EQ(Utf8(form.Panel6->Caption()), "生まれていない");
  form.SpinEdit4->SetValue(0);
  EXPECT_EQ(Utf8(form.Panel5->Caption()), "西暦 0 年");
  EXPECT_EQ(Utf8(form.Panel7->Caption()), "申");
  // Hex and signs are read by the integer-text rule; a pasted fraction reads
  // as the lowest value (0, no limits) and stays as typed.
  form.SpinEdit4->Editor()->setFocus();
  form.SpinEdit4->Editor()->selectAll();
  QApplication::clipboard()->setText("1.5");
  form.SpinEdit4->Editor()->paste();
  EXPECT_EQ(form.SpinEdit4->Text(), "1.5");
  EXPECT_EQ(form.SpinEdit7->Value(), 0);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AgePage, WesternYearIsWrittenBeforeItsPanel) {
  TForm1& form = OpenOnAgePage();
  // While the age update runs inside the Western-year write, Panel5 still
  // shows the previous year.
  std::string panelDuringUpdate;
  auto inner = form.SpinEdit7->OnChange;
  form.SpinEdit7->OnChange = [&, inner] {
    panelDuringUpdate = Utf8(form.Panel5->Caption());
    inner();
  };
  form.SpinEdit4->SetValue(1990);
  EXPECT_EQ(panelDuringUpdate, "西暦 2024 年");
  EXPECT_EQ(Utf8(form.Panel5->Caption()), "西暦 1990 年");
}

// After an era pick the Western year, age, zodiac and school stage belong to
// the era now chosen, whether or not the field's text changed; the birth-year
// reaction runs once either way.
TEST_F(AgePage, AfterAnEraPickTheResultsBelongToThatEra) {
  struct Row {
    const char* name;
    const char* from;  // the era chosen first
    int typed;
    const char* to;
    const char* results;
  };
  const Row rows[] = {
      {"default year already shown", "平成", 50, "昭和", "西暦 1975 年|年齢 49才0ヶ月|卯|"},
      {"default year written", "平成", 30, "昭和", "西暦 1975 年|年齢 49才0ヶ月|卯|"},
      {"from the Western calendar, shown", "西暦", 40, "明治", "西暦 1907 年|年齢 117才0ヶ月|未|"},
  };
  TForm1& form = OpenOnAgePage();  // base 2024-05-15, birth month and day 5, 15
  int westernReports = 0;
  Count(form.SpinEdit7, westernReports);
  for (const Row& row : rows) {
    QTest::mouseClick(EraItem(form, "大正"), Qt::LeftButton);
    QTest::mouseClick(EraItem(form, row.from), Qt::LeftButton);
    form.SpinEdit4->SetValue(row.typed);
    westernReports = 0;
    QTest::mouseClick(EraItem(form, row.to), Qt::LeftButton);
    EXPECT_EQ(Results(form), row.results) << row.name;
    EXPECT_EQ(westernReports, 1) << row.name;
  }
  EXPECT_TRUE(errors_.empty());
}

// Someone born after the base date is in no school stage, also when the birth
// falls in the same school year (which the year-group number alone counts as
// the infant stage).
TEST_F(AgePage, NotYetBornHasNoSchoolStage) {
  struct Row {
    const char* name;
    int year, month, day;
    const char* results;
  };
  const Row rows[] = {
      {"born tomorrow", 2024, 5, 16, "西暦 2024 年|生まれていない|辰|"},
      {"born next March", 2025, 3, 1, "西暦 2025 年|生まれていない|巳|"},
      {"born today", 2024, 5, 15, "西暦 2024 年|年齢 0才0ヶ月|辰|乳幼児"},
  };
  TForm1& form = OpenOnAgePage();  // base 2024-05-15
  for (const Row& row : rows) {
    form.SpinEdit4->SetValue(row.year);
    form.SpinEdit5->SetValue(row.month);
    form.SpinEdit6->SetValue(row.day);
    EXPECT_EQ(Results(form), row.results) << row.name;
  }
}

// The era group's own character height is loaded only when the group is
// first shown or used, not while a hidden page is built.
TEST_F(AgePage, EraGroupTakesItsFontWhenFirstShown) {
  TForm1& form = Open();  // on the calendar page: the age page stays hidden
  form.show();
  EXPECT_NE(form.RadioGroup1->font().pixelSize(), 16);
  form.Notebook1->SetPageIndex(1);
  EXPECT_EQ(form.RadioGroup1->font().pixelSize(), 16);
  const QAbstractButton* item = EraItem(form, "令和");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->font().pixelSize(), 16);
}

}  // namespace
