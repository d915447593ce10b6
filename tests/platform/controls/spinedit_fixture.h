// The number field in a window, as its widget tests drive it: an edit before
// and after it, each report logged with the text the editor showed.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/controls/spinedit.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "text/integer.h"

namespace platform::spinedit_test {

// A key typed with a text of its own, as an input method that sends key
// events gives it (QTest::keyClicks cannot type text beyond ASCII).
inline void TypeText(QWidget* target, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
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

  // Start(text), with `reset` written back from each report as the age
  // page's reactions do, and the focus in the field at the end.
  void StartResetting(const char* text, Reset reset) {
    Start(text);
    field->OnChange = [this, reset] {
      shown.push_back(editor->text().toStdString());
      if (field->Value() < reset.lowest) field->SetValue(reset.below);
      if (field->Value() > reset.highest) field->SetValue(reset.above);
    };
    FocusAtEnd();
  }

  Outcome Shown() const { return {editor->text().toStdString(), editor->cursorPosition(), shown}; }

  QWidget window;
  QLineEdit* before = nullptr;
  TSpinEdit* field = nullptr;
  QLineEdit* after = nullptr;
  QLineEdit* editor = nullptr;
  std::vector<std::string> shown;  // editor text at each report
};

inline void PrintTo(const Outcome& o, std::ostream* out) {
  *out << '"' << o.text << "\" caret " << o.cursor << " reports";
  for (const std::string& r : o.reports) *out << " \"" << r << '"';
}

}  // namespace platform::spinedit_test
