// A window opened in a fresh temporary directory, on a fixed day, in a chosen
// locale, on a 1280 × 1024 screen, with the error box recording its texts.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "platform/system/application.h"
#include "platform/system/environment.h"
#include "support/files.h"
#include "text/sjis.h"

class FormTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    SetToday(2024, 5, 15);
    platform::SetLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    platform::SetScreenRect(QRect(0, 0, 1280, 1024));
    platform::SetErrorBox([this](const std::string& sjisText) {
      errors_.push_back(text::SjisToUtf8(sjisText));
      bool shown = false;
      for (QWidget* w : QApplication::topLevelWidgets()) shown |= w->isVisible();
      shownWhenReported_.push_back(shown);
    });
    EraOffset = 0;
  }

  void TearDown() override {
    form_.reset();
    platform::SetErrorBox({});
    platform::SetClock({});
    platform::ResetLocale();
    platform::SetScreenRect(QRect());
    QDir::setCurrent(previousDir_);
  }

  static void SetToday(int y, unsigned m, unsigned d) {
    platform::SetClock([=] {
      return std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month{m},
                                         std::chrono::day{d}};
    });
  }

  TForm1& Open() {
    form_ = std::make_unique<TForm1>();
    return *form_;
  }

  static std::string Utf8(const std::string& sjis) { return text::SjisToUtf8(sjis); }

  // The era item with this label (the items are the era table's rows, in its
  // order), so that a test names the era it picks.
  static QAbstractButton* EraItem(TForm1& form, const char* label) {
    for (int i = 0; form.RadioGroup1->Item(i) != nullptr; ++i) {
      if (form.RadioGroup1->Item(i)->text() == QString::fromUtf8(label))
        return form.RadioGroup1->Item(i);
    }
    ADD_FAILURE() << "no era " << label;
    return nullptr;
  }

  QTemporaryDir dir_;
  QString previousDir_;
  std::unique_ptr<TForm1> form_;
  std::vector<std::string> errors_;  // UTF-8, as the box shows them
  std::vector<bool> shownWhenReported_;
};
