// The era group's arrow keys: the items stand in one column, and Left and
// Right move exactly as Up and Down do (focus, choice, change reports, the
// ends), as arrow keys do in a group of radio buttons on every desktop.
#include "platform/controls/radiogroup.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <vector>

#include "text/sjis.h"

namespace {
using namespace text::literals;

struct Outcome {
  int chosen;
  int focused;  // the item with the focus, -1 for none of them
  int clicks;
  bool propagated;  // the key reached the group's parent (nothing to move to)
  bool operator==(const Outcome&) const = default;
};

// The parent of the group, noting the keys that come up to it.
class Window : public QWidget {
 public:
  bool keyArrived = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    keyArrived = true;
    event->accept();
  }
};

// Starts with `from` chosen and focused, presses `key` and tells what follows.
Outcome Press(int from, Qt::Key key) {
  Window window;
  window.resize(200, 200);
  platform::TRadioGroup group(&window, "年号"_sj,
                              {"西暦"_sj, "令和"_sj, "平成"_sj, "昭和"_sj, "大正"_sj, "明治"_sj});
  group.setGeometry(10, 10, 100, 150);
  window.show();
  QApplication::setActiveWindow(&window);
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  group.SetItemIndex(from);
  group.Item(from)->setFocus(Qt::TabFocusReason);
  int clicks = 0;
  group.OnClick = [&clicks] { ++clicks; };
  QTest::keyClick(group.Item(from), key);
  int focused = -1;
  for (int i = 0; group.Item(i) != nullptr; ++i) {
    if (group.Item(i)->hasFocus()) focused = i;
  }
  return {group.ItemIndex(), focused, clicks, window.keyArrived};
}

TEST(RadioGroup, LeftAndRightMoveAsUpAndDown) {
  struct Row {
    const char* name;
    int from;
    Qt::Key key;
    Qt::Key same;
    Outcome expected;
  };
  const Row rows[] = {
      {"Left on 平成 gives 令和", 2, Qt::Key_Left, Qt::Key_Up, {1, 1, 1, false}},
      {"Right on 平成 gives 昭和", 2, Qt::Key_Right, Qt::Key_Down, {3, 3, 1, false}},
      {"Left on the first item: no wrap", 0, Qt::Key_Left, Qt::Key_Up, {0, 0, 0, true}},
      {"Right on the last item: no wrap", 5, Qt::Key_Right, Qt::Key_Down, {5, 5, 0, true}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Press(row.from, row.same), row.expected) << row.name << " (Up or Down)";
    EXPECT_EQ(Press(row.from, row.key), row.expected) << row.name;
  }
}

}  // namespace
