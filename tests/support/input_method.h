// Text typed through an input method, as a test sends it: one commit of the
// whole text to the widget. (QTest::keyClicks cannot type text outside ASCII.)
// A composition is sent as an input method sends it: the preedit as it grows,
// then a commit (which clears the preedit) or an empty preedit (cancelled).
// An empty event is also what IBus's Qt plugin sends when the input method
// hides its preedit.
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QWidget>

inline void CommitText(QWidget* target, const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(target, &event);
}

// A preedit that replaces `length` characters of the field's text from
// `start` (counted from the caret, as Qt counts them): a reconversion, or a
// deletion while composing.
inline void PreeditReplacing(QWidget* target, const QString& text, int start, int length) {
  QTextCharFormat underlined;
  underlined.setFontUnderline(true);
  const QList<QInputMethodEvent::Attribute> attributes{
      {QInputMethodEvent::TextFormat, 0, static_cast<int>(text.size()), underlined},
      {QInputMethodEvent::Cursor, static_cast<int>(text.size()), 1, QVariant()},
  };
  QInputMethodEvent event(text, attributes);
  event.setCommitString(QString(), start, length);
  QApplication::sendEvent(target, &event);
}

// The text being composed, shown underlined with the caret after it.
inline void Preedit(QWidget* target, const QString& text) { PreeditReplacing(target, text, 0, 0); }

// A commit (possibly empty) that replaces `length` characters from `start`.
inline void CommitReplacing(QWidget* target, const QString& text, int start, int length) {
  QInputMethodEvent event;
  event.setCommitString(text, start, length);
  QApplication::sendEvent(target, &event);
}

// The composition given up (Escape in the input method): an empty preedit.
inline void CancelComposition(QWidget* target) {
  QInputMethodEvent event(QString(), {});
  QApplication::sendEvent(target, &event);
}
