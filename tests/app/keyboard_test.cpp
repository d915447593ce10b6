// The keys the whole window answers: Ctrl+Tab and Ctrl+Shift+Tab switch
// pages from any control, Return on the grid makes the date text, Ctrl+Q and
// Ctrl+W close. Every key goes through Qt's shortcut matching and then to the
// control with the focus, as a key from the keyboard does.
#include <QTest>
#include <string>
#include <vector>

#include "app/form_fixture.h"
#include "daterules/era.h"

namespace {

class Keyboard : public FormTest {
 protected:
  TForm1& OpenActive() {
    TForm1& form = Open();  // first start: the calendar page
    form.show();
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    return form;
  }

  // Records every run of the tab strip's change handler (then runs it).
  void RecordTabChanges(TForm1& form) {
    form.TabSet1->OnChange = [this, &form](int newTab, bool& allow) {
      tabChanges_.push_back(newTab);
      form.TabSet1Change(newTab, allow);
    };
  }

  static void Press(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  }
  static void NextPage() { Press(Qt::Key_Tab, Qt::ControlModifier); }
  // Ctrl+Shift+Tab as a posted key (a screen reader's accessibility bridge
  // posts every key back) reaches the shortcut map: Backtab with Ctrl+Shift.
  static void PreviousPage() { Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier); }
  // Ctrl+Shift+Tab from the X server: ISO_Left_Tab with Ctrl+Shift, which the
  // shortcut map offers as Ctrl+Shift+Tab (and Ctrl+Backtab, which must stay
  // unbound: two matching shortcuts would make the press ambiguous). A
  // synthetic event cannot carry the X server's key, so this is the half of
  // it that can be shown here; the keys end-to-end group presses the real one.
  static void PreviousPageFromTheKeyboard() {
    Press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  }

  // Every control of a page that Tab stops at, in the page's tab order (for a
  // number field, its editor).
  static std::vector<QWidget*> TabStops(TForm1& form, int page) {
    QWidget* container = form.Notebook1->widget(page);
    std::vector<QWidget*> stops;
    for (QWidget* w = container->nextInFocusChain(); w != container; w = w->nextInFocusChain()) {
      if (container->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
          w->isVisibleTo(container) && w->isEnabled()) {
        stops.push_back(w);
      }
    }
    return stops;
  }

  std::vector<int> tabChanges_;
};

// The new page's first control, as a click on its tab leaves the focus.
QWidget* FirstControl(TForm1& form, int page) {
  switch (page) {
    case 0: return form.Calendar1;
    case 1: return form.SpinEdit4->Editor();
    default: return form.Button3;
  }
}

TEST_F(Keyboard, CtrlTabFromEveryControlActsAsAPressOnTheNextTab) {
  TForm1& form = OpenActive();
  RecordTabChanges(form);
  struct Direction {
    const char* name;
    void (*press)();
    int step;
  };
  const Direction directions[] = {{"Ctrl+Tab", NextPage, 1},
                                  {"Ctrl+Shift+Backtab", PreviousPage, 2},
                                  {"Ctrl+Shift+Tab", PreviousPageFromTheKeyboard, 2}};
  // Taken before any radio item has had the focus: from then on Qt leaves
  // only the focused item in the tab chain, the others still take a click.
  std::vector<QWidget*> stops[3];
  for (int page = 0; page < 3; ++page) stops[page] = TabStops(form, page);
  // Grid, edit, four buttons; six number fields, the era items, 終; eight
  // buttons.
  ASSERT_EQ(stops[0].size() + stops[1].size() + stops[2].size(),
            6u + 7u + std::size_t(daterules::kEraCount) + 8u);
  for (const Direction& direction : directions) {
    for (int page = 0; page < 3; ++page) {
      for (QWidget* control : stops[page]) {
        const std::string where = std::string(direction.name) + " from " +
                                  control->objectName().toStdString() + " (" +
                                  control->parentWidget()->objectName().toStdString() + ")";
        form.Notebook1->SetPageIndex(page);
        form.TabSet1->SetTabIndex(page);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << where;
        tabChanges_.clear();
        direction.press();
        const int next = (page + direction.step) % 3;
        EXPECT_EQ(tabChanges_, std::vector<int>{next}) << where;  // the change handler ran once
        EXPECT_EQ(form.TabSet1->TabIndex(), next) << where;
        EXPECT_EQ(form.Notebook1->PageIndex(), next) << where;
        EXPECT_EQ(QApplication::focusWidget(), FirstControl(form, next)) << where;
      }
    }
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Keyboard, PagesWrapAroundBothWays) {
  TForm1& form = OpenActive();
  RecordTabChanges(form);
  for (int i = 0; i < 4; ++i) NextPage();
  PreviousPage();
  PreviousPage();
  EXPECT_EQ(tabChanges_, (std::vector<int>{1, 2, 0, 1, 0, 2}));
  EXPECT_EQ(form.Notebook1->PageIndex(), 2);
  EXPECT_EQ(QApplication::focusWidget(), form.Button3);
}

// States that leave the page and the tab apart, or the focus on no page (the
// start-up no longer makes them, but the program may): the keys still act as
// a press on the next or previous tab would, and the focus lands on that
// page's first control.
TEST_F(Keyboard, PageKeysWorkWhenNoTabOrNoControlIsSelected) {
  struct Row {
    const char* name;
    int tabShown;   // -1: none
    int pageShown;  // 3: the spare page, 4: the working lines' page
    bool forward;
    int tab;  // the tab and page reached
  };
  const Row rows[] = {
      {"no tab selected, next", -1, 0, true, 0},
      {"no tab selected, previous", -1, 0, false, 2},
      {"the spare page shown under the first tab", 0, 3, true, 1},
      {"the working page shown under the first tab", 0, 4, false, 2},
  };
  for (const Row& row : rows) {
    TForm1& form = OpenActive();
    form.TabSet1->SetTabIndex(row.tabShown);
    form.Notebook1->SetPageIndex(row.pageShown);
    form.setFocus();
    if (row.forward)
      NextPage();
    else
      PreviousPage();
    EXPECT_EQ(form.TabSet1->TabIndex(), row.tab) << row.name;
    EXPECT_EQ(form.Notebook1->PageIndex(), row.tab) << row.name;
    EXPECT_EQ(QApplication::focusWidget(), FirstControl(form, row.tab)) << row.name;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Keyboard, ReturnOnTheGridGivesTheDateTextAndTheGridKeepsItsKeys) {
  TForm1& form = OpenActive();
  form.Calendar1->setFocus(Qt::TabFocusReason);
  Press(Qt::Key_Space, {});  // Space does nothing
  EXPECT_EQ(Utf8(form.Edit1->Text()), "");
  Press(Qt::Key_Return, {});
  EXPECT_EQ(Utf8(form.Edit1->Text()), "2024年5月15日(水)");
  // May 2024 starts on a Wednesday: the 15th's column holds 1, 8 … 29.
  Press(Qt::Key_PageUp, Qt::ControlModifier);    // row 1: the 1st
  Press(Qt::Key_PageDown, Qt::ControlModifier);  // row 6 is empty there: refused
  Press(Qt::Key_Down, {});
  EXPECT_EQ(form.Calendar1->Day(), 8);
  Press(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Utf8(form.Edit1->Text()), "2024年5月8日(水)");
  EXPECT_TRUE(form.Calendar1->hasFocus());
  Press(Qt::Key_Tab, {});  // Tab still leaves the grid, for 戻る
  EXPECT_EQ(QApplication::focusWidget(), form.Button11);
  EXPECT_EQ(form.Notebook1->PageIndex(), 0);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Keyboard, CtrlQAndCtrlWCloseWithoutSavingFromAnyKindOfControl) {
  // A control of each kind, on its page: the edits take most keys
  // themselves, the grid takes the arrows, a button Space.
  struct Control {
    const char* name;
    int page;
  };
  const Control controls[] = {{"Edit1", 0}, {"Calendar1", 0}, {"SpinEdit4", 1}, {"Button10", 2}};
  for (Qt::Key key : {Qt::Key_Q, Qt::Key_W}) {
    for (const auto& [name, page] : controls) {
      const std::string where =
          QKeySequence(Qt::CTRL | key).toString().toStdString() + " in " + name;
      TForm1& form = OpenActive();
      form.TabSet1->SetTabIndex(2);
      form.Button7->setFocus();
      Press(Qt::Key_Space, {});  // 右下: the working line only
      ASSERT_EQ(Utf8(form.Memo1->Text()).substr(0, 1), "3") << where;
      QWidget* control = form.findChild<QWidget*>(name);
      if (auto* field = qobject_cast<platform::TSpinEdit*>(control)) control = field->Editor();
      form.TabSet1->SetTabIndex(page);
      control->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(control->hasFocus()) << where;
      Press(key, Qt::ControlModifier);
      EXPECT_FALSE(form.isVisible()) << where;
    }
  }
  EXPECT_EQ(ReadBytes(), "5\r\n0\r\n");  // nothing saved on closing
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
