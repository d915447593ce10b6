// A seeded random walk of user actions on the real window, offscreen: keys,
// pastes and arrow steps in every number field, era choices, tab switches,
// clicks, keys, wheel turns and double-clicks on the month grid, month steps up
// to both ends of the year range, the full-date edit and its copy button, the
// settings buttons and the settings update in the fixture's temporary
// directory. After every action the window must be alive, no error box may
// have been reported unless the action expects one, every field must hold what
// its change rule leaves, every field change must have been reported exactly
// once, and every result panel must equal the rules recomputed from the fields.
//
// The result panels and the month caption are compared with the program's own
// rule functions (daterules::AgeText, ZodiacText, SchoolStageText,
// MonthCaptionText) applied to what the fields and the grid hold: the walk
// checks the wiring (which reaction runs when, on which values, in which
// order), not the rules, which the table tests of tests/daterules check
// against worked examples. The field texts, steps, month steps and grid cells
// are checked against the expectations in random_walk.h, worked out from the
// rules alone.
//
// CALENDAR_WALK_ACTIONS: number of actions (default 100000).
// CALENDAR_WALK_SEED: the seed (default kDefaultSeed).
// CALENDAR_WALK_TRACE=1: print every action as it is done (to find the action a
// crash happens in).
// A failure names the seed, the action's index and the actions before it.
// The actions themselves are in random_walk_age.cpp and random_walk_calendar.cpp.
#include "app/random_walk.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>

#include "daterules/age.h"
#include "daterules/datetext.h"
#include "daterules/era.h"
#include "platform/drawing/qtext.h"
#include "text/integer.h"

namespace walk {
namespace {

constexpr std::uint64_t kDefaultSeed = 20240515;
constexpr std::uint64_t kDefaultActions = 100000;
constexpr std::uint64_t kEventLoopEvery = 100;  // actions between two runs of the event loop
constexpr std::size_t kHistory = 12;            // actions shown with a failure

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  return std::strtoull(value, nullptr, 0);
}

}  // namespace

void RandomWalk::Start() {
  TForm1& form = Open();
  f_ = &form;
  form.show();
  QApplication::setActiveWindow(&form);
  QCoreApplication::processEvents();
  // Qt's buttons repaint at once on every press and release, which would be
  // two thirds of the walk's time. The window paints only when the walk runs
  // the event loop (every kEventLoopEvery actions), so the paint code still
  // runs on the states the walk reaches.
  form.setUpdatesEnabled(false);
  ASSERT_TRUE(errors_.empty());
  ASSERT_EQ(ReadBytes(), WorkingText());
  fields_ = {{{form.SpinEdit1, FieldRule::BaseYear, "SpinEdit1"},
              {form.SpinEdit2, FieldRule::Month, "SpinEdit2"},
              {form.SpinEdit3, FieldRule::Day, "SpinEdit3"},
              {form.SpinEdit4, FieldRule::Free, "SpinEdit4"},
              {form.SpinEdit5, FieldRule::Month, "SpinEdit5"},
              {form.SpinEdit6, FieldRule::Day, "SpinEdit6"},
              {form.SpinEdit7, FieldRule::Free, "SpinEdit7"}}};
  western_ = form.SpinEdit7->Value();
  // Every report must come with a text other than the one known before; the
  // birth-year report fixes the Western year its reaction must write.
  for (Field& field : fields_) {
    field.known = field.edit->Text();
    auto inner = field.edit->OnChange;
    field.edit->OnChange = [this, &field, inner] {
      if (field.edit->Text() == field.known)
        ADD_FAILURE() << field.name << ": report without a change";
      field.known = field.edit->Text();
      ++field.reports;
      if (field.edit == f_->SpinEdit4) {
        western_ = daterules::WesternBirthYear(field.edit->Value(), EraOffset);
      }
      inner();
    };
  }
  CheckSettled();
}

void RandomWalk::Run(std::uint64_t seed, std::uint64_t actions) {
  std::printf("[   WALK   ] seed %llu, %llu actions\n", static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(actions));
  const bool trace = EnvNumber("CALENDAR_WALK_TRACE", 0) != 0;
  rng_.seed(seed);
  std::deque<std::string> recent;
  platform::TSpinEdit* birthYear = f_->SpinEdit4;
  for (std::uint64_t i = 0; i < actions; ++i) {
    if (trace) std::fprintf(stderr, "action %llu\n", static_cast<unsigned long long>(i));
    expectedError_.reset();
    writesBirthYear_ = false;
    // Leaving the birth-year field rewrites it only when its value lies outside
    // limits that differ.
    const bool hadFocus4 = birthYear->Editor()->hasFocus();
    const std::int32_t value4 = birthYear->Value();
    const std::int32_t low4 = birthYear->MinValue();
    const std::int32_t high4 = birthYear->MaxValue();
    const std::string text4 = birthYear->Text();
    std::string left4 = text4;
    if (low4 != high4 && (value4 < low4 || value4 > high4)) {
      left4 = text::IntToStr(value4 < low4 ? low4 : high4);
    }

    std::string what = Act();
    if (trace) std::fprintf(stderr, "  %s\n", what.c_str());

    if (hadFocus4 && !birthYear->Editor()->hasFocus() && !writesBirthYear_) {
      if (left4 != text4) Count("birth year out of range, left");
      ExpectText(birthYear->Text(), left4, "SpinEdit4 after losing the focus");
    }
    CheckErrors();
    CheckSettled();
    if (i % kEventLoopEvery == kEventLoopEvery - 1) {
      // Paints the window and runs whatever was posted, as the event loop would.
      f_->setUpdatesEnabled(true);
      QCoreApplication::processEvents();
      f_->setUpdatesEnabled(false);
      CheckSettled();
    }
    recent.push_back(std::move(what));
    if (recent.size() > kHistory) recent.pop_front();
    if (HasFailure()) {
      std::ostringstream history;
      for (const std::string& step : recent) history << "\n  " << step;
      ADD_FAILURE() << "random walk failed at seed " << seed << ", action " << i
                    << " (replay: CALENDAR_WALK_SEED=" << seed << " CALENDAR_WALK_ACTIONS=" << i + 1
                    << "); last actions:" << history.str();
      return;
    }
  }
  std::ostringstream summary;
  for (const auto& [kind, n] : counts_) summary << ' ' << kind << '=' << n;
  std::printf("[   WALK   ]%s\n", summary.str().c_str());
}

std::string RandomWalk::Act() {
  if (Chance(5)) return ClickTab();
  const int roll = Pick(100);
  switch (f_->Notebook1->PageIndex()) {
    case 0:
      if (roll < 16) return ClickCell();
      if (roll < 38) return PressGridKey();
      if (roll < 46) return TurnWheel();
      if (roll < 55) return DoubleClickGrid();
      if (roll < 65) return StepMonth(-1);
      if (roll < 75) return StepMonth(+1);
      if (roll < 81) return StepAtAnEnd();
      if (roll < 92) return EditFullDate();
      return Copy();
    case 1: {
      if (roll < 7) return ClickEra();
      Field& field = fields_[static_cast<std::size_t>(Pick(6))];
      if (roll < 20) return ClickArrow(field);
      if (roll < 38) return ReplaceAll(field);
      if (roll < 48) return PasteAtCaret(field);
      return TypeKey(field);
    }
    case 2: return roll < 80 ? ClickSettingsButton() : UpdateSettings();
    default: ADD_FAILURE() << "the walk reached page " << f_->Notebook1->PageIndex(); return "lost";
  }
}

// --- Input helpers -----------------------------------------------------------

// Brings the focus to a control the way a user does: a click on it, or Tab
// presses until it is reached.
void RandomWalk::FocusByClickOrTab(QWidget* target) {
  if (target->hasFocus()) return;
  if (Chance(50)) {
    QTest::mouseClick(target, Qt::LeftButton, {},
                      QPoint(Pick(target->width()), target->height() / 2));
  } else {
    TabTo(target);
    // Entering an edit with Tab selects its whole text.
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
      EXPECT_EQ(edit->selectedText().toStdString(), edit->text().toStdString())
          << target->objectName().toStdString() << " entered with Tab";
    }
  }
  EXPECT_TRUE(target->hasFocus()) << target->objectName().toStdString()
                                  << " did not take the focus";
}

void RandomWalk::TabTo(QWidget* target) {
  const Qt::Key key = Chance(70) ? Qt::Key_Tab : Qt::Key_Backtab;
  for (int presses = 0; presses < 16 && !target->hasFocus(); ++presses) {
    QWidget* from = QApplication::focusWidget();
    QTest::keyClick(from != nullptr ? from : f_, key);
  }
}

// The tab strip, open on every page.
std::string RandomWalk::ClickTab() {
  Count("tab");
  const int tab = Pick(3);
  QTest::mouseClick(f_->TabSet1, Qt::LeftButton, {}, f_->TabSet1->TabRect(tab).center());
  EXPECT_EQ(f_->TabSet1->TabIndex(), tab);
  EXPECT_EQ(f_->Notebook1->PageIndex(), tab);
  return "click tab " + std::to_string(tab);
}

// --- Checks --------------------------------------------------------------------

void RandomWalk::ExpectText(const std::string& shown, const std::string& expected,
                            const char* what) {
  if (shown != expected) {
    ADD_FAILURE() << what << " shows \"" << Utf8(shown) << "\", expected \"" << Utf8(expected)
                  << "\"";
  }
}

void RandomWalk::ExpectSettled(const Field& field, const QString& typed, const char* what) {
  ExpectText(field.edit->Text(),
             SettledText(field.rule, platform::FromQString(typed), field.edit->MinValue()), what);
}

void RandomWalk::CheckErrors() {
  if (expectedError_) {
    EXPECT_EQ(errors_, std::vector<std::string>{*expectedError_});
  } else if (!errors_.empty()) {
    ADD_FAILURE() << "unexpected error box: " << errors_.front();
  }
  errors_.clear();
}

void RandomWalk::CheckSettled() {
  TForm1& f = *f_;
  ASSERT_TRUE(f.isVisible()) << "the window is gone";
  for (const Field& field : fields_) {
    ExpectText(field.edit->Text(), field.known, field.name);  // every change was reported
    ExpectText(platform::FromQString(field.edit->Editor()->text()), field.edit->Text(), field.name);
  }
  const std::int32_t baseYear = f.SpinEdit1->Value();
  EXPECT_TRUE(baseYear >= 1900 && baseYear <= 9999) << "base year " << baseYear;
  for (const platform::TSpinEdit* month : {f.SpinEdit2, f.SpinEdit5}) {
    EXPECT_TRUE(month->Value() >= 1 && month->Value() <= 12) << "month " << month->Value();
  }
  for (const platform::TSpinEdit* day : {f.SpinEdit3, f.SpinEdit6}) {
    EXPECT_TRUE(day->Value() >= 1 && day->Value() <= 31) << "day " << day->Value();
  }
  EXPECT_FALSE(f.SpinEdit7->isVisible()) << "SpinEdit7 is shown";
  EXPECT_EQ(f.SpinEdit7->Value(), western_) << "Western birth year";
  ExpectText(f.Panel5->Caption(), daterules::WesternYearText(western_), "Panel5");
  const daterules::DateTriple base{baseYear, f.SpinEdit2->Value(), f.SpinEdit3->Value()};
  const daterules::DateTriple birth{f.SpinEdit7->Value(), f.SpinEdit5->Value(),
                                    f.SpinEdit6->Value()};
  ExpectText(f.Panel6->Caption(), daterules::AgeText(base, birth), "Panel6");
  ExpectText(f.Panel7->Caption(), daterules::ZodiacText(birth.year), "Panel7");
  ExpectText(f.Panel9->Caption(), daterules::SchoolStageText(base, birth), "Panel9");

  const platform::TCalendar& grid = *f.Calendar1;
  EXPECT_TRUE(grid.Core().Date().ok()) << "grid date";
  EXPECT_TRUE(grid.Year() >= 1 && grid.Year() <= 9999) << "grid year " << grid.Year();
  const walk::Cell current = walk::CellOfDay(grid);
  EXPECT_EQ(current.column, grid.Core().CurrentColumn()) << "current cell";
  EXPECT_EQ(current.row, grid.Core().CurrentRow()) << "current cell";
  if (captionFresh_) {
    ExpectText(f.Panel2->Caption(), daterules::MonthCaptionText(grid.Year(), grid.Month()),
               "Panel2");
  }
  EXPECT_EQ(f.TabSet1->TabIndex(), f.Notebook1->PageIndex());
  ExpectText(f.Memo1->Text(), WorkingText(), "Memo1");
}

TEST_F(RandomWalk, EveryActionLeavesTheWindowConsistent) {
  Start();
  if (HasFatalFailure()) return;
  Run(EnvNumber("CALENDAR_WALK_SEED", kDefaultSeed),
      EnvNumber("CALENDAR_WALK_ACTIONS", kDefaultActions));
}

}  // namespace walk
