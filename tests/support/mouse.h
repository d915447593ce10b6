// Mouse buttons pressed at exactly the point given, as the window system
// delivers them: spontaneous events straight to the widget. QTest's mouse
// functions take the point (0, 0) for "none given" and move it to the widget's
// centre, so a click on a widget's top-left pixel, through them, lands
// elsewhere.
#pragma once

#include <QtTest/qtestspontaneevent.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

namespace mouse {

// One event of `type` (press, release, double-click) for `button` at `point`,
// in the widget's coordinates; `held` are the buttons down after it.
inline void Send(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint point,
                 Qt::MouseButtons held) {
  QMouseEvent event(type, point, widget->mapToGlobal(point), button, held, Qt::NoModifier);
  QSpontaneKeyEvent::setSpontaneous(&event);
  QApplication::sendEvent(widget, &event);
}

inline void Press(QWidget* widget, Qt::MouseButton button, QPoint point) {
  Send(widget, QEvent::MouseButtonPress, button, point, button);
}
inline void Release(QWidget* widget, Qt::MouseButton button, QPoint point) {
  Send(widget, QEvent::MouseButtonRelease, button, point, Qt::NoButton);
}
inline void Click(QWidget* widget, Qt::MouseButton button, QPoint point) {
  Press(widget, button, point);
  Release(widget, button, point);
}
// Press, release, double-click, release: what the window system delivers for
// two clicks in quick succession.
inline void DoubleClick(QWidget* widget, Qt::MouseButton button, QPoint point) {
  Click(widget, button, point);
  Send(widget, QEvent::MouseButtonDblClick, button, point, button);
  Release(widget, button, point);
}

}  // namespace mouse
