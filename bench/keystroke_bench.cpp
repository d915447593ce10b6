// What a keystroke in a number field of the age page costs, with all its
// nested reactions, on the real window (offscreen unless CALENDAR_TEST_PLATFORM says
// otherwise, on 15 May 2024, Japanese locale, in a temporary directory).
//
//   input/…      one key press and release sent to the focused edit, as Qt
//                delivers it (shortcut override, press, release): Qt's line
//                edit, the field's rules, the change reactions, the result
//                panels' new captions. Painting waits for the event loop.
//                (program_write_birth_year is a program write, no key.)
//   input+paint/… the same, then the event loop runs once and paints what
//                changed into the offscreen window.
//   own/…        this program's own work alone: the reactions run directly on
//                fields whose text does not change (so no Qt widget changes
//                and every panel keeps its caption), and the Shift-JIS to
//                QString conversion a changed kanji caption needs; and what
//                the grid does when its month changes (month_change, with
//                the date rules' marks of the month's days: month_day_marks,
//                and their holidays alone: month_holiday_names).
//
// Every benchmark repeats (11 times unless --benchmark_repetitions says
// otherwise) and reports mean, median and spread; the median is the figure.
//
// This program's share of an input/… figure: run that benchmark alone under
//   valgrind --tool=callgrind keystroke_bench --benchmark_filter='^input/NAME$'
// and take the inclusive cost of TSpinEdit::UserEdited (typed keys),
// TSpinEdit::UserStep (arrow keys) or the write itself, less the Qt calls
// beneath it (QLineEdit::setText, QLineEdit::selectAll, QLabel::setText).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "app/Unit1.h"
#include "daterules/holidays.h"
#include "platform/drawing/qtext.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "support/headless.h"

namespace {

// The window all benchmarks share, opened once and shown on the age page.
class Window {
 public:
  Window() {
    QDir::setCurrent(dir_.path());
    platform::SetClock([] {
      using namespace std::chrono;
      return year_month_day{year{2024}, month{5}, day{15}};
    });
    platform::SetLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    platform::SetScreenRect(QRect(0, 0, 1280, 1024));
    platform::SetErrorBox([this](const std::string&) { ++errors; });
    form = std::make_unique<TForm1>();
    form->show();
    QApplication::setActiveWindow(form.get());
    form->TabSet1->SetTabIndex(1);
    QCoreApplication::processEvents();
  }
  ~Window() {
    form.reset();
    platform::SetErrorBox({});
  }

  QTemporaryDir dir_;
  std::unique_ptr<TForm1> form;
  int errors = 0;
};

Window* window = nullptr;

// Writes the value, focuses the field's edit and puts the caret at the end.
QLineEdit* Focus(platform::TSpinEdit* field, std::int32_t value) {
  field->SetValue(value);
  QLineEdit* edit = field->Editor();
  edit->setFocus(Qt::OtherFocusReason);
  edit->end(false);
  return edit;
}

// One kind of keystroke: how to set the field up, the n-th keystroke, and the
// field's text after it. Each keeps the field in a cycle of two texts, so
// that every press changes the text and the state does not drift.
struct Keystroke {
  const char* name;
  void (*setUp)(TForm1& f);
  void (*press)(TForm1& f, std::int64_t n);
  std::string (*textAfter)(TForm1& f);
  const char* expected[2];  // after an odd, an even number of presses
};

const Keystroke kKeystrokes[] = {
    // The birth day's last digit selected and retyped: 15 and 16 in turn over
    // a base day of 15, so the age flips between 0才0ヶ月 and 生まれていない.
    {"digit_in_day",
     [](TForm1& f) { Focus(f.SpinEdit6, 15); },
     [](TForm1& f, std::int64_t n) {
       QLineEdit* edit = f.SpinEdit6->Editor();
       edit->setSelection(1, 1);
       QTest::keyClick(edit, n % 2 == 0 ? '6' : '5');
     },
     [](TForm1& f) { return f.SpinEdit6->Text(); },
     {"16", "15"}},
    // Base month 1, caret at the end: typing 3 makes 13, reset to 1 by the
    // nested reaction; the age update runs twice.
    {"digit_resetting_month",
     [](TForm1& f) { Focus(f.SpinEdit2, 1); },
     [](TForm1& f, std::int64_t) { QTest::keyClick(f.SpinEdit2->Editor(), '3'); },
     [](TForm1& f) { return f.SpinEdit2->Text(); },
     {"1", "1"}},
    // Birth month at 12: Up makes 13 → 1, then Down makes 0 → 12; two age
    // updates each, and the age changes every time.
    {"up_down_wrapping_month",
     [](TForm1& f) { Focus(f.SpinEdit5, 12); },
     [](TForm1& f, std::int64_t n) {
       QTest::keyClick(f.SpinEdit5->Editor(), n % 2 == 0 ? Qt::Key_Up : Qt::Key_Down);
     },
     [](TForm1& f) { return f.SpinEdit5->Text(); },
     {"1", "12"}},
    // A program write of the birth year, 1980 and 1981 in turn: the Western
    // year, the age update through it, then Panel5.
    {"program_write_birth_year",
     [](TForm1& f) { f.SpinEdit4->SetValue(1981); },
     [](TForm1& f, std::int64_t n) { f.SpinEdit4->SetValue(n % 2 == 0 ? 1980 : 1981); },
     [](TForm1& f) { return f.SpinEdit4->Text(); },
     {"1980", "1981"}},
};

void RunKeystroke(benchmark::State& state, const Keystroke& keystroke, bool paint) {
  TForm1& f = *window->form;
  keystroke.setUp(f);
  QCoreApplication::processEvents();
  const int errorsBefore = window->errors;
  std::int64_t n = 0;
  for (auto _ : state) {
    keystroke.press(f, n++);
    if (paint) QCoreApplication::processEvents();
  }
  if (window->errors != errorsBefore) state.SkipWithError("an error box was reported");
  if (keystroke.textAfter(f) != keystroke.expected[n % 2 == 1 ? 0 : 1]) {
    state.SkipWithError("the keystrokes did not reach the field");
  }
}

// The program's own work for one age update and for the reactions around it,
// on fields that keep their texts.
struct OwnWork {
  const char* name;
  void (*run)(TForm1& f);
};

const OwnWork kOwnWork[] = {
    // Reads the six date fields, computes age, zodiac and school stage, and
    // finds every panel already showing its caption.
    {"age_update", [](TForm1& f) { f.Action1Execute(); }},
    // A day field's reaction: two value tests, then the age update.
    {"day_reaction", [](TForm1& f) { f.SpinEdit6Change(); }},
    // The birth year's reaction: the Western year written (same text, so no
    // report) and Panel5 refreshed with its own caption.
    {"birth_year_reaction", [](TForm1& f) { f.SpinEdit4Change(); }},
    // A kanji caption turned into the QString a panel shows (the conversion a
    // changed age, zodiac or school-stage caption needs).
    {"kanji_caption_to_qstring",
     [](TForm1& f) { benchmark::DoNotOptimize(platform::ToQString(f.Panel6->Caption())); }},
    // The grid's month set to May and June in turn (the page is hidden, so
    // nothing is painted): the date rebuilt, the marks of the month's days
    // asked of the date rules (kind, holiday, today), their descriptions
    // (holiday names, 今日) as QStrings, each converted once.
    {"month_change", [](TForm1& f) { f.Calendar1->SetMonth(f.Calendar1->Month() == 5 ? 6 : 5); }},
    // The marks of one month's days alone (May 2026, four holidays), as the
    // grid asks them, with their descriptions.
    {"month_day_marks",
     [](TForm1& f) {
       using namespace std::chrono;
       for (unsigned d = 1; d <= 31; ++d) {
         benchmark::DoNotOptimize(f.Calendar1DayMarks(year{2026} / May / day{d}));
       }
     }},
    // The holiday names of one month alone (May 2026, four holidays).
    {"month_holiday_names",
     [](TForm1&) {
       using namespace std::chrono;
       for (unsigned d = 1; d <= 31; ++d) {
         benchmark::DoNotOptimize(daterules::HolidayName(year{2026} / May / day{d}));
       }
     }},
};

void RunOwnWork(benchmark::State& state, const OwnWork& work) {
  TForm1& f = *window->form;
  Focus(f.SpinEdit6, 15);
  f.SpinEdit4->SetValue(1980);  // Panel6 shows a kanji age text
  const int errorsBefore = window->errors;
  for (auto _ : state) work.run(f);
  if (window->errors != errorsBefore) state.SkipWithError("an error box was reported");
}

// Repetitions given in the code would override --benchmark_repetitions, so
// they are set only when the command line sets none.
void Register(bool repetitionsGiven) {
  constexpr int kRepetitions = 11;
  auto shape = [repetitionsGiven](benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->ReportAggregatesOnly(true);
    if (!repetitionsGiven) b->Repetitions(kRepetitions);
  };
  for (const Keystroke& k : kKeystrokes) {
    shape(benchmark::RegisterBenchmark((std::string("input/") + k.name).c_str(),
                                       [&k](benchmark::State& s) { RunKeystroke(s, k, false); }));
  }
  for (const Keystroke& k : kKeystrokes) {
    shape(benchmark::RegisterBenchmark((std::string("input+paint/") + k.name).c_str(),
                                       [&k](benchmark::State& s) { RunKeystroke(s, k, true); }));
  }
  for (const OwnWork& w : kOwnWork) {
    shape(benchmark::RegisterBenchmark((std::string("own/") + w.name).c_str(),
                                       [&w](benchmark::State& s) { RunOwnWork(s, w); }));
  }
}

}  // namespace

int main(int argc, char** argv) {
  UseHeadlessEnvironment();
  bool repetitionsGiven = false;
  for (int i = 1; i < argc; ++i) {
    repetitionsGiven |= std::string_view(argv[i]).starts_with("--benchmark_repetitions");
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  QApplication application(argc, argv);
  window = new Window;
  Register(repetitionsGiven);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete window;
  return 0;
}
