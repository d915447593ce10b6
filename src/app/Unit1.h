// The main window: a tab strip along the bottom over five pages (calendar,
// age, settings, a spare page and the working page holding the settings'
// working lines), every control, the start-up sequence and every reaction.
// State lives in the controls themselves; EraOffset is the one other value.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "daterules/date_triple.h"
#include "platform/controls/action.h"
#include "platform/controls/calendar.h"
#include "platform/controls/controls.h"
#include "platform/controls/form.h"
#include "platform/controls/memo.h"
#include "platform/controls/notebook.h"
#include "platform/controls/panel.h"
#include "platform/controls/radiogroup.h"
#include "platform/controls/spinedit.h"
#include "platform/controls/tabset.h"
#include "platform/system/day_timer.h"
#include "settings/settings_file.h"

// The offset of the era chosen last (Western year of its year 0); 0 at start.
extern std::int32_t EraOffset;

class TForm1 : public platform::TForm {
 public:
  // How much of the window the constructor builds before it returns.
  enum class Start {
    // Every control, then the whole start-up sequence.
    Whole,
    // The frame, the calendar and working pages and the page the start opens
    // on, and the start-up sequence as far as they show it; the age and
    // settings pages where the start leaves them hidden, with the sequence's
    // last steps (the base and birth dates), follow right after the window's
    // first frame, before anything can reach them (CompleteStart).
    ShownFirst,
  };

  // Builds the controls and runs the start-up sequence; an error there is
  // reported before the window is shown.
  explicit TForm1(Start start = Start::Whole);

  platform::TTabSet* TabSet1 = nullptr;
  platform::TNotebook* Notebook1 = nullptr;

  // Calendar page.
  platform::TCalendar* Calendar1 = nullptr;
  platform::TPanel* Panel1 = nullptr;
  platform::TButton* Button11 = nullptr;
  platform::TButton* Button12 = nullptr;
  platform::TPanel* Panel2 = nullptr;
  platform::TEdit* Edit1 = nullptr;
  platform::TButton* Button13 = nullptr;
  platform::TButton* Button2 = nullptr;
  // Today's date for the grid's mark, kept up with the clock (the grid's own
  // date is not).
  platform::TDayTimer* DayTimer1 = nullptr;

  // Age page.
  platform::TPanel* Panel3 = nullptr;
  platform::TLabel* Label5 = nullptr;
  platform::TLabel* Label6 = nullptr;
  platform::TLabel* Label7 = nullptr;
  platform::TLabel* Label8 = nullptr;
  platform::TSpinEdit* SpinEdit4 = nullptr;
  platform::TSpinEdit* SpinEdit5 = nullptr;
  platform::TSpinEdit* SpinEdit6 = nullptr;
  platform::TRadioGroup* RadioGroup1 = nullptr;
  platform::TPanel* Panel5 = nullptr;
  platform::TPanel* Panel6 = nullptr;
  platform::TPanel* Panel7 = nullptr;
  platform::TPanel* Panel9 = nullptr;
  platform::TPanel* Panel4 = nullptr;
  platform::TLabel* Label1 = nullptr;
  platform::TLabel* Label2 = nullptr;
  platform::TLabel* Label3 = nullptr;
  platform::TLabel* Label4 = nullptr;
  platform::TSpinEdit* SpinEdit1 = nullptr;
  platform::TSpinEdit* SpinEdit2 = nullptr;
  platform::TSpinEdit* SpinEdit3 = nullptr;
  platform::TLabel* Label9 = nullptr;
  platform::TSpinEdit* SpinEdit7 = nullptr;
  platform::TButton* Button1 = nullptr;

  // Settings page.
  platform::TButton* Button3 = nullptr;
  platform::TButton* Button4 = nullptr;
  platform::TButton* Button5 = nullptr;
  platform::TButton* Button6 = nullptr;
  platform::TButton* Button7 = nullptr;
  platform::TPanel* Panel8 = nullptr;
  platform::TButton* Button8 = nullptr;
  platform::TButton* Button9 = nullptr;
  platform::TButton* Button10 = nullptr;

  // Working page.
  platform::TMemo* Memo1 = nullptr;

  // The keys the whole window answers: Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+Q and
  // Ctrl+W.
  platform::TAction* Action4 = nullptr;
  platform::TAction* Action5 = nullptr;
  platform::TAction* Action6 = nullptr;

  // The start-up sequence, also run again after the settings are saved.
  void FormCreate();
  // Builds the pages that Start::ShownFirst left out and runs the start-up's
  // steps for them, as the sequence would have: the age page's base and
  // birth dates. Runs at the window's first frame or before an event that
  // needs the pages (see platform::FinishAtFirstFrame), and before a tab is
  // selected; nothing once the window is complete.
  void CompleteStart();
  // Syncs the default file that the first start wrote, once the window has
  // been shown; a failure is reported in the error box. Nothing to do when the
  // start loaded a file.
  void FinishFirstSave();

  void TabSet1Change(int newTab, bool& allowChange);
  void Button1Click();
  void Button2Click();

  void Button11Click();
  void Button12Click();
  void Calendar1DblClick();
  void Button13Click();
  // The grid's marks of a day (its kind, holiday and today's mark) from the
  // date rules, today being DayTimer1's day.
  platform::DayMarks Calendar1DayMarks(std::chrono::year_month_day day) const;
  // The kind of a weekday (0 = Sunday) for the grid's header.
  static platform::DayKind Calendar1WeekdayKind(int weekday);
  // A new day has begun: the grid marks it, its date staying as it is.
  void DayTimer1NewDay();

  void SpinEdit1Change();
  void SpinEdit2Change();
  void SpinEdit3Change();
  void SpinEdit4Change();
  void SpinEdit5Change();
  void SpinEdit6Change();
  void SpinEdit7Change();
  void RadioGroup1Click();

  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void Button8Click();
  void Button9Click();
  void Button10Click();

  // Age and zodiac, then the school stage.
  void Action1Execute();
  // Saves the settings and runs the start-up sequence again.
  void Action2Execute();
  // The school stage.
  void Action3Execute();
  // The next page (Ctrl+Tab) or the previous one (Ctrl+Shift+Tab), wrapping
  // around: its tab is selected as a mouse press on it selects it, and the
  // keyboard focus goes to the page's first control.
  void Action4Execute();
  void Action5Execute();
  // Closes the window as 終 does (Ctrl+Q, Ctrl+W).
  void Action6Execute();

  // Writes the month caption from the grid's year and month.
  void ShowMonthCaption();

 private:
  void createFrame();
  void createCalendarPage(platform::TPage* page);
  void createAgePage(platform::TPage* page);
  void createSettingsPage(platform::TPage* page);
  void createWorkPage(platform::TPage* page);
  void createActions();
  // The start-up's last steps, the base date and the birth date, on the age
  // page, which they build first where it was left for later.
  void WriteStartDates();

  // The start-up's page step: opens the start page and selects its tab. A
  // start page code that names no tab (anything but 0, 1, 2) raises the tab
  // strip's range error before any page changes.
  void ShowStartPage();
  // Shows a page and selects its tab.
  void ShowPage(int page);
  // Today's date into the base-date fields, year, month, day: read from the
  // locale's short date where that reads back as today (a Japanese locale),
  // else today's numbers themselves.
  void WriteTodayAsBaseDate();
  // The base date into the birth-date fields, the year in the era shown.
  void CopyBaseDateToBirthDate();
  // The start-up's first step on the memo's working lines: the loaded file
  // replaces them, or they are cleared, "5" and "0" are added and saved. The
  // lines reach the memo whether or not that save succeeds, so a failed one
  // leaves them there and a later 設定更新 writes them.
  void LoadOrCreateSettings();
  // Places the window by a position code; remembered so the place can be made
  // again when the window manager's frame is first known.
  void PlaceWindow(std::int32_t positionCode);
  // A month or day field's reaction: 0 or below becomes `highest`, above it
  // becomes 1 (each test reads the field afresh), then the age update.
  void WrapAndUpdate(platform::TSpinEdit* field, std::int32_t highest);

  // The default file's sync, from the start-up sequence run while the window
  // is built (the only one that may leave it for later), until FinishFirstSave.
  settings::DeferredSync firstSync_;
  bool built_ = false;
  // The pages that may be built after the first frame, and whether any is
  // still to be built.
  platform::TPage* agePage_ = nullptr;
  platform::TPage* settingsPage_ = nullptr;
  bool pagesLeft_ = false;
  // The base and birth dates as the fields read now (birth year: the
  // Western year field).
  daterules::DateTriple BaseDate() const;
  daterules::DateTriple BirthDate() const;
  // A settings-page button: writes one working line.
  void WriteWorkingLine(int index, const char* code);

  std::optional<std::int32_t> placedCode_;
  bool frameKnown_ = false;  // the frame has changed once since the window was shown
};
