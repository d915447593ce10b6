// Text typed through an input method, as a test sends it: one commit of the
// whole text to the widget. (QTest::keyClicks cannot type text outside ASCII.)
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QWidget>

inline void CommitText(QWidget* target, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(target, &event);
}
