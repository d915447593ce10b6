// Every text of every page stays inside its control, clear of the control's
// edges and border, in the face this run has (tests/CMakeLists.txt runs the
// program once per font set: the designed IPA Gothics, and each other
// Japanese Gothic alone). The texts are drawn in pure red, nothing else is
// red, so a control's ink is told apart from its frame on its own rendering.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <array>
#include <string>
#include <vector>

#include "app/form_fixture.h"
#include "daterules/datetext.h"
#include "platform/controls/calendar.h"
#include "platform/controls/tabset.h"
#include "platform/drawing/appearance.h"

extern std::string gExpectedFace;  // fonts_main.cpp

namespace {

bool IsInk(QRgb pixel) { return qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel)) > 48; }

struct InkReport {
  int inkPixels = 0;
  std::vector<QPoint> tooClose;  // ink within `margin` of the edge
};

// Renders `widget` alone (without its children) and finds its ink.
InkReport Ink(QWidget* widget, int margin) {
  QImage image(widget->size(), QImage::Format_RGB32);
  image.fill(QColor(0xd0, 0xd0, 0xd0));
  widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  InkReport report;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!IsInk(image.pixel(x, y))) continue;
      ++report.inkPixels;
      if (x < margin || y < margin || x >= image.width() - margin || y >= image.height() - margin) {
        report.tooClose.push_back({x, y});
      }
    }
  }
  return report;
}

// The edge band a control's text must keep clear of: its border and one
// pixel more. Inner edit parts and labels have no border of their own.
int Margin(QWidget* widget) {
  const bool fieldEditor =
      widget->parentWidget() != nullptr && widget->parentWidget()->inherits("platform::TSpinEdit");
  if (widget->inherits("platform::TPanel") || widget->inherits("platform::TButton") ||
      (qobject_cast<QLineEdit*>(widget) != nullptr && !fieldEditor)) {
    return 3;
  }
  return 1;
}

bool HasText(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return !label->text().isEmpty();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return !button->text().isEmpty();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return !edit->text().isEmpty();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return !group->title().isEmpty();
  return widget->inherits("platform::TTabSet") || widget->inherits("platform::TCalendar");
}

class TextInkTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    platform::InstallAppearance();
    previousPalette_ = QApplication::palette();
    QPalette red = previousPalette_;
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text,
                                     QPalette::HighlightedText, QPalette::BrightText}) {
      red.setColor(role, Qt::red);
    }
    QApplication::setPalette(red);
  }
  void TearDown() override {
    FormTest::TearDown();
    QApplication::setPalette(previousPalette_);
  }
  QPalette previousPalette_;
};

TEST_F(TextInkTest, RunsInTheFaceOfItsFontSet) {
  ASSERT_FALSE(gExpectedFace.empty()) << "run through ctest, which names each font set's face";
  EXPECT_EQ(platform::GothicFamily().toStdString(), gExpectedFace);
}

TEST_F(TextInkTest, EveryTextOfEveryPageStaysInsideItsControl) {
  TForm1& form = Open();
  // The longest texts the fields and panels show.
  std::array<std::string, 7> weekdays;
  for (int column = 0; column < 7; ++column) {
    weekdays[static_cast<std::size_t>(column)] = form.Calendar1->CellText(column, 0);
  }
  form.Edit1->SetText(daterules::LongestFullDateText(weekdays));
  form.show();
  for (int page = 0; page < 3; ++page) {
    form.Notebook1->SetPageIndex(page);
    form.TabSet1->SetTabIndex(page);
    QApplication::processEvents();
    QWidget* shown = form.Notebook1->widget(page);
    ASSERT_NE(shown, nullptr);
    QList<QWidget*> controls = shown->findChildren<QWidget*>();
    controls.push_back(form.TabSet1);
    int checked = 0;
    for (QWidget* control : controls) {
      if (!control->isVisible() || !HasText(control)) continue;
      ++checked;
      const InkReport ink = Ink(control, Margin(control));
      const std::string name = control->objectName().isEmpty()
                                   ? control->metaObject()->className()
                                   : control->objectName().toStdString();
      EXPECT_GT(ink.inkPixels, 0) << "page " << page << ": " << name << " shows no text";
      EXPECT_TRUE(ink.tooClose.empty())
          << "page " << page << ": " << name << " (" << control->width() << " x "
          << control->height() << "): " << ink.tooClose.size()
          << " ink pixels at its edge, the first at " << ink.tooClose.front().x() << ", "
          << ink.tooClose.front().y();
    }
    EXPECT_GT(checked, 5) << "page " << page;
  }
}

}  // namespace
