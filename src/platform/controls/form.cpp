#include "platform/controls/form.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/drawing/qtext.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "platform/system/native_pixels.h"
#include "platform/system/x11.h"

namespace platform {
namespace {

const QScreen* ScreenOf(const QWidget& widget) {
  const QWindow* window = widget.windowHandle();
  const QScreen* screen = window ? window->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

// Qt's conversions of a place between its logical pixels and the native ones
// on `screen`: scaled about the screen's corner, which is the same point in
// both, and rounded.
QPoint ToNative(QPoint logical, const QScreen* screen) {
  if (screen == nullptr) return logical;
  const QPoint origin = screen->geometry().topLeft();
  return (logical - origin) * screen->devicePixelRatio() + origin;
}

QPoint FromNative(QPoint native, const QScreen* screen) {
  if (screen == nullptr) return native;
  const QPoint origin = screen->geometry().topLeft();
  return (native - origin) / screen->devicePixelRatio() + origin;
}

}  // namespace

TForm::TForm(std::string_view sjisCaption, int clientWidth, int clientHeight)
    : QWidget(nullptr), clientSize_(clientWidth, clientHeight) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(ToQString(sjisCaption));
  // Qt hands the icon text to the window system as the icon name
  // (_NET_WM_ICON_NAME on X11), which task bars show.
  setWindowIconText(ToQString(ApplicationTitle()));
  setFixedSize(clientSize_);
  setAttribute(Qt::WA_QuitOnClose);
  knownOuterSize_ = clientSize_;
  WatchX11FrameExtents(*this, [this] { CheckOuterSize(); });
}

// QWidget::frameGeometry() and move() use the frame Qt last gave the widget,
// on a move or resize of the window; a frame the window manager has set since
// (another theme) reaches only the native window, which QWindow reads.
QRect TForm::OuterRect() const {
  const QWindow* window = windowHandle();
  return window && window->handle() ? window->frameGeometry() : frameGeometry();
}

QPoint TForm::OuterTopLeft() const {
  if (requested_) return *requested_;
  return ToNative(OuterRect().topLeft(), ScreenOf(*this));
}

QSize TForm::OuterSize(qreal ratio) const {
  // The window manager's frame is drawn in native pixels and stays the same
  // at every ratio; elsewhere only Qt's logical frame is known.
  QMargins frame;
  if (const std::optional<QMargins> extents = X11FrameExtents(*this)) {
    frame = *extents;
  } else if (const QWindow* window = windowHandle(); window && window->handle()) {
    const QMargins logical = window->frameMargins();
    frame = QMargins(NativePixels(logical.left(), ratio), NativePixels(logical.top(), ratio),
                     NativePixels(logical.right(), ratio), NativePixels(logical.bottom(), ratio));
  }
  // The native size the window has, when it is on a screen of that ratio
  // (the window manager has the last word on it); the one Qt gives it there
  // otherwise.
  std::optional<QSize> native;
  if (const QWindow* window = windowHandle(); window && window->devicePixelRatio() == ratio)
    native = X11WindowSize(*this);
  return native.value_or(NativeSize(clientSize_, ratio)).grownBy(frame);
}

void TForm::MoveOuterTo(QPoint topLeft) {
  requested_ = topLeft;
  const QWindow* window = windowHandle();
  if (window && window->handle()) {
    if (MoveX11Frame(*this, topLeft)) return;
    // Elsewhere through Qt, in its logical pixels.
    const QMargins margins = window->frameMargins();
    const QPoint logical = FromNative(topLeft, ScreenOf(*this));
    setGeometry(QRect(logical + QPoint(margins.left(), margins.top()), size()));
  } else {
    // Before the native window exists there is no frame: the client area
    // goes to the corner (setGeometry, not move(), so that the window carries
    // static gravity and X11 window managers read later moves as the client
    // area's), and on X11 the native place follows when the window is shown.
    setGeometry(QRect(FromNative(topLeft, ScreenOf(*this)), size()));
  }
}

int TForm::Top() const { return OuterTopLeft().y(); }
int TForm::Left() const { return OuterTopLeft().x(); }
int TForm::Width() const { return OuterSize(PrimaryScreen().ratio).width(); }
int TForm::Height() const { return OuterSize(PrimaryScreen().ratio).height(); }

void TForm::SetTop(int top) { MoveOuterTo(QPoint(Left(), top)); }
void TForm::SetLeft(int left) { MoveOuterTo(QPoint(left, Top())); }

void TForm::CheckOuterSize() {
  if (!isVisible()) return;
  const QSize outer = OuterRect().size();
  if (outer == knownOuterSize_) return;
  knownOuterSize_ = outer;
  if (OnFrameChange) Dispatch(OnFrameChange);
}

void TForm::KeepFixedSize() {
  const QWindow* window = windowHandle();
  if (window == nullptr || window->handle() == nullptr) return;
  const qreal ratio = window->devicePixelRatio();
  if (ratio == sizedForRatio_) return;
  sizedForRatio_ = ratio;
  const QSize native = NativeSize(clientSize_, ratio);
  const QScreen* screen = window->screen();
  const QPoint now = ToNative(window->geometry().topLeft(), screen);
  std::optional<QPoint> corner;
  if (screen != nullptr) {
    const QPoint kept = KeepCentreOn(now, native, NativeScreenRect(*screen));
    if (kept != now) corner = kept;
  }
  // Elsewhere Qt keeps the logical size itself.
  if (!ResizeX11Window(*this, native, corner)) resize(clientSize_);
}

void TForm::WatchMaximise() {
  QWindow* window = windowHandle();
  if (maximiseWatched_ || window == nullptr ||
      !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    return;
  maximiseWatched_ = true;
  // Qt's title bar asks for the maximised state through the window, which
  // reports it at once, before the compositor's answer can arrive: the
  // limits are lifted then, so that the maximised size the answer brings is
  // taken and drawn.
  connect(window, &QWindow::windowStateChanged, this, [this, window](Qt::WindowState state) {
    if (state != Qt::WindowMaximized || limitsLifted_) return;
    limitsLifted_ = true;
    window->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  });
}

void TForm::AnswerMaximise() {
  QWindow* window = windowHandle();
  if (!maximiseWatched_ || window == nullptr) return;
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    // The compositor has made the window maximised: the normal state is
    // asked for again, once this report is through.
    QMetaObject::invokeMethod(
        this,
        [window] {
          window->setWindowStates(window->windowStates() &
                                  ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        },
        Qt::QueuedConnection);
  } else if (limitsLifted_) {
    limitsLifted_ = false;
    window->setMaximumSize(clientSize_);
  }
}

bool TForm::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  switch (e->type()) {
    case QEvent::Show:
      // The first placement ran before the native window was made, through
      // Qt's logical pixels; now that it exists, not yet mapped, it goes to
      // the native pixel asked for, unless Qt's rounding has put it there.
      if (!shown_ && requested_ && *requested_ != ToNative(pos(), ScreenOf(*this)))
        MoveX11Frame(*this, *requested_);
      shown_ = true;
      WatchMaximise();
      CheckOuterSize();
      break;
    case QEvent::Move:
      if (e->spontaneous()) requested_.reset();
      CheckOuterSize();
      break;
    case QEvent::WindowStateChange:
      AnswerMaximise();
      CheckOuterSize();
      break;
    case QEvent::Resize:
    case QEvent::PlatformSurface: CheckOuterSize(); break;
    case QEvent::ScreenChangeInternal:
      // Qt gives the window its new logical geometry right after this
      // event: the size is set again once that is done.
      QMetaObject::invokeMethod(
          this, [this] { KeepFixedSize(); }, Qt::QueuedConnection);
      break;
    case QEvent::WinIdChange:
      // The native window was made (or made again), at the size for its
      // screen's ratio; it gets the icon name under its older X11 property
      // too.
      if (const QWindow* window = windowHandle()) sizedForRatio_ = window->devicePixelRatio();
      SetX11IconName(*this, windowIconText());
      WatchMaximise();
      break;
    default: break;
  }
  return handled;
}

}  // namespace platform
