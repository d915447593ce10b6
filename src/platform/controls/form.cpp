#include "platform/controls/form.h"

#include <QEvent>
#include <QWindow>

#include "platform/drawing/qtext.h"
#include "platform/system/application.h"
#include "platform/system/x11.h"

namespace platform {

TForm::TForm(std::string_view sjisCaption, int clientWidth, int clientHeight) : QWidget(nullptr) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(ToQString(sjisCaption));
  // Qt hands the icon text to the window system as the icon name
  // (_NET_WM_ICON_NAME on X11), which task bars show.
  setWindowIconText(ToQString(ApplicationTitle()));
  setFixedSize(clientWidth, clientHeight);
  setAttribute(Qt::WA_QuitOnClose);
  knownOuterSize_ = QSize(clientWidth, clientHeight);
  WatchX11FrameExtents(*this, [this] { CheckOuterSize(); });
}

// QWidget::frameGeometry() and move() use the frame Qt last gave the widget,
// on a move or resize of the window; a frame the window manager has set since
// (another theme) reaches only the native window, which QWindow reads.
QRect TForm::OuterRect() const {
  const QWindow* window = windowHandle();
  return window && window->handle() ? window->frameGeometry() : frameGeometry();
}

void TForm::MoveOuterTo(QPoint topLeft) {
  const QWindow* window = windowHandle();
  if (window && window->handle()) {
    const QMargins margins = window->frameMargins();
    const QRect client(topLeft + QPoint(margins.left(), margins.top()), size());
    // Qt leaves out a move to where it believes the window is already.
    if (client == geometry()) RequestX11FramePosition(*this, topLeft);
    setGeometry(client);
  } else {
    move(topLeft);  // before the native window exists, move() places the frame
  }
}

int TForm::Top() const { return OuterRect().top(); }
int TForm::Left() const { return OuterRect().left(); }
int TForm::Width() const { return OuterRect().width(); }
int TForm::Height() const { return OuterRect().height(); }

void TForm::SetTop(int top) { MoveOuterTo(QPoint(Left(), top)); }
void TForm::SetLeft(int left) { MoveOuterTo(QPoint(left, Top())); }

void TForm::CheckOuterSize() {
  if (!isVisible()) return;
  const QSize outer = OuterRect().size();
  if (outer == knownOuterSize_) return;
  knownOuterSize_ = outer;
  if (OnFrameChange) Dispatch(OnFrameChange);
}

bool TForm::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  switch (e->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::PlatformSurface: CheckOuterSize(); break;
    case QEvent::WinIdChange:
      // The native window was made (or made again): it gets the icon name
      // under its older X11 property too.
      SetX11IconName(*this, windowIconText());
      break;
    default: break;
  }
  return handled;
}

}  // namespace platform
