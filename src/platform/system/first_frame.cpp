#include "platform/system/first_frame.h"

#include <QAccessible>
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
  // The benchmark's report, before anything else at the frame.
  void ReportAtFrame(std::function<void()> call) { report_ = std::move(call); }
  // At the frame, or before an event that needs the window complete.
  void Finish(std::function<void()> work) { finish_.push_back(std::move(work)); }

 protected:
  // Installed on the application, since the native window does not exist yet
  // when the probe is set up.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (done_) return false;
    if (!finish_.empty() && NeedsCompleteWindow(*event) && IsOfWindow(watched)) RunFinish();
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
      if (report_) report_();
      RunFinish();
      for (const auto& call : atFrame_) call();
    }
    return true;
  }

 private:
  // An event through which a user acts on the window, or through which an
  // assistive technology hears of it: the keyboard focus arriving and the
  // window's activation are told to one while it is active (the focus alone
  // lets nobody act before a key, which is input).
  static bool NeedsCompleteWindow(const QEvent& event) {
    if (event.isInputEvent()) return true;
    switch (event.type()) {
      case QEvent::InputMethod:
      case QEvent::Shortcut:
      case QEvent::DragEnter:
      case QEvent::Drop: return true;
      case QEvent::FocusIn:
      case QEvent::FocusOut:
      case QEvent::FocusAboutToChange:
      case QEvent::InputMethodQuery:
      case QEvent::WindowActivate:
      case QEvent::ActivationChange: return QAccessible::isActive();
      default: return false;
    }
  }

  bool IsOfWindow(const QObject* object) const {
    if (object == window_.windowHandle()) return true;
    return object->isWidgetType() && static_cast<const QWidget*>(object)->window() == &window_;
  }

  void RunFinish() {
    // Taken out first: the work may send events of its own.
    std::vector<std::function<void()>> work;
    work.swap(finish_);
    for (const auto& call : work) call();
  }

  QWidget& window_;
  std::vector<std::function<void()>> atFrame_;
  std::function<void()> report_;
  std::vector<std::function<void()>> finish_;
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

void FinishAtFirstFrame(QWidget& window, std::function<void()> work) {
  FirstFrameProbe::Of(window).Finish(std::move(work));
}

void ReportFirstFrameIfAsked(QWidget& window) {
  if (!qEnvironmentVariableIsSet("CALENDAR_REPORT_FIRST_FRAME")) return;
  FirstFrameProbe::Of(window).ReportAtFrame(ReportAndEnd);
}

}  // namespace platform
