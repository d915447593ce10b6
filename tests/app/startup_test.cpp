// The start-up sequence: settings file, placement, start page, caption and
// today's date in the base and birth fields.
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "app/form_fixture.h"
#include "support/row_names.h"

namespace {

using StartUp = FormTest;

TEST_F(StartUp, FirstStartCreatesTheDefaultFileAndFillsEveryResult) {
  TForm1& form = Open();
  EXPECT_EQ(ReadBytes(), std::string("5\r\n0\r\n"));
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(form.Notebook1->PageIndex(), 0);
  EXPECT_EQ(form.TabSet1->TabIndex(), 0);
  EXPECT_EQ(Utf8(form.Panel2->Caption()), "2024年5月");
  EXPECT_EQ(Utf8(form.Memo1->Text()), "5\r\n0\r\n");
  for (platform::TSpinEdit* base : {form.SpinEdit1, form.SpinEdit4})
    EXPECT_EQ(base->Text(), "2024");
  for (platform::TSpinEdit* month : {form.SpinEdit2, form.SpinEdit5}) EXPECT_EQ(month->Text(), "5");
  for (platform::TSpinEdit* day : {form.SpinEdit3, form.SpinEdit6}) EXPECT_EQ(day->Text(), "15");
  EXPECT_EQ(form.SpinEdit7->Value(), 2024);
  EXPECT_EQ(Utf8(form.Panel5->Caption()), "西暦 2024 年");
  EXPECT_EQ(Utf8(form.Panel6->Caption()), "年齢 0才0ヶ月");
  EXPECT_EQ(Utf8(form.Panel7->Caption()), "辰");
  EXPECT_EQ(Utf8(form.Panel9->Caption()), "乳幼児");
  EXPECT_EQ(form.Calendar1->Day(), 15);
  EXPECT_EQ(form.Calendar1->Month(), 5);
  // Centred: (1280 − 362) div 2, (1024 − 323) div 2.
  EXPECT_EQ(form.Left(), 459);
  EXPECT_EQ(form.Top(), 350);
  EXPECT_EQ(form.windowTitle().toStdString(), "カレンダー Virsion 2.0");
}

struct PlaceCase {
  const char* name;
  const char* code;
  int left, top;  // -1: not moved
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class Placement : public FormTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(Placement, FollowsThePositionCode) {
  const PlaceCase& c = GetParam();
  WriteBytes(std::string(c.code) + "\r\n0\r\n");
  TForm1& form = Open();
  EXPECT_TRUE(errors_.empty());
  if (c.left < 0) {
    EXPECT_FALSE(form.testAttribute(Qt::WA_Moved));
  } else {
    EXPECT_EQ(form.Left(), c.left);
    EXPECT_EQ(form.Top(), c.top);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Placement,
    testing::Values(PlaceCase{"top_left", "7", 10, 10}, PlaceCase{"top_right", "9", 908, 10},
                    PlaceCase{"centre", "5", 459, 350}, PlaceCase{"bottom_left", "1", 10, 691},
                    PlaceCase{"bottom_right", "3", 908, 691},
                    PlaceCase{"blanks_before_code", "   3", 908, 691},
                    PlaceCase{"hex_code", "$7", 10, 10}, PlaceCase{"other_code", "8", -1, -1},
                    PlaceCase{"negative_code", "-5", -1, -1}),
    RowName{});

// The frame is known only once the window is shown (offscreen: 2 pixels all
// round), and the window is placed again for it. After that the user's place
// wins: dragged elsewhere, the window stays there when the frame changes again
// (here the frame goes, as when the window manager is restarted or a theme
// draws none). 設定更新 still places it.
TEST_F(StartUp, PlacedForItsFrameOnceThenLeftWhereTheUserPutsIt) {
  WriteBytes("3\r\n2\r\n");  // bottom right, on the settings page
  TForm1& form = Open();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const auto bottomRight = [&form] {
    return QPoint(1280 - form.Width() - 10, 1024 - form.Height() - 10);
  };
  ASSERT_EQ(form.frameGeometry().size(), QSize(366, 327));
  EXPECT_EQ(form.frameGeometry().topLeft(), bottomRight());

  form.move(200, 150);  // dragged
  const QPoint dragged = form.geometry().topLeft();
  // The offscreen platform takes a new frame on a change of the window's
  // state: minimised and restored without decorations, the window has none.
  form.windowHandle()->setFlag(Qt::FramelessWindowHint);
  form.setWindowState(Qt::WindowMinimized);
  form.setWindowState(Qt::WindowNoState);
  QCoreApplication::processEvents();
  ASSERT_EQ(form.frameGeometry().size(), QSize(362, 323));
  EXPECT_EQ(form.geometry().topLeft(), dragged);

  QTest::mouseClick(form.Button10, Qt::LeftButton);  // 設定更新
  EXPECT_EQ(form.frameGeometry().topLeft(), bottomRight());
  EXPECT_TRUE(errors_.empty());
}

struct ScreenCase {
  const char* name;
  QRect screen;  // the primary screen on the desktop
  const char* code;
  int left, top;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class PrimaryScreen : public FormTest, public testing::WithParamInterface<ScreenCase> {};

// The place is worked out on the primary screen's size and moved by its
// top-left corner, so that the window opens on that screen.
TEST_P(PrimaryScreen, PlacesTheWindowOnThePrimaryScreen) {
  const ScreenCase& c = GetParam();
  platform::SetScreenRect(c.screen);
  WriteBytes(std::string(c.code) + "\r\n0\r\n");
  TForm1& form = Open();
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(form.Left(), c.left);
  EXPECT_EQ(form.Top(), c.top);
  EXPECT_TRUE(c.screen.contains(form.frameGeometry())) << "the window leaves the primary screen";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PrimaryScreen,
    testing::Values(
        // Right of a 1920 × 1080 monitor, lower by 200 pixels.
        ScreenCase{"right_top_left", {1920, 200, 1280, 1024}, "7", 1930, 210},
        ScreenCase{"right_bottom_right", {1920, 200, 1280, 1024}, "3", 2828, 891},
        ScreenCase{"right_centre", {1920, 200, 1280, 1024}, "5", 2379, 550},
        // Left of and above the desktop's origin.
        ScreenCase{"left_top_right", {-1280, -1024, 1280, 1024}, "9", -372, -1014},
        ScreenCase{"left_bottom_left", {-1280, -1024, 1280, 1024}, "1", -1270, -333}),
    RowName{});

// Every start ends complete, whatever the settings steps met: the caption,
// today's base and birth dates and every result panel are filled in.
void ExpectCompleteWindow(TForm1& form) {
  EXPECT_EQ(text::SjisToUtf8(form.Panel2->Caption()), "2024年5月");
  for (platform::TSpinEdit* base : {form.SpinEdit1, form.SpinEdit4})
    EXPECT_EQ(base->Text(), "2024");
  for (platform::TSpinEdit* month : {form.SpinEdit2, form.SpinEdit5}) EXPECT_EQ(month->Text(), "5");
  for (platform::TSpinEdit* day : {form.SpinEdit3, form.SpinEdit6}) EXPECT_EQ(day->Text(), "15");
  EXPECT_EQ(text::SjisToUtf8(form.Panel5->Caption()), "西暦 2024 年");
  EXPECT_EQ(text::SjisToUtf8(form.Panel6->Caption()), "年齢 0才0ヶ月");
  EXPECT_EQ(text::SjisToUtf8(form.Panel7->Caption()), "辰");
  EXPECT_EQ(text::SjisToUtf8(form.Panel9->Caption()), "乳幼児");
}

struct StartPageCase {
  const char* name;
  const char* code;
  int page;       // shown, its tab selected
  bool reported;  // the code names no tab
};
void PrintTo(const StartPageCase& c, std::ostream* os) { *os << c.name; }

class StartPage : public FormTest, public testing::WithParamInterface<StartPageCase> {};

// Only the three tabs' pages open. Any other code is reported and the
// calendar page opens with its tab; the spare page and the working lines are
// never shown.
TEST_P(StartPage, OpensTheNamedPageWithItsTab) {
  const StartPageCase& c = GetParam();
  const std::string bytes = std::string("5\r\n") + c.code + "\r\n";
  WriteBytes(bytes);
  TForm1& form = Open();
  EXPECT_EQ(form.Notebook1->PageIndex(), c.page);
  EXPECT_EQ(form.TabSet1->TabIndex(), c.page);
  if (c.reported) {
    EXPECT_EQ(errors_, std::vector<std::string>{"タブインデックスが範囲を超えています."});
  } else {
    EXPECT_TRUE(errors_.empty());
  }
  EXPECT_EQ(form.Left(), 459);  // the position code was applied before
  ExpectCompleteWindow(form);
  EXPECT_EQ(ReadBytes(), bytes);
}

INSTANTIATE_TEST_SUITE_P(Codes, StartPage,
                         testing::Values(StartPageCase{"below_minus_one", "-2", 0, true},
                                         StartPageCase{"no_tab", "-1", 0, true},
                                         StartPageCase{"calendar", "0", 0, false},
                                         StartPageCase{"age", "1", 1, false},
                                         StartPageCase{"settings", "2", 2, false},
                                         StartPageCase{"spare_page", "3", 0, true},
                                         StartPageCase{"work_page", "4", 0, true},
                                         StartPageCase{"past_the_pages", "5", 0, true}),
                         RowName{});

struct BadFileCase {
  const char* name;
  std::string bytes;
  const char* error;  // UTF-8 box text
  bool moved;         // the window was placed by the file's position code
  int page;           // the page (and tab) it opens on
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class BadSettings : public FormTest, public testing::WithParamInterface<BadFileCase> {};

// Every settings step runs; the first that fails is reported once, before the
// window appears, and the window opens complete: placed by a position code
// that could be read, on the start page when its code could be read and names
// a tab, else on the calendar page, its tab selected. The file is not written.
TEST_P(BadSettings, ReportOnceAndTheWindowOpensComplete) {
  const BadFileCase& c = GetParam();
  WriteBytes(c.bytes);
  TForm1& form = Open();
  EXPECT_EQ(errors_, std::vector<std::string>{c.error});
  EXPECT_EQ(shownWhenReported_, std::vector<bool>{false});  // before the window appears
  EXPECT_EQ(form.testAttribute(Qt::WA_Moved), c.moved);
  EXPECT_EQ(form.Notebook1->PageIndex(), c.page);
  EXPECT_EQ(form.TabSet1->TabIndex(), c.page);
  ExpectCompleteWindow(form);
  EXPECT_EQ(ReadBytes(), c.bytes);  // nothing is written back
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSettings,
    testing::Values(
        BadFileCase{"blank_after_code", "3 \r\n1\r\n", "'3 ' は整数ではありません.", false, 1},
        BadFileCase{"empty_file", "", "'' は整数ではありません.", false, 0},
        BadFileCase{"one_line", "5\r\n", "'' は整数ではありません.", true, 0},
        BadFileCase{"code_beyond_32_bits", "4294967296\r\n2\r\n",
                    "'4294967296' は整数ではありません.", false, 2},
        BadFileCase{"nul_cuts_the_text",
                    std::string("5\r\n\0"
                                "1\r\n",
                                7),
                    "'' は整数ではありません.", true, 0},
        BadFileCase{"start_page_not_a_number", "5\r\nx\r\n", "'x' は整数ではありません.", true, 0},
        BadFileCase{"start_page_4", "5\r\n4\r\n", "タブインデックスが範囲を超えています.", true, 0},
        BadFileCase{"both_codes_bad", "x\r\ny\r\n", "'x' は整数ではありません.", false, 0},
        // The load fails and the lines stay empty: their conversions fail too,
        // unreported.
        BadFileCase{"larger_than_the_working_lines", "5\r\n1\r\n" + std::string(72000, 'a'),
                    "文字列の大きさが メモ の制限を越えました.", false, 0}),
    RowName{});

TEST_F(StartUp, LoneBreaksAndExtraLinesAreKept) {
  WriteBytes("7\n1\rextra \x81\xFF line");
  TForm1& form = Open();
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(form.Memo1->Text(), "7\r\n1\r\nextra \x81\xFF line");
  EXPECT_EQ(form.Notebook1->PageIndex(), 1);
  EXPECT_EQ(form.Left(), 10);
}

TEST_F(StartUp, DirectoryOfTheSettingsNameGivesTheCreateError) {
  ASSERT_TRUE(QDir().mkdir("Calendar.ini"));
  TForm1& form = Open();
  EXPECT_EQ(errors_, std::vector<std::string>{"ファイル Calendar.ini を作成できません."});
  // The default lines it could not save are applied all the same: centred, on
  // the calendar page.
  EXPECT_EQ(form.Left(), (1280 - form.Width()) / 2);
  EXPECT_EQ(form.Notebook1->PageIndex(), 0);
  ExpectCompleteWindow(form);
}

TEST_F(StartUp, DefaultLinesOfAFailedFirstSaveAreWrittenByTheNextUpdate) {
  ASSERT_TRUE(QDir().mkdir("Calendar.ini"));
  TForm1& form = Open();
  ASSERT_EQ(errors_, std::vector<std::string>{"ファイル Calendar.ini を作成できません."});
  // Cleared, "5" and "0" added, then the save failed: the lines stay.
  EXPECT_EQ(form.Memo1->Text(), "5\r\n0\r\n");
  ASSERT_TRUE(QDir().rmdir("Calendar.ini"));
  form.show();
  const auto press = [&form](const char* button) {
    QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
  };
  form.TabSet1->SetTabIndex(2);
  press("Button10");  // 設定更新
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(ReadBytes(), "\x35\x0D\x0A\x30\x0D\x0A");
  EXPECT_EQ(form.Notebook1->PageIndex(), 0);
  EXPECT_EQ(form.TabSet1->TabIndex(), 0);
  EXPECT_EQ(form.Left(), (1280 - form.Width()) / 2);
  EXPECT_EQ(form.Top(), (1024 - form.Height()) / 2);
  form.TabSet1->SetTabIndex(2);
  press("Button7");  // 右下
  press("Button10");
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(ReadBytes(), "3\r\n0\r\n");
  EXPECT_EQ(form.Left(), 1280 - form.Width() - 10);
}

TEST_F(StartUp, FileLargerThanTheWorkingLinesCanHold) {
  WriteBytes("5\r\n0\r\n" + std::string(70000, 'a'));
  TForm1& form = Open();
  EXPECT_EQ(errors_, std::vector<std::string>{"文字列の大きさが メモ の制限を越えました."});
  EXPECT_EQ(form.Memo1->Text(), "");
}

struct LocaleCase {
  const char* name;
  QLocale locale;
};
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

class OtherLocale : public FormTest, public testing::WithParamInterface<LocaleCase> {};

// A short date that does not read back as today (month or day first, another
// separator, words) still gives today's base date, with no box.
TEST_P(OtherLocale, BaseDateIsTodayAllTheSame) {
  platform::SetLocale(GetParam().locale);
  TForm1& form = Open();
  EXPECT_TRUE(errors_.empty());
  ExpectCompleteWindow(form);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, OtherLocale,
    testing::Values(
        LocaleCase{"en_US_month_first", QLocale(QLocale::English, QLocale::UnitedStates)},
        LocaleCase{"en_GB_day_first", QLocale(QLocale::English, QLocale::UnitedKingdom)},
        LocaleCase{"de_DE_dots", QLocale(QLocale::German, QLocale::Germany)},
        LocaleCase{"C_words", QLocale::c()}),
    RowName{});

// Today's date goes into the base fields year, month, day, each write running
// its reactions before the next, in a Japanese locale (read from its short
// date) and in any other alike: the same reports, in the same order.
TEST_F(StartUp, EveryLocaleWritesTheSameReportsInTheSameOrder) {
  const auto reports = [this](const QLocale& locale) {
    platform::SetLocale(locale);
    TForm1& form = Open();
    for (platform::TSpinEdit* field : {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3,
                                       form.SpinEdit4, form.SpinEdit5, form.SpinEdit6}) {
      field->SetValue(1);
    }
    std::vector<std::string> seen;
    for (platform::TSpinEdit* field :
         {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.SpinEdit4, form.SpinEdit5,
          form.SpinEdit6, form.SpinEdit7}) {
      auto inner = field->OnChange;
      field->OnChange = [field, inner, &seen] {
        seen.push_back(field->objectName().toStdString() + "=" + field->Text());
        inner();
      };
    }
    form.FormCreate();
    return seen;
  };
  const std::vector<std::string> japanese = reports(QLocale(QLocale::Japanese, QLocale::Japan));
  EXPECT_EQ(japanese, (std::vector<std::string>{"SpinEdit1=2024", "SpinEdit2=5", "SpinEdit3=15",
                                                "SpinEdit4=2024", "SpinEdit7=2024", "SpinEdit5=5",
                                                "SpinEdit6=15"}));
  EXPECT_EQ(reports(QLocale(QLocale::English, QLocale::UnitedStates)), japanese);
  EXPECT_TRUE(errors_.empty());
}

// Qt refuses some settings with a warning and goes on (a pixel size of 0 or
// less, for one, which a font sized in points reports): opening the window,
// showing it and painting every page must raise none, with the fonts the
// window sets and with a style sheet's sizes in points or in pixels over them.
struct StyleCase {
  const char* name;
  const char* styleSheet;
};
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class QuietStart : public FormTest, public testing::WithParamInterface<StyleCase> {
 protected:
  static void Record(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) warnings_.push_back(message.toStdString());
  }
  static inline std::vector<std::string> warnings_;
};

TEST_P(QuietStart, OpensShowsAndPaintsEveryPageWithoutAQtWarning) {
  qApp->setStyleSheet(QString::fromUtf8(GetParam().styleSheet));
  warnings_.clear();
  const QtMessageHandler previous = qInstallMessageHandler(Record);
  TForm1& form = Open();
  form.show();
  for (int page = 0; page < 3; ++page) {
    form.Notebook1->SetPageIndex(page);
    form.grab();
  }
  qInstallMessageHandler(previous);
  qApp->setStyleSheet({});
  EXPECT_EQ(warnings_, std::vector<std::string>{});
  EXPECT_TRUE(errors_.empty());
}

INSTANTIATE_TEST_SUITE_P(Fonts, QuietStart,
                         testing::Values(StyleCase{"as_built", ""},
                                         StyleCase{"points", "* { font-size: 12pt; }"},
                                         StyleCase{"large_points", "* { font-size: 20pt; }"},
                                         StyleCase{"pixels", "* { font-size: 16px; }"}),
                         RowName{});

}  // namespace
