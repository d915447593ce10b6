// The random walk on the calendar and settings pages: clicks, keys, wheel
// turns and double-clicks on the month grid, month steps (also past both ends
// of the year range), the full-date edit and its copy button, the settings
// buttons and the settings update.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWheelEvent>
#include <optional>
#include <sstream>
#include <string>

#include "app/random_walk.h"
#include "daterules/era.h"
#include "platform/drawing/qtext.h"
#include "settings/codes.h"
#include "support/input_method.h"
#include "support/mouse.h"
#include "text/integer.h"
#include "text/sjis.h"

namespace walk {
namespace {

using namespace text::literals;

// A key on the focused month grid and the cell it moves to from (column, row).
struct GridKey {
  // Appended to the text PressGridKey returns, so a failed walk's history tells which key was
  // sent.
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  // How strict the check in PressGridKey is: MovesTo demands the day of the target cell, KeepsDay
  // the same day, KeepsColumn the same column whatever the row. Any leaves the day open, but the
  // year and month must still stay.
  enum Effect { MovesTo, KeepsDay, KeepsColumn, Any } effect;
  // Null unless the effect is MovesTo, the one case in which PressGridKey calls column and row.
  int (*column)(int c);
  int (*row)(int r);
};
// These steps do not clamp: Less takes column 0 to -1 and More takes column 6 to 7. PressGridKey
// covers a target without a day by expecting the day from before the key.
int Same(int v) { return v; }
int Less(int v) { return v - 1; }
int More(int v) { return v + 1; }
int FirstColumn(int) { return 0; }
int LastColumn(int) { return 6; }
// Day rows start at 1, because row 0 holds the weekday texts that DoubleClickGrid reads.
int FirstRow(int) { return 1; }
int LastRow(int) { return 6; }
const GridKey kGridKeys[] = {
    {"Left", Qt::Key_Left, {}, GridKey::MovesTo, Less, Same},
    {"Right", Qt::Key_Right, {}, GridKey::MovesTo, More, Same},
    {"Up", Qt::Key_Up, {}, GridKey::MovesTo, Same, Less},
    {"Down", Qt::Key_Down, {}, GridKey::MovesTo, Same, More},
    {"Home", Qt::Key_Home, {}, GridKey::MovesTo, FirstColumn, Same},
    {"End", Qt::Key_End, {}, GridKey::MovesTo, LastColumn, Same},
    {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, GridKey::MovesTo, FirstColumn, FirstRow},
    {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, GridKey::MovesTo, LastColumn, LastRow},
    {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, GridKey::MovesTo, Same, FirstRow},
    {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, GridKey::MovesTo, Same, LastRow},
    {"PageUp", Qt::Key_PageUp, {}, GridKey::KeepsColumn, nullptr, nullptr},
    {"PageDown", Qt::Key_PageDown, {}, GridKey::KeepsColumn, nullptr, nullptr},
    {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, GridKey::Any, nullptr, nullptr},
    {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier, GridKey::Any, nullptr, nullptr},
    {"a", Qt::Key_A, {}, GridKey::KeepsDay, nullptr, nullptr},
    {"Space", Qt::Key_Space, {}, GridKey::KeepsDay, nullptr, nullptr},
    {"Return", Qt::Key_Return, {}, GridKey::KeepsDay, nullptr, nullptr},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, GridKey::KeepsDay, nullptr, nullptr},
    {"Escape", Qt::Key_Escape, {}, GridKey::KeepsDay, nullptr, nullptr},
};

// Plain ASCII, since QTest::keyClicks turns each character into a key press. Text no single key
// gives is in kEdit1Commits and goes in as an input method commit; its last entry takes two UTF-16
// units.
const char* const kEdit1Typed[] = {"15", "abc", "2024/05/15", "(", " ", "-"};
const char* const kEdit1Commits[] = {"日", "水曜日", "２０２４年", "〒", "😀"};

Ymd DateOf(const platform::TCalendar& grid) { return {grid.Year(), grid.Month(), grid.Day()}; }

}  // namespace

// Mostly a cell's centre; sometimes any pixel of the grid, lines and the strip
// beyond the last column included (pressed with support/mouse.h, which, unlike
// QTest, presses the top-left pixel too).
QPoint RandomWalk::GridPoint() {
  const platform::TCalendar& grid = *f_->Calendar1;
  // Both picks run over 0 to 6, so the weekday row is hit as well, where a click may have no day
  // to pick.
  if (Chance(85)) return grid.CellRect(Pick(7), Pick(7)).center();
  return {Pick(grid.width()), Pick(grid.height())};
}

// The day a left click at the point picks: the number its cell shows, or the
// current day when it shows none.
std::int32_t RandomWalk::DayPickedAt(QPoint point) const {
  const platform::TCalendar& grid = *f_->Calendar1;
  int column = -1;
  int row = -1;
  // A point outside the cells leaves the day alone. The fallback is the day at the time of the
  // call, so callers must ask before they send the click.
  if (!grid.CellAt(point, &column, &row)) return grid.Day();
  return ShownDay(grid, column, row).value_or(grid.Day());
}

std::string RandomWalk::ClickCell() {
  Count("grid click");
  platform::TCalendar& grid = *f_->Calendar1;
  const QPoint point = GridPoint();
  const bool left = Chance(90);
  const Ymd before = DateOf(grid);
  // Worked out before the click, which may change the day DayPickedAt falls back on. A right click
  // is expected to leave the day as it is.
  const std::int32_t picked = left ? DayPickedAt(point) : before.day;
  mouse::Click(&grid, left ? Qt::LeftButton : Qt::RightButton, point);
  // Comparing the whole date also catches a click that changes the month or year.
  EXPECT_EQ(DateOf(grid), (Ymd{before.year, before.month, picked}));
  return std::string(left ? "grid click at " : "grid right-click at ") + std::to_string(point.x()) +
         "," + std::to_string(point.y());
}

std::string RandomWalk::PressGridKey() {
  Count("grid key");
  platform::TCalendar& grid = *f_->Calendar1;
  TabTo(&grid);
  // TabTo gives up after 16 presses, so the focus is checked before the result of the key is
  // judged.
  EXPECT_TRUE(grid.hasFocus()) << "Tab never reached the grid";
  const GridKey& key = OneOf(kGridKeys);
  const Ymd before = DateOf(grid);
  // Must be read before the key is sent, as the key moves the current cell.
  const Cell from = CellOfDay(grid);
  QTest::keyClick(&grid, key.key, key.modifiers);
  const Ymd after = DateOf(grid);
  const std::string what = std::string("grid key ") + key.name;
  EXPECT_EQ(after.year, before.year) << what;
  EXPECT_EQ(after.month, before.month) << what;
  switch (key.effect) {
    case GridKey::MovesTo:
      // ShownDay is asked after the key, which works because the month and year were just checked
      // to be unchanged, so the cells show the same numbers. Left from column 0 asks for column
      // -1; with no day there, the day must stay.
      EXPECT_EQ(after.day,
                ShownDay(grid, key.column(from.column), key.row(from.row)).value_or(before.day))
          << what << " from " << before;
      break;
    case GridKey::KeepsDay: EXPECT_EQ(after.day, before.day) << what; break;
    case GridKey::KeepsColumn:
      EXPECT_EQ(CellOfDay(grid).column, from.column) << what << " from " << before;
      break;
    case GridKey::Any: break;
  }
  return what;
}

// Whole notches, one row each; a single notch sometimes comes in parts, as a
// fine-grained wheel sends it.
std::string RandomWalk::TurnWheel() {
  Count("grid wheel");
  platform::TCalendar& grid = *f_->Calendar1;
  const int notches = 1 + Pick(3);
  const int sign = Chance(50) ? 1 : -1;
  // Just a single notch is split, into 2 to 4 parts. 120 divides evenly by each: 60, 40 or 30 per
  // event, so the parts add up to exactly one notch.
  const int parts = notches == 1 && Chance(30) ? 2 + Pick(3) : 1;
  Cell cell = CellOfDay(grid);
  std::int32_t expected = grid.Day();
  // A positive angle moves towards row 1. The turn goes as far as cells with a day allow and is
  // not dropped whole: three notches with room for one row still move that one row.
  for (int n = 0; n < notches; ++n) {
    const auto day = ShownDay(grid, cell.column, cell.row - sign);
    if (!day) break;
    cell.row -= sign;
    expected = *day;
  }
  // The pointer may be anywhere on the grid; the expected day depends on the current cell alone.
  const QPointF at = GridPoint();
  for (int part = 0; part < parts; ++part) {
    QWheelEvent wheel(at, grid.mapToGlobal(at), QPoint(), QPoint(0, sign * 120 * notches / parts),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the event can live on the stack and the day can be checked
    // right after the loop.
    QApplication::sendEvent(&grid, &wheel);
  }
  const std::string what =
      "wheel " + std::to_string(sign * notches) + " notches in " + std::to_string(parts) + " parts";
  EXPECT_EQ(grid.Day(), expected) << what;
  return what;
}

std::string RandomWalk::DoubleClickGrid() {
  Count("grid double-click");
  platform::TCalendar& grid = *f_->Calendar1;
  const QPoint point = GridPoint();
  const std::int32_t picked = DayPickedAt(point);
  mouse::DoubleClick(&grid, Qt::LeftButton, point);
  const std::string what =
      "grid double-click at " + std::to_string(point.x()) + "," + std::to_string(point.y());
  EXPECT_EQ(grid.Day(), picked) << what;
  // Read after the double-click, so the column is that of the day just picked.
  const std::string weekday = grid.CellText(CellOfDay(grid).column, 0);
  // Built from the caption as shown, not from the grid's year and month. After StepAtAnEnd the
  // caption may still name an older month, and Edit1 is then expected to begin with that one.
  ExpectText(f_->Edit1->Text(),
             f_->Panel2->Caption() + text::IntToStr(grid.Day()) + "日("_sj + weekday + ")",
             "Edit1 after a double-click");
  return what;
}

std::string RandomWalk::StepMonth(int delta) {
  Count(delta > 0 ? "step forward" : "step back");
  platform::TCalendar& grid = *f_->Calendar1;
  const Ymd before = DateOf(grid);
  const std::string caption = f_->Panel2->Caption();
  const std::optional<Ymd> expected = MonthStep(before, delta);
  // No result means the step would leave the years 1 to 9999. CheckErrors, run after the action,
  // then demands exactly this one message; Run clears the expectation before the next action.
  if (!expected) {
    Count(delta > 0 ? "step forward from December 9999" : "step back from January of year 1");
    expectedError_ = "日付に変換できない値が渡されました.";
  }
  QTest::mouseClick(delta > 0 ? f_->Button12 : f_->Button11, Qt::LeftButton);
  std::ostringstream what;
  what << (delta > 0 ? "step forward from " : "step back from ") << before;
  if (expected) {
    EXPECT_EQ(DateOf(grid), *expected) << what.str();
    // A step that succeeds rewrites the caption, so CheckSettled may compare it with the grid
    // again. A failed step leaves the flag alone, because a stale caption stays stale.
    captionFresh_ = true;
  } else {
    EXPECT_EQ(DateOf(grid), before) << what.str();
    ExpectText(f_->Panel2->Caption(), caption, "Panel2 after a failed step");
  }
  return what.str();
}

// Puts the grid on January of year 1 or December 9999 through its setters (the
// caption is left as it was), then steps, mostly past that end.
std::string RandomWalk::StepAtAnEnd() {
  platform::TCalendar& grid = *f_->Calendar1;
  const bool first = Chance(50);
  // Day 1 exists in every month, so the dates passed through while month and year change are
  // valid. The random day comes last, when the month is January or December and all of 1 to 31
  // exist.
  grid.SetDay(1);
  grid.SetMonth(first ? 1 : 12);
  grid.SetYear(first ? 1 : 9999);
  grid.SetDay(1 + Pick(31));
  // Cleared before the step, since StepMonth sets it again on success.
  captionFresh_ = false;
  const bool outwards = Chance(75);
  // Outwards is -1 from January of year 1 and +1 from December 9999. With first true and outwards
  // false the two differ, giving +1, back into the range.
  return StepMonth(first == outwards ? -1 : +1);
}

std::string RandomWalk::EditFullDate() {
  Count("Edit1");
  QLineEdit* edit = f_->Edit1;
  FocusByClickOrTab(edit);
  // No result is checked here; Run's checks after the action still catch an error box or a changed
  // field. Clearing also gives Copy its empty case.
  switch (Pick(4)) {
    case 0: {
      const char* typed = OneOf(kEdit1Typed);
      QTest::keyClicks(edit, typed);
      return std::string("Edit1 type ") + typed;
    }
    case 1: {
      const char* commit = OneOf(kEdit1Commits);
      CommitText(edit, QString::fromUtf8(commit));
      return std::string("Edit1 input method ") + commit;
    }
    case 2: QTest::keyClick(edit, Qt::Key_Backspace); return "Edit1 Backspace";
    default:
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(edit, Qt::Key_Delete);
      return "Edit1 clear";
  }
}

std::string RandomWalk::Copy() {
  Count("copy");
  const std::string text = f_->Edit1->text().toStdString();
  // Taken before the click, as it is the expected content when Edit1 is empty.
  const std::string clipboard = QApplication::clipboard()->text().toStdString();
  QTest::mouseClick(f_->Button13, Qt::LeftButton);
  // An empty text leaves the clipboard as it was.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text.empty() ? clipboard : text);
  EXPECT_EQ(f_->Edit1->text().toStdString(), text);
  return "copy";
}

// --- Settings page -----------------------------------------------------------

std::string RandomWalk::ClickSettingsButton() {
  Count("settings button");
  struct Choice {
    platform::TButton* button;
    std::string* line;
    const char* code;
  };
  // line0_ is the window position code and line1_ the start page; UpdateSettings reads them that
  // way.
  const Choice choices[] = {
      {f_->Button3, &line0_, "7"}, {f_->Button5, &line0_, "9"}, {f_->Button4, &line0_, "5"},
      {f_->Button6, &line0_, "1"}, {f_->Button7, &line0_, "3"}, {f_->Button8, &line1_, "0"},
      {f_->Button9, &line1_, "1"},
  };
  const Choice& choice = OneOf(choices);
  QTest::mouseClick(choice.button, Qt::LeftButton);
  *choice.line = choice.code;
  return choice.button->objectName().toStdString();
}

std::string RandomWalk::UpdateSettings() {
  Count("settings update");
  // Tells Run to skip its check of the birth year after a loss of focus, because the update itself
  // writes that field.
  writesBirthYear_ = true;
  // The birth date becomes today, its year written in the era chosen before,
  // or in 西暦 where that era's years cannot reach this year.
  const int eraBefore = f_->RadioGroup1->ItemIndex();
  // A local copy, so working out the expectation does not touch the program's EraOffset. For 平成
  // the offset is 1988: 2024 - 1988 = 36, within 1 to 50, so the era stays.
  std::int32_t offset = EraOffset;
  const daterules::EraLimits limits = daterules::ChooseEra(eraBefore, offset);
  const std::int32_t eraYear = 2024 - offset;
  const bool fits =
      limits.lowest == limits.highest || (eraYear >= limits.lowest && eraYear <= limits.highest);
  if (!fits) Count("settings update giving way to 西暦");
  QTest::mouseClick(f_->Button10, Qt::LeftButton);
  western_ = 2024;
  const QAbstractButton* era = fits ? f_->RadioGroup1->Item(eraBefore) : EraItem(*f_, "西暦");
  EXPECT_EQ(f_->RadioGroup1->Item(f_->RadioGroup1->ItemIndex()), era) << "era after the update";
  captionFresh_ = true;
  ExpectText(ReadBytes(), WorkingText(), "Calendar.ini");
  // The start page code is used directly as the page index, so the walk usually goes on from
  // another page.
  const int page = text::StrToInt(line1_);
  EXPECT_EQ(f_->Notebook1->PageIndex(), page);
  EXPECT_EQ(f_->TabSet1->TabIndex(), page);
  const auto place =
      settings::PlaceForCode(text::StrToInt(line0_), 1280, 1024, f_->Width(), f_->Height());
  // A code without a place sets no expectation for the window position.
  if (place) {
    EXPECT_EQ(f_->Left(), place->left);
    EXPECT_EQ(f_->Top(), place->top);
  }
  // The base and birth dates are today's again.
  const std::pair<platform::TSpinEdit*, std::string> today[] = {
      {f_->SpinEdit1, "2024"}, {f_->SpinEdit2, "5"},
      {f_->SpinEdit3, "15"},   {f_->SpinEdit4, text::IntToStr(fits ? eraYear : 2024)},
      {f_->SpinEdit5, "5"},    {f_->SpinEdit6, "15"},
  };
  // The birth year is the era's own number, such as 36, when the era fits, and 2024 otherwise.
  for (const auto& [field, expected] : today)
    ExpectText(field->Text(), expected, "a date after the update");
  return "settings update with " + line0_ + "," + line1_;
}

}  // namespace walk
