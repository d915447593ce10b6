// The number field driven by real key, mouse and focus events (its input
// method events: spinedit_input_method_test.cpp).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/spinedit.h"
#include "platform/system/application.h"
#include "spinedit_fixture.h"
#include "support/input_method.h"
#include "text/errors.h"

namespace platform {
namespace {

using namespace Qt::Literals::StringLiterals;
using spinedit_test::SpinEditWidget;
using spinedit_test::TypeText;

// Counts the key presses that reach a widget.
class KeyCounter : public QObject {
 public:
  // Counts up from zero and is never reset, so a test that needs a fresh count makes its own
  // counter.
  int presses = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) ++presses;
    // False lets the event go on to the watched widget, so counting does not change what happens
    // to the key.
    return false;
  }
};

// Each row starts from its own text with the caret at the end, feeds one kind of input and checks
// the resulting text and the number of reports. A refused character must leave both alone, so
// committing 2, a kanji and 3 after "1" gives "123" with two reports, not three.
TEST_F(SpinEditWidget, Typing) {
  struct Row {
    const char* name;
    const char* start;
    std::function<void(QWidget*)> type;
    const char* after;
    int reports;
  };
  const Row rows[] = {
      {"digit appended", "1", [](QWidget* w) { QTest::keyClicks(w, "3"); }, "13", 1},
      {"two digits, two reports", "1", [](QWidget* w) { QTest::keyClicks(w, "23"); }, "123", 2},
      {"letter refused", "1", [](QWidget* w) { QTest::keyClicks(w, "a"); }, "1", 0},
      {"space refused", "1", [](QWidget* w) { QTest::keyClicks(w, " "); }, "1", 0},
      {"decimal separator accepted", "1", [](QWidget* w) { QTest::keyClicks(w, "."); }, "1.", 1},
      {"other separator refused", "1", [](QWidget* w) { QTest::keyClicks(w, ","); }, "1", 0},
      {"minus accepted", "1", [](QWidget* w) { QTest::keyClicks(w, "-"); }, "1-", 1},
      {"plus accepted", "1", [](QWidget* w) { QTest::keyClicks(w, "+"); }, "1+", 1},
      {"backspace", "12", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Backspace); }, "1", 1},
      {"Enter refused", "1", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, "1", 0},
      {"caret moves report nothing", "12", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Home); },
       "12", 0},
      {"input method digit", "1", [](QWidget* w) { CommitText(w, "7"); }, "17", 1},
      {"input method full-width digit", "1", [](QWidget* w) { CommitText(w, u"５"_s); }, "15", 1},
      {"input method keeps only what may be typed, a report per digit", "1",
       [](QWidget* w) {
         // The literal is split before the 3 because a hex escape takes in every hex digit that
         // follows it: "\xB43" would be read as one escape.
         CommitText(w, QString::fromUtf8("2\xE5\xB9\xB4"
                                         "3"));
       },
       "123", 2},
      {"input method full-width digits among refused characters", "1",
       [](QWidget* w) { CommitText(w, u"２年３月"_s); }, "123", 2},
      {"input method full-width minus refused", "1", [](QWidget* w) { CommitText(w, u"－"_s); },
       "1", 0},
      {"input method full-width plus and point refused", "1",
       [](QWidget* w) { CommitText(w, u"＋．"_s); }, "1", 0},
      {"typed full-width digit", "1", [](QWidget* w) { TypeText(w, Qt::Key_9, u"９"_s); }, "19", 1},
      {"typed full-width digit, no key code", "1",
       [](QWidget* w) { TypeText(w, Qt::Key_unknown, u"０"_s); }, "10", 1},
      {"typed full-width minus refused", "1",
       [](QWidget* w) { TypeText(w, Qt::Key_unknown, u"－"_s); }, "1", 0},
      {"typed full-width letter refused", "1",
       [](QWidget* w) { TypeText(w, Qt::Key_unknown, u"ａ"_s); }, "1", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Start(row.start);
    FocusAtEnd();
    row.type(editor);
    EXPECT_EQ(field->Text(), row.after);
    // The editor is compared as well as the field, because the two hold the text separately and a
    // refused key must show in neither.
    EXPECT_EQ(editor->text().toStdString(), row.after);
    EXPECT_EQ(static_cast<int>(shown.size()), row.reports);
  }
}

// Replacing the selection is one edit with one report: "7" is reported, but no empty text for the
// removal of "2024" before it.
TEST_F(SpinEditWidget, DigitOverTheSelectionReplacesIt) {
  Start("2024");
  FocusAtEnd();
  editor->selectAll();
  QTest::keyClicks(editor, "7");
  EXPECT_EQ(field->Text(), "7");
  EXPECT_EQ(shown, (std::vector<std::string>{"7"}));
}

// Qt offers a key press that a widget ignores to the widget's parent, and so on up to the window.
// A count of zero on the window therefore shows that the editor took the refused keys itself, and
// nothing further up can react to Enter or a letter.
TEST_F(SpinEditWidget, RefusedKeysAreNotPassedOn) {
  Start("1");
  FocusAtEnd();
  KeyCounter counter;
  window.installEventFilter(&counter);
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClick(editor, Qt::Key_Enter);
  QTest::keyClicks(editor, "x");
  window.removeEventFilter(&counter);
  EXPECT_EQ(counter.presses, 0);
}

// A step takes the field's value, moves it by one and selects the new text. With both limits 0 the
// steps are not bounded: 5 goes to 6 or 4. With limits 1 and 12, "1.5" is no whole number and
// steps up to 2, which fits Value() giving the lowest, 1, for invalid text; 12 stays 12 and
// reports nothing.
TEST_F(SpinEditWidget, ArrowKeysStep) {
  struct Row {
    const char* name;
    const char* start;
    std::int32_t lowest, highest;
    Qt::Key key;
    bool autoRepeat;
    const char* after;
    int reports;
  };
  const Row rows[] = {
      {"up", "5", 0, 0, Qt::Key_Up, false, "6", 1},
      {"down", "5", 0, 0, Qt::Key_Down, false, "4", 1},
      {"held key repeats", "5", 0, 0, Qt::Key_Up, true, "6", 1},
      {"up from invalid text", "1.5", 1, 12, Qt::Key_Up, false, "2", 1},
      {"stops at the highest", "12", 1, 12, Qt::Key_Up, false, "12", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Start(row.start, row.lowest, row.highest);
    FocusAtEnd();
    // The event is built by hand because QTest::keyClick cannot mark a press as auto-repeated. No
    // release is sent, so the step has to come from the press.
    QKeyEvent press(QEvent::KeyPress, row.key, Qt::NoModifier, QString(), row.autoRepeat);
    QApplication::sendEvent(editor, &press);
    EXPECT_EQ(field->Text(), row.after);
    EXPECT_EQ(static_cast<int>(shown.size()), row.reports);
    // The text is selected after the key even at the limit, where the step changed nothing.
    EXPECT_EQ(editor->selectedText().toStdString(), row.after);
  }
}

TEST_F(SpinEditWidget, ArrowButtonsStepOnceAndFocusTheEdit) {
  struct Row {
    const char* name;
    // A pointer to the getter lets one loop serve both buttons; the button itself is looked up
    // after Start, on the field of that row.
    QAbstractButton* (TSpinEdit::*button)() const;
    const char* accessibleName;
    const char* after;
  };
  const Row rows[] = {
      {"up arrow", &TSpinEdit::UpButton, "up", "10"},
      {"down arrow", &TSpinEdit::DownButton, "down", "8"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Start("9");
    // Focus is put on another widget first, so that finding it on the editor afterwards can only
    // be the work of the click.
    before->setFocus();
    QAbstractButton* button = (field->*row.button)();
    EXPECT_EQ(button->accessibleName().toStdString(), row.accessibleName);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(field->Text(), row.after);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->selectedText().toStdString(), row.after);
  }
}

// A press on the arrow already moves the focus and selects the text, but the step waits for a
// release over the button. Dragging off before letting go therefore cancels the step and reports
// nothing.
TEST_F(SpinEditWidget, ReleasingAwayFromTheArrowDoesNotStep) {
  Start("9");
  QAbstractButton* up = field->UpButton();
  QTest::mousePress(up, Qt::LeftButton);
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(editor->selectedText(), QStringLiteral("9"));
  // The position is relative to the button, whose top left corner is (0, 0), so negative
  // coordinates lie outside it.
  QTest::mouseMove(up, QPoint(-20, -20));
  QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(-20, -20));
  EXPECT_EQ(field->Text(), "9");
  EXPECT_TRUE(shown.empty());
}

// The character filter applies to typing, not to paste, undo or cut: "abc" arrives whole and is
// reported like any edit. Value() then gives the lowest, 1, while the text stays "abc". The start
// text "0" is below the range too and comes back unchanged on undo, as the limits are not enforced
// while the field has the focus.
TEST_F(SpinEditWidget, ClipboardAndUndoEditsAreReportedUnfiltered) {
  Start("0", 1, 12);
  FocusAtEnd();
  QApplication::clipboard()->setText("abc");
  editor->selectAll();
  QTest::keySequence(editor, QKeySequence::Paste);
  EXPECT_EQ(field->Text(), "abc");
  EXPECT_EQ(field->Value(), 1);
  QTest::keySequence(editor, QKeySequence::Undo);
  EXPECT_EQ(field->Text(), "0");
  editor->selectAll();
  QTest::keySequence(editor, QKeySequence::Cut);
  EXPECT_EQ(field->Text(), "");
  EXPECT_EQ(shown, (std::vector<std::string>{"abc", "0", ""}));
}

TEST_F(SpinEditWidget, EnteringWithTabSelectsTheWholeText) {
  struct Row {
    const char* name;
    bool backwards;
  };
  const Row rows[] = {
      {"Tab", false},
      {"Backtab", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Start("1234");
    // The caret is set inside the text with nothing selected, so a full selection afterwards has
    // to come from entering the field.
    editor->setCursorPosition(1);
    QLineEdit* from = row.backwards ? after : before;
    from->setFocus();
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so the backwards row sends
    // that pair. It starts from the widget after the field, the forwards row from the one before
    // it.
    QTest::keyClick(from, row.backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                    row.backwards ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->selectedText(), QStringLiteral("1234"));
    EXPECT_TRUE(shown.empty());
  }
}

// Limits are applied on leaving, and only to text that is a number. With limits 1 and 12, "99"
// becomes "12" and "-5" becomes "1", each with one report; "1.5" and the empty text have no value
// to bring into range and stay.
TEST_F(SpinEditWidget, LeavingTheField) {
  struct Row {
    const char* name;
    const char* typed;
    const char* after;
    int reports;  // on leaving
  };
  const Row rows[] = {
      {"above the highest is rewritten", "99", "12", 1},
      {"below the lowest is rewritten", "-5", "1", 1},
      {"inside stays", "7", "7", 0},
      {"invalid text stays as typed", "1.5", "1.5", 0},
      {"empty stays", "", "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Start("6", 1, 12);
    FocusAtEnd();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, row.typed);
    // Text outside the range has to stand while it is being typed; if it did not, the check on
    // leaving would prove nothing, so the test stops here.
    ASSERT_EQ(field->Text(), row.typed);
    // Deleting and typing report too: for "99" they give "", "9" and "99". Only reports beyond
    // this count belong to leaving the field.
    const std::size_t typing = shown.size();
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(field->Text(), row.after);
    EXPECT_EQ(static_cast<int>(shown.size() - typing), row.reports);
  }
}

// A reaction that resets the text while the user types: the editor already
// shows each text when its report runs, and ends with the reset text, caret at
// the end.
TEST_F(SpinEditWidget, ResetInsideTheReactionIsShownAtOnce) {
  Start("2000");
  field->OnChange = [this] {
    shown.push_back(editor->text().toStdString());
    // SetValue runs this reaction again from inside itself, which is where the second entry,
    // "2000", comes from. The recursion ends there because 2000 is not below 1900. Recording the
    // text before the reset keeps the entries in order.
    if (field->Value() < 1900) field->SetValue(2000);
  };
  FocusAtEnd();
  editor->selectAll();
  QTest::keyClicks(editor, "5");
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "2000"}));
  EXPECT_EQ(editor->text(), QStringLiteral("2000"));
  EXPECT_EQ(editor->cursorPosition(), 4);
  EXPECT_FALSE(editor->hasSelectedText());
}

// A write from the program reports as a user's edit does, but only when it changes the text: the
// second 42 adds no report.
TEST_F(SpinEditWidget, ProgramWritesReportOnceAndShowFirst) {
  Start("1");
  field->SetValue(42);
  field->SetValue(42);
  EXPECT_EQ(shown, (std::vector<std::string>{"42"}));
  EXPECT_EQ(editor->text(), QStringLiteral("42"));
}

// An exception from the reaction ends in the error box and does not undo the edit that caused it.
// Typing 2 makes "12" and throws, then the up key steps from that to "13" and throws again, hence
// two boxes and a final text of "13".
TEST_F(SpinEditWidget, ErrorsFromUserInputGoToTheErrorBox) {
  std::vector<std::string> boxes;
  SetErrorBox([&](const std::string& message) { boxes.push_back(message); });
  Start("1");
  field->OnChange = [] { throw text::ProgramError("bad"); };
  FocusAtEnd();
  QTest::keyClicks(editor, "2");
  QTest::keyClick(editor, Qt::Key_Up);
  EXPECT_EQ(boxes, (std::vector<std::string>{"bad.", "bad."}));
  EXPECT_EQ(field->Text(), "13");
}

}  // namespace
}  // namespace platform
