// Work left for after a window's first frame.
#include "platform/system/first_frame.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <vector>

namespace {

class CountingWidget : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(AfterFirstFrame, RunsOnceInOrderFromTheEventLoopAfterTheFirstPaint) {
  CountingWidget window;
  window.resize(100, 80);
  std::vector<int> ran;  // the paints seen by each call when it ran
  platform::AfterFirstFrame(window, [&] { ran.push_back(window.paints); });
  platform::AfterFirstFrame(window, [&] { ran.push_back(-window.paints); });
  QCoreApplication::processEvents();
  EXPECT_TRUE(ran.empty()) << "nothing before the window is shown";
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }));
  EXPECT_GE(ran[0], 1);
  EXPECT_EQ(ran[1], -ran[0]);
  window.update();
  QTest::qWait(50);
  EXPECT_EQ(ran.size(), 2u) << "once only";
}

}  // namespace
