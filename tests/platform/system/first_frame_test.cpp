// Work left for after a window's first frame.
#include "platform/system/first_frame.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QWidget>
#include <vector>

namespace {

class CountingWidget : public QWidget {
 public:
  int paints = 0;
  // Whether the work had run when the window was first activated.
  bool activated = false;
  bool finishedAtActivation = false;
  const bool* finished = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override { ++paints; }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated) {
      activated = true;
      finishedAtActivation = finished != nullptr && *finished;
    }
    QWidget::changeEvent(event);
  }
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

// The offscreen platform activates a window before its first expose, as a
// Wayland compositor may. No assistive technology hears of it there (the
// platform has no accessibility bridge; the end-to-end screen reader groups
// read the tree through AT-SPI as the window is activated), so the work waits
// for the frame, and runs in that frame's event.
TEST(FinishAtFirstFrame, RunsRightAfterTheFirstPaintThoughTheWindowWasActivatedBefore) {
  CountingWidget window;
  window.resize(100, 80);
  bool finished = false;
  int paintsWhenFinished = -1;
  window.finished = &finished;
  platform::FinishAtFirstFrame(window, [&] {
    EXPECT_FALSE(finished) << "once only";
    finished = true;
    paintsWhenFinished = window.paints;
  });
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.paints > 0 && window.activated; }));
  EXPECT_TRUE(finished);
  EXPECT_FALSE(window.finishedAtActivation);
  EXPECT_EQ(paintsWhenFinished, 1);
  window.update();
  QTest::qWait(20);
  EXPECT_EQ(paintsWhenFinished, 1);
}

// Input goes to a complete window: a key or a click for the window, or any of
// its widgets, before its first frame has the work done first.
TEST(FinishAtFirstFrame, RunsBeforeInputThatComesFirst) {
  struct Row {
    const char* name;
    void (*send)(QWidget* target);
  };
  const Row rows[] = {
      {"key", [](QWidget* w) { QTest::keyClick(w, Qt::Key_A); }},
      {"click", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }},
  };
  for (const Row& row : rows) {
    CountingWidget window;
    window.resize(100, 80);
    auto* child = new CountingWidget;
    child->setParent(&window);
    child->setGeometry(10, 10, 40, 40);
    bool finished = false;
    bool finishedAtInput = false;
    platform::FinishAtFirstFrame(window, [&] { finished = true; });
    struct Witness : QObject {
      bool* finished;
      bool* atInput;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->isInputEvent() && !*atInput) *atInput = *finished;
        return false;
      }
    } witness;
    witness.finished = &finished;
    witness.atInput = &finishedAtInput;
    child->installEventFilter(&witness);
    window.show();
    row.send(child);
    EXPECT_TRUE(finishedAtInput) << row.name;
    EXPECT_EQ(window.paints, 0) << row.name << ": before the first frame";
  }
}

}  // namespace
