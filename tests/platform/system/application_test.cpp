#include "platform/system/application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "text/errors.h"
#include "text/sjis.h"

namespace {
using namespace text::literals;

TEST(ErrorBox, FullStopUnlessTheMessageEndsAtOrBelowIt) {
  struct Row {
    std::string message, shown;
  };
  const std::vector<Row> rows = {
      {"'x' は整数ではありません"_sj, "'x' は整数ではありません."_sj},
      {"ends in a letter", "ends in a letter."},
      {"ends in a digit 7", "ends in a digit 7."},
      {"", ""},
      {"already.", "already."},
      {"space ", "space "},
      {"dash-", "dash-"},
      {"paren)", "paren)"},
      {"slash/", "slash/."},  // 0x2F is above the full stop
      {"line\n", "line\n"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(platform::ErrorBoxText(row.message), row.shown) << row.message;
}

TEST(ErrorBox, TitleFromTheExecutableName) {
  EXPECT_EQ(platform::ApplicationTitle("/usr/bin/Calendar"), "Calendar");
  EXPECT_EQ(platform::ApplicationTitle("C:/Prog/CALENDAR.EXE"), "Calendar");
  EXPECT_EQ(platform::ApplicationTitle("my.tool.bin"), "my");
  EXPECT_EQ(platform::ApplicationTitle("calendar"), "calendar");
}

TEST(Dispatch, CatchesOnlyAtTheOutermostLevel) {
  std::vector<std::string> shown;
  platform::SetErrorBox([&](const std::string& t) { shown.push_back(t); });
  bool outerGoesOn = false;
  platform::Dispatch([&] {
    platform::Dispatch([] { throw text::ProgramError("inner"); });
    outerGoesOn = true;  // never reached: the error ends every handler around it
  });
  platform::SetErrorBox({});
  EXPECT_FALSE(outerGoesOn);
  EXPECT_EQ(shown, std::vector<std::string>{"inner."});
  EXPECT_FALSE(platform::InDispatch());
}

// One kind of exception a handler may end with, and what the box says.
struct ThrownRow {
  const char* name;
  std::function<void()> handler;
  const char* shown;  // UTF-8, full stop included
};

std::vector<ThrownRow> EveryKind() {
  return {
      {"program error", [] { throw text::ConvertError("'x' は整数ではありません"_sj); },
       "'x' は整数ではありません."},
      {"out of memory", [] { throw std::bad_alloc(); }, "メモリが不足しています."},
      {"the converter's failure",
       [] { throw std::runtime_error("iconv cannot convert between CP932 and UTF-8"); },
       "iconv cannot convert between CP932 and UTF-8."},
      {"other standard exception", [] { throw std::out_of_range("vector::at"); }, "vector::at."},
      {"not an exception class", [] { throw 42; }, "原因不明のエラーが発生しました."},
  };
}

TEST(Dispatch, ReportsEveryKindOfExceptionAndGoesOn) {
  std::vector<std::string> shown;
  platform::SetErrorBox([&](const std::string& t) { shown.push_back(text::SjisToUtf8(t)); });
  for (const ThrownRow& row : EveryKind()) {
    shown.clear();
    bool after = false;
    EXPECT_NO_THROW(platform::Dispatch([&] {
      platform::Dispatch(row.handler);  // nested: ends the outer handler too
      after = true;
    })) << row.name;
    EXPECT_FALSE(after) << row.name;
    EXPECT_EQ(shown, std::vector<std::string>{row.shown}) << row.name;
    EXPECT_FALSE(platform::InDispatch()) << row.name;
    bool next = false;
    platform::Dispatch([&] { next = true; });
    EXPECT_TRUE(next) << row.name << ": the next event is handled";
  }
  platform::SetErrorBox({});
}

// The real box: closed by the test once it is up, after reading it.
TEST(Dispatch, RealBoxHasTitleStopIconAndTextForEveryKind) {
  std::vector<ThrownRow> rows = EveryKind();
  // A foreign message is shown as UTF-8, not read as Shift-JIS.
  rows.push_back({"UTF-8 what()", [] { throw std::runtime_error("設定 failed"); }, "設定 failed."});
  for (const ThrownRow& row : rows) {
    QString title, shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      title = box->windowTitle();
      shown = box->text();
      icon = box->icon();
      buttons = box->standardButtons();
      box->accept();
    });
    platform::Dispatch(row.handler);
    EXPECT_EQ(title.toStdString(), "test_platform") << row.name;
    EXPECT_EQ(icon, QMessageBox::Critical) << row.name;
    EXPECT_EQ(buttons, QMessageBox::Ok) << row.name;
    EXPECT_EQ(shown.toStdString(), row.shown) << row.name;
  }
}

TEST(Dispatch, ABoxThatFailsIsReportedOnceMoreThenGivenUp) {
  std::vector<std::string> shown;
  int failing = 1;  // boxes that fail before one is shown
  platform::SetErrorBox([&](const std::string& t) {
    shown.push_back(text::SjisToUtf8(t));
    if (failing-- > 0) throw std::bad_alloc();
  });
  EXPECT_NO_THROW(platform::Dispatch([] { throw text::FileError("first"); }));
  EXPECT_EQ(shown, (std::vector<std::string>{"first.", "メモリが不足しています."}));
  shown.clear();
  failing = 2;
  EXPECT_NO_THROW(platform::Dispatch([] { throw 1; }));
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_FALSE(platform::InDispatch());
  platform::SetErrorBox({});
}

TEST(RunStartStep, ReportsWhatEscapesTheStepAndSaysItFailed) {
  std::vector<std::string> shown;
  platform::SetErrorBox([&](const std::string& t) { shown.push_back(text::SjisToUtf8(t)); });
  for (const ThrownRow& row : EveryKind()) {
    shown.clear();
    EXPECT_FALSE(platform::RunStartStep(row.handler)) << row.name;
    EXPECT_EQ(shown, std::vector<std::string>{row.shown}) << row.name;
  }
  // The step is not a dispatch: a dispatch inside it reports its own error
  // and the step goes on.
  shown.clear();
  bool finished = false;
  EXPECT_TRUE(platform::RunStartStep([&] {
    EXPECT_FALSE(platform::InDispatch());
    platform::Dispatch([] { throw text::FileError("inside"); });
    finished = true;
  }));
  EXPECT_TRUE(finished);
  EXPECT_EQ(shown, std::vector<std::string>{"inside."});
  platform::SetErrorBox({});
}

// Inside a dispatch too, a failing step is reported at once, in the box text
// Dispatch gives its kind, and the handler around it goes on to its end with
// no second box; a later failing step of the same sequence shows none.
TEST(StepsReportingFirstFailure, ReportsTheFirstFailureOnceAndTheHandlerGoesOn) {
  std::vector<std::string> shown;
  platform::SetErrorBox([&](const std::string& t) { shown.push_back(text::SjisToUtf8(t)); });
  for (const ThrownRow& row : EveryKind()) {
    shown.clear();
    std::vector<bool> results;
    bool finished = false;
    platform::Dispatch([&] {
      platform::StepsReportingFirstFailure steps;
      results.push_back(steps.Run([] {}));
      results.push_back(steps.Run(row.handler));
      results.push_back(steps.Run(row.handler));
      results.push_back(steps.Run([] {}));
      EXPECT_TRUE(platform::InDispatch());
      finished = true;
    });
    EXPECT_EQ(results, (std::vector<bool>{true, false, false, true})) << row.name;
    EXPECT_TRUE(finished) << row.name;
    EXPECT_EQ(shown, std::vector<std::string>{row.shown}) << row.name;
  }
  platform::SetErrorBox({});
}

}  // namespace
