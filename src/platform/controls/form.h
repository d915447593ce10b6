// A top-level window of fixed client size, with a title bar offering the
// system menu, minimise and close (no maximise). The title bar shows the
// caption; the task bar shows the application title (ApplicationTitle()), set
// as the window's icon name.
//
// Top and Left place the outer frame's top-left corner; Width and Height are
// the outer size, frame and title bar included. The frame is known only once
// the window is mapped under a window manager: OnFrameChange runs when the
// outer size changes after the window is shown (on X11 as soon as the window
// manager sets a new frame, not only at the next move), so that a placement
// computed from the outer size can be made again. All four read the current
// frame.
#pragma once

#include <QWidget>
#include <functional>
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
  void Close() { close(); }

  std::function<void()> OnFrameChange;

 protected:
  bool event(QEvent* event) override;

 private:
  QRect OuterRect() const;
  void MoveOuterTo(QPoint topLeft);
  void CheckOuterSize();

  QSize knownOuterSize_;
};

}  // namespace platform
