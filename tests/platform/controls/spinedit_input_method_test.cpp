// The number field and an input method, driven by QInputMethodEvents as an
// input method's Qt plugin sends them: what is composed is typed at the
// commit, keystroke by keystroke.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/spinedit.h"
#include "spinedit_fixture.h"
#include "support/input_method.h"

namespace platform {
namespace {

using namespace Qt::Literals::StringLiterals;
using spinedit_test::kBaseYear;
using spinedit_test::kDay;
using spinedit_test::kMonth;
using spinedit_test::kNone;
using spinedit_test::Outcome;
using spinedit_test::Reset;
using spinedit_test::SpinEditWidget;
using spinedit_test::TypeText;

// A Japanese input method in full-width mode: the year 1985 typed key by key,
// or committed at once, over the whole text; a commit is typed character by
// character.
TEST_F(SpinEditWidget, FullWidthDigitsAreTheAsciiDigits) {
  struct Row {
    const char* name;
    std::function<void(QWidget*)> type;
    std::vector<std::string> reports;
  };
  const Row rows[] = {
      {"typed",
       [](QWidget* w) {
         const Qt::Key keys[] = {Qt::Key_1, Qt::Key_9, Qt::Key_8, Qt::Key_5};
         const QString digits = u"１９８５"_s;
         for (int i = 0; i < 4; ++i) TypeText(w, keys[i], digits.mid(i, 1));
       },
       {"1", "19", "198", "1985"}},
      {"committed", [](QWidget* w) { CommitText(w, u"１９８５"_s); }, {"1", "19", "198", "1985"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Start("2024");
    FocusAtEnd();
    editor->selectAll();
    row.type(editor);
    EXPECT_EQ(field->Text(), "1985");
    EXPECT_EQ(field->Value(), 1985);
    EXPECT_EQ(shown, row.reports);
  }
  // Pasted, they are the ASCII digits too: one edit, caret after them.
  Start("2024");
  QApplication::clipboard()->setText(u"１９８５"_s);
  editor->setSelection(1, 2);
  editor->paste();
  EXPECT_EQ(editor->text(), u"2１９８５4"_s.replace(u"１９８５"_s, u"1985"_s));
  EXPECT_EQ(field->Text(), "219854");
  EXPECT_EQ(editor->cursorPosition(), 5);
  EXPECT_EQ(shown, (std::vector<std::string>{"219854"}));
  Start("2024");
  editor->selectAll();
  editor->paste();
  EXPECT_EQ(field->Value(), 1985);
  // Other full-width characters stay as pasted.
  QApplication::clipboard()->setText(u"－１"_s);
  editor->selectAll();
  editor->paste();
  EXPECT_EQ(editor->text(), u"－1"_s);
}

// A composition ends with each committed character typed as its key: the
// field's reactions run keystroke by keystroke exactly as for the same keys
// typed without an input method, and nothing is reported while it composes,
// also where a reaction would have reset the text the preedit took out.
TEST_F(SpinEditWidget, ComposedTextIsTypedAtTheCommit) {
  struct Row {
    const char* name;
    const char* start;
    bool selected;  // the whole text, else the caret at the end
    Reset reset;
    const char* keys;
    std::vector<QString> preedits;
    QString commit;
  };
  const Row rows[] = {
      {"5 over the selected 12 of a month", "12", true, kMonth, "5", {u"５"_s}, u"５"_s},
      {"7 over the selected 25 of a day", "25", true, kDay, "7", {u"７"_s}, u"７"_s},
      {"13 into a month, reset on the second digit",
       "",
       false,
       kMonth,
       "13",
       {u"１"_s, u"１３"_s},
       u"１３"_s},
      {"1985 over a base year, reset on every digit",
       "2024",
       true,
       kBaseYear,
       "1985",
       {u"１"_s, u"１９"_s, u"１９８"_s, u"１９８５"_s},
       u"１９８５"_s},
      {"1985 over a birth year",
       "2000",
       true,
       kNone,
       "1985",
       {u"１"_s, u"１９"_s, u"１９８"_s, u"１９８５"_s},
       u"１９８５"_s},
      {"half-width digits at the caret", "1", false, kNone, "23", {u"2"_s, u"23"_s}, u"23"_s},
      {"refused characters dropped", "1", false, kNone, "2", {u"２"_s, u"２年"_s}, u"２年"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto begin = [&] {
      StartResetting(row.start, row.reset);
      if (row.selected) editor->selectAll();
    };
    const auto outcome = [&] { return Shown(); };

    begin();
    QTest::keyClicks(editor, row.keys);
    const Outcome typed = outcome();

    begin();
    for (const QString& preedit : row.preedits) {
      Preedit(editor, preedit);
      EXPECT_EQ(field->Text(), row.start);
      EXPECT_TRUE(shown.empty());
    }
    CommitText(editor, row.commit);
    EXPECT_EQ(outcome(), typed);
    EXPECT_EQ(field->Text(), typed.text);
  }
}

// Escape in the input method gives the composition up: the field keeps its
// text, selection and caret, and reports nothing.
TEST_F(SpinEditWidget, CancelledCompositionLeavesTheFieldAsItWas) {
  struct Row {
    const char* name;
    int anchor, cursor;  // the selection's fixed end and the caret
  };
  const Row rows[] = {
      {"whole text selected", 0, 4},
      {"part selected, caret at its start", 3, 1},
      {"caret inside, nothing selected", 2, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Start("2024");
    field->OnChange = [this] {  // the base year's reset
      shown.push_back(editor->text().toStdString());
      if (field->Value() < kBaseYear.lowest) field->SetValue(kBaseYear.below);
    };
    FocusAtEnd();
    editor->setSelection(row.anchor, row.cursor - row.anchor);
    const QString selected = editor->selectedText();
    Preedit(editor, u"５"_s);
    Preedit(editor, u"５６"_s);
    CancelComposition(editor);
    EXPECT_EQ(editor->text(), QStringLiteral("2024"));
    EXPECT_EQ(editor->selectedText(), selected);
    EXPECT_EQ(editor->cursorPosition(), row.cursor);
    EXPECT_TRUE(shown.empty());
    // What is typed next goes where it would have gone.
    field->OnChange = nullptr;
    QTest::keyClicks(editor, "7");
    QString expected = u"2024"_s;
    expected.replace(std::min(row.anchor, row.cursor), selected.size(), u"7"_s);
    EXPECT_EQ(field->Text(), expected.toStdString());
  }
}

// A composition that meets a write, or the field left, ends there: the field
// shows the core's text, and a commit coming afterwards is typed at the caret.
TEST_F(SpinEditWidget, WritesAndLeavingEndACompositionUntyped) {
  Start("12");
  FocusAtEnd();
  editor->selectAll();
  Preedit(editor, u"５"_s);
  field->SetValue(3);  // an arrow button, say
  EXPECT_EQ(editor->text(), QStringLiteral("3"));
  EXPECT_EQ(editor->cursorPosition(), 1);
  CancelComposition(editor);  // the input method's own reset comes late
  CommitText(editor, u"４"_s);
  EXPECT_EQ(field->Text(), "34");
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "34"}));

  Start("12", 1, 12);
  FocusAtEnd();
  editor->selectAll();
  Preedit(editor, u"５"_s);
  after->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(editor->text(), QStringLiteral("12"));
  EXPECT_TRUE(shown.empty());
}

// A commit is typed, not pasted: control characters in it (which an input
// method may send as text) are refused like any other character a number
// field does not take, and the same keys pressed without an input method
// change nothing either.
TEST_F(SpinEditWidget, CommittedControlCharactersAreRefused) {
  struct Row {
    const char* name;
    QString commit;
    const char* after;
    int reports;
  };
  const Row rows[] = {
      {"tab", u"\t"_s, "12", 0},
      {"line feed", u"\n"_s, "12", 0},
      {"carriage return", u"\r"_s, "12", 0},
      {"delete", u"\x7f"_s, "12", 0},
      {"next line", u"\x85"_s, "12", 0},
      {"escape sequence of the up arrow", u"\x1b[A"_s, "12", 0},
      {"digits around a tab", u"３\t4"_s, "1234", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Start("12");
    FocusAtEnd();
    CommitText(editor, row.commit);
    EXPECT_EQ(field->Text(), row.after);
    EXPECT_EQ(editor->text().toStdString(), row.after);
    EXPECT_EQ(static_cast<int>(shown.size()), row.reports);
  }
  // The keys themselves, typed without an input method.
  Start("12");
  FocusAtEnd();
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClick(editor, Qt::Key_Delete);
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(field->Text(), "12");
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace platform
