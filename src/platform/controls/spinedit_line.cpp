#include "platform/controls/spinedit_line.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <algorithm>

#include "platform/controls/spinedit.h"
#include "platform/drawing/qtext.h"
#include "platform/system/environment.h"

namespace platform {
namespace {

// Characters a user may type into a number field. Control characters pass so
// that editing keys (Backspace, Ctrl+V …) keep working.
bool IsTypable(QChar c) {
  if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
  if (c == QLatin1Char('+') || c == QLatin1Char('-')) return true;
  if (c.category() == QChar::Other_Control) return true;
  return DecimalSeparator().contains(c);
}

bool AllTypable(const QString& s) { return std::all_of(s.begin(), s.end(), IsTypable); }

// Characters an input method may commit into a number field: what may be
// typed, less the control characters. A committed Tab, line end, Delete or
// escape sequence is text, not an editing key, and the same keys pressed
// without an input method change nothing.
bool IsCommittable(QChar c) { return c.isPrint() && IsTypable(c); }

// Qt inserts a key's text unless Ctrl is held without Alt (AltGr may come as
// Ctrl+Alt and does type characters).
bool InsertsText(const QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers();
  return !(mods & Qt::ControlModifier) || (mods & Qt::AltModifier);
}

// The last composition shown in any number field, and whether it has ended:
// a repeat of it may come into another field than the one that composed it.
struct LastComposition {
  QString text;
  bool ended = false;
};

LastComposition& Last() {
  static LastComposition last;
  return last;
}

}  // namespace

QString WithAsciiDigits(QString s) {
  for (QChar& c : s) {
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) c = QChar(u'0' + (c.unicode() - 0xFF10));
  }
  return s;
}

SpinEditLine::SpinEditLine(TSpinEdit* owner) : QLineEdit(owner), owner_(owner) {}

void SpinEditLine::keyPressEvent(QKeyEvent* e) {
  if (owner_ != nullptr) {
    switch (e->key()) {
      case Qt::Key_Up:
        owner_->UserStep(+1);
        e->accept();
        return;
      case Qt::Key_Down:
        owner_->UserStep(-1);
        e->accept();
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        QApplication::beep();
        e->accept();
        return;
      default: break;
    }
    if (InsertsText(e)) {
      const QString typed = WithAsciiDigits(e->text());
      if (!AllTypable(typed)) {
        QApplication::beep();
        e->accept();
        return;
      }
      if (typed != e->text()) {
        QKeyEvent ascii(e->type(), e->key(), e->modifiers(), e->nativeScanCode(),
                        e->nativeVirtualKey(), e->nativeModifiers(), typed, e->isAutoRepeat(),
                        static_cast<quint16>(e->count()), e->device());
        QLineEdit::keyPressEvent(&ascii);
        e->setAccepted(ascii.isAccepted());
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(e);
}

// An input method's text is typed, not pasted; see the header for how a
// composition is kept from the field until its commit.
void SpinEditLine::inputMethodEvent(QInputMethodEvent* e) {
  if (owner_ == nullptr) {
    QLineEdit::inputMethodEvent(e);
    return;
  }
  e->accept();
  // What the input method sends while it is told to drop a composition
  // (fcitx5's Qt plugin commits it then, at once) is that composition.
  if (resetting_) return;
  const QString& preedit = e->preeditString();
  const QString& commit = e->commitString();
  const bool replaces = e->replacementLength() > 0;
  const bool afterEmpty = lastEventEmpty_;
  lastEventEmpty_ = preedit.isEmpty() && commit.isEmpty() && !replaces;
  if (afterEmpty && RepeatsEndedComposition(*e)) {
    lastEventEmpty_ = true;  // dropped: as if it had not come
    return;
  }
  if (composing_ && commit.isEmpty() && (!preedit.isEmpty() || replaces)) {
    // The preedit or the span it replaces changes: nothing typed yet.
    if (replaces) Widen(e->replacementStart(), e->replacementLength());
    if (!preedit.isEmpty()) Last().text = preedit;
    ShowPreedit(QInputMethodEvent(
        Last().text, preedit.isEmpty() ? QList<QInputMethodEvent::Attribute>() : e->attributes()));
    return;
  }
  if (!composing_ && lastEventEmpty_) {
    QLineEdit::inputMethodEvent(e);  // nothing composed, nothing committed
    return;
  }
  // A replacement belongs to the commit, or, when nothing is committed but a
  // preedit comes, to the composition it starts.
  const bool commitReplaces = replaces && (!commit.isEmpty() || preedit.isEmpty());
  const bool ended = composing_;
  if (composing_) {
    EndComposition(/*forCommit=*/!commit.isEmpty());
  } else if (commitReplaces) {
    TakeSelection();
  }
  if (commitReplaces) {
    Widen(e->replacementStart(), e->replacementLength());
    const QSignalBlocker blocker(this);
    setSelection(from_, to_ - from_);
  }
  TypeCommitted(commit, (ended && !commit.isEmpty()) || commitReplaces, commitReplaces);
  if (ended) Last().ended = true;
  if (!preedit.isEmpty()) StartComposition(*e, replaces && !commitReplaces);
}

bool SpinEditLine::RepeatsEndedComposition(const QInputMethodEvent& e) const {
  const LastComposition& last = Last();
  return !composing_ && e.preeditString().isEmpty() && e.replacementLength() == 0 &&
         !e.commitString().isEmpty() && last.ended && e.commitString() == last.text;
}

// Entering from the keyboard or by the program selects the whole text; a
// mouse click places the caret, and coming back from a menu or another
// window keeps the selection as it was.
void SpinEditLine::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  lastEventEmpty_ = false;
  switch (e->reason()) {
    case Qt::MouseFocusReason:
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason: break;
    default: selectAll(); break;
  }
}

// Opening a context menu or switching windows does not leave the field.
void SpinEditLine::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (owner_ == nullptr) return;
  // Whatever the input method does with a composition left behind, it was
  // not typed here; a commit that still comes is typed where the caret is.
  if (composing_) {
    EndComposition(/*forCommit=*/false);
    Last().ended = true;
  }
  if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
  owner_->UserLeft();
}

void SpinEditLine::EndCompositionForWrite() {
  EndComposition(/*forCommit=*/false);
  Last().ended = true;
  end(false);
  resetting_ = true;
  QGuiApplication::inputMethod()->reset();
  resetting_ = false;
}

void SpinEditLine::Quietly(QInputMethodEvent& e) {
  const QSignalBlocker blocker(this);
  QLineEdit::inputMethodEvent(&e);
}

void SpinEditLine::TakeSelection() {
  cursor_ = cursorPosition();
  anchor_ = cursor_;
  if (hasSelectedText()) {
    const int start = selectionStart();
    anchor_ = cursor_ == start ? start + static_cast<int>(selectedText().size()) : start;
  }
  from_ = std::min(anchor_, cursor_);
  to_ = std::max(anchor_, cursor_);
}

void SpinEditLine::Widen(int start, int length) {
  const int removed = to_ - from_;
  const long long rest = static_cast<long long>(ToQString(owner_->Text()).size()) - removed;
  const long long a = std::clamp<long long>(static_cast<long long>(from_) + start, 0, rest);
  const long long b = std::clamp<long long>(a + length, a, rest);
  // Back to the field's own text, where the span stands between from_ and to_.
  const auto inText = [&](long long p) { return static_cast<int>(p <= from_ ? p : p + removed); };
  const int from = std::min(from_, inText(a));
  to_ = std::max(to_, b <= from_ ? to_ : inText(b));
  from_ = from;
}

void SpinEditLine::ShowPreedit(const QInputMethodEvent& e) {
  const QSignalBlocker blocker(this);
  // The old preedit goes first: Qt commits or resets the input method when a
  // text or caret is set under a shown preedit.
  QInputMethodEvent none;
  QLineEdit::inputMethodEvent(&none);
  QString rest = ToQString(owner_->Text());
  rest.remove(from_, to_ - from_);
  if (text() != rest) setText(rest);
  setCursorPosition(from_);
  QInputMethodEvent shown(e.preeditString(), e.attributes());
  QLineEdit::inputMethodEvent(&shown);
}

void SpinEditLine::StartComposition(const QInputMethodEvent& e, bool withReplacement) {
  TakeSelection();
  composing_ = true;
  if (withReplacement) Widen(e.replacementStart(), e.replacementLength());
  Last() = {e.preeditString(), false};
  ShowPreedit(e);
}

void SpinEditLine::EndComposition(bool forCommit) {
  composing_ = false;
  QInputMethodEvent none;
  Quietly(none);
  const QSignalBlocker blocker(this);
  const QString shown = ToQString(owner_->Text());
  if (text() != shown) setText(shown);
  const int length = static_cast<int>(shown.size());
  const int anchor = std::clamp(forCommit ? from_ : anchor_, 0, length);
  const int cursor = std::clamp(forCommit ? to_ : cursor_, 0, length);
  if (anchor == cursor) {
    setCursorPosition(cursor);
  } else {
    setSelection(anchor, cursor - anchor);
  }
}

void SpinEditLine::TypeCommitted(const QString& commit, bool overSpan, bool replaces) {
  if (commit.isEmpty()) {
    if (replaces) insert(QString());  // a replacement alone: the span deleted, as Delete over it
    return;
  }
  bool refused = false;
  bool typed = false;
  for (const QChar c : WithAsciiDigits(commit)) {
    if (!IsCommittable(c)) {
      refused = true;
      continue;
    }
    insert(QString(c));
    typed = true;
  }
  if (refused) QApplication::beep();
  if (typed || !overSpan) return;
  // Nothing of the commit is taken: the selection is what it was.
  const QSignalBlocker blocker(this);
  if (anchor_ == cursor_) {
    setCursorPosition(cursor_);
  } else {
    setSelection(anchor_, cursor_ - anchor_);
  }
}

}  // namespace platform
