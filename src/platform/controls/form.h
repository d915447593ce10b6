// A top-level window of fixed client size, with a title bar offering the
// system menu, minimise and close (no maximise). The title bar shows the
// caption; the task bar shows the application title (ApplicationTitle()), set
// as the window's icon name.
//
// Top and Left place the outer frame's top-left corner; Width and Height are
// the outer size, frame and title bar included. All four are in the screen's
// own (native) pixels, the same as Qt's on an unscaled desktop: on a scaled
// one a place worked out in Qt's rounded logical pixels can miss by a pixel
// (platform/system/native_pixels.h). Width and Height give the size on the
// primary screen, where the window is placed; OuterSize the size at any
// ratio of native to logical pixels: the size the window has, when it is on
// a screen of that ratio (a window manager may round it), otherwise the size
// Qt gives its client area there.
//
// The frame is known only once the window is mapped under a window manager:
// OnFrameChange runs when the outer size changes after the window is shown
// (on X11 as soon as the window manager sets a new frame, not only at the next
// move), so that a placement computed from the outer size can be made again.
//
// The client size stays what it was made with on every screen: when the
// window reaches a screen of another device pixel ratio (dragged from a
// monitor at 150 % to one at 100 %), its native size is set again for that
// ratio, its corner kept where it is.
//
// No maximise either where Qt draws the title bar itself (Wayland without
// server-side decorations), whose maximise button the window's flags do not
// take away: a maximise is answered by the window's one size. The maximised
// state must be drawn at the size the compositor gives it (weston ends the
// connection otherwise), so the window may take that size while the state
// lasts, and it asks for the normal state back at once.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>

namespace platform {

class TForm : public QWidget {
 public:
  TForm(std::string_view sjisCaption, int clientWidth, int clientHeight);

  int Top() const;
  int Left() const;
  void SetTop(int top);
  void SetLeft(int left);
  int Width() const;
  int Height() const;
  QSize OuterSize(qreal ratio) const;
  void Close() { close(); }

  std::function<void()> OnFrameChange;

 protected:
  bool event(QEvent* event) override;

 private:
  QRect OuterRect() const;
  QPoint OuterTopLeft() const;
  void MoveOuterTo(QPoint topLeft);
  void CheckOuterSize();
  void KeepFixedSize();
  void WatchMaximise();
  void AnswerMaximise();

  QSize clientSize_;
  QSize knownOuterSize_;
  // The device pixel ratio the native size was last made for.
  qreal sizedForRatio_ = 0;
  // The corner last asked for, until the window system reports a move: the
  // request may still be on its way.
  std::optional<QPoint> requested_;
  bool shown_ = false;
  // Wayland: the size limits are lifted while a maximised state is drawn.
  bool maximiseWatched_ = false;
  bool limitsLifted_ = false;
};

}  // namespace platform
