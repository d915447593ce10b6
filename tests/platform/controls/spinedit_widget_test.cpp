// The number field driven by real key, mouse, input-method and focus events.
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
#include "platform/system/environment.h"
#include "support/input_method.h"
#include "text/errors.h"
#include "text/integer.h"

namespace platform {
namespace {

using namespace Qt::Literals::StringLiterals;

// A key typed with a text of its own, as an input method that sends key
// events gives it (QTest::keyClicks cannot type text beyond ASCII).
void TypeText(QWidget* target, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

// Counts the key presses that reach a widget.
class KeyCounter : public QObject {
 public:
  int presses = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) ++presses;
    return false;
  }
};

// A window with an edit before and after the field, so focus can enter and
// leave it. The field shows `start`; every report is logged with the text the
// editor showed at that moment.
class SpinEditWidget : public testing::Test {
 protected:
  void SetUp() override {
    SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    window.resize(240, 60);
    before = new QLineEdit(&window);
    before->setGeometry(0, 0, 60, 25);
    field = new TSpinEdit(&window);
    field->setObjectName("SpinEdit1");
    field->setGeometry(70, 0, 49, 29);
    after = new QLineEdit(&window);
    after->setGeometry(130, 0, 60, 25);
    editor = field->Editor();
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
  }

  void TearDown() override {
    ResetLocale();
    SetErrorBox({});
  }

  // Sets the text silently, then starts logging reports.
  void Start(const char* text, std::int32_t lowest = 0, std::int32_t highest = 0) {
    field->SetMinValue(0);
    field->SetMaxValue(0);
    field->OnChange = nullptr;
    shown.clear();
    if (auto v = text::TryStrToInt(text); v && text::IntToStr(*v) == text) {
      field->SetValue(*v);
    } else {
      // Texts that are not a written value arrive as a paste would.
      QApplication::clipboard()->setText(QString::fromLatin1(text));
      editor->selectAll();
      editor->paste();
    }
    ASSERT_EQ(field->Text(), text);
    field->SetMinValue(lowest);
    field->SetMaxValue(highest);
    field->OnChange = [this] { shown.push_back(editor->text().toStdString()); };
  }

  // Puts the focus in the field with the caret at the end.
  void FocusAtEnd() {
    editor->setFocus(Qt::MouseFocusReason);
    editor->end(false);
  }

  QWidget window;
  QLineEdit* before = nullptr;
  TSpinEdit* field = nullptr;
  QLineEdit* after = nullptr;
  QLineEdit* editor = nullptr;
  std::vector<std::string> shown;  // editor text at each report
};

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
    EXPECT_EQ(editor->text().toStdString(), row.after);
    EXPECT_EQ(static_cast<int>(shown.size()), row.reports);
  }
}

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
  // Pasted text is not typed: it stays as it is, and is not an integer.
  Start("2024");
  QApplication::clipboard()->setText(u"１９８５"_s);
  editor->selectAll();
  editor->paste();
  EXPECT_EQ(editor->text(), u"１９８５"_s);
  EXPECT_EQ(field->Value(), 0);
}

TEST_F(SpinEditWidget, DigitOverTheSelectionReplacesIt) {
  Start("2024");
  FocusAtEnd();
  editor->selectAll();
  QTest::keyClicks(editor, "7");
  EXPECT_EQ(field->Text(), "7");
  EXPECT_EQ(shown, (std::vector<std::string>{"7"}));
}

// The rules of the age page's fields that write back while the user types
// (the fields have no limits, so an empty text reads as 0): a value below
// `lowest` becomes `below`, one above `highest` becomes `above`.
struct Reset {
  std::int32_t lowest, highest, below, above;
};
constexpr Reset kMonth{1, 12, 12, 1};  // an empty month is December, 13 is January
constexpr Reset kDay{1, 31, 31, 1};
constexpr Reset kBaseYear{1900, 9999, 2000, 2000};
constexpr Reset kNone{INT32_MIN, INT32_MAX, 0, 0};

// What a field shows and has reported after some input.
struct Outcome {
  std::string text;
  int cursor;
  std::vector<std::string> reports;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << '"' << o.text << "\" caret " << o.cursor << " reports";
  for (const std::string& r : o.reports) *out << " \"" << r << '"';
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
      Start(row.start);
      field->OnChange = [this, reset = row.reset] {
        shown.push_back(editor->text().toStdString());
        if (field->Value() < reset.lowest) field->SetValue(reset.below);
        if (field->Value() > reset.highest) field->SetValue(reset.above);
      };
      FocusAtEnd();
      if (row.selected) editor->selectAll();
    };
    const auto outcome = [&] {
      return Outcome{editor->text().toStdString(), editor->cursorPosition(), shown};
    };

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
    QKeyEvent press(QEvent::KeyPress, row.key, Qt::NoModifier, QString(), row.autoRepeat);
    QApplication::sendEvent(editor, &press);
    EXPECT_EQ(field->Text(), row.after);
    EXPECT_EQ(static_cast<int>(shown.size()), row.reports);
    EXPECT_EQ(editor->selectedText().toStdString(), row.after);
  }
}

TEST_F(SpinEditWidget, ArrowButtonsStepOnceAndFocusTheEdit) {
  struct Row {
    const char* name;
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

TEST_F(SpinEditWidget, ReleasingAwayFromTheArrowDoesNotStep) {
  Start("9");
  QAbstractButton* up = field->UpButton();
  QTest::mousePress(up, Qt::LeftButton);
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(editor->selectedText(), QStringLiteral("9"));
  QTest::mouseMove(up, QPoint(-20, -20));
  QTest::mouseRelease(up, Qt::LeftButton, {}, QPoint(-20, -20));
  EXPECT_EQ(field->Text(), "9");
  EXPECT_TRUE(shown.empty());
}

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
    editor->setCursorPosition(1);
    QLineEdit* from = row.backwards ? after : before;
    from->setFocus();
    QTest::keyClick(from, row.backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                    row.backwards ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->selectedText(), QStringLiteral("1234"));
    EXPECT_TRUE(shown.empty());
  }
}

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
    ASSERT_EQ(field->Text(), row.typed);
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

TEST_F(SpinEditWidget, ProgramWritesReportOnceAndShowFirst) {
  Start("1");
  field->SetValue(42);
  field->SetValue(42);
  EXPECT_EQ(shown, (std::vector<std::string>{"42"}));
  EXPECT_EQ(editor->text(), QStringLiteral("42"));
}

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
