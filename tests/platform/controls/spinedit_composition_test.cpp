// The number field and an input method's compositions that reach beyond the
// preedit: a replacement range that widens what the composition replaces,
// and an input method that delivers an ended composition again (IBus).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/spinedit.h"
#include "spinedit_fixture.h"
#include "support/input_method.h"

namespace platform {
namespace {

using namespace Qt::Literals::StringLiterals;
using spinedit_test::kDay;
using spinedit_test::kMonth;
using spinedit_test::Outcome;
using spinedit_test::Reset;
using spinedit_test::SpinEditWidget;

// An input method's replacement range (a reconversion of the text at the
// caret, or a deletion while composing) is part of the composition: it
// widens the span the composition replaces, nothing is reported while it
// composes, and the commit is typed over the span as the same keys over a
// selection of it would be. Given up, the field is as it was.
TEST_F(SpinEditWidget, ReplacementRangesAreTypedAtTheCommit) {
  struct Row {
    const char* name;
    const char* start;  // the caret at its end
    Reset reset;
    std::function<void(QWidget*)> compose;  // ends with the commit or cancel
    int selectFrom;                         // the typed equivalent: this selected,
    const char* keys;                       // then these keys
  };
  const Row rows[] = {
      {"reconversion of a day's two digits", "12", kDay,
       [](QWidget* w) {
         PreeditReplacing(w, u"２５"_s, -2, 2);
         Preedit(w, u"２７"_s);
         CommitText(w, u"２７"_s);
       },
       0, "27"},
      {"a digit deleted while composing", "257", kDay,
       [](QWidget* w) {
         Preedit(w, u"１"_s);
         PreeditReplacing(w, u"１"_s, -1, 1);
         CommitText(w, u"１"_s);
       },
       2, "1"},
      {"a deletion before the caret while composing a month", "12", kMonth,
       [](QWidget* w) {
         Preedit(w, u"３"_s);
         PreeditReplacing(w, u"３"_s, -2, 2);
         CommitText(w, u"３"_s);
       },
       0, "3"},
      {"a commit replacing the caret's digit", "12", kMonth,
       [](QWidget* w) { CommitReplacing(w, u"３"_s, -1, 1); }, 1, "3"},
      {"a deletion alone", "257", kDay, [](QWidget* w) { CommitReplacing(w, QString(), -1, 1); }, 2,
       "\b"},
      {"a reconversion given up", "12", kDay,
       [](QWidget* w) {
         PreeditReplacing(w, u"１２"_s, -2, 2);
         CancelComposition(w);
       },
       2, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto begin = [&] { StartResetting(row.start, row.reset); };
    const auto outcome = [&] { return Shown(); };

    begin();
    const int end = static_cast<int>(std::string(row.start).size());
    editor->setSelection(row.selectFrom, end - row.selectFrom);
    if (std::string(row.keys) == "\b") {
      QTest::keyClick(editor, Qt::Key_Backspace);
    } else if (row.keys[0] == '\0') {
      editor->end(false);
    } else {
      QTest::keyClicks(editor, row.keys);
    }
    const Outcome typed = outcome();

    begin();
    row.compose(editor);
    EXPECT_EQ(outcome(), typed);
    EXPECT_EQ(field->Text(), typed.text);
  }
}

// IBus delivers a composition again after it ended: its Qt plugin commits a
// preedit that Escape only hid when the focus next moves, and IBus itself
// repeats a commit into whichever field has the focus a moment later, each
// time after an empty event. Such a repeat of the last composition is not
// typed; a commit of anything else, or after a new preedit, is.
TEST_F(SpinEditWidget, AnEndedCompositionIsNotTypedAgain) {
  struct Row {
    const char* name;
    std::function<void(QWidget*, TSpinEdit*)> input;
    const char* after;
    std::vector<std::string> reports;
  };
  const Row rows[] = {
      {"Escape, then the hidden preedit committed",
       [](QWidget* w, TSpinEdit*) {
         Preedit(w, u"５"_s);
         CancelComposition(w);
         CommitText(w, u"５"_s);
       },
       "12",
       {}},
      {"committed, then repeated after an empty event",
       [](QWidget* w, TSpinEdit* f) {
         Preedit(w, u"５"_s);
         CommitText(w, u"５"_s);
         f->SetValue(6);  // the arrow's step after the press committed it
         CancelComposition(w);
         CommitText(w, u"５"_s);
       },
       "6",
       {"5", "6"}},
      {"ended by a write, then committed after an empty event",
       [](QWidget* w, TSpinEdit* f) {
         Preedit(w, u"５"_s);
         f->SetValue(1);
         CancelComposition(w);
         CommitText(w, u"５"_s);
       },
       "1",
       {"1"}},
      {"a commit right after its preedit is typed",
       [](QWidget* w, TSpinEdit*) {
         Preedit(w, u"５"_s);
         CancelComposition(w);
         Preedit(w, u"５"_s);
         CommitText(w, u"５"_s);
       },
       "5",
       {"5"}},
      {"other text after Escape is typed",
       [](QWidget* w, TSpinEdit*) {
         Preedit(w, u"５"_s);
         CancelComposition(w);
         CommitText(w, u"７"_s);
       },
       "7",
       {"7"}},
      {"the same text without an empty event first is typed",
       [](QWidget* w, TSpinEdit*) {
         Preedit(w, u"５"_s);
         CommitText(w, u"５"_s);
         CommitText(w, u"５"_s);
       },
       "55",
       {"5", "55"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Start("12");
    FocusAtEnd();
    editor->selectAll();
    row.input(editor, field);
    EXPECT_EQ(field->Text(), row.after);
    EXPECT_EQ(shown, row.reports);
  }

  // A click into another number field during a composition: the commit Qt
  // sends on the focus move is typed where it was composed, IBus's repeat
  // into the clicked field is not.
  TSpinEdit other(&window);
  other.setGeometry(130, 30, 49, 29);
  other.show();
  other.SetValue(26);
  Start("12");
  FocusAtEnd();
  editor->selectAll();
  Preedit(editor, u"５"_s);
  CommitText(editor, u"５"_s);
  other.Editor()->setFocus(Qt::MouseFocusReason);
  other.Editor()->end(false);
  CancelComposition(other.Editor());
  CommitText(other.Editor(), u"５"_s);
  EXPECT_EQ(field->Text(), "5");
  EXPECT_EQ(other.Text(), "26");
  // What the user types there next is typed.
  Preedit(other.Editor(), u"５"_s);
  CommitText(other.Editor(), u"５"_s);
  EXPECT_EQ(other.Text(), "265");
}

}  // namespace
}  // namespace platform
