// The frame: tab strip and pages, closing, and what the layout puts where.
#include <QTest>
#include <QWindow>
#include <functional>
#include <new>
#include <stdexcept>

#include "app/form_fixture.h"
#include "text/errors.h"

namespace {
using namespace text::literals;

using Window = FormTest;

// Records which widgets receive the keyboard focus while it is installed.
class FocusLog : public QObject {
 public:
  FocusLog() { qApp->installEventFilter(this); }
  ~FocusLog() override { qApp->removeEventFilter(this); }
  std::vector<QObject*> received;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) received.push_back(watched);
    return false;
  }
};

// The widget that holds the focus for a control: a number field's editor.
QWidget* FocusTarget(TForm1& form, const char* name) {
  if (auto* field = form.findChild<platform::TSpinEdit*>(name)) return field->Editor();
  return form.findChild<QWidget*>(name);
}

TEST_F(Window, TabStripSwitchesPagesByMouse) {
  TForm1& form = Open();
  form.show();
  for (int tab : {1, 2, 0}) {
    QTest::mouseClick(form.TabSet1, Qt::LeftButton, {}, form.TabSet1->TabRect(tab).center());
    EXPECT_EQ(form.TabSet1->TabIndex(), tab);
    EXPECT_EQ(form.Notebook1->PageIndex(), tab);
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Window, TabChangeHandlerSeesTheOldIndexAndTheNewOne) {
  TForm1& form = Open();
  std::vector<std::pair<int, int>> seen;  // (selected while handling, new)
  form.TabSet1->OnChange = [&](int newTab, bool& allow) {
    seen.emplace_back(form.TabSet1->TabIndex(), newTab);
    allow = newTab != 2;
  };
  form.TabSet1->SetTabIndex(1);
  form.TabSet1->SetTabIndex(1);  // already selected: nothing
  form.TabSet1->SetTabIndex(2);  // refused by the handler
  form.TabSet1->SetTabIndex(-1);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {1, -1}}));
  EXPECT_EQ(form.TabSet1->TabIndex(), -1);
  EXPECT_THROW(form.TabSet1->SetTabIndex(3), text::RangeError);
  EXPECT_THROW(form.TabSet1->SetTabIndex(-2), text::RangeError);
  EXPECT_EQ(seen.size(), 3u);  // the range check comes before the handler
}

TEST_F(Window, FocusFollowsThePageWhenItWasOnTheOldOne) {
  TForm1& form = Open();
  form.show();
  QApplication::setActiveWindow(&form);
  form.Edit1->setFocus();
  ASSERT_TRUE(form.Edit1->hasFocus());
  form.Notebook1->SetPageIndex(2);
  EXPECT_EQ(QApplication::focusWidget(), form.Button3);
  form.Notebook1->SetPageIndex(7);  // outside the pages: nothing
  EXPECT_EQ(form.Notebook1->PageIndex(), 2);
}

TEST_F(Window, EveryVisitPutsTheFocusOnThePagesFirstControl) {
  TForm1& form = Open();
  form.show();
  QApplication::setActiveWindow(&form);
  // Each step focuses a control of the page shown, then clicks a tab. From
  // the second step on, the page reached had the focus on another control
  // when it was left: the focus goes to its first control all the same.
  struct Step {
    const char* focused;  // on the page shown before the click
    int tab;
    const char* first;  // the new page's first control in its tab order
  };
  const Step steps[] = {
      {"Edit1", 2, "Button3"},       {"Button5", 0, "Calendar1"},     {"Button13", 1, "SpinEdit4"},
      {"SpinEdit3", 2, "Button3"},   {"Button10", 1, "SpinEdit4"},    {"Button1", 0, "Calendar1"},
      {"Calendar1", 1, "SpinEdit4"}, {"RadioGroup1", 0, "Calendar1"},
  };
  for (const Step& step : steps) {
    QWidget* focused = FocusTarget(form, step.focused);
    if (focused == form.RadioGroup1) focused = EraItem(form, "平成");
    focused->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focused->hasFocus()) << step.focused;
    FocusLog log;
    QTest::mouseClick(form.TabSet1, Qt::LeftButton, {}, form.TabSet1->TabRect(step.tab).center());
    ASSERT_EQ(form.Notebook1->PageIndex(), step.tab);
    EXPECT_EQ(QApplication::focusWidget(), FocusTarget(form, step.first))
        << step.focused << " -> page " << step.tab;
    // Straight there: no other control gets the focus on the way.
    EXPECT_EQ(log.received, std::vector<QObject*>{FocusTarget(form, step.first)})
        << step.focused << " -> page " << step.tab;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Window, FocusOffTheOldPageStaysWhereItIs) {
  TForm1& form = Open();
  form.show();
  QApplication::setActiveWindow(&form);
  form.Edit1->setFocus();
  form.Notebook1->SetPageIndex(2);  // the settings page remembers Button3
  form.setFocus();                  // the window itself, on no page
  form.Notebook1->SetPageIndex(0);
  EXPECT_EQ(QApplication::focusWidget(), &form);
  form.Notebook1->SetPageIndex(2);
  EXPECT_EQ(QApplication::focusWidget(), &form);
  form.clearFocus();  // no focus at all
  form.Notebook1->SetPageIndex(1);
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(Window, AReactionThatThrowsShowsTheBoxAndTheWindowGoesOn) {
  struct Row {
    const char* name;
    std::function<void()> reaction;
    const char* shown;
  };
  const Row rows[] = {
      {"program error", [] { throw text::RangeError("範囲外"_sj); }, "範囲外."},
      {"out of memory", [] { throw std::bad_alloc(); }, "メモリが不足しています."},
      {"the converter's failure",
       [] { throw std::runtime_error("iconv cannot convert between CP932 and UTF-8"); },
       "iconv cannot convert between CP932 and UTF-8."},
      {"anything else", [] { throw 3.5; }, "原因不明のエラーが発生しました."},
  };
  TForm1& form = Open();
  form.show();
  int month = 5;
  for (const Row& row : rows) {
    errors_.clear();
    form.Button13->OnClick = row.reaction;  // コピー
    QTest::mouseClick(form.Button13, Qt::LeftButton);
    EXPECT_EQ(errors_, std::vector<std::string>{row.shown}) << row.name;
    // The window goes on: 進む steps the month.
    QTest::mouseClick(form.Button12, Qt::LeftButton);
    EXPECT_EQ(Utf8(form.Panel2->Caption()), "2024年" + std::to_string(++month) + "月") << row.name;
    EXPECT_TRUE(form.isVisible()) << row.name;
  }
  // In a nested reaction: the birth month's reaction fails inside the
  // up arrow's step, and the age update after it does not run.
  errors_.clear();
  const std::string age = Utf8(form.Panel6->Caption());
  form.SpinEdit5->OnChange = [] { throw std::bad_alloc(); };
  QTest::mouseClick(form.SpinEdit5->UpButton(), Qt::LeftButton);
  EXPECT_EQ(errors_, std::vector<std::string>{"メモリが不足しています."});
  EXPECT_EQ(form.SpinEdit5->Text(), "6");
  EXPECT_EQ(Utf8(form.Panel6->Caption()), age);
}

TEST_F(Window, BothEndButtonsClose) {
  for (const char* button : {"Button1", "Button2"}) {
    TForm1& form = Open();
    form.show();
    form.Notebook1->SetPageIndex(button[6] == '1' ? 1 : 0);
    QTest::mouseClick(form.findChild<QPushButton*>(button), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible()) << button;
  }
  EXPECT_EQ(ReadBytes(), std::string("5\r\n0\r\n"));  // nothing saved on closing
}

// The title bar shows the caption; the task bar, through the window's icon
// name, the application title (here the test program's).
TEST_F(Window, IconNameIsTheApplicationTitleAndTheCaptionStays) {
  TForm1& form = Open();
  form.show();
  const QString title = QString::fromStdString(text::SjisToUtf8(platform::ApplicationTitle()));
  EXPECT_EQ(title, QStringLiteral("test_app"));
  EXPECT_EQ(form.windowIconText(), title);
  EXPECT_EQ(form.windowTitle().toStdString(), "カレンダー Virsion 2.0");
  ASSERT_NE(form.windowHandle(), nullptr);
  EXPECT_EQ(form.windowHandle()->title().toStdString(), "カレンダー Virsion 2.0");
}

TEST_F(Window, LayoutPlacesControlsAndCaptions) {
  TForm1& form = Open();
  struct Expected {
    const char* name;
    QRect geometry;
    const char* caption;  // UTF-8; nullptr: no caption to check
  };
  const Expected controls[] = {
      {"TabSet1", {0, 298, 362, 25}, nullptr},
      {"Notebook1", {0, 0, 362, 298}, nullptr},
      {"Calendar1", {0, 0, 361, 224}, nullptr},
      {"Button11", {240, 40, 51, 25}, "戻る"},
      {"Button12", {296, 40, 51, 25}, "進む"},
      {"Panel2", {48, 40, 189, 25}, nullptr},
      {"Edit1", {8, 8, 273, 27}, nullptr},
      {"Button13", {288, 8, 57, 25}, "コピー"},
      {"Button2", {8, 40, 33, 25}, "終"},
      {"Panel3", {8, 64, 345, 193}, nullptr},
      {"Label8", {88, 8, 87, 29}, "誕生日"},
      {"SpinEdit4", {80, 56, 65, 29}, nullptr},
      {"RadioGroup1", {4, 8, 73, 177}, nullptr},
      {"Panel9", {88, 144, 249, 41}, nullptr},
      {"Panel4", {8, 8, 345, 49}, nullptr},
      {"Label4", {8, 8, 58, 29}, "起点"},
      {"SpinEdit1", {80, 8, 65, 29}, nullptr},
      {"Button1", {320, 264, 33, 25}, "終"},
      {"Button3", {24, 16, 49, 33}, "左上"},
      {"Button4", {160, 128, 49, 33}, "中央"},
      {"Button5", {296, 16, 49, 33}, "右上"},
      {"Button6", {24, 248, 49, 33}, "左下"},
      {"Button7", {296, 248, 49, 33}, "右下"},
      {"Panel8", {24, 72, 321, 33}, "起動時の画面上の位置とページ"},
      {"Button8", {32, 176, 97, 33}, "カレンダー"},
      {"Button9", {136, 176, 97, 33}, "年齢計算"},
      {"Button10", {240, 176, 97, 33}, "設定更新"},
      {"Memo1", {24, 16, 249, 257}, nullptr},
  };
  for (const Expected& e : controls) {
    QWidget* w = form.findChild<QWidget*>(e.name);
    ASSERT_NE(w, nullptr) << e.name;
    EXPECT_EQ(w->geometry(), e.geometry) << e.name;
    if (!e.caption) continue;
    QString shown;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) shown = button->text();
    if (auto* label = qobject_cast<QLabel*>(w)) shown = label->text();
    EXPECT_EQ(shown.toStdString(), e.caption) << e.name;
  }
  // Screen readers name each number field after its group and unit.
  EXPECT_EQ(form.SpinEdit1->Editor()->accessibleName().toStdString(), "起点 年");
  EXPECT_EQ(form.SpinEdit6->Editor()->accessibleName().toStdString(), "誕生日 日");
  EXPECT_FALSE(form.SpinEdit7->isVisibleTo(&form));
  EXPECT_EQ(form.size(), QSize(362, 323));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
}

// Six eras in the group's 73 × 177 rectangle: each item under the caption,
// inside the group, clear of the next one, and tall and wide enough for its
// text in its own font (ascent plus descent, indicator plus text).
TEST_F(Window, EraGroupHoldsItsSixItems) {
  TForm1& form = Open();
  form.Notebook1->SetPageIndex(1);
  form.show();
  platform::TRadioGroup& group = *form.RadioGroup1;
  EXPECT_EQ(group.geometry(), QRect(4, 8, 73, 177));
  const char* const labels[] = {"西暦", "令和", "平成", "昭和", "大正", "明治"};
  int previousBottom = group.fontMetrics().height() - 1;  // the caption's last row
  for (int i = 0; i < 6; ++i) {
    QAbstractButton* item = group.Item(i);
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->text().toStdString(), labels[i]);
    const QRect place = item->geometry();
    EXPECT_TRUE(group.contentsRect().contains(place)) << labels[i];
    EXPECT_GT(place.top(), previousBottom) << labels[i];
    const QFontMetrics metrics(item->font());
    EXPECT_GE(place.height(), metrics.ascent() + metrics.descent()) << labels[i];
    EXPECT_GE(place.width(), item->sizeHint().width()) << labels[i];
    previousBottom = place.bottom();
  }
  EXPECT_EQ(group.Item(6), nullptr);
}

}  // namespace
