// The settings page: the buttons edit the working lines, "設定更新" saves them
// and runs the start-up sequence again.
#include <QTest>
#include <filesystem>

#include "app/form_fixture.h"

namespace {

class SettingsPage : public FormTest {
 protected:
  TForm1& OpenOnSettings(const std::string& ini = "5\r\n2\r\n") {
    WriteBytes(ini);
    TForm1& form = Open();
    form.show();
    QApplication::setActiveWindow(&form);
    return form;
  }
  static void Press(TForm1& form, const char* button) {
    QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
  }
};

TEST_F(SettingsPage, ButtonsEditOnlyTheWorkingLines) {
  struct Row {
    const char* button;
    const char* lines;
  };
  const Row rows[] = {{"Button3", "7\r\n2\r\n"}, {"Button5", "9\r\n2\r\n"},
                      {"Button4", "5\r\n2\r\n"}, {"Button6", "1\r\n2\r\n"},
                      {"Button7", "3\r\n2\r\n"}, {"Button8", "3\r\n0\r\n"},
                      {"Button9", "3\r\n1\r\n"}};
  TForm1& form = OpenOnSettings();
  for (const Row& row : rows) {
    Press(form, row.button);
    EXPECT_EQ(form.Memo1->Text(), row.lines) << row.button;
  }
  EXPECT_EQ(ReadBytes(), "5\r\n2\r\n");
  EXPECT_EQ(form.Notebook1->PageIndex(), 2);
}

TEST_F(SettingsPage, UpdateSavesAndAppliesPlaceAndPage) {
  TForm1& form = OpenOnSettings();
  Press(form, "Button7");  // 右下
  Press(form, "Button9");  // 年齢計算
  Press(form, "Button10");
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(ReadBytes(), "3\r\n1\r\n");
  EXPECT_EQ(form.Notebook1->PageIndex(), 1);
  EXPECT_EQ(form.TabSet1->TabIndex(), 1);
  // The outer size includes the frame the window system reports.
  EXPECT_EQ(form.Left(), 1280 - form.Width() - 10);
  EXPECT_EQ(form.Top(), 1024 - form.Height() - 10);
}

TEST_F(SettingsPage, UpdateWithoutChangeRewritesTheFileAndResetsTheDates) {
  TForm1& form = OpenOnSettings();
  form.SpinEdit1->SetValue(2030);
  form.SpinEdit6->SetValue(3);
  form.Calendar1->SetMonth(8);
  SetToday(2025, 1, 2);
  Press(form, "Button10");
  EXPECT_EQ(ReadBytes(), "5\r\n2\r\n");
  EXPECT_EQ(form.SpinEdit1->Text(), "2025");
  EXPECT_EQ(form.SpinEdit3->Text(), "2");
  EXPECT_EQ(form.SpinEdit6->Text(), "2");
  EXPECT_EQ(Utf8(form.Panel2->Caption()), "2024年8月");  // the grid keeps its own date
  EXPECT_EQ(form.Notebook1->PageIndex(), 2);
}

// 設定更新 returns the birth date to today in the era shown; an era whose
// years cannot reach this year gives way to 西暦, as at a fresh start.
TEST_F(SettingsPage, UpdateWritesTodayInTheChosenEra) {
  struct Row {
    const char* era;
    const char* shownEra;  // after the update
    const char* birthYear;
    std::int32_t lowest, highest;
  };
  const Row rows[] = {
      {"令和", "令和", "6", 1, 99},      {"平成", "平成", "36", 1, 50},
      {"昭和", "西暦", "2024", 1, 2500}, {"大正", "西暦", "2024", 1, 2500},
      {"明治", "西暦", "2024", 1, 2500}, {"西暦", "西暦", "2024", 1, 2500},
  };
  TForm1& form = OpenOnSettings();
  for (const Row& row : rows) {
    form.TabSet1->SetTabIndex(1);
    QTest::mouseClick(EraItem(form, row.era), Qt::LeftButton);
    form.SpinEdit6->SetValue(3);
    form.TabSet1->SetTabIndex(2);
    Press(form, "Button10");
    const QAbstractButton* shown = form.RadioGroup1->Item(form.RadioGroup1->ItemIndex());
    EXPECT_EQ(shown->text().toStdString(), row.shownEra) << row.era;
    EXPECT_EQ(form.SpinEdit4->Text(), row.birthYear) << row.era;
    EXPECT_EQ(form.SpinEdit4->MinValue(), row.lowest) << row.era;
    EXPECT_EQ(form.SpinEdit4->MaxValue(), row.highest) << row.era;
    EXPECT_EQ(form.SpinEdit7->Value(), 2024) << row.era;
    EXPECT_EQ(Utf8(form.Panel5->Caption()), "西暦 2024 年") << row.era;
    EXPECT_EQ(Utf8(form.Panel6->Caption()), "年齢 0才0ヶ月") << row.era;
    EXPECT_EQ(Utf8(form.Panel9->Caption()), "乳幼児") << row.era;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(SettingsPage, FailedSaveKeepsTheEditedLinesAndSkipsTheStartUp) {
  TForm1& form = OpenOnSettings();
  form.SpinEdit1->SetValue(2030);
  Press(form, "Button6");
  std::filesystem::remove("Calendar.ini");
  std::filesystem::create_directory("Calendar.ini");
  Press(form, "Button10");
  EXPECT_EQ(errors_, std::vector<std::string>{"ファイル Calendar.ini を作成できません."});
  EXPECT_EQ(form.Memo1->Text(), "1\r\n2\r\n");
  EXPECT_EQ(form.SpinEdit1->Text(), "2030");  // the start-up did not run
  EXPECT_NE(form.Top(), 1024 - form.Height() - 10);
}

TEST_F(SettingsPage, VanishedFileIsWrittenAgain) {
  TForm1& form = OpenOnSettings("5\r\n2\r\n");
  std::filesystem::remove("Calendar.ini");
  Press(form, "Button3");
  Press(form, "Button10");
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(ReadBytes(), "7\r\n2\r\n");
  EXPECT_EQ(form.Left(), 10);
}

TEST_F(SettingsPage, ExtraLinesAndBytesSurviveTheUpdate) {
  TForm1& form = OpenOnSettings("5\r\n2\r\nextra \x81\xFF\rlast");  // no final break
  Press(form, "Button3");
  Press(form, "Button10");
  EXPECT_EQ(ReadBytes(), "7\r\n2\r\nextra \x81\xFF\r\nlast");
}

TEST_F(SettingsPage, ButtonsRepairAFileThatLacksACodeLine) {
  for (const char* broken : {"5\r\n", "5", ""}) {
    WriteBytes(broken);
    errors_.clear();
    TForm1& form = Open();
    ASSERT_EQ(errors_.size(), 1u) << broken;  // line 1 (or 0) is missing
    Press(form, "Button3");
    Press(form, "Button8");
    Press(form, "Button10");
    EXPECT_EQ(errors_.size(), 1u) << broken;
    EXPECT_EQ(ReadBytes(), "7\r\n0\r\n") << broken;
    EXPECT_EQ(form.Notebook1->PageIndex(), 0) << broken;
  }
}

// A save never writes working lines the start-up could not read back: the
// code lines are converted first, and a failure shows its error and leaves the
// file as it is. Pressing a position and a page button then writes valid lines
// and the save goes through.
TEST_F(SettingsPage, UpdateNeverSavesLinesTheStartCouldNotRead) {
  struct Row {
    const char* name;
    std::string bytes;
    const char* startError;
    const char* saveError;
  };
  const Row rows[] = {
      {"past the working lines' limit", "5\r\n1\r\n" + std::string(72000, 'a'),
       "文字列の大きさが メモ の制限を越えました.", "'' は整数ではありません."},
      {"blank after the position code", "3 \r\n1\r\n", "'3 ' は整数ではありません.",
       "'3 ' は整数ではありません."},
      {"start page missing", "5\r\n", "'' は整数ではありません.", "'' は整数ではありません."},
  };
  for (const Row& row : rows) {
    WriteBytes(row.bytes);
    errors_.clear();
    TForm1& form = Open();
    form.TabSet1->SetTabIndex(2);
    Press(form, "Button10");  // 設定更新
    EXPECT_EQ(errors_, (std::vector<std::string>{row.startError, row.saveError})) << row.name;
    EXPECT_EQ(ReadBytes(), row.bytes) << row.name;
    Press(form, "Button3");  // 左上
    Press(form, "Button9");  // 年齢計算
    Press(form, "Button10");
    EXPECT_EQ(errors_.size(), 2u) << row.name;
    EXPECT_EQ(form.Notebook1->PageIndex(), 1) << row.name;
    EXPECT_EQ(form.Left(), 10) << row.name;
  }
}

}  // namespace
