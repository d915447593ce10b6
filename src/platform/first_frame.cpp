#include "platform/first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform {
namespace {

class FirstFrameProbe : public QObject {
 public:
  explicit FirstFrameProbe(QWidget& window) : QObject(&window), window_(window) {}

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
    if (painted_) Report();
    return true;
  }

 private:
  void Report() {
    done_ = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "first-frame %lld\n",
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
    // Ends the run here, so that only start-up work is counted (time, peak
    // memory, profiles).
    std::_Exit(0);
  }

  QWidget& window_;
  bool painted_ = false;
  bool forwarding_ = false;
  bool done_ = false;
};

}  // namespace

void ReportFirstFrameIfAsked(QWidget& window) {
  if (!qEnvironmentVariableIsSet("CALENDAR_REPORT_FIRST_FRAME")) return;
  QCoreApplication::instance()->installEventFilter(new FirstFrameProbe(window));
}

}  // namespace platform
