// The number field's edit part: a QLineEdit that does all the editing itself,
// with typed characters filtered before it sees them, the arrow keys turned
// into steps, an input method's composition kept from the field until it is
// committed, and focus changes passed to the field (TSpinEdit, whose promises
// this keeps).
//
// A composition, as the field sees it: the text and selection (or caret) from
// before it, and the span of the field's text it replaces: the selection,
// widened by any replacement range the input method sends with its preedit
// (a reconversion, a deletion while composing). While it is open the field
// shows its text without that span, the preedit in its place, and reports
// nothing. At the commit the field has its text back with the span selected,
// and each committed character is typed over it as its key would be: one
// report per character, the span gone with the first. Given up (cancelled, or
// ended by the field), it leaves the text and selection as they were.
//
// An input method can deliver a composition again after it ended: IBus's Qt
// plugin commits a preedit that Escape only hid when the focus next moves,
// and IBus itself repeats a commit into whichever field has the focus a
// moment later. Such a repeat comes straight after an empty event (no preedit,
// no commit), carries exactly the text of the last composition shown in a
// number field, and comes before any new preedit: the field drops it.
#pragma once

#include <QLineEdit>
#include <QString>

class QFocusEvent;
class QInputMethodEvent;
class QKeyEvent;

namespace platform {

class TSpinEdit;

// A Japanese input method in full-width mode (its usual state while typing
// Japanese) sends the digits as ０ to ９ (U+FF10 to U+FF19): in a number field
// they are the ASCII digits. Every other character stays as it is, full-width
// signs included.
QString WithAsciiDigits(QString s);

class SpinEditLine : public QLineEdit {
 public:
  explicit SpinEditLine(TSpinEdit* owner);
  // The field is being destroyed: no more calls into it.
  void Detach() { owner_ = nullptr; }

  bool Composing() const { return composing_; }
  // The field writes while a composition is open (an arrow button, a reset
  // rule, the program): the composition ends untyped and the input method is
  // told so (as QLineEdit tells it), so that it does not commit it later; what
  // it sends back meanwhile is not typed. The field shows the written text,
  // caret at the end.
  void EndCompositionForWrite();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  // Passes an input-method event to Qt with the editor's signals blocked, so
  // that what it does to the text is not reported.
  void Quietly(QInputMethodEvent& e);
  // The selection or caret now, as the span a composition or commit replaces.
  void TakeSelection();
  // Widens the span by an input method's replacement range, which counts from
  // the span's start in the text without the span.
  void Widen(int start, int length);
  // Shows the text without the span and the preedit in its place, unreported.
  void ShowPreedit(const QInputMethodEvent& e);
  // A preedit is about to be shown: remembers the selection and the span.
  void StartComposition(const QInputMethodEvent& e, bool withReplacement);
  // Shows the field's own text again, nothing reported: with the span
  // selected when a commit is to be typed over it, else with the selection
  // or caret from before the composition.
  void EndComposition(bool forCommit);
  // Types each committed character as its key: inserted over the selection
  // or at the caret and reported on its own; characters a number field does
  // not take are dropped with a beep. `overSpan`: the span is selected, and
  // is deselected again when nothing is typed. A replacement with nothing
  // committed deletes the selected span as one edit.
  void TypeCommitted(const QString& commit, bool overSpan, bool replaces);
  // Whether this event is an input method delivering a composition again
  // (see above).
  bool RepeatsEndedComposition(const QInputMethodEvent& e) const;

  TSpinEdit* owner_;
  bool composing_ = false;  // a preedit is shown and its text not yet typed
  int anchor_ = 0;          // the selection's fixed end when the preedit started
  int cursor_ = 0;          // the caret when the preedit started
  int from_ = 0;            // the span the composition replaces: [from_, to_)
  int to_ = 0;
  bool lastEventEmpty_ = false;  // the last input-method event had no preedit or commit
  bool resetting_ = false;       // the input method is being told to drop a composition
};

}  // namespace platform
