#include "app/Unit1.h"

#include <chrono>
#include <string>
#include <utility>

#include "daterules/age.h"
#include "daterules/datetext.h"
#include "daterules/daymarks.h"
#include "daterules/era.h"
#include "daterules/monthstep.h"
#include "daterules/wrap.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/system/first_frame.h"
#include "settings/codes.h"
#include "settings/settings_file.h"
#include "settings/working_lines.h"
#include "text/integer.h"
#include "text/sjis.h"

using namespace text::literals;

std::int32_t EraOffset = 0;

namespace {

platform::DayKind GridKind(daterules::DayKind kind) {
  switch (kind) {
    case daterules::DayKind::Weekday: return platform::DayKind::Weekday;
    case daterules::DayKind::Saturday: return platform::DayKind::Saturday;
    case daterules::DayKind::Sunday: return platform::DayKind::Sunday;
    case daterules::DayKind::Holiday: return platform::DayKind::Holiday;
  }
  return platform::DayKind::Weekday;
}

}  // namespace

TForm1::TForm1(Start start) : TForm("カレンダー Virsion 2.0"_sj, 362, 323) {
  setObjectName(QStringLiteral("Form1"));
  pagesLeft_ = start == Start::ShownFirst;
  createFrame();
  // Most window managers add the frame only after the window is mapped, so a
  // place worked out from the outer size is made again once the frame is
  // first known. Only then: a later change of the frame (another theme, the
  // window manager restarted) leaves the window where it is, which may be
  // where the user has dragged it. 設定更新 places it all the same.
  OnFrameChange = [this] {
    if (frameKnown_) return;
    frameKnown_ = true;
    if (placedCode_) PlaceWindow(*placedCode_);
  };
  platform::Dispatch([this] { FormCreate(); });
  if (pagesLeft_) {
    // The page the window opens on is in its first frame. (The age page,
    // shown, has been built by the start-up's date steps.)
    if (Notebook1->PageIndex() == 2) createSettingsPage(settingsPage_);
    platform::FinishAtFirstFrame(*this,
                                 [this] { platform::Dispatch([this] { CompleteStart(); }); });
  }
  built_ = true;
}

void TForm1::CompleteStart() {
  if (!pagesLeft_) return;
  pagesLeft_ = false;
  Memo1->ReleaseText();
  if (SpinEdit1 == nullptr) WriteStartDates();
  if (Button3 == nullptr) createSettingsPage(settingsPage_);
}

void TForm1::FinishFirstSave() {
  platform::Dispatch([this] { firstSync_.Finish(); });
}

void TForm1::FormCreate() {
  // Each settings step runs even when one before it failed, the first failure
  // reported once, and the start goes on, so that every start ends with the
  // caption, today's dates and every result filled in and the page shown
  // matching the tab selected.
  platform::StepsReportingFirstFailure settingsSteps;
  settingsSteps.Run([this] { LoadOrCreateSettings(); });
  settingsSteps.Run([this] { PlaceWindow(settings::PositionCode(Memo1->Text())); });
  if (!settingsSteps.Run([this] { ShowStartPage(); })) ShowPage(0);
  ShowMonthCaption();
  // Left for CompleteStart with the age page, unless the window opens on it.
  if (SpinEdit1 == nullptr && Notebook1->PageIndex() != 1) return;
  WriteStartDates();
}

void TForm1::WriteStartDates() {
  if (SpinEdit1 == nullptr) createAgePage(agePage_);
  WriteTodayAsBaseDate();
  CopyBaseDateToBirthDate();
}

void TForm1::ShowStartPage() {
  // Only the three pages the tabs name can open: the spare page and the
  // working lines' page are never shown, and -1 (no tab) would leave the page
  // and the tabs apart.
  const std::int32_t page = settings::StartPageCode(Memo1->Text());
  if (page < 0 || page >= TabSet1->TabCount()) throw platform::TabIndexRangeError();
  ShowPage(page);
}

void TForm1::ShowPage(int page) {
  Notebook1->SetPageIndex(page);
  TabSet1->SetTabIndex(page);
}

void TForm1::WriteTodayAsBaseDate() {
  const std::chrono::year_month_day today = platform::Today();
  const daterules::DateTriple numbers = daterules::ToDateTriple(today);
  const std::string shortDate = platform::ShortDateText(today);
  if (daterules::ShortDateReadsAs(shortDate, numbers)) {
    daterules::ParseShortDate(
        shortDate, [this](std::int32_t year) { SpinEdit1->SetValue(year); },
        [this](std::int32_t month) { SpinEdit2->SetValue(month); },
        [this](std::int32_t day) { SpinEdit3->SetValue(day); });
    return;
  }
  // Another locale's short date (month or day first, another separator, a
  // two-digit year) would be read as a wrong date: today's numbers go into the
  // same fields in the same order instead.
  SpinEdit1->SetValue(numbers.year);
  SpinEdit2->SetValue(numbers.month);
  SpinEdit3->SetValue(numbers.day);
}

void TForm1::CopyBaseDateToBirthDate() {
  // The year is written in the era shown, so that the birth date is today in
  // any era: 2024 under 平成 is 36. An era whose years cannot reach the base
  // year (昭和 ends at 64) gives way to 西暦, chosen as a pick would choose it.
  const std::int32_t year = SpinEdit1->Value();
  std::int32_t offset = EraOffset;
  const daterules::EraLimits era = daterules::ChooseEra(RadioGroup1->ItemIndex(), offset);
  const std::int32_t eraYear = daterules::WrapSub(year, offset);
  if (era.lowest == era.highest || (eraYear >= era.lowest && eraYear <= era.highest)) {
    SpinEdit4->SetValue(eraYear);
  } else {
    RadioGroup1->SetItemIndex(0);
    SpinEdit4->SetValue(year);
  }
  SpinEdit5->SetValue(SpinEdit2->Value());
  SpinEdit6->SetValue(SpinEdit3->Value());
}

void TForm1::LoadOrCreateSettings() {
  std::string lines = Memo1->Text();
  try {
    settings::LoadOrCreate(lines, built_ ? nullptr : &firstSync_);
  } catch (...) {
    // A failed first save has left "5" and "0" in `lines` all the same; a
    // failed load has left them as they were.
    Memo1->SetText(std::move(lines));
    throw;
  }
  Memo1->SetText(std::move(lines));
}

void TForm1::PlaceWindow(std::int32_t positionCode) {
  // The place is worked out on the primary screen and moved by its corner,
  // which need not be the desktop's origin when there are several monitors.
  // Everything is in the screen's native pixels, the window's size being the
  // one it has there, so that on a scaled screen the place is rounded once
  // and the same native size always gives the same native pixel.
  const platform::ScreenPixels screen = platform::PrimaryScreen();
  const QSize outer = OuterSize(screen.ratio);
  const auto place = settings::PlaceForCode(positionCode, screen.rect.width(), screen.rect.height(),
                                            outer.width(), outer.height(), screen.ratio);
  if (!place) {
    placedCode_.reset();
    return;
  }
  placedCode_ = positionCode;
  SetTop(screen.rect.top() + place->top);
  SetLeft(screen.rect.left() + place->left);
}

void TForm1::TabSet1Change(int newTab, bool& /*allowChange*/) {
  // A page is shown complete, also when an assistive technology selects its
  // tab before the first frame. (The start-up's own selection, while the
  // window is built, shows the page it has built.)
  if (built_) CompleteStart();
  Notebook1->SetPageIndex(newTab);
}

void TForm1::Button1Click() { Close(); }
void TForm1::Button2Click() { Close(); }

void TForm1::Action4Execute() {
  TabSet1->SelectNext(true);
  Notebook1->FocusShownPage();
}

void TForm1::Action5Execute() {
  TabSet1->SelectNext(false);
  Notebook1->FocusShownPage();
}

void TForm1::Action6Execute() { Close(); }

// --- Calendar page -----------------------------------------------------------

void TForm1::ShowMonthCaption() {
  Panel2->SetCaption(daterules::MonthCaptionText(Calendar1->Year(), Calendar1->Month()));
}

void TForm1::Button11Click() {
  daterules::StepBack(*Calendar1);
  ShowMonthCaption();
}

void TForm1::Button12Click() {
  daterules::StepForward(*Calendar1);
  ShowMonthCaption();
}

void TForm1::Calendar1DblClick() {
  std::string weekday;
  const std::string day = text::IntToStr(Calendar1->Day());
  for (int row = 1; row <= 6; ++row) {
    for (int column = 0; column <= 6; ++column) {
      if (Calendar1->CellText(column, row) == day) weekday = Calendar1->CellText(column, 0);
    }
  }
  Edit1->SetText(daterules::FullDateText(Panel2->Caption(), Calendar1->Day(), weekday));
}

void TForm1::Button13Click() {
  Edit1->SelectAll();
  Edit1->CopyToClipboard();
}

platform::DayMarks TForm1::Calendar1DayMarks(std::chrono::year_month_day day) const {
  const daterules::DayMarks marks = daterules::MarksOfDay(day, DayTimer1->Today());
  return {GridKind(marks.kind), marks.today, daterules::DayMarksText(marks)};
}

platform::DayKind TForm1::Calendar1WeekdayKind(int weekday) {
  return GridKind(daterules::WeekdayKind(std::chrono::weekday{static_cast<unsigned>(weekday)}));
}

void TForm1::DayTimer1NewDay() { Calendar1->RefreshDayMarks(); }

// --- Age page ----------------------------------------------------------------

void TForm1::SpinEdit1Change() {
  if (SpinEdit1->Value() < 1900) SpinEdit1->SetValue(2000);
  if (SpinEdit1->Value() > 9999) SpinEdit1->SetValue(2000);
  Action1Execute();
}

void TForm1::SpinEdit2Change() { WrapAndUpdate(SpinEdit2, 12); }

void TForm1::SpinEdit3Change() { WrapAndUpdate(SpinEdit3, 31); }

void TForm1::WrapAndUpdate(platform::TSpinEdit* field, std::int32_t highest) {
  if (field->Value() <= 0) field->SetValue(highest);
  if (field->Value() > highest) field->SetValue(1);
  Action1Execute();
}

void TForm1::SpinEdit4Change() {
  SpinEdit7->SetValue(daterules::WesternBirthYear(SpinEdit4->Value(), EraOffset));
  Panel5->SetCaption(daterules::WesternYearText(SpinEdit7->Value()));
}

void TForm1::SpinEdit5Change() { WrapAndUpdate(SpinEdit5, 12); }

void TForm1::SpinEdit6Change() { WrapAndUpdate(SpinEdit6, 31); }

void TForm1::SpinEdit7Change() { Action1Execute(); }

void TForm1::RadioGroup1Click() {
  const daterules::EraLimits era = daterules::ChooseEra(RadioGroup1->ItemIndex(), EraOffset);
  SpinEdit4->SetMaxValue(era.highest);
  SpinEdit4->SetMinValue(era.lowest);
  const std::string shown = SpinEdit4->Text();
  SpinEdit4->SetValue(era.defaultYear);
  // A default year already shown reports no change; the birth-year reaction
  // runs here then, so that the Western year and the results follow the new
  // era's offset. A write that did report has run it already.
  if (SpinEdit4->Text() == shown) SpinEdit4Change();
}

daterules::DateTriple TForm1::BaseDate() const {
  return {SpinEdit1->Value(), SpinEdit2->Value(), SpinEdit3->Value()};
}

daterules::DateTriple TForm1::BirthDate() const {
  return {SpinEdit7->Value(), SpinEdit5->Value(), SpinEdit6->Value()};
}

void TForm1::Action1Execute() {
  const daterules::DateTriple birth = BirthDate();
  Panel6->SetCaption(daterules::AgeText(BaseDate(), birth));
  Panel7->SetCaption(daterules::ZodiacText(birth.year));
  Action3Execute();
}

void TForm1::Action3Execute() {
  Panel9->SetCaption(daterules::SchoolStageText(BaseDate(), BirthDate()));
}

// --- Settings page -----------------------------------------------------------

void TForm1::WriteWorkingLine(int index, const char* code) {
  // Missing lines are added, so that the page can repair a file that lacks
  // one of its two code lines: replacing only existing lines would leave
  // such a file as it was, while 設定更新 reported nothing wrong.
  std::string lines = Memo1->Text();
  settings::WriteLineAdding(lines, index, code);
  Memo1->SetText(std::move(lines));
}

void TForm1::Button3Click() { WriteWorkingLine(0, "7"); }
void TForm1::Button5Click() { WriteWorkingLine(0, "9"); }
void TForm1::Button4Click() { WriteWorkingLine(0, "5"); }
void TForm1::Button6Click() { WriteWorkingLine(0, "1"); }
void TForm1::Button7Click() { WriteWorkingLine(0, "3"); }
void TForm1::Button8Click() { WriteWorkingLine(1, "0"); }
void TForm1::Button9Click() { WriteWorkingLine(1, "1"); }
void TForm1::Button10Click() { Action2Execute(); }

void TForm1::Action2Execute() {
  // Only lines the start-up can read back are saved: the two code lines are
  // converted first, as the start-up converts them, and a line that is not an
  // integer is reported with the file left as it is. A file the start could
  // not read leaves no lines, and saving them would empty it.
  static_cast<void>(settings::PositionCode(Memo1->Text()));
  static_cast<void>(settings::StartPageCode(Memo1->Text()));
  settings::Save(Memo1->Text());
  FormCreate();
}
