#include "platform/system/first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

namespace platform {
namespace {

// One per window, holding everything that waits for its first frame.
class FirstFrameProbe : public QObject {
 public:
  static constexpr const char* kName = "calendar-first-frame-probe";

  explicit FirstFrameProbe(QWidget& window) : QObject(&window), window_(window) {
    setObjectName(kName);
    QCoreApplication::instance()->installEventFilter(this);
  }

  // The window's probe, made on first use. (Found by name: without its own
  // meta-object the class cannot be told from other children by type.)
  static FirstFrameProbe& Of(QWidget& window) {
    QObject* probe = window.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly);
    return probe ? *static_cast<FirstFrameProbe*>(probe) : *new FirstFrameProbe(window);
  }

  // At the frame itself, in the order given.
  void AtFrame(std::function<void()> call) { atFrame_.push_back(std::move(call)); }

 protected:
  // Installed on the application, since the native window does not exist yet
  // when the probe is set up.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (done_) return false;
    if (watched == &window_) {
      if (event->type() == QEvent::Paint) painted_ = true;
      return false;
    }
    const QEvent::Type type = event->type();
    if (forwarding_ || (type != QEvent::Expose && type != QEvent::UpdateRequest) ||
        !watched->isWindowType() || watched != window_.windowHandle()) {
      return false;
    }
    // Handle the event here, so that its end (paint, then flush) is seen.
    forwarding_ = true;
    watched->event(event);
    forwarding_ = false;
    if (painted_) {
      done_ = true;
      QCoreApplication::instance()->removeEventFilter(this);
      for (const auto& call : atFrame_) call();
    }
    return true;
  }

 private:
  QWidget& window_;
  std::vector<std::function<void()>> atFrame_;
  bool painted_ = false;
  bool forwarding_ = false;
  bool done_ = false;
};

void ReportAndEnd() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "first-frame %lld\n",
               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stderr);
  // Ends the run here, so that only start-up work is counted (time, peak
  // memory, profiles).
  std::_Exit(0);
}

}  // namespace

void AfterFirstFrame(QWidget& window, std::function<void()> then) {
  // Queued, so that it runs after the event of the frame, not inside it.
  FirstFrameProbe::Of(window).AtFrame([&window, then = std::move(then)] {
    QMetaObject::invokeMethod(&window, then, Qt::QueuedConnection);
  });
}

void ReportFirstFrameIfAsked(QWidget& window) {
  if (!qEnvironmentVariableIsSet("CALENDAR_REPORT_FIRST_FRAME")) return;
  FirstFrameProbe::Of(window).AtFrame(ReportAndEnd);
}

}  // namespace platform
