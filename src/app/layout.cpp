// The window's layout: every control at its place, size and caption, created
// in tab order, with its handler bound.
#include <array>
#include <chrono>
#include <string>

#include "app/Unit1.h"
#include "daterules/datetext.h"
#include "daterules/era.h"
#include "platform/drawing/appearance.h"
#include "text/sjis.h"

using namespace text::literals;

namespace {

template <class Control>
Control* Named(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QLatin1String(name));
  control->setGeometry(left, top, width, height);
  return control;
}

template <class Control>
Control* WithFont(Control* control, int pixelHeight) {
  control->setFont(platform::GothicFont(pixelHeight));
  return control;
}

}  // namespace

void TForm1::createFrame() {
  using namespace platform;
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  Notebook1 = Named(new TNotebook(this), "Notebook1", 0, 0, 362, 298);
  createCalendarPage(Notebook1->AddPage("Calendar"));
  agePage_ = Notebook1->AddPage("nenrei");
  settingsPage_ = Notebook1->AddPage("settei");
  // Left for after the first frame (Start::ShownFirst): the start-up builds
  // them when it shows them.
  if (!pagesLeft_) {
    createAgePage(agePage_);
    createSettingsPage(settingsPage_);
  }
  Notebook1->AddPage("yobi2");
  createWorkPage(Notebook1->AddPage("work"));
  Notebook1->SetPageIndex(1);

  TabSet1 = Named(new TTabSet(this, {"カレンダー"_sj, "年齢計算"_sj, "設定"_sj}), "TabSet1", 0, 298,
                  362, 25);
  TabSet1->OnChange = [this](int newTab, bool& allow) { TabSet1Change(newTab, allow); };
  createActions();
}

void TForm1::createActions() {
  using platform::TAction;
  Action4 = new TAction(this, {QKeySequence(Qt::CTRL | Qt::Key_Tab)});
  Action4->OnExecute = [this] { Action4Execute(); };
  // Ctrl+Shift+Tab comes from the X server as ISO_Left_Tab with Ctrl and Shift
  // held, which Qt's shortcut map offers as Ctrl+Shift+Tab and as Ctrl+Backtab;
  // a posted or synthetic key (a screen reader's accessibility bridge hands
  // every key back posted) comes as Ctrl+Shift+Backtab alone. One sequence
  // for each: a press matching two shortcuts is ambiguous to Qt, which then
  // runs neither.
  Action5 = new TAction(this, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
  Action5->OnExecute = [this] { Action5Execute(); };
  Action6 =
      new TAction(this, {QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)});
  Action6->OnExecute = [this] { Action6Execute(); };
}

void TForm1::createCalendarPage(platform::TPage* page) {
  using namespace platform;
  // Before the grid, whose marks ask it for today.
  DayTimer1 = new TDayTimer(this);
  DayTimer1->OnNewDay = [this] { DayTimer1NewDay(); };
  Calendar1 = Named(new TCalendar(page), "Calendar1", 0, 0, 361, 224);
  Calendar1->SetStartOfWeek(0);
  Calendar1->SetDayMarks(
      {[this](std::chrono::year_month_day day) { return Calendar1DayMarks(day); },
       &Calendar1WeekdayKind});
  Calendar1->OnDblClick = [this] { Calendar1DblClick(); };
  Calendar1->OnReturn = [this] { Calendar1DblClick(); };  // the date text from the keyboard

  Panel1 = Named(new TPanel(page, ""), "Panel1", 0, 298 - 73, 361, 73);
  Button11 = Named(new TButton(Panel1, "戻る"_sj), "Button11", 240, 40, 51, 25);
  Button11->OnClick = [this] { Button11Click(); };
  Button12 = Named(new TButton(Panel1, "進む"_sj), "Button12", 296, 40, 51, 25);
  Button12->OnClick = [this] { Button12Click(); };
  Panel2 = Named(new TPanel(Panel1, "Panel12"), "Panel2", 48, 40, 189, 25);
  Edit1 = Named(new TEdit(Panel1), "Edit1", 8, 8, 273, 27);
  // Fitted to the longest date text it can be given, with the header's names.
  std::array<std::string, 7> weekdays;
  for (int column = 0; column < 7; ++column) {
    weekdays[static_cast<std::size_t>(column)] = Calendar1->CellText(column, 0);
  }
  Edit1->SetFitSample(daterules::LongestFullDateText(weekdays));
  Button13 = Named(new TButton(Panel1, "コピー"_sj), "Button13", 288, 8, 57, 25);
  Button13->OnClick = [this] { Button13Click(); };
  Button2 = Named(new TButton(Panel1, "終"_sj), "Button2", 8, 40, 33, 25);
  Button2->OnClick = [this] { Button2Click(); };
}

void TForm1::createAgePage(platform::TPage* page) {
  using namespace platform;
  // A number field 29 pixels high, named for screen readers after its group
  // and unit, with its change reaction.
  auto field = [](QWidget* parent, const char* name, int left, int top, int width,
                  const std::string& spokenName, std::function<void()> handler) {
    TSpinEdit* f = Named(new TSpinEdit(parent), name, left, top, width, 29);
    f->SetAccessibleName(spokenName);
    f->OnChange = std::move(handler);
    return f;
  };

  Panel3 = Named(new TPanel(page, ""), "Panel3", 8, 64, 345, 193);
  Label5 = Named(new TLabel(Panel3, "年"_sj), "Label5", 148, 64, 19, 19);
  Label6 = Named(new TLabel(Panel3, "月"_sj), "Label6", 232, 64, 19, 19);
  Label7 = Named(new TLabel(Panel3, "日"_sj), "Label7", 312, 64, 19, 19);
  Label8 = WithFont(Named(new TLabel(Panel3, "誕生日"_sj), "Label8", 88, 8, 87, 29), 29);
  SpinEdit4 = field(Panel3, "SpinEdit4", 80, 56, 65, "誕生日 年"_sj, [this] { SpinEdit4Change(); });
  SpinEdit5 =
      field(Panel3, "SpinEdit5", 176, 56, 49, "誕生日 月"_sj, [this] { SpinEdit5Change(); });
  SpinEdit6 =
      field(Panel3, "SpinEdit6", 260, 56, 49, "誕生日 日"_sj, [this] { SpinEdit6Change(); });
  RadioGroup1 = Named(new TRadioGroup(Panel3, "年号"_sj, daterules::EraLabels()), "RadioGroup1", 4,
                      8, 73, 177);
  RadioGroup1->SetFontPixelHeight(16);
  RadioGroup1->SetItemIndex(0);
  RadioGroup1->OnClick = [this] { RadioGroup1Click(); };
  Panel5 = WithFont(Named(new TPanel(Panel3, "Panel5"), "Panel5", 192, 8, 145, 41), 24);
  Panel6 = WithFont(Named(new TPanel(Panel3, "Panel5"), "Panel6", 88, 96, 201, 41), 24);
  Panel7 = WithFont(Named(new TPanel(Panel3, "Panel5"), "Panel7", 296, 96, 41, 41), 24);
  Panel9 = WithFont(Named(new TPanel(Panel3, "Panel9"), "Panel9", 88, 144, 249, 41), 24);

  Panel4 = Named(new TPanel(page, ""), "Panel4", 8, 8, 345, 49);
  Label1 = Named(new TLabel(Panel4, "年"_sj), "Label1", 148, 16, 19, 19);
  Label2 = Named(new TLabel(Panel4, "月"_sj), "Label2", 232, 16, 19, 19);
  Label3 = Named(new TLabel(Panel4, "日"_sj), "Label3", 312, 16, 19, 19);
  Label4 = WithFont(Named(new TLabel(Panel4, "起点"_sj), "Label4", 8, 8, 58, 29), 29);
  SpinEdit1 = field(Panel4, "SpinEdit1", 80, 8, 65, "起点 年"_sj, [this] { SpinEdit1Change(); });
  SpinEdit2 = field(Panel4, "SpinEdit2", 176, 8, 49, "起点 月"_sj, [this] { SpinEdit2Change(); });
  SpinEdit3 = field(Panel4, "SpinEdit3", 260, 8, 49, "起点 日"_sj, [this] { SpinEdit3Change(); });

  // The address at a character height whose line (descenders included) fits
  // the label's 19 pixels in every Japanese Gothic.
  Label9 = WithFont(Named(new TLabel(page, "info@example.com"), "Label9", 16, 264, 192, 19), 16);
  SpinEdit7 = field(page, "SpinEdit7", 200, 264, 65, "西暦"_sj, [this] { SpinEdit7Change(); });
  SpinEdit7->hide();
  Button1 = Named(new TButton(page, "終"_sj), "Button1", 320, 264, 33, 25);
  Button1->OnClick = [this] { Button1Click(); };
}

void TForm1::createSettingsPage(platform::TPage* page) {
  using namespace platform;
  auto button = [page](const char* name, const std::string& caption, int left, int top, int width,
                       int height, std::function<void()> handler) {
    TButton* b = Named(new TButton(page, caption), name, left, top, width, height);
    b->OnClick = std::move(handler);
    return b;
  };
  Button3 = button("Button3", "左上"_sj, 24, 16, 49, 33, [this] { Button3Click(); });
  Button4 = button("Button4", "中央"_sj, 160, 128, 49, 33, [this] { Button4Click(); });
  Button5 = button("Button5", "右上"_sj, 296, 16, 49, 33, [this] { Button5Click(); });
  Button6 = button("Button6", "左下"_sj, 24, 248, 49, 33, [this] { Button6Click(); });
  Button7 = button("Button7", "右下"_sj, 296, 248, 49, 33, [this] { Button7Click(); });
  Panel8 = Named(new TPanel(page, "起動時の画面上の位置とページ"_sj), "Panel8", 24, 72, 321, 33);
  Button8 = button("Button8", "カレンダー"_sj, 32, 176, 97, 33, [this] { Button8Click(); });
  Button9 = button("Button9", "年齢計算"_sj, 136, 176, 97, 33, [this] { Button9Click(); });
  Button10 = button("Button10", "設定更新"_sj, 240, 176, 97, 33, [this] { Button10Click(); });
}

void TForm1::createWorkPage(platform::TPage* page) {
  Memo1 = Named(new platform::TMemo(page), "Memo1", 24, 16, 249, 257);
  // The working lines are laid out in the memo with the pages left for later.
  if (pagesLeft_) Memo1->HoldText();
}
