// The number field: an edit box with two stacked arrow buttons at its right.
//
// It exists because the page's reactions depend on exact rules Qt's QSpinBox
// does not follow: the value is whatever the text reads as (invalid text reads
// as the lowest value and stays as typed), clamping only applies when the two
// limits differ, and every real text change is reported at once, nested
// writes included (see SpinEditCore, which holds these rules).
//
// Promises on top of the core's:
// - The QLineEdit shows the core's text before OnChange runs; after nested
//   writes it shows the latest one, caret at the end.
// - User input (typing, paste, cut, undo, arrow keys and buttons, leaving the
//   field) reaches OnChange through platform::Dispatch; program writes call it
//   directly, so their errors go to the writer. No exception returns to Qt.
// - Typed characters other than digits, "+", "-", the locale's decimal
//   separator and control characters are refused with a beep, as is Enter.
//   Full-width digits ０ to ９, typed, committed by an input method, pasted or
//   dropped, are taken as the ASCII digits. Pasted text is otherwise taken as
//   it is.
// - Text composed by an input method is typed only when it is committed:
//   while the preedit is shown nothing is reported, whatever Qt does to the
//   text meanwhile, and a replacement range that comes with the preedit
//   (a reconversion, a deletion) only widens the span the composition
//   replaces. At the commit the field has its text and selection from before
//   the composition, the span selected, and each committed character is then
//   taken as a key press of it (one report per character; refused ones, and
//   any control character, beeped), so the reactions run keystroke by
//   keystroke as without an input method. A cancelled composition leaves the
//   field as it was; leaving the field ends one untyped, and so does a write
//   (an arrow step, a reset rule, the program), which also tells the input
//   method, so that it never commits that composition later. An input method
//   that delivers an ended composition again (IBus does, see SpinEditLine) is
//   not typed twice.
// - Up/Down keys step once per press (auto-repeat included); the arrow buttons
//   step on release over the arrow and, held, after 400 ms and then every
//   100 ms. The buttons never keep the focus: pressing one puts the focus in
//   the edit with the whole text selected, as entering with Tab does.
// - The field is drawn in the palette's window colours (Base behind, Text for
//   the digits), like every edit, so it follows a dark palette.
// - The digits are drawn in the fixed-pitch Gothic (DigitFont). The editor
//   takes that font when the field is first shown, so that a field on a
//   hidden page costs no font load at start-up.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/controls/spinedit_core.h"

class QAbstractButton;
class QLineEdit;
class QToolButton;

namespace platform {

class SpinEditLine;

class TSpinEdit : public QWidget {
  Q_OBJECT

 public:
  explicit TSpinEdit(QWidget* parent = nullptr);
  ~TSpinEdit() override;

  std::int32_t Value() const { return core_.Value(); }
  void SetValue(std::int32_t v) { core_.SetValue(v); }
  std::int32_t MinValue() const { return core_.MinValue(); }
  void SetMinValue(std::int32_t v) { core_.SetMinValue(v); }
  std::int32_t MaxValue() const { return core_.MaxValue(); }
  void SetMaxValue(std::int32_t v) { core_.SetMaxValue(v); }
  // The shown text, Shift-JIS.
  std::string Text() const { return core_.Text(); }

  // The name a screen reader announces for the field (its edit), Shift-JIS.
  void SetAccessibleName(std::string_view sjis);

  // Runs once per real text change (see the promises above).
  std::function<void()> OnChange;

  // The parts, for tests and assistive technology. Write through SetValue, not
  // through the editor.
  QLineEdit* Editor() const;
  QAbstractButton* UpButton() const;
  QAbstractButton* DownButton() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class SpinEditLine;

  // The editor's refresh from the core: only when the texts differ, signals
  // blocked, caret at the end.
  void ShowCoreText();
  // The editor's text after a user edit.
  void UserEdited(const QString& text);
  // A step from an arrow key or button; leaves the whole text selected.
  void UserStep(int delta);
  // Focus went from the editor to another control of the window.
  void UserLeft();
  // A click or auto-repeat of an arrow button.
  void ArrowStep(QToolButton* button, int delta);
  // An arrow button was pressed: the editor takes the focus.
  void ArrowPressed();
  void PlaceParts();

  SpinEditCore core_;
  SpinEditLine* editor_;
  QToolButton* up_;
  QToolButton* down_;
  bool arrowStepping_ = false;
  bool digitFontSet_ = false;
};

}  // namespace platform
