#include "platform/form.h"

#include <QEvent>

#include "platform/application.h"
#include "platform/qtext.h"
#include "platform/x11.h"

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
}

int TForm::Top() const { return frameGeometry().top(); }
int TForm::Left() const { return frameGeometry().left(); }
int TForm::Width() const { return frameGeometry().width(); }
int TForm::Height() const { return frameGeometry().height(); }

// move() places the frame's top-left corner.
void TForm::SetTop(int top) { move(frameGeometry().left(), top); }
void TForm::SetLeft(int left) { move(left, frameGeometry().top()); }

bool TForm::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  switch (e->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::PlatformSurface:
      if (isVisible() && frameGeometry().size() != knownOuterSize_) {
        knownOuterSize_ = frameGeometry().size();
        if (OnFrameChange) Dispatch(OnFrameChange);
      }
      break;
    case QEvent::WinIdChange:
      // The native window was made (or made again): it gets the icon name
      // under its older X11 property too.
      SetX11IconName(*this, windowIconText());
      break;
    default:
      break;
  }
  return handled;
}

}  // namespace platform
