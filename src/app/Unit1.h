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
  // Builds every control and runs the start-up sequence; an error there is
  // reported before the window is shown.
  TForm1();

  platform::TTabSet* TabSet1;
  platform::TNotebook* Notebook1;

  // Calendar page.
  platform::TCalendar* Calendar1;
  platform::TPanel* Panel1;
  platform::TButton* Button11;
  platform::TButton* Button12;
  platform::TPanel* Panel2;
  platform::TEdit* Edit1;
  platform::TButton* Button13;
  platform::TButton* Button2;
  // Today's date for the grid's mark, kept up with the clock (the grid's own
  // date is not).
  platform::TDayTimer* DayTimer1;

  // Age page.
  platform::TPanel* Panel3;
  platform::TLabel* Label5;
  platform::TLabel* Label6;
  platform::TLabel* Label7;
  platform::TLabel* Label8;
  platform::TSpinEdit* SpinEdit4;
  platform::TSpinEdit* SpinEdit5;
  platform::TSpinEdit* SpinEdit6;
  platform::TRadioGroup* RadioGroup1;
  platform::TPanel* Panel5;
  platform::TPanel* Panel6;
  platform::TPanel* Panel7;
  platform::TPanel* Panel9;
  platform::TPanel* Panel4;
  platform::TLabel* Label1;
  platform::TLabel* Label2;
  platform::TLabel* Label3;
  platform::TLabel* Label4;
  platform::TSpinEdit* SpinEdit1;
  platform::TSpinEdit* SpinEdit2;
  platform::TSpinEdit* SpinEdit3;
  platform::TLabel* Label9;
  platform::TSpinEdit* SpinEdit7;
  platform::TButton* Button1;

  // Settings page.
  platform::TButton* Button3;
  platform::TButton* Button4;
  platform::TButton* Button5;
  platform::TButton* Button6;
  platform::TButton* Button7;
  platform::TPanel* Panel8;
  platform::TButton* Button8;
  platform::TButton* Button9;
  platform::TButton* Button10;

  // Working page.
  platform::TMemo* Memo1;

  // The keys the whole window answers: Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+Q and
  // Ctrl+W.
  platform::TAction* Action4;
  platform::TAction* Action5;
  platform::TAction* Action6;

  // The start-up sequence, also run again after the settings are saved.
  void FormCreate();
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
  // The base and birth dates as the fields read now (birth year: the
  // Western year field).
  daterules::DateTriple BaseDate() const;
  daterules::DateTriple BirthDate() const;
  // A settings-page button: writes one working line.
  void WriteWorkingLine(int index, const char* code);

  std::optional<std::int32_t> placedCode_;
  bool frameKnown_ = false;  // the frame has changed once since the window was shown
};
