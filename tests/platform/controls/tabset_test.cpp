/*
 * Drives the tab strip as a screen reader would, through Qt's accessibility interfaces instead of
 * mouse or keys. The strip must appear as a list with one child per tab, and pressing a child has
 * to switch the tab and call OnChange just as the program expects.
 */
#include "platform/controls/tabset.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>

#include "text/sjis.h"

namespace {
using namespace text::literals;

TEST(TabSet, ScreenReaderSeesPageTabsAndCanPressThem) {
  platform::TTabSet strip(nullptr, {"カレンダー"_sj, "年齢計算"_sj, "設定"_sj});
  strip.resize(362, 25);
  std::vector<int> changes;
  strip.OnChange = [&](int tab, bool&) { changes.push_back(tab); };

  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&strip);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::PageTabList);
  ASSERT_EQ(list->childCount(), 3);
  QAccessibleInterface* age = list->child(1);
  EXPECT_EQ(age->role(), QAccessible::PageTab);
  EXPECT_EQ(age->text(QAccessible::Name).toStdString(), "年齢計算");
  EXPECT_FALSE(age->state().selected);
  EXPECT_TRUE(list->child(0)->state().selected);

  QAccessibleActionInterface* action = age->actionInterface();
  ASSERT_NE(action, nullptr);
  action->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(strip.TabIndex(), 1);
  // Read through the interface obtained before the press: the state follows the strip and is not a
  // snapshot.
  EXPECT_TRUE(age->state().selected);
  EXPECT_EQ(changes, std::vector<int>{1});
}

}  // namespace
